// Skipping an idle correlator unit.
//
// A unit's blocks are a function of its own state (the unit's registers and memory, and the three
// outputs it keeps in the core: its result word, its ready bit and its channel reset) and of a
// short list of inputs from its hart. When one clock edge of a unit left all of that state as it
// was, the next edge with the same inputs leaves it as it is again: the pass then skips the
// unit's blocks, until an input changes, another set of edges arrives or a reset edge comes.
//
// The inputs are taken where the unit's window of the pass opens, at its first block. Every input
// is final there: the hart blocks that drive them (datapath and extension control) run before the
// first unit block, and the hart's copies made inside the window (command latch, unit resets,
// stream words) are inputs themselves, compared as they stand at the open. The time word reaches
// a unit only through the armed start and stop times and the channels' ready events, so it is an
// input only while one of those is set.
//
// Most edges find every unit's inputs as the previous edge left them: the pass keeps one copy of
// all units' inputs but the time words, taken where the first unit window with an edge opens (the
// windows open one after the other, unit 0's first, and the unit blocks between the opens write no
// input), and a generation count that moves whenever the copy changes. A unit that took or checked
// its inputs in the same generation has them still; only a timed unit compares its own. Whether a
// unit is timed follows from its own state, which an armed unit's skipped passes keep as its
// tracked edge found it: the flag taken then still holds.
//
// The record is a kept record of the activity layer (frame/kept_records.h): part u of
// `UnitQuietRecord::parts` is armed while unit u's last tracked edge left its state as it was, so the
// frame's settle unarms every unit and a model that runs every block in full arms none. The quick
// tests are words formed from that armed word when a unit arms or unarms (`quickRise`, `heldQuick`);
// the first refresh of the shared inputs in a pass, which every quick test follows, clears those of
// units the armed word lost behind their back, in one compare of the two words. The units' state is
// written by their own blocks alone, and each window's close compares it with its snapshot.
//
// This bookkeeping lives beside the model instances, not in them: the model state is exactly the
// state of a pass that runs every block.
#pragma once

#include <cstdint>

#include "frame/kept_records.h"
#include "verilated.h"

class Vtestbench__Syms;

constexpr unsigned kUnitQuietStateBytes = 8704;  // the unit's state without its memory (checked)

// The inputs of a unit as they stood at the open of the tracked pass (the byte arrays of the hart's
// stream copies held as words). The two time words count only while `timed` is set.
struct UnitQuietInputs {
    std::uint64_t sampleIn[2], sampleValid, sampleOld;
    std::uint64_t streamWord, wordOld;
    IData op1, op2;
    SData word;
    CData evtSel, wrAlt, rdAlt, rstn, unitEn, chanRstn, unitCmdValid, cmdValid, streamValid, wordVold;
    bool timed;
};

constexpr unsigned kUnitQuietSharedBytes = 264;  // all units' inputs but the time words (checked)

// All units' inputs but the time words, as the last pass with an edge found them, and each unit's
// quick test, side by side so that the eight opens and closes of a pass read one short record.
struct UnitQuietShared {
    std::uint64_t generation;  // moves whenever the inputs change
    std::uint64_t heldGeneration;  // moves whenever the inputs but the sample inputs change
    bool current;              // this pass has brought the copy up to date
    // Bit u: unit u runs its blocks untracked (`UnitQuiet::untracked`, its active streak). While a unit
    // does, not every unit passes its quick test: a clock pass leaves the copy to the first open that
    // needs it.
    unsigned char streaking;
    bool tracking[8];          // this pass runs unit u's blocks and compares its state at the close
    // `UnitQuiet::rise` while unit u's skip is armed and the unit is not timed, else a value no edge
    // word takes: a pass with these edges and the shared inputs of `quickGeneration[u]` skips unit u
    // in one test.
    std::uint64_t quickRise[8];
    std::uint64_t quickGeneration[8];  // the generation in which unit u's inputs were last found current
    std::uint64_t quickEpoch;  // moves whenever a unit's quick test changes (its edge word or generation)
    // The last clock pass on which every unit passed its quick test: the quick tests' epoch, the
    // generation and the units' rising edges then (`allQuietValid` while there is one). Another pass with
    // the same three and no unit's reset edge passes them all again.
    bool allQuietValid;
    std::uint64_t allQuietEpoch, allQuietGeneration, allQuietRise;
    std::uint64_t allQuietPasses;  // clock passes that skipped every unit at once (each unit's count too)
    // Bit u: unit u was armed when its quick tests (`quickRise`, `UnitQuiet::heldQuick`) were last set.
    // The record's armed word can lose bits behind their back (the frame's settle unarms every kept
    // record; a model that runs every block arms none): the first refresh of a pass then clears them.
    std::uint64_t quickArmed;
    alignas(16) unsigned char inputs[kUnitQuietSharedBytes];
};

// A unit whose tracked edge changed its state is at work, and most such units stay at work for
// many edges (a running code, a sample stream): the next edges run its blocks without taking or
// comparing its state, a streak that doubles with every tracked edge that finds the unit still at
// work, up to `kUnitActiveStreakMax` edges, and starts again from one edge when a tracked edge
// finds it quiet. A unit that goes quiet is thus found so at most that many edges late.
constexpr std::uint32_t kUnitActiveStreakMax = 64;

