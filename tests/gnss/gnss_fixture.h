// The chip model with its GNSS blocks called by hand, copy by copy, in the order of the evaluation
// pass. `GnssModel` is the model and the entry points of every copy of the blocks the tests call;
// the correlator units' fixtures below each clock one part of a unit, the inputs that other blocks
// drive set by hand between edges:
//   `Units`     the command side and front end;
//   `UnitAccum` the accumulate-and-dump block and its support blocks;
//   `UnitArith` the arithmetic block and its companions.
// The per-hart engines' harnesses (FFT, extension control, Viterbi decoder) build on `GnssModel`.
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

struct GnssModel {
    std::unique_ptr<Vtestbench> top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* syms = top->__VlSymsp;
    Core& c = syms->core;

    GnssUnitState& unit(int u = 0) { return c.units[u]; }

    // ---- Per-unit blocks (unit u belongs to hart u / 2) ---------------------------------------------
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
    static constexpr Block kCodeGen[8] = {
        Core::_sequent__core__unit0_code_gen, Core::_sequent__core__unit1_code_gen,
        Core::_sequent__core__unit2_code_gen, Core::_sequent__core__unit3_code_gen,
        Core::_sequent__core__unit4_code_gen, Core::_sequent__core__unit5_code_gen,
        Core::_sequent__core__unit6_code_gen, Core::_sequent__core__unit7_code_gen};
    static constexpr Block kAccum[8] = {
        Core::_sequent__core__unit0_accum_dump, Core::_sequent__core__unit1_accum_dump,
        Core::_sequent__core__unit2_accum_dump, Core::_sequent__core__unit3_accum_dump,
        Core::_sequent__core__unit4_accum_dump, Core::_sequent__core__unit5_accum_dump,
        Core::_sequent__core__unit6_accum_dump, Core::_sequent__core__unit7_accum_dump};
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

    // ---- Per-hart blocks -------------------------------------------------------------------------------
    static constexpr Block kLatch[4] = {
        Core::_sequent__core__hart0_unit_cmd_latch, Core::_sequent__core__hart1_unit_cmd_latch,
        Core::_sequent__core__hart2_unit_cmd_latch, Core::_sequent__core__hart3_unit_cmd_latch};
    static constexpr Block kResets[4] = {
        Core::_sequent__core__hart0_unit_resets, Core::_sequent__core__hart1_unit_resets,
        Core::_sequent__core__hart2_unit_resets, Core::_sequent__core__hart3_unit_resets};
    static constexpr Block kStatusPack[4] = {
        Core::_multiclk__core__hart0_unit_status_pack, Core::_multiclk__core__hart1_unit_status_pack,
        Core::_multiclk__core__hart2_unit_status_pack, Core::_multiclk__core__hart3_unit_status_pack};
    static constexpr Block kExtensionControl[4] = {
        Core::_sequent__core__hart0_gnss_extension_control, Core::_sequent__core__hart1_gnss_extension_control,
        Core::_sequent__core__hart2_gnss_extension_control, Core::_sequent__core__hart3_gnss_extension_control};
    static constexpr Block kIssueSelect[4] = {
        Core::_multiclk__core__hart0_ise_issue_select, Core::_multiclk__core__hart1_ise_issue_select,
        Core::_multiclk__core__hart2_ise_issue_select, Core::_multiclk__core__hart3_ise_issue_select};
    static constexpr Block kViterbi[4] = {
        Core::_sequent__core__hart0_viterbi, Core::_sequent__core__hart1_viterbi,
        Core::_sequent__core__hart2_viterbi, Core::_sequent__core__hart3_viterbi};
    static constexpr Block kViterbiRegs[4] = {
        Core::_multiclk__core__hart0_viterbi_regs, Core::_multiclk__core__hart1_viterbi_regs,
        Core::_multiclk__core__hart2_viterbi_regs, Core::_multiclk__core__hart3_viterbi_regs};
};

// ---- Correlator units: command side and front end ----------------------------------------------------
// The extension's command outputs and unit enables, the hart's stream registers and the published
// values of the unit's other blocks are driven by hand between edges.
class Units : public ::testing::Test, public GnssModel {
protected:
    // Every unit in reset once, then enabled and out of reset.
    void SetUp() override {
        edge();
        for (int k = 0; k < 4; ++k) c.ise_unit_en[k] = 3;
        edge();  // the unit resets rise at the end of this edge
    }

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

// ---- Correlator units: accumulate-and-dump block ----------------------------------------------------
class UnitAccum : public ::testing::Test, public GnssModel {
protected:
    // The blocks' own registers are set by hand between edges too, so every edge runs in full (no
    // block relies on its record of the channels its last edges changed).
    UnitAccum() { syms->runAllBlocks = true; }

