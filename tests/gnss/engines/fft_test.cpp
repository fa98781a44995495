// The FFT engine: register table, hart access to the local RAM, the transform operations on small
// hand-computed inputs, and a load and store through the memory bank.

#include "fft_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr IData kDev = 0xF0080000;
constexpr IData kRam = 0xF0088000;

IData reg(FftHart& h, unsigned offset) { return h.load(kDev + offset); }

TEST(FftRegisters, ResetValuesAndWrites) {
    FftHart h;
    EXPECT_EQ(reg(h, 0x00), 0x08000000u);
    EXPECT_EQ(reg(h, 0x14), 0u);
    EXPECT_EQ(reg(h, 0x18), 0x10u);
    EXPECT_EQ(reg(h, 0x1C), 8u);
    EXPECT_EQ(reg(h, 0x20), 0u);

    struct Case {
        unsigned offset;
        IData written;
        IData read_back;
    };
    const Case cases[] = {
        {0x1C, 0x0, 1}, {0x1C, 0x5, 5}, {0x1C, 0x9, 8}, {0x1C, 0x17, 7}, {0x1C, 0x10, 1},
        {0x18, 0x7FFE, 0x7FFE}, {0x18, 0x7FFF, 0x7FFE}, {0x18, 0xFFFF0010, 0x10},
        {0x00, 0xFFFFFFFD, 0x08003FFC},
        {0x04, 0x40001003, 0x40001000}, {0x08, 0xD0000404, 0xD0000404}, {0x0C, 7, 4}, {0x10, 0xFFFFFFFF, 0xFFFFFFFC},
        {0x20, 0x1234, 0},
    };
    for (const Case& t : cases) {
        h.store(kDev + t.offset, t.written);
        h.edge();  // the write is applied at the second edge
        EXPECT_EQ(reg(h, t.offset), t.read_back) << std::hex << t.offset << " " << t.written;
    }
    EXPECT_EQ(h.c.fft[FftHart::k].fft_addr_bank_q, 0x2);  // only address 1 lies in the bank
}

TEST(FftRegisters, RegisterReadRepeatsWithoutANewAccess) {
    FftHart h;
    EXPECT_EQ(reg(h, 0x1C), 8u);
    h.edge();
    EXPECT_EQ(h.c.fft_hart_rdata[FftHart::k], 8u);
}

TEST(FftLocalRam, HartStoresAndLoadsThroughTheWindow) {
    FftHart h;
    h.store(kRam + 0x10, 0xCAFE0004);
    h.edge();
    h.edge();
    EXPECT_EQ(h.ram(4), 0xCAFE0004u);
    EXPECT_EQ(h.load(kRam + 0x10), 0xCAFE0004u);
    EXPECT_EQ(h.load(kRam + 0x810), 0xCAFE0004u);  // the 2 KB RAM repeats in the window

    // A store followed at once by a load: the store's word lands at the load's index.
    h.store(kRam + 0x14, 0x55);
    h.load(kRam + 0x20);
    h.edge();
    EXPECT_EQ(h.ram(8), 0x55u);
    EXPECT_EQ(h.ram(5), 0u);
}

// Runs one compute command (control bits as written to register 0x00) on RAM contents.
void compute(FftHart& h, IData ctrl, unsigned log2n = 8) {
    h.store(kDev + 0x1C, log2n);
    h.edge();
    h.store(kDev + 0x00, ctrl | 2);
    h.edge();
    h.edge();
    h.run_command();
    h.store(kDev + 0x00, ctrl & ~2u);  // firmware clears the start bit
    h.edge();
}

int32_t sword(FftHart& h, unsigned i) { return static_cast<int32_t>(h.ram(i)); }

TEST(FftTransform, FirstStageButterflyWithAngleZero) {
    FftHart h;
    h.write_ram(0, 10);
    h.write_ram(256, static_cast<IData>(-1));
    h.write_ram(1, 20);
    h.write_ram(257, static_cast<IData>(-2));
    compute(h, 1u << 2, 1);
    EXPECT_EQ(sword(h, 1), -8);
    EXPECT_EQ(sword(h, 257), 1);
    EXPECT_EQ(sword(h, 0), 28);
    EXPECT_EQ(sword(h, 256), -3);
}

TEST(FftTransform, EightPointTransformOfAShiftedImpulse) {
    FftHart h;
    h.write_ram(1, 1000);
    compute(h, 1u << 2, 3);
    for (unsigned i = 0; i < 8; ++i) {
        EXPECT_EQ(sword(h, i), (i % 2) ? -999 : 999) << i;
        EXPECT_EQ(sword(h, 256 + i), 0) << i;
    }
}

// The cosine lookups of an eight-point transform: the table index is the angle up to a quarter
// turn (64) and one less above it, so the quarter turn itself reads entry 64.
TEST(FftTransform, CosineLookupsOfTheAnglesUpToAHalfTurn) {
    FftHart h;
    h.write_ram(1, 1000);
    h.store(kDev + 0x1C, 3);
    h.edge();
    h.store(kDev + 0x00, (1u << 2) | 2);
    h.edge();
    h.edge();
    const std::map<unsigned, unsigned> kIndex = {{0, 0}, {32, 32}, {64, 64}, {96, 95}, {128, 127}};
    std::map<unsigned, unsigned> seen;
    for (int n = 0; n < 100000 && (h.c.fft[FftHart::k].fft_busy || h.c.fft[FftHart::k].fft_start); ++n) {
        const FftEngine& e = h.c.fft[FftHart::k];
        const unsigned state = e.fft_tw_state & 7, angle = e.fft_angle;
        h.edge();
        if (state == 1 || state == 3) seen[angle] = h.c.fft[FftHart::k].fft_twiddle_index;
    }
    for (const auto& [angle, index] : seen) {
        ASSERT_TRUE(kIndex.count(angle)) << "angle " << angle;
        EXPECT_EQ(index, kIndex.at(angle)) << "angle " << angle;
    }
    EXPECT_TRUE(seen.count(64) && seen.count(96));
}

