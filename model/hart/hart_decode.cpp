// Hart decode stage: the instruction decoder, the redirect rule, the decode-owned execute-,
// memory- and write-back-stage registers, the trap value and the reset synchronisers of the
// memory-access controller and the GNSS extension. Hart 3's copy also exports its load/store request.
#include "Vtestbench__Syms.h"
#include "replicas.h"

namespace {

using Decoded = HartDecoded;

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

// Sets the FPU operation word of an arithmetic floating-point row.
inline void fpu_row(Decoded& d, uint32_t w, unsigned op, unsigned dbl) {
    d.fpu = 1;
    d.fpu_rm = static_cast<uint8_t>(bits(w, 14, 12));
    d.fpu_op = static_cast<uint8_t>(op * 4 + dbl * 2 + 1);
}

void decode_integer_op(Decoded& d, uint32_t f3, uint32_t f7) {
    static const uint8_t base_ops[8] = {0, 5, 7, 7, 4, 6, 2, 3};
    if (f7 == 0x00) {
        d.rd_write = 1;
        d.alu_op = base_ops[f3];
        if (f3 == 3) d.is_unsigned = 1;
    } else if (f7 == 0x20 && (f3 == 0 || f3 == 5)) {
        d.rd_write = 1;
        d.alu_op = f3 == 0 ? 1 : 6;
    } else if (f7 == 0x01) {
        d.rd_write = 1;
        d.muldiv = 1;
        if (f3 < 4) {
            d.alu_op = 9;
            d.mul = 1;
            d.muldiv_hi = f3 != 0;
            d.mul_su = f3 == 2;
            d.is_unsigned = f3 == 3;
        } else {
            d.alu_op = 10;
            d.div = 1;
            d.muldiv_hi = f3 >= 6;
            d.is_unsigned = f3 == 5 || f3 == 7;
        }
    } else {
        d.illegal = 1;
    }
}

void decode_amo(Decoded& d, uint32_t w) {
    if (bits(w, 14, 12) != 2) {
        d.illegal = 1;
        return;
    }
    uint8_t amo = 0, load = 3, store = 0, lr = 0, sc = 0;
    switch (bits(w, 31, 27)) {
        case 0x02:
            if (bits(w, 24, 20) != 0) {
                d.illegal = 1;
                return;
            }
            lr = 1;
            break;
        case 0x03: load = 0; store = 3; sc = 1; break;
        case 0x01: amo = 1; break;
        case 0x00: amo = 2; break;
        case 0x0c: amo = 3; break;
        case 0x08: amo = 4; break;
        case 0x04: amo = 5; break;
        case 0x14: amo = 6; break;
        case 0x10: amo = 7; break;
        case 0x1c: amo = 8; break;
        case 0x18: amo = 9; break;
        default: d.illegal = 1; return;
    }
    d.use_imm = 1;
    d.rd_write = 1;
    d.load_type = load;
    d.store_type = store;
    d.lr = lr;
    d.sc = sc;
    d.amo_op = amo;
}

void decode_system(Decoded& d, uint32_t w) {
    const uint32_t f3 = bits(w, 14, 12), rd = bits(w, 11, 7), rs1 = bits(w, 19, 15);
    if (f3 == 0) {
        if (rs1 != 0 || rd != 0) {
            d.illegal = 1;
            return;
        }
        switch (bits(w, 31, 20)) {
            case 0x000: d.ecall = 1; break;
            case 0x001: d.ebreak = 1; break;
            case 0x105: d.wfi = 1; d.use_imm = 1; d.alu_op = 0; d.rd_write = 1; break;
            case 0x302: d.mret = 1; d.jump = 1; d.jump_reg = 1; d.ctrl_xfer = 1; break;
            default: d.illegal = 1; break;
        }
        return;
    }
    if (f3 == 4) {
        d.illegal = 1;
        return;
    }
    d.csr = 1;
    if (f3 >= 5) d.use_imm = 1;
    if ((f3 & 3) == 1) {
        // CSRRW, CSRRWI: a write, and a read only when rd is not x0.
        d.store_type = 3;
        if (rd != 0) {
            d.load_type = 3;
            d.rd_write = 1;
        }
    } else {
        // CSRRS, CSRRC and their immediate forms: a read, and a write only when rs1/zimm is not 0.
        d.load_type = 3;
        d.rd_write = 1;
        if (rs1 != 0) {
            d.store_type = 3;
            if ((f3 & 3) == 2) d.csr_set = 1; else d.csr_clear = 1;
        }
    }
}

void decode_op_fp(Decoded& d, uint32_t w) {
    const uint32_t f7 = bits(w, 31, 25), f3 = bits(w, 14, 12), rs2 = bits(w, 24, 20);
    const unsigned dbl = bits(w, 25, 25);
    switch (f7) {
        case 0x00: case 0x01: fpu_row(d, w, 2, dbl); d.frd_write = 1; d.fp_src = 1; return;
        case 0x04: case 0x05: fpu_row(d, w, 3, dbl); d.frd_write = 1; d.fp_src = 1; return;
        case 0x08: case 0x09: fpu_row(d, w, 4, dbl); d.frd_write = 1; d.fp_src = 1; return;
        case 0x0c: case 0x0d: fpu_row(d, w, 5, dbl); d.frd_write = 1; d.fp_src = 1; return;
        case 0x10: case 0x11: fpu_row(d, w, 1, dbl); d.frd_write = 1; d.fp_src = 1; return;
        case 0x14: case 0x15: fpu_row(d, w, 6, dbl); d.frd_write = 1; d.fp_src = 1; return;
        case 0x2c: case 0x2d: fpu_row(d, w, 7, dbl); d.frd_write = 1; d.fp_src = 1; return;
        case 0x20: case 0x21:
            // The conversions between the formats: rs2 gives the direction, bit 25 is ignored.
            if (rs2 > 1) break;
            fpu_row(d, w, 16, rs2 == 0 ? 1 : 0);
            d.frd_write = 1;
            d.fp_src = 1;
            return;
        case 0x50: case 0x51:
            fpu_row(d, w, 18, dbl);
            d.fp_src = 1; d.alu_op = 0x1a; d.rd_write = 1;
            return;
        case 0x60: case 0x61:
            if (rs2 > 1) break;
            fpu_row(d, w, 12 + rs2, dbl);
            d.fp_src = 1; d.alu_op = 0x1a; d.rd_write = 1;
            return;
        case 0x68: case 0x69:
            if (rs2 > 1) break;
            fpu_row(d, w, 14 + rs2, dbl);
            d.frd_write = 1;
            return;
        case 0x70: case 0x71:
            if (f3 == 1 && (rs2 & 0x10) == 0) {
                fpu_row(d, w, 17, dbl);
                d.fp_src = 1; d.alu_op = 0x1a; d.rd_write = 1;
                return;
            }
            if (f3 == 0 && rs2 == 0) {
                // FMV.X.W: no FPU operation.
                d.alu_op = 0x18; d.rd_write = 1; d.fp_src = 1;
                return;
            }
            break;
        case 0x78:
            if (f3 == 0 && rs2 == 0) {
                // FMV.W.X: no FPU operation.
                d.alu_op = 0x19; d.frd_write = 1;
                return;
            }
            break;
        default: break;
    }
    d.illegal = 1;
}

// The opcode decode of one instruction word (no trap or redirect rule applied).
Decoded decode_word(uint32_t w) {
    Decoded d;
    const uint32_t opcode = bits(w, 6, 0), f3 = bits(w, 14, 12), f7 = bits(w, 31, 25);
    switch (opcode) {
        case 0x37: d.alu_op = 8; d.use_imm = 1; d.imm_u = 1; d.rd_write = 1; break;
        case 0x17: d.alu_op = 0; d.use_imm = 1; d.imm_u = 1; d.rd_write = 1; break;
        case 0x6f: d.jump = 1; d.link = 1; d.ctrl_xfer = 1; d.rd_write = 1; break;
        case 0x67:
            if (f3 != 0) { d.illegal = 1; break; }
            d.jump = 1; d.jump_reg = 1; d.link = 1; d.ctrl_xfer = 1; d.rd_write = 1;
            break;
        case 0x63: {
            static const uint8_t conds[8] = {3, 6, 0, 0, 4, 1, 5, 2};
            if (f3 == 2 || f3 == 3) { d.illegal = 1; break; }
            d.branch = 1; d.ctrl_xfer = 1; d.branch_cond = conds[f3];
            break;
        }
        case 0x03: {
            static const uint8_t types[8] = {1, 2, 3, 0, 5, 6, 0, 0};
            if (types[f3] == 0) { d.illegal = 1; break; }
            d.use_imm = 1; d.rd_write = 1; d.load_type = types[f3];
            break;
        }
        case 0x23:
            if (f3 > 2) { d.illegal = 1; break; }
            d.use_imm = 1; d.imm_s = 1; d.store_type = static_cast<uint8_t>(f3 + 1);
            break;
        case 0x13:
            if (f3 == 1) {
                if (f7 != 0) { d.illegal = 1; break; }
                d.rd_write = 1; d.alu_op = 5;
            } else if (f3 == 5) {
                // SRLI and SRAI share one ALU code; the shifter takes the kind from instruction bit 30.
                if (f7 != 0x00 && f7 != 0x20) { d.illegal = 1; break; }
                d.rd_write = 1; d.alu_op = 6;
            } else {
                static const uint8_t ops[8] = {0, 0, 7, 7, 4, 0, 2, 3};
                d.use_imm = 1; d.rd_write = 1; d.alu_op = ops[f3];
                if (f3 == 3) d.is_unsigned = 1;
            }
            break;
        case 0x33: decode_integer_op(d, f3, f7); break;
        case 0x0f:
            if (f3 == 0 && bits(w, 11, 7) == 0 && bits(w, 19, 15) == 0 && bits(w, 31, 28) == 0) {
                d.fence = 1;
            } else if (f3 == 1 && bits(w, 31, 15) == 0 && bits(w, 11, 7) == 0) {
                d.branch = 1; d.branch_cond = 7; d.fence = 1; d.fence_i = 1; d.ctrl_xfer = 1;
            } else {
                d.illegal = 1;
            }
            break;
        case 0x0b: d.custom = 1; d.rd_write = 1; break;
        case 0x2f: decode_amo(d, w); break;
        case 0x73: decode_system(d, w); break;
        case 0x07:
            if (f3 != 2 && f3 != 3) { d.illegal = 1; break; }
            d.use_imm = 1; d.frd_write = 1; d.load_type = f3 == 2 ? 3 : 7;
            break;
        case 0x27:
            if (f3 != 2 && f3 != 3) { d.illegal = 1; break; }
            d.use_imm = 1; d.imm_s = 1; d.fstore = 1; d.fstore_data = 1; d.fp_src = 1;
            d.store_type = f3 == 2 ? 3 : 7;
            break;
        case 0x43: case 0x47: case 0x4f: case 0x4b: {
            const uint32_t fmt = bits(w, 26, 25);
            if (fmt > 1) { d.illegal = 1; break; }
            const unsigned op = opcode == 0x43 ? 8 : opcode == 0x47 ? 9 : opcode == 0x4f ? 10 : 11;
            fpu_row(d, w, op, fmt);
            d.frd_write = 1; d.fp_src = 1; d.fp_rs3 = 1;
            break;
        }
        case 0x53: decode_op_fp(d, w); break;
        default: d.illegal = 1; break;
    }
    return d;
}

// Address bits that must be 0 for an access of each load and store type: double words 7, words 3,
// halfwords 1 (the type codes of the memory stage); every other code checks none.
constexpr struct AlignMasks {
    uint8_t load[256], store[256];
    constexpr AlignMasks() : load(), store() {
        load[7] = store[7] = 7;
        load[3] = store[3] = 3;
        load[2] = load[6] = store[2] = 1;
    }
} kAlign;

// The control word of a trap entry: it turns whatever decode holds into a forced jump.
constexpr Decoded trapEntryWord() {
    Decoded t;
    t.jump = 1;
    return t;
}
constexpr Decoded kTrapEntry = trapEntryWord();

void hart_decode(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const CData bit = static_cast<CData>(1u << k);

    if (!c.hart_rstn[k]) {
        c.ex_alu_op[k] = 0; c.ex_store_type[k] = 0; c.ex_load_type[k] = 0; c.ex_frd_write[k] = 0;
        c.ex_lr[k] = 0; c.ex_sc[k] = 0; c.ex_target_misaligned[k] = 0; c.ex_redirect[k] = 0;
        c.mem_redirect[k] = 0; c.mem_sc[k] = 0; c.wb_sc[k] = 0; c.mem_addr[k] = 0;
        c.mem_dword_ld_hi[k] = 0; c.mem_dword_st_hi[k] = 0; c.trap_entry_q[k] = 0;
        c.id_fetch_fault[k] = 0; c.ise_reg_req_pending[k] = 0;
        c.ise_rst_sync[k] = 0; c.hart_ise_rstn[k] = 0;
        c.mem_rst_sync[k] = 0; c.hart_mem_rstn[k] = 0;
    } else {
        // Every right-hand side is the value from before the edge: the decoder outputs and
        // trap_entry still hold what the previous evaluation computed.
        const bool e_load = c.id_to_ex[k];
        const bool ex_adv = c.ex_to_mem[k];
        const bool m_adv = c.retire[k];
        const bool trap = c.trap_entry[k];
        const bool mem_addr_load = (ex_adv && (c.ex_load_type[k] || c.ex_store_type[k] || c.ex_target_misaligned[k]))
                                   || c.bank_ld64_next[k] || c.bank_st64_next[k]
                                   || c.mem_dword_ld_hi[k] || c.mem_dword_st_hi[k];
        if (mem_addr_load) c.mem_addr[k] = c.ex_next_addr[k];
        if (m_adv) c.wb_sc[k] = c.mem_sc[k];
        if (ex_adv) c.mem_sc[k] = c.ex_to_mem_valid[k] && !c.mem_redirect[k] && c.ex_sc[k];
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
            c.id_fetch_fault[k] = !c.trap_entry_q[k] && ((c.hart_fetch_error >> k) & 1);
            c.trap_entry_q[k] = trap;
        }
        c.ise_reg_req_pending[k] = c.ise_reg_pending_next[k];
        c.hart_ise_rstn[k] = c.ise_rst_sync[k] == 7;
        c.ise_rst_sync[k] = static_cast<CData>(((c.ise_rst_sync[k] << 1) | 1) & 7);
        c.hart_mem_rstn[k] = c.mem_rst_sync[k] == 7;
        c.mem_rst_sync[k] = static_cast<CData>(((c.mem_rst_sync[k] << 1) | 1) & 7);
    }

