// Skipping an idle correlator unit (see unit_quiet.h).
#include "gnss/unit_quiet.h"

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "Vtestbench__Syms.h"
#include "gnss/unit_blocks.h"

namespace {

using Core = Vtestbench_processor_core;

// The unit's state is compared in two parts, before and after its memory; the memory changes only through
// a write of the unit, and an edge that writes is never taken as quiet.
struct AroundMemory {
    std::size_t head;  // bytes before the memory
    std::size_t tail;  // offset of the bytes after it
};

AroundMemory around_memory(const GnssUnitState& g) {
    const auto* base = reinterpret_cast<const unsigned char*>(&g);
    const auto* mem = reinterpret_cast<const unsigned char*>(&g.unit_mem_lane);
    const std::size_t head = static_cast<std::size_t>(mem - base);
    return {head, head + sizeof(g.unit_mem_lane)};
}

const AroundMemory& layout(const GnssUnitState& g) {
    static const AroundMemory p = around_memory(g);
    return p;
}

// Copies the sample selection's copy of the samples (`chan_sample`, `chan_sample_valid`) of the unit
// into a snapshot of its state.
void copy_samples(unsigned char* snapshot, const GnssUnitState& g) {
    const auto* base = reinterpret_cast<const unsigned char*>(&g);
    const auto* sample = reinterpret_cast<const unsigned char*>(&g.chan_sample[0]);
    const auto* valid = reinterpret_cast<const unsigned char*>(&g.chan_sample_valid);
    std::memcpy(snapshot + (sample - base), sample, sizeof g.chan_sample);
    std::memcpy(snapshot + (valid - base), valid, sizeof g.chan_sample_valid);
}

// Eight bytes of a byte array as one word.
std::uint64_t word(const CData* bytes) {
    std::uint64_t w;
    std::memcpy(&w, bytes, sizeof w);
    return w;
}

// The time words are inputs of the unit while a timed start or stop is armed or a channel's ready
// event is enabled.
bool timed(const GnssUnitState& g) {
    return ((g.chan_start_armed | g.chan_stop_armed) & 0xFF) != 0
           || (g.chan_ready_evt & g.chan_event_enable_mask & 0xFF) != 0;
}

// Everything the unit's blocks and the hart's copies inside the window read from outside the unit.
void take(UnitQuietInputs& in, const Core& c, int u, bool timed_unit) {
    const int k = u >> 1, s = u & 1;
    in.evtSel = c.ise_unit_evt_sel[k];
    in.wrAlt = c.hart_unit_wr_alt_in[k];
    in.rdAlt = c.hart_unit_rd_alt_in[k];
    in.rstn = c.unit_rstn[u];
    in.unitEn = c.ise_unit_en[k];
    in.chanRstn = c.unit_chan_rstn[u];
    in.unitCmdValid = c.unit_cmd_valid[k];
    in.cmdValid = c.ise_cmd_valid[k][s];
    in.word = c.ise_cmd_word[k][s];
    in.op1 = c.ise_cmd_op1[k][s];
    in.op2 = c.ise_cmd_op2[k][s];
    in.sampleIn[0] = word(&c.unit_sample_in[k][0]);
    in.sampleIn[1] = word(&c.unit_sample_in[k][8]);
    in.sampleValid = word(c.unit_sample_valid[k]);
    in.sampleOld = word(&c.unit_sample_old[k][0][0]);
    in.streamValid = c.unit_stream_word_valid[k];
    in.wordVold = c.unit_word_vold[k];
    in.timed = timed_unit;
    in.streamWord = timed_unit ? c.unit_stream_word[k][s] : 0;
    in.wordOld = timed_unit ? c.unit_word_old[k][s] : 0;
}

// Held in reset through the window: the reset low and the hart's enable bit for the unit clear (the
// window's unit resets then keep it low).
bool held(const Core& c, int u) {
    return !c.unit_rstn[u] && !((c.ise_unit_en[u >> 1] >> (u & 1)) & 1);
}

// Every channel of the unit selects one of the streams 5 to 8, which the hart writes before the
// window opens (streams 1 to 4 reach the unit through a copy inside the window).
bool selects_late_streams(const GnssUnitState& g) {
    // Select codes of streams 1 to 4: 1, 2, 3, 4 and 5.
    for (int ch = 0; ch < 8; ++ch) {
        const unsigned code = g.chan_src_sel[ch] & 0xF;
        if (code >= 1 && code <= 5) return false;
    }
    return true;
}

// The sample inputs compared where they stand.
bool samples_same(const UnitQuietInputs& in, const Core& c, int k) {
    return in.sampleIn[0] == word(&c.unit_sample_in[k][0]) && in.sampleIn[1] == word(&c.unit_sample_in[k][8])
           && in.sampleValid == word(c.unit_sample_valid[k]) && in.sampleOld == word(&c.unit_sample_old[k][0][0]);
}

// The inputs compared where they stand, field by field (the samples unless `with_samples` is clear).
bool same(const UnitQuietInputs& in, const Core& c, int u, bool timed_unit, bool with_samples = true) {
    const int k = u >> 1, s = u & 1;
    return in.timed == timed_unit && in.evtSel == c.ise_unit_evt_sel[k] && in.wrAlt == c.hart_unit_wr_alt_in[k]
           && in.rdAlt == c.hart_unit_rd_alt_in[k] && in.rstn == c.unit_rstn[u] && in.unitEn == c.ise_unit_en[k]
           && in.chanRstn == c.unit_chan_rstn[u] && in.unitCmdValid == c.unit_cmd_valid[k]
           && in.cmdValid == c.ise_cmd_valid[k][s] && in.word == c.ise_cmd_word[k][s]
           && in.op1 == c.ise_cmd_op1[k][s] && in.op2 == c.ise_cmd_op2[k][s]
           && (!with_samples || samples_same(in, c, k)) && in.streamValid == c.unit_stream_word_valid[k] && in.wordVold == c.unit_word_vold[k]
           && (!timed_unit || (in.streamWord == c.unit_stream_word[k][s] && in.wordOld == c.unit_word_old[k][s]));
}

// All units' inputs but the time words, gathered in a fixed order.
struct SharedInputs {
    alignas(16) unsigned char bytes[kUnitQuietSharedBytes];
};

// A stretch of N bytes of the core's state: one member, or members that lie side by side.
template <std::size_t N>
struct Stretch {
    const unsigned char* at;
};

template <typename T>
Stretch<sizeof(T)> stretch(const T& member) {
    return {reinterpret_cast<const unsigned char*>(&member)};
}

// Members that lie side by side, from `first` to `last` (both included), of struct S: compared and
// gathered as one stretch.
#define UNIT_QUIET_RUN(S, obj, first, last) \
    Stretch<offsetof(S, last) - offsetof(S, first) + sizeof(S::last)> { reinterpret_cast<const unsigned char*>(&(obj).first) }

// (The state structs are not of standard layout; their members' offsets are the compiler's, fixed.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The stretches of members side by side that the copy takes whole.
using CmdRun = decltype(UNIT_QUIET_RUN(GnssState, std::declval<const Core&>(), ise_cmd_word, ise_cmd_op2));
using SampleRun = decltype(UNIT_QUIET_RUN(HartDatapathState, std::declval<const Core&>(), unit_sample_in, unit_sample_valid));
using ResetRun = decltype(UNIT_QUIET_RUN(Core, std::declval<const Core&>(), unit_rstn, unit_chan_rstn));
using HartVecRun = decltype(UNIT_QUIET_RUN(GnssState, std::declval<const Core&>(), unit_cmd_valid, hart_unit_rd_alt_in));
static_assert(std::is_same_v<CmdRun, Stretch<sizeof(Core::ise_cmd_word) + sizeof(Core::ise_cmd_op1) + sizeof(Core::ise_cmd_op2)>>,
              "the command words and operands side by side");
static_assert(std::is_same_v<SampleRun, Stretch<sizeof(Core::unit_sample_in) + sizeof(Core::unit_sample_valid)>>,
              "the sample inputs and their valid bits side by side");
static_assert(std::is_same_v<ResetRun, Stretch<sizeof(Core::unit_rstn) + sizeof(Core::unit_chan_rstn)>>,
              "the unit and channel resets side by side");
static_assert(std::is_same_v<HartVecRun, Stretch<sizeof(Core::unit_cmd_valid) + sizeof(Core::ise_unit_evt_sel)
                                                 + sizeof(Core::hart_unit_wr_alt_in) + sizeof(Core::hart_unit_rd_alt_in)>>,
              "the hart-level unit vectors side by side");

// The inputs in the copy's order, in three parts: the command words and operands, the sample
// inputs, the others. Stretches of sixteen-byte pieces come first, so that their pieces lie on
// sixteen-byte boundaries of the copy.
template <typename V>
[[gnu::always_inline]] inline void commands(const Core& c, V& v) {
    v.add(UNIT_QUIET_RUN(GnssState, c, ise_cmd_word, ise_cmd_op2));
}
template <typename V>
[[gnu::always_inline]] inline void samples(const Core& c, V& v) {
    v.add(UNIT_QUIET_RUN(HartDatapathState, c, unit_sample_in, unit_sample_valid));
    v.add(stretch(c.unit_sample_old));
}
template <typename V>
[[gnu::always_inline]] inline void others(const Core& c, V& v) {
    v.add(UNIT_QUIET_RUN(Core, c, unit_rstn, unit_chan_rstn));
    v.add(UNIT_QUIET_RUN(GnssState, c, unit_cmd_valid, hart_unit_rd_alt_in));
    v.add(stretch(c.ise_cmd_valid));
    v.add(stretch(c.ise_unit_en));
    v.add(stretch(c.unit_stream_word_valid));
    v.add(stretch(c.unit_word_vold));
}
template <typename V>
[[gnu::always_inline]] inline void all_inputs(const Core& c, V& v) {
    commands(c, v);
    samples(c, v);
    others(c, v);
}
#pragma GCC diagnostic pop

class Gather {
public:
    explicit Gather(unsigned char* copy) : at_(copy) {}
    template <std::size_t N>
    [[gnu::always_inline]] void add(Stretch<N> s) {
        std::memcpy(at_, s.at, N);
        at_ += N;
    }
    unsigned char* at() const { return at_; }

private:
    unsigned char* at_;
};

constexpr std::size_t kSharedUsed =
    sizeof(Core::ise_cmd_valid) + sizeof(Core::ise_cmd_word) + sizeof(Core::ise_cmd_op1) + sizeof(Core::ise_cmd_op2)
    + sizeof(Core::unit_sample_in) + sizeof(Core::unit_sample_valid) + sizeof(Core::unit_sample_old)
    + sizeof(Core::unit_rstn) + sizeof(Core::unit_chan_rstn) + sizeof(Core::ise_unit_en) + sizeof(Core::unit_cmd_valid)
    + sizeof(Core::ise_unit_evt_sel) + sizeof(Core::hart_unit_wr_alt_in) + sizeof(Core::hart_unit_rd_alt_in)
    + sizeof(Core::unit_stream_word_valid) + sizeof(Core::unit_word_vold);
static_assert(kSharedUsed <= kUnitQuietSharedBytes, "the units' shared inputs must fit their copy");

void gather(SharedInputs& in, const Core& c) {
    Gather g(in.bytes);
    all_inputs(c, g);
    std::memset(g.at(), 0, static_cast<std::size_t>(in.bytes + sizeof in.bytes - g.at()));
}

// The stretches against their bytes in the copy (in the order of `gather`), every difference
// gathered into one accumulator: sixteen bytes at a time for stretches of such pieces, a word for the
// others.
class Differences {
public:
    explicit Differences(const unsigned char* copy) : at_(copy) {}

