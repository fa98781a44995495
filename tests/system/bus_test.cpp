// System bus: arbitration among competing masters, bursts, atomics, reservations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixture.h"

namespace {

constexpr IData kRam = 0x40000000U;
inline IData ram_index(IData addr) { return (addr >> 2) & 0xFFFFF; }

TEST(SystemBus, TwoHartsAndTheDebuggerAreServedOneAtATimeDebuggerFirst) {
    Chip chip;
    for (IData i = 0; i < 4; ++i) chip.s->rom.mem[0x40 + i] = 0xC0DE0000U + i;
    chip.submit(0, single_read(0x100));
    chip.submit(1, single_read(0x104));
    chip.run(1);
    chip.submit(7, single_read(0x108));
    chip.submit(2, single_read(0x10C));
    chip.run(40);

    // The owner (master 0 after reset) is waiting, so it goes first; the debugger overtakes the
    // harts still waiting; then the search goes on after the owner.
    EXPECT_EQ(chip.grant_order, (std::vector<int>{0, 7, 1, 2}));
    EXPECT_FALSE(chip.overlapping_owners);
    const int order[] = {0, 1, 7, 2};
    for (int m : order) {
        ASSERT_EQ(chip.words(m).size(), 1u) << "master " << m;
        EXPECT_EQ(chip.words(m)[0], chip.s->rom.mem[0x40 + (m == 7 ? 2 : m == 2 ? 3 : m)]) << m;
        EXPECT_TRUE((chip.core.sys_bus_done >> m) & 1) << m;
        EXPECT_FALSE((chip.core.sys_bus_err >> m) & 1) << m;
    }
}

// After the debugger (master 7) the round-robin search wraps to master 0 and goes up from there:
// masters that asked while the debugger held the bus are served from master 0 on, whatever their
// order of asking.
TEST(SystemBus, AfterTheDebuggerTheSearchStartsAtMasterZero) {
    struct Case {
        std::vector<int> waiting;  // in the order they ask
        std::vector<int> order;    // the grants that follow
    };
    const Case cases[] = {
        {{3, 0}, {7, 0, 3}},
        {{6, 5}, {7, 5, 6}},
        {{4, 1, 2}, {7, 1, 2, 4}},
    };
    for (const Case& c : cases) {
        Chip chip;
        chip.submit(7, single_read(0x100));
        chip.run(2);
        ASSERT_NE(chip.core.sys_bus_mst_state[7], 0);
        for (int m : c.waiting) {
            chip.submit(m, single_read(kRam + 0x40u * m));
            chip.edge();
        }
        chip.run(40);
        EXPECT_EQ(chip.grant_order, c.order) << c.waiting[0];
        EXPECT_FALSE(chip.overlapping_owners);
    }
}

TEST(SystemBus, TheOwnerKeepsTheBusWhileNobodyWaits) {
    Chip chip;
    chip.submit(3, single_read(0x0));
    chip.run_until_idle(3);
    chip.run(5);
    EXPECT_EQ(chip.core.sys_req_grant, 0x08);
    EXPECT_EQ(chip.core.sys_bus_grant_ptr, 0x08);
}

TEST(SystemBus, ReadAndWriteTimingAndErrors) {
    struct Case {
        const char* what;
        Request req;
        bool error;
    };
    const Case cases[] = {
        {"last ROM word", single_read(0x003FFFFC), false},
        {"just past the ROM", single_read(0x00400000), true},
        {"APB window goes to the ROM port", single_read(0xE0000000), true},
        {"RAM word", single_read(kRam + 0x10), false},
    };
    for (const Case& c : cases) {
        Chip chip;
        chip.s->rom.mem[0xFFFFF] = 0x12345678;
        chip.ram[4] = 0x9ABCDEF0;
        chip.submit(1, c.req);
        int first_port_read = -1, word_at = -1;
        for (int i = 0; i < 12; ++i) {
            chip.edge();
            if (first_port_read < 0 && (chip.core.rom_rd_req || chip.core.ram_rd_req)) first_port_read = i;
            if (word_at < 0 && (chip.core.sys_bus_resp_valid & 0x02)) word_at = i;
        }
        EXPECT_EQ(word_at - first_port_read, 2) << c.what;  // the word comes two clocks later
        EXPECT_EQ(bool(chip.core.sys_bus_err & 0x02), c.error) << c.what;
        if (!c.error) {
            EXPECT_EQ(chip.words(1).at(0), (c.req.beats[0].addr >> 28) == 4 ? 0x9ABCDEF0U : 0x12345678U) << c.what;
        }
    }
}

// An atomic add as a hart presents it: a read of the word whose beats all carry the operand; the
// bus keeps the word of beat `word`.
Request atomic_add(IData addr, IData operand, int beats = 4, CData word = 0) {
    Request r = burst_read(addr, beats);
    for (Beat& b : r.beats) {
        b.addr = addr;
        b.wdata = operand;
    }
    r.amo = 2;
    r.beat = word;
    return r;
}

// The response bits of single transfers and of a burst read, clock by clock (half a row's string of
// edges from the request, twice): the accept and done bits drop when the bus takes the request; a
// read's accept returns in its read state, a write's at its grant, and done follows one clock later;
// an atomic's accept stays low through its read and write-back and returns with done; a burst read's
// accept returns at its grant, like a write's, and its done comes two clocks later than a single
// read's (its first port read waits for the beat the master presents in the clock after the grant,
// and its read ends one clock after its last port read) and one more for every further beat. The second transfer is granted at once (its master still owns the
// bus). The same for a hart, the transfer engine and the debugger.
TEST(SystemBus, AcceptAndDoneOfSingleTransfersClockByClock) {
    struct Case {
        const char* what;
        int master;
        Request req;
        const char* accept;  // bit m of sys_bus_accept after each of the first edges
        const char* done;
    };
    const Case cases[] = {
        {"hart read", 1, single_read(kRam + 0x10), "0000111100111111", "0000011100011111"},
        {"hart write", 2, single_write(kRam + 0x10, 5), "0001111101111111", "0000111100111111"},
        {"transfer engine read", 4, single_read(kRam + 0x10), "0000111100111111", "0000011100011111"},
        {"debugger read", 7, single_read(0x100), "0000111100111111", "0000011100011111"},
        {"hart atomic add", 1, atomic_add(kRam + 0x10, 5), "00000000000001110000000000011111",
         "00000000000001110000000000011111"},
        {"hart burst read", 1, burst_read(kRam + 0x10, 4), "000111111111011111111111", "000000000011000000001111"},
    };
    for (const Case& c : cases) {
        Chip chip;
        std::string accept, done;
        const size_t edges = std::strlen(c.accept) / 2;  // per transfer
        for (int round = 0; round < 2; ++round) {
            chip.submit(c.master, c.req);
            for (size_t i = 0; i < edges; ++i) {
                chip.edge();
                accept += char('0' + ((chip.core.sys_bus_accept >> c.master) & 1));
                done += char('0' + ((chip.core.sys_bus_done >> c.master) & 1));
            }
        }
        EXPECT_EQ(accept, c.accept) << c.what;
        EXPECT_EQ(done, c.done) << c.what;
    }
}

// The port a transaction goes to: the RAM port for addresses 0x40000000-0x7FFFFFFF, the ROM port
// (which answers an error past its 4 MiB) for every other address.
TEST(SystemBus, AddressesChooseThePortByTheirTopNibble) {
    struct Case {
        IData addr;
        bool ram;
    };
    const Case cases[] = {{0x3FFFFFFC, false}, {0x40000000, true}, {0x7FFFFFFC, true},
                          {0x80000000, false}, {0xC0000000, false}, {0xF0000000, false}};
    for (const Case& c : cases) {
        Chip chip;
        chip.submit(1, single_read(c.addr));
        bool rom = false, ram = false;
        for (int i = 0; i < 12; ++i) {
            chip.edge();
            rom |= chip.core.rom_rd_req != 0;
            ram |= chip.core.ram_rd_req != 0;
        }
        EXPECT_EQ(ram, c.ram) << std::hex << c.addr;
        EXPECT_EQ(rom, !c.ram) << std::hex << c.addr;
    }
}

// A burst read goes to the port once per beat, in the beats' order from the first address on, one
// read per clock, and brings each beat's word to its master two clocks after its port read: every
// word of the burst, none left out. Bursts of 2, 4, 6 and 16 beats (a hart's line fill).
TEST(SystemBus, BurstReadReturnsOneWordPerClockTwoClocksAfterItsAddress) {
    for (const int beats : {2, 4, 6, 16}) {
        SCOPED_TRACE(beats);
        Chip chip;
        const IData base = kRam + 0x400;
        for (IData i = 0; i < 16; ++i) chip.ram[ram_index(base) + i] = 0x5000 + i;
        chip.submit(2, burst_read(base, beats));
        std::vector<std::pair<int, IData>> reads;  // clock and address of each port read
        std::vector<int> word_clocks;
        bool done_cleared = false;
        for (int i = 0; i < 40; ++i) {
            chip.edge();
            if (chip.core.ram_rd_req) reads.emplace_back(i, chip.core.ram_addr);
            if (chip.core.sys_bus_resp_valid & 0x04) word_clocks.push_back(i);
            if (!(chip.core.sys_bus_done & 0x04)) done_cleared = true;
        }
        EXPECT_TRUE(done_cleared);
        EXPECT_TRUE(chip.core.sys_bus_done & 0x04);
        ASSERT_EQ(reads.size(), static_cast<size_t>(beats));
        ASSERT_EQ(word_clocks.size(), reads.size());
        std::vector<IData> expected;
        for (int i = 0; i < beats; ++i) expected.push_back(0x5000u + static_cast<IData>(i));
        EXPECT_EQ(chip.words(2), expected);
        for (size_t i = 0; i < reads.size(); ++i) {
            EXPECT_EQ(reads[i].second, base + 4 * static_cast<IData>(i)) << i;
            EXPECT_EQ(word_clocks[i], reads[i].first + 2) << i;
            if (i > 0) {
                EXPECT_EQ(reads[i].first, reads[i - 1].first + 1) << i;
            }
        }
    }
}

// A burst write puts each beat on the RAM port once, one per clock, at its own address and with
// its own byte enables: the lanes a beat leaves out keep the RAM's bytes, and no other clock of the
// burst writes (the clock after the grant leaves the port idle). Master 4 presents the beats as
// the transfer engine does: the burst flag high with every beat, each beat held until the bus
// acknowledges it (master 4 active before the edge), and the flag dropped after the last.
TEST(SystemBus, BurstWriteWritesEachBeatOnceWithItsOwnByteEnables) {
    Chip chip;
    auto& c = chip.core;
    const IData base = kRam + 0x300;
    for (IData i = 0; i < 4; ++i) chip.ram[ram_index(base) + i] = 0xA0B0C0D0u + i;
    const CData enables[4] = {0xE, 0x3, 0x8, 0xF};
    unsigned beat = 0;
    auto present = [&] {
        const bool more = beat < 4;
        c.sys_bus_burst_req = static_cast<CData>((c.sys_bus_burst_req & ~0x10) | (more ? 0x10 : 0));
        c.sys_bus_master_be[4] = more ? enables[beat] : 0;
        c.sys_bus_master_addr[4] = more ? base + 4 * beat : 0;
        c.sys_bus_master_wdata[4] = more ? 0x11223344u * (beat + 1) : 0;
        chip.settle();
    };
    present();
    std::vector<std::pair<int, IData>> writes;  // clock and address of each port write
    std::vector<CData> write_enables;
    int grant = -1;
    for (int i = 0; i < 20; ++i) {
        const bool ack = (c.sys_bus_active & 0x10) != 0;
        chip.edge();
        if (ack && beat < 4) ++beat;
        present();
        if (grant < 0 && (c.sys_bus_active & 0x10)) grant = i;
        if (c.ram_wr_be) {
            writes.emplace_back(i, c.ram_addr);
            write_enables.push_back(c.ram_wr_be);
        }
    }
    ASSERT_GE(grant, 0);
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(write_enables, (std::vector<CData>{0xE, 0x3, 0x8, 0xF}));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(writes[i].first, grant + 2 + static_cast<int>(i)) << i;
        EXPECT_EQ(writes[i].second, base + 4 * i) << i;
    }
    EXPECT_EQ(chip.ram[ram_index(base) + 0], 0x112233D0u);
    EXPECT_EQ(chip.ram[ram_index(base) + 1], 0xA0B06688u);
    EXPECT_EQ(chip.ram[ram_index(base) + 2], 0x33B0C0D2u);
    EXPECT_EQ(chip.ram[ram_index(base) + 3], 0x4488CD10u);
    EXPECT_TRUE(c.sys_bus_done & 0x10);
    EXPECT_EQ(c.sys_bus_mst_state[4], 0);
}

