// Non-reset datapath registers of each hart: the stage registers that carry an instruction's
// fields and values, load-data capture, floating-point operands, per-hart exports, the local RAM
// and device read words, the RAZE-DAV latches and burst buffer, and the GNSS unit input streams.
//
// The main function runs early in the pass and sees every input as it stood before the edge. It
// loads the registers no block of the same edge reads, and leaves the others as pending values
// that the post function commits later in the pass.
#include "Vtestbench__Syms.h"
#include "frame/kept_records.h"
#include "hart/hart_datapath.h"
#include "replicas.h"
#include "hart/control_codes.h"
#include "frame/bits.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// 32768 x cos(k x pi / 128), k = i for i < 64 and i + 1 above, limited to 16 signed bits.
constexpr int16_t kTwiddle[128] = {
    32767, 32758, 32729, 32679, 32610, 32522, 32413, 32286, 32138, 31972, 31786, 31581,
    31357, 31114, 30853, 30572, 30274, 29957, 29622, 29269, 28899, 28511, 28106, 27684,
    27246, 26791, 26320, 25833, 25330, 24812, 24279, 23732, 23170, 22595, 22006, 21403,
    20788, 20160, 19520, 18868, 18205, 17531, 16846, 16151, 15447, 14733, 14010, 13279,
    12540, 11793, 11039, 10279, 9512, 8740, 7962, 7180, 6393, 5602, 4808, 4011,
    3212, 2411, 1608, 804, -804, -1608, -2411, -3212, -4011, -4808, -5602, -6393,
    -7180, -7962, -8740, -9512, -10279, -11039, -11793, -12540, -13279, -14010, -14733, -15447,
    -16151, -16846, -17531, -18205, -18868, -19520, -20160, -20788, -21403, -22006, -22595, -23170,
    -23732, -24279, -24812, -25330, -25833, -26320, -26791, -27246, -27684, -28106, -28511, -28899,
    -29269, -29622, -29957, -30274, -30572, -30853, -31114, -31357, -31581, -31786, -31972, -32138,
    -32286, -32413, -32522, -32610, -32679, -32729, -32758, -32768,
};

constexpr IData kNop = 0x00000013u;


inline IData imm_high(IData ir) { return (ir & 0x80000000u) ? 0xFFFFF000u : 0u; }

// The burst buffer takes a step at this edge.
inline bool ise_burst_step(const Vtestbench_processor_core& c, int k) {
    if (c.ise_burst_rx_count[k] != 0) return c.ise_burst_push[k];
    if (c.ise_start[k] || (c.ise_burst_push[k] && !c.ise_ready[k])) return c.ise_burst_rd_count[k] != 0;
    return false;
}

// The data cache's refill way after this edge.
inline CData refill_way(const Vtestbench_processor_core& c, int k) {
    if (c.mac_fill_done[k]) {
        return ((c.mac_keep_way_sel[k] & 3) != 0 && c.mac_keep_way[k]) ? (c.mac_keep_way_sel[k] & 3)
                                                                        : (c.mac_fill_way[k] & 3);
    }
    if ((c.mac_state[k] & 7) == 0 && (c.mem_tag_hit[k] & 3) != 0 && c.mac_cache_enable[k]) return c.mem_tag_hit[k] & 3;
    return c.mem_refill_way[k];
}

