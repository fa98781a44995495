// Request arbiter of each FPU and the result return to the harts.
//
// FPU j serves hart 2j as requester 0 and hart 2j + 1 as requester 1. The arbiter captures each
// requester's request word, grants one requester at a time, latches its operands into the FPU's
// input registers, waits for the FPU's result and files it under the requester.
#include "Vtestbench__Syms.h"
#include "replicas.h"

namespace {

void arbiter_edge(Vtestbench__Syms* __restrict vlSymsp, int j);

void fpu_arbiter(Vtestbench__Syms* __restrict vlSymsp, int j) {
    if (vt_fpu_quiet::open(vlSymsp)) return;
    arbiter_edge(vlSymsp, j);
}

// An arbiter's edge (kept out of line: a skipped cycle needs none of its registers).
[[gnu::noinline]] void arbiter_edge(Vtestbench__Syms* __restrict vlSymsp, int j) {
    Vtestbench_processor_core& c = vlSymsp->core;
    if (!c.fpu_rstn[j]) {
        c.fpu_arb_state[j] = 0;
        c.fpu_arb_grant[j] = 1;
        c.fpu_arb_pending[j] = 0;
        for (int r = 0; r < 2; ++r) {
            c.fpu_arb_req_op[j][r] = 0;
            c.fpu_arb_rsp_data[j][r] = 0;
            c.fpu_arb_rsp_flags[j][r] = 0;
        }
        c.fpu_op_a[j] = c.fpu_op_b[j] = c.fpu_op_c[j] = 0;
        c.fpu_op_code[j] = 0;
        c.fpu_op_rm[j] = 0;
        c.fpu_arb_rsp_fp[j] = 0;
        c.fpu_done[j] = 0;
        return;
    }
    const CData state = c.fpu_arb_state[j];
    const CData grant = c.fpu_arb_grant[j];
    const CData pending = c.fpu_arb_pending[j];
    const int holder = (grant >> 1) & 1;  // requester holding the one-hot grant

    // Pulses and the start bit fall.
    c.fpu_arb_rsp_fp[j] = 0;
    c.fpu_done[j] = 0;
    c.fpu_op_code[j] = c.fpu_op_code[j] & 0x7E;

    int completed = -1;
    switch (state) {
    case 0:
        c.fpu_arb_state[j] = (pending & grant) ? 1 : (pending ? 2 : 0);
        break;
    case 2: {
        const CData g = (grant << 1) & 3;
        if (g == 0) c.fpu_arb_grant[j] = (pending & 1) ? 1 : 2;
        else c.fpu_arb_grant[j] = (pending & 2) ? 2 : 1;
        c.fpu_arb_state[j] = 1;
        break;
    }
    case 1: {
        const int k = 2 * j + holder;
        c.fpu_op_a[j] = c.fpu_req_rs1[j][holder];
        c.fpu_op_b[j] = c.fpu_req_rs2[j][holder];
        c.fpu_op_c[j] = c.fpu_req_rs3[j][holder];
        c.fpu_op_code[j] = c.fpu_arb_req_op[j][holder];
        c.fpu_op_rm[j] = c.fpu_req_rm[k] & 7;
        c.fpu_arb_state[j] = 3;
        break;
    }
    default:
        if ((c.fpu_out_valid >> j) & 1) {
            c.fpu_done[j] = grant;
            c.fpu_arb_rsp_data[j][holder] = c.fpu_result[j];
            c.fpu_arb_rsp_flags[j][holder] = c.fpu_status[j] & 0x3F;
            c.fpu_arb_rsp_fp[j] = static_cast<CData>(((c.fpu_fp_dest_vec >> j) & 1) << holder);
            completed = holder;
            c.fpu_arb_state[j] = 0;
        }
        break;
    }
    // Capture, then the completion clear, which wins.
    for (int r = 0; r < 2; ++r) {
        const CData word = c.fpu_req_op[j][r];
        if (word & 1) c.fpu_arb_req_op[j][r] = word & 0x7F;
        if (r == completed) c.fpu_arb_req_op[j][r] = 0;
    }
    c.fpu_arb_pending[j] = static_cast<CData>((c.fpu_arb_req_op[j][0] & 1) | ((c.fpu_arb_req_op[j][1] & 1) << 1));
}

// Both arbiters, the cycle opened once (the second open would return what the first found): the
// values of fpu_arbiter for FPUs 0 and 1.
void fpu_arbiters(Vtestbench__Syms* __restrict vlSymsp) {
    if (vt_fpu_quiet::open(vlSymsp)) return;
    arbiter_edge(vlSymsp, 0);
    arbiter_edge(vlSymsp, 1);
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__fpu0_arbiter, fpu_arbiter, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__fpu1_arbiter, fpu_arbiter, 1)
VT_EACH_AT_ONCE(_sequent__core__fpu_arbiter, fpu_arbiter, 2, fpu_arbiters)

// Status unpack: the per-hart done pulses and flag fields.
void Vtestbench_processor_core::_multiclk__core__fpu_status_unpack(Vtestbench__Syms* __restrict vlSymsp) {
    if (vlSymsp->fpuQuiet.skip) return;
    Vtestbench_processor_core& c = vlSymsp->core;
    for (int k = 0; k < 4; ++k) c.fpu_hart_flags[k] = static_cast<CData>((c.fpu_flags >> (6 * k)) & 0x3F);
    c.fpu_done_vec = static_cast<CData>(((c.fpu_done[1] & 3) << 2) | (c.fpu_done[0] & 3));
}