TEST(SystemBus, AtomicAddReadsTheWordAndWritesBackOneFullWord) {
    Chip chip;
    const IData target = kRam + 0x200;
    chip.ram[ram_index(target)] = 1000;
    chip.ram[ram_index(target) + 1] = 7;
    Request amo = burst_read(target, 4);
    for (Beat& b : amo.beats) b.addr = target;
    for (Beat& b : amo.beats) b.wdata = 0x55;  // the operand
    amo.beats[3].wdata = 0x55;
    amo.amo = 2;  // add
    chip.submit(1, amo);
    std::vector<CData> write_enables;
    for (int i = 0; i < 30; ++i) {
        chip.edge();
        if (chip.core.ram_wr_be) write_enables.push_back(chip.core.ram_wr_be);
    }
    EXPECT_EQ(write_enables, std::vector<CData>{0xF});
    EXPECT_EQ(chip.ram[ram_index(target)], 1000u + 0x55u);
    EXPECT_EQ(chip.ram[ram_index(target) + 1], 7u);
    ASSERT_FALSE(chip.words(1).empty());
    EXPECT_EQ(chip.words(1)[0], 1000u);  // the loaded value returns as the read word
    EXPECT_TRUE(chip.core.sys_bus_done & 0x02);
    EXPECT_EQ(chip.core.sys_bus_mst_state[1], 0);
}