// Execute-stage registers, loaded when the decoded instruction enters execute.
void load_execute_stage(Vtestbench_processor_core& c, int k) {
    const IData ir = c.id_instr[k];
    const CData src2 = c.id_rs2_index[k] & 0x1F;
    IData imm;
    if ((c.id_lr[k] | c.id_sc[k] | c.id_amo_op[k]) != 0) imm = 0;
    else if (c.id_imm_s[k]) imm = imm_high(ir) | (((ir >> 25) & 0x7F) << 5) | (c.id_rd[k] & 0x1F);
    else if (c.id_csr[k] && c.id_use_imm[k]) imm = (ir >> 15) & 0x1F;
    else if (c.id_imm_u[k]) imm = (ir & 0xFE0FF000u) | (static_cast<IData>(src2) << 20);
    else if (c.target_misaligned[k]) imm = c.id_target[k];
    else imm = imm_high(ir) | (((ir >> 25) & 0x7F) << 5) | src2;

    c.ex_instr[k] = (c.ex_zero_a[k] | c.ex_zero_b[k]) != 0 ? kNop : ir;
    c.ex_imm[k] = imm;
    c.ex_funct7[k] = (ir >> 25) & 0x7F;
    c.ex_funct3[k] = (ir >> 12) & 7;
    c.dp_post_ex_rs1_idx[k] = (ir >> 15) & 0x1F;
    c.ex_rs2_idx[k] = (ir >> 20) & 0x1F;
    c.ex_rd_idx[k] = (ir >> 7) & 0x1F;
    c.ex_src2_idx[k] = src2;
    c.ex_rs1_port_idx[k] = c.rf_rd_idx_a[k];
    c.ex_rs2_port_idx[k] = c.rf_rd_idx_b[k];
    if (c.id_branch[k]) c.ex_branch_cond[k] = c.id_branch_cond[k] & 0xF;
    c.ex_upper_imm[k] = c.id_imm_u[k];
    c.ex_imm_op[k] = c.id_use_imm[k];
    c.ex_muldiv_hi_sel[k] = c.id_muldiv_hi[k];
    c.ex_unsigned[k] = c.id_unsigned[k];
    c.ex_unsigned_b[k] = c.id_mul_su[k];
    const bool srcField = ((ir >> 15) & 0x1F) != 0;  // a set or clear with source field 0 writes nothing
    c.ex_csr_set[k] = c.id_csr_set[k] && srcField;
    c.ex_csr_clr[k] = c.id_csr_clear[k] && srcField;
    c.dp_post_ex_fp_rm[k] = c.id_fpu_rm[k] & 7;
    c.dp_post_ex_ecall[k] = c.id_ecall[k];
    c.dp_post_ex_ebreak[k] = c.id_ebreak[k] && !c.id_fetch_fault[k];
    c.ex_illegal[k] = c.id_illegal[k];
    c.ex_wb_class[k] = c.id_rd_write[k] & 3;
    c.ex_rd_field[k] = c.id_rd[k] & 0x1F;
}

// Memory-stage registers, loaded when the execute-stage instruction moves on. Reads the
// execute-stage registers as they stood before the edge, so it runs before load_execute_stage.
void load_memory_stage(Vtestbench_processor_core& c, int k) {
    const CData op = c.ex_alu_op[k] & 0x1F;
    // The exports of the PC and the CSR operation follow these registers, which only this load
    // moves (and all start at 0): they are written with them.
    const IData pc = c.ex_pc[k] & 0x7FFFFFFFu;
    c.alu_pc[k] = pc;
    c.hart_export_alu_pc[k] = pc;
    c.alu_a[k] = c.ex_op_a[k];
    c.alu_b[k] = c.ex_op_b[k];
    c.alu_a_ext[k] = c.ex_a_sext[k];
    c.alu_b_ext[k] = c.ex_b_sext[k];
    c.alu_instr[k] = c.ex_instr[k];
    c.alu_funct7[k] = c.ex_funct7[k];
    c.alu_funct3[k] = c.ex_funct3[k];
    c.alu_op[k] = op;
    c.muldiv_hi_sel[k] = c.ex_muldiv_hi_sel[k];
    c.alu_unsigned[k] = c.ex_unsigned[k];
    const CData csrOp = static_cast<CData>((c.ex_csr_clr[k] * decode::kCsrClear) | (c.ex_csr_set[k] * decode::kCsrSet));
    c.alu_csr_op[k] = csrOp;
    c.hart_export_csr_op[k] = csrOp;
    const IData csrData = c.ex_imm_op[k] ? c.ex_rs1_idx[k] : c.ex_rs1_fwd[k];
    c.alu_csr_wdata[k] = csrData;
    c.hart_export_csr_wdata[k] = csrData;
    if (op == decode::kAluShiftLeft || op == decode::kAluShiftRight) {
        c.alu_sum[k] = (c.ex_instr_bits[k] & 2) ? static_cast<IData>(c.ex_shift64[k]) : c.ex_shl_result[k];
    } else if (c.ex_csr[k]) {
        const IData addr = 0xF0030000u | (static_cast<IData>(c.ex_funct7[k] & 0x7F) << 7)
                           | (static_cast<IData>(c.ex_rs2_idx[k] & 0x1F) << 2);
        c.alu_sum[k] = (c.ex_sum33[k] & 0x100000000ULL) | addr;
    } else {
        c.alu_sum[k] = c.ex_sum33[k] & 0x1FFFFFFFFULL;
    }
}

