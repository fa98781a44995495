// The FPUs' operation path: intake and decode, the operation groups' chains, the division and
// square-root unit, the result selection and the distribution of results to the harts.
//
// Each group is a chain of elements with a valid bit; element 0 is written by the intake, the
// further elements are registers that advance at every FPU clock edge. An FPU has one operation
// in flight, so no chain ever meets back-pressure and every result leaves its group one clock
// after it reaches the group's last element. The operation classes compute the result from the
// operands of element 0; the chains carry it to the place and clock where the group delivers it.
#include "Vtestbench__Syms.h"
#include "fpu/fpu_arith.h"
#include "fpu/fpu_blocks.h"
#include "hart/control_codes.h"
#include "replicas.h"

namespace {

enum Group { FPGRP_MULADD = 0, FPGRP_DIVSQRT = 1, FPGRP_SIGNCMP = 2, FPGRP_CONVERT = 3 };

// Last element of each group's chain (the division group's last input element; its output chain
// is divsqrt_out_*).
constexpr int kLastElement[4] = {6, 2, 5, 5};

// Division unit per format (binary32, binary64): iteration target, carry bit p of the division
// window, width T of the divisor complement, square-root window W.
constexpr CData kIterTarget[2] = {27, 56};
constexpr int kCarryBit[2] = {32, 3};
constexpr int kDivisorWidth[2] = {25, 54};
constexpr int kRootWindow[2] = {29, 58};
constexpr QData kMask58 = (QData{1} << 58) - 1;
constexpr QData kMask57 = (QData{1} << 57) - 1;
constexpr QData kMask54 = (QData{1} << 54) - 1;

QData top_bits(int t) { return kMask54 & ~((QData{1} << (54 - t)) - 1); }

struct Decoded {
    CData op, mod, src_fmt, dst_fmt, fp_dest, group;
};

// The intake's decode of the operation `code` (hart/control_codes.h) and format bit f.
Decoded decode(unsigned code, unsigned f) {
    using namespace decode;
    switch (code) {
    case kFpuSignInject: return {6, 0, CData(f), CData(f), 1, FPGRP_SIGNCMP};
    case kFpuAdd: return {2, 0, CData(f), CData(f), 1, FPGRP_MULADD};
    case kFpuSub: return {2, 1, CData(f), CData(f), 1, FPGRP_MULADD};
    case kFpuMul: return {3, 0, CData(f), CData(f), 1, FPGRP_MULADD};
    case kFpuDiv: return {4, 0, CData(f), CData(f), 1, FPGRP_DIVSQRT};
    case kFpuMinMax: return {7, 0, CData(f), CData(f), 1, FPGRP_SIGNCMP};
    case kFpuSqrt: return {5, 0, CData(f), CData(f), 1, FPGRP_DIVSQRT};
    case kFpuMulAdd: return {0, 0, CData(f), CData(f), 1, FPGRP_MULADD};
    case kFpuMulSub: return {0, 1, CData(f), CData(f), 1, FPGRP_MULADD};
    case kFpuNegMulAdd: return {1, 1, CData(f), CData(f), 1, FPGRP_MULADD};
    case kFpuNegMulSub: return {1, 0, CData(f), CData(f), 1, FPGRP_MULADD};
    case kFpuToInt: return {11, 0, CData(f), CData(f), 0, FPGRP_CONVERT};
    case kFpuToUint: return {11, 1, CData(f), CData(f), 0, FPGRP_CONVERT};
    case kFpuFromInt: return {12, 0, CData(f), CData(f), 1, FPGRP_CONVERT};
    case kFpuFromUint: return {12, 1, CData(f), CData(f), 1, FPGRP_CONVERT};
    case kFpuConvertFormat: return {10, 0, CData(1 - f), CData(f), 1, FPGRP_CONVERT};
    case kFpuClassify: return {9, 0, CData(f), CData(f), 0, FPGRP_SIGNCMP};
    case kFpuCompare: return {8, 0, CData(f), CData(f), 0, FPGRP_SIGNCMP};
    default: return {6, 0, CData(f), CData(f), 0, FPGRP_SIGNCMP};  // kFpuNone and codes 19 to 31
    }
}

// NaN-boxing bits of a slot value: bit 3f + k for formats 0 (upper word all ones), 1 (always),
// 2 and 4 (bits 63..16 all ones) and 3 (bits 63..8 all ones).
SData boxing_bits(const QData slot[3]) {
    SData bits = 0;
    for (int k = 0; k < 3; ++k) {
        const QData v = slot[k];
        if ((v >> 32) == 0xFFFFFFFFULL) bits |= SData(1u << k);
        bits |= SData(1u << (3 + k));
        if ((v >> 16) == 0xFFFFFFFFFFFFULL) bits |= SData((1u << (6 + k)) | (1u << (12 + k)));
        if ((v >> 8) == 0xFFFFFFFFFFFFFFULL) bits |= SData(1u << (9 + k));
    }
    return bits;
}

// Intake of FPU j: decode, operand slots, boxing bits, element 0 of the chosen group.
void fpu_intake(Vtestbench_processor_core& c, int j) {
    const CData word = c.fpu_op_code[j];
    const bool valid = word & 1;
    const unsigned f = (word >> 1) & 1;
    const Decoded d = decode(decode::fpu_op_of(word), f);
    c.fpu_op[j] = d.op;
    c.fpu_op_mod[j] = d.mod;
    c.fpu_src_fmt[j] = d.src_fmt;
    c.fpu_dst_fmt[j] = d.dst_fmt;
    c.fpu_op_fp_dest[j] = d.fp_dest;
    QData slot[3] = {c.fpu_op_a[j], c.fpu_op_b[j], c.fpu_op_c[j]};
    if (d.op == 2) slot[1] = c.fpu_op_a[j], slot[2] = c.fpu_op_b[j];
    c.fpu_boxed[j] = boxing_bits(slot);
    c.fpu_grp_valid[j] = valid ? CData(1u << d.group) : 0;

    const unsigned rm = c.fpu_op_rm[j] & 7;
    for (int g = 0; g < 4; ++g) c.fpu_chain_valid[j][g] &= CData(~1u);
    if (!valid) return;
    const int g = d.group;
    c.fpu_chain_valid[j][g] |= 1;
    c.fpu_chain_fmt[j][g][0] = d.dst_fmt;
    fpu::FpResult r{0, 0};
    switch (g) {
    case FPGRP_MULADD:
        r = fpu::muladd(d.op, d.mod, slot[0], slot[1], slot[2], c.fpu_boxed[j], d.dst_fmt, rm);
        break;
    case FPGRP_SIGNCMP:
        r = fpu::signcmp(d.op, d.mod, slot[0], slot[1], d.dst_fmt, rm);
        break;
    case FPGRP_CONVERT:
        r = fpu::convert(d.op, d.mod, slot[0], d.src_fmt, d.dst_fmt, rm);
        break;
    default:  // the division unit computes its result when it takes the operation
        c.fpu_chain_a[j][0] = slot[0];
        c.fpu_chain_b[j][0] = slot[1];
        c.fpu_chain_sqrt[j][0] = d.op == 5;
        c.fpu_chain_rm[j][0] = CData(rm);
        break;
    }
    c.fpu_chain_result[j][g][0] = r.value;
    c.fpu_chain_status[j][g][0] = r.status;
}

// The division unit's result register in reset.
constexpr QData kResetResult = 0xFFFFFFFF00000000ULL;

// The division unit's result and flags, from its registers.
void divsqrt_result_logic(Vtestbench_processor_core& c, int j, int f, bool is_sqrt) {
    const fpu::DsClasses k{bool(c.divsqrt_a_zero[j]), bool(c.divsqrt_a_inf[j]), bool(c.divsqrt_a_nan[j]),
                           bool(c.divsqrt_b_zero[j]), bool(c.divsqrt_b_inf[j]), bool(c.divsqrt_b_nan[j]),
                           bool(c.divsqrt_snan[j]), bool(c.divsqrt_sign[j])};
    fpu::FpResult r{0, 0};
    if (!fpu::ds_special(is_sqrt, k, f, &r)) {
        const int exp_a = (c.divsqrt_norm_exp_a[j] & 0x800) ? int(c.divsqrt_norm_exp_a[j]) - 0x1000 : int(c.divsqrt_norm_exp_a[j]);
        const int exp_b = (c.divsqrt_norm_exp_b[j] & 0x800) ? int(c.divsqrt_norm_exp_b[j]) - 0x1000 : int(c.divsqrt_norm_exp_b[j]);
        r = fpu::ds_round(c.divsqrt_quot[j], fpu::ds_exponent(is_sqrt, exp_a, exp_b, f), c.divsqrt_sign[j], f,
                          c.divsqrt_rm[j]);
    }
    c.divsqrt_result[j] = r.value;
    c.divsqrt_flags[j] = r.status;
}

// Register function of FPU j: every chain register and the division unit's registers.
void fpu_op_queues(Vtestbench__Syms* __restrict vlSymsp, int j) {
    if (vlSymsp->fpuQuiet.skip) return;  // no operation: nothing moves (fpu/fpu_quiet.h)
    Vtestbench_processor_core& c = vlSymsp->core;
    if (!c.fpu_rstn[j]) {
        for (int g = 0; g < 4; ++g) {
            c.fpu_chain_valid[j][g] &= 1;
            for (int e = 1; e < 8; ++e) {
                c.fpu_chain_result[j][g][e] = 0;
                c.fpu_chain_status[j][g][e] = 0;
                c.fpu_chain_fmt[j][g][e] = 0;
            }
        }
        for (int e = 1; e < 8; ++e) {
            c.fpu_chain_a[j][e] = c.fpu_chain_b[j][e] = 0;
            c.fpu_chain_sqrt[j][e] = c.fpu_chain_rm[j][e] = 0;
        }
        c.divsqrt_free[j] = 1;
        c.divsqrt_finish[j] = c.divsqrt_iter_needed[j] = 0;
        c.divsqrt_div_first[j] = c.divsqrt_sqrt_first[j] = 0;
        c.divsqrt_div_busy[j] = c.divsqrt_sqrt_busy[j] = 0;
        c.divsqrt_iter_count[j] = c.divsqrt_iter_run[j] = c.divsqrt_iter_last[j] = 0;
        c.divsqrt_iter_fmt[j] = 0;
        c.divsqrt_norm_sig_a[j] = c.divsqrt_norm_sig_b[j] = 0;
        c.divsqrt_norm_exp_a[j] = c.divsqrt_norm_exp_b[j] = 0;
        c.divsqrt_rem[j] = c.divsqrt_quot[j] = c.divsqrt_stage_in[j] = 0;
        c.divsqrt_divisor_neg[j] = top_bits(kDivisorWidth[0]);
        c.divsqrt_radicand[j] = 0;
        c.divsqrt_stage_div_busy[j] = c.divsqrt_stage_sqrt_busy[j] = 0;
        c.divsqrt_a_zero[j] = c.divsqrt_a_inf[j] = c.divsqrt_a_nan[j] = 0;
        c.divsqrt_b_zero[j] = c.divsqrt_b_inf[j] = c.divsqrt_b_nan[j] = 0;
        c.divsqrt_snan[j] = c.divsqrt_sign[j] = c.divsqrt_rm[j] = 0;
        c.divsqrt_result[j] = kResetResult;
        c.divsqrt_flags[j] = 0;
        c.divsqrt_out_valid[j] &= 1;
        for (int e = 1; e < 4; ++e) c.divsqrt_out_results[j][e] = 0, c.divsqrt_out_status[j][e] = 0;
        return;
    }

    // The division unit, from the values before the edge.
    const bool free = c.divsqrt_free[j];
    const bool load = free && c.divsqrt_start[j];
    const int head = kLastElement[FPGRP_DIVSQRT];
    const bool head_sqrt = c.fpu_chain_sqrt[j][head];
    const bool iter_last = c.divsqrt_iter_last[j];
    const bool iter_run = c.divsqrt_iter_run[j];
    const bool finish = c.divsqrt_finish[j];
    if (load) {
        const CData fmt = c.fpu_chain_fmt[j][FPGRP_DIVSQRT][head] & 1;
        const fpu::DsOperand a = fpu::ds_unpack(c.fpu_chain_a[j][head], fmt);
        const fpu::DsOperand b = fpu::ds_unpack(c.fpu_chain_b[j][head], fmt);
        c.divsqrt_norm_sig_a[j] = a.sig;
        c.divsqrt_norm_sig_b[j] = b.sig;
        c.divsqrt_norm_exp_a[j] = SData(a.exp & 0xFFF);
        c.divsqrt_norm_exp_b[j] = SData(b.exp & 0xFFF);
        const fpu::DsClasses k = fpu::ds_classes(head_sqrt, a, b);
        c.divsqrt_a_zero[j] = k.a_zero, c.divsqrt_a_inf[j] = k.a_inf, c.divsqrt_a_nan[j] = k.a_nan;
        c.divsqrt_b_zero[j] = k.b_zero, c.divsqrt_b_inf[j] = k.b_inf, c.divsqrt_b_nan[j] = k.b_nan;
        c.divsqrt_snan[j] = k.snan;
        c.divsqrt_sign[j] = k.sign;
        c.divsqrt_rm[j] = c.fpu_chain_rm[j][head] & 7;
        c.divsqrt_iter_fmt[j] = fmt;
    }
    const QData rem_next = c.divsqrt_rem_next[j];
    const QData quot_next = c.divsqrt_quot_next[j];
    const QData quot_before = c.divsqrt_quot[j];
    const bool sqrt_busy_before = c.divsqrt_sqrt_busy[j];
    c.divsqrt_rem[j] = rem_next & kMask58;
    c.divsqrt_quot[j] = quot_next & kMask57;
    const bool iterate = c.divsqrt_iterate[j];
    c.divsqrt_free[j] = load ? !iterate : (free || iter_last);
    c.divsqrt_finish[j] = load ? !iterate : iter_last;
    if (load) c.divsqrt_iter_needed[j] = iterate;
    c.divsqrt_div_busy[j] = (load && !head_sqrt) || (c.divsqrt_div_busy[j] && !finish);
    c.divsqrt_sqrt_busy[j] = (load && head_sqrt) || (c.divsqrt_sqrt_busy[j] && !finish);
    c.divsqrt_div_first[j] = load && !head_sqrt;
    c.divsqrt_sqrt_first[j] = load && head_sqrt;
    const CData count = (iter_run && !iter_last) ? CData((c.divsqrt_iter_count[j] + 1) & 0x3F) : 0;
    c.divsqrt_iter_count[j] = count;
    c.divsqrt_iter_run[j] = c.divsqrt_iter_needed[j] && (count != 0 || c.divsqrt_div_first[j] || c.divsqrt_sqrt_first[j]);
    c.divsqrt_iter_last[j] = count == kIterTarget[c.divsqrt_iter_fmt[j] & 1];
    c.divsqrt_stage_div_busy[j] = c.divsqrt_div_busy[j];
    c.divsqrt_stage_sqrt_busy[j] = c.divsqrt_sqrt_busy[j];

    // Iteration registers.
    const int f = c.divsqrt_iter_fmt[j] & 1;
    const QData p_bit = QData{1} << kCarryBit[f];
    if (load && head_sqrt) {
        c.divsqrt_stage_in[j] = 0;
    } else if (c.divsqrt_sqrt_busy[j]) {
        c.divsqrt_stage_in[j] = rem_next & kMask58;
    } else if (load) {
        c.divsqrt_stage_in[j] = ((c.divsqrt_norm_sig_a[j] << 4) | p_bit) & kMask58;
    } else {
        c.divsqrt_stage_in[j] = ((((rem_next << 1) & kMask58) & ~QData{0xF}) & ~p_bit) | ((quot_next & 1) << kCarryBit[f]);
    }
    if (load) c.divsqrt_divisor_neg[j] = (~c.divsqrt_norm_sig_b[j] & kMask54) & top_bits(kDivisorWidth[f]);
    c.divsqrt_radicand[j] = ((c.divsqrt_norm_exp_a[j] & 1) ? c.divsqrt_norm_sig_a[j] : c.divsqrt_norm_sig_a[j] << 1) & kMask54;

    // Result logic, from the registers after the edge; it counts in the clock of divsqrt_finish.
    // Its registers change only at a load or through the quotient and the square-root flag. When
    // none of them changed, the result register already holds the value of the same registers
    // (written at an earlier edge), unless it still holds a value of the reset or of the start of
    // the run, which the logic then computes.
    const bool is_sqrt = c.divsqrt_sqrt_busy[j];
    const bool result_known = !load && c.divsqrt_quot[j] == quot_before && is_sqrt == sqrt_busy_before
                              && c.divsqrt_flags[j] == 0 && c.divsqrt_result[j] != 0
                              && c.divsqrt_result[j] != kResetResult;
    if (!result_known) divsqrt_result_logic(c, j, f, is_sqrt);

    // Division output chain: the lane always takes the head, so every element moves on.
    c.divsqrt_out_valid[j] = static_cast<CData>((c.divsqrt_out_valid[j] << 1) & 0xF);
    QData* const out = c.divsqrt_out_results[j];
    CData* const out_status = c.divsqrt_out_status[j];
    const QData out0 = out[0], out1 = out[1], out2 = out[2];
    const CData st0 = out_status[0], st1 = out_status[1], st2 = out_status[2];
    out[3] = out2, out[2] = out1, out[1] = out0;
    out_status[3] = st2, out_status[2] = st1, out_status[1] = st0;

    // The groups' chains. The division input chain's head leaves when the unit takes it. An empty
    // chain stays empty and moves nothing.
    for (int g = 0; g < 4; ++g) {
        const int last = kLastElement[g];
        const CData valid = c.fpu_chain_valid[j][g];
        if (valid == 0) continue;
        CData ready = 0;  // bit e: element e may move on
        bool next_ready = g == FPGRP_DIVSQRT ? free : true;
        for (int e = last; e >= 0; --e) {
            if (next_ready) ready |= CData(1u << e);
            next_ready = next_ready || !((valid >> e) & 1);
        }
        CData next_valid = valid & 1;
        for (int e = last; e >= 1; --e) {
            const bool ready_prev = (ready >> (e - 1)) & 1;
            const bool valid_prev = (valid >> (e - 1)) & 1;
            if (ready_prev) next_valid |= CData((valid_prev ? 1u : 0u) << e);
            else next_valid |= CData(valid & (1u << e));
            if (ready_prev && valid_prev) {
                c.fpu_chain_result[j][g][e] = c.fpu_chain_result[j][g][e - 1];
                c.fpu_chain_status[j][g][e] = c.fpu_chain_status[j][g][e - 1];
                c.fpu_chain_fmt[j][g][e] = c.fpu_chain_fmt[j][g][e - 1];
                if (g == FPGRP_DIVSQRT) {
                    c.fpu_chain_a[j][e] = c.fpu_chain_a[j][e - 1];
                    c.fpu_chain_b[j][e] = c.fpu_chain_b[j][e - 1];
                    c.fpu_chain_sqrt[j][e] = c.fpu_chain_sqrt[j][e - 1];
                    c.fpu_chain_rm[j][e] = c.fpu_chain_rm[j][e - 1];
                }
            }
        }
        // The head of a group without a successor chain leaves after one clock.
        c.fpu_chain_valid[j][g] = next_valid;
    }
}

// Hold registers of the division result: loaded when the finished result could not enter the
// output chain.
void fpu_result_hold(Vtestbench__Syms* __restrict vlSymsp, int j) {
    if (vlSymsp->fpuQuiet.skip) return;  // no operation: nothing moves (fpu/fpu_quiet.h)
    Vtestbench_processor_core& c = vlSymsp->core;
    if (c.divsqrt_hold_capture[j]) {
        c.divsqrt_result_hold[j] = c.divsqrt_out_data[j];
        c.divsqrt_flags_hold[j] = c.divsqrt_out_flags[j];
    }
}

// Output stage of the division unit: the result and flags enter element 0 of the output chain in
// the clock in which the unit finishes.
void fpu_divsqrt_output(Vtestbench__Syms* __restrict vlSymsp, int j) {
    if (vlSymsp->fpuQuiet.skip) return;  // no operation: nothing moves (fpu/fpu_quiet.h)
    Vtestbench_processor_core& c = vlSymsp->core;
    c.divsqrt_out_data[j] = c.divsqrt_result[j];
    c.divsqrt_out_flags[j] = c.divsqrt_flags[j] & 0x1F;
    c.divsqrt_out_valid[j] = static_cast<CData>((c.divsqrt_out_valid[j] & 0xE) | (c.divsqrt_finish[j] ? 1 : 0));
    c.divsqrt_out_results[j][0] = c.divsqrt_out_data[j];
    c.divsqrt_out_status[j][0] = c.divsqrt_out_flags[j];
}

// Exec function of FPU j: the head of the division input chain decides whether the unit iterates.
void fpu_exec(Vtestbench__Syms* __restrict vlSymsp, int j) {
    if (vlSymsp->fpuQuiet.skip) return;  // no operation: nothing moves (fpu/fpu_quiet.h)
    Vtestbench_processor_core& c = vlSymsp->core;
    const int head = kLastElement[FPGRP_DIVSQRT];
    const int fmt = c.fpu_chain_fmt[j][FPGRP_DIVSQRT][head] & 1;
    const bool is_sqrt = c.fpu_chain_sqrt[j][head];
    const fpu::DsClasses k = fpu::ds_classes(is_sqrt, fpu::ds_unpack(c.fpu_chain_a[j][head], fmt),
                                             fpu::ds_unpack(c.fpu_chain_b[j][head], fmt));
    fpu::FpResult unused{0, 0};
    c.divsqrt_iterate[j] = !fpu::ds_special(is_sqrt, k, fmt, &unused);
}

}  // namespace