// The clock of an atomic's write-back to the RAM, counted from the edge that ends its read: the
// write-back state waits one clock, and then until the bus has taken the kept word, so a word taken
// during a long read does not bring the write forward. Of a 16-beat read, the bus has taken the
// words of beats 0 to 13 when the read ends, beat 14's one clock and beat 15's two clocks later; a
// single read's word two clocks later.
TEST(SystemBus, AnAtomicsWriteBackWaitsAClockAndForItsWord) {
    struct Case {
        int beats;
        CData word;  // the beat whose word the bus keeps
        int write_at;
    };
    const Case cases[] = {{1, 0, 3}, {4, 0, 2}, {16, 0, 2}, {16, 13, 2}, {16, 14, 2}, {16, 15, 3}};
    for (const Case& c : cases) {
        Chip chip;
        const IData target = kRam + 0x200;
        chip.ram[ram_index(target)] = 1000;
        chip.submit(1, atomic_add(target, 0x55, c.beats, c.word));
        int read_end = -1;
        std::vector<int> writes;  // clocks of the RAM port's writes
        for (int i = 0; i < 40; ++i) {
            chip.edge();
            if (read_end < 0 && chip.core.sys_bus_mst_state[1] == 6) read_end = i;
            if (chip.core.ram_wr_be) writes.push_back(i - read_end);
        }
        EXPECT_EQ(writes, std::vector<int>{c.write_at}) << c.beats << " beats, word " << int(c.word);
        EXPECT_EQ(chip.ram[ram_index(target)], 1000u + 0x55u) << c.beats << " beats, word " << int(c.word);
    }
}

