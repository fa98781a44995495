// A constructed model with short names for the instances the register-stage tests touch.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

class RegisterStageTest : public ::testing::Test {
protected:
    using Core = Vtestbench_processor_core;

    // One evaluation pass with clk at the given level (no start-up loop, no repeat).
    void pass(CData clk) {
        top->clk = clk;
        Vtestbench::_eval(syms);
    }

    std::unique_ptr<Vtestbench> top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* syms = top->__VlSymsp;
    Core& core = syms->core;
    Vtestbench_tlproc_simulator& sim = syms->sim;
};

// The register stage's three blocks of one rising clk edge, with nothing in between.
inline void register_stage_edge(Vtestbench__Syms* s) {
    Vtestbench_processor_core::_sequent__core__soc_capture(s);
    Vtestbench_processor_core::_sequent__core__soc_capture_words(s);
    Vtestbench_processor_core::_sequent__core__soc_capture_post(s);
}