namespace {

// One step of the division and square-root iteration of FPU j. Reads the stage sum of the previous
// pass (fpu_iter_in, copied by the clock fan-out) and its own previous carry and root mask; change
// detection repeats the pass until they hold still.
void fpu_iter_stage_eval(Vtestbench_processor_core& c, int j) {
    const int f = c.divsqrt_iter_fmt[j] & 1;
    const int w = kRootWindow[f];
    const QData mask_w = w >= 64 ? ~QData{0} : (QData{1} << w) - 1;
    const QData stage_prev = c.fpu_iter_in[j][0] & kMask58;
    const bool carry_prev = c.divsqrt_stage_carry[j][0] & 1;
    const bool run = c.divsqrt_iter_run[j];
    const bool sqrt_busy = c.divsqrt_sqrt_busy[j];
    const QData quot = c.divsqrt_quot[j];
    const int k = c.divsqrt_iter_count[j] & 0x3F;

    c.divsqrt_root_compl[j] = ~c.divsqrt_root_masked[j] & mask_w;
    const bool root_bit = f == 1 ? carry_prev : !((stage_prev >> (w - 1)) & 1);
    c.divsqrt_stage_signs[j] = root_bit ? 8 : 0;
    c.divsqrt_quot_next[j] = run ? (((quot << 1) & kMask57) | QData(sqrt_busy ? root_bit : carry_prev)) : quot;

    c.divsqrt_root_masked[j] = k == 0 ? 0 : quot & ((QData{1} << k) - 1);
    c.divsqrt_rad_pair[j] = k <= 26 ? CData((c.divsqrt_radicand[j] >> (52 - 2 * k)) & 3) : 0;
    c.divsqrt_root_addend[j] = (k == 0 || (quot & 1)) ? c.divsqrt_root_compl[j] : c.divsqrt_root_masked[j];
    c.divsqrt_rem_low_bits[j] = CData((c.divsqrt_rad_pair[j] - 1) & 3);
    c.divsqrt_stage_cin[j] = c.divsqrt_stage_sqrt_busy[j] && !c.divsqrt_stage_div_busy[j] && c.divsqrt_rad_pair[j] != 0;
    if (sqrt_busy) {
        c.divsqrt_stage_addend[j] = c.divsqrt_root_addend[j];
    } else if (c.divsqrt_div_first[j] || (quot & 1)) {
        c.divsqrt_stage_addend[j] = ((c.divsqrt_divisor_neg[j] << 4) & kMask58) | (QData{1} << kCarryBit[f]);
    } else {
        c.divsqrt_stage_addend[j] = (c.divsqrt_norm_sig_b[j] << 4) & kMask58;
    }

    if (!run) {
        c.divsqrt_rem_next[j] = c.divsqrt_rem[j];
    } else if (sqrt_busy) {
        c.divsqrt_rem_next[j] = (stage_prev & (QData{1} << 57)) | ((stage_prev & ((QData{1} << 55) - 1)) << 2) |
                                c.divsqrt_rem_low_bits[j];
    } else {
        c.divsqrt_rem_next[j] = stage_prev;
    }

    const QData sum = c.divsqrt_stage_in[j] + c.divsqrt_stage_addend[j] + c.divsqrt_stage_cin[j];
    c.fpu_iter_stage[j][0] = sum & kMask58;
    c.divsqrt_stage_carry[j][0] = CData((sum >> 58) & 1);
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__fpu0_op_queues, fpu_op_queues, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__fpu1_op_queues, fpu_op_queues, 1)
VT_EACH(_sequent__core__fpu_op_queues, fpu_op_queues, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__fpu0_result_hold, fpu_result_hold, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__fpu1_result_hold, fpu_result_hold, 1)
VT_EACH(_sequent__core__fpu_result_hold, fpu_result_hold, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__fpu0_flags, fpu_divsqrt_output, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__fpu1_flags, fpu_divsqrt_output, 1)
VT_EACH(_sequent__core__fpu_flags, fpu_divsqrt_output, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__fpu0_exec, fpu_exec, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__fpu1_exec, fpu_exec, 1)
VT_EACH(_multiclk__core__fpu_exec, fpu_exec, 2)

void Vtestbench_processor_core::_combo__core__fpu_iter_stages(Vtestbench__Syms* __restrict vlSymsp) {
    if (vlSymsp->fpuQuiet.skip) return;  // no operation: nothing moves (fpu/fpu_quiet.h)
    Vtestbench_processor_core& c = vlSymsp->core;
    fpu_iter_stage_eval(c, 0);
    fpu_iter_stage_eval(c, 1);
}

// Intake of both FPUs, then the distribution of the arbiters' result registers over the harts.
void Vtestbench_processor_core::_multiclk__core__fpu_dispatch(Vtestbench__Syms* __restrict vlSymsp) {
    if (vlSymsp->fpuQuiet.skip) return;  // no operation: nothing moves (fpu/fpu_quiet.h)
    Vtestbench_processor_core& c = vlSymsp->core;
    fpu_intake(c, 0);
    fpu_intake(c, 1);
    c.fpu_fp_dest_vec = static_cast<CData>((c.fpu_op_fp_dest[0] & 1) | ((c.fpu_op_fp_dest[1] & 1) << 1));

    c.fpu_wb_valid = static_cast<CData>(((c.fpu_arb_rsp_fp[1] & 3) << 2) | (c.fpu_arb_rsp_fp[0] & 3));
    IData flags = 0;
    for (int k = 0; k < 4; ++k) {
        c.fpu_wb_data[k] = c.fpu_arb_rsp_data[k >> 1][k & 1];
        flags |= IData(c.fpu_arb_rsp_flags[k >> 1][k & 1] & 0x3F) << (6 * k);
    }
    c.fpu_flags = flags;
}

namespace {

// Combinational part of FPU j: the division unit's start and the FPU-level result selection.
void fpu_datapath(Vtestbench_processor_core& c, int j) {
    const int head = kLastElement[FPGRP_DIVSQRT];
    c.divsqrt_start[j] = ((c.fpu_chain_valid[j][FPGRP_DIVSQRT] >> head) & 1) && c.divsqrt_free[j];
    c.divsqrt_hold_capture[j] = 0;  // the output chain always has room for the finished result

    // Result selection: the group whose last element holds a result presents it.
    bool valid = false;
    QData result = 0;
    CData status = 0;
    for (int g = 0; g < 4 && !valid; ++g) {
        if (g == FPGRP_DIVSQRT) {
            if ((c.divsqrt_out_valid[j] >> 3) & 1) {
                valid = true;
                result = c.divsqrt_out_results[j][3];
                status = c.divsqrt_out_status[j][3];
            }
            continue;
        }
        const int last = kLastElement[g];
        if ((c.fpu_chain_valid[j][g] >> last) & 1) {
            valid = true;
            result = c.fpu_chain_result[j][g][last];
            status = c.fpu_chain_status[j][g][last];
        }
    }
    c.fpu_out_valid = static_cast<CData>((c.fpu_out_valid & ~(1u << j)) | (valid ? 1u << j : 0));
    c.fpu_result[j] = valid ? result : 0;
    c.fpu_status[j] = valid ? CData(status & 0x1F) : 0;
}

}  // namespace

void fpu_datapath_eval(Vtestbench_processor_core& c) {
    fpu_datapath(c, 0);
    fpu_datapath(c, 1);
}
