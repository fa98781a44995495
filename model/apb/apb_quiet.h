// Skipping the sample capture unit's idle edge (device 4 of the core, beside the peripherals' DMA).
//
// The unit's edge is a function of a known set of bytes (its registers, the shared vectors it updates,
// and the bus and pin signals it reads), and it writes only bytes of that set. When one edge left the
// whole set as it was, the next edge that finds the set still the same would leave it as it is again:
// the edge is then skipped, until any byte of the set differs. Two shapes keep this record out of the
// generated activity layer: the idle transfer engine alternates between two idle states, which the set
// holds as one value and a skipped edge steps; and inputs that the edge sees only under a condition of
// the unit's own state are left out of the armed test while that condition is off.
//
// The unit's set is declared once, as data (its block of tools/schedule/designs/kept.follows, which
// the read-set lint holds its edge to), and generated as a visit over the values (`visit(v)` calls
// v(x) for each: model/system/sample_capture_inputs.h). The stretches of its own registers, which
// no other block writes (the time-zero settle runs before any record is armed; the host and the
// debugger reach them only through the bus), the visit passes with `v.own(x)` (or
// APB_QUIET_OWN_STRETCH): they are recorded and compared after each run like the rest, but an armed
// record leaves them out of the skip test (only the unit's own run can have changed them since they
// were recorded, and it did not run). The record lives beside the model instances
// (Vtestbench__Syms::apbQuiet), not in them: the model state is exactly the state of a pass that runs
// every block. Whether the last run left the set as it was is a kept record of the activity layer
// (frame/kept_records.h, bit 0 of `parts`; its count the edges skipped), so a model that runs every
// block in full never skips.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "verilated.h"
#include "frame/bits.h"
#include "frame/kept_records.h"

// A block's visit and the lambda that calls it are inlined into the skip test, so every value's
// place in the record is a constant and the test is a straight run of loads and compares.
#define APB_QUIET_INLINE __attribute__((always_inline))

template <unsigned N>
struct QuietRecord {
    KeptParts parts;                     // bit 0: the last run of the block left its set as it was
    unsigned bytes;                      // size of the recorded set
    unsigned char set[N];                // the set as the last run left it
    std::uint64_t woke;                  // runs after a skipped edge (the set changed)
};

constexpr unsigned kSampleCaptureQuietBytes = 640;

// The record of the sample capture unit's edge.
struct ApbQuiet {
    QuietRecord<kSampleCaptureQuietBytes> sample_capture;
};

