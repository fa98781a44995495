// The correlator units' command side and front end: the chip model with the unit blocks of one
// rising clock edge called in pass order. The extension's command outputs and unit enables, the
// hart's stream registers and the published values of the unit's other blocks are driven by
// hand between edges.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

using Core = Vtestbench_processor_core;
using Block = void (*)(Vtestbench__Syms*);

class Units : public ::testing::Test {
protected:
    std::unique_ptr<Vtestbench> top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* syms = top->__VlSymsp;
    Core& c = syms->core;

    static constexpr Block kCmdRegs[8] = {
        Core::_sequent__core__unit0_cmd_regs, Core::_sequent__core__unit1_cmd_regs,
        Core::_sequent__core__unit2_cmd_regs, Core::_sequent__core__unit3_cmd_regs,
        Core::_sequent__core__unit4_cmd_regs, Core::_sequent__core__unit5_cmd_regs,
        Core::_sequent__core__unit6_cmd_regs, Core::_sequent__core__unit7_cmd_regs};
    static constexpr Block kReadyMask[8] = {
        Core::_sequent__core__unit0_chan_ready_mask, Core::_sequent__core__unit1_chan_ready_mask,
        Core::_sequent__core__unit2_chan_ready_mask, Core::_sequent__core__unit3_chan_ready_mask,
        Core::_sequent__core__unit4_chan_ready_mask, Core::_sequent__core__unit5_chan_ready_mask,
        Core::_sequent__core__unit6_chan_ready_mask, Core::_sequent__core__unit7_chan_ready_mask};
    static constexpr Block kLatch[4] = {
        Core::_sequent__core__hart0_unit_cmd_latch, Core::_sequent__core__hart1_unit_cmd_latch,
        Core::_sequent__core__hart2_unit_cmd_latch, Core::_sequent__core__hart3_unit_cmd_latch};
    static constexpr Block kTapProducts[8] = {
        Core::_sequent__core__unit0_tap_products, Core::_sequent__core__unit1_tap_products,
        Core::_sequent__core__unit2_tap_products, Core::_sequent__core__unit3_tap_products,
        Core::_sequent__core__unit4_tap_products, Core::_sequent__core__unit5_tap_products,
        Core::_sequent__core__unit6_tap_products, Core::_sequent__core__unit7_tap_products};
    static constexpr Block kMaskMerge[8] = {
        Core::_multiclk__core__unit0_chan_mask_merge, Core::_multiclk__core__unit1_chan_mask_merge,
        Core::_multiclk__core__unit2_chan_mask_merge, Core::_multiclk__core__unit3_chan_mask_merge,
        Core::_multiclk__core__unit4_chan_mask_merge, Core::_multiclk__core__unit5_chan_mask_merge,
        Core::_multiclk__core__unit6_chan_mask_merge, Core::_multiclk__core__unit7_chan_mask_merge};
    static constexpr Block kSampleSelect[8] = {
        Core::_multiclk__core__unit0_sample_select, Core::_multiclk__core__unit1_sample_select,
        Core::_multiclk__core__unit2_sample_select, Core::_multiclk__core__unit3_sample_select,
        Core::_multiclk__core__unit4_sample_select, Core::_multiclk__core__unit5_sample_select,
        Core::_multiclk__core__unit6_sample_select, Core::_multiclk__core__unit7_sample_select};
    static constexpr Block kResets[4] = {
        Core::_sequent__core__hart0_unit_resets, Core::_sequent__core__hart1_unit_resets,
        Core::_sequent__core__hart2_unit_resets, Core::_sequent__core__hart3_unit_resets};
    static constexpr Block kCodeGen[8] = {
        Core::_sequent__core__unit0_code_gen, Core::_sequent__core__unit1_code_gen,
        Core::_sequent__core__unit2_code_gen, Core::_sequent__core__unit3_code_gen,
        Core::_sequent__core__unit4_code_gen, Core::_sequent__core__unit5_code_gen,
        Core::_sequent__core__unit6_code_gen, Core::_sequent__core__unit7_code_gen};

    // Every unit in reset once, then enabled and out of reset.
    void SetUp() override {
        edge();
        for (int k = 0; k < 4; ++k) c.ise_unit_en[k] = 3;
        edge();  // the unit resets rise at the end of this edge
    }

    GnssUnitState& unit(int u) { return c.units[u]; }

    // One rising edge of the clock: the units' blocks in the order of the evaluation pass.
    void edge() {
        for (int u = 0; u < 8; ++u) kCmdRegs[u](syms);
        for (int k = 0; k < 4; ++k) {
            kReadyMask[2 * k](syms);
            kLatch[k](syms);
            kReadyMask[2 * k + 1](syms);
        }
        for (int k = 0; k < 4; ++k) {
            kTapProducts[2 * k](syms);
            kMaskMerge[2 * k](syms);
            kTapProducts[2 * k + 1](syms);
            kSampleSelect[2 * k](syms);
            kSampleSelect[2 * k + 1](syms);
            kMaskMerge[2 * k + 1](syms);
        }
        for (int k = 0; k < 4; ++k) {
            kResets[k](syms);
            kCodeGen[2 * k](syms);
            kCodeGen[2 * k + 1](syms);
        }
    }
    void edges(int n) {
        for (int i = 0; i < n; ++i) edge();
    }

    // The extension presents a command to unit u for one clock; the unit executes it at the next
    // edge. Returns the unit's result after that edge.
    IData command(int u, unsigned word, IData op1 = 0, IData op2 = 0) {
        present(u, word, op1, op2);
        edge();  // latched
        withdraw(u);
        edge();  // executed
        return c.unit_result[u];
    }
    void present(int u, unsigned word, IData op1 = 0, IData op2 = 0) {
        c.ise_cmd_valid[u / 2][u % 2] = 1;
        c.ise_cmd_word[u / 2][u % 2] = static_cast<SData>(word);
        c.ise_cmd_op1[u / 2][u % 2] = op1;
        c.ise_cmd_op2[u / 2][u % 2] = op2;
    }
    void withdraw(int u) { c.ise_cmd_valid[u / 2][u % 2] = 0; }
    bool ready(int u) { return (c.unit_cmd_ready[u / 2] >> (u % 2)) & 1; }
};
