// Whole model states copied and compared at the cost of what moved, for a test that keeps many
// models and copies them into one another all the time (the perturbation test: a block run on a
// real state and on that state with other bytes, compared after each run). The large ranges of the
// state (the ROM and the RAM arrays: megabytes, of which a block's run writes a page or two at most)
// carry a tag per page: two pages with the same tag hold the same bytes, so a copy takes only the
// pages whose tags differ and a comparison reads only those.
//
// Every page of a large range is read-only while its tag may be shared. The first write to it
// faults, whoever makes it (a block's run, the test's own code); the fault handler gives the page a
// tag of its own, unlike every other, and makes it writable, and the write goes through. A writable
// page's tag is therefore never held by another page, and a copy that passes a tag on first makes
// the page it comes from read-only again. The test's own writes may say beforehand what they will
// write (`written`, `copyStretch`): the pages take new tags without a fault each.
//
// A fault outside every tagged page goes to the handler installed before, as if this one were not
// there. The kernel must not write into a tagged page (a read() into the ROM array): that fails
// instead of faulting. POSIX only: mprotect and a SIGSEGV handler. One set of tagged models at a
// time.
#pragma once

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "state_layout.h"
#include "whole_pages.h"

namespace vt_state {

class PageTags {
public:
    // A range of the layout of at least this many bytes is tagged.
    static constexpr std::size_t kTaggedAtLeast = 1u << 20;

    PageTags(const StateLayout& layout, const std::vector<Vtestbench*>& models)
        : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        // The tagged spans: the whole pages of each large range, the same offsets in every model
        // (the symbol tables are allocated alike, so their pages lie alike: checked below). The bytes
        // outside them are copied and compared whole.
        const auto* first = reinterpret_cast<const unsigned char*>(models.front()->__VlSymsp);
        for (const Range& r : layout.ranges()) {
            const Span s = r.top || r.end - r.begin < kTaggedAtLeast ? Span{r.begin, r.begin}
                                                                      : wholePages(first, r, page_);
            if (s.begin >= s.end) {
                whole_.push_back(r);
                continue;
            }
            whole_.push_back({r.where, false, r.begin, s.begin});
            whole_.push_back({r.where, false, s.end, r.end});
            spans_.push_back(s);
        }
        // Pages of equal bytes take one tag (most of a ROM or a RAM is zeros, and two states of one
        // image share their code), so a copy between two models moves only the pages that differ.
        std::unordered_map<std::uint64_t, std::vector<std::pair<const unsigned char*, std::uint64_t>>> seen;
        auto tagOf = [&](const unsigned char* page) {
            std::uint64_t h = 0xcbf29ce484222325ull;
            for (std::size_t i = 0; i < page_; i += 8) {
                std::uint64_t w;
                std::memcpy(&w, page + i, sizeof w);
                h = (h ^ w) * 0x100000001b3ull;
            }
            auto& alike = seen[h];
            for (const auto& [known, tag] : alike)
                if (std::memcmp(known, page, page_) == 0) return tag;
            alike.emplace_back(page, ++counter());
            return counter();
        };
        for (Vtestbench* m : models) {
            const auto* syms = reinterpret_cast<const unsigned char*>(m->__VlSymsp);
            for (const Span& s : spans_) {
                const Span here = wholePages(syms, Range{"", false, s.begin, s.end}, page_);
                if (here.begin != s.begin || here.end != s.end) std::abort();  // differently aligned
            }
            Model& t = models_.emplace_back();
            t.m = m;
            for (const Span& s : spans_) {
                Region& g = t.regions.emplace_back();
                g.lo = reinterpret_cast<std::uintptr_t>(syms) + s.begin;
                const std::size_t n = (s.end - s.begin) / page_;
                g.tags.resize(n);
                for (std::size_t p = 0; p < n; ++p) g.tags[p] = tagOf(syms + s.begin + p * page_);
                g.isWritable.assign(n, 0);
                g.writable.reserve(n);  // the fault handler's notes never allocate
            }
        }
        install();
        for (Model& t : models_)
            for (Region& g : t.regions) protect(g.lo, g.tags.size() * page_, PROT_READ);
    }
    ~PageTags() {
        for (Model& t : models_)
            for (Region& g : t.regions) protect(g.lo, g.tags.size() * page_, PROT_READ | PROT_WRITE);
        active() = nullptr;
        sigaction(SIGSEGV, &previous(), nullptr);
    }
    PageTags(const PageTags&) = delete;
    PageTags& operator=(const PageTags&) = delete;

