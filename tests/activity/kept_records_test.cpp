// The kept records (model/frame/kept_records.h, VT_KEPT_RECORDS): every listed record's blocks, run
// with the record as a firmware run left it, write what the same blocks write in a model that runs
// every block in full, on real states; and a record that compares its inputs itself, armed on one
// real state, leaves nothing stale on another, or on a mix of the two states member by member (its
// producers' marks set as a writer of those inputs would set them); and armed on such a mix, on the
// mix with each of its blocks' inputs moved alone. A listed record without a row here, or whose states
// never arm it, fails.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Driver.h"
#include "RomLoader.h"
#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "member_table.h"
#include "snapshot_runs.h"
#include "state_layout.h"

namespace {

using Syms = Vtestbench__Syms;
using Core = Vtestbench_processor_core;

using vt_snapshots::Snapshot;
using vt_snapshots::runTo;

// The units tracking and dumping (and a unit at work on a command), the FFT engine's transform, four
// busy harts, atomics through the data caches, PMP regions with atomics, floating-point flags, traps,
// an idle hart.
const Snapshot kSnapshots[] = {
    {"bench_gnss_all.srec", 20000}, {"bench_gnss_all.srec", 26001}, {"gnss_track.srec", 30000},
    {"gnss_track.srec", 46101},
    {"bench_busy4.srec", 3000},     {"amo_lrsc_cached.srec", 4000}, {"pmp_atomics.srec", 6000},
    {"fp_check.srec", 5000},        {"traps.srec", 3000},           {"bench_idle.srec", 2000},
};


// A listed record's blocks (in pass order) and, for a record that compares its inputs itself, the
// marks its producers set when they write those inputs, given the model the record was armed on
// (nullptr: its producers' marks are all it has, so only states that the run itself reached count).
struct KeptRow {
    const char* parts;  // as listed in VT_KEPT_RECORDS
    void (*run)(Syms*);
    void (*inputsWritten)(Syms*, const Syms& armedOn);
    bool mixes = true;  // run on mixes of two states too (not for blocks whose short paths of their own
                        // rely on their inputs moving only as the pass moves them)
    // For a row without mixes: the members that only its blocks write (their state, which moves only
    // with them). Armed on a real state, the row runs there with each of its blocks' other inputs
    // moved alone.
    bool (*ownState)(const std::string& member) = nullptr;
};

template <void (*... Blocks)(Syms*)>
void blocks(Syms* s) {
    (Blocks(s), ...);
}

void noMarks(Syms*, const Syms&) {}

// A clock pass of the correlator units' windows, as the pass takes it: every unit's quick test at
// once, else each window opened, its blocks run unless the unit is quiet, and closed, with the
// hart's copies that the pass makes inside the windows (stream words, command latch, unit resets),
// in the pass's order.
enum WindowKind { kOpen, kBlock, kCopy, kClose };
struct WindowStep {
    WindowKind kind;
    int unit;
    void (*block)(Syms*);
};
const WindowStep kUnitWindowSteps[] = {
    {kOpen, 0, nullptr}, {kBlock, 0, Core::_sequent__core__unit0_arith},
    {kBlock, 0, Core::_sequent__core__unit0_accum_dump}, {kBlock, 0, Core::_sequent__core__unit0_event_flags},
    {kOpen, 1, nullptr}, {kBlock, 1, Core::_sequent__core__unit1_arith},
    {kBlock, 1, Core::_sequent__core__unit1_accum_dump}, {kBlock, 1, Core::_sequent__core__unit1_event_flags},
    {kOpen, 2, nullptr}, {kBlock, 2, Core::_sequent__core__unit2_arith},
    {kBlock, 2, Core::_sequent__core__unit2_accum_dump}, {kBlock, 2, Core::_sequent__core__unit2_event_flags},
    {kOpen, 3, nullptr}, {kBlock, 3, Core::_sequent__core__unit3_arith},
    {kBlock, 3, Core::_sequent__core__unit3_accum_dump}, {kBlock, 3, Core::_sequent__core__unit3_event_flags},
    {kOpen, 4, nullptr}, {kBlock, 4, Core::_sequent__core__unit4_arith},
    {kBlock, 4, Core::_sequent__core__unit4_accum_dump}, {kBlock, 4, Core::_sequent__core__unit4_event_flags},
    {kOpen, 5, nullptr}, {kBlock, 5, Core::_sequent__core__unit5_arith},
    {kBlock, 5, Core::_sequent__core__unit5_accum_dump}, {kBlock, 5, Core::_sequent__core__unit5_event_flags},
    {kOpen, 6, nullptr}, {kBlock, 6, Core::_sequent__core__unit6_arith},
    {kBlock, 6, Core::_sequent__core__unit6_accum_dump}, {kBlock, 6, Core::_sequent__core__unit6_event_flags},
    {kOpen, 7, nullptr}, {kBlock, 7, Core::_sequent__core__unit7_arith},
    {kBlock, 7, Core::_sequent__core__unit7_accum_dump}, {kBlock, 7, Core::_sequent__core__unit7_event_flags},
    {kBlock, 0, Core::_sequent__core__unit0_result_commit},
    {kBlock, 0, Core::_sequent__core__unit0_code_fetch_select},
    {kBlock, 0, Core::_multiclk__core__unit0_event_line_select},
    {kBlock, 1, Core::_sequent__core__unit1_result_commit},
    {kBlock, 1, Core::_sequent__core__unit1_code_fetch_select},
    {kBlock, 1, Core::_multiclk__core__unit1_event_line_select},
    {kBlock, 2, Core::_sequent__core__unit2_result_commit},
    {kBlock, 2, Core::_sequent__core__unit2_code_fetch_select},
    {kBlock, 2, Core::_multiclk__core__unit2_event_line_select},
    {kBlock, 3, Core::_sequent__core__unit3_result_commit},
    {kBlock, 3, Core::_sequent__core__unit3_code_fetch_select},
    {kBlock, 3, Core::_multiclk__core__unit3_event_line_select},
    {kBlock, 4, Core::_sequent__core__unit4_result_commit},
    {kBlock, 4, Core::_sequent__core__unit4_code_fetch_select},
    {kBlock, 4, Core::_multiclk__core__unit4_event_line_select},
    {kBlock, 5, Core::_sequent__core__unit5_result_commit},
    {kBlock, 5, Core::_sequent__core__unit5_code_fetch_select},
    {kBlock, 5, Core::_multiclk__core__unit5_event_line_select},
    {kBlock, 6, Core::_sequent__core__unit6_result_commit},
    {kBlock, 6, Core::_sequent__core__unit6_code_fetch_select},
    {kBlock, 6, Core::_multiclk__core__unit6_event_line_select},
    {kBlock, 7, Core::_sequent__core__unit7_result_commit},
    {kBlock, 7, Core::_sequent__core__unit7_code_fetch_select},
    {kBlock, 7, Core::_multiclk__core__unit7_event_line_select},
    {kBlock, 0, Core::_sequent__core__unit0_cmd_regs}, {kBlock, 1, Core::_sequent__core__unit1_cmd_regs},
    {kBlock, 2, Core::_sequent__core__unit2_cmd_regs}, {kBlock, 3, Core::_sequent__core__unit3_cmd_regs},
    {kBlock, 4, Core::_sequent__core__unit4_cmd_regs}, {kBlock, 5, Core::_sequent__core__unit5_cmd_regs},
    {kBlock, 6, Core::_sequent__core__unit6_cmd_regs}, {kBlock, 7, Core::_sequent__core__unit7_cmd_regs},
    {kBlock, 0, Core::_sequent__core__unit0_dump_publish},
    {kBlock, 0, Core::_sequent__core__unit0_chan_ready_mask},
    {kBlock, 1, Core::_sequent__core__unit1_dump_publish},
    {kCopy, -1, Core::_sequent__core__hart0_unit_streams},
    {kCopy, -1, Core::_sequent__core__hart0_unit_cmd_latch},
    {kBlock, 1, Core::_sequent__core__unit1_chan_ready_mask},
    {kBlock, 2, Core::_sequent__core__unit2_dump_publish},
    {kBlock, 2, Core::_sequent__core__unit2_chan_ready_mask},
    {kBlock, 3, Core::_sequent__core__unit3_dump_publish},
    {kCopy, -1, Core::_sequent__core__hart1_unit_streams},
    {kCopy, -1, Core::_sequent__core__hart1_unit_cmd_latch},
    {kBlock, 3, Core::_sequent__core__unit3_chan_ready_mask},
    {kBlock, 4, Core::_sequent__core__unit4_dump_publish},
    {kBlock, 4, Core::_sequent__core__unit4_chan_ready_mask},
    {kBlock, 5, Core::_sequent__core__unit5_dump_publish},
    {kCopy, -1, Core::_sequent__core__hart2_unit_streams},
    {kCopy, -1, Core::_sequent__core__hart2_unit_cmd_latch},
    {kBlock, 5, Core::_sequent__core__unit5_chan_ready_mask},
    {kBlock, 6, Core::_sequent__core__unit6_dump_publish},
    {kBlock, 6, Core::_sequent__core__unit6_chan_ready_mask},
    {kBlock, 7, Core::_sequent__core__unit7_dump_publish},
    {kCopy, -1, Core::_sequent__core__hart3_unit_streams},
    {kCopy, -1, Core::_sequent__core__hart3_unit_cmd_latch},
    {kBlock, 7, Core::_sequent__core__unit7_chan_ready_mask},
    {kBlock, 0, Core::_sequent__core__unit0_tap_products},
    {kBlock, 0, Core::_sequent__core__unit0_code_array_commit},
    {kBlock, 0, Core::_multiclk__core__unit0_chan_mask_merge},
    {kBlock, 1, Core::_sequent__core__unit1_tap_products},
    {kBlock, 0, Core::_multiclk__core__unit0_sample_select},
    {kBlock, 1, Core::_multiclk__core__unit1_sample_select},
    {kBlock, 1, Core::_sequent__core__unit1_code_array_commit},
    {kBlock, 1, Core::_multiclk__core__unit1_chan_mask_merge},
    {kBlock, 2, Core::_sequent__core__unit2_tap_products},
    {kBlock, 2, Core::_sequent__core__unit2_code_array_commit},
    {kBlock, 2, Core::_multiclk__core__unit2_chan_mask_merge},
    {kBlock, 3, Core::_sequent__core__unit3_tap_products},
    {kBlock, 2, Core::_multiclk__core__unit2_sample_select},
    {kBlock, 3, Core::_multiclk__core__unit3_sample_select},
    {kBlock, 3, Core::_sequent__core__unit3_code_array_commit},
    {kBlock, 3, Core::_multiclk__core__unit3_chan_mask_merge},
    {kBlock, 4, Core::_sequent__core__unit4_tap_products},
    {kBlock, 4, Core::_sequent__core__unit4_code_array_commit},
    {kBlock, 4, Core::_multiclk__core__unit4_chan_mask_merge},
    {kBlock, 5, Core::_sequent__core__unit5_tap_products},
    {kBlock, 4, Core::_multiclk__core__unit4_sample_select},
    {kBlock, 5, Core::_multiclk__core__unit5_sample_select},
    {kBlock, 5, Core::_sequent__core__unit5_code_array_commit},
    {kBlock, 5, Core::_multiclk__core__unit5_chan_mask_merge},
    {kBlock, 6, Core::_sequent__core__unit6_tap_products},
    {kBlock, 6, Core::_sequent__core__unit6_code_array_commit},
    {kBlock, 6, Core::_multiclk__core__unit6_chan_mask_merge},
    {kBlock, 7, Core::_sequent__core__unit7_tap_products},
    {kBlock, 6, Core::_multiclk__core__unit6_sample_select},
    {kBlock, 7, Core::_multiclk__core__unit7_sample_select},
    {kBlock, 7, Core::_sequent__core__unit7_code_array_commit},
    {kBlock, 7, Core::_multiclk__core__unit7_chan_mask_merge},
    {kCopy, -1, Core::_sequent__core__hart0_unit_resets}, {kBlock, 0, Core::_sequent__core__unit0_code_gen},
    {kClose, 0, nullptr}, {kBlock, 1, Core::_sequent__core__unit1_code_gen}, {kClose, 1, nullptr},
    {kCopy, -1, Core::_sequent__core__hart1_unit_resets}, {kBlock, 2, Core::_sequent__core__unit2_code_gen},
    {kClose, 2, nullptr}, {kBlock, 3, Core::_sequent__core__unit3_code_gen}, {kClose, 3, nullptr},
    {kCopy, -1, Core::_sequent__core__hart2_unit_resets}, {kBlock, 4, Core::_sequent__core__unit4_code_gen},
    {kClose, 4, nullptr}, {kBlock, 5, Core::_sequent__core__unit5_code_gen}, {kClose, 5, nullptr},
    {kCopy, -1, Core::_sequent__core__hart3_unit_resets}, {kBlock, 6, Core::_sequent__core__unit6_code_gen},
    {kClose, 6, nullptr}, {kBlock, 7, Core::_sequent__core__unit7_code_gen}, {kClose, 7, nullptr}
};

void unitWindowsOnce(Syms* s) {
    // The edges of each window on a clock pass: its hart's clock and its own (no reset edge).
    UnitWindowEdges edges{};
    for (unsigned u = 0; u < 8; ++u) {
        edges.rise[u] = (std::uint64_t{1} << (3 + u / 2)) | (std::uint64_t{1} << (9 + u));
        edges.fall[u] = std::uint64_t{3} << (34 + 2 * u);
        edges.anyRise |= edges.rise[u];
        edges.anyFall |= edges.fall[u];
    }
    const bool allQuiet = vt_unit_quiet::all_quiet(s, edges.anyRise, 0, edges);
    unsigned skip = allQuiet ? 0xFFu : 0u;
    for (const WindowStep& w : kUnitWindowSteps) {
        switch (w.kind) {
        case kOpen:
            if (!allQuiet && vt_unit_quiet::open(s, w.unit, edges.rise[w.unit], 0)) skip |= 1u << w.unit;
            break;
        case kBlock:
            if (!(skip & (1u << w.unit))) w.block(s);
            break;
        case kCopy:
            w.block(s);
            break;
        case kClose:
            if (!allQuiet) vt_unit_quiet::close(s, w.unit);
            break;
        }
    }
}

// Two clock passes' windows: what the hart's copies in the first write, the units read in the second.
void unitWindows(Syms* s) {
    unitWindowsOnce(s);
    unitWindowsOnce(s);
}

// A unit's state (its registers and memory, and the outputs it keeps in the core) is written by its
// own blocks alone, whose window's close arms the unit only where they left it as the snapshot holds
// it: a unit whose state is not the one it was armed with is unarmed, as its blocks would leave it.
void unitStatesWritten(Syms* s, const Syms& armedOn) {
    const Core& c = s->core;
    const Core& a = armedOn.core;
    for (int u = 0; u < 8; ++u) {
        const int k = u >> 1, bit = u & 1;
        if (std::memcmp(&c.units[u], &a.units[u], sizeof c.units[u]) != 0 || c.unit_result[u] != a.unit_result[u]
            || ((c.unit_cmd_ready[k] ^ a.unit_cmd_ready[k]) >> bit & 1))
            vt_kept::invalidate(s->unitQuiet.parts, std::uint64_t{1} << u);
    }
}

// Whole passes of the model through a reset: the rising and falling clocks, the reset held low for a
// few of them and released, so that the sampled copies of the resets fall and rise. (The layer's
// records are not kept records: the layer starts unarmed.)
void resetPulse(Syms* s) {
    vt_layer::invalidate(s->layer);
    s->__Vm_didInit = true;  // a model with a firmware run's state
    Vtestbench& top = *s->TOPp;
    for (int edge = 0; edge < 64; ++edge) {
        top.clk = !top.clk;
        if (edge == 8) top.rstn = 0;
        if (edge == 24) top.rstn = 1;
        top.eval();
    }
}

const auto macEdge =
    blocks<Core::_sequent__core__hart0_mem_entry_select, Core::_sequent__core__hart1_mem_entry_select,
           Core::_sequent__core__hart2_mem_entry_select, Core::_sequent__core__hart3_mem_entry_select,
           Core::_sequent__core__hart0_mem_access, Core::_sequent__core__hart1_mem_access,
           Core::_sequent__core__hart2_mem_access, Core::_sequent__core__hart3_mem_access>;

const KeptRow kRows[] = {
    {"csrDerived.parts", blocks<Core::_sequent__core__csr_file>, nullptr},
    {"unitTaps.parts",
     blocks<Core::_sequent__core__unit0_tap_products, Core::_sequent__core__unit1_tap_products,
            Core::_sequent__core__unit2_tap_products, Core::_sequent__core__unit3_tap_products,
            Core::_sequent__core__unit4_tap_products, Core::_sequent__core__unit5_tap_products,
            Core::_sequent__core__unit6_tap_products, Core::_sequent__core__unit7_tap_products>,
     noMarks},
    {"unitDumps.parts",
     blocks<Core::_sequent__core__unit0_dump_publish, Core::_sequent__core__unit1_dump_publish,
            Core::_sequent__core__unit2_dump_publish, Core::_sequent__core__unit3_dump_publish,
            Core::_sequent__core__unit4_dump_publish, Core::_sequent__core__unit5_dump_publish,
            Core::_sequent__core__unit6_dump_publish, Core::_sequent__core__unit7_dump_publish>,
     nullptr},
    {"unitCmds.levels",
     blocks<Core::_sequent__core__unit0_cmd_regs, Core::_sequent__core__unit1_cmd_regs,
            Core::_sequent__core__unit2_cmd_regs, Core::_sequent__core__unit3_cmd_regs,
            Core::_sequent__core__unit4_cmd_regs, Core::_sequent__core__unit5_cmd_regs,
            Core::_sequent__core__unit6_cmd_regs, Core::_sequent__core__unit7_cmd_regs>,
     noMarks, false},
    {"unitCmds.routes",
     blocks<Core::_multiclk__core__unit0_sample_select, Core::_multiclk__core__unit1_sample_select,
            Core::_multiclk__core__unit2_sample_select, Core::_multiclk__core__unit3_sample_select,
            Core::_multiclk__core__unit4_sample_select, Core::_multiclk__core__unit5_sample_select,
            Core::_multiclk__core__unit6_sample_select, Core::_multiclk__core__unit7_sample_select>,
     noMarks},
    {"pmpTables.parts", blocks<Core::_sequent__core__soc_capture>,
     [](Syms* s, const Syms&) {
         for (bool& w : s->pmpTables.written) w = true;  // as the PMP expansion marks the harts it wrote
     }},
    {"bankRead.pack", blocks<Vtestbench_tlproc_simulator::_multiclk__sim__bank_read_outputs>, nullptr},
    {"bankRead.capture", blocks<Core::_multiclk__core__bank_read_capture>, nullptr},
    {"sysBusRest.parts", blocks<Core::_sequent__core__system_block, Core::_combo__core__hazards_bus_arbiter>,
     nullptr},
    {"ocdCaptureLoads.held", blocks<Core::_sequent__core__soc_capture, Core::_sequent__core__soc_capture_post>,
     nullptr},
    {"engineResetHolds.viterbi.parts",
     blocks<Core::_sequent__core__hart0_viterbi, Core::_sequent__core__hart1_viterbi, Core::_sequent__core__hart2_viterbi,
            Core::_sequent__core__hart3_viterbi>,
     nullptr},
    {"engineResetHolds.ise.parts",
     blocks<Core::_sequent__core__hart0_gnss_extension_control, Core::_sequent__core__hart1_gnss_extension_control,
            Core::_sequent__core__hart2_gnss_extension_control, Core::_sequent__core__hart3_gnss_extension_control>,
     nullptr},
    {"pmpMemo.parts",
     blocks<Core::_multiclk__core__hart0_pmp_fetch_check, Core::_multiclk__core__hart1_pmp_fetch_check,
            Core::_multiclk__core__hart2_pmp_fetch_check, Core::_multiclk__core__hart3_pmp_fetch_check,
            Core::_multiclk__core__hart0_pmp_data_check, Core::_multiclk__core__hart1_pmp_data_check,
            Core::_multiclk__core__hart2_pmp_data_check, Core::_multiclk__core__hart3_pmp_data_check>,
     [](Syms* s, const Syms&) {
         for (std::uint64_t& n : s->pmpTables.loads) ++n;  // as the register stage counts a load of the tables
     }},
    {"decodeMemo.parts",
     blocks<Core::_sequent__core__hart0_decode, Core::_sequent__core__hart1_decode, Core::_sequent__core__hart2_decode,
            Core::_sequent__core__hart3_decode>,
     nullptr},
    // The memory-access controllers' two halves, entry select then memory access, as an edge runs them.
    {"macStage.copies", macEdge, nullptr},
    {"macStage.rest", macEdge, nullptr},
    {"macStage.entry", macEdge, nullptr},
    // A rising clock's pass of the FPUs' blocks, from the arbiters (which open the cycle) to the status
    // unpack (after the datapath, which ends the pass).
    {"fpuQuiet.parts",
     blocks<Core::_sequent__core__fpu0_arbiter, Core::_sequent__core__fpu1_arbiter, Core::_sequent__core__fpu0_op_queues,
            Core::_sequent__core__fpu0_result_hold, Core::_sequent__core__fpu1_op_queues,
            Core::_sequent__core__fpu1_result_hold, Core::_combo__core__fpu_iter_stages,
            Core::_multiclk__core__fpu_dispatch, Core::_sequent__core__fpu0_flags, Core::_sequent__core__fpu1_flags,
            Core::_multiclk__core__fpu0_exec, Core::_multiclk__core__fpu1_exec, Core::_combo__core__fpu_datapath,
            Core::_multiclk__core__fpu_status_unpack>,
     nullptr},
    // The debugger's three blocks; the record holds their inputs, and their registers only they write.
    {"ocdQuiet.parts",
     blocks<Core::_sequent__core__reset_cause_ocd_link, Core::_sequent__core__ocd_commands,
            Core::_sequent__core__ocd_bank_select>,
     nullptr},
    // The system block, whose edge runs the sample capture unit's.
    {"apbQuiet.sample_capture.parts", blocks<Core::_sequent__core__system_block>, nullptr},
    // The units' windows of a clock pass; their inputs the record compares itself, their states only
    // their own blocks write (not on mixes: the units' blocks form their combinational values of
    // what their edge moved, from registers that only they write).
    {"unitQuiet.parts", unitWindows, unitStatesWritten, false,
     [](const std::string& m) {
         return m.rfind("core.units[", 0) == 0 || m.rfind("core.unit_result", 0) == 0
                || m.rfind("core.unit_cmd_ready", 0) == 0;
     }},
    // The pass's sampled clock copies, through whole passes whose resets move them (the whole state
    // compared after them).
    {"edgeCopies.parts", resetPulse, nullptr},
};

// The listed records, their parts and counts.
struct Listed {
    const char* parts;
    KeptParts& (*of)(Syms*);
};

#define VT_KEPT_LISTED(record, parts, what) {#record "." #parts, [](Syms* s) -> KeptParts& { return s->record.parts; }},
const Listed kListed[] = {VT_KEPT_RECORDS(VT_KEPT_LISTED)};
#undef VT_KEPT_LISTED

// Every kept record from one model to another (the records' values with their parts).
void copyRecords(Syms& to, const Syms& from) {
#define VT_KEPT_COPY(record, parts, what) to.record = from.record;
    VT_KEPT_RECORDS(VT_KEPT_COPY)
#undef VT_KEPT_COPY
}

using vt_snapshots::base;

// The other states a record armed on one is run on: each one whole, and mixes of the two.
constexpr unsigned kMixes = 4;
static_assert(kMixes >= 3, "T whole, a mix with T's values, a mix with values of neither");

std::string label(const Snapshot& s) { return std::string(s.image) + "@" + std::to_string(s.ticks); }

class KeptRecords : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        for (const Snapshot& s : kSnapshots) snapshots_.push_back(runTo(s));
        kept_ = std::make_unique<Vtestbench>("KEPT");
        full_ = std::make_unique<Vtestbench>("FULL");
        full_->__VlSymsp->runAllBlocks = true;
        mixed_ = std::make_unique<Vtestbench>("MIXED");
        layout_ = std::make_unique<vt_state::StateLayout>(*kept_, *full_);
    }
    static void TearDownTestSuite() {
        snapshots_.clear();
        kept_.reset();
        full_.reset();
        mixed_.reset();
        layout_.reset();
    }

    static void copyState(Vtestbench& to, Vtestbench& from) { vt_snapshots::copyState(*layout_, to, from); }

    // Mix k of S and T: T's state whole (k = 0), else S with about half of its members (a choice of
    // its own for each k) taken from T, so that some of a record's inputs move while others stay; in
    // the last mix those members take values of neither (an input that real states never move). What
    // the row's blocks write (`outputs`: what the record says is current) stays as in S.
    static Vtestbench& mix(Vtestbench& s, Vtestbench& t, unsigned k, const std::vector<bool>& outputs) {
        if (k == 0) return t;
        copyState(*mixed_, s);
        std::uint64_t h = 0x9E3779B97F4A7C15ull * k;
        const std::vector<vt_state::MemberTable::Entry>& entries = vt_state::memberTable().entries();
        for (std::size_t j = 0; j < entries.size(); ++j) {
            const vt_state::MemberTable::Entry& e = entries[j];
            h ^= h << 13;
            h ^= h >> 7;
            h ^= h << 17;
            if (!(h & 1) || outputs[j]) continue;
            unsigned char* to = base(*mixed_, e.top) + e.begin;
            const unsigned char* from = base(t, e.top) + e.begin;
            for (std::size_t i = 0; i < e.end - e.begin; ++i)
                to[i] = k < kMixes - 1 ? from[i] : static_cast<unsigned char>(~(to[i] ^ from[i]) ^ 0x5A);
        }
        return *mixed_;
    }

    // The members the row's blocks write: those that a run in full on S, or on S with every member
    // set apart (its bytes flipped by one of three patterns), leaves with other values.
    static std::vector<bool> outputsOf(const KeptRow& row, Vtestbench& s) {
        const std::vector<vt_state::MemberTable::Entry>& entries = vt_state::memberTable().entries();
        std::vector<bool> out(entries.size());
        for (const unsigned char flip : {0x00, 0xFF, 0x5A, 0x81}) {
            copyState(*full_, s);
            for (const vt_state::MemberTable::Entry& e : entries)
                for (std::size_t i = e.begin; i < e.end; ++i) base(*full_, e.top)[i] ^= flip;
            copyState(*mixed_, *full_);
            row.run(full_->__VlSymsp);
            for (std::size_t j = 0; j < entries.size(); ++j) {
                const vt_state::MemberTable::Entry& e = entries[j];
                if (std::memcmp(base(*full_, e.top) + e.begin, base(*mixed_, e.top) + e.begin, e.end - e.begin) != 0)
                    out[j] = true;
            }
        }
        return out;
    }

    // The members the row's blocks read on S (outside what they write): those that, flipped alone,
    // change what a run in full writes. A mix moves about half of them at once, so one that the record
    // leaves out hides behind another that moves with it; each is also moved alone (see the test).
    static std::vector<std::size_t> inputsOf(const KeptRow& row, Vtestbench& s, const std::vector<bool>& outputs) {
        const std::vector<vt_state::MemberTable::Entry>& entries = vt_state::memberTable().entries();
        // What the run writes: `outputs`, and the members it writes with values that the uniform
        // flips there leave alike (a copy of a member), found with a flip of each member's own.
        std::vector<bool> writes = outputs;
        for (const unsigned seed : {1u, 2u}) {
            copyState(*full_, s);
            for (std::size_t j = 0; j < entries.size(); ++j) {
                const vt_state::MemberTable::Entry& e = entries[j];
                const auto pattern = static_cast<unsigned char>((j * 0x9Du + seed * 0x3Bu) | 1u);
                for (std::size_t i = e.begin; i < e.end; ++i) base(*full_, e.top)[i] ^= pattern;
            }
            copyState(*mixed_, *full_);
            row.run(full_->__VlSymsp);
            for (std::size_t j = 0; j < entries.size(); ++j) {
                const vt_state::MemberTable::Entry& e = entries[j];
                if (std::memcmp(base(*full_, e.top) + e.begin, base(*mixed_, e.top) + e.begin, e.end - e.begin) != 0)
                    writes[j] = true;
            }
        }
        std::vector<std::size_t> written;
        std::vector<vt_state::Range> registers;  // the other members but the memories, as runs of bytes
        for (std::size_t j = 0; j < entries.size(); ++j) {
            const vt_state::MemberTable::Entry& e = entries[j];
            if (writes[j]) {
                written.push_back(j);
            } else if (e.end - e.begin <= 4096) {
                if (!registers.empty() && registers.back().top == e.top && registers.back().end == e.begin)
                    registers.back().end = e.end;
                else
                    registers.push_back(vt_state::Range{nullptr, e.top, e.begin, e.end});
            }
        }
        const auto sameWritten = [&](Vtestbench& a, Vtestbench& b) {
            for (const std::size_t o : written) {
                const vt_state::MemberTable::Entry& e = entries[o];
                if (std::memcmp(base(a, e.top) + e.begin, base(b, e.top) + e.begin, e.end - e.begin) != 0) return false;
            }
            return true;
        };
        const auto flip = [&](const vt_state::MemberTable::Entry& e) {
            for (std::size_t i = e.begin; i < e.end; ++i) base(*full_, e.top)[i] ^= 0xFF;
        };
        copyState(*full_, s);
        row.run(full_->__VlSymsp);
        copyState(*mixed_, *full_);  // what the run writes on S
        std::vector<std::size_t> in;
        for (std::size_t j = 0; j < entries.size(); ++j) {
            if (writes[j]) continue;
            for (const std::size_t o : written) {  // S again: the run writes only these
                const vt_state::MemberTable::Entry& e = entries[o];
                std::memcpy(base(*full_, e.top) + e.begin, base(s, e.top) + e.begin, e.end - e.begin);
            }
            flip(entries[j]);
            row.run(full_->__VlSymsp);
            if (!sameWritten(*full_, *mixed_)) in.push_back(j);
            flip(entries[j]);
            // A run that took another path may have written other registers too: S's values again (the
            // memories left out of this: a write there only adds inputs to try).
            for (const vt_state::Range& r : registers) {
                unsigned char* to = base(*full_, r.top) + r.begin;
                const unsigned char* from = base(s, r.top) + r.begin;
                if (std::memcmp(to, from, r.end - r.begin) != 0) std::memcpy(to, from, r.end - r.begin);
            }
        }
        return in;
    }

    // S with member j alone taken from the first other state in which it differs (with a value of
    // neither when none does).
    static Vtestbench& movedAlone(Vtestbench& s, std::size_t si, std::size_t j) {
        const vt_state::MemberTable::Entry& e = vt_state::memberTable().entries()[j];
        copyState(*mixed_, s);
        unsigned char* to = base(*mixed_, e.top) + e.begin;
        for (std::size_t ti = 0; ti < snapshots_.size(); ++ti) {
            const unsigned char* from = base(*snapshots_[ti], e.top) + e.begin;
            if (ti != si && std::memcmp(to, from, e.end - e.begin) != 0) {
                std::memcpy(to, from, e.end - e.begin);
                return *mixed_;
            }
        }
        for (std::size_t i = 0; i < e.end - e.begin; ++i) to[i] ^= 0xA5;
        return *mixed_;
    }

    // The row's blocks on `state` in both models, the kept one with `records`' records (and, with
    // `marks`, its producers' marks); the first difference named, empty when none. `keptMoved` counts
    // the runs that found parts armed and the work they counted as left out.
    static std::string compare(const KeptRow& row, const Listed& listed, Vtestbench& state, Vtestbench& records,
                               bool marks, std::uint64_t& keptMoved) {
        copyState(*kept_, state);
        copyRecords(*kept_->__VlSymsp, *records.__VlSymsp);
        if (marks) {
            // A state the records did not see: only the row's record is kept, with its marks.
            const KeptParts parts = listed.of(kept_->__VlSymsp);
            vt_kept::invalidate_all(kept_->__VlSymsp);
            listed.of(kept_->__VlSymsp) = parts;
            row.inputsWritten(kept_->__VlSymsp, *records.__VlSymsp);
        }
        copyState(*full_, state);
        const KeptParts before = listed.of(kept_->__VlSymsp);
        row.run(kept_->__VlSymsp);
        row.run(full_->__VlSymsp);
        keptMoved += listed.of(kept_->__VlSymsp).kept - before.kept + (before.armed != 0);
        vt_state::Difference d;
        if (!layout_->firstDifference(*kept_, *full_, d)) return {};
        std::ostringstream os;
        os << d.member << " (kept 0x" << std::hex << d.fast << ", in full 0x" << d.reference << ")";
        return os.str();
    }

    static std::vector<std::unique_ptr<Vtestbench>> snapshots_;
    static std::unique_ptr<Vtestbench> kept_;
    static std::unique_ptr<Vtestbench> full_;
    static std::unique_ptr<Vtestbench> mixed_;
    static std::unique_ptr<vt_state::StateLayout> layout_;
};