    template <std::size_t N>
    [[gnu::always_inline]] void add(Stretch<N> s) {
        if constexpr (N % 16 == 0) {
            for (std::size_t i = 0; i < N; i += 16) {
                Piece x, y;
                std::memcpy(&x, s.at + i, 16);
                std::memcpy(&y, __builtin_assume_aligned(at_ + i, 16), 16);
                wide_ |= x ^ y;
            }
        } else if constexpr (N == 8) {
            narrow_ |= load<std::uint64_t>(s.at) ^ load<std::uint64_t>(at_);
        } else {
            static_assert(N == 4, "pieces of sixteen bytes, a word or half a word");
            narrow_ |= load<std::uint32_t>(s.at) ^ load<std::uint32_t>(at_);
        }
        at_ += N;
    }

    bool any() const { return (wide_[0] | wide_[1] | narrow_) != 0; }
    const unsigned char* at() const { return at_; }

private:
    typedef unsigned long long Piece __attribute__((vector_size(16)));

    template <typename W>
    static W load(const unsigned char* p) {
        W w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }

    const unsigned char* at_;
    Piece wide_ = {0, 0};
    std::uint64_t narrow_ = 0;
};

// The shared copy after a change: gathered again, and the generations moved on (the held generation
// only when more than the sample inputs moved).
[[gnu::noinline]] void shared_moved(UnitQuietShared& shared, const Core& c, bool moved_others) {
    SharedInputs now;
    gather(now, c);
    std::memcpy(shared.inputs, now.bytes, sizeof now.bytes);
    ++shared.generation;
    if (moved_others) ++shared.heldGeneration;
}

// Some shared input moved: which ones (the sample inputs apart from the others), then the copy
// gathered again.
[[gnu::noinline]] void shared_changed(UnitQuietShared& shared, const Core& c) {
    Differences cmds(shared.inputs);
    commands(c, cmds);
    Differences samps(cmds.at());
    samples(c, samps);
    Differences rest(samps.at());
    others(c, rest);
    shared_moved(shared, c, cmds.any() || rest.any());
}

// The quick test's edge word: the armed edges of a unit that is not timed, else none.
constexpr std::uint64_t kNoQuickRise = ~std::uint64_t{0};

constexpr std::uint64_t kAllUnits = 0xFF;

// Units unarmed behind their quick tests (the frame's settle, or a model that runs every block): their
// quick tests cleared, and in a model that runs every block the armed word too.
[[gnu::noinline]] void quick_unarmed(UnitQuietRecord& r, std::uint64_t armed) {
    vt_kept::invalidate(r.parts, ~armed);
    for (int u = 0; u < 8; ++u) {
        if (((r.shared.quickArmed & ~armed) >> u) & 1) {
            r.shared.quickRise[u] = kNoQuickRise;
            r.units[u].heldSamples = false;
            r.units[u].heldQuick = false;
        }
    }
    r.shared.quickArmed = armed;
    ++r.shared.quickEpoch;
}

// Where the first window with an edge opens: the shared copy of the inputs brought up to date. The
// members are compared where they lie, all in one test; only a change sorts them and gathers them.
// Every quick test of the pass comes after it: the units it finds unarmed lose theirs first.
[[gnu::always_inline]] inline void refresh_shared(Vtestbench__Syms* __restrict vlSymsp) {
    UnitQuietRecord& r = vlSymsp->unitQuiet;
    UnitQuietShared& shared = r.shared;
    const std::uint64_t armed = vt_kept::armed(vlSymsp, r.parts, kAllUnits);
    if (armed != shared.quickArmed) quick_unarmed(r, armed);
    shared.current = true;
    const Core& c = vlSymsp->core;
    Differences all(shared.inputs);
    all_inputs(c, all);
    if (all.any()) shared_changed(shared, c);
}

void set_quick(UnitQuietRecord& r, const UnitQuiet& q, int u, bool armed) {
    r.shared.quickRise[u] = (armed && !q.heldSamples && !q.inputs.timed) ? q.rise : kNoQuickRise;
    r.shared.quickArmed = (r.shared.quickArmed & ~(std::uint64_t{1} << u)) | (std::uint64_t{armed} << u);
    ++r.shared.quickEpoch;
}

}  // namespace