    // Every byte of the state's ranges copied from one model into another: of the tagged pages only
    // those whose tags differ.
    void copy(Vtestbench& to, Vtestbench& from) {
        for (const Range& r : whole_)
            std::memcpy(base(to, r.top) + r.begin, base(from, r.top) + r.begin, r.end - r.begin);
        Model& a = of(to);
        Model& b = of(from);
        for (std::size_t i = 0; i < spans_.size(); ++i) copyPages(a.regions[i], b.regions[i], 0, a.regions[i].tags.size());
    }

    // The bytes [begin, end) of the symbol table (or of the top object) copied from one model into
    // another: the tagged pages they cover whole as `copy` takes them, the rest as written.
    void copyStretch(Vtestbench& to, Vtestbench& from, bool top, std::size_t begin, std::size_t end) {
        std::size_t at = begin;
        for (std::size_t i = 0; i < spans_.size() && !top; ++i) {
            const Span& s = spans_[i];
            const std::size_t lo = at > s.begin ? at : s.begin;
            const std::size_t hi = end < s.end ? end : s.end;
            if (lo >= hi) continue;
            const std::size_t p0 = (lo - s.begin + page_ - 1) / page_, p1 = (hi - s.begin) / page_;
            if (p0 >= p1) continue;
            const std::size_t whole0 = s.begin + p0 * page_, whole1 = s.begin + p1 * page_;
            written(to, top, at, whole0);
            std::memcpy(base(to, top) + at, base(from, top) + at, whole0 - at);
            copyPages(of(to).regions[i], of(from).regions[i], p0, p1);
            at = whole1;
        }
        written(to, top, at, end);
        std::memcpy(base(to, top) + at, base(from, top) + at, end - at);
    }

    // The test is about to write the bytes [begin, end) of a model: the tagged pages they meet take
    // tags of their own and become writable (as a fault would make them, without one per page).
    void written(Vtestbench& m, bool top, std::size_t begin, std::size_t end) {
        if (top || begin >= end) return;
        for (std::size_t i = 0; i < spans_.size(); ++i) {
            const std::size_t lo = begin > spans_[i].begin ? begin : spans_[i].begin;
            const std::size_t hi = end < spans_[i].end ? end : spans_[i].end;
            if (lo >= hi) continue;
            Region& g = of(m).regions[i];
            const std::size_t p0 = (lo - spans_[i].begin) / page_, p1 = (hi - 1 - spans_[i].begin) / page_ + 1;
            std::size_t run = p1;  // the first page of a run of read-only ones
            for (std::size_t p = p0; p <= p1; ++p) {
                if (p < p1 && !g.isWritable[p]) {
                    if (run == p1) run = p;
                    g.isWritable[p] = 1;
                    g.writable.push_back(p);
                } else if (run != p1) {
                    protect(g.lo + run * page_, (p - run) * page_, PROT_READ | PROT_WRITE);
                    run = p1;
                }
                if (p < p1) g.tags[p] = ++counter();
            }
        }
    }

    // Calls f(top, begin, end) for each stretch of the state in which two models may differ: every
    // byte outside the tagged pages, and each tagged page whose tags differ.
    template <typename F>
    void eachStretchThatMayDiffer(Vtestbench& x, Vtestbench& y, F f) {
        for (const Range& r : whole_)
            if (r.begin < r.end) f(r.top, r.begin, r.end);
        Model& a = of(x);
        Model& b = of(y);
        for (std::size_t i = 0; i < spans_.size(); ++i)
            for (std::size_t p = 0; p < a.regions[i].tags.size(); ++p)
                if (a.regions[i].tags[p] != b.regions[i].tags[p])
                    f(false, spans_[i].begin + p * page_, spans_[i].begin + (p + 1) * page_);
    }

private:
    using Span = PageSpan;
    struct Region {
        std::uintptr_t lo = 0;                   // the first page's address
        std::vector<std::uint64_t> tags;         // per page
        std::vector<unsigned char> isWritable;   // per page: writable without a fault
        std::vector<std::size_t> writable;       // those pages, in the order they became writable
    };
    struct Model {
        Vtestbench* m = nullptr;
        std::vector<Region> regions;  // one per tagged span
    };

