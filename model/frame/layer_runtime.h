// The pieces of the activity layer that the generated records and tests (frame/Vtestbench_layer.h,
// written from tools/schedule/designs/*.sets) are made of: the records, and the store and compare of
// a step's set in a record, each value at a place fixed when the test is compiled.
#pragma once

#include <cstdint>
#include <cstring>

#include "frame/bits.h"

// A step's visit is inlined into its test, so every value's place in the record is a constant and
// the test is a straight run of loads and compares.
#define VT_LAYER_INLINE __attribute__((always_inline))

namespace vt_layer_rt {

// Writes the visited values into a record, one after the other.
class Store {
public:
    explicit Store(unsigned char* set) : p_(set) {}
    template <typename T>
    VT_LAYER_INLINE void operator()(const T& v) {
        bytes(reinterpret_cast<const unsigned char*>(&v), sizeof v);
    }
    VT_LAYER_INLINE void bytes(const unsigned char* p, unsigned n) {
        std::memcpy(p_, p, n);
        p_ += n;
    }
    // A word of n bytes (4 or 8) of which the compare sees only the bytes in mask: stored whole.
    VT_LAYER_INLINE void masked(const unsigned char* p, unsigned n, std::uint64_t) { bytes(p, n); }
    // A value that counts only while a condition holds: stored as it is.
    template <typename T>
    VT_LAYER_INLINE void under(bool, const T& v) {
        (*this)(v);
    }
    VT_LAYER_INLINE void under_bytes(bool, const unsigned char* p, unsigned n) { bytes(p, n); }

private:
    unsigned char* p_;
};

// Compares the visited values with a record in place.
class Same {
public:
    explicit Same(const unsigned char* set) : p_(set) {}
    template <typename T>
    VT_LAYER_INLINE void operator()(const T& v) {
        bytes(reinterpret_cast<const unsigned char*>(&v), sizeof v);
    }
    VT_LAYER_INLINE void bytes(const unsigned char* p, unsigned n) {
        d_ |= differing_bits(p_, p, n);
        p_ += n;
    }
    // A word of n bytes (4 or 8), compared in the bytes of mask only (a stretch of elements of an
    // array that is no word, or values that lie within one word, read as the word around them: one
    // load and compare).
    VT_LAYER_INLINE void masked(const unsigned char* p, unsigned n, std::uint64_t mask) {
        d_ |= differing_bits(p_, p, n) & mask;
        p_ += n;
    }
    // A value that counts only while a condition holds, compared only then (the condition is compared
    // too, or stays as it was while the step skips: a value left out lies under a condition that was 0
    // when the record was taken).
    template <typename T>
    VT_LAYER_INLINE void under(bool holds, const T& v) {
        if (holds) d_ |= differing_bits(p_, reinterpret_cast<const unsigned char*>(&v), sizeof v);
        p_ += sizeof v;
    }
    // Values side by side that count only while one condition holds.
    VT_LAYER_INLINE void under_bytes(bool holds, const unsigned char* p, unsigned n) {
        if (holds) d_ |= differing_bits(p_, p, n);
        p_ += n;
    }
    bool same() const { return d_ == 0; }

private:
    const unsigned char* p_;
    std::uint64_t d_ = 0;
};

constexpr unsigned room(unsigned n) { return n ? n : 1; }

// A memo step: the reads it compares, as its last run found them; armed once it has run.
template <unsigned N>
struct MemoRecord {
    bool armed;
    unsigned char set[room(N)];
    std::uint64_t skipped;  // calls skipped
    std::uint64_t woke;     // runs of an armed record (a read changed)
};

// An idle step: its set (reads first) as its last run left it; armed when that run changed none of it.
template <unsigned N>
struct IdleRecord {
    bool armed;
    unsigned char set[room(N)];
    std::uint64_t skipped;  // calls skipped on its own test or its group's (with those counted once
                            // for several steps: vt_layer::skips)
    std::uint64_t woke;     // runs of an armed record (a read changed)
};

// A follow step with reads of its own: those reads as its last run found them.
template <unsigned N>
struct FollowRecord {
    bool armed;
    unsigned char set[room(N)];
    std::uint64_t skipped;
};

// A group of idle steps: the union of the members' reads as the group's last test found it.
template <unsigned N>
struct GroupRecord {
    bool armed;
    unsigned char set[room(N)];
    std::uint64_t skipped;  // edges at which all members skipped on the group's test (on a clock pass's
                            // open: vt_layer::skips)
};

// What a group's members read of a follow group's outputs: compared only when that group ran since
// the record was taken.
template <unsigned N>
struct Dependent {
    bool ranSince;
    unsigned char set[room(N)];
};

// A group of follow steps: the union of their own reads as their last run found them.
template <unsigned N>
struct FollowGroupRecord {
    bool armed;
    bool quiet;  // the members skip at this edge
    unsigned char set[room(N)];
    std::uint64_t skipped;
    std::uint64_t woke;
};

// A member of a group of idle steps at an edge where the group's test passed: it skips.
VT_LAYER_INLINE inline bool quiet_skip(std::uint64_t& quiet, std::uint64_t bit, std::uint64_t& skipped) {
    if (!(quiet & bit)) return false;
    quiet &= ~bit;
    ++skipped;
    return true;
}

// An idle step behind a group that its open on this clock pass found quiet: it skips when it skipped its
// latest call (its reads are as that call found them).
VT_LAYER_INLINE inline bool behind_skip(bool quiet, std::uint64_t skippedLast, std::uint64_t bit, std::uint64_t& skipped) {
    if (!quiet || !(skippedLast & bit)) return false;
    ++skipped;
    return true;
}

// A follow step without reads of its own: it skips when every step it follows skipped its latest call.
// In a model that runs every block no step skips and no skip bit is set (the pass clears them all at
// its start), so such a model never takes this skip.
VT_LAYER_INLINE inline bool follow_skip(std::uint64_t& skippedLast, std::uint64_t follows, std::uint64_t bit,
                                       std::uint64_t& skipped) {
    if ((skippedLast & follows) == follows) {
        skippedLast |= bit;
        ++skipped;
        return true;
    }
    skippedLast &= ~bit;
    return false;
}

}  // namespace vt_layer_rt

