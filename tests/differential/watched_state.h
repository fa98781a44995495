// Two models' whole states compared after every tick at the cost of what moved. The large ranges of
// the state (the ROM and the RAM arrays: megabytes, of which a tick writes a few pages at most) are
// watched for writes page by page; a comparison takes every other byte whole, and of the watched
// ranges only the pages that either model wrote since the last comparison.
//
// A watched page is read-only until it is written. The first write to it faults; the fault handler
// notes the page and makes it writable, and the write goes through. A page noted stays writable and
// is compared at every comparison until the notes are cleared (every 64 comparisons: the pages a
// tick writes are mostly those the ticks before wrote, which then cost no fault). A page that
// neither model wrote since the notes were cleared is as it was then in both, where the two were
// equal. The first comparison, and
// the first after a difference, take the whole state. A difference is named by the layout's own
// comparison of the whole state, so the report is the same as that of a comparison without the watch.
//
// Any write faults, whoever makes it (the blocks, a harness's loader, a test that flips a byte); a
// fault outside every watched page goes to the handler installed before, as if this one were not
// there. The process must not let the kernel write into a watched page (a read() into the ROM array,
// say): that fails instead of faulting. POSIX only: mprotect and a SIGSEGV handler.
#pragma once

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "state_layout.h"
#include "whole_pages.h"

namespace vt_state {

class WatchedState {
public:
    // A range of the layout of at least this many bytes is watched.
    static constexpr std::size_t kWatchedAtLeast = 1u << 20;

    WatchedState(const StateLayout& layout, const Vtestbench& a, const Vtestbench& b)
        : layout_(layout), a_(a), b_(b), page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        const auto* sa = reinterpret_cast<const unsigned char*>(a.__VlSymsp);
        const auto* sb = reinterpret_cast<const unsigned char*>(b.__VlSymsp);
        for (const Range& r : layout.ranges()) {
            if (r.top || r.end - r.begin < kWatchedAtLeast) {
                whole_.push_back(r);
                continue;
            }
            // The pages of the range in each model; the bytes outside the pages of either are taken
            // whole at every comparison.
            const Span pa = wholePages(sa, r, page_), pb = wholePages(sb, r, page_);
            const std::size_t lo = pa.begin > pb.begin ? pa.begin : pb.begin;
            const std::size_t hi = pa.end < pb.end ? pa.end : pb.end;
            if (lo >= hi) {
                whole_.push_back(r);
                continue;
            }
            whole_.push_back({r.where, false, r.begin, lo});
            whole_.push_back({r.where, false, hi, r.end});
            watch(sa, pa);
            watch(sb, pb);
        }
    }
    ~WatchedState() {
        release();
        for (std::size_t i = 0; i < kRegions; ++i)
            if (regions()[i].owner == this) regions()[i] = {};
    }
    WatchedState(const WatchedState&) = delete;
    WatchedState& operator=(const WatchedState&) = delete;

    // The first difference between the two states (the layout's), false when they are equal.
    bool firstDifference(Difference& d) {
        if (!armed_) {
            if (layout_.firstDifference(a_, b_, d)) return true;
            arm();
            return false;
        }
        const auto* sa = reinterpret_cast<const unsigned char*>(a_.__VlSymsp);
        const auto* sb = reinterpret_cast<const unsigned char*>(b_.__VlSymsp);
        bool differ = false;
        for (const Range& r : whole_) {
            const unsigned char* pa = r.top ? reinterpret_cast<const unsigned char*>(&a_) : sa;
            const unsigned char* pb = r.top ? reinterpret_cast<const unsigned char*>(&b_) : sb;
            if (std::memcmp(pa + r.begin, pb + r.begin, r.end - r.begin) != 0) {
                differ = true;
                break;
            }
        }
        for (std::size_t i = 0; i < kRegions && !differ; ++i) {
            Region& g = regions()[i];
            if (g.owner != this) continue;
            for (std::size_t n = 0; n < g.written && !differ; ++n) {
                // The written page of this model, at the same offsets in both.
                const std::size_t at = g.offset + g.pages[n] * page_;
                differ = std::memcmp(sa + at, sb + at, page_) != 0;
            }
        }
        if (differ) {
            release();
            return layout_.firstDifference(a_, b_, d);
        }
        if (++compared_ % kClearEvery != 0) return false;
        for (std::size_t i = 0; i < kRegions; ++i) {
            Region& g = regions()[i];
            if (g.owner != this) continue;
            for (std::size_t n = 0; n < g.written; ++n) {
                const std::size_t p = g.pages[n];
                g.noted[p] = 0;
                protect(g.lo + p * page_, page_, PROT_READ);
            }
            g.written = 0;
        }
        return false;
    }

private:
    using Span = PageSpan;
    // A model's watched pages, as the fault handler sees them.
    struct Region {
        const WatchedState* owner;
        std::uintptr_t lo, hi;       // the pages' addresses
        std::size_t offset;          // the first page's offset from the symbol table
        unsigned char* noted;        // per page: written since the last comparison
        std::size_t* pages;          // the pages written since the last comparison, in order
        std::size_t written;
    };
    static constexpr std::size_t kRegions = 32;
    static constexpr std::uint64_t kClearEvery = 64;  // comparisons between clearings of the notes