namespace apb_quiet {

// Writes the visited values into a record of N bytes, one after the other; gives up (size 0:
// never armed) past its size.
template <unsigned N>
class Store {
public:
    explicit Store(unsigned char* set) : set_(set) {}
    template <typename T>
    APB_QUIET_INLINE void operator()(const T& v) {
        bytes(reinterpret_cast<const unsigned char*>(&v), sizeof v);
    }
    // A stretch of state bytes taken as they lie (members declared side by side).
    APB_QUIET_INLINE void bytes(const unsigned char* p, unsigned n) {
        if (n_ + n > N) {
            full_ = true;
            return;
        }
        std::memcpy(set_ + n_, p, n);
        n_ += n;
    }
    template <typename T>
    APB_QUIET_INLINE void own(const T& v) {
        bytes(reinterpret_cast<const unsigned char*>(&v), sizeof v);
    }
    APB_QUIET_INLINE void own_bytes(const unsigned char* p, unsigned n) { bytes(p, n); }
    // A value formed from the block's own stretches alone (see Same::own_value): recorded, and
    // returned as formed.
    template <typename F>
    APB_QUIET_INLINE auto own_value(F&& form) {
        const auto x = form();
        bytes(reinterpret_cast<const unsigned char*>(&x), sizeof x);
        return x;
    }
    unsigned size() const { return full_ ? 0 : n_; }

private:
    unsigned char* set_;
    unsigned n_ = 0;
    bool full_ = false;
};

// Compares the visited values with a record of N bytes in place (each value with the bytes at
// its place); with SkipOwn, the block's own stretches only keep their places.
template <unsigned N, bool SkipOwn = false>
class Same {
public:
    explicit Same(const unsigned char* set) : set_(set) {}
    template <typename T>
    APB_QUIET_INLINE void operator()(const T& v) {
        bytes(reinterpret_cast<const unsigned char*>(&v), sizeof v);
    }
    APB_QUIET_INLINE void bytes(const unsigned char* p, unsigned n) {
        if (n_ + n > N) {
            differ_ = 1;
            return;
        }
        differ_ |= differing_bits(set_ + n_, p, n);
        n_ += n;
    }
    template <typename T>
    APB_QUIET_INLINE void own(const T& v) {
        own_bytes(reinterpret_cast<const unsigned char*>(&v), sizeof v);
    }
    APB_QUIET_INLINE void own_bytes(const unsigned char* p, unsigned n) {
        if (SkipOwn && n_ + n <= N) n_ += n;
        else bytes(p, n);
    }
    // A value formed from the block's own stretches alone: compared like them, and returned as
    // formed; with SkipOwn, where those stretches are as recorded, it is the recorded value, which
    // is returned without forming it again.
    template <typename F>
    APB_QUIET_INLINE auto own_value(F&& form) {
        using T = decltype(form());
        T x;
        if (SkipOwn && n_ + sizeof x <= N) {
            std::memcpy(&x, set_ + n_, sizeof x);
            n_ += sizeof x;
        } else {
            x = form();
            bytes(reinterpret_cast<const unsigned char*>(&x), sizeof x);
        }
        return x;
    }
    bool same(unsigned bytes) const { return differ_ == 0 && n_ == bytes; }

private:
    const unsigned char* set_;
    unsigned n_ = 0;
    std::uint64_t differ_ = 0;
};

// A value a block sees only while `on` holds: passed as it is then, else as 0. `on` is a function
// of the block's own state (the same in an armed test as when the record was taken) or of a value
// the set holds too, so that an armed test that finds it off finds 0 in the record or fails on that
// value: the test leaves the 0 out (passes it as an own byte).
constexpr unsigned char kNoInputs[64] = {};
template <typename V, typename T>
APB_QUIET_INLINE inline void gated(V& v, bool on, const T& x) {
    if (on) v(x);
    else v.own_bytes(kNoInputs, sizeof(T));
}
// ... a value formed only while `on` holds.
template <typename V, typename F>
APB_QUIET_INLINE inline void gated_value(V& v, bool on, F&& form) {
    using T = decltype(form());
    if (on) v(form());
    else v.own_bytes(kNoInputs, sizeof(T));
}

// A stretch of members declared side by side in state struct S, from `first` to `last` (both
// included), of the instance `obj`; its length is a constant.
#define APB_QUIET_STRETCH(v, S, obj, first, last)                                                         \
    (v).bytes(reinterpret_cast<const unsigned char*>(&(obj).first),                                      \
              static_cast<unsigned>(offsetof(S, last) - offsetof(S, first) + sizeof(obj).last))
#define APB_QUIET_OWN_STRETCH(v, S, obj, first, last)                                                     \
    (v).own_bytes(reinterpret_cast<const unsigned char*>(&(obj).first),                                  \
                  static_cast<unsigned>(offsetof(S, last) - offsetof(S, first) + sizeof(obj).last))

// A block runs unless its last run left the set unchanged and the set is still the same: `skipped`
// tests that, `run_unskipped` runs the block otherwise.
// A run that records the set before and after the block (out of line: the armed test before it is
// all that an edge at rest takes).
template <typename Syms, unsigned N, typename Visit, typename Run>
[[gnu::noinline]] void run_recorded(const Syms* s, QuietRecord<N>& q, Visit& visit, Run& run_block) {
    vt_kept::invalidate(q.parts);
    Store<N> before(q.set);
    visit(before);
    q.bytes = before.size();
    run_block();
    Same<N> after(q.set);
    visit(after);
    if (q.bytes != 0 && after.same(q.bytes)) vt_kept::arm(s, q.parts, 1);
}

// The armed test alone: true when the edge is skipped (the record armed, the set as recorded);
// a skipped edge calls `skipped_edge` (a block whose set holds a value that the block provably
// steps the same way at every such edge, passed normalised, applies that step there). Inline: at
// rest it is all that an edge takes.
template <typename Syms, unsigned N, typename Visit, typename Skipped>
APB_QUIET_INLINE inline bool skipped(const Syms* s, QuietRecord<N>& q, Visit&& visit, Skipped&& skipped_edge) {
    if (!vt_kept::armed(s, q.parts, 1)) return false;
    Same<N, true> now(q.set);
    visit(now);
    if (now.same(q.bytes)) {
        vt_kept::count(q.parts);
        skipped_edge();
        return true;
    }
    ++q.woke;
    return false;
}

// An edge that the armed test did not skip. `moving` (a test of the block's own state) tells that
// this edge will change the set, or that the block is at work and rests too briefly for a record to
// pay: the block runs without taking the record (unarmed, so a later edge takes it again).
template <typename Syms, unsigned N, typename Visit, typename Run, typename Moving>
APB_QUIET_INLINE inline void run_unskipped(const Syms* s, QuietRecord<N>& q, Visit&& visit, Run&& run_block,
                                           Moving&& moving) {
    if (moving()) {
        vt_kept::invalidate(q.parts);
        run_block();
        return;
    }
    run_recorded(s, q, visit, run_block);
}

// The time-zero settle writes registers the unit owns (between the start-up's passes): the record is
// then unarmed, and the unit's next edge runs it.
inline void disarm_all(ApbQuiet& q) { vt_kept::invalidate(q.sample_capture.parts); }

}  // namespace apb_quiet
