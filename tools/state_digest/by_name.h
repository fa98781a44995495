// The model state by member name: every member the member table names inside the state layout's
// ranges, taken in name order, so that two builds whose state structs hold the same members in
// other places (a member moved to another struct, members reordered) give the same digest and the
// same dump. Padding is left out (it holds no state). Members named in a leave-out list are left out
// too (a member that one build adds, or one whose meaning a change alters), so that the rest can be
// shown to keep its values. The state digest tool's by-name mode uses it.
//
// It reads the member table and the state layout only through what both have offered since the
// table was first generated, so that this header builds against an older tree's state headers too
// (scripts/compare-state builds the digest tool that way for a build that has no by-name mode).
#pragma once

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "member_table.h"
#include "state_layout.h"

namespace vt_state {

class ByName {
public:
    // `leaveOut`: names of members to leave out, each with all it holds ("core.ocd_state"; "apb0.dma_tx"
    // for every element of that array of structs, "apb0.dma_tx[1]" for one); names this build has not
    // are ignored (leftOut() gives those it had).
    explicit ByName(const StateLayout& layout, const std::vector<std::string>& leaveOut = {}) {
        const MemberTable& table = memberTable();
        auto inside = [&layout](const MemberTable::Entry& e) {
            for (const Range& r : layout.ranges())
                if (r.top == e.top && e.begin >= r.begin && e.end <= r.end) return true;
            return false;
        };
        auto within = [](const std::string& name, const std::string& whole) {
            return name.compare(0, whole.size(), whole) == 0 &&
                   (name.size() == whole.size() || name[whole.size()] == '[' || name[whole.size()] == '.');
        };
        auto take = [&](const MemberTable::Entry& e) {
            if (!inside(e)) return;
            bool out = false;
            for (const std::string& whole : leaveOut) {
                if (!within(e.name, whole)) continue;
                out = true;
                if (std::find(leftOut_.begin(), leftOut_.end(), whole) == leftOut_.end()) leftOut_.push_back(whole);
            }
            if (!out) members_.push_back(&e);
        };
        for (const MemberTable::Entry& e : table.entries()) take(e);
        for (const MemberTable::Entry& e : table.bookkeeping()) take(e);
        std::sort(leftOut_.begin(), leftOut_.end());
        std::stable_sort(members_.begin(), members_.end(),
                         [](const MemberTable::Entry* a, const MemberTable::Entry* b) { return a->name < b->name; });
        // The names and sizes start the digest: builds whose members differ differ from the first tick.
        for (const MemberTable::Entry* e : members_) {
            for (char ch : e->name) seed_ = (seed_ ^ static_cast<unsigned char>(ch)) * kPrime;
            seed_ = (seed_ ^ (e->end - e->begin)) * kPrime;
            bytes_ += e->end - e->begin;
        }
    }

    // The members in name order.
    const std::vector<const MemberTable::Entry*>& members() const { return members_; }
    // The members of the leave-out list that this build has, in name order.
    const std::vector<std::string>& leftOut() const { return leftOut_; }
    std::size_t bytes() const { return bytes_; }

    // A 64-bit digest of the members' bytes in name order: equal states give equal digests.
    std::uint64_t digest(const Vtestbench& model) const {
        std::uint64_t h[4] = {seed_, 1, 2, 3};
        for (const MemberTable::Entry* e : members_) {
            const unsigned char* p = base(model, *e);
            std::size_t i = e->begin;
            for (; i + 32 <= e->end; i += 32) {
                std::uint64_t w[4];
                std::memcpy(w, p + i, sizeof w);
                for (int l = 0; l < 4; ++l) h[l] = ((h[l] ^ w[l]) * kPrime) ^ (h[l] >> 31);
            }
            for (; i < e->end; ++i) h[0] = (h[0] ^ p[i]) * kPrime;
        }
        return h[0] ^ (h[1] * 3) ^ (h[2] * 5) ^ (h[3] * 7);
    }

    // One line per member in name order, "<name> <value>" for a scalar and "<name> [<elements> x
    // <bytes>]" for an array, each array followed by a line per element that is not zero. A value
    // of up to eight bytes is written as a number in hex, a wider one as its bytes in memory order.
    void dump(const Vtestbench& model, std::FILE* out) const {
        const MemberTable& table = memberTable();
        for (const MemberTable::Entry* e : members_) {
            const unsigned char* p = base(model, *e);
            if (!e->dims[0]) {
                std::fprintf(out, "%s ", e->name.c_str());
                value(p + e->begin, e->element, out);
                continue;
            }
            std::fprintf(out, "%s [%zu x %zu]\n", e->name.c_str(), (e->end - e->begin) / e->element, e->element);
            for (std::size_t at = e->begin; at < e->end; at += e->element) {
                if (std::all_of(p + at, p + at + e->element, [](unsigned char b) { return b == 0; })) continue;
                const std::string name = table.name(e->top, at);
                std::fprintf(out, "%s ", name.substr(0, name.find(" (byte")).c_str());
                value(p + at, e->element, out);
            }
        }
    }

private:
    static constexpr std::uint64_t kPrime = 0x100000001b3ull;

    static void value(const unsigned char* p, std::size_t bytes, std::FILE* out) {
        if (bytes <= 8) {
            std::uint64_t v = 0;
            for (std::size_t b = bytes; b-- > 0;) v = (v << 8) | p[b];
            std::fprintf(out, "%" PRIx64 "\n", v);
            return;
        }
        for (std::size_t b = 0; b < bytes; ++b) std::fprintf(out, "%02x", p[b]);
        std::fputc('\n', out);
    }

    static const unsigned char* base(const Vtestbench& model, const MemberTable::Entry& e) {
        return e.top ? reinterpret_cast<const unsigned char*>(&model)
                     : reinterpret_cast<const unsigned char*>(model.__VlSymsp);
    }

    std::vector<const MemberTable::Entry*> members_;
    std::vector<std::string> leftOut_;
    std::uint64_t seed_ = 0xcbf29ce484222325ull;
    std::size_t bytes_ = 0;
};

}  // namespace vt_state