// Pending values of the memory-stage registers that the post function commits.
void pend_memory_stage(Vtestbench_processor_core& c, int k, bool exAdvance) {
    c.dp_post_illegal[k] = exAdvance ? c.ex_illegal[k] : c.alu_illegal[k];
    c.dp_post_int_rd[k] = exAdvance ? (c.ex_wb_class[k] == 1 ? c.ex_rd_field[k] : 0) : c.alu_int_rd[k];
    if (exAdvance) {
        const CData r = c.ex_range16[k];
        const bool shortMul = ((r & 4) && (r & 1))
                              || (!c.ex_unsigned[k] && !c.ex_unsigned_b[k] && (r & 3) && (r & 0xC));
        c.dp_post_mul_short[k] = (c.ex_alu_op[k] == decode::kAluMul) && shortMul;
    } else {
        c.dp_post_mul_short[k] = c.alu_mul_short[k];
    }
    c.dp_post_fp_rd_load[k] = exAdvance && c.ex_frd_write[k];
    c.dp_post_fp_rd[k] = c.ex_rd_idx[k];
}

// Response-stage registers (the retire strobe) and their pending post values.
void load_response_stage(Vtestbench_processor_core& c, int k) {
    const bool retire = c.retire[k];
    const IData addr = c.mem_addr[k];
    const unsigned cls = addr >> 28;
    // The PC half-word and the exports follow their registers, which only a retirement moves (and
    // all start at 0): they are formed where the registers load.
    if (retire) {
        if (c.cm_rom_ram[k]) c.cm_rom_ram_addr[k] = c.cm_addr[k];
        if (bit(c.hart_halted, k)) {
            const IData instr = c.alu_instr[k];
            c.cm_last_instr[k] = instr;
            c.hart_export_last_instr[k] = instr;
        }
        c.cm_prev_pc[k] = c.cm_pc_half[k] << 1;
        const IData word = (c.alu_pc[k] >> 1) & 0x3FFFFFFFu;
        c.cm_pc_word[k] = word;
        const IData data = static_cast<IData>(c.mem_store_data[k]);
        c.cm_data[k] = data;
        c.hart_export_cm_data[k] = data;
        c.cm_rom_ram[k] = cls <= 1 || (cls >= 4 && cls <= 7);
        const IData half = (word << 1) & 0x7FFFFFFFu;
        c.cm_pc_half[k] = half;
        c.hart_export_pc_half[k] = half;
    }

    c.dp_post_cm_addr_load[k] = retire;
    c.dp_post_cm_addr[k] = addr;
    c.dp_post_cm_fp_rd[k] = retire ? c.alu_fp_rd[k] : c.cm_fp_rd[k];
    if (!c.mem_permit[k] && c.wb_sc[k]) {
        c.dp_post_cm_result_load[k] = 1;
        c.dp_post_cm_result[k] = bit(c.csr_sc_result, k);
    } else if (retire || c.ise_reg_req_pending[k]) {
        c.dp_post_cm_result_load[k] = 1;
        c.dp_post_cm_result[k] = c.wb_data[k];
    } else {
        c.dp_post_cm_result_load[k] = 0;
    }
}