    // Pages [p0, p1) of one model's region copied from another's where their tags differ. Both
    // models' writable pages are made read-only first: their tags are their own, so the source's
    // may be passed on and the target's pages are among those copied.
    void copyPages(Region& to, Region& from, std::size_t p0, std::size_t p1) {
        seal(from);
        seal(to);
        std::size_t run = p1;  // the first page of a run of pages to copy
        for (std::size_t p = p0; p <= p1; ++p) {
            if (p < p1 && to.tags[p] != from.tags[p]) {
                if (run == p1) run = p;
                to.tags[p] = from.tags[p];
            } else if (run != p1) {
                const std::size_t bytes = (p - run) * page_;
                protect(to.lo + run * page_, bytes, PROT_READ | PROT_WRITE);
                std::memcpy(reinterpret_cast<void*>(to.lo + run * page_), reinterpret_cast<const void*>(from.lo + run * page_), bytes);
                protect(to.lo + run * page_, bytes, PROT_READ);
                run = p1;
            }
        }
    }

    // A region's writable pages read-only again, in runs of neighbouring pages.
    void seal(Region& g) {
        if (g.writable.empty()) return;
        std::sort(g.writable.begin(), g.writable.end());
        std::size_t run = 0;
        for (std::size_t n = 1; n <= g.writable.size(); ++n) {
            if (n < g.writable.size() && g.writable[n] == g.writable[n - 1] + 1) continue;
            protect(g.lo + g.writable[run] * page_, (g.writable[n - 1] + 1 - g.writable[run]) * page_, PROT_READ);
            run = n;
        }
        for (std::size_t p : g.writable) g.isWritable[p] = 0;
        g.writable.clear();
    }

    static unsigned char* base(Vtestbench& m, bool top) {
        return top ? reinterpret_cast<unsigned char*>(&m) : reinterpret_cast<unsigned char*>(m.__VlSymsp);
    }

    Model& of(Vtestbench& m) {
        for (Model& t : models_)
            if (t.m == &m) return t;
        std::abort();  // a model not tagged
    }

    static std::uint64_t& counter() {
        static std::uint64_t c = 0;
        return c;
    }
    static PageTags*& active() {
        static PageTags* a = nullptr;
        return a;
    }
    static struct sigaction& previous() {
        static struct sigaction p = {};
        return p;
    }

    static void onFault(int sig, siginfo_t* info, void* context) {
        const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
        if (PageTags* self = active(); self && info->si_code == SEGV_ACCERR) {
            for (Model& t : self->models_) {
                for (Region& g : t.regions) {
                    if (at < g.lo || at >= g.lo + g.tags.size() * self->page_) continue;
                    const std::size_t p = (at - g.lo) / self->page_;
                    g.tags[p] = ++counter();
                    if (!g.isWritable[p]) {
                        g.isWritable[p] = 1;
                        g.writable.push_back(p);
                    }
                    mprotect(reinterpret_cast<void*>(g.lo + p * self->page_), self->page_, PROT_READ | PROT_WRITE);
                    return;
                }
            }
        }
        // Not a tagged page: the handler before this one takes the fault when the access is made
        // again (the default one ends the process as without the tags).
        (void)sig;
        (void)context;
        sigaction(SIGSEGV, &previous(), nullptr);
    }

    void install() {
        if (active()) std::abort();  // one set of tagged models at a time
        active() = this;
        struct sigaction s = {};
        s.sa_sigaction = &PageTags::onFault;
        s.sa_flags = SA_SIGINFO;
        sigemptyset(&s.sa_mask);
        sigaction(SIGSEGV, &s, &previous());
    }

    void protect(std::uintptr_t at, std::size_t bytes, int how) const {
        if (mprotect(reinterpret_cast<void*>(at), bytes, how) != 0) std::abort();
    }

    const std::size_t page_;
    std::vector<Range> whole_;
    std::vector<Span> spans_;
    std::vector<Model> models_;
};

}  // namespace vt_state