// Each master sees its own transaction's error only: the RAM port's error flag left over from
// another master's access past the RAM does not reach an atomic that follows it, while an atomic
// past the RAM reports its own.
TEST(SystemBus, AnAtomicTakesOnlyItsOwnError) {
    struct Case {
        const char* what;
        bool before;    // another master reads past the RAM first
        int other;      // that master
        Request first;  // its read
        IData target;   // master 1's atomic add
        bool error;
    };
    const IData past_ram = kRam + 0x00400000U;
    const Case cases[] = {
        {"after a hart's read past the RAM", true, 0, single_read(past_ram), kRam + 0x200, false},
        {"after the debugger's read past the RAM", true, 7, single_read(past_ram + 0x100), kRam + 0x200, false},
        {"atomic past the RAM", false, 0, single_read(0), past_ram + 0x200, true},
    };
    for (const Case& c : cases) {
        Chip chip;
        chip.ram[ram_index(kRam + 0x200)] = 1000;
        if (c.before) {
            chip.submit(c.other, c.first);
            chip.run_until_idle(c.other);
            ASSERT_TRUE(chip.s->sim.ram_error) << c.what;  // the port's flag is left set
        }
        Request amo = single_read(c.target);
        amo.beats[0].wdata = 0x55;
        amo.amo = 2;  // add
        chip.submit(1, amo);
        chip.run_until_idle(1);
        EXPECT_EQ(bool(chip.core.sys_bus_err & 0x02), c.error) << c.what;
        if (!c.error) {
            EXPECT_EQ(chip.ram[ram_index(kRam + 0x200)], 1000u + 0x55u) << c.what;
        }
    }
}

Request load_reserved(IData addr) {
    Request r = burst_read(addr, 2);
    r.lr = true;
    return r;
}
Request store_conditional(IData addr, IData value) {
    Request r = single_write(addr, value);
    r.sc = true;
    return r;
}

TEST(SystemBus, LoadReservedStoreConditional) {
    struct Step {
        int master;
        Request req;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool sc_failed;
        IData sc_word;  // the word at the store-conditional's address afterwards
    };
    const IData line = kRam + 0x100;
    const Case cases[] = {
        {"same line, other word", {{0, load_reserved(line)}, {0, store_conditional(line + 0x8, 0x55)}}, false, 0x55},
        {"other line", {{0, load_reserved(line)}, {0, store_conditional(line + 0x40, 0x55)}}, true, 0},
        {"intervening store by another hart",
         {{0, load_reserved(line)}, {1, single_write(line + 0x20, 0x77)}, {0, store_conditional(line + 0x4, 0x66)}},
         true, 0},
        {"intervening store by the debugger",
         {{0, load_reserved(line)}, {7, single_write(line + 0x3C, 0x77)}, {0, store_conditional(line + 0x4, 0x66)}},
         true, 0},
        {"intervening store to another line",
         {{0, load_reserved(line)}, {1, single_write(line + 0x40, 0x77)}, {0, store_conditional(line + 0x4, 0x66)}},
         false, 0x66},
        {"intervening atomic by another hart",
         {{0, load_reserved(line)}, {1, atomic_add(line + 0x4, 0x77)}, {0, store_conditional(line + 0x4, 0x66)}},
         true, 0x77},
        {"intervening atomic to another line",
         {{0, load_reserved(line)}, {1, atomic_add(line + 0x44, 0x77)}, {0, store_conditional(line + 0x4, 0x66)}},
         false, 0x66},
        {"reservation used up", {{0, load_reserved(line)}, {0, store_conditional(line, 1)}, {0, store_conditional(line + 4, 0x66)}},
         true, 0},
        {"a plain read of the line reserves nothing", {{0, burst_read(line, 2)}, {0, store_conditional(line + 0x8, 0x55)}},
         true, 0},
        {"a single read of the line reserves nothing", {{0, single_read(line)}, {0, store_conditional(line + 0x8, 0x55)}},
         true, 0},
        {"a plain read after the load-reserved leaves the reservation on its line",
         {{0, load_reserved(line)}, {0, burst_read(line + 0x40, 2)}, {0, store_conditional(line + 0x8, 0x55)}},
         false, 0x55},
        // The flag is each hart's own: another hart's failing store-conditional after this hart's
        // failed one leaves this hart's flag set (and writes nothing either).
        {"another hart's failing store-conditional keeps this hart's failure",
         {{0, store_conditional(line + 0x8, 0x55)}, {1, store_conditional(line + 0x40, 0x66)}}, true, 0},
    };
    for (const Case& c : cases) {
        Chip chip;
        for (const Step& s : c.steps) {
            chip.submit(s.master, s.req);
            chip.run_until_idle(s.master);
            chip.run(3);
        }
        const Beat& sc = c.steps.back().req.beats[0];
        EXPECT_EQ(bool(chip.core.sc_fail & 1), c.sc_failed) << c.what;
        EXPECT_EQ(chip.ram[ram_index(sc.addr)], c.sc_word) << c.what;
        EXPECT_FALSE(chip.core.resv_valid & 1) << c.what;  // a store-conditional consumes it
    }
}

