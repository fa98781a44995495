// Instruction refill engine: line fills over the ROM port's second read line.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

struct Fill {
    int hart;
    std::vector<std::pair<IData, IData>> words;  // (word index, word) written into the data arrays
    std::vector<IData> tags;                       // tags written into the tag arrays
};

// Runs the chip, recording what the register stage hands to the harts' arrays; a hart's miss
// goes away once its line is complete.
struct RefillRun {
    explicit RefillRun(Chip& c) : chip(c) {}

    // The harts' tag compare reports the misses while their fetch sequencers compare; a miss also
    // loads the hart's fetch address.
    void miss(std::initializer_list<std::pair<int, IData>> fetches) {
        for (const auto& f : fetches) {
            chip.core.hart_rstn[f.first] = 1;
            chip.core.fetch_seq_state[f.first] = kSeqCompare;
            chip.core.hart_pc_half[f.first] = f.second >> 1;
            chip.core.ifetch_miss |= 1u << f.first;
        }
    }

    void run(int n) {
        for (int i = 0; i < n; ++i) {
            chip.edge();
            if (chip.core.rom_rd_req_b) ++read_clocks;
            for (int k = 0; k < 4; ++k) {
                if (chip.core.refill_data_way[k] || chip.core.refill_tag_way[k]) {
                    if (fills.empty() || fills.back().hart != k || fills.back().tags.size()) fills.push_back({k, {}, {}});
                }
                // What the register stage took at this edge for the instruction arrays.
                const Vtestbench_processor_core& c = chip.core;
                if (c.refill_data_way[k]) fills.back().words.emplace_back(c.bank_fill_index, c.bank_fill_word);
                if (c.refill_tag_way[k]) fills.back().tags.push_back(c.bank_fill_tag);
                // A waiting hart's fetch-valid bit is 0, so it raises no miss.
                if (chip.core.fetch_seq_state[k] == kSeqFill) chip.core.ifetch_miss &= ~(1u << k);
                // Told that its line is complete, the hart is done here: it goes back into reset.
                if (chip.core.fetch_seq_state[k] == kSeqReread) chip.core.hart_rstn[k] = 0;
            }
        }
    }

    Chip& chip;
    std::vector<Fill> fills;
    int read_clocks = 0;
};

void fill_rom(Chip& chip, IData line) {
    for (IData i = 0; i < 8; ++i) chip.s->rom.mem[(line >> 2) + i] = 0xF0000000U | (line + 4 * i);
}

void expect_line(const Chip& chip, const Fill& f, IData fetch) {
    const IData line = fetch & ~0x1FU;
    const IData base = ((fetch >> 5) & 0x7F) * 8;
    ASSERT_EQ(f.words.size(), 8u);
    for (IData b = 0; b < 8; ++b) {
        EXPECT_EQ(f.words[b].first, (base + b) & 0x3FF);
        EXPECT_EQ(f.words[b].second, chip.s->rom.mem[(line >> 2) + b]);
    }
    EXPECT_EQ(f.tags, std::vector<IData>{((fetch >> 12) << 1) | 1});
}

TEST(Refill, AMissFillsTheEightWordsOfItsLine) {
    const IData fetches[] = {0x1234, 0x1220, 0x123C, 0x3FFFE0};
    for (IData fetch : fetches) {
        Chip chip;
        fill_rom(chip, fetch & ~0x1FU);
        RefillRun r(chip);
        r.miss({{2, fetch}});
        r.run(30);
        ASSERT_EQ(r.fills.size(), 1u) << std::hex << fetch;
        EXPECT_EQ(r.fills[0].hart, 2);
        expect_line(chip, r.fills[0], fetch);
        EXPECT_EQ(r.read_clocks, 8);
        EXPECT_FALSE(chip.core.refill_error & 0x4);
        EXPECT_EQ(chip.core.sys_bus_start_en, 1);
        EXPECT_EQ(chip.core.refill_active, 0);
    }
}

TEST(Refill, AFetchBeyondTheRomLeavesTheErrorBitSet) {
    Chip chip;
    RefillRun r(chip);
    r.miss({{1, 0x00400000}});
    r.run(30);
    EXPECT_TRUE(chip.core.refill_error & 0x2);
}

