// A small fixture around the two FPUs: the chip model with the FPU blocks of one rising clk edge
// called in pass order, the harts' request words driven by hand.
#pragma once

#include <cstdint>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

class Fpus {
public:
    Fpus() : s(top.__VlSymsp), core(s->core) {
        core.fpu_rstn[0] = core.fpu_rstn[1] = 0;
        edge();  // reset branch of every block
        core.fpu_rstn[0] = core.fpu_rstn[1] = 1;
    }

    // Hart k presents an operation word (code, format bit) with its operands and rounding mode;
    // the word is held for one edge, the operands until the request completes.
    void request(int k, unsigned code, bool f64, uint64_t a, uint64_t b = 0, uint64_t c = 0, unsigned rm = 0) {
        const int j = k >> 1, r = k & 1;
        core.fpu_req_op[j][r] = static_cast<CData>((code << 2) | (f64 ? 2 : 0) | 1);
        core.fpu_req_rs1[j][r] = a;
        core.fpu_req_rs2[j][r] = b;
        core.fpu_req_rs3[j][r] = c;
        core.fpu_req_rm[k] = static_cast<CData>(rm);
        word_live[k] = true;
    }

    // One rising clk edge: the FPU blocks in the order of the evaluation pass, then further passes
    // of the every-pass blocks while the division iteration's watched words change.
    void edge() {
        using C = Vtestbench_processor_core;
        copy_iteration_words();
        C::_sequent__core__fpu0_arbiter(s);
        C::_sequent__core__fpu1_arbiter(s);
        for (int k = 0; k < 4; ++k) {
            if (word_live[k]) word_live[k] = false;
            else core.fpu_req_op[k >> 1][k & 1] = 0;
        }
        C::_sequent__core__fpu0_op_queues(s);
        C::_sequent__core__fpu0_result_hold(s);
        C::_sequent__core__fpu1_op_queues(s);
        C::_sequent__core__fpu1_result_hold(s);
        C::_combo__core__fpu_iter_stages(s);
        C::_multiclk__core__fpu_dispatch(s);
        C::_sequent__core__fpu0_flags(s);
        C::_sequent__core__fpu1_flags(s);
        C::_multiclk__core__fpu0_exec(s);
        C::_multiclk__core__fpu1_exec(s);
        C::_combo__core__fpu_datapath(s);
        C::_multiclk__core__fpu_status_unpack(s);
        for (int pass = 0; pass < 10 && watched_changed(); ++pass) {
            copy_iteration_words();
            C::_combo__core__fpu_iter_stages(s);
            C::_combo__core__fpu_datapath(s);
        }
        ++edges;
    }

    // The clock fan-out's copy of each FPU's stage word.
    void copy_iteration_words() {
        for (int j = 0; j < 2; ++j) core.fpu_iter_in[j][0] = core.fpu_iter_stage[j][0];
    }

    bool watched_changed() {
        bool changed = false;
        for (int j = 0; j < 2; ++j) {
            changed |= core.fpu_iter_stage[j][0] != last_stage[j] || core.divsqrt_stage_carry[j][0] != last_carry[j] ||
                       core.divsqrt_root_masked[j] != last_mask[j];
            last_stage[j] = core.fpu_iter_stage[j][0];
            last_carry[j] = core.divsqrt_stage_carry[j][0];
            last_mask[j] = core.divsqrt_root_masked[j];
        }
        return changed;
    }
    uint64_t last_stage[2] = {}, last_mask[2] = {};
    uint8_t last_carry[2] = {};

    // Runs edges until hart k's done pulse; returns the edge number (counted from the request's
    // first edge as 1), or 0 after the limit.
    int run_until_done(int k, int limit = 200) {
        for (int n = 0; n < limit; ++n) {
            edge();
            if ((core.fpu_done_vec >> k) & 1) return n + 1;
        }
        return 0;
    }

    Vtestbench top;
    Vtestbench__Syms* s;
    Vtestbench_processor_core& core;
    bool word_live[4] = {};
    int edges = 0;
};