TEST(FftTransform, FullTransformOfAnImpulseAndItsDuration) {
    FftHart h;
    h.write_ram(0, 1000);
    h.store(kDev + 0x00, (1u << 2) | 2);
    h.edge();  // applies the write
    h.edge();  // decodes the start and sets fft_calc_start
    const int e0 = h.cycles;
    do h.edge();
    while (!h.c.fft[FftHart::k].fft_calc_idle);
    EXPECT_EQ(h.cycles - e0, 38654);
    h.run_command();
    for (unsigned i = 0; i < 256; ++i) {
        ASSERT_EQ(sword(h, i), 1000) << i;
        ASSERT_EQ(sword(h, 256 + i), 0) << i;
    }
}

TEST(FftTransform, ConstantInputTruncatesEveryProduct) {
    FftHart h;
    for (unsigned i = 0; i < 256; ++i) h.write_ram(i, 1000);
    compute(h, 1u << 2);
    EXPECT_EQ(sword(h, 0), 255740);
    for (unsigned i = 1; i < 512; ++i) {
        if (i == 256) continue;
        ASSERT_LE(std::abs(sword(h, i)), 64) << i;
    }
}

TEST(FftTransform, PowerAndConjugate) {
    struct Case {
        int32_t re, im;
        int32_t power;
    };
    const Case cases[] = {
        {INT32_MIN, 0, 0}, {INT32_MAX, 0, -5}, {65536, 65536, 8}, {46341, 0, 2}, {-46341, 3, 2},
    };
    FftHart h;
    for (unsigned i = 0; i < 5; ++i) {
        h.write_ram(i, static_cast<IData>(cases[i].re));
        h.write_ram(256 + i, static_cast<IData>(cases[i].im));
    }
    compute(h, (1u << 10) | (1u << 11));
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(sword(h, i), cases[i].power) << i;
        EXPECT_EQ(sword(h, 256 + i), static_cast<int32_t>(0u - static_cast<IData>(cases[i].im))) << i;
    }
}

TEST(FftTransfers, BankLoadThenBankStoreWithBitReversalAndShift) {
    FftHart h;
    for (unsigned j = 0; j < 256; ++j) {
        h.bank[0x100 + j] = 0x1000 + j;       // first half at 0xD0000400
        h.bank[0x200 + j] = 0x800001FF + j;   // second half at 0xD0000800
    }
    h.store(kDev + 0x04, 0xD0000400);
    h.store(kDev + 0x08, 0xD0000800);
    h.store(kDev + 0x0C, 0xD0001000);
    h.store(kDev + 0x10, 0xD0001400);
    h.edge();
    h.edge();
    // b4 load, b5 bit-reversed load, b7 store, b12 status enable.
    h.store(kDev + 0x00, (1u << 4) | (1u << 5) | (1u << 7) | (1u << 12) | 2);
    h.edge();
    h.edge();
    const int reads0 = h.bank_reads;
    h.run_command();
    h.edge();
    h.edge();
    EXPECT_EQ(h.bank_reads - reads0, 2 * (256 + 2));
    EXPECT_EQ(h.bank_writes, 512);
    auto rev = [](unsigned j) {
        unsigned r = 0;
        for (int b = 0; b < 8; ++b) r |= ((j >> b) & 1u) << (7 - b);
        return r;
    };
    for (unsigned j = 0; j < 256; ++j) {
        ASSERT_EQ(h.ram(rev(j)), 0x1000 + j) << j;
        ASSERT_EQ(h.ram(256 + rev(j)), 0x800001FF + j) << j;
        // The store writes RAM words in natural order.
        ASSERT_EQ(h.bank[0x400 + rev(j)], 0x1000 + j) << j;
        ASSERT_EQ(h.bank[0x500 + rev(j)], 0x800001FF + j) << j;
    }
    EXPECT_EQ(reg(h, 0x14), 1u);
    EXPECT_EQ(h.c.fft_irq_word[FftHart::k], 0x0010);
    // A written 1 clears its status bit; the done bit stays through writes of 0 and of the error bit.
    struct Clear {
        IData written, status;
        SData irq_word;
    };
    const Clear clears[] = {{0, 1, 0x0010}, {2, 1, 0x0010}, {1, 0, 0}};
    for (const Clear& t : clears) {
        h.store(kDev + 0x14, t.written);
        h.edge();
        h.edge();
        h.edge();
        EXPECT_EQ(reg(h, 0x14), t.status) << "after writing " << t.written;
        EXPECT_EQ(h.c.fft_irq_word[FftHart::k], t.irq_word) << "after writing " << t.written;
    }
}

}  // namespace