namespace {

// A pass that runs the unit's blocks: a reset edge, or a clock edge that starts tracking.
[[gnu::noinline]] bool run_unit(Vtestbench__Syms* __restrict vlSymsp, int u, std::uint64_t rise, std::uint64_t fall,
                               bool timed_unit) {
    UnitQuietRecord& r = vlSymsp->unitQuiet;
    UnitQuiet& q = r.units[u];
    UnitQuietShared& shared = r.shared;
    vt_kept::invalidate(r.parts, std::uint64_t{1} << u);
    q.heldSamples = false;
    q.heldQuick = false;
    set_quick(r, q, u, false);
    if (fall) return false;  // a reset edge: the blocks run and nothing is assumed afterwards
    const Core& c = vlSymsp->core;
    const GnssUnitState& g = c.units[u];
    shared.tracking[u] = true;
    q.rise = rise;
    shared.quickGeneration[u] = shared.generation;
    q.heldGeneration = shared.heldGeneration;
    take(q.inputs, c, u, timed_unit);
    const AroundMemory& p = layout(g);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&g);
    std::memcpy(q.state, bytes, p.head);
    std::memcpy(q.state + p.head, bytes + p.tail, sizeof(GnssUnitState) - p.tail);
    q.result = c.unit_result[u];
    q.ready = static_cast<CData>((c.unit_cmd_ready[u >> 1] >> (u & 1)) & 1);
    q.chanRstn = c.unit_chan_rstn[u];
    return false;
}

}  // namespace

