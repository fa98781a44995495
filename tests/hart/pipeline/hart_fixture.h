// A model with one hart out of reset, for calling the hart's blocks directly.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

class HartFixture : public ::testing::Test {
protected:
    using Core = Vtestbench_processor_core;

    HartFixture() : top_(std::make_unique<Vtestbench>("TOP")), syms_(top_->__VlSymsp), c(syms_->core) {
        for (int k = 0; k < 4; ++k) c.hart_rstn[k] = 1;
        c.hart_halted = 0xF;
        reset_hart0();
    }

    // One rising edge of hart 0's clock through its pipeline-register function.
    void pipeline_edge() { Core::_sequent__core__hart0_pipeline(syms_); }
    void pipeline_edges(int n) {
        for (int i = 0; i < n; ++i) pipeline_edge();
    }
    // One rising edge through hart 0's decode function.
    void decode_edge() { Core::_sequent__core__hart0_decode(syms_); }
    // Hart 0 in reset: every register of both functions takes its reset value.
    void reset_hart0() {
        c.hart_rstn[0] = 0;
        pipeline_edge();
        decode_edge();
        c.hart_rstn[0] = 1;
    }

    std::unique_ptr<Vtestbench> top_;
    Vtestbench__Syms* syms_;
    Core& c;
};
