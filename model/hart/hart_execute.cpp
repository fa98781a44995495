// Hart execute stage and the two operand bypasses that complete its register-file read words.
//
// Forwarding order for an integer source: the memory-stage instruction (its write-back word),
// then the write-back stage (its result word), then the register-write stage (the late result),
// then the register file's registered write port; the first three never forward register 0.
#include "Vtestbench__Syms.h"
#include "replicas.h"
#include "hart/control_codes.h"

#include <cstdint>

namespace {

constexpr QData kBoxHigh = 0xFFFFFFFF00000000ULL;

inline QData box32(IData w) { return kBoxHigh | w; }

inline IData bit_reverse32(IData v) {
    v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
    v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
    v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
    return __builtin_bswap32(v);  // each byte is reversed: the byte order reverses the rest
}

// First integer register-file word with the registered write port substituted.
[[gnu::always_inline]] inline void hart_rs_bypass(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    if (c.rf_wr_en_q[k] && c.rf_wr_index_q[k] == c.rf_rd_index_a[k]) {
        c.rf_rs1_wt[k] = c.rf_wr_data_q[k];
    } else {
        c.rf_rs1_wt[k] = c.core_bank_rf32_rdata_a[k];
    }
}

// One floating-point source: starts from the register-file word, then the first matching row.
// Returns the ready flag. `waits` says whether the execute-stage instruction waits for a
// floating-point result still in the memory stage: an FPU operation does, and so do the FP
// instructions that take a source past the FPU, the data of an FP store and FMV.X.W (an FMV.W.X
// right before them has its result in no forwarding row yet).
[[gnu::always_inline]] inline CData fp_source_forward(const Vtestbench_processor_core& c, int k, CData index, bool waits, QData& value) {
    CData ready = 1;
    if (c.mem_fp_wr[k] && waits && c.alu_fp_rd[k] == index) {
        ready = 0;  // the value is still in the floating-point unit
    } else if (c.fp_wr_en[k] && c.fp_wr_index[k] == index) {
        value = c.fp_wr_data[k];
    } else if (c.wb_fp_wr[k] && c.cm_fp_rd[k] == index) {
        value = box32(c.cm_result[k]);
        if (c.wb_load[k]) ready = 0;
    }
    return ready;
}

[[gnu::always_inline]] inline void hart_fp_operand_bypass(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    QData value = c.core_bank_rf64_rdata_b[k];
    c.ex_frs2_ready[k] = fp_source_forward(c, k, c.ex_rs2_port_idx[k], (c.ex_fpu[k] | c.ex_fstore_data[k]) != 0, value);
    c.ex_frs2_value[k] = value;
}

// Forwarded value of an integer source. `isSecond` selects the ready rules of the second source.
[[gnu::always_inline]] inline IData int_source_forward(const Vtestbench_processor_core& c, int k, CData index,
                                                     bool isSecond, IData fileWord, CData& ready) {
    ready = 1;
    // A plain load uses no second source, so it does not wait for one; an atomic operation does:
    // its second source is the word it writes.
    const bool noSecondSource = isSecond && c.ex_load_type[k] != 0 && c.ex_amo_op[k] == 0;
    // The first three rows match only a source other than register 0.
    if (index != 0) {
        if (c.alu_int_rd[k] == index && c.mem_valid[k]) {
            const bool memLoad = c.mem_req_load_type[k] != 0;
            if (c.mem_sc[k]) ready = 0;
            if (memLoad && !noSecondSource) ready = 0;
            return c.wb_data[k];
        }
        if (c.wb_rd[k] == index && c.wb_valid[k]) {
            if (c.wb_load[k] && !noSecondSource) ready = 0;
            return c.cm_result[k];
        }
        if (c.rf_wr_index[k] == index && c.rf_wr_en[k]) {
            return static_cast<IData>(c.rf_wr_data[k]);
        }
    }
    if (isSecond && c.rf_wr_en_q[k] && c.rf_wr_index_q[k] == c.rf_rd_index_b[k]) {
        return c.rf_wr_data_q[k];
    }
    return fileWord;
}

void hart_execute(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const CData aluOp = c.ex_alu_op[k];
    const CData shiftCtl = c.ex_instr_bits[k];
    const CData storeType = c.ex_store_type[k];
    const IData imm = c.ex_imm[k];

    // 1. Second register value.
    CData rs2Ready;
    IData rs2 = int_source_forward(c, k, c.ex_src2_idx[k], true, c.core_bank_rf32_rdata_b[k], rs2Ready);
    if (c.ex_csr[k] && c.ex_imm_op[k]) rs2 = imm;
    c.ex_rs2_fwd[k] = rs2;
    c.ex_rs2_ready[k] = rs2Ready;

    // 2. Operand B.
    IData opB;
    if (c.ex_imm_op[k]) opB = imm;
    else if (c.ex_link[k]) opB = 4;
    else opB = rs2;
    c.ex_op_b[k] = opB;

    // 3. First register value and operand A.
    CData rs1Ready;
    const IData rs1 = int_source_forward(c, k, c.ex_rs1_idx[k], false, c.rf_rs1_wt[k], rs1Ready);
    c.ex_rs1_fwd[k] = rs1;
    c.ex_rs1_ready[k] = rs1Ready;
    IData opA;
    if (c.ex_target_misaligned[k]) opA = 0;
    else if ((c.ex_link[k] | c.ex_upper_imm[k]) != 0) opA = c.ex_pc[k] << 1;
    else opA = rs1;
    c.ex_op_a[k] = opA;

    // 4. Store data.
    QData storeData;
    if (c.ex_fstore_data[k]) {
        storeData = c.ex_frs2_value[k];
    } else {
        // By the width below a doubleword: a byte or halfword repeated over the word, else the word.
        static constexpr IData kKeep[4] = {0xFFFFFFFFu, 0xFFu, 0xFFFFu, 0xFFFFFFFFu};
        static constexpr IData kRepeat[4] = {1u, 0x01010101u, 0x00010001u, 1u};
        static_assert(decode::kAccessByte == 1 && decode::kAccessHalf == 2, "the rows of the width codes");
        storeData = box32((rs2 & kKeep[storeType & 3]) * kRepeat[storeType & 3]);
    }
    c.ex_store_data[k] = storeData;

    // 5. Range flags.
    CData range = 0;
    if ((opA >> 15) == 0) range |= 1;
    if ((opA >> 15) == 0x1FFFF) range |= 2;
    if ((opB >> 15) == 0) range |= 4;
    if ((opB >> 15) == 0x1FFFF) range |= 8;
    c.ex_range16[k] = range;

    // 6. Shift amount and adder B input.
    const CData shamt = (shiftCtl & 4) ? (opB & 0x1F) : (c.ex_rs2_idx[k] & 0x1F);
    c.ex_shamt[k] = shamt;
    const IData opBInv = (aluOp == decode::kAluSub || aluOp == decode::kAluSetLess) ? ~opB : opB;
    c.ex_op_b_inv[k] = opBInv;

    // 7. First floating-point operand.
    QData frs1 = c.core_bank_rf64_rdata_a[k];
    c.ex_frs1_ready[k] = fp_source_forward(c, k, c.ex_rs1_port_idx[k],
                                         c.ex_fpu[k] || (c.ex_fp_src[k] && !c.ex_fstore_data[k]), frs1);
    const decode::FpuOp fpuOp = decode::fpu_op_of(c.ex_fpu_op[k]);
    if (fpuOp == decode::kFpuFromInt || fpuOp == decode::kFpuFromUint) frs1 = box32(opA);
    c.ex_frs1_value[k] = frs1;

    // 8. Bus data word of the access in flight.
    if (c.mem_bank_dword[k]) {
        const QData hi = c.mem_store_data[k] >> 32;
        c.ex_req_wdata[k] = (hi << 32) | hi;
    } else if ((c.mem_dword_ld_hi[k] | c.mem_dword_st_hi[k]) != 0) {
        c.ex_req_wdata[k] = c.ls_store_data[k];
    } else {
        c.ex_req_wdata[k] = storeData;
    }

    // 9. Shifter.
    const IData aRev = bit_reverse32(opA);
    c.ex_op_a_rev[k] = aRev;
    const QData fill = ((opA >> 31) & 1) && (shiftCtl & 1) ? kBoxHigh : 0;
    // The 64-bit word shifts right by up to 31 places, its upper half (all fill) filling the top: an
    // arithmetic shift (with no fill the top bit is 0).
    const std::int64_t shIn = static_cast<std::int64_t>(fill | ((shiftCtl & 2) ? opA : aRev));
    const QData sh = static_cast<QData>(shIn >> (shamt & 0x1F));
    c.ex_shift64[k] = sh;
    // The low word of sh, bit-reversed: the other order of opA shifted left, the fill entering at
    // the bottom (the reverse of a right shift is a left shift of the reversed word).
    const IData fillLow = fill ? ~(0xFFFFFFFFu << (shamt & 0x1F)) : 0u;
    c.ex_shl_result[k] = (((shiftCtl & 2) ? aRev : opA) << (shamt & 0x1F)) | fillLow;

    // 10. Adder.
    const CData aSext = c.ex_unsigned[k] ? 0 : ((opA >> 31) & 1);
    const CData bSext = (c.ex_unsigned[k] | c.ex_unsigned_b[k]) != 0 ? 0 : ((opBInv >> 31) & 1);
    c.ex_a_sext[k] = aSext;
    c.ex_b_sext[k] = bSext;
    const QData a33 = (static_cast<QData>(aSext) << 32) | opA;
    const QData b33 = (static_cast<QData>(bSext) << 32) | opBInv;
    c.ex_sum33[k] = (a33 + b33 + (aluOp & 1)) & 0x1FFFFFFFFULL;  // the odd codes subtract

    // 11. Branch decision (first register value against operand B).
    c.ex_eq[k] = rs1 == opB;
    const CData cond = c.ex_branch_cond[k];
    CData taken = 0;
    if (!(cond & 8)) {
        const int32_t sa = static_cast<int32_t>(rs1);
        const int32_t sb = static_cast<int32_t>(opB);
        switch (cond & 7) {
        case decode::kCondGe: taken = sa >= sb; break;
        case decode::kCondGeu: taken = rs1 >= opB; break;
        case decode::kCondEq: taken = rs1 == opB; break;
        case decode::kCondLt: taken = sa < sb; break;
        case decode::kCondLtu: taken = rs1 < opB; break;
        case decode::kCondNe: taken = rs1 != opB; break;
        case decode::kCondFenceI: taken = !c.ex_branch[k]; break;
        default: taken = 0; break;
        }
    }
    c.ex_branch_taken[k] = taken;

    // 12. Address and access.
    const IData sum = opA + imm;
    c.ex_addr_sum[k] = sum;
    c.hart_addr_sum[k] = sum;
    const bool csr = c.ex_csr[k];
    // The region flags of the address's top four bits (rom, ram, bank, local, apb), each a byte as
    // the state holds it; row 16: a CSR access, local only.
    struct RegionFlags {
        CData rom, ram, bank, local, apb;
    };
    static constexpr RegionFlags kRegionFlags[17] = {
        {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0},
        {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 1}, {0, 0, 0, 1, 0}, {0, 0, 0, 1, 0},
    };
    const RegionFlags& region = kRegionFlags[csr ? 16u : sum >> 28];
    c.ex_in_rom[k] = region.rom;
    c.ex_in_ram[k] = region.ram;
    c.ex_in_bank[k] = region.bank;
    c.ex_in_local[k] = region.local;
    const CData apb = region.apb;
    c.ex_in_apb[k] = apb;
    c.ex_apb_req[k] = apb && !c.mem_redirect[k];
    c.ex_addr_low2[k] = sum & 3;
    c.ex_acc_store_type[k] = storeType;

    IData access;
    if (csr) access = 0xF0030000u | ((c.ex_rs2_idx[k] & 0x1Fu) << 2) | ((c.ex_funct7[k] & 0x7Fu) << 7);
    else if (c.ex_link[k]) access = sum & ~1u;
    else access = sum;
    c.ex_mem_addr[k] = access;

    // Byte enables by store type (3 bits) and the address's low two bits.
    static constexpr CData kStoreBe[8][4] = {
        {0, 0, 0, 0},         {0x1, 0x2, 0x4, 0x8}, {0x3, 0x3, 0xC, 0xC}, {0xF, 0xF, 0xF, 0xF},
        {0, 0, 0, 0},         {0, 0, 0, 0},         {0, 0, 0, 0},         {0xF, 0xF, 0xF, 0xF},
    };
    static_assert(decode::kAccessByte == 1 && decode::kAccessHalf == 2 && decode::kAccessWord == 3
                      && decode::kAccessDouble == 7,
                  "the rows of the store types");
    const CData be = kStoreBe[storeType & 7][sum & 3];
    c.ex_store_be[k] = be;
    c.ex_req_be[k] = c.mem_redirect[k] ? 0 : be;

    if (c.mem_bank_dword[k]) c.ex_next_addr[k] = c.mem_addr[k] | 4u;
    else if ((c.mem_dword_ld_hi[k] | c.mem_dword_st_hi[k]) != 0) c.ex_next_addr[k] = c.ls_addr[k];
    else c.ex_next_addr[k] = access;
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_rs_bypass, hart_rs_bypass, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_rs_bypass, hart_rs_bypass, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_rs_bypass, hart_rs_bypass, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_rs_bypass, hart_rs_bypass, 3)
VT_EACH(_multiclk__core__hart_rs_bypass, hart_rs_bypass, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_fp_operand_bypass, hart_fp_operand_bypass, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_fp_operand_bypass, hart_fp_operand_bypass, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_fp_operand_bypass, hart_fp_operand_bypass, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_fp_operand_bypass, hart_fp_operand_bypass, 3)
VT_EACH(_multiclk__core__hart_fp_operand_bypass, hart_fp_operand_bypass, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_execute, hart_execute, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_execute, hart_execute, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_execute, hart_execute, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_execute, hart_execute, 3)
VT_EACH(_multiclk__core__hart_execute, hart_execute, 4)