namespace {

void set_addresses(FftHart& h, IData a0, IData a1, IData a2, IData a3) {
    h.store(kDev + 0x04, a0);
    h.store(kDev + 0x08, a1);
    h.store(kDev + 0x0C, a2);
    h.store(kDev + 0x10, a3);
    h.edge();
    h.edge();
}

void start_command(FftHart& h, IData ctrl) {
    h.store(kDev + 0x00, ctrl | 2);
    h.edge();
    h.edge();
    h.run_command();
    h.edge();
    h.edge();
}

TEST(FftTransfers, BusLoadAndStoreInBurstsAndSingleWords) {
    struct Case {
        IData load0, load1, store0, store1;
        unsigned load_reads;  // each half of the unaligned load reads one word past its end
        int load_bursts;
    };
    const Case cases[] = {
        {0x40000000, 0x40001000, 0x400043C8, 0x40006000, 513, 32},
        {0x400003C8, 0x400023C8, 0x40004000, 0x40006004, 514, -1},
    };
    for (const Case& t : cases) {
        FftHart h;
        for (unsigned j = 0; j < 256; ++j) {
            h.mem[((t.load0 >> 2) + j) & 0xFFFF] = 0xA0000000 + j;
            h.mem[((t.load1 >> 2) + j) & 0xFFFF] = 0xB0000000 + j;
        }
        set_addresses(h, t.load0, t.load1, t.store0, t.store1);
        // Load only, then count what the bus saw.
        start_command(h, (1u << 4) | (1u << 12));
        for (unsigned j = 0; j < 256; ++j) {
            ASSERT_EQ(h.ram(j), 0xA0000000 + j) << j;
            ASSERT_EQ(h.ram(256 + j), 0xB0000000 + j) << j;
        }
        EXPECT_EQ(h.bus_reads.size(), t.load_reads);
        EXPECT_EQ(std::count(h.bus_reads.begin(), h.bus_reads.end(), t.load1 + 0x400), 1);
        if (t.load_bursts >= 0) { EXPECT_EQ(h.bursts, t.load_bursts); }
        EXPECT_EQ(reg(h, 0x14), 1u);

        h.bursts = 0;
        start_command(h, (1u << 7) | (1u << 12));
        EXPECT_EQ(h.bus_writes, 512);
        for (unsigned j = 0; j < 256; ++j) {
            ASSERT_EQ(h.mem[((t.store0 >> 2) + j) & 0xFFFF], 0xA0000000 + j) << j;
            ASSERT_EQ(h.mem[((t.store1 >> 2) + j) & 0xFFFF], 0xB0000000 + j) << j;
        }
        EXPECT_GT(h.bursts, 20);
    }
}

// The start of a transfer command, edge by edge from the edge that applies the write of the start
// bit: the edge of its first request to the bus or the bank, and the edge after which bit 0 of
// register 0x00 (busy) reads 0 again; by then the engine no longer claims the core's local bus.
TEST(FftTransfers, FirstRequestAndEndOfATransferCommand) {
    struct Case {
        const char* what;
        IData ctrl;
        IData addr;  // of the first half (the second half 1 KiB above)
        int first_request, busy_edges;
    };
    const Case cases[] = {
        {"load from the bus", 1u << 4, 0x40000000, 3, 583},
        {"load from the bank", 1u << 4, 0xD0000400, 3, 521},
        {"store to the bus", 1u << 7, 0x40000000, 5, 552},
        {"store to the bank", 1u << 7, 0xD0000400, 6, 1034},
    };
    for (const Case& t : cases) {
        FftHart h;
        set_addresses(h, t.addr, t.addr + 0x400, t.addr, t.addr + 0x400);
        h.store(kDev + 0x00, t.ctrl | 2);
        h.edge();  // applies the write
        const FftEngine& e = h.c.fft[FftHart::k];
        ASSERT_EQ(e.fft_start, 1) << t.what;
        int first = -1, edges = 0;
        while (edges < 5000 && (e.fft_busy || e.fft_start)) {
            h.edge();
            ++edges;
            const bool req = ((h.c.fft_bus_req | h.c.fft_bank_req) >> FftHart::k) & 1;
            if (first < 0 && (req || h.c.fft_bus_be[FftHart::k] != 0)) first = edges;
        }
        EXPECT_EQ(first, t.first_request) << t.what;
        EXPECT_EQ(edges, t.busy_edges) << t.what;
        EXPECT_EQ((h.c.fft_pending_vec >> FftHart::k) & 1u, 0u) << t.what;
        EXPECT_EQ(reg(h, 0x00) & 1u, 0u) << t.what;
    }
}

// A load takes the next word after a single-word response in a burst when the answered word lies at
// page word 0xF0 or below, or at 0xFF (the burst then starts the next page), else alone. A half
// of a load from the bank whose address is rewritten to the bus meanwhile waits for a bus response,
// and takes that of another engine's transfer on the shared port as its own: the next read is at
// the word after the one it waits at, which can lie anywhere in the page.
TEST(FftTransfers, ALoadReadsOnInABurstAfterAResponseUpToPageWordF0) {
    struct Case {
        unsigned word;  // the page word the load waits at
        bool burst;
    } const cases[] = {{0x10, true}, {0xEF, true}, {0xF0, true}, {0xF1, false}, {0xFE, false}, {0xFF, true}};
    for (const Case& t : cases) {
        FftHart h;
        const FftEngine& e = h.c.fft[FftHart::k];
        const IData first = 0xD0001000 + 4 * (t.word - 0x10);  // the load waits at its 17th word
        set_addresses(h, first, 0xD0001800, 0, 0);
        h.store(kDev + 0x00, (1u << 4) | (1u << 12) | 2);
        for (int n = 0; n < 1000 && !(e.fft_dma_state == 2 && ((e.fft_maddr >> 2) & 0xFF) == t.word); ++n) h.edge();
        ASSERT_EQ((e.fft_maddr >> 2) & 0xFF, t.word);
        h.c.fft[FftHart::k].fft_addr_bank_q &= ~1u;  // address 0 rewritten to the bus
        h.edge();
        h.edge();
        ASSERT_EQ((e.fft_maddr >> 2) & 0xFF, t.word) << "the load waits";
        ASSERT_EQ(e.fft_mreq, 0);
        h.other_done = true;
        h.edge();  // the response on the lines
        h.edge();
        EXPECT_EQ(e.fft_mreq, 1) << std::hex << t.word;
        EXPECT_EQ(e.fft_maddr, first + 0x44) << std::hex << t.word;
        EXPECT_EQ(e.fft_mburst, t.burst ? 1 : 0) << std::hex << t.word;
    }
}

// A half of a load or a store opens on the bus with a burst when its first word lies at page word
// 0xF0 or below, else with a single word; the second half opens as the first does.
TEST(FftTransfers, AHalfOpensWithABurstUpToPageWordF0) {
    struct Case {
        bool store;
        unsigned word0, word1;  // the page words the two halves start at
        bool burst0, burst1;
    } const cases[] = {
        {false, 0xF0, 0xF1, true, false}, {false, 0xF1, 0xF0, false, true}, {false, 0x00, 0xFF, true, false},
        {true, 0xF0, 0xF1, true, false},  {true, 0xF1, 0xF0, false, true},  {true, 0x00, 0xFF, true, false},
    };
    for (const Case& t : cases) {
        FftHart h;
        const IData first[2] = {0x40002000 + 4 * t.word0, 0x40004000 + 4 * t.word1};
        if (t.store) set_addresses(h, 0, 0, first[0], first[1]);
        else set_addresses(h, first[0], first[1], 0, 0);
        h.store(kDev + 0x00, (t.store ? 1u << 7 : 1u << 4) | (1u << 12) | 2);
        const FftEngine& e = h.c.fft[FftHart::k];
        int opened[2] = {-1, -1};  // the burst flag with each half's first request
        for (int n = 0; n < 5000 && opened[1] < 0; ++n) {
            h.edge();
            const bool request = t.store ? e.fft_mbe != 0 : e.fft_mreq != 0;
            for (int half = 0; half < 2; ++half)
                if (opened[half] < 0 && request && e.fft_maddr == first[half]) opened[half] = e.fft_mburst;
        }
        SCOPED_TRACE(testing::Message() << (t.store ? "store" : "load") << std::hex << ", halves at page words 0x"
                                        << t.word0 << ", 0x" << t.word1);
        EXPECT_EQ(opened[0], t.burst0 ? 1 : 0);
        EXPECT_EQ(opened[1], t.burst1 ? 1 : 0);
        h.run_command();
        h.edge();
        h.edge();
        EXPECT_EQ(reg(h, 0x14), 1u);
    }
}

// Bits 16-18 of register 0x00 give the command's phase (1 load, 2 store, 3 FFT, 4 power, 5
// conjugate), read by the hart every edge from the write of the start bit: the phases of the set
// control bits in the engine's order, each read with bit 0 (busy) set, then 0.
TEST(FftRegisters, PhaseFieldFollowsTheCommandsPhases) {
    struct Case {
        const char* what;
        IData ctrl;
        std::vector<unsigned> phases;
    };
    const Case cases[] = {
        {"every phase", (1u << 4) | (1u << 2) | (1u << 10) | (1u << 11) | (1u << 7), {1, 3, 4, 5, 2, 0}},
        {"power then store", (1u << 10) | (1u << 7), {4, 2, 0}},
        {"conjugate alone", 1u << 11, {5, 0}},
    };
    for (const Case& t : cases) {
        FftHart h;
        set_addresses(h, 0xD0000400, 0xD0000800, 0xD0001000, 0xD0001400);
        h.store(kDev + 0x1C, 3);
        h.store(kDev + 0x00, t.ctrl | 2);
        std::vector<unsigned> seen;
        for (int n = 0; n < 100000; ++n) {
            const IData w = reg(h, 0x00);
            const unsigned phase = (w >> 16) & 7;
            if (phase != 0) { EXPECT_EQ(w & 1u, 1u) << t.what << " phase " << phase; }
            if (seen.empty() ? phase != 0 : phase != seen.back()) seen.push_back(phase);
            if (!seen.empty() && phase == 0) break;
        }
        EXPECT_EQ(seen, t.phases) << t.what;
    }
}

// A reset of the engine in the middle of a transfer: from the edge it falls, the engine's outputs
// to the system bus, the memory bank and the local RAM port are those of the reset engine (no
// request, no byte enables, no RAM write, pointer and phase 0), and after it the registers read
// their reset values and the engine stays idle.
TEST(FftTransfers, AResetInTheMiddleOfATransferDropsTheEngineRequests) {
    struct Case {
        const char* what;
        IData ctrl;
        IData addr;  // of the first half (the second half 1 KiB above)
    };
    const Case cases[] = {
        {"load from the bus", 1u << 4, 0x40000000},    // a burst read requested
        {"load from the bank", 1u << 4, 0xD0000400},   // a bank read and a RAM write
        {"store to the bus", 1u << 7, 0x40000000},     // a bus write's byte enables
        {"store to the bank", 1u << 7, 0xD0000400},    // a bank write
    };
    constexpr int k = FftHart::k;
    for (const Case& t : cases) {
        FftHart h;
        set_addresses(h, t.addr, t.addr + 0x400, t.addr, t.addr + 0x400);
        h.store(kDev + 0x00, t.ctrl | 2);
        for (int i = 0; i < 41; ++i) h.edge();  // well into the first half
        auto requests = [&h]() -> unsigned {
            return (((h.c.fft_bus_req | h.c.fft_bank_req) >> k) & 1u) | h.c.fft_bus_be[k] | h.c.fft_ram_we[k];
        };
        ASSERT_NE(requests(), 0u) << t.what;
        ASSERT_NE(h.c.fft_state[k], 0) << t.what;

        h.c.hart_fft_rstn[k] = 0;
        for (int i = 0; i < 2; ++i) {
            h.edge();
            EXPECT_EQ(requests(), 0u) << t.what << " edge " << i;
            EXPECT_EQ(h.c.fft_state[k], 0) << t.what << " edge " << i;
            EXPECT_EQ(h.c.fft_ram_ptr_rev[k], 0) << t.what << " edge " << i;
        }
        h.c.hart_fft_rstn[k] = 1;
        EXPECT_EQ(reg(h, 0x00), 0x08000000u) << t.what;
        EXPECT_EQ(reg(h, 0x14), 0u) << t.what;
        const int reads = h.bank_reads, writes = h.bank_writes, bus_writes = h.bus_writes;
        const size_t bus_reads = h.bus_reads.size();
        for (int i = 0; i < 8; ++i) {
            h.edge();
            EXPECT_EQ(requests(), 0u) << t.what << " after the reset, edge " << i;
        }
        EXPECT_EQ(h.bank_reads, reads) << t.what;
        EXPECT_EQ(h.bank_writes, writes) << t.what;
        EXPECT_EQ(h.bus_writes, bus_writes) << t.what;
        EXPECT_EQ(h.bus_reads.size(), bus_reads) << t.what;
    }
}

constexpr IData kGuardWord = 0x5A5A5A5A;

TEST(FftTransfers, ABusErrorInALoadBurstEndsTheCommandAfterItsSixteenBeats) {
    FftHart h;
    for (unsigned j = 0; j < 256; ++j) h.mem[j] = j + 1;
    h.error_at_read = 0x40000100;  // first beat of the fifth burst
    set_addresses(h, 0x40000000, 0x40001000, 0, 0);
    h.store(kDev + 0x18, 0x7FFE);
    start_command(h, (1u << 4) | (1u << 7) | (1u << 12));
    EXPECT_EQ(h.bus_reads.size(), 5u * 16u);
    EXPECT_EQ(h.bus_writes, 0);
    EXPECT_EQ(h.ram(79), 80u);  // the beats of the failing burst are still written
    EXPECT_EQ(h.ram(80), 0u);
    EXPECT_EQ(reg(h, 0x14), 2u);
    EXPECT_EQ(reg(h, 0x00) & (1u << 13), 1u << 13);
    EXPECT_EQ(h.c.fft_irq_word[FftHart::k], 0x7FFE);
    EXPECT_EQ((h.c.fft_pending_vec >> FftHart::k) & 1u, 0u);  // the bus no longer claimed
    // The engine's local-RAM port no longer reads: a hart's read of a RAM word keeps its word
    // through the idle clocks after it.
    EXPECT_EQ(h.c.lram_rd_en[FftHart::k], 0);
    h.write_ram(300, 0x12345678);
    EXPECT_EQ(h.load(kRam + 4 * 300), 0x12345678u);
    h.edge();
    h.edge();
    EXPECT_EQ(h.c.fft_hart_rdata[FftHart::k], 0x12345678u);
}

// A bus error answering a single-word read, a single-word write or a burst of writes ends the
// command at that response: no further transfer, no later phase (the load's store), the engine idle
// and no longer claiming the core's local bus, status 0x14 reading the error bit alone (not done),
// bit 13 of register 0x00 set and the event out; the engine's local-RAM port no longer reads (nor,
// after a store, writes).
TEST(FftTransfers, ABusErrorInASingleWordOrAWriteBurstEndsTheCommandAtItsResponse) {
    struct Case {
        const char* what;
        IData ctrl;
        IData addr;        // of the first half of the load or of the store
        IData error_at;    // the failing word
        bool write;
        unsigned transfers;  // bus reads or writes up to and with the failing one
    };
    const Case cases[] = {
        // Page word 0xF2: the half starts with single words.
        {"single-word read", (1u << 4) | (1u << 7), 0x400023C8, 0x400023D0, false, 3},
        {"single-word write", 1u << 7, 0x400023C8, 0x400023D0, true, 3},
        {"write burst", 1u << 7, 0x40002000, 0x40002010, true, 16},
    };
    for (const Case& t : cases) {
        FftHart h;
        for (unsigned i = 0; i < 512; ++i) h.write_ram(i, 0xC0000000 + i);
        for (unsigned j = 0; j < 0x1000; ++j) h.mem[((0x40002000 >> 2) + j) & 0xFFFF] = kGuardWord;
        if (t.write) {
            h.error_at_write = t.error_at;
            set_addresses(h, 0, 0, t.addr, t.addr + 0x1000);
        } else {
            h.error_at_read = t.error_at;
            set_addresses(h, t.addr, t.addr + 0x1000, 0x40006000, 0x40007000);
        }
        h.store(kDev + 0x18, 0x1234);
        start_command(h, t.ctrl | (1u << 12));
        if (t.write) {
            EXPECT_EQ(h.bus_writes, static_cast<int>(t.transfers)) << t.what;
            const unsigned base = (t.addr >> 2) & 0xFFFF;
            EXPECT_EQ(h.mem[base + t.transfers - 1], 0xC0000000 + t.transfers - 1) << t.what;
            EXPECT_EQ(h.mem[base + t.transfers], kGuardWord) << t.what;
        } else {
            ASSERT_EQ(h.bus_reads.size(), t.transfers) << t.what;
            EXPECT_EQ(h.bus_reads.back(), t.error_at) << t.what;
            EXPECT_EQ(h.bus_writes, 0) << t.what;  // the store does not follow
        }
        const FftEngine& e = h.c.fft[FftHart::k];
        EXPECT_EQ(e.fft_busy, 0) << t.what;
        EXPECT_EQ(h.c.fft_state[FftHart::k], 0) << t.what;
        EXPECT_EQ((h.c.fft_bus_req >> FftHart::k) & 1u, 0u) << t.what;
        EXPECT_EQ((h.c.fft_pending_vec >> FftHart::k) & 1u, 0u) << t.what;
        EXPECT_EQ(h.c.fft_bus_be[FftHart::k], 0u) << t.what;
        if (t.write) { EXPECT_EQ(h.c.fft_ram_we[FftHart::k], 0) << t.what; }
        EXPECT_EQ(h.c.lram_rd_en[FftHart::k], 0) << t.what;
        EXPECT_EQ(reg(h, 0x14), 2u) << t.what;
        EXPECT_EQ(reg(h, 0x00) & ((1u << 13) | 1u), 1u << 13) << t.what;
        EXPECT_EQ(h.c.fft_irq_word[FftHart::k], 0x1234) << t.what;
    }
}

// A load ended by a bus error on a single-word read leaves its local-RAM write on (the failed word
// written at the pointer) until the next command starts; that start turns it off at once. A store
// that follows sends the RAM as the load left it: the two words loaded, the failed read's word in
// the third, the rest as before, and the RAM keeps those words.
TEST(FftTransfers, TheNextCommandsStartEndsTheRamWriteOfALoadEndedByAReadError) {
    FftHart h;
    for (unsigned i = 0; i < 512; ++i) h.write_ram(i, 0xC0000000 + i);
    for (unsigned j = 0; j < 0x1000; ++j) h.mem[((0x40002000 >> 2) + j) & 0xFFFF] = 0xA0000000 + j;
    h.error_at_read = 0x400023D0;  // the third word of a half that starts with single words
    set_addresses(h, 0x400023C8, 0x400033C8, 0x40006000, 0x40007000);
    start_command(h, (1u << 4) | (1u << 12));
    ASSERT_EQ(reg(h, 0x14), 2u);
    ASSERT_EQ(h.c.fft_ram_we[FftHart::k], 1);
    std::vector<IData> want(512);
    for (unsigned i = 0; i < 512; ++i) want[i] = 0xC0000000 + i;
    want[0] = 0xA00000F2;
    want[1] = 0xA00000F3;
    want[2] = 0xA00000F4;
    start_command(h, (1u << 7) | (1u << 12));
    EXPECT_EQ(reg(h, 0x14) & 1u, 1u);
    EXPECT_EQ(h.bus_writes, 512);
    unsigned wrong_ram = 0, wrong_mem = 0;
    for (unsigned i = 0; i < 512; ++i) {
        wrong_ram += h.ram(i) != want[i];
        wrong_mem += h.mem[(((i < 256 ? 0x40006000 : 0x40007000) >> 2) + (i & 0xFF)) & 0xFFFF] != want[i];
    }
    EXPECT_EQ(wrong_ram, 0u);
    EXPECT_EQ(wrong_mem, 0u);
}

}  // namespace

