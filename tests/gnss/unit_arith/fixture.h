// A correlator unit's arithmetic block and its companions, clocked edge by edge in pass order.
// The neighbouring blocks' parts that these blocks rely on are played by hand: the
// accumulate-and-dump block's multiplier operand loads of the word engines, the command block's
// and the tap-products block's commits of the next values, and the command block's conditioning
// and run enables (the start strobes and operands themselves are set by each test).
//
// Every edge of the arithmetic block is also taken by a second model marked to take the block's
// short paths (the registers an edge at rest keeps, the combinational values it need not
// recompute): it starts each edge from a copy of the unit, its combinational values recomputed
// from the copied registers (a test sets some registers by hand), and must end the edge byte for
// byte equal.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "gnss/unit_blocks.h"

using Core = Vtestbench_processor_core;
using Block = void (*)(Vtestbench__Syms*);

class UnitArith : public ::testing::Test {
protected:
    std::unique_ptr<Vtestbench> top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* syms = top->__VlSymsp;
    Core& c = syms->core;

    // The blocks' own registers are set by hand between edges too, so every edge runs in full (no
    // block relies on its record of the channels its last edges changed).
    std::unique_ptr<Vtestbench> shortTop = std::make_unique<Vtestbench>("SHORT");
    UnitArith() {
        syms->runAllBlocks = true;
        shortTop->__VlSymsp->runAllBlocks = false;
    }

    static constexpr Block kArith[8] = {
        Core::_sequent__core__unit0_arith, Core::_sequent__core__unit1_arith, Core::_sequent__core__unit2_arith,
        Core::_sequent__core__unit3_arith, Core::_sequent__core__unit4_arith, Core::_sequent__core__unit5_arith,
        Core::_sequent__core__unit6_arith, Core::_sequent__core__unit7_arith};
    static constexpr Block kEventFlags[8] = {
        Core::_sequent__core__unit0_event_flags, Core::_sequent__core__unit1_event_flags,
        Core::_sequent__core__unit2_event_flags, Core::_sequent__core__unit3_event_flags,
        Core::_sequent__core__unit4_event_flags, Core::_sequent__core__unit5_event_flags,
        Core::_sequent__core__unit6_event_flags, Core::_sequent__core__unit7_event_flags};
    static constexpr Block kCommit[8] = {
        Core::_sequent__core__unit0_result_commit, Core::_sequent__core__unit1_result_commit,
        Core::_sequent__core__unit2_result_commit, Core::_sequent__core__unit3_result_commit,
        Core::_sequent__core__unit4_result_commit, Core::_sequent__core__unit5_result_commit,
        Core::_sequent__core__unit6_result_commit, Core::_sequent__core__unit7_result_commit};
    static constexpr Block kLineSelect[8] = {
        Core::_multiclk__core__unit0_event_line_select, Core::_multiclk__core__unit1_event_line_select,
        Core::_multiclk__core__unit2_event_line_select, Core::_multiclk__core__unit3_event_line_select,
        Core::_multiclk__core__unit4_event_line_select, Core::_multiclk__core__unit5_event_line_select,
        Core::_multiclk__core__unit6_event_line_select, Core::_multiclk__core__unit7_event_line_select};
    static constexpr Block kStatusPack[4] = {
        Core::_multiclk__core__hart0_unit_status_pack, Core::_multiclk__core__hart1_unit_status_pack,
        Core::_multiclk__core__hart2_unit_status_pack, Core::_multiclk__core__hart3_unit_status_pack};

    // Every unit gets one reset evaluation, then its resets are released.
    void SetUp() override {
        edge();
        for (int u = 0; u < 8; ++u) c.unit_rstn[u] = c.unit_chan_rstn[u] = 1;
    }

    GnssUnitState& unit(int u = 0) { return c.units[u]; }

    // One rising edge of every unit clock (the units' blocks in pass order).
    void edge() {
        for (int u = 0; u < 8; ++u) {
            arith(u);
            accumDumpLoads(u);
            kEventFlags[u](syms);
        }
        for (int u = 0; u < 8; ++u) {
            kCommit[u](syms);
            kLineSelect[u](syms);
            if (u % 2) kStatusPack[u / 2](syms);
        }
        for (int u = 0; u < 8; ++u) neighbourCommits(u);
    }
    void edges(int n) {
        for (int i = 0; i < n; ++i) edge();
    }