// Load-data and memory-stage capture registers.
void load_captures(Vtestbench_processor_core& c, int k) {
    const bool respLoad = c.wb_load_type[k] != 0;
    const unsigned cls = c.cm_addr[k] >> 28;
    // A core-local load takes its word at the first clock it waits in the response stage and keeps
    // it until it leaves: the read select follows the memory stage's address, which an access
    // behind it (an APB access, which holds the load there) has replaced by then.
    const bool local = respLoad && cls == 0xF;
    if (local && !c.ld_local_held[k]) c.ld_local_word[k] = c.hart_local_rdata[k];
    c.ld_local_held[k] = local && !c.retire[k];
    // Reads the APB capture as it stood before the edge (hart_every_clock loads it after the datapath).
    if (respLoad && cls == 0xE && !c.hold_flag_q[k]) c.ld_apb_word[k] = c.ld_apb_raw[k];
    if (respLoad && cls == 0xD) c.ld_lmem_word[k] = c.core_bank_lmem_rdata[k];
    if (c.mem_dword_ld_hi[k]) c.ld_lmem_word2[k] = c.core_bank_lmem_rdata[k];
    // The pair's halves follow the pair, which only this load moves (and all start at 0).
    if (bit(c.mem_entry_flag, k)) {
        const QData pair = c.core_bank_512e_rdata[k];
        c.ld_bank_pair[k] = pair;
        c.ld_bank_word[k] = c.mem_ctl_word[k];
        c.ld_bank_lo[k] = static_cast<IData>(pair);
        c.ld_bank_hi[k] = static_cast<IData>(pair >> 32);
    }
    // The access that enters the memory stage while a doubleword access to the bank memory issues
    // its first word: the second word takes the memory-stage address and store data in the next
    // clock, and these copies give them back to the waiting access.
    if (c.ex_to_mem[k] && c.mem_bank_dword[k]) {
        c.ls_addr[k] = c.ex_mem_addr[k];
        c.ls_store_data[k] = c.ex_store_data[k];
    }
    if (c.mem_req[k]) c.mem_tag_idx[k] = c.hart_dset[k] & 0x1F;

    c.dp_post_refill_way[k] = refill_way(c, k);
}

// Floating-point operand registers. The FPU request operands follow the operand registers, so they
// are copied when those load (a model that runs every block in full copies them at every edge).
void load_fp_operands(Vtestbench_processor_core& c, int k, bool full) {
    if (c.m_fp_en[k]) {
        c.fp_rs1_value[k] = c.ex_frs1_value[k];
        c.fp_rs2_value[k] = c.ex_frs2_value[k];
        c.fp_rs3_value[k] = c.ex_frs3_value[k];
    }
    if (c.m_fp_en[k] || full) {
        c.fpu_req_operands[0][k] = c.fp_rs1_value[k];
        c.fpu_req_operands[1][k] = c.fp_rs2_value[k];
        c.fpu_req_operands[2][k] = c.fp_rs3_value[k];
    }
    // The third source: port B reads it in the third-read cycle (ex_fma_hold) and shows it one
    // clock later, in the cycle after (ex_fma_hold_q); a write of the same register meanwhile wins.
    if ((c.fp_wr_rs3_hit[k] | c.ex_fma_hold_q[k]) != 0) {
        c.fp_rf_word[k] = c.fp_wr_rs3_hit[k] ? c.fp_wr_data[k] : c.core_bank_rf64_rdata_b[k];
    }
}

// Bits 3:0 of v, one per byte lane (bit j to bit 0 of byte j). The partial products of the
// multiply land on distinct bits, so no carry crosses a lane.
inline uint32_t spread_nibble(unsigned v) { return ((v & 0xFu) * 0x00204081u) & 0x01010101u; }