std::vector<std::unique_ptr<Vtestbench>> KeptRecords::snapshots_;
std::unique_ptr<Vtestbench> KeptRecords::kept_;
std::unique_ptr<Vtestbench> KeptRecords::full_;
std::unique_ptr<Vtestbench> KeptRecords::mixed_;
std::unique_ptr<vt_state::StateLayout> KeptRecords::layout_;

// Every listed record has exactly one row here, and every row a listed record.
TEST_F(KeptRecords, EveryListedRecordHasARow) {
    std::set<std::string> listed, rows;
    for (const Listed& l : kListed) listed.insert(l.parts);
    for (const KeptRow& r : kRows) EXPECT_TRUE(rows.insert(r.parts).second) << r.parts << " has two rows";
    EXPECT_EQ(listed, rows);
}

TEST_F(KeptRecords, BlocksWithTheirRecordsWriteWhatTheyWriteInFull) {
    const std::size_t n = snapshots_.size();
    for (const KeptRow& row : kRows) {
        SCOPED_TRACE(row.parts);
        const Listed* listed = nullptr;
        for (const Listed& l : kListed)
            if (std::string(l.parts) == row.parts) listed = &l;
        ASSERT_NE(listed, nullptr);
        std::uint64_t keptOwn = 0, keptForeign = 0;
        int failures = 0;
        for (std::size_t si = 0; si < n && failures < 3; ++si) {
            Vtestbench& s = *snapshots_[si];
            // The record as the run left it, on its own state.
            std::string d = compare(row, *listed, s, s, false, keptOwn);
            if (!d.empty()) {
                ADD_FAILURE() << row.parts << " on " << label(kSnapshots[si]) << ": " << d;
                ++failures;
            }
            if (!row.inputsWritten) continue;
            // Armed on S (its blocks run there once: S1), then on every other state T and mixes of S1
            // and T.
            const std::vector<bool> outputs = outputsOf(row, s);
            copyState(*kept_, s);
            copyRecords(*kept_->__VlSymsp, *s.__VlSymsp);
            row.run(kept_->__VlSymsp);
            auto armedOnS = std::make_unique<Vtestbench>("ARMED");
            copyState(*armedOnS, *kept_);
            copyRecords(*armedOnS->__VlSymsp, *kept_->__VlSymsp);
            for (std::size_t ti = 0; ti < n && failures < 3; ++ti) {
                if (ti == si) continue;
                for (unsigned k = 0; k < (row.mixes ? kMixes : 1) && failures < 3; ++k) {
                    d = compare(row, *listed, mix(*armedOnS, *snapshots_[ti], k, outputs), *armedOnS, true, keptForeign);
                    if (!d.empty()) {
                        ADD_FAILURE() << row.parts << " armed on " << label(kSnapshots[si]) << ", run on "
                                      << (k ? "a mix of it and " : "") << label(kSnapshots[ti]) << ": " << d;
                        ++failures;
                    }
                }
            }
            // Without mixes: armed on S1, run on S1 with each input of the blocks but their own state
            // moved alone.
            if (!row.mixes && row.ownState) {
                const std::vector<vt_state::MemberTable::Entry>& entries = vt_state::memberTable().entries();
                const auto ins = inputsOf(row, *armedOnS, outputs);
                for (const std::size_t j : ins) {
                    if (failures >= 3) break;
                    if (row.ownState(entries[j].name)) continue;
                    d = compare(row, *listed, movedAlone(*armedOnS, si, j), *armedOnS, true, keptForeign);
                    if (!d.empty()) {
                        ADD_FAILURE() << row.parts << " armed on " << label(kSnapshots[si]) << ", run on it with "
                                      << entries[j].name << " alone moved: " << d;
                        ++failures;
                    }
                }
            }
            // And armed on M, the last mix of S1 and the next state (some of the blocks' inputs with
            // values of neither, so that reads under a condition that no real state meets count),
            // then run on M with each of the blocks' inputs there moved alone: a record that leaves
            // out an input is found though every mix above moves another one with it.
            if (!row.mixes) continue;
            const std::size_t next = (si + 1) % n;
            copyState(*kept_, mix(*armedOnS, *snapshots_[next], kMixes - 1, outputs));
            copyRecords(*kept_->__VlSymsp, *armedOnS->__VlSymsp);
            row.run(kept_->__VlSymsp);
            auto armedOnMix = std::make_unique<Vtestbench>("ARMED_MIX");
            copyState(*armedOnMix, *kept_);
            copyRecords(*armedOnMix->__VlSymsp, *kept_->__VlSymsp);
            const std::vector<vt_state::MemberTable::Entry>& entries = vt_state::memberTable().entries();
            for (const std::size_t j : inputsOf(row, *armedOnMix, outputs)) {
                if (failures >= 3) break;
                d = compare(row, *listed, movedAlone(*armedOnMix, si, j), *armedOnMix, true, keptForeign);
                if (!d.empty()) {
                    ADD_FAILURE() << row.parts << " armed on a mix of " << label(kSnapshots[si]) << " and "
                                  << label(kSnapshots[next]) << ", run on it with " << entries[j].name
                                  << " alone moved: " << d;
                    ++failures;
                }
            }
        }
        // Otherwise the states above never reach the record: choose others.
        EXPECT_GT(keptOwn, 0u) << row.parts << ": no state armed it";
        if (row.inputsWritten) {
            EXPECT_GT(keptForeign, 0u) << row.parts << ": no other state armed it";
        }
    }
}

}  // namespace