// A unit held in reset (its reset low and its hart's enable bit for it clear) runs its reset path,
// and its sample selection copies the bytes and valid bits of the streams its channels select into
// `chan_sample` and `chan_sample_valid` at every edge; in reset no other block reads them (nor the
// selection's next values). When such a unit's tracked edge changed nothing else, its next edges
// with the same inputs but the samples, the same edges and every channel on a stream the hart
// writes before the window opens (5 to 8; the reset selection takes stream 8) run its sample
// selection alone where its window opens and skip its other blocks.
struct UnitQuiet {
    bool heldSamples;  // armed as a unit held in reset whose sample copy moved
    // Armed as held with its sample copy moving, not timed, every channel on one of the streams 5 to 8:
    // a pass with the armed edges and the inputs but the samples of `heldGeneration` (the shared
    // inputs' `heldGeneration` when its own were taken) runs its sample selection alone in one test.
    bool heldQuick;
    std::uint64_t heldGeneration;
    std::uint32_t untracked;  // clock edges still to run without tracking (the active streak)
    std::uint32_t streak;     // the length of the next streak
    std::uint64_t rise;  // the unit's clock edges of the armed pass
    UnitQuietInputs inputs;
    unsigned char state[kUnitQuietStateBytes];  // the unit's state at the open of a tracked pass
    IData result;
    CData ready, chanRstn;
    // Passes skipped so far by the unit's own test (for tests and measurements; with the passes that
    // skipped every unit at once, `vt_unit_quiet::skipped`).
    std::uint64_t skipped;
};

// The units' record: a kept record (frame/kept_records.h) whose part u is armed while unit u's last
// tracked edge changed nothing (with `UnitQuiet::heldSamples`: nothing but the samples), with the
// shared inputs and quick tests and each unit's inputs, snapshot and streak that its parts rest on.
struct UnitQuietRecord {
    KeptParts parts;  // bit u: unit u's skip is armed (the units count nothing here: see `skipped`)
    UnitQuietShared shared;
    UnitQuiet units[8];
};

// The edges that trigger any of a unit's blocks, per unit and for any unit.
struct UnitWindowEdges {
    std::uint64_t rise[8], fall[8];
    std::uint64_t anyRise, anyFall;
};

namespace vt_unit_quiet {

// The open past the quick test: the shared inputs brought up to date, the quick test, the
// field-by-field compare or a run.
bool open_checked(Vtestbench__Syms* __restrict vlSymsp, int u, std::uint64_t rise, std::uint64_t fall);

// After unit u's last block of a tracked pass: arms the skip when the edge changed nothing.
void close_tracked(Vtestbench__Syms* __restrict vlSymsp, int u);

// On a clock pass, where the first unit window opens (unit 0's): the shared inputs brought up to date
// and every unit's quick test taken at once. True when every unit passes it: the pass skips all the
// units' blocks, and their windows' opens and closes, in a few tests (counted once for all units,
// see skipped); else each window opens as on any other pass.
bool all_quiet(Vtestbench__Syms* __restrict vlSymsp, std::uint64_t rise, std::uint64_t fall,
              const UnitWindowEdges& edges);

// On any other pass, where the first unit window opens: the shared inputs are not yet current.
template <typename Syms>
[[gnu::always_inline]] inline void new_pass(Syms* __restrict vlSymsp) {
    vlSymsp->unitQuiet.shared.current = false;
}

// Where unit u's window opens: `rise` and `fall` are the pass's edges that trigger any of the
// unit's blocks. True when the pass may skip all of them. The quick test is inlined into the pass
// (a template so that the symbol table's type is complete where it is used).
template <typename Syms>
[[gnu::always_inline]] inline bool open(Syms* __restrict vlSymsp, int u, std::uint64_t rise, std::uint64_t fall) {
    UnitQuietShared& shared = vlSymsp->unitQuiet.shared;
    if (!(rise | fall)) return false;
    // A unit at work runs its blocks, untracked, for the rest of its streak (a reset edge ends it).
    UnitQuiet& q = vlSymsp->unitQuiet.units[u];
    if (q.untracked) {
        if (!fall) {
            if (--q.untracked == 0) shared.streaking &= static_cast<unsigned char>(~(1U << u));
            return false;
        }
        q.untracked = 0;
        shared.streaking &= static_cast<unsigned char>(~(1U << u));
    }
    // The inputs are those of the record if none moved since they were last found current (the
    // time words count only for a timed unit, which compares its own).
    if (shared.current && !fall && rise == shared.quickRise[u] && shared.quickGeneration[u] == shared.generation) {
        ++q.skipped;
        return true;
    }
    return open_checked(vlSymsp, u, rise, fall);
}

// The passes that skipped unit u so far: by its own test, and with every unit at once.
template <typename Syms>
std::uint64_t skipped(const Syms& syms, int u) {
    return syms.unitQuiet.units[u].skipped + syms.unitQuiet.shared.allQuietPasses;
}

// After unit u's last block.
template <typename Syms>
[[gnu::always_inline]] inline void close(Syms* __restrict vlSymsp, int u) {
    if (vlSymsp->unitQuiet.shared.tracking[u]) close_tracked(vlSymsp, u);
}

}  // namespace vt_unit_quiet