// Delay lines of the units' sample streams 1-8 (bytes and valid bits). Streams 5-8 and every valid
// pair are written here; the unit-stream function writes streams 1-4 from the saved stage values.
// Stream s's stages sit at bytes 3s..3s+2: its stage-1 and stage-2 bytes before the edge (one 16-bit
// pair) are its output, and move one place up as stages 2 and 3, and stage 1 takes the source. The
// valid shift registers (one per byte) are worked on as one word.
[[gnu::always_inline]] inline void step_sample_streams(Vtestbench_processor_core& c, int k) {
    static_assert(sizeof(Vtestbench_processor_core::unit_sample_dly[0]) == 24, "eight streams of three stages");
    CData* const dly = &c.unit_sample_dly[k][0][0];
    CData* const early = &c.unit_sample_old[k][0][0];  // streams 1-4, for the unit-stream function
    CData* const late = &c.unit_sample_in[k][8];       // streams 5-8
#pragma GCC unroll 8
    for (int s = 0; s < 8; ++s) {
        std::uint16_t pair;
        std::memcpy(&pair, dly + 3 * s, sizeof pair);
        std::memcpy(s < 4 ? early + 2 * s : late + 2 * (s - 4), &pair, sizeof pair);
        std::memcpy(dly + 3 * s + 1, &pair, sizeof pair);
        dly[3 * s] = s < 7 ? c.aux_chan_data[s] : c.play_sample;
    }

    const unsigned validBits = (c.aux_chan_valid & 0x7Fu) | ((c.play_sample_valid & 1u) << 7);
    const uint64_t validIn = spread_nibble(validBits) | (static_cast<uint64_t>(spread_nibble(validBits >> 4)) << 32);
    uint64_t v;
    std::memcpy(&v, c.unit_sample_vdly[k], sizeof v);
    const uint64_t valid = v & 0x0303030303030303ull;
    std::memcpy(c.unit_sample_valid[k], &valid, sizeof valid);
    v = ((v << 1) & 0x0606060606060606ull) | validIn;
    std::memcpy(c.unit_sample_vdly[k], &v, sizeof v);
}

// Delay line of the time word; the unit-stream function writes the time word from the saved stages.
[[gnu::always_inline]] inline void step_time_word(Vtestbench_processor_core& c, int k) {
    // Stages 1 and 2 as one 16-byte stretch: saved, then moved one place up.
    static_assert(sizeof c.unit_word_old[k] == 2 * sizeof c.unit_word_dly[k][0], "two stages");
    unsigned char stages[sizeof c.unit_word_old[k]];
    std::memcpy(stages, &c.unit_word_dly[k][0], sizeof stages);
    std::memcpy(c.unit_word_old[k], stages, sizeof stages);
    std::memcpy(&c.unit_word_dly[k][1], stages, sizeof stages);
    c.unit_word_vold[k] = c.unit_word_vdly[k];
    c.unit_word_dly[k][0] = c.time_q;
    c.unit_word_vdly[k] = static_cast<CData>(((c.unit_word_vdly[k] << 1) | (c.time_q_strobe & 1)) & 7);
}

// Local RAM port, twiddle lookup and the FFT and device-7 read words.
void step_local_ram(Vtestbench_processor_core& c, int k) {
    const bool we = c.fft_ram_we[k];
    const unsigned ix = c.lram_index[k] & 0x1FF;
    if ((we | c.lram_rd_en[k]) != 0) {
        for (int lane = 0; lane < 4; ++lane) c.lram_rd_bytes[k][lane] = c.lram[k][lane][ix];
    }
    c.dp_post_lram_we[k] = we;
    c.dp_post_lram_index[k] = static_cast<SData>(ix);
    c.dp_post_lram_wdata[k] = c.fft_ram_wdata[k];
    if (c.fft_twiddle_req[k]) c.fft_twiddle_addr[k] = c.fft_twiddle_index[k] & 0x7F;

    if (bit(c.fft_bus_grant, k) && bit(c.fft_bus_resp[2], k)) c.fft_bus_rdata[k] = c.sys_bus_rdata[4];
    if ((c.fft_state[k] & 3) == 1 && c.fft_bank_capture[k]) c.fft_bank_rdata[k] = c.core_bank_lmem_rdata_b[k];
    // The word copies below follow their registers, which only these loads move (and all start at 0).
    if ((c.fft_state[k] & 3) == 2) {
        const IData w = c.fft_ram_rdata[k];
        c.fft_bank_wdata[k] = w;
        c.fft_bank_wdata_vec[k] = w;
    }

    const IData hostOld = c.fft_host_rdata[k];
    if ((c.fft_req_new_q[k] | c.fft_reg_req[k]) != 0) {
        c.fft_host_rdata[k] = c.fft_req_new_q[k] ? c.fft_host_rdata_hold[k] : c.fft_reg_rdata[k];
    }
    if (c.hart_ocd_dev8_sel[k]) c.fft_host_rdata_hold[k] = hostOld;

    const IData ctrlOld = c.hart_ctrl_rdata_q[k];
    if ((c.mac_dev7_pulse[k] | c.hart_ctrl_req[k]) != 0) {
        const IData w = c.mac_dev7_pulse[k] ? c.hart_ctrl_rdata_hold[k] : c.hart_ctrl_rdata[k];
        c.hart_ctrl_rdata_q[k] = w;
        c.hart_ctrl_rdata_vec[k] = w;
    }
    if (c.hart_ocd_dev7_sel[k]) c.hart_ctrl_rdata_hold[k] = ctrlOld;
}

