// Skipping an idle peripheral's clocked block.
//
// A peripheral's clocked block is a function of a known set of bytes (its registers, the shared
// vectors it updates, and the bus and pin signals it reads), and it writes only bytes of that
// set. When one edge of the block left the whole set as it was, the next edge that finds the set
// still the same would leave it as it is again: the block is then skipped, until any byte of the
// set differs (a register access, a pin, a reset, another block writing a shared vector).
//
// Each block lists its set once, as a visit over the values (`visit(v)` calls v(x) for each);
// values that matter only under a condition are passed normalised (the bus address as 0 while
// the block's strobe is 0), which keeps the set the same whenever the block cannot see a change.
// The record of the set lives beside the model instances (Vtestbench__Syms::apbQuiet), not in
// them: the model state is exactly the state of a pass that runs every block.
#pragma once

#include <cstdint>
#include <cstring>

#include "verilated.h"

constexpr unsigned kApbQuietBytes = 320;

// A block's visit and the lambda that calls it are inlined into the skip test, so every value's
// place in the record is a constant and the test is a straight run of loads and compares.
#define APB_QUIET_INLINE __attribute__((always_inline))

struct ApbBlockQuiet {
    bool armed;                          // the last run of the block left its set as it was
    unsigned bytes;                      // size of the recorded set
    unsigned char set[kApbQuietBytes];   // the set as the last run left it
    std::uint64_t skipped;               // edges skipped so far (for tests and measurements)
};

// The peripherals' records, one per block copy.
struct ApbQuiet {
    ApbBlockQuiet timer32[2];
    ApbBlockQuiet timer16[2];
    ApbBlockQuiet uart[3];
    ApbBlockQuiet spi[2];
    ApbBlockQuiet i2c_master;
    ApbBlockQuiet i2c_slave;
};

namespace apb_quiet {

// Writes the visited values into a record, one after the other; gives up (size 0: never armed)
// past its size.
class Store {
public:
    explicit Store(unsigned char* set) : set_(set) {}
    template <typename T>
    APB_QUIET_INLINE void operator()(const T& v) {
        bytes(reinterpret_cast<const unsigned char*>(&v), sizeof v);
    }
    // A stretch of state bytes taken as they lie (members declared side by side).
    APB_QUIET_INLINE void bytes(const unsigned char* p, unsigned n) {
        if (n_ + n > kApbQuietBytes) {
            full_ = true;
            return;
        }
        std::memcpy(set_ + n_, p, n);
        n_ += n;
    }
    unsigned size() const { return full_ ? 0 : n_; }

private:
    unsigned char* set_;
    unsigned n_ = 0;
    bool full_ = false;
};

// The bits in which two stretches of n bytes differ, folded into one word (0: equal). Short
// stretches are compared word by word in registers; long ones by the library.
APB_QUIET_INLINE inline std::uint64_t differing_bits(const unsigned char* a, const unsigned char* b, unsigned n) {
    if (n >= 32) return std::memcmp(a, b, n) != 0;
    std::uint64_t d = 0;
    unsigned i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        d |= x ^ y;
    }
    if (i + 4 <= n) {
        std::uint32_t x, y;
        std::memcpy(&x, a + i, 4);
        std::memcpy(&y, b + i, 4);
        d |= x ^ y;
        i += 4;
    }
    if (i + 2 <= n) {
        std::uint16_t x, y;
        std::memcpy(&x, a + i, 2);
        std::memcpy(&y, b + i, 2);
        d |= static_cast<std::uint16_t>(x ^ y);
        i += 2;
    }
    if (i < n) d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d;
}

// Compares the visited values with a record in place (each value with the bytes at its place).
class Same {
public:
    explicit Same(const unsigned char* set) : set_(set) {}
    template <typename T>
    APB_QUIET_INLINE void operator()(const T& v) {
        bytes(reinterpret_cast<const unsigned char*>(&v), sizeof v);
    }
    APB_QUIET_INLINE void bytes(const unsigned char* p, unsigned n) {
        if (n_ + n > kApbQuietBytes) {
            differ_ = 1;
            return;
        }
        differ_ |= differing_bits(set_ + n_, p, n);
        n_ += n;
    }
    bool same(unsigned bytes) const { return differ_ == 0 && n_ == bytes; }

private:
    const unsigned char* set_;
    unsigned n_ = 0;
    std::uint64_t differ_ = 0;
};

// Runs the block unless its last run left the set unchanged and the set is still the same.
// `all` (the model runs every block in full) runs it every time and keeps the record unarmed.
template <typename Visit, typename Run>
APB_QUIET_INLINE inline void run(ApbBlockQuiet& q, bool all, Visit&& visit, Run&& run_block) {
    if (all) {
        q.armed = false;
        run_block();
        return;
    }
    if (q.armed) {
        Same now(q.set);
        visit(now);
        if (now.same(q.bytes)) {
            ++q.skipped;
            return;
        }
    }
    Store before(q.set);
    visit(before);
    q.bytes = before.size();
    run_block();
    Same after(q.set);
    visit(after);
    q.armed = q.bytes != 0 && after.same(q.bytes);
}

}  // namespace apb_quiet