namespace {

// The field-by-field compare, or a run.
[[gnu::noinline]] bool open_compared(Vtestbench__Syms* __restrict vlSymsp, int u, std::uint64_t rise,
                                    std::uint64_t fall) {
    UnitQuietRecord& r = vlSymsp->unitQuiet;
    UnitQuiet& q = r.units[u];
    const Core& c = vlSymsp->core;
    const bool timed_unit = timed(c.units[u]);
    const bool armed = vt_kept::armed(vlSymsp, r.parts, std::uint64_t{1} << u) != 0;
    if (!fall && armed && q.heldSamples && rise == q.rise && same(q.inputs, c, u, timed_unit, false)
        && held(c, u) && selects_late_streams(c.units[u])) {
        // Every edge of the unit's blocks runs its sample selection; it is the only one that moves.
        unit_sample_select_eval(vlSymsp->core, u);
        q.heldGeneration = r.shared.heldGeneration;
        ++q.skipped;
        return true;
    }
    if (!fall && armed && !q.heldSamples && rise == q.rise && same(q.inputs, c, u, timed_unit)) {
        r.shared.quickGeneration[u] = r.shared.generation;
        ++r.shared.quickEpoch;
        ++q.skipped;
        return true;
    }
    return run_unit(vlSymsp, u, rise, fall, timed_unit);
}

}  // namespace

