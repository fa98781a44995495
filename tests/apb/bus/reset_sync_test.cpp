// Reset controller: release order and timing of the four reset trees after rstn, and their
// re-assertion by the core's, the debugger's and the watchdog's reset requests.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

struct Trees {
    int sys_sync, ext_sync, sys, ext, periph_sync, periph, dma_sync, dma;
    bool operator==(const Trees& o) const {
        return sys_sync == o.sys_sync && ext_sync == o.ext_sync && sys == o.sys && ext == o.ext &&
               periph_sync == o.periph_sync && periph == o.periph && dma_sync == o.dma_sync && dma == o.dma;
    }
};

std::ostream& operator<<(std::ostream& os, const Trees& t) {
    return os << "{" << t.sys_sync << "," << t.ext_sync << "," << t.sys << "," << t.ext << "," << t.periph_sync
              << "," << t.periph << "," << t.dma_sync << "," << t.dma << "}";
}

Trees trees(const Model& m) {
    return {m.simtop.sys_rst_sync, m.simtop.ext_rst_sync, m.simtop.sys_rstn,     m.simtop.ext_rstn,
            m.periph.periph_rst_sync, m.periph.periph_rstn, m.apb0.dma_rst_sync, m.apb0.dma_rstn};
}

TEST(ResetSync, PowerUpReleasesSystemAndExternalThenPeripheralsThenDma) {
    // After the rising edge k evaluated with rstn = 1: {sys/ext sync x2, sys, ext, periph sync,
    // periph, dma sync, dma}.
    const Trees expected[] = {
        {1, 1, 0, 0, 0, 0, 0, 0}, {3, 3, 0, 0, 0, 0, 0, 0}, {7, 7, 0, 0, 0, 0, 0, 0}, {7, 7, 1, 1, 0, 0, 0, 0},
        {7, 7, 1, 1, 1, 0, 0, 0}, {7, 7, 1, 1, 3, 0, 0, 0}, {7, 7, 1, 1, 7, 0, 0, 0}, {7, 7, 1, 1, 7, 1, 0, 0},
        {7, 7, 1, 1, 7, 1, 1, 0}, {7, 7, 1, 1, 7, 1, 3, 0}, {7, 7, 1, 1, 7, 1, 7, 0}, {7, 7, 1, 1, 7, 1, 7, 1},
        {7, 7, 1, 1, 7, 1, 7, 1},
    };
    Model m(50);
    EXPECT_EQ(trees(m), (Trees{0, 0, 0, 0, 0, 0, 0, 0})) << "rstn held low";
    m.release(0);
    for (int k = 0; k < 13; ++k) {
        m.edge();
        EXPECT_EQ(trees(m), expected[k]) << "edge " << k + 1;
    }
}

TEST(ResetSync, FallingRstnBetweenEdgesResetsEveryTreeWithinOneEval) {
    Model m;
    m.release(12);
    ASSERT_EQ(trees(m), (Trees{7, 7, 1, 1, 7, 1, 7, 1}));
    m.top.rstn = 0;
    m.top.eval();  // clk stays low: no edge
    EXPECT_EQ(trees(m), (Trees{0, 0, 0, 0, 0, 0, 0, 0}));
}

// The request's owner sets it in the pass of a rising edge; the chip top recomputes its combined
// request later in that pass.
void set_request(Model& m, CData& request, CData value) {
    request = value;
    Vtestbench_tlproc_simulator_top::_multiclk__simtop__reset_request(m.s);
}

struct Rises {
    int sys = -1, ext = -1, periph = -1, dma = -1;  // -1: already 1 before the first edge
};

