// Skipping an idle peripheral's clocked block.
//
// A peripheral's clocked block is a function of a known set of bytes (its registers, the shared
// vectors it updates, and the bus and pin signals it reads), and it writes only bytes of that
// set. When one edge of the block left the whole set as it was, the next edge that finds the set
// still the same would leave it as it is again: the block is then skipped, until any byte of the
// set differs (a register access, a pin, a reset, another block writing a shared vector).
//
// Each block lists its set once, as a visit over the values (`visit(v)` calls v(x) for each);
// the stretches of its own registers, which no other block writes (the time-zero settle runs
// before any record is armed; the host and the debugger reach them only through the bus), it lists
// with `v.own(x)` (or APB_QUIET_OWN_STRETCH): they are recorded and compared after each run like
// the rest, but an armed record leaves them out of the skip test (only the block's own run can
// have changed them since they were recorded, and it did not run);
// values that matter only under a condition are passed normalised (the bus address as 0 while
// the block's strobe is 0), which keeps the set the same whenever the block cannot see a change.
// The record of the set lives beside the model instances (Vtestbench__Syms::apbQuiet), not in
// them: the model state is exactly the state of a pass that runs every block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "verilated.h"
#include "frame/layer_runtime.h"

constexpr unsigned kApbQuietBytes = 320;

// A block's visit and the lambda that calls it are inlined into the skip test, so every value's
// place in the record is a constant and the test is a straight run of loads and compares.
#define APB_QUIET_INLINE __attribute__((always_inline))

template <unsigned N>
struct QuietRecord {
    bool armed;                          // the last run of the block left its set as it was
    unsigned bytes;                      // size of the recorded set
    unsigned char set[N];                // the set as the last run left it
    std::uint64_t skipped;               // edges skipped so far (for tests and measurements)
    std::uint64_t woke;                  // runs after a skipped edge (the set changed)
};
using ApbBlockQuiet = QuietRecord<kApbQuietBytes>;

// Larger sets: the DMA controller's register block and engine, and the sample capture unit's edge
// (device 4 of the core, beside the peripherals' DMA).
constexpr unsigned kDmaQuietBytes = 1024;
constexpr unsigned kSampleCaptureQuietBytes = 640;

// A combinational glue block (a function of what it reads, whose outputs it alone writes) that reads
// bytes which steps of the activity layer write (its writers) and a few other bytes (its `foreign`
// set, listed beside it as a visit): the record holds the foreign set as the block's last run read
// it. While it is armed, an edge at which the writers skipped (vt_layer::skipped; the block has all
// their triggers and comes after them in the pass) and that finds the foreign set as recorded leaves
// the block's inputs as its last run read them, and so its outputs as they are: it skips
// (apb_quiet::glue_run).
constexpr unsigned kApbGlueBytes = 16;
struct ApbGlueRecord {
    bool armed;
    unsigned bytes;
    unsigned char set[kApbGlueBytes];
    std::uint64_t skipped;
};

// The peripherals' records, one per block copy (the serial peripherals and timers are in the activity
// layer, frame/Vtestbench_layer.h).
struct ApbQuiet {
    ApbBlockQuiet i2c_slave;
    ApbBlockQuiet gpio;             // GPIO registers and pin-cell flip-flops
    ApbBlockQuiet counter;          // 24-bit counter
    ApbBlockQuiet watchdog;
    ApbBlockQuiet gpio_fields;      // the GPIO registers' per-pin fields and edge detectors
    ApbBlockQuiet gpio_pin_cells;
    ApbBlockQuiet dma_master;       // the DMA's memory-bus master
    ApbBlockQuiet dma_status;       // the DMA channel side's status block
    ApbBlockQuiet slave_select;     // the address decoder's slave selects
    ApbBlockQuiet dma_requests;     // the DMA channel side's request detection and candidates
    ApbBlockQuiet dma_port_selects;  // the DMA's registered port selects
    QuietRecord<kDmaQuietBytes> dma;
    QuietRecord<kSampleCaptureQuietBytes> sample_capture;
    ApbGlueRecord dma_request_vectors;  // the DMA's packed handshake vectors and read word
    bool dma_skipped_edge;              // the DMA controller's register block skipped its last edge
    std::uint64_t dma_status_followed;  // edges the status block skipped on the register block's skip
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
    unsigned size() const { return full_ ? 0 : n_; }

private:
    unsigned char* set_;
    unsigned n_ = 0;
    bool full_ = false;
};