    // Edges until `done` reads 1 after an edge; returns their count (0 if it never rises).
    template <class F>
    int edgesUntil(F done, int limit = 200) {
        for (int n = 1; n <= limit; ++n) {
            edge();
            if (done()) return n;
        }
        return 0;
    }

private:
    // The arithmetic block's edge in full and, from the same unit and inputs, with its short paths.
    void arith(int u) {
        Vtestbench__Syms* short_syms = shortTop->__VlSymsp;
        Core& s = short_syms->core;
        std::memcpy(&s.units[u], &c.units[u], sizeof c.units[u]);
        unit_arith_outputs(s, u);
        s.unit_rstn[u] = c.unit_rstn[u];
        std::memcpy(s.ise_unit_evt_sel, c.ise_unit_evt_sel, sizeof s.ise_unit_evt_sel);
        std::memcpy(s.hart_unit_wr_alt_in, c.hart_unit_wr_alt_in, sizeof s.hart_unit_wr_alt_in);
        std::memcpy(s.hart_unit_rd_alt_in, c.hart_unit_rd_alt_in, sizeof s.hart_unit_rd_alt_in);
        kArith[u](syms);
        kArith[u](short_syms);
        const auto* full = reinterpret_cast<const unsigned char*>(&c.units[u]);
        const auto* taken = reinterpret_cast<const unsigned char*>(&s.units[u]);
        for (std::size_t i = 0; i < sizeof c.units[u]; ++i) {
            if (full[i] != taken[i]) {
                ADD_FAILURE() << "unit " << u << ": the short paths leave byte " << i
                              << " of the unit state at 0x" << std::hex << unsigned{taken[i]} << ", in full 0x"
                              << unsigned{full[i]};
                break;
            }
        }
    }

    static QData sext33(IData v) { return (v & 0x80000000U) ? (0x100000000ULL | v) : v; }

    // The accumulate-and-dump block's operand loads of the word engines' multipliers (from the
    // registers as they stood before the edge: it runs before the result commit).
    void accumDumpLoads(int u) {
        GnssUnitState& g = unit(u);
        const int a = g.seq_wa_chan & 7, b = g.seq_wb_chan & 7;
        if (g.seq_wa_busy) {
            if (g.seq_wa_step == 1) {
                g.seq_wa_mul_a = sext33(g.seq_wa_opnd);
                g.seq_wa_mul_b = g.seq_wa_chan_w2[a];
            } else if (g.seq_wa_step == 3 && g.seq_wa_opnd_req) {
                g.seq_wa_mul_b = g.seq_wa_chan_w1[a];
            } else if (g.seq_wa_step == 5 && g.seq_wa_opnd_req) {
                g.seq_wa_mul_b = g.seq_wa_chan_w0[a];
            }
        }
        if (g.seq_wb_busy) {
            if (g.seq_wb_step == 1) {
                g.seq_wb_mul_a = sext33(g.seq_wb_opnd);
                g.seq_wb_mul_b = g.seq_wb_chan_w1[b];
            } else if (g.seq_wb_step == 3 && g.seq_wb_opnd_req) {
                g.seq_wb_mul_b = g.seq_wb_chan_w0[b];
            }
        }
    }

    // The command block's and the tap-products block's commits of the arithmetic block's next
    // values, and the command block's conditioning and run enables from the new registers.
    void neighbourCommits(int u) {
        GnssUnitState& g = unit(u);
        g.seq_angle_done = g.seq_angle_done_nxt;
        g.seq_mac_done = g.seq_mac_done_nxt;
        g.seq_wa_done = g.seq_wa_done_nxt;
        g.seq_wb_done = g.seq_wb_done_nxt;
        g.seq_wa_result = g.seq_wa_result_nxt;
        g.seq_wb_post_mul_done = g.seq_wb_post_mul_done_nxt;
        g.seq_wb_post_mul_prod = g.seq_wb_post_mul_prod_nxt;
        g.seq_angle_result = g.seq_angle_result_nxt;
        g.seq_mac_result = g.seq_mac_result_nxt;
        g.seq_angle_mul_done = g.seq_angle_mul_done_nxt;
        g.seq_mac_mul_done = g.seq_mac_mul_done_nxt;

        const bool valid = !g.seq_angle_idle || g.seq_angle_go_100;
        g.seq_angle_in_valid = valid;
        const auto condition = [valid](IData v, IData& mag, CData& neg, CData& zero) {
            v &= 0xFFFFFF;
            neg = valid && (v >> 23);
            zero = valid && v == 0;
            mag = valid ? ((v >> 23) ? (0 - v) & 0xFFFFFF : v) : 0;
        };
        condition(g.seq_angle_in0, g.seq_angle_in0_mag, g.seq_angle_in0_neg, g.seq_angle_in0_zero);
        condition(g.seq_angle_in1, g.seq_angle_in1_mag, g.seq_angle_in1_neg, g.seq_angle_in1_zero);
        g.seq_mac_go = !g.seq_mac_idle || g.seq_mac_go_105;
        g.seq_wa_busy = !g.seq_wa_idle || g.seq_wa_start;
        g.seq_wb_busy = !g.seq_wb_idle || g.seq_wb_start;
    }

public:
    // A one-clock strobe: set before the edge that sees it, cleared after it (the conditioning
    // and run enables follow at once, as the command block forms them after its edge).
    template <class T>
    void pulse(T& strobe, T value = 1) {
        strobe = value;
        for (int u = 0; u < 8; ++u) neighbourCommits(u);
        edge();
        strobe = 0;
        for (int u = 0; u < 8; ++u) neighbourCommits(u);
    }
};