void vt_unit_quiet::close_tracked(Vtestbench__Syms* __restrict vlSymsp, int u) {
    UnitQuietRecord& r = vlSymsp->unitQuiet;
    UnitQuiet& q = r.units[u];
    UnitQuietShared& shared = r.shared;
    shared.tracking[u] = false;
    const Core& c = vlSymsp->core;
    const GnssUnitState& g = c.units[u];
    const AroundMemory& p = layout(g);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&g);
    const bool outputs_same = !(g.mem_wr_line & 1) && q.result == c.unit_result[u]
                             && q.ready == ((c.unit_cmd_ready[u >> 1] >> (u & 1)) & 1)
                             && q.chanRstn == c.unit_chan_rstn[u]
                             && std::memcmp(q.state + p.head, bytes + p.tail, sizeof(GnssUnitState) - p.tail) == 0;
    bool quiet = outputs_same && std::memcmp(q.state, bytes, p.head) == 0;
    q.heldSamples = false;
    if (outputs_same && !quiet && !q.inputs.rstn && !((q.inputs.unitEn >> (u & 1)) & 1) && !c.unit_rstn[u]) {
        // Held in reset: nothing but the sample copy may have moved.
        copy_samples(q.state, g);
        quiet = q.heldSamples = std::memcmp(q.state, bytes, p.head) == 0;
    }
    const std::uint64_t bit = std::uint64_t{1} << u;
    if (quiet) vt_kept::arm(vlSymsp, r.parts, bit);
    else vt_kept::invalidate(r.parts, bit);
    const bool armed = vt_kept::armed(vlSymsp, r.parts, bit) != 0;
    // The unit's state stays as the edge left it but the sample copy while its skip holds, so whether
    // it is timed and which streams its channels select hold with it.
    q.heldQuick = armed && q.heldSamples && !q.inputs.timed && selects_late_streams(g);
    if (quiet) {
        q.streak = 1;
    } else {
        const std::uint32_t n = q.streak ? q.streak : 1;
        q.untracked = n;
        shared.streaking |= static_cast<unsigned char>(1U << u);
        q.streak = n >= kUnitActiveStreakMax / 2 ? kUnitActiveStreakMax : n * 2;
    }
    set_quick(r, q, u, armed);
}

