// Hart decode stage: the instruction decoder (its rows: hart/decode_table.cpp), the redirect rule,
// the decode-owned execute-, memory- and write-back-stage registers, the trap value and the reset
// synchronisers of the memory-access controller and the GNSS extension. Hart 3's copy also exports its load/store request.
#include "Vtestbench__Syms.h"
#include "frame/kept_records.h"
#include "replicas.h"
#include "hart/decode_table.h"

#include <cstddef>
#include <cstring>

namespace {

using Decoded = HartDecoded;
using Memo = HartDecodeMemo;

// The two runs of decoder output arrays that the memo's lanes cover, each array of the four harts'
// bytes right after the one before.
constexpr std::size_t kRunA = offsetof(HartPipelineState, id_alu_op);
constexpr std::size_t kRunC = offsetof(HartPipelineState, id_csr);
static_assert(offsetof(HartPipelineState, id_redirect) + 4 - kRunA == Memo::kRunABytes
                  && offsetof(HartPipelineState, trap_entry) + 4 - kRunC == Memo::kRunCBytes,
              "the runs of per-hart arrays the memo's lanes cover");
static_assert(kRunA + Memo::kRunABytes + 3 <= kRunC && kRunC + Memo::kRunCBytes + 3 <= sizeof(HartPipelineState),
              "the bytes a merge from byte k on reaches past each run lie in the state");

// Fills an entry's lanes from its control word. The bytes of the outputs that the stage forms
// itself (FMA hold, branch, jump, redirect, trap entry) are 0: it writes them after the merge.
void fill_lanes(Memo::Entry& e) {
    const Decoded& d = e.decoded;
    std::memset(e.lanes, 0, sizeof e.lanes);
    {
        std::uint8_t* const lane = e.lanes;
#define LANE_A(field, value) lane[offsetof(HartPipelineState, field) - kRunA] = d.value;
#define LANE_C(field, value) lane[Memo::kRunABytes + offsetof(HartPipelineState, field) - kRunC] = d.value;
        LANE_A(id_alu_op, alu_op) LANE_A(id_use_imm, use_imm) LANE_A(id_imm_s, imm_s) LANE_A(id_imm_u, imm_u)
        LANE_A(id_rd_write, rd_write) LANE_A(id_load_type, load_type) LANE_A(id_store_type, store_type)
        LANE_A(id_unsigned, is_unsigned) LANE_A(id_mul, mul) LANE_A(id_div, div) LANE_A(id_muldiv_hi, muldiv_hi)
        LANE_A(id_mul_su, mul_su) LANE_A(id_muldiv, muldiv) LANE_A(id_lr, lr) LANE_A(id_sc, sc)
        LANE_A(id_amo_op, amo_op) LANE_A(id_fpu, fpu) LANE_A(id_fpu_op, fpu_op) LANE_A(id_fpu_rm, fpu_rm)
        LANE_A(id_frd_write, frd_write) LANE_A(id_fp_src, fp_src) LANE_A(id_fp_rs3, fp_rs3)
        LANE_A(id_fstore, fstore) LANE_A(id_fstore_data, fstore_data) LANE_A(id_branch_cond, branch_cond)
        LANE_A(id_jump_reg, jump_reg) LANE_A(id_link, link) LANE_A(id_ctrl_xfer, ctrl_xfer)
        LANE_C(id_csr, csr) LANE_C(id_csr_set, csr_set) LANE_C(id_csr_clear, csr_clear) LANE_C(id_ecall, ecall)
        LANE_C(id_ebreak, ebreak) LANE_C(id_mret, mret) LANE_C(id_wfi, wfi) LANE_C(id_fence, fence)
        LANE_C(id_fence_i, fence_i) LANE_C(id_custom, custom) LANE_C(id_illegal, illegal)
#undef LANE_A
#undef LANE_C
    }
}

// 0 at byte 0 of each four and 1s elsewhere: the bytes of the other harts (from byte k of a run on:
// of harts k + 1 to k + 3, those past hart 3 the next array's first) that a merge keeps.
constexpr std::uint64_t kOtherHarts = 0xFFFFFF00FFFFFF00ull;

// Hart k's bytes of n x 16 bytes of per-hart arrays from the lanes, `state` at hart k's byte of the
// first array (the other bytes kept: those up to k - 1 past the run's end are rewritten as they are).
// Eight bytes at a time: the compiler joins them into its widest vector moves.
template <unsigned n>
[[gnu::always_inline]] inline void merge_lanes(unsigned char* __restrict state, const std::uint8_t* __restrict lanes) {
    lanes = static_cast<const std::uint8_t*>(__builtin_assume_aligned(lanes, 16));  // each run at a 16-byte boundary
    for (unsigned i = 0; i < 16 * n; i += 8) {
        std::uint64_t s, l;
        std::memcpy(&s, state + i, sizeof s);
        std::memcpy(&l, lanes + i, sizeof l);
        s = (s & kOtherHarts) | l;
        std::memcpy(state + i, &s, sizeof s);
    }
}

inline uint32_t bits(uint32_t w, int hi, int lo) { return (w >> lo) & ((1u << (hi - lo + 1)) - 1u); }

// Sign-extended J, B and I immediates.
inline uint32_t imm_j(uint32_t w) {
    uint32_t v = (bits(w, 31, 31) << 20) | (bits(w, 19, 12) << 12) | (bits(w, 20, 20) << 11) | (bits(w, 30, 21) << 1);
    return (v & 0x100000u) ? (v | 0xFFE00000u) : v;
}
inline uint32_t imm_b(uint32_t w) {
    uint32_t v = (bits(w, 31, 31) << 12) | (bits(w, 7, 7) << 11) | (bits(w, 30, 25) << 5) | (bits(w, 11, 8) << 1);
    return (v & 0x1000u) ? (v | 0xFFFFE000u) : v;
}
inline uint32_t imm_i(uint32_t w) { return static_cast<uint32_t>(static_cast<int32_t>(w) >> 20); }

// Address bits that must be 0 for an access of each load and store type: double words 7, words 3,
// halfwords 1 (the type codes of the memory stage); every other code checks none.
constexpr struct AlignMasks {
    uint8_t load[256], store[256];
    constexpr AlignMasks() : load(), store() {
        load[decode::kAccessDouble] = store[decode::kAccessDouble] = 7;
        load[decode::kAccessWord] = store[decode::kAccessWord] = 3;
        load[decode::kAccessHalf] = load[decode::kAccessHalfU] = store[decode::kAccessHalf] = 1;
    }
} kAlign;

// The control word of a trap entry: it turns whatever decode holds into a forced jump.
constexpr Decoded trap_entry_word() {
    Decoded t;
    t.jump = 1;
    return t;
}
constexpr Decoded kTrapEntry = trap_entry_word();

[[gnu::cold, gnu::noinline]] void reset_registers(Vtestbench_processor_core& c, int k) {
    c.ex_alu_op[k] = 0; c.ex_store_type[k] = 0; c.ex_load_type[k] = 0; c.ex_frd_write[k] = 0;
    c.ex_lr[k] = 0; c.ex_sc[k] = 0; c.ex_target_misaligned[k] = 0; c.ex_redirect[k] = 0;
    c.mem_redirect[k] = 0; c.mem_sc[k] = 0; c.wb_sc[k] = 0; c.mem_addr[k] = 0;
    c.mem_dword_ld_hi[k] = 0; c.mem_dword_st_hi[k] = 0; c.trap_entry_q[k] = 0;
    c.id_fetch_fault[k] = 0; c.ise_reg_req_pending[k] = 0;
    c.ise_rst_sync[k] = 0; c.hart_ise_rstn[k] = 0;
    c.mem_rst_sync[k] = 0; c.hart_mem_rstn[k] = 0;
}

// A word the memo does not hold yet: decoded into its slot.
[[gnu::cold, gnu::noinline]] void fill_entry(HartDecodeMemo::Entry& e, uint32_t w) {
    e.decoded = decode::decode_word(w);
    fill_lanes(e);
    e.word = w;
    e.valid = true;
}

void hart_decode(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const CData bit = static_cast<CData>(1u << k);

    if (!c.hart_rstn[k]) {
        reset_registers(c, k);
    } else {
        // Every right-hand side is the value from before the edge: the decoder outputs and
        // trap_entry still hold what the previous evaluation computed.
        const bool e_load = c.id_to_ex[k];
        const bool ex_adv = c.ex_to_mem[k];
        const bool m_adv = c.retire[k];
        const bool trap = c.trap_entry[k];
        const bool mem_addr_load =
            (c.bank_ld64_next[k] | c.bank_st64_next[k] | c.mem_dword_ld_hi[k] | c.mem_dword_st_hi[k]) != 0
            || (ex_adv && (c.ex_load_type[k] | c.ex_store_type[k] | c.ex_target_misaligned[k]) != 0);
        if (mem_addr_load) c.mem_addr[k] = c.ex_next_addr[k];
        if (m_adv) c.wb_sc[k] = c.mem_sc[k];
        if (ex_adv) c.mem_sc[k] = c.ex_sc[k] && c.ex_to_mem_valid[k] && !c.mem_redirect[k];
        if (ex_adv || trap) c.mem_redirect[k] = !trap && c.ex_redirect[k];
        if (e_load) {
            c.ex_alu_op[k] = c.id_alu_op[k];
            c.ex_store_type[k] = c.id_store_type[k];
            c.ex_load_type[k] = c.id_load_type[k];
            c.ex_frd_write[k] = c.id_frd_write[k];
            c.ex_lr[k] = c.id_lr[k];
            c.ex_sc[k] = c.id_sc[k];
            c.ex_target_misaligned[k] = c.target_misaligned[k];
            c.ex_redirect[k] = c.id_redirect[k];
        }
        c.mem_dword_ld_hi[k] = c.bank_ld64_next[k];
        c.mem_dword_st_hi[k] = c.bank_st64_next[k];
        if (c.id_step_b[k]) {
            c.id_fetch_fault[k] = (c.hart_fetch_error & bit) && !c.trap_entry_q[k];
            c.trap_entry_q[k] = trap;
        }
        c.ise_reg_req_pending[k] = c.ise_reg_pending_next[k];
        // Once both synchronisers are through, they keep their values until the hart's next reset.
        if (!(c.hart_ise_rstn[k] && c.hart_mem_rstn[k] && (c.ise_rst_sync[k] & c.mem_rst_sync[k]) == 7)
            || !vt_kept::may_rest(vlSymsp)) {
            c.hart_ise_rstn[k] = c.ise_rst_sync[k] == 7;
            c.ise_rst_sync[k] = static_cast<CData>(((c.ise_rst_sync[k] << 1) | 1) & 7);
            c.hart_mem_rstn[k] = c.mem_rst_sync[k] == 7;
            c.mem_rst_sync[k] = static_cast<CData>(((c.mem_rst_sync[k] << 1) | 1) & 7);
        }
    }

    // Combinational outputs from the registers as they stand after the edge.
    const bool trap = (c.irq_entry_q[k] | c.exc_entry_q[k]) != 0;

    const uint32_t w = (c.if_tag_hit[k] & 2) ? c.if_word1[k] : c.if_word0[k];
    const uint32_t opcode = w & 0x7f;
    const uint32_t rs1 = bits(w, 19, 15);
    c.id_instr[k] = w;
    c.id_rd[k] = static_cast<CData>(bits(w, 11, 7));
    c.id_rs2_index[k] = static_cast<CData>(opcode == 0x73 ? rs1 : bits(w, 24, 20));
    c.id_rs1_clear[k] = !(rs1 != 0 && ((c.commit_gate_q[k] && rs1 == c.ex_src2_idx[k])
                                       || (c.mem_valid[k] && rs1 == c.alu_int_rd[k])
                                       || (c.wb_valid[k] && rs1 == c.wb_rd[k])));

    // The control word is read where it lies (the memo or a local word), not copied.
    // A word filled only by a model that runs every block in full (no stores to initialise it).
    union FullDecode {
        Decoded d;
        FullDecode() {}
    } local;
    const Decoded* dp = &kTrapEntry;
    const std::uint8_t* lanes = nullptr;  // the memo's lanes of the control word, when it has them
    uint32_t base = 0, offset = 0;
    if (trap) {
        base = c.id_pc[k] << 1;
        offset = imm_j(w);
    } else {
        if (!vt_kept::may_rest(vlSymsp)) {
            local.d = decode::decode_word(w);
            dp = &local.d;
        } else {
            HartDecodeMemo& memo = vlSymsp->decodeMemo;
            HartDecodeMemo::Entry& e = memo.entries[HartDecodeMemo::slot(w)];
            if (!(vt_kept::armed(vlSymsp, memo.parts, 1) && e.valid && e.word == w)) {
                fill_entry(e, w);
                vt_kept::arm(vlSymsp, memo.parts, 1);
            } else {
                vt_kept::count(memo.parts);
            }
            dp = &e.decoded;
            lanes = e.lanes;
        }
        if (opcode == 0x6f) {
            base = c.id_pc[k] << 1;
            offset = imm_j(w);
        } else if (dp->branch) {
            base = c.id_pc[k] << 1;
            offset = imm_b(w);
        } else if (dp->jump_reg) {
            base = c.id_rs1_value[k];
            offset = imm_i(w);
        }
    }
    const Decoded& d = *dp;
    uint8_t redirect = 0;
    uint8_t branch = d.branch, jump = d.jump;
    if (!trap) {
        if (c.ex_redirect[k]) {
            // The redirect shadow: the instruction right behind a redirecting one does not redirect.
            branch = 0;
            jump = 0;
        } else {
            redirect = d.ctrl_xfer;
        }
    }

    if (lanes) {
        // The control word's bytes from the memo's lanes, 16 bytes (four arrays) at a time; the
        // outputs formed here are written after them.
        unsigned char* const state = reinterpret_cast<unsigned char*>(static_cast<HartPipelineState*>(&c)) + k;
        merge_lanes<Memo::kRunABytes / 16>(state + kRunA, lanes);
        merge_lanes<Memo::kRunCBytes / 16>(state + kRunC, lanes + Memo::kRunABytes);
    } else {
        c.id_alu_op[k] = d.alu_op;
        c.id_use_imm[k] = d.use_imm;
        c.id_imm_s[k] = d.imm_s;
        c.id_imm_u[k] = d.imm_u;
        c.id_rd_write[k] = d.rd_write;
        c.id_load_type[k] = d.load_type;
        c.id_store_type[k] = d.store_type;
        c.id_unsigned[k] = d.is_unsigned;
        c.id_mul[k] = d.mul;
        c.id_div[k] = d.div;
        c.id_muldiv_hi[k] = d.muldiv_hi;
        c.id_mul_su[k] = d.mul_su;
        c.id_muldiv[k] = d.muldiv;
        c.id_lr[k] = d.lr;
        c.id_sc[k] = d.sc;
        c.id_amo_op[k] = d.amo_op;
        c.id_fpu[k] = d.fpu;
        c.id_fpu_op[k] = d.fpu_op;
        c.id_fpu_rm[k] = d.fpu_rm;
        c.id_frd_write[k] = d.frd_write;
        c.id_fp_src[k] = d.fp_src;
        c.id_fp_rs3[k] = d.fp_rs3;
        c.id_fstore[k] = d.fstore;
        c.id_fstore_data[k] = d.fstore_data;
        c.id_branch_cond[k] = d.branch_cond;
        c.id_jump_reg[k] = d.jump_reg;
        c.id_link[k] = d.link;
        c.id_ctrl_xfer[k] = d.ctrl_xfer;
        c.id_csr[k] = d.csr;
        c.id_csr_set[k] = d.csr_set;
        c.id_csr_clear[k] = d.csr_clear;
        c.id_ecall[k] = d.ecall;
        c.id_ebreak[k] = d.ebreak;
        c.id_mret[k] = d.mret;
        c.id_wfi[k] = d.wfi;
        c.id_fence[k] = d.fence;
        c.id_fence_i[k] = d.fence_i;
        c.id_custom[k] = d.custom;
        c.id_illegal[k] = d.illegal;
    }
    c.trap_entry[k] = trap;
    c.id_fma_hold[k] = d.fp_rs3 && !c.ex_fma_hold[k];
    c.id_branch[k] = branch;
    c.id_jump[k] = jump;
    c.id_redirect[k] = redirect;
    c.id_target_base[k] = base;
    c.id_target_offset[k] = offset;
    c.id_target[k] = base + offset;

    // Memory-stage checks.
    const uint32_t a = c.mem_addr[k];
    const uint8_t lt = c.mem_load_type[k], st = c.mem_store_type[k];
    c.mem_load_misaligned[k] = (a & kAlign.load[lt]) != 0;
    c.mem_store_misaligned[k] = (a & kAlign.store[st]) != 0;
    c.mem_bank_range_fault[k] = c.mem_bank[k] && (c.mem_load_req[k] | c.mem_store_req[k]) != 0 && (a & 0x2fff8000u) != 0;
    c.mem_illegal_access[k] = c.mem_bank_range_fault[k] || c.mem_local_width_fault[k];
    c.ex_fp_state_use[k] = (c.ex_frd_write[k] | c.ex_fp_src[k]) != 0;
    c.branch_not_taken[k] = c.mem_branch_resolved[k] && !c.mem_branch_taken[k] && !trap;

    // Address class of the access waiting for its read data.
    const uint32_t ra = c.cm_addr[k];
    // Its three flags (bank, APB, local) from the address's top four bits, bytes 0 to 2 of one word.
    static constexpr uint32_t kLoadClass[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1, 0x100, 0x10000};
    const uint32_t cls = c.wb_load_type[k] != 0 ? kLoadClass[ra >> 28] : 0;
    c.wb_ld_bank[k] = static_cast<CData>(cls);
    c.wb_ld_apb[k] = static_cast<CData>(cls >> 8);
    c.wb_ld_local[k] = static_cast<CData>(cls >> 16);

    // Trap value offered to the CSR file.
    uint32_t tval;
    if (c.trap_pc_hold[k]) tval = c.cm_rom_ram_addr[k];
    else if (c.wb_fault[k] && !c.mem_fetch_fault[k]) tval = ra;
    else if ((c.trap_cause[k] & 0xff) == 2) tval = c.cm_last_instr[k];  // the word of the retired instruction
    else tval = c.pipe_trap_pc[k];
    c.hart_trap_value[k] = tval;
    c.hart_debug_mode = static_cast<CData>((c.hart_debug_mode & ~bit) | (c.trap_pc_hold[k] ? bit : 0));

    if (k == 3) {
        // Hart 3 exports its load/store request here (harts 0-2 have export blocks of their own).
        c.ldst_req_addr[k] = c.mem_addr[k];
        c.ldst_req_sc = static_cast<CData>((c.ldst_req_sc & ~bit) | (c.mem_sc[k] ? bit : 0));
        c.ldst_req_lr = static_cast<CData>((c.ldst_req_lr & ~bit) | (c.mem_lr[k] ? bit : 0));
        c.ldst_req_be[k] = c.mem_amo_op[k];
        c.ldst_req_wdata[k] = static_cast<IData>(c.mem_store_data[k]);
        c.ldst_req_wdata_hi[k] = static_cast<IData>(c.mem_store_data[k] >> 32);
        const bool dword = c.mem_load_type[k] == decode::kAccessDouble || c.mem_store_type[k] == decode::kAccessDouble;
        c.ldst_req_dword = static_cast<CData>((c.ldst_req_dword & ~bit) | (dword ? bit : 0));
    }
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_decode, hart_decode, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_decode, hart_decode, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_decode, hart_decode, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_decode, hart_decode, 3)
VT_EACH(_sequent__core__hart_decode, hart_decode, 4)