using vt_layer_rt::differing_bits;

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
    bool same(unsigned bytes) const { return differ_ == 0 && n_ == bytes; }

private:
    const unsigned char* set_;
    unsigned n_ = 0;
    std::uint64_t differ_ = 0;
};

// A stretch of members declared side by side in state struct S, from `first` to `last` (both
// included), of the instance `obj`; its length is a constant.
#define APB_QUIET_STRETCH(v, S, obj, first, last)                                                         \
    (v).bytes(reinterpret_cast<const unsigned char*>(&(obj).first),                                      \
              static_cast<unsigned>(offsetof(S, last) - offsetof(S, first) + sizeof(obj).last))
#define APB_QUIET_OWN_STRETCH(v, S, obj, first, last)                                                     \
    (v).own_bytes(reinterpret_cast<const unsigned char*>(&(obj).first),                                  \
                  static_cast<unsigned>(offsetof(S, last) - offsetof(S, first) + sizeof(obj).last))

// Runs the block unless its last run left the set unchanged and the set is still the same; a
// skipped edge calls `skipped_edge` (a block whose set holds a value that the block provably
// steps the same way at every such edge, passed normalised, applies that step there).
// `all` (the model runs every block in full) runs it every time and keeps the record unarmed.
template <unsigned N, typename Visit, typename Run, typename Skipped>
APB_QUIET_INLINE inline void run(QuietRecord<N>& q, bool all, Visit&& visit, Run&& run_block,
                                 Skipped&& skipped_edge) {
    if (all) {
        q.armed = false;
        run_block();
        return;
    }
    if (q.armed) {
        Same<N, true> now(q.set);
        visit(now);
        if (now.same(q.bytes)) {
            ++q.skipped;
            skipped_edge();
            return;
        }
        ++q.woke;
    }
    Store<N> before(q.set);
    visit(before);
    q.bytes = before.size();
    run_block();
    Same<N> after(q.set);
    visit(after);
    q.armed = q.bytes != 0 && after.same(q.bytes);
}

template <unsigned N, typename Visit, typename Run>
APB_QUIET_INLINE inline void run(QuietRecord<N>& q, bool all, Visit&& visit, Run&& run_block) {
    run(q, all, visit, run_block, [] {});
}

// The time-zero settle writes registers the blocks own (between the start-up's passes): every
// record is then unarmed, and each block's next edge runs it.
inline void disarm_all(ApbQuiet& q) {
    for (ApbBlockQuiet* r : {&q.i2c_slave, &q.gpio, &q.counter, &q.watchdog, &q.gpio_fields,
                             &q.gpio_pin_cells, &q.dma_master, &q.dma_status,
                             &q.slave_select, &q.dma_requests, &q.dma_port_selects})
        r->armed = false;
    q.dma.armed = false;
    q.dma_skipped_edge = false;
    q.sample_capture.armed = false;
    q.dma_request_vectors.armed = false;
}

// Runs a glue block unless its record says its inputs are as its last run read them (ApbGlueRecord).
template <typename Visit, typename Run>
APB_QUIET_INLINE inline void glue_run(ApbGlueRecord& q, bool all, bool writers_skipped, Visit&& foreign,
                                      Run&& run_block) {
    if (all) {
        q.armed = false;
        run_block();
        return;
    }
    if (q.armed && writers_skipped) {
        Same<kApbGlueBytes> now(q.set);
        foreign(now);
        if (now.same(q.bytes)) {
            ++q.skipped;
            return;
        }
    }
    Store<kApbGlueBytes> record(q.set);
    foreign(record);
    q.bytes = record.size();
    q.armed = q.bytes != 0;
    run_block();
}

// A register access as a block sees it: its strobe, and the bus direction, address and word only
// while the strobe is up (0 otherwise, so an access to another peripheral leaves the set as it was).
template <typename Apb, typename V>
APB_QUIET_INLINE inline void register_access(const Apb& a, CData strobe, V& v) {
    const bool s = strobe & 1;
    v(strobe);
    v(s ? a.apb_pwrite : CData{0});
    v(s ? a.apb_paddr : IData{0});
    v(s ? a.apb_pwdata : IData{0});
}

}  // namespace apb_quiet