namespace {

// Where a half of a transfer lies: the hart's bank, or the bus at a word offset into a 1 KiB page.
struct Place {
    bool bank;
    unsigned word;  // page word offset (bus)
};

// Half h of a transfer at place p: its own 4 KiB slot (bus) or 1 KiB slot (bank) with room for
// guard words on both sides.
IData place_addr(const Place& p, unsigned h) {
    return p.bank ? 0xD0001000 + 0x800 * h : 0x40002000 + 0x1000 * h + 4 * p.word;
}

std::vector<std::pair<Place, Place>> place_pairs() {
    std::vector<std::pair<Place, Place>> pairs;
    const Place bank{true, 0};
    const Place starts[] = {{false, 0}, {false, 0xF2}};  // a half in bursts, one that starts with single words
    for (unsigned w = 0; w < 256; ++w) {
        const Place p{false, w};
        pairs.push_back({p, bank});
        pairs.push_back({bank, p});
        for (const Place& q : starts) {
            pairs.push_back({p, q});
            pairs.push_back({q, p});
        }
    }
    pairs.push_back({bank, bank});
    return pairs;
}

// The words a load reads: memory word j of half h at its place holds 0xE0000000 + 256 h + j (one
// word past the half too).
void fill_halves(FftHart& h, const Place& p0, const Place& p1) {
    const Place places[2] = {p0, p1};
    for (unsigned half = 0; half < 2; ++half) {
        const Place& p = places[half];
        const IData a = place_addr(p, half);
        std::vector<IData>& m = p.bank ? h.bank : h.mem;
        const unsigned base = p.bank ? (a >> 2) & 0x1FFF : (a >> 2) & 0xFFFF;
        for (unsigned j = 0; j < 257; ++j) m[base + j] = 0xE0000000 + 256 * half + j;
    }
}

constexpr IData kGuard = 0x5A5A5A5A;

// Every pair of places, every page offset of the bus half (so every alignment at which a half
// starts or ends with a burst or with single words), each with and without another master taking
// the bus between transfers: memory word j of half h receives RAM word 256h + j, every word once,
// nothing around the halves written.
TEST(FftTransfers, StoreOfEveryPairOfPlacesWritesEachWordOnce) {
    int failures = 0;
    for (const auto& [p0, p1] : place_pairs()) {
        for (const bool other : {false, true}) {
            FftHart h;
            h.other_master = other;
            for (unsigned i = 0; i < 512; ++i) h.write_ram(i, 0xC0000000 + i);
            std::fill(h.bank.begin(), h.bank.end(), kGuard);
            std::fill(h.mem.begin(), h.mem.end(), kGuard);
            const Place places[2] = {p0, p1};
            set_addresses(h, 0, 0, place_addr(p0, 0), place_addr(p1, 1));
            start_command(h, (1u << 7) | (1u << 12));
            int bank_halves = 0;
            bool right = reg(h, 0x14) == 1u;
            for (unsigned half = 0; half < 2; ++half) {
                const Place& p = places[half];
                bank_halves += p.bank;
                const IData a = place_addr(p, half);
                const std::vector<IData>& m = p.bank ? h.bank : h.mem;
                const unsigned base = p.bank ? (a >> 2) & 0x1FFF : (a >> 2) & 0xFFFF;
                for (int j = -2; j < 258; ++j) {
                    const IData want = (j < 0 || j > 255) ? kGuard : 0xC0000000 + 256 * half + j;
                    right = right && m[base + j] == want;
                }
            }
            right = right && h.bank_writes == 256 * bank_halves && h.bus_writes == 256 * (2 - bank_halves);
            if (!right && ++failures <= 8) {
                ADD_FAILURE() << "store to " << (p0.bank ? "bank" : "bus") << " word 0x" << std::hex << p0.word
                              << " / " << (p1.bank ? "bank" : "bus") << " word 0x" << p1.word
                              << (other ? ", another master on the bus" : "");
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// The same pairs for the load: RAM word 256h + j holds memory word j of half h.
TEST(FftTransfers, LoadOfEveryPairOfPlacesFillsEachWord) {
    int failures = 0;
    for (const auto& [p0, p1] : place_pairs()) {
        for (const bool other : {false, true}) {
            FftHart h;
            h.other_master = other;
            fill_halves(h, p0, p1);
            set_addresses(h, place_addr(p0, 0), place_addr(p1, 1), 0, 0);
            start_command(h, (1u << 4) | (1u << 12));
            bool right = reg(h, 0x14) == 1u;
            for (unsigned i = 0; i < 512; ++i) right = right && h.ram(i) == 0xE0000000 + i;
            if (!right && ++failures <= 8) {
                ADD_FAILURE() << "load from " << (p0.bank ? "bank" : "bus") << " word 0x" << std::hex << p0.word
                              << " / " << (p1.bank ? "bank" : "bus") << " word 0x" << p1.word
                              << (other ? ", another master on the bus" : "");
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// A bus error flag left over from an earlier read does not end a load: a half in the bank takes no
// bus response, so the flag, set from the command's start, reaches neither it nor (cleared by the
// grant) a bus half after it. The command ends done (0x14 reads 1), every word loaded.
TEST(FftTransfers, AnErrorFlagLeftFromAnEarlierReadDoesNotEndALoadFromTheBank) {
    const Place bank{true, 0};
    const std::pair<Place, Place> cases[] = {
        {bank, bank},
        {bank, {false, 0}},     // then a bus half in bursts
        {bank, {false, 0xF2}},  // then a bus half starting with single words
    };
    for (const auto& [p0, p1] : cases) {
        FftHart h;
        fill_halves(h, p0, p1);
        set_addresses(h, place_addr(p0, 0), place_addr(p1, 1), 0, 0);
        h.error_left = true;
        start_command(h, (1u << 4) | (1u << 12));
        const char* what = p1.bank ? "bank / bank" : p1.word == 0 ? "bank / bus bursts" : "bank / bus single words";
        EXPECT_EQ(reg(h, 0x14), 1u) << what;
        EXPECT_EQ(reg(h, 0x00) & (1u << 13), 0u) << what;
        EXPECT_EQ(h.bus_reads.empty(), p1.bank) << what;
        unsigned wrong = 0;
        for (unsigned i = 0; i < 512; ++i) wrong += h.ram(i) != 0xE0000000 + i;
        EXPECT_EQ(wrong, 0u) << what;
    }
}

// Another engine's transfer on the shared port that ends with a bus error, while this engine's
// store writes a half to its bank: the response and the error line reach this engine too, but a
// bank half takes no bus response, whichever edge of its word the two come in (the bank write or
// the read of the next word), in the first half or in the second. The command ends done (0x14
// reads 1, bit 13 of 0x00 clear), every word stored once.
TEST(FftTransfers, AnotherEnginesFailedTransferDoesNotEndAStoreToTheBank) {
    const Place bank{true, 0}, bus{false, 0};
    const std::pair<Place, Place> cases[] = {{bank, bus}, {bus, bank}};
    for (const auto& [p0, p1] : cases) {
        const unsigned half = p0.bank ? 0 : 1;
        for (const unsigned phase : {1u, 2u}) {
            FftHart h;
            const FftEngine& e = h.c.fft[FftHart::k];
            for (unsigned i = 0; i < 512; ++i) h.write_ram(i, 0xC0000000 + i);
            set_addresses(h, 0, 0, place_addr(p0, 0), place_addr(p1, 1));
            h.store(kDev + 0x00, (1u << 7) | (1u << 12) | 2);
            const unsigned before = phase == 1 ? 2 : 1;
            for (int n = 0; n < 5000 && !(e.fft_dma_half == half && e.fft_dma_state == before
                                          && (e.fft_ram_ptr & 0xFF) >= 0x40); ++n) {
                h.edge();
            }
            ASSERT_EQ(e.fft_dma_half, half);
            h.other_done = h.other_error = true;
            h.edge();  // the response and the error on the lines
            ASSERT_EQ(e.fft_dma_state, phase);
            h.edge();
            h.run_command();
            h.edge();
            h.edge();
            const std::string what = std::string(half == 0 ? "first" : "second") + " half in the bank, phase "
                                     + std::to_string(phase);
            EXPECT_EQ(reg(h, 0x14), 1u) << what;
            EXPECT_EQ(reg(h, 0x00) & (1u << 13), 0u) << what;
            EXPECT_EQ(h.bank_writes, 256) << what;
            EXPECT_EQ(h.bus_writes, 256) << what;
            const Place places[2] = {p0, p1};
            unsigned wrong = 0;
            for (unsigned hh = 0; hh < 2; ++hh) {
                const IData a = place_addr(places[hh], hh);
                const std::vector<IData>& m = places[hh].bank ? h.bank : h.mem;
                const unsigned base = places[hh].bank ? (a >> 2) & 0x1FFF : (a >> 2) & 0xFFFF;
                for (unsigned j = 0; j < 256; ++j) wrong += m[base + j] != 0xC0000000 + 256 * hh + j;
            }
            EXPECT_EQ(wrong, 0u) << what;
        }
    }
}

// A load from the bank whose first address is rewritten to the bus meanwhile, ended by the bus
// error of another engine's transfer that it takes as its own response, leaves its RAM writes
// taking the word the bank port reads: a later load from the bus writes that word (here the bank's
// guard word) for its whole first half, and drops it only at the end of that half. A store in
// between whose first half ends with a burst drops it as well, so the load after it writes the bus
// words; a store whose halves end with single words, or go to the bank, does not. (The load is
// made to wait past word 0xEF of its half, so that the read it starts at the response is a single
// word: the flag of a burst started there would outlast the error into the next command.)
TEST(FftTransfers, ALoadEndedInTheBankLeavesTheBankWordToTheNextLoadUntilAStoreBurstEndsAHalf) {
    struct Case {
        const char* what;
        bool store;
        Place s0, s1;        // the store's halves
        unsigned bus_words;  // RAM words of the later load's first half that hold its bus words
    };
    const Place bank{true, 0};
    const Case cases[] = {
        {"no store", false, bank, bank, 0},
        {"store in bursts", true, {false, 0}, {false, 0}, 256},
        {"store ending its halves with single words", true, {false, 0xF2}, {false, 0xF2}, 0},
        {"store to the bank", true, bank, bank, 0},
    };
    for (const Case& t : cases) {
        FftHart h;
        const FftEngine& e = h.c.fft[FftHart::k];
        std::fill(h.bank.begin(), h.bank.end(), kGuard);
        const Place bus{false, 0};
        fill_halves(h, bus, bus);
        set_addresses(h, place_addr(bank, 0), place_addr(bank, 1), place_addr(t.s0, 0), place_addr(t.s1, 1));
        h.store(kDev + 0x00, (1u << 4) | (1u << 12) | 2);
        auto late_in_first_half = [&e]() { return e.fft_ram_ptr >= 0xF0 && e.fft_ram_ptr < 0x100; };
        for (int n = 0; n < 1000 && !(e.fft_dma_state == 2 && late_in_first_half()); ++n) h.edge();
        h.store(kDev + 0x04, place_addr(bus, 0));  // the first half's address rewritten to the bus
        for (int n = 0; n < 4; ++n) h.edge();
        ASSERT_EQ(e.fft_dma_state, 2) << t.what << ": the load waits for a bus response";
        ASSERT_EQ(e.fft_mreq, 0) << t.what;
        ASSERT_TRUE(late_in_first_half()) << t.what;
        h.other_done = h.other_error = true;
        h.edge();  // the response and the error on the lines
        h.run_command();
        h.edge();
        h.edge();
        ASSERT_EQ(reg(h, 0x14), 2u) << t.what;
        h.store(kDev + 0x14, 3);  // the status cleared
        if (t.store) {
            start_command(h, (1u << 7) | (1u << 12));
            ASSERT_EQ(reg(h, 0x14) & 3u, 1u) << t.what;
            fill_halves(h, bus, bus);  // the store wrote the RAM there
        }
        set_addresses(h, place_addr(bus, 0), place_addr(bus, 1), 0, 0);
        start_command(h, (1u << 4) | (1u << 12));
        EXPECT_EQ(reg(h, 0x14) & 3u, 1u) << t.what;
        unsigned first = 0, second = 0, guard = 0;
        for (unsigned i = 0; i < 256; ++i) {
            first += h.ram(i) == 0xE0000000 + i;
            guard += h.ram(i) == kGuard;
            second += h.ram(256 + i) == 0xE0000100 + i;
        }
        EXPECT_EQ(first, t.bus_words) << t.what;
        EXPECT_EQ(guard, 256 - t.bus_words) << t.what;
        EXPECT_EQ(second, 256u) << t.what;
    }
}

}  // namespace