// RAZE-DAV operand latches and the pending step of the burst buffer.
void step_ise(Vtestbench_processor_core& c, int k) {
    if (c.ise_issue[k]) {
        c.ise_pipe_rs1[k] = c.alu_a[k];
        c.ise_pipe_rs2[k] = c.alu_b[k];
        c.ise_pipe_opcode[k] = static_cast<SData>(((c.alu_funct7[k] & 0x7F) << 3) | (c.alu_funct3[k] & 7));
    }
    c.ise_reg_opcode[k] = static_cast<SData>(c.ise_cmd_regs[0] & 0x3FF);
    c.ise_reg_op1[k] = c.ise_cmd_regs[1];
    c.ise_reg_op2[k] = c.ise_cmd_regs[2];

    const bool step = ise_burst_step(c, k);
    c.dp_post_ise_step[k] = step;
    if (step) {
        for (int i = 0; i < 9; ++i) c.dp_post_ise_shift[k][i] = c.ise_result_array[k][i + 1];
        const CData pos = c.ise_burst_index[k] & 0xF;
        c.dp_post_ise_insert[k] = pos <= 9;
        c.dp_post_ise_pos[k] = pos;
        c.dp_post_ise_word[k] = c.ise_unit_rsp_data[k];
    } else {
        c.dp_post_ise_insert[k] = 0;
    }
}

// The APB read capture follows its input at every clock whatever the hart does.
[[gnu::always_inline]] inline void load_apb_capture(Vtestbench_processor_core& c, const Vtestbench_amba_apb0_peripherals& apb0, int k) {
    if (!bit(c.apb_req_ready, k)) c.ld_apb_raw[k] = apb0.apb_prdata;
}

void hart_datapath(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const bool exAdvance = c.ex_to_mem[k];
    // Later stages first: each reads the stage registers in front of it as they stood before the edge.
    step_ise(c, k);
    load_response_stage(c, k);
    pend_memory_stage(c, k, exAdvance);
    if (exAdvance) load_memory_stage(c, k);
    c.dp_post_ex_load[k] = c.id_to_ex[k];
    if (c.id_to_ex[k]) load_execute_stage(c, k);
    load_captures(c, k);
    load_fp_operands(c, k, !vt_kept::may_rest(vlSymsp));
    step_local_ram(c, k);

}

void hart_datapath_post(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    if (c.dp_post_ex_load[k]) {
        c.ex_rs1_idx[k] = c.dp_post_ex_rs1_idx[k];
        c.ex_fp_rm[k] = c.dp_post_ex_fp_rm[k];
        c.ex_ecall[k] = c.dp_post_ex_ecall[k];
        c.ex_ebreak[k] = c.dp_post_ex_ebreak[k];
    }
    c.alu_illegal[k] = c.dp_post_illegal[k];
    c.alu_int_rd[k] = c.dp_post_int_rd[k];
    c.alu_mul_short[k] = c.dp_post_mul_short[k];
    if (c.dp_post_fp_rd_load[k]) c.alu_fp_rd[k] = c.dp_post_fp_rd[k];
    const QData a33 = (static_cast<QData>(c.alu_a_ext[k] & 1) << 32) | c.alu_a[k];
    const QData b33 = (static_cast<QData>(c.alu_b_ext[k] & 1) << 32) | c.alu_b[k];
    c.alu_a33[k] = a33;
    c.alu_a33_b[k] = a33;
    c.alu_b33[k] = b33;
    c.alu_b33_b[k] = b33;

    c.cm_fp_rd[k] = c.dp_post_cm_fp_rd[k];
    // The result's and the address's exports follow their registers, which only these loads move
    // (and all start at 0): they are written with them.
    if (c.dp_post_cm_result_load[k]) {
        const IData result = c.dp_post_cm_result[k];
        c.cm_result[k] = result;
        c.hart_export_result[k] = result;
    }
    if (c.dp_post_cm_addr_load[k]) {
        const IData addr = c.dp_post_cm_addr[k];
        c.cm_addr[k] = addr;
        c.hart_export_addr[k] = addr;
    }
    const CData way = c.dp_post_refill_way[k];
    c.mem_refill_way[k] = way;
    c.hart_export_refill_way[k] = way;

    if (c.dp_post_lram_we[k]) {
        const unsigned ix = c.dp_post_lram_index[k] & 0x1FF;
        const IData w = c.dp_post_lram_wdata[k];
        for (int lane = 0; lane < 4; ++lane) c.lram[k][lane][ix] = static_cast<CData>(w >> (8 * lane));
    }
    // The read word: lane j's byte at bits 8j+7..8j, the lanes as they lie (little-endian host).
    static_assert(sizeof c.lram_rd_bytes[k] == sizeof c.lram_rdata[k], "four lanes in one word");
    std::memcpy(&c.lram_rdata[k], c.lram_rd_bytes[k], sizeof c.lram_rdata[k]);
    hart_twiddle_lookup(c, k);

    if (c.dp_post_ise_step[k]) {
        for (int i = 0; i < 9; ++i) c.ise_result_array[k][i] = c.dp_post_ise_shift[k][i];
        if (c.dp_post_ise_insert[k]) c.ise_result_array[k][c.dp_post_ise_pos[k]] = c.dp_post_ise_word[k];
    }
}

