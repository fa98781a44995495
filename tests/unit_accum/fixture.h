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

// GoogleTest builds a new fixture object for each test, so every test starts with its own model
// and no state carries over. Nothing here resets, clocks or evaluates that model: a test sets
// fields through c or unit() and calls the blocks itself, passing syms.
class UnitAccum : public ::testing::Test {
protected:
    // Members are initialised in declaration order, and syms and c are both reached through top,
    // so top has to stay first and syms before c.
    std::unique_ptr<Vtestbench> top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* syms = top->__VlSymsp;
    Core& c = syms->core;

    // Indexed by unit number: kFetchSelect[3](syms) runs unit 3's block. The other two tables keep
    // the same order, so one index drives the same unit through all three.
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

    // The index is not checked; the tables above take 0 to 7.
    GnssUnitState& unit(int u) { return c.units[u]; }
};
