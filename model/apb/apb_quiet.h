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

// Gathers the visited values into one buffer; gives up (size 0: never armed) past its size.
class Gather {
public:
    template <typename T>
    void operator()(const T& v) {
        if (n_ + sizeof v > kApbQuietBytes) {
            full_ = true;
            return;
        }
        std::memcpy(buf_ + n_, &v, sizeof v);
        n_ += sizeof v;
    }
    // A stretch of state bytes taken as they lie (members declared side by side).
    void bytes(const unsigned char* p, unsigned n) {
        if (n_ + n > kApbQuietBytes) {
            full_ = true;
            return;
        }
        std::memcpy(buf_ + n_, p, n);
        n_ += n;
    }
    const unsigned char* data() const { return buf_; }
    unsigned size() const { return full_ ? 0 : n_; }

private:
    alignas(16) unsigned char buf_[kApbQuietBytes];
    unsigned n_ = 0;
    bool full_ = false;
};

// Runs the block unless its last run left the set unchanged and the set is still the same.
// `all` (the model runs every block in full) runs it every time and keeps the record unarmed.
template <typename Visit, typename Run>
inline void run(ApbBlockQuiet& q, bool all, Visit&& visit, Run&& run_block) {
    if (all) {
        q.armed = false;
        run_block();
        return;
    }
    Gather now;
    visit(now);
    const unsigned n = now.size();
    if (q.armed && n == q.bytes && std::memcmp(now.data(), q.set, n) == 0) {
        ++q.skipped;
        return;
    }
    std::memcpy(q.set, now.data(), n);
    q.bytes = n;
    run_block();
    Gather after;
    visit(after);
    q.armed = n != 0 && after.size() == n && std::memcmp(after.data(), q.set, n) == 0;
}

}  // namespace apb_quiet
