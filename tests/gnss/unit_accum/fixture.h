// The correlator units' accumulate-and-dump block and its support blocks, called directly in
// pass order on a chip model; the inputs that other blocks drive are set by hand between edges.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "gnss/unit_blocks.h"

using Core = Vtestbench_processor_core;
using Block = void (*)(Vtestbench__Syms*);

class UnitAccum : public ::testing::Test {
protected:
    std::unique_ptr<Vtestbench> top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* syms = top->__VlSymsp;
    Core& c = syms->core;

    // The blocks' own registers are set by hand between edges too, so every edge runs in full (no
    // block relies on its record of the channels its last edges changed).
    UnitAccum() { syms->runAllBlocks = true; }

    static constexpr Block kFetchSelect[8] = {
        Core::_sequent__core__unit0_code_fetch_select, Core::_sequent__core__unit1_code_fetch_select,
        Core::_sequent__core__unit2_code_fetch_select, Core::_sequent__core__unit3_code_fetch_select,
        Core::_sequent__core__unit4_code_fetch_select, Core::_sequent__core__unit5_code_fetch_select,
        Core::_sequent__core__unit6_code_fetch_select, Core::_sequent__core__unit7_code_fetch_select};
    static constexpr Block kDumpPublish[8] = {
        Core::_sequent__core__unit0_dump_publish, Core::_sequent__core__unit1_dump_publish,
        Core::_sequent__core__unit2_dump_publish, Core::_sequent__core__unit3_dump_publish,
        Core::_sequent__core__unit4_dump_publish, Core::_sequent__core__unit5_dump_publish,
        Core::_sequent__core__unit6_dump_publish, Core::_sequent__core__unit7_dump_publish};
    static constexpr Block kArrayCommit[8] = {
        Core::_sequent__core__unit0_code_array_commit, Core::_sequent__core__unit1_code_array_commit,
        Core::_sequent__core__unit2_code_array_commit, Core::_sequent__core__unit3_code_array_commit,
        Core::_sequent__core__unit4_code_array_commit, Core::_sequent__core__unit5_code_array_commit,
        Core::_sequent__core__unit6_code_array_commit, Core::_sequent__core__unit7_code_array_commit};

    static constexpr Block kAccum[8] = {
        Core::_sequent__core__unit0_accum_dump, Core::_sequent__core__unit1_accum_dump,
        Core::_sequent__core__unit2_accum_dump, Core::_sequent__core__unit3_accum_dump,
        Core::_sequent__core__unit4_accum_dump, Core::_sequent__core__unit5_accum_dump,
        Core::_sequent__core__unit6_accum_dump, Core::_sequent__core__unit7_accum_dump};

    GnssUnitState& unit(int u) { return c.units[u]; }

    // One rising edge of unit u's clock: the accumulate-and-dump block and its support blocks in
    // pass order. The memory lines stand in for the event flags (same rule, same place in the
    // pass); the command block's derived values (the scaled lock level) are recomputed after it.
    void edge(int u) {
        GnssUnitState& g = unit(u);
        kAccum[u](syms);
        g.mem_wr_line = ((g.cmd_op_0b & 1) && !(g.cmd_op_0a & 1) && !(g.cmd_op_alt & 1)) || (g.mem_wr_req & 1);
        g.mem_rd_line = ((g.code_fetch_req & ~g.code_fetch_done & 0xFF) != 0) || (g.mem_rd_req & 1);
        kFetchSelect[u](syms);
        unit_cmd_regs_outputs(c, u);
        kDumpPublish[u](syms);
        kArrayCommit[u](syms);
    }
    void edges(int u, int n) {
        for (int i = 0; i < n; ++i) edge(u);
    }
    // One full lock sequence of channel ch after a dump of the given prompt I and Q.
    void lockSequence(int u, int ch, IData i, IData q) {
        GnssUnitState& g = unit(u);
        g.chan_dump_i[ch][2] = i;
        g.chan_dump_q[ch][2] = q;
        g.chan_lock_state[ch] = 1;  // as a dump sets it
        edges(u, 7);
    }
    // An operation strobe of the command block for one edge.
    void operation(int u, CData GnssUnitCmdRegs::*strobe, int ch, IData p1, IData p2 = 0, bool alt = false) {
        GnssUnitState& g = unit(u);
        g.*strobe = 1;
        g.cmd_op_alt = alt;
        g.chan_idx = static_cast<CData>(ch);
        g.cmd_param1 = p1;
        g.cmd_param2 = p2;
        edge(u);
        g.*strobe = 0;
        g.cmd_op_alt = 0;
    }
};