namespace vt_layer_rt {

// A held step (or a group of held steps): its reads as its last run in reset found them (its family's
// change count among them, when it follows held steps that alone write some of them), and its own and written members
// as that run found them, to tell whether the run changed any.
template <unsigned R, unsigned O>
struct HeldRecord {
    bool armed;             // its last run was in reset, with the reads below, and changed nothing
    bool quiet;             // a group: its members skip at this edge
    bool tracked;           // a group: its members run in reset at this edge (the outputs are compared after)
    unsigned char set[room(R)];
    unsigned char out[room(O)];
    std::uint64_t skipped;  // calls skipped on its own test (with its run's: vt_layer::skips)
};

// Held units side by side in the pass: their resets, compared reads and change counts as the last
// record found them, when every member was armed and held its reads as they were.
template <unsigned N>
struct HeldRunRecord {
    bool armed;
    unsigned char set[room(N)];
    std::uint64_t skipped;  // edges at which every member skipped on this test (each member's too)
};

}  // namespace vt_layer_rt

namespace vt_layer_rt {

// A held step (or group) whose reset is high: it runs, unarmed, and its family's change count moves
// (the test the pass takes in place, before the step's own). In a model that runs every block no
// record is armed (the pass unarms them all at its start, every run at its call): the inline test
// after this one never skips there.
template <typename R>
VT_LAYER_INLINE inline bool held_released(R& q, std::uint64_t& changes, bool resetHigh) {
    if (!resetHigh) return false;
    q.armed = false;
    q.quiet = false;
    q.tracked = false;
    ++changes;
    return true;
}

// The same for a held step outside a group (no group flags to clear).
template <typename R>
VT_LAYER_INLINE inline bool held_step_released(R& q, std::uint64_t& changes, bool resetHigh) {
    if (!resetHigh) return false;
    q.armed = false;
    ++changes;
    return true;
}

}  // namespace vt_layer_rt
