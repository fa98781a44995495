// Time-zero settle of the processor core.
//
// Before the first clock edge no per-cycle block has run, so every combinational signal of the
// core would still hold its construction value 0. On every pass of the start-up loop this settle
// gives each of them the value its equation yields from the core's state as it stands, and it
// stores the core's tie-offs, which no per-cycle block writes. It advances no register.
//
// Every equation is the per-cycle block's own: the settle calls the combinational blocks and
// the combinational parts that the areas expose, in an order in which a signal comes after the
// signals it reads: first its own part below (the clock tree, and the parts the units and the
// floating-point units expose), then every other combinational block of the core in pass order
// (core_settle_blocks(), generated from the schedule by tools/schedule/gen_schedule.py, which also
// checks the whole order against the steps' declared reads and writes). The
// floating-point units' iteration chains are loops: their stage words are read before they are
// rewritten, and the start-up loop's repetition (under change detection) carries the new values
// into the next pass. The operand-bypass network is settled later in the same start-up pass
// (`_settle__core__pipeline_bypass`), and the banks' clocks and ports after this settle; both read
// what it leaves.
#include "Vtestbench__Syms.h"
#include "control/csr_map.h"
#include "hart/hart_datapath.h"
#include "system/system_block_parts.h"
#include "fpu/fpu_blocks.h"
#include "gnss/unit_blocks.h"

namespace {

using Core = Vtestbench_processor_core;

constexpr CData kFftReqField = 7;  // the transfer code that goes with an FFT engine's request
constexpr IData kHart0StartWord = 0x80;  // hart 0's start word, in halfwords (byte address 0x100)

// Tie-offs and constants: values from constants alone, the same at every call.
void core_tie_offs(Core& c) {
    for (int k = 0; k < 4; ++k) {
        c.cpu_info_0[k] = csr::kCpuInfo[0];
        c.cpu_info_1[k] = csr::kCpuInfo[1];
        c.cpu_info_2[k] = csr::kCpuInfo[2];
        c.fft_req_field[k] = kFftReqField;
        // The harts' alternate event-line selects and unit memory lines are tied off: every
        // unit stays on its own event flags and memory lines.
        c.ise_unit_evt_sel[k] = 0;
        c.hart_unit_wr_alt_in[k] = 0;
        c.hart_unit_rd_alt_in[k] = 0;
        // The extension control's unit chain: stage 0 is always ready and carries no result.
        c.ise_stage_ready[k] = static_cast<CData>(c.ise_stage_ready[k] | 1);
        c.ise_stage_result[k][0] = 0;
        // Bit 0 of each hart's FFT interrupt word carries no event.
        c.fft_irq_word[k] = static_cast<SData>(c.fft_irq_word[k] & ~1U);
    }
    // Each unit memory's alternate port has no source: its address and write word are tied to 0.
    for (auto& u : c.units) {
        u.mem_ext_addr = 0;
        u.mem_ext_wdata = 0;
    }
    // Hart 0's start word is a constant; the words of harts 1 to 3 are the system block's
    // registers.
    c.hart_start_addr[0] = kHart0StartWord;
}

// The peripheral interrupt lines as the core takes them: line i in bit i + 1, bit 0 always 0.
void peripheral_irq_lines(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    c.core_irq_lines = static_cast<SData>((vlSymsp->apb0.irq_lines & 0x7FFF) << 1);
}

// The identification words of the CSR read path, taken from the public words.
void csr_identification_words(Core& c) {
    for (int k = 0; k < 4; ++k) {
        c.csr_cpu_info_0[k] = c.cpu_info_0[k];
        c.csr_cpu_info_1[k] = c.cpu_info_1[k];
        c.csr_cpu_info_2[k] = c.cpu_info_2[k];
    }
}

template <typename F>
void each_hart(Core& c, F f) {
    for (int k = 0; k < 4; ++k) f(c, k);
}

template <typename F>
void each_unit(Core& c, F f) {
    for (int u = 0; u < 8; ++u) f(c, u);
}

}  // namespace

// The core's other combinational blocks in pass order (core_settle_blocks.cpp, generated).
void core_settle_blocks(Vtestbench__Syms* __restrict vlSymsp);

void Core::_settle__core__comb_logic(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;

    // Constants, the clock tree (the FPUs' iteration inputs are taken from the stage words
    // before the stages are recomputed), the interrupt lines, the PMP region tables.
    core_tie_offs(c);
    _combo__core__clock_fanout(vlSymsp);
    peripheral_irq_lines(vlSymsp);
    for (unsigned k = 0; k < 4; ++k) pmp_expand(c, k);
    for (bool& w : vlSymsp->pmpTables.written) w = true;  // the register stage compares them again

    // The FFT twiddles; the units' event signals, accumulator next values, sequencer values and
    // dumps.
    each_hart(c, hart_twiddle_lookup);
    each_unit(c, unit_result_commit_outputs);
    each_unit(c, unit_accum_dump_outputs);
    each_unit(c, unit_arith_outputs);

    // Code generator and fetch support, the command latch of the four harts, the units'
    // command blocks, counter increments and channel activity.
    each_unit(c, unit_fetch_select_outputs);
    each_hart(c, unit_cmd_latch_eval);
    each_unit(c, unit_cmd_regs_outputs);
    each_unit(c, unit_array_commit_outputs);
    each_unit(c, unit_mask_merge_eval);

    // Floating-point dispatch, execution and datapath; the units' resets.
    fpu_time_zero_settle(vlSymsp);
    each_hart(c, unit_resets_eval);

    // Unit memory line selects and the harts' unit status packs.
    each_unit(c, unit_event_line_select_eval);
    each_hart(c, unit_status_pack_eval);

    // Dump publication, input-stream selection, the code generators.
    each_unit(c, unit_dump_publish_outputs);
    each_unit(c, unit_sample_select_eval);
    each_unit(c, unit_code_gen_eval);

    // The units' tap products take the selected samples and the code generators' taps; the CSR
    // read path's identification words are the public words.
    each_unit(c, unit_tap_products_outputs);
    csr_identification_words(c);

    // Every combinational block of the core but the clock tree and those settled above, in pass
    // order (the harts' start gates, the accelerator resets, the GNSS extension's issue selects and
    // packs, PMP checks, bank read words, the system grant, write-back bypasses, status and request
    // packs, next PCs, issue, operand paths, bank request ports, interrupt arbitration, access check,
    // results and commit, the local read path, the Viterbi registers, ...).
    core_settle_blocks(vlSymsp);
}
