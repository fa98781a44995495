// The APB bridge: transfer timing with and without wait states, refused requests, unmapped
// addresses and the access strobes of the slaves without a register port.
#include <gtest/gtest.h>

#include "apb/apb_bench.h"

namespace {

constexpr IData kGpio = 0xE0000E10U;   // a GPIO register
constexpr IData kDma = 0xE0008004U;    // a DMA register
// The address map has no slave at offset 0x400: the last UART window starts at 0x300 and the first
// SPI window at 0xA00.
constexpr IData kNowhere = 0xE0000400U;

// The bridge's outputs after one edge, plus the access strobe under test. In the rows below, state
// is 0 for idle, 1 for setup, 2 for access, 3 for done and 4 for a refused request.
struct Row {
    int state, psel, penable, busy;
    IData prdata;
    int pslverr, strobe;
};

Row row(const ApbBench& b, CData strobe) {
    const auto& a = b.apb0;
    return {a.apb_bridge_state, a.apb_psel, a.apb_penable, a.apb_busy, a.apb_prdata, a.apb_pslverr, strobe};
}

// Runs n edges and compares the state left by edge e with rows[e], so the array needs at least n
// rows. The strobe is a reference into the bench, so each pass reads its current value and not the
// one at the call. The request must be set beforehand; edges 0 and 1 see it and edge 2 does not,
// so a finished transfer is not followed by a second one.
void expect_rows(ApbBench& b, const CData& strobe, const Row* rows, int n) {
    for (int e = 0; e < n; ++e) {
        b.bus_edge();
        if (e == 1) b.withdraw();  // the core withdraws its request from edge 2 on
        const Row got = row(b, strobe);
        const Row& w = rows[e];
        EXPECT_EQ(got.state, w.state) << "edge " << e;
        EXPECT_EQ(got.psel, w.psel) << "edge " << e;
        EXPECT_EQ(got.penable, w.penable) << "edge " << e;
        EXPECT_EQ(got.busy, w.busy) << "edge " << e;
        EXPECT_EQ(got.prdata, w.prdata) << "edge " << e;
        EXPECT_EQ(got.pslverr, w.pslverr) << "edge " << e;
        EXPECT_EQ(got.strobe, w.strobe) << "edge " << e;
    }
}

TEST(ApbBridge, WordReadWithoutWaitStates) {
    ApbBench b;
    // bus_edge() does not run the GPIO block, so the read word is set by hand.
    b.apb0.gpio_prdata = 0x12345678;
    b.request_read(kGpio);
    const Row rows[] = {
        {1, 1, 0, 0, 0, 0, 1},           // setup: the read strobe
        {2, 1, 1, 1, 0, 0, 0},           // access
        {3, 0, 0, 1, 0x12345678, 0, 0},  // done: the data for one clock
        {0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0},           // the request was withdrawn
    };
    expect_rows(b, b.apb0.gpio_reg_strobe, rows, 5);
    EXPECT_EQ(b.apb0.apb_paddr, kGpio);  // kept after the transfer
    EXPECT_EQ(b.apb0.apb_pwrite, 0);
}

TEST(ApbBridge, WordWriteStrobesOnlyInItsAccessCycle) {
    ApbBench b;
    b.apb0.gpio_prdata = 0x12345678;
    b.request_write(kGpio, 0xCAFEF00D);
    const Row rows[] = {
        {1, 1, 0, 0, 0, 0, 0},
        {2, 1, 1, 1, 0, 0, 1},  // the write strobe
        {3, 0, 0, 1, 0, 0, 0},  // a write returns no data
        {0, 0, 0, 0, 0, 0, 0},
    };
    expect_rows(b, b.apb0.gpio_reg_strobe, rows, 4);
    EXPECT_EQ(b.apb0.apb_pwdata, 0xCAFEF00DU);
    // The direction is back at 0 once the transfer is over, whereas the write data stays on the
    // bus.
    EXPECT_EQ(b.apb0.apb_pwrite, 0);
}

// The DMA's ready comes from the port-select block, which bus_edge() calls after the bridge. The
// bridge can see a change of it only at the next edge, so the done row comes at the fourth edge
// and not at the third as for GPIO.
TEST(ApbBridge, ReadOfTheDmaRegistersHasOneWaitState) {
    ApbBench b;
    b.apb0.dma_prdata = 0x80;
    b.request_read(kDma);
    const Row rows[] = {
        {1, 1, 0, 0, 0, 0, 1},
        {2, 1, 1, 1, 0, 0, 0},
        {2, 1, 1, 1, 0, 0, 0},  // the wait state repeats the access row
        {3, 0, 0, 1, 0x80, 0, 0},
        {0, 0, 0, 0, 0, 0, 0},
    };
    expect_rows(b, b.apb0.dma_reg_strobe, rows, 5);
}

TEST(ApbBridge, AReadWinsOverWriteStrobes) {
    ApbBench b;
    b.apb0.gpio_prdata = 0x5A5A;
    // Read code 3 and a full set of write strobes would each be a valid request alone. Three edges
    // reach the done cycle, where the read word must be out; write data still at 0 shows that the
    // all-ones word was not taken.
    b.request(kGpio, 3, 0xF, 0xFFFFFFFF);
    for (int e = 0; e < 3; ++e) {
        b.bus_edge();
        if (e == 1) b.withdraw();
    }
    EXPECT_EQ(b.apb0.apb_prdata, 0x5A5AU);
    EXPECT_EQ(b.apb0.apb_pwdata, 0U);
}

// The last case shows that a full set of strobes does not turn an unsupported read code into a
// write.
TEST(ApbBridge, UnsupportedRequestsGetTheTwoCycleErrorWithoutTouchingTheBus) {
    struct Case {
        const char* what;
        CData rsize, wstrb;
    };
    const Case cases[] = {
        {"two byte lanes", 0, 0x3},
        {"one byte lane", 0, 0x1},
        {"byte read", 1, 0},
        {"halfword read", 2, 0},
        {"read code 7 with a word write", 7, 0xF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new bench: address and write data outlast a transfer, so the zero
        // checks below hold only if none has run before.
        ApbBench b;
        b.apb0.gpio_prdata = 0x1111;
        b.request(kGpio, c.rsize, c.wstrb, 0x2222);
        const Row rows[] = {
            {4, 0, 0, 0, 0, 1, 0},  // error, not yet busy
            {4, 0, 0, 1, 0, 1, 0},  // busy in its second cycle
            {0, 0, 0, 0, 0, 0, 0},
        };
        expect_rows(b, b.apb0.gpio_reg_strobe, rows, 3);
        EXPECT_EQ(b.apb0.apb_paddr, 0U);
        EXPECT_EQ(b.apb0.apb_pwdata, 0U);
    }
}

TEST(ApbBridge, UnmappedOffsetCompletesWithTheSlaveErrorAndReadsZero) {
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        ApbBench b;
        if (write) b.request_write(kNowhere, 1);
        else b.request_read(kNowhere);
        const Row rows[] = {
            {1, 1, 0, 0, 0, 0, 0},
            {2, 1, 1, 1, 0, 0, 0},
            {3, 0, 0, 1, 0, 1, 0},  // the decoder's error in the done cycle
            {0, 0, 0, 0, 0, 0, 0},
        };
        // The GPIO strobe is passed to show that it stays at 0 for an address outside its window.
        expect_rows(b, b.apb0.gpio_reg_strobe, rows, 4);
    }
}

TEST(ApbBridge, ASlaveThatIsNotReadyHoldsTheAccessPhase) {
    ApbBench b;
    b.apb0.uart_pready_vec = 0xE;  // UART 0 not ready
    b.dec.dec_uart_rdata[0] = 0x41;
    b.request_read(0xE0000114U);
    // Two edges bring the bridge into the access phase. From there it no longer needs the request,
    // so the withdrawal must not end the transfer.
    for (int e = 0; e < 2; ++e) b.bus_edge();
    b.withdraw();
    for (int e = 0; e < 10; ++e) {
        b.bus_edge();
        EXPECT_EQ(b.apb0.apb_bridge_state, 2);
        EXPECT_EQ(b.apb0.apb_busy, 1);
    }
    b.apb0.uart_pready_vec = 0xF;
    b.bus_edge();
    EXPECT_EQ(b.apb0.apb_bridge_state, 3);
    EXPECT_EQ(b.apb0.apb_prdata, 0x41U);
}

TEST(ApbBridge, PeripheralResetMidTransferReturnsTheBridgeToIdle) {
    ApbBench b;
    b.request_write(kGpio, 7);
    b.bus_edge();
    b.bus_edge();
    // The reset has to hit a transfer in its access phase; from idle, the checks below would prove
    // nothing.
    ASSERT_EQ(b.apb0.apb_bridge_state, 2);
    b.s->periph.periph_rstn = 0;
    b.bus_edge();
    EXPECT_EQ(b.apb0.apb_bridge_state, 0);
    EXPECT_EQ(b.apb0.apb_psel, 0);
    EXPECT_EQ(b.apb0.apb_penable, 0);
    EXPECT_EQ(b.apb0.apb_busy, 0);
    EXPECT_EQ(b.apb0.apb_paddr, 0U);
    EXPECT_EQ(b.apb0.apb_pwdata, 0U);
    b.s->periph.periph_rstn = 1;
    b.bus_edge();  // the request is still there: a new transfer
    EXPECT_EQ(b.apb0.apb_bridge_state, 1);
    EXPECT_EQ(b.apb0.apb_paddr, kGpio);
}

}  // namespace