TEST(SystemBus, ReservationIsSetByTheLastBeatOfTheLoadReserved) {
    Chip chip;
    chip.submit(2, load_reserved(kRam + 0x1234));
    chip.run_until_idle(2);
    EXPECT_TRUE(chip.core.resv_valid & 0x4);
    EXPECT_EQ(chip.core.resv_addr[2], kRam + 0x1200);
    chip.core.mret_vec = 0x4;  // a return from trap drops it
    chip.settle();
    chip.run(1);
    EXPECT_FALSE(chip.core.resv_valid & 0x4);
}

// A trap return drops its hart's reservation also when it comes while the bus has been idle for a
// while (its next-state logic resting), on every hart: an atomic of another hart to another line
// keeps the reservation and ends the load-reserved's capture, the bus then idles, the return lasts
// one clock, and the store-conditional after it fails and leaves memory as it was. The idle bus does
// rest: each evaluation of its idle clocks leaves the next-state logic out, the trap return wakes it,
// it rests again once the reservation is gone, and the store-conditional's request wakes it.
TEST(SystemBus, ATrapReturnOnAnIdleBusDropsTheReservation) {
    for (unsigned hart = 0; hart < 4; ++hart) {
        SCOPED_TRACE(hart);
        const CData bit = static_cast<CData>(1u << hart);
        Chip chip;
        const SysBusRest& rest = chip.s->sysBusRest;
        const IData line = kRam + 0x1200;
        chip.submit(hart, load_reserved(line + 0x34));
        chip.run_until_idle(hart);
        const unsigned other = (hart + 1) % 4;
        chip.submit(other, atomic_add(kRam + 0x44, 0x77));
        chip.run_until_idle(other);
        chip.run(2);
        std::uint64_t kept = rest.parts.kept;
        chip.run(4);
        EXPECT_EQ(rest.parts.kept, kept + 4) << "the idle bus's next-state logic runs";
        ASSERT_TRUE(chip.core.resv_valid & bit);
        std::uint64_t woken = rest.woken;
        chip.core.mret_vec = bit;
        chip.settle();
        EXPECT_EQ(rest.woken, woken + 1) << "the trap return does not wake the resting bus";
        chip.run(1);
        chip.core.mret_vec = 0;
        chip.settle();
        chip.run(3);
        EXPECT_FALSE(chip.core.resv_valid & bit);
        kept = rest.parts.kept;
        chip.run(2);
        EXPECT_EQ(rest.parts.kept, kept + 2) << "the bus does not rest again";
        woken = rest.woken;
        chip.submit(hart, store_conditional(line + 0x4, 0x66));
        EXPECT_EQ(rest.woken, woken + 1) << "the request does not wake the resting bus";
        chip.run_until_idle(hart);
        chip.run(3);
        EXPECT_TRUE(chip.core.sc_fail & bit);
        EXPECT_EQ(chip.ram[ram_index(line + 0x4)], 0u);
    }
}

// A system reset ends every hart's reservation: a store-conditional after it fails, to the line the
// hart had reserved (memory is left as it was) and to line 0, the reservation address the reset
// leaves, on every hart.
TEST(SystemBus, ASystemResetEndsTheReservations) {
    Chip chip;
    const IData line = kRam + 0x1200;
    for (int hart = 0; hart < 4; ++hart) {
        chip.submit(hart, load_reserved(line + 0x40u * hart));
        chip.run_until_idle(hart);
    }
    chip.run(3);
    ASSERT_EQ(chip.core.resv_valid & 0xF, 0xF);
    chip.s->simtop.sys_rstn = 0;
    chip.edge();
    chip.s->simtop.sys_rstn = 1;
    chip.run(2);
    for (int hart = 0; hart < 4; ++hart) {
        SCOPED_TRACE(hart);
        const IData reserved = line + 0x40u * hart + 0x4;
        for (const IData addr : {IData{0x10}, reserved}) {
            chip.submit(hart, store_conditional(addr, 0x66));
            chip.run_until_idle(hart);
            chip.run(3);
            EXPECT_TRUE((chip.core.sc_fail >> hart) & 1) << std::hex << addr;
        }
        EXPECT_EQ(chip.ram[ram_index(reserved)], 0u);
    }
}

// A load-reserved once pending stays pending for the rest of its burst: the reservation is set by
// the last beat even when the master's load-reserved input falls on the way (a hart reset during
// its line fill).
TEST(SystemBus, APendingLoadReservedOutlivesItsInputDuringTheBurst) {
    Chip chip;
    Request lr = burst_read(kRam + 0x1230, 4);
    lr.lr = true;
    chip.submit(2, lr);
    for (int i = 0; i < 40 && !((chip.core.sys_bus_mst_lr >> 2) & 1); ++i) chip.edge();
    ASSERT_TRUE((chip.core.sys_bus_mst_lr >> 2) & 1);
    ASSERT_TRUE((chip.core.sys_bus_mst_burst >> 2) & 1);  // beats still to come
    chip.drop_load_reserved(2);
    chip.run_until_idle(2);
    EXPECT_TRUE(chip.core.resv_valid & 0x4);
    EXPECT_EQ(chip.core.resv_addr[2], kRam + 0x1200);
}