    // One rising edge of unit u's clock: the accumulate-and-dump block and its support blocks in
    // pass order. The memory lines stand in for the event flags (same rule, same place in the
    // pass); the command block's derived values (the scaled lock level) are recomputed after it.
    // `front_end`, when given, is the front end's block that the pass runs between the dump
    // publication and the array commit (the ready mask).
    void edge(int u, Block front_end = nullptr) {
        GnssUnitState& g = unit(u);
        kAccum[u](syms);
        g.mem_wr_line = ((g.cmd_op_0b & 1) && !(g.cmd_op_0a & 1) && !(g.cmd_op_alt & 1)) || (g.mem_wr_req & 1);
        g.mem_rd_line = ((g.code_fetch_req & ~g.code_fetch_done & 0xFF) != 0) || (g.mem_rd_req & 1);
        kFetchSelect[u](syms);
        unit_cmd_regs_outputs(c, u);
        kDumpPublish[u](syms);
        if (front_end) front_end(syms);
        kArrayCommit[u](syms);
    }
    void edges(int u, int n) {
        for (int i = 0; i < n; ++i) edge(u);
    }
    // The register logic's write of one word into unit u's memory: the request, address and data for
    // one edge, the request dropped after it.
    void write_word(int u, unsigned addr, IData data) {
        GnssUnitState& g = unit(u);
        g.mem_wr_req = 1;
        g.mem_wr_addr = static_cast<SData>(addr);
        g.mem_wr_data = data;
        edge(u);
        g.mem_wr_req = 0;
    }
    // One full lock sequence of channel ch after a dump of the given prompt I and Q.
    void lock_sequence(int u, int ch, IData i, IData q) {
        GnssUnitState& g = unit(u);
        g.chan_dump_i[ch][2] = i;
        g.chan_dump_q[ch][2] = q;
        g.chan_lock_state[ch] = 1;  // as a dump sets it
        edges(u, 7);
    }
    // One code epoch of channel ch by hand: a one-chip code whose position is at its end steps once,
    // then the edge of the reload between epochs.
    void code_epoch(int u, int ch) {
        GnssUnitState& g = unit(u);
        g.code_len[ch] = 1, g.code_chip_idx_inc[ch] = 1, g.code_run_mask = 1 << ch;
        g.chan_step = 1 << ch;
        edge(u);
        g.chan_step = 0;
        edge(u);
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

// ---- Correlator units: arithmetic block and its companions ------------------------------------------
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
class UnitArith : public ::testing::Test, public GnssModel {
protected:
    // The blocks' own registers are set by hand between edges too, so every edge runs in full (no
    // block relies on its record of the channels its last edges changed).
    std::unique_ptr<Vtestbench> short_top = std::make_unique<Vtestbench>("SHORT");
    UnitArith() {
        syms->runAllBlocks = true;
        short_top->__VlSymsp->runAllBlocks = false;
    }

    // Every unit gets one reset evaluation, then its resets are released.
    void SetUp() override {
        edge();
        for (int u = 0; u < 8; ++u) c.unit_rstn[u] = c.unit_chan_rstn[u] = 1;
    }

    // One rising edge of every unit clock (the units' blocks in pass order).
    void edge() {
        for (int u = 0; u < 8; ++u) {
            arith(u);
            accum_dump_loads(u);
            kEventFlags[u](syms);
        }
        for (int u = 0; u < 8; ++u) {
            kCommit[u](syms);
            kLineSelect[u](syms);
            if (u % 2) kStatusPack[u / 2](syms);
        }
        for (int u = 0; u < 8; ++u) neighbour_commits(u);
    }
    void edges(int n) {
        for (int i = 0; i < n; ++i) edge();
    }

    // Edges until `done` reads 1 after an edge; returns their count (0 if it never rises).
    template <class F>
    int edges_until(F done, int limit = 200) {
        for (int n = 1; n <= limit; ++n) {
            edge();
            if (done()) return n;
        }
        return 0;
    }

private:
    // The arithmetic block's edge in full and, from the same unit and inputs, with its short paths.
    void arith(int u) {
        Vtestbench__Syms* short_syms = short_top->__VlSymsp;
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
    void accum_dump_loads(int u) {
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
    void neighbour_commits(int u) {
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
        for (int u = 0; u < 8; ++u) neighbour_commits(u);
        edge();
        strobe = 0;
        for (int u = 0; u < 8; ++u) neighbour_commits(u);
    }
};
