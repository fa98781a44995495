// The state by member name: it covers every named byte of the state once, and a change to one
// member changes the digest and is named in the dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "by_name.h"
#include "member_table.h"
#include "state_layout.h"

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

}  // namespace