TEST(SystemBus, RomWritesOnlyForTheDebuggerOrWithCacheBypass) {
    struct Case {
        int master;
        CData bypass;
        bool written;
    };
    const Case cases[] = {{0, 0, false}, {0, 1, true}, {7, 0, true}};
    for (const Case& c : cases) {
        Chip chip;
        chip.core.csr_cache_bypass = c.bypass;
        chip.s->rom.mem[0x10] = 0x11111111;
        chip.submit(c.master, single_write(0x40, 0xAABBCCDD, 0x3));
        chip.run_until_idle(c.master);
        EXPECT_EQ(chip.s->rom.mem[0x10], c.written ? 0x1111CCDDU : 0x11111111U) << c.master << c.bypass;
        EXPECT_TRUE((chip.core.sys_bus_done >> c.master) & 1);
    }
}

// The DMA slots (masters 5 and 6) and the debugger (master 7) hold a request as a level until
// they have seen its done, one clock after it rose. The system block holds each of them while its
// transaction runs (the hold that takes it out of the arbitration) and for the clock after, so the
// level still up when the master is idle again is not taken a second time: one port access, one
// response word for a read, done high to the end, the hold clear again.
TEST(SystemBus, ALevelRequestOfTheDmaOrTheDebuggerIsTakenOnce) {
    struct Case {
        const char* what;
        int master;
        Request req;
    };
    const Case cases[] = {
        {"DMA slot read", 5, single_read(kRam + 0x20)},
        {"second DMA slot write", 6, single_write(kRam + 0x24, 0x5A5A)},
        {"debugger read", 7, single_read(kRam + 0x20)},
        {"debugger write", 7, single_write(kRam + 0x28, 0xA5A5)},
    };
    for (const Case& c : cases) {
        Chip chip;
        chip.ram[ram_index(kRam + 0x20)] = 0x1234;
        chip.submit(c.master, c.req);
        bool taken = false, held = false;
        int since_done = -1;  // edges since done rose at the end of the transaction
        for (int i = 0; i < 16; ++i) {
            chip.edge();
            const bool done = (chip.core.sys_bus_done >> c.master) & 1;
            held |= ((chip.core.sys_bus_req_hold >> c.master) & 1) != 0;
            if (!done) taken = true;
            if (since_done >= 0) {
                ++since_done;
                EXPECT_TRUE(done) << c.what << ", edge " << i;
            } else if (taken && done) {
                since_done = 0;
            }
            // The level stays up until the edge after the one that brought done.
            chip.submit(c.master, since_done < 1 ? c.req : Request{});
        }
        EXPECT_GE(since_done, 1) << c.what;
        EXPECT_TRUE(held) << c.what;
        EXPECT_EQ(chip.core.sys_bus_req_hold & 0xE0, 0) << c.what;
        const bool read = c.req.beats[0].read;
        EXPECT_EQ(chip.ram_writes, read ? 0 : 1) << c.what;
        ASSERT_EQ(chip.words(c.master).size(), read ? 1u : 0u) << c.what;
        if (read) {
            EXPECT_EQ(chip.words(c.master)[0], 0x1234u) << c.what;
        }
    }
}

// A system reset taken in the clock a read leaves for the port ends it there: from the clock after
// the reset no port read is made and no master sees a response, and a read after the reset gets its
// one word. The busy flag that the debugger's stop waits on, up for the read, is down from the
// reset's edge on, and every master's accept and done are up again, as out of the start-up reset,
// the reading master's too (an atomic's accept is low through its read). A single read, a burst
// read and an atomic's read; a RAM read and a ROM read.
TEST(SystemBus, ASystemResetEndsAReadOnItsWayToThePort) {
    struct Case {
        const char* what;
        Request req;
    };
    const Case cases[] = {
        {"single RAM read", single_read(kRam + 0x10)},
        {"burst RAM read", burst_read(kRam + 0x40, 4)},
        {"single ROM read", single_read(0x100)},
        {"atomic add's read", atomic_add(kRam + 0x40, 5)},
    };
    for (const Case& c : cases) {
        Chip chip;
        chip.ram[ram_index(kRam + 0x30)] = 0x600D;
        chip.submit(1, c.req);
        bool sent = false;
        for (int i = 0; i < 12 && !sent; ++i) {
            chip.edge();
            sent = chip.core.ram_rd_req || chip.core.rom_rd_req;
        }
        ASSERT_TRUE(sent) << c.what;
        ASSERT_EQ(chip.core.sys_bus_flag_a, 1) << c.what;
        chip.submit(1, Request{});  // the master's request goes with the reset too
        chip.s->simtop.sys_rstn = 0;
        chip.edge();
        chip.s->simtop.sys_rstn = 1;
        std::string flags(1, char('0' + chip.core.sys_bus_flag_a));  // the busy flag, from the reset's edge
        std::string reads, responses;  // a port read / a response to any master, after each edge
        std::string idle;  // every master's accept and done up, after each edge
        for (int i = 0; i < 8; ++i) {
            chip.edge();
            reads += char('0' + (chip.core.ram_rd_req || chip.core.rom_rd_req));
            responses += char('0' + (chip.core.sys_bus_resp_valid != 0));
            flags += char('0' + chip.core.sys_bus_flag_a);
            idle += char('0' + (chip.core.sys_bus_accept == 0xFF && chip.core.sys_bus_done == 0xFF));
        }
        EXPECT_EQ(reads, "00000000") << c.what;
        EXPECT_EQ(responses, "00000000") << c.what;
        EXPECT_EQ(flags, "000000000") << c.what;
        EXPECT_EQ(idle, "11111111") << c.what;

        const size_t before = chip.words(2).size();
        chip.submit(2, single_read(kRam + 0x30));
        chip.run_until_idle(2);
        chip.run(4);
        EXPECT_EQ(chip.words(2).size(), before + 1) << c.what;
        if (chip.words(2).size() > before) {
            EXPECT_EQ(chip.words(2)[before], 0x600Du) << c.what;
        }
    }
}