// The registers beside the datapath that follow their inputs at every clock, whatever the hart does:
// the APB read capture and the time word's delay line (after the datapath, which reads the capture as
// it stood before the edge).
[[gnu::always_inline]] inline void hart_every_clock(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    load_apb_capture(c, vlSymsp->apb0, k);
    step_time_word(c, k);
}

// Whether hart k's sample lines, their sources and their outputs are all 0: a step then writes 0
// over 0 (no unit of the chip is fed samples), and is left out. The sources are read first: they
// are what moves while samples flow.
[[gnu::always_inline]] inline bool sample_lines_at_zero(const Vtestbench_processor_core& c, int k) {
    static_assert(offsetof(SystemBlockState, aux_chan_valid) == offsetof(SystemBlockState, aux_chan_data) + 7
                      && offsetof(SystemBlockState, play_sample_valid) == offsetof(SystemBlockState, play_sample) + 1,
                  "the sources as one word and one pair");
    std::uint64_t aux;
    std::uint16_t play;
    std::memcpy(&aux, c.aux_chan_data, sizeof aux);
    std::memcpy(&play, &c.play_sample, sizeof play);
    if ((aux | play) != 0) return false;
    static_assert(sizeof c.unit_sample_dly[k] == 24 && sizeof c.unit_sample_vdly[k] == 8 && sizeof c.unit_sample_old[k] == 8
                      && sizeof c.unit_sample_valid[k] == 8,
                  "the stages and outputs as words");
    std::uint64_t w[7];
    std::memcpy(w, c.unit_sample_dly[k], 24);
    std::memcpy(w + 3, c.unit_sample_vdly[k], 8);
    std::memcpy(w + 4, c.unit_sample_old[k], 8);
    std::memcpy(w + 5, &c.unit_sample_in[k][8], 8);
    std::memcpy(w + 6, c.unit_sample_valid[k], 8);
    return (w[0] | w[1] | w[2] | w[3] | w[4] | w[5] | w[6]) == 0;
}

// The delay lines of the units' sample streams 1-8 (at 0 with 0 sources they keep their values; a
// model that runs every block in full steps them anyway).
[[gnu::always_inline]] inline void hart_sample_lines(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    if (vt_kept::may_rest(vlSymsp) && sample_lines_at_zero(c, k)) return;
    step_sample_streams(c, k);
}