bool vt_unit_quiet::all_quiet(Vtestbench__Syms* __restrict vlSymsp, std::uint64_t rise, std::uint64_t fall,
                             const UnitWindowEdges& edges) {
    UnitQuietShared& shared = vlSymsp->unitQuiet.shared;
    if ((shared.streaking | (fall & edges.anyFall)) != 0 || !vt_kept::may_rest(vlSymsp)) {
        // A unit at work, a reset edge or a model that runs every block: the units' blocks run, and the
        // shared inputs are brought up to date by the first open that needs them.
        shared.current = false;
        return false;
    }
    refresh_shared(vlSymsp);
    const std::uint64_t unit_rise = rise & edges.anyRise;
    if (!(shared.allQuietValid && shared.allQuietEpoch == shared.quickEpoch
          && shared.allQuietGeneration == shared.generation && shared.allQuietRise == unit_rise)) {
        // Each unit's quick test as its open takes it: the armed edges and the shared inputs of the
        // generation in which its own were found current (an unarmed or timed unit never matches).
        for (int u = 0; u < 8; ++u) {
            if ((rise & edges.rise[u]) != shared.quickRise[u] || shared.quickGeneration[u] != shared.generation)
                return false;
        }
        shared.allQuietValid = true;
        shared.allQuietEpoch = shared.quickEpoch;
        shared.allQuietGeneration = shared.generation;
        shared.allQuietRise = unit_rise;
    }
    ++shared.allQuietPasses;  // every unit's count of skipped passes (see skipped)
    return true;
}

bool vt_unit_quiet::open_checked(Vtestbench__Syms* __restrict vlSymsp, int u, std::uint64_t rise, std::uint64_t fall) {
    UnitQuietShared& shared = vlSymsp->unitQuiet.shared;
    if (!shared.current) refresh_shared(vlSymsp);
    UnitQuiet& q = vlSymsp->unitQuiet.units[u];
    if (!fall && rise == shared.quickRise[u] && shared.quickGeneration[u] == shared.generation) {
        ++q.skipped;
        return true;
    }
    if (!fall && q.heldQuick && rise == q.rise && q.heldGeneration == shared.heldGeneration) {
        // Held in reset with the inputs of its armed edge but the samples: its sample selection alone.
        unit_sample_select_eval(vlSymsp->core, u);
        ++q.skipped;
        return true;
    }
    return open_compared(vlSymsp, u, rise, fall);
}

static_assert(sizeof(GnssUnitState) - sizeof(GnssUnitState::unit_mem_lane) <= kUnitQuietStateBytes,
              "the unit's state without its memory must fit the snapshot");