// A system reset clears the hold of the DMA slots and the debugger: a master whose transaction the
// reset ended, its level falling with the reset, has a request it raises the clock after the reset
// taken at once (done falls at the next edge, the word follows), as a master never held.
TEST(SystemBus, ASystemResetClearsTheHoldOfTheDmaAndTheDebugger) {
    for (const int m : {5, 6, 7}) {
        Chip chip;
        chip.ram[ram_index(kRam + 0x24)] = 0xBEEF;
        chip.submit(m, single_read(kRam + 0x20));
        for (int i = 0; i < 12 && !((chip.core.sys_bus_req_hold >> m) & 1); ++i) {
            chip.edge();
            chip.submit(m, single_read(kRam + 0x20));  // a level: up until the master sees done
        }
        ASSERT_TRUE((chip.core.sys_bus_req_hold >> m) & 1) << "master " << m;
        chip.submit(m, Request{});  // the master's level goes with the reset
        chip.s->simtop.sys_rstn = 0;
        chip.edge();
        chip.s->simtop.sys_rstn = 1;
        chip.edge();
        EXPECT_EQ(chip.core.sys_bus_req_hold & 0xE0, 0) << "master " << m;
        const size_t before = chip.words(m).size();
        chip.submit(m, single_read(kRam + 0x24));
        std::string done;  // the master's done bit after each edge
        for (int i = 0; i < 7; ++i) {
            chip.edge();
            done += char('0' + ((chip.core.sys_bus_done >> m) & 1));
        }
        EXPECT_EQ(done, "0000011") << "master " << m;
        ASSERT_EQ(chip.words(m).size(), before + 1) << "master " << m;
        EXPECT_EQ(chip.words(m).back(), 0xBEEFu) << "master " << m;
    }
}

// The shared port's requests (master 4) are plain reads and writes: no hart's atomic code or beat
// index goes with them, whatever the harts present at the same time.
TEST(SystemBus, TheSharedPortsRequestsAreNeverAtomics) {
    Chip chip;
    Request hart = single_read(kRam + 0x40);
    hart.beat = 5;
    chip.submit(0, hart);
    Request shared;
    shared.beats = {Beat{false, 0xF, kRam + 0x80, 0x12345678}};
    chip.submit(4, shared);
    for (int i = 0; i < 60; ++i) {
        chip.edge();
        ASSERT_EQ(chip.core.sys_bus_mst_amo[4], 0) << "edge " << i;
    }
    EXPECT_EQ(chip.ram[ram_index(kRam + 0x80)], 0x12345678u);
}

// The read response goes to the master the grant names as the masters see it, one clock behind the
// pointer. It shows after a request that carries both a read bit and byte enables, as master 4
// presents when a capture's single-word write and a playback's first read start at the same clock:
// the bus makes it a write but keeps its read flag, so from then on every clock brings a response
// until the next read ends. When the write ends, the pointer moves to the DMA slot waiting behind
// it, and the response of the clock after still goes to master 4; the DMA slot's follow, its own
// word last.
TEST(SystemBus, TheReadResponseFollowsTheGrantTheMastersSeeNotThePointer) {
    Chip chip;
    chip.ram[ram_index(kRam + 0x20)] = 0x2222;
    Request both;
    both.beats = {Beat{true, 0xF, kRam + 0x10, 0x99}};
    chip.submit(4, both);
    chip.run(1);
    chip.submit(5, single_read(kRam + 0x20));
    std::string to4, to5;  // bits 4 and 5 of the response vector after each edge
    for (int i = 0; i < 10; ++i) {
        chip.edge();
        to4 += char('0' + ((chip.core.sys_bus_resp_valid >> 4) & 1));
        to5 += char('0' + ((chip.core.sys_bus_resp_valid >> 5) & 1));
    }
    EXPECT_EQ(to4, "0000100000");
    EXPECT_EQ(to5, "0000011100");
    EXPECT_EQ(chip.ram[ram_index(kRam + 0x10)], 0x99u);  // a write
    ASSERT_EQ(chip.words(5).size(), 3u);
    EXPECT_EQ(chip.words(5).back(), 0x2222u);
    EXPECT_TRUE((chip.core.sys_bus_done >> 5) & 1);
}

}  // namespace