TEST(Refill, RequestingHartsAreServedInTurnAfterTheLastOne) {
    struct Case {
        CData last_served;
        std::vector<int> order;
    };
    const Case cases[] = {{3, {0, 2}}, {0, {2, 0}}, {2, {0, 2}}};
    for (const Case& c : cases) {
        Chip chip;
        chip.core.refill_ptr = c.last_served;
        fill_rom(chip, 0x2000);
        fill_rom(chip, 0x3040);
        RefillRun r(chip);
        r.miss({{0, 0x2004}, {2, 0x3040}});
        r.run(60);
        ASSERT_EQ(r.fills.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(r.fills[i].hart, c.order[i]);
            expect_line(chip, r.fills[i], c.order[i] == 0 ? 0x2004 : 0x3040);
        }
    }
}

TEST(Refill, RefillReadsAndBusReadsNeverShareAClock) {
    for (int delay = 0; delay < 6; ++delay) {
        Chip chip;
        fill_rom(chip, 0x800);
        chip.s->rom.mem[0x1000 >> 2] = 0xB0B0B0B0;
        RefillRun r(chip);
        chip.submit(1, single_read(0x1000));
        r.run(delay);
        r.miss({{3, 0x810}});
        chip.submit(0, single_read(0x1000));
        r.run(60);
        EXPECT_FALSE(chip.both_rom_reads) << delay;
        ASSERT_EQ(r.fills.size(), 1u) << delay;
        expect_line(chip, r.fills[0], 0x810);
        EXPECT_EQ(chip.words(1), std::vector<IData>{0xB0B0B0B0}) << delay;
        EXPECT_EQ(chip.words(0), std::vector<IData>{0xB0B0B0B0}) << delay;
    }
}

// While a line is filled the bus grants nobody; a master that holds the pointer and waits then
// gives way to the debugger, which the bus takes first once the fill is over. Without a fill the
// waiting owner goes first. The pointer moves to the debugger at the clock after it starts
// waiting, and only while the fill still stops the bus: a debugger that starts waiting in the
// fill's last clock comes too late, and the owner goes first, whether it has waited alone through
// most of the fill or only for a clock. An owner whose read was granted just before the fill stopped
// the bus keeps the bus, and its word, until its read is over, though the debugger waits meanwhile.
TEST(Refill, TheDebuggerOvertakesTheWaitingOwnerWhileALineIsFilled) {
    struct Case {
        const char* what;
        bool fill;
        int owner_at, debugger_at;  // edges after the miss (the fill stops the bus from edge 2 to 10)
        std::vector<int> order;
    };
    const Case cases[] = {
        {"no fill", false, 0, 0, {0, 7}},
        {"a fill in progress", true, 2, 2, {7, 0}},
        {"the owner alone through the fill, the debugger two clocks before its end", true, 2, 8, {7, 0}},
        {"the owner alone through the fill, the debugger in its last clock", true, 2, 9, {0, 7}},
        {"the owner a clock before the debugger, in the fill's last clock", true, 8, 9, {0, 7}},
        {"the owner's read granted as the fill begins, the debugger waiting from the start", true, 0, 0, {0, 7}},
    };
    for (const Case& k : cases) {
        Chip chip;
        fill_rom(chip, 0x800);
        chip.s->rom.mem[0x1000 >> 2] = 0xA0A0A0A0;
        chip.s->rom.mem[0x1004 >> 2] = 0x70707070;
        RefillRun r(chip);
        if (k.fill) r.miss({{3, 0x810}});
        r.run(k.owner_at);
        if (k.fill && k.owner_at >= 2) {
            ASSERT_EQ(chip.core.sys_bus_start_en, 0) << k.what;
        }
        chip.submit(0, single_read(0x1000));  // master 0 holds the pointer after reset
        r.run(k.debugger_at - k.owner_at);
        if (k.fill && k.debugger_at >= 2) {
            ASSERT_EQ(chip.core.sys_bus_start_en, 0) << k.what;
        }
        chip.submit(7, single_read(0x1004));
        r.run(60);
        EXPECT_EQ(chip.grant_order, k.order) << k.what;
        EXPECT_EQ(chip.words(0), std::vector<IData>{0xA0A0A0A0}) << k.what;
        EXPECT_EQ(chip.words(7), std::vector<IData>{0x70707070}) << k.what;
        EXPECT_FALSE(chip.both_rom_reads) << k.what;
        if (k.fill) {
            ASSERT_EQ(r.fills.size(), 1u) << k.what;
            expect_line(chip, r.fills[0], 0x810);
        }
    }
}

}  // namespace