    // Combinational outputs from the registers as they stand after the edge.
    const bool trap = c.irq_entry_q[k] || c.exc_entry_q[k];
    c.trap_entry[k] = trap;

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
    Decoded local;
    const Decoded* dp = &kTrapEntry;
    uint32_t base = 0, offset = 0;
    if (trap) {
        base = c.id_pc[k] << 1;
        offset = imm_j(w);
    } else {
        if (vlSymsp->runAllBlocks) {
            local = decode_word(w);
            dp = &local;
        } else {
            HartDecodeMemo& memo = vlSymsp->decodeMemo;
            HartDecodeMemo::Entry& e = memo.entries[HartDecodeMemo::slot(w)];
            if (!(e.valid && e.word == w)) {
                e.decoded = decode_word(w);
                e.word = w;
                e.valid = true;
            } else {
                ++memo.hits;
            }
            dp = &e.decoded;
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
    c.id_fma_hold[k] = d.fp_rs3 && !c.ex_fma_hold[k];
    c.id_fstore[k] = d.fstore;
    c.id_fstore_data[k] = d.fstore_data;
    c.id_branch[k] = branch;
    c.id_branch_cond[k] = d.branch_cond;
    c.id_jump[k] = jump;
    c.id_jump_reg[k] = d.jump_reg;
    c.id_link[k] = d.link;
    c.id_ctrl_xfer[k] = d.ctrl_xfer;
    c.id_redirect[k] = redirect;
    c.id_target_base[k] = base;
    c.id_target_offset[k] = offset;
    c.id_target[k] = base + offset;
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

    // Memory-stage checks.
    const uint32_t a = c.mem_addr[k];
    const uint8_t lt = c.mem_load_type[k], st = c.mem_store_type[k];
    c.mem_load_misaligned[k] = (a & kAlign.load[lt]) != 0;
    c.mem_store_misaligned[k] = (a & kAlign.store[st]) != 0;
    c.mem_bank_range_fault[k] = (c.mem_load_req[k] || c.mem_store_req[k]) && c.mem_bank[k] && (a & 0x2fff8000u) != 0;
    c.mem_illegal_access[k] = c.mem_bank_range_fault[k] || c.mem_local_width_fault[k];
    c.ex_fp_state_use[k] = c.ex_frd_write[k] || c.ex_fp_src[k];
    c.branch_not_taken[k] = c.mem_branch_resolved[k] && !c.mem_branch_taken[k] && !trap;

    // Address class of the access waiting for its read data.
    const uint32_t ra = c.cm_addr[k];
    const uint32_t region = ra >> 28;
    const bool rl = c.wb_load_type[k] != 0;
    c.wb_ld_bank[k] = rl && region == 0xD;
    c.wb_ld_apb[k] = rl && region == 0xE;
    c.wb_ld_local[k] = rl && region == 0xF;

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
        const bool dword = c.mem_load_type[k] == 7 || c.mem_store_type[k] == 7;
        c.ldst_req_dword = static_cast<CData>((c.ldst_req_dword & ~bit) | (dword ? bit : 0));
    }
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_decode, hart_decode, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_decode, hart_decode, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_decode, hart_decode, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_decode, hart_decode, 3)
VT_EACH(_sequent__core__hart_decode, hart_decode, 4)