namespace {

// A hart waiting behind another's transaction: the owner returns to idle at the clock its last
// state ends (a read's end, a write, an atomic's end after its write-back, a burst's last beat) and
// the waiting hart owns the bus two clocks later (the pointer moves once the owner is idle, and the
// grant the masters see follows it a clock behind). The waiting hart asks one edge after the
// owner; the clocks count edges from the owner's request.
TEST(SystemBus, AWaitingMasterIsGrantedAtAFixedClockAfterTheOwnersTransaction) {
    struct Case {
        const char* what;
        Request owner;
        int owner_idle_at;  // the first edge after which master 1 is idle again
        int granted_at;     // the edge after which master 2 owns the bus
    };
    const Case cases[] = {
        {"single read", single_read(kRam + 0x10), 5, 7},
        {"single write", single_write(kRam + 0x10, 5), 4, 6},
        {"atomic add", atomic_add(kRam + 0x10, 5), 13, 15},
        {"atomic add of one beat", atomic_add(kRam + 0x10, 5, 1), 9, 11},
        {"burst read", burst_read(kRam + 0x10, 4), 10, 12},
    };
    for (const Case& c : cases) {
        Chip chip;
        chip.submit(1, c.owner);
        chip.edge();
        chip.submit(2, single_read(kRam + 0x40));
        int idle_at = -1, granted_at = -1;
        bool left_idle = false;
        for (int i = 1; i < 40 && granted_at < 0; ++i) {
            chip.edge();
            const CData state = chip.core.sys_bus_mst_state[1];
            if (state != 0) left_idle = true;
            if (left_idle && state == 0 && idle_at < 0) idle_at = i;
            if ((chip.core.sys_bus_active >> 2) & 1) granted_at = i;
        }
        EXPECT_EQ(idle_at, c.owner_idle_at) << c.what;
        EXPECT_EQ(granted_at, c.granted_at) << c.what;
        EXPECT_FALSE(chip.overlapping_owners) << c.what;
    }
}

// A master's second read that waits behind another master's read gets its word: the other master
// asks one edge after the first read and waits for the bus; the first master asks again in the
// clock after its read has ended, and waits while the other's read holds the bus. Each of the three
// reads goes to the port once and brings its own word to its own master.
TEST(SystemBus, ASecondReadWaitingBehindAnotherMastersReadGetsItsWord) {
    struct Case {
        const char* what;
        int first;  // reads twice
        int other;
    };
    const Case cases[] = {
        {"hart 1 around hart 2", 1, 2},
        {"hart 2 around hart 1", 2, 1},
        {"debugger around hart 1", 7, 1},
        {"DMA slot around hart 3", 5, 3},
    };
    for (const Case& c : cases) {
        Chip chip;
        chip.ram[ram_index(kRam + 0x10)] = 0x1111;
        chip.ram[ram_index(kRam + 0x20)] = 0x2222;
        chip.ram[ram_index(kRam + 0x40)] = 0x3333;
        int reads = 0;
        const auto edges = [&](int n) {
            for (int i = 0; i < n; ++i) {
                chip.edge();
                reads += chip.core.ram_rd_req;
            }
        };
        chip.submit(c.first, single_read(kRam + 0x10));
        edges(1);
        chip.submit(c.other, single_read(kRam + 0x40));
        edges(5);
        ASSERT_EQ(chip.core.sys_bus_mst_state[c.first], 0) << c.what;
        ASSERT_EQ(chip.core.sys_bus_mst_state[c.other], 1) << c.what;
        chip.submit(c.first, single_read(kRam + 0x20));
        edges(30);
        EXPECT_EQ(reads, 3) << c.what;
        EXPECT_EQ(chip.words(c.first), (std::vector<IData>{0x1111, 0x2222})) << c.what;
        EXPECT_EQ(chip.words(c.other), (std::vector<IData>{0x3333})) << c.what;
        EXPECT_FALSE(chip.overlapping_owners) << c.what;
    }
}

// The flag the debugger's stop waits on before it settles (some master in a transaction one clock
// ago): raised at the edge after a master leaves idle, dropped at the edge after the last master is
// back in idle.
TEST(SystemBus, TheBusyFlagFollowsTheTransactionsOneClockBehind) {
    struct Case {
        const char* what;
        int master;
        Request req;
        const char* flag;  // sys_bus_flag_a after each of the first edges
    };
    const Case cases[] = {
        {"hart read", 1, single_read(kRam + 0x10), "011111000000"},
        {"hart write", 2, single_write(kRam + 0x10, 5), "011110000000"},
        {"debugger burst read", 7, burst_read(kRam + 0x10, 3), "011111111100"},
    };
    for (const Case& c : cases) {
        Chip chip;
        chip.submit(c.master, c.req);
        std::string flag;
        for (size_t i = 0; i < std::strlen(c.flag); ++i) {
            chip.edge();
            flag += char('0' + chip.core.sys_bus_flag_a);
        }
        EXPECT_EQ(flag, c.flag) << c.what;
    }
}

}  // namespace