// Runs 20 clock edges and records after which of them each reset, 0 before, first reads 1.
Rises watch_release(Model& m) {
    Rises r;
    bool low[4] = {!m.simtop.sys_rstn, !m.simtop.ext_rstn, !m.periph.periph_rstn, !m.apb0.dma_rstn};
    int* const rise[4] = {&r.sys, &r.ext, &r.periph, &r.dma};
    for (int k = 1; k <= 20; ++k) {
        m.edge();
        const CData now[4] = {m.simtop.sys_rstn, m.simtop.ext_rstn, m.periph.periph_rstn, m.apb0.dma_rstn};
        for (int i = 0; i < 4; ++i) {
            if (low[i] && now[i] && *rise[i] < 0) *rise[i] = k;
            if (!now[i]) low[i] = true;
        }
    }
    return r;
}

TEST(ResetSync, OneClockRequestResetsTheTreesInOrderAndReleasesThemAfterFourEdgesEach) {
    struct Case {
        const char* what;
        CData Vtestbench_processor_core::*core_request;  // or the watchdog's when null
        bool full;
    };
    const Case cases[] = {
        {"core reset request", &Vtestbench_processor_core::reset_request, false},
        {"debugger reset command", &Vtestbench_processor_core::ocd_reset_request, false},
        {"full reset", &Vtestbench_processor_core::full_reset_request, true},
        {"watchdog", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model m;
        m.release(14);
        CData& request = c.core_request ? m.core.*c.core_request : m.apb0.wdt_reset_req;

        // Raised at edge n-1.
        m.top.clk = 1;
        m.top.eval();
        set_request(m, request, 1);
        m.top.clk = 0;
        m.top.eval();
        EXPECT_EQ(trees(m), (Trees{7, 7, 1, 1, 7, 1, 7, 1})) << "nothing falls before the edge that sees it";

        // Edge n sees it; the request is a one-clock pulse.
        m.top.clk = 1;
        m.top.eval();
        EXPECT_EQ(m.simtop.sys_rstn, 0);
        EXPECT_EQ(m.periph.periph_rstn, 0);
        EXPECT_EQ(m.apb0.dma_rstn, 0);
        EXPECT_EQ(m.simtop.ext_rstn, c.full ? 0 : 1);
        set_request(m, request, 0);
        m.top.clk = 0;
        m.top.eval();

        const Rises r = watch_release(m);
        EXPECT_EQ(r.sys, 4);
        EXPECT_EQ(r.periph, 8);
        EXPECT_EQ(r.dma, 12);
        EXPECT_EQ(r.ext, c.full ? 4 : -1);  // without a full reset it never falls
    }
}

TEST(ResetSync, RequestWhileTheSystemSynchroniserFillsRestartsTheCount) {
    Model m;
    m.release(14);
    for (int pulse = 0; pulse < 2; ++pulse) {
        m.top.clk = 1;
        m.top.eval();
        if (pulse == 1) { EXPECT_EQ(m.simtop.sys_rst_sync, 3); }  // still filling when raised again
        set_request(m, m.core.reset_request, 1);
        m.top.clk = 0;
        m.top.eval();
        m.top.clk = 1;
        m.top.eval();
        EXPECT_EQ(m.simtop.sys_rst_sync, 0);
        set_request(m, m.core.reset_request, 0);
        m.top.clk = 0;
        m.top.eval();
        if (pulse == 0) m.edge();
    }
    const Rises r = watch_release(m);
    EXPECT_EQ(r.sys, 4);
    EXPECT_EQ(r.periph, 8);
    EXPECT_EQ(r.dma, 12);
}

TEST(ResetSync, HeldRequestHoldsTheSystemResetAndTheCountStartsWhenItDrops) {
    Model m;
    m.release(14);
    // A request held as a level (the core's requests are one-clock pulses of their blocks, and the
    // watchdog's own request is cleared by the peripheral reset it causes): raised before every edge.
    for (int k = 0; k < 10; ++k) {
        set_request(m, m.apb0.wdt_reset_req, 1);
        m.edge();
    }
    EXPECT_EQ(trees(m), (Trees{0, 7, 0, 1, 0, 0, 0, 0}));
    set_request(m, m.apb0.wdt_reset_req, 0);
    const Rises r = watch_release(m);
    EXPECT_EQ(r.sys, 4);
    EXPECT_EQ(r.periph, 8);
}

}  // namespace
