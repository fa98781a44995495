// The state by member name: it covers every named byte of the state once, and a change to one
// member changes the digest and is named in the dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "by_name.h"
#include "member_table.h"
#include "state_layout.h"

// Every aligned allocation of this program (the models' symbol tables among them) starts filled with a
// byte that differs from the one before, as memory that held other data does.
namespace {
unsigned char nextFill = 0xA5;
}  // namespace

void* operator new(std::size_t n, std::align_val_t align) {
    const auto a = static_cast<std::size_t>(align);
    void* p = std::aligned_alloc(a, (n + a - 1) / a * a);
    if (!p) throw std::bad_alloc();
    std::memset(p, nextFill, n);
    nextFill = static_cast<unsigned char>(nextFill * 5 + 1);
    return p;
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

std::vector<std::string> dumpLines(const vt_state::ByName& named, const Vtestbench& model) {
    std::FILE* f = std::tmpfile();
    named.dump(model, f);
    std::rewind(f);
    std::vector<std::string> lines;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, f)) lines.emplace_back(buf, std::string(buf).find('\n'));
    std::fclose(f);
    return lines;
}

// Every byte of the state layout is in exactly one member taken by name, or in no member at all
// (padding): a member left out would be state that the by-name digest does not see.
TEST(ByName, CoversEveryNamedByteOnce) {
    auto model = std::make_unique<Vtestbench>("TOP");
    const vt_state::StateLayout layout(*model, *model);
    const vt_state::ByName named(layout);
    // Bytes taken, from the symbol table (seen[0]) and from the top object (seen[1]).
    std::vector<unsigned char> seen[2];
    for (const vt_state::Range& r : layout.ranges())
        if (seen[r.top].size() < r.end) seen[r.top].resize(r.end);
    for (const vt_state::MemberTable::Entry* e : named.members()) {
        ASSERT_LE(e->end, seen[e->top].size()) << e->name;
        for (std::size_t at = e->begin; at < e->end; ++at)
            ASSERT_EQ(seen[e->top][at]++, 0) << e->name << " overlaps another member";
    }
    std::size_t padding = 0;
    for (const vt_state::Range& r : layout.ranges()) {
        for (std::size_t at = r.begin; at < r.end; ++at) {
            if (seen[r.top][at]) continue;
            ASSERT_EQ(vt_state::memberTable().find(r.top, at), nullptr)
                << vt_state::memberTable().name(r.top, at) << " is state but not taken by name";
            ++padding;
        }
    }
    EXPECT_EQ(named.bytes() + padding, layout.bytes());
}

// One member changed in a second model: the digests differ and the dumps differ in that member's
// line only, named with its instance and indices.
TEST(ByName, NamesTheMemberThatDiffers) {
    struct Case {
        const char* member;
        void (*change)(Vtestbench&);
    };
    const Case cases[] = {
        {"core.ocd_fifo[2]", [](Vtestbench& m) { m.__VlSymsp->core.ocd_fifo[2] = 0x1234; }},
        {"core.ocd_state", [](Vtestbench& m) { m.__VlSymsp->core.ocd_state = 3; }},
        {"apb0.dma_tx[1].run", [](Vtestbench& m) { m.__VlSymsp->apb0.dma_tx[1].run = 1; }},
        {"top.rstn", [](Vtestbench& m) { m.rstn = 1; }},
    };
    auto base = std::make_unique<Vtestbench>("BASE");
    const vt_state::StateLayout layout(*base, *base);
    const vt_state::ByName named(layout);
    const std::vector<std::string> before = dumpLines(named, *base);
    for (const Case& c : cases) {
        auto changed = std::make_unique<Vtestbench>("CHANGED");
        c.change(*changed);
        EXPECT_NE(named.digest(*changed), named.digest(*base)) << c.member;
        const std::vector<std::string> after = dumpLines(named, *changed);
        std::vector<std::string> differing;
        std::set<std::string> old(before.begin(), before.end());
        for (const std::string& line : after)
            if (!old.count(line)) differing.push_back(line.substr(0, line.find(' ')));
        EXPECT_EQ(differing, std::vector<std::string>{c.member}) << c.member;
    }
}

// A member left out (as compare-state leaves out a member that one build adds): a change to it leaves
// the digest and the dump as they were, a change to any other member still shows, and a name this build
// has not is ignored.
TEST(ByName, LeavesOutTheNamedMembersOnly) {
    auto base = std::make_unique<Vtestbench>("BASE");
    const vt_state::StateLayout layout(*base, *base);
    const vt_state::ByName named(layout, {"core.ocd_state", "apb0.dma_tx", "core.no_such_member"});
    EXPECT_EQ(named.leftOut(), (std::vector<std::string>{"apb0.dma_tx", "core.ocd_state"}));
    const vt_state::ByName all(layout);
    std::size_t dmaTx = 0;  // the fields of every element of the array of structs
    for (const vt_state::MemberTable::Entry* e : all.members()) dmaTx += e->name.rfind("apb0.dma_tx[", 0) == 0;
    EXPECT_GT(dmaTx, 2u);
    EXPECT_EQ(named.members().size() + 1 + dmaTx, all.members().size());

    const std::vector<std::string> before = dumpLines(named, *base);
    struct Case {
        const char* member;
        bool seen;
        void (*change)(Vtestbench&);
    };
    const Case cases[] = {
        {"core.ocd_state", false, [](Vtestbench& m) { m.__VlSymsp->core.ocd_state = 3; }},
        {"apb0.dma_tx[1].run", false, [](Vtestbench& m) { m.__VlSymsp->apb0.dma_tx[1].run = 1; }},
        {"core.ocd_fifo[2]", true, [](Vtestbench& m) { m.__VlSymsp->core.ocd_fifo[2] = 0x1234; }},
    };
    for (const Case& c : cases) {
        auto changed = std::make_unique<Vtestbench>("CHANGED");
        c.change(*changed);
        EXPECT_EQ(named.digest(*changed) != named.digest(*base), c.seen) << c.member;
        EXPECT_EQ(dumpLines(named, *changed) != before, c.seen) << c.member;
        EXPECT_NE(all.digest(*changed), all.digest(*base)) << c.member;
    }
    for (const std::string& line : before) {
        EXPECT_NE(line.rfind("core.ocd_state ", 0), 0u) << line;
        EXPECT_NE(line.rfind("apb0.dma_tx ", 0), 0u) << line;
        EXPECT_NE(line.rfind("apb0.dma_tx[", 0), 0u) << line;
    }
}

// Two models built in memory that held different bytes start with the same state, padding included:
// the state is compared byte by byte, so what the process allocated and freed before must not show
// (as it did when a test program ran all its tests in one process).
TEST(ByName, ModelsBuiltInUsedMemoryStartAlike) {
    auto first = std::make_unique<Vtestbench>("TOP");
    auto second = std::make_unique<Vtestbench>("TOP");
    const vt_state::StateLayout layout(*first, *second);
    vt_state::Difference d;
    EXPECT_FALSE(layout.firstDifference(*first, *second, d)) << d.where << " at byte offset " << d.offset << d.part;
}

}  // namespace