    static Region* regions() {
        static Region r[kRegions] = {};
        return r;
    }
    static struct sigaction& previous() {
        static struct sigaction p = {};
        return p;
    }
    static std::size_t& pageSize() {
        static std::size_t p = 0;
        return p;
    }

    static void onFault(int sig, siginfo_t* info, void* context) {
        const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
        const std::size_t page = pageSize();
        if (info->si_code == SEGV_ACCERR) {
            for (std::size_t i = 0; i < kRegions; ++i) {
                Region& g = regions()[i];
                if (!g.owner || at < g.lo || at >= g.hi) continue;
                const std::size_t p = (at - g.lo) / page;
                if (!g.noted[p]) {
                    g.noted[p] = 1;
                    g.pages[g.written++] = p;
                }
                mprotect(reinterpret_cast<void*>(g.lo + p * page), page, PROT_READ | PROT_WRITE);
                return;
            }
        }
        // Not a watched page: the handler before this one takes the fault when the access is made
        // again (the default one ends the process as without the watch).
        (void)sig;
        (void)context;
        sigaction(SIGSEGV, &previous(), nullptr);
    }

    void install() {
        static bool installed = false;
        pageSize() = page_;
        struct sigaction now = {};
        sigaction(SIGSEGV, nullptr, &now);
        if (installed && now.sa_sigaction == &WatchedState::onFault) return;
        struct sigaction s = {};
        s.sa_sigaction = &WatchedState::onFault;
        s.sa_flags = SA_SIGINFO;
        sigemptyset(&s.sa_mask);
        sigaction(SIGSEGV, &s, &previous());
        installed = true;
    }

    void watch(const unsigned char* syms, const Span& s) {
        const std::size_t n = (s.end - s.begin) / page_;
        noted_.emplace_back(n, 0);
        pages_.emplace_back(n, 0);
        for (std::size_t i = 0; i < kRegions; ++i) {
            Region& g = regions()[i];
            if (g.owner) continue;
            const auto lo = reinterpret_cast<std::uintptr_t>(syms) + s.begin;
            g = {this, lo, lo + n * page_, s.begin, noted_.back().data(), pages_.back().data(), 0};
            return;
        }
        std::abort();  // more models watched at once than the handler's table holds
    }

    void protect(std::uintptr_t at, std::size_t bytes, int how) const {
        if (mprotect(reinterpret_cast<void*>(at), bytes, how) != 0) std::abort();
    }

    void arm() {
        install();
        for (std::size_t i = 0; i < kRegions; ++i) {
            Region& g = regions()[i];
            if (g.owner != this) continue;
            for (std::size_t n = 0; n < g.written; ++n) g.noted[g.pages[n]] = 0;
            g.written = 0;
            protect(g.lo, g.hi - g.lo, PROT_READ);
        }
        armed_ = true;
    }

    // Every watched page writable again (after a difference, and before the models go).
    void release() {
        for (std::size_t i = 0; i < kRegions; ++i) {
            Region& g = regions()[i];
            if (g.owner != this) continue;
            protect(g.lo, g.hi - g.lo, PROT_READ | PROT_WRITE);
            if (!armed_) continue;
            for (std::size_t n = 0; n < g.written; ++n) g.noted[g.pages[n]] = 0;
            g.written = 0;
        }
        armed_ = false;
    }

    const StateLayout& layout_;
    const Vtestbench& a_;
    const Vtestbench& b_;
    const std::size_t page_;
    std::vector<Range> whole_;
    std::vector<std::vector<unsigned char>> noted_;
    std::vector<std::vector<std::size_t>> pages_;
    bool armed_ = false;
    std::uint64_t compared_ = 0;
};

}  // namespace vt_state