// Unit bytes of streams 1-4 and the time word, from the stage values saved before the edge.
[[gnu::always_inline]] inline void hart_unit_streams(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    for (int s = 0; s < 4; ++s) {
        c.unit_sample_in[k][2 * s] = c.unit_sample_old[k][s][0];
        c.unit_sample_in[k][2 * s + 1] = c.unit_sample_old[k][s][1];
    }
    c.unit_stream_word[k][0] = c.unit_word_old[k][0];
    c.unit_stream_word[k][1] = c.unit_word_old[k][1];
    c.unit_stream_word_valid[k] = c.unit_word_vold[k] & 3;
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_datapath_regs, hart_datapath, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_datapath_regs, hart_datapath, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_datapath_regs, hart_datapath, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_datapath_regs, hart_datapath, 3)
VT_EACH(_sequent__core__hart_datapath_regs, hart_datapath, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_every_clock, hart_every_clock, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_every_clock, hart_every_clock, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_every_clock, hart_every_clock, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_every_clock, hart_every_clock, 3)
VT_EACH(_sequent__core__hart_every_clock, hart_every_clock, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_sample_lines, hart_sample_lines, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_sample_lines, hart_sample_lines, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_sample_lines, hart_sample_lines, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_sample_lines, hart_sample_lines, 3)
VT_EACH(_sequent__core__hart_sample_lines, hart_sample_lines, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_datapath_post, hart_datapath_post, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_datapath_post, hart_datapath_post, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_datapath_post, hart_datapath_post, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_datapath_post, hart_datapath_post, 3)
VT_EACH(_sequent__core__hart_datapath_post, hart_datapath_post, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_unit_streams, hart_unit_streams, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_unit_streams, hart_unit_streams, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_unit_streams, hart_unit_streams, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_unit_streams, hart_unit_streams, 3)
VT_EACH(_sequent__core__hart_unit_streams, hart_unit_streams, 4)

void Vtestbench_processor_core::_multiclk__core__hart_result_pack(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;
    for (int k = 0; k < 4; ++k) {
        c.hart_result_words[k] = c.hart_export_result[k];
        c.hart_result_words_b[k] = c.hart_export_result[k];
        c.hart_addr_words[k] = c.hart_export_addr[k];
    }
}

// FPU request operands (FPU j serves harts 2j and 2j+1) and the per-hart pipeline words for the
// debugger and the core-local read path.
void Vtestbench_processor_core::_multiclk__core__fpu_operand_regs(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;
    // Requester r of FPU j is hart 2j + r: each operand's [FPU][requester] array is its [hart] row.
    static_assert(sizeof c.fpu_req_rs1 == sizeof c.fpu_req_operands[0], "the four harts' operands");
    std::memcpy(c.fpu_req_rs1, c.fpu_req_operands[0], sizeof c.fpu_req_rs1);
    std::memcpy(c.fpu_req_rs2, c.fpu_req_operands[1], sizeof c.fpu_req_rs2);
    std::memcpy(c.fpu_req_rs3, c.fpu_req_operands[2], sizeof c.fpu_req_rs3);
    // The word arrays a vector of the four harts at a time.
    typedef IData Words __attribute__((vector_size(16)));
    static_assert(sizeof(Words) == sizeof c.dbg_alu_pc, "four harts' words in one vector");
    Words w;
    std::memcpy(&w, c.hart_export_alu_pc, sizeof w);
    w <<= 1;
    std::memcpy(c.dbg_alu_pc, &w, sizeof w);
    std::memcpy(&w, c.hart_export_pc_half, sizeof w);
    w <<= 1;
    std::memcpy(c.dbg_cm_pc, &w, sizeof w);
    std::memcpy(c.dbg_last_instr, c.hart_export_last_instr, sizeof c.dbg_last_instr);
    std::memcpy(c.dbg_cm_data, c.hart_export_cm_data, sizeof c.dbg_cm_data);
    std::memcpy(c.hart_csr_wdata, c.hart_export_csr_wdata, sizeof c.hart_csr_wdata);
    std::memcpy(c.hart_ctrl_rdata_packed, c.hart_ctrl_rdata_vec, sizeof c.hart_ctrl_rdata_packed);
    for (unsigned k = 0; k < 4; ++k) c.hart_csr_op[k] = c.hart_export_csr_op[k] & 0x3u;
}

void hart_twiddle_lookup(Vtestbench_processor_core& c, int k) {
    c.fft_twiddle[k] = static_cast<SData>(kTwiddle[c.fft_twiddle_addr[k] & 0x7F]);
}
