// The angle engine and the tap-power ratio engine: results bit for bit and the edges a run takes.
#include <cstddef>

#include "gnss/gnss_fixture.h"

namespace {

struct AngleCase {
    int32_t x, y;
    bool two_quadrant;
    IData result;
    int edges;  // from the start edge S to the finishing edge D
};

const AngleCase kAngleCases[] = {
    {1000, 500, false, 0x0D400000, 30},
    {-1000, 250, false, 0x53000000, 32},
    {0, -5, true, 0xD2FFFFFF, 31},
    {0, 0, false, 0x00000000, 2},
    {0, 0, true, 0x00000000, 30},
    {0, 5, false, 0x2D000000, 2},
    {0, -5, false, 0xD3000000, 2},
    {-5, 0, false, 0x5A000000, 31},
    {5, 0, false, 0x00000000, 30},
    {7, 7, false, 0x16800000, 29},
    {7, -7, false, 0xE97FFFFF, 29},
    {1000, -500, false, 0xF2BFFFFF, 30},
    {500, 1000, false, 0x1FC00000, 31},
    {-1000, -500, false, 0xB3400000, 31},
    {-1000, 500, true, 0xF2BFFFFF, 30},
    // Left half with the larger magnitude on y: 90 degrees minus the ratio's angle, then the
    // quadrant step.
    {-500, 1000, false, 0x3A400000, 32},
    {-500, -1000, false, 0xC5C00000, 32},
    {0x7FFFFF, 1, false, 0x00000038, 30},
    {3, 0x7FFFFF, false, 0x2CFFFF58, 31},
    // -2^23 is taken with its true magnitude: the vector's angle, just below +180 degrees.
    {-0x800000, 1, false, 0x59FFFFC8, 31},
    {-0x800000, -0x800000, false, 0xBC800000, 30},
};

TEST_F(UnitArith, AngleEngineResultsAndEdgesInSoftwareMode) {
    GnssUnitState& g = unit(0);
    g.seq_a_sw_mode = 1;
    for (const AngleCase& t : kAngleCases) {
        g.cmd_param1 = static_cast<IData>(t.x) | 0xAB000000;  // bits 31:24 are ignored
        g.cmd_param2 = static_cast<IData>(t.y);
        g.seq_angle_go_101 = t.two_quadrant;
        pulse(g.seq_angle_go_100);
        const int n = edges_until([&] { return g.seq_angle_done == 1; });
        SCOPED_TRACE(testing::Message() << "x=" << t.x << " y=" << t.y << " two=" << t.two_quadrant);
        EXPECT_EQ(g.seq_angle_result, t.result);
        EXPECT_EQ(n, t.edges);
        EXPECT_EQ(g.seq_angle_idle, 1);
        edge();
        EXPECT_EQ(g.seq_angle_done, 0);  // one clock only
    }
}

// The angle engine's divider gives the smaller magnitude over the larger with 23 fraction bits,
// truncated, for odd divisors and remainders too.
TEST_F(UnitArith, AngleDividerQuotientsOfOddDivisors) {
    GnssUnitState& g = unit(0);
    g.seq_a_sw_mode = 1;
    const struct {
        IData x, y;
    } cases[] = {{1001, 500}, {999, 333}, {0x7FFFFF, 0x555555}, {12345, 6789}, {3, 1}, {0x7FFFFD, 0x7FFFFC}};
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << t.y << " / " << t.x);
        g.cmd_param1 = t.x;
        g.cmd_param2 = t.y;
        g.seq_angle_go_101 = 0;
        pulse(g.seq_angle_go_100);
        ASSERT_GT(edges_until([&] { return g.seq_angle_done == 1; }), 0);
        EXPECT_EQ(g.seq_angle_div_quot, static_cast<IData>((static_cast<QData>(t.y) << 23) / t.x));
        edge();
    }
}

TEST_F(UnitArith, AngleEngineIgnoresASecondStartAndTakesAutomaticOperands) {
    GnssUnitState& g = unit(3);
    g.seq_a_sw_mode = 0;
    g.seq_angle_auto_in0 = 1000;
    g.seq_angle_auto_in1 = static_cast<IData>(-500) & 0xFFFFFF;
    g.chan_group_aux = 0x00;  // four-quadrant for every channel
    g.seq_a_auto_chan = 2;
    pulse(g.seq_angle_go_100);
    edges(5);
    g.seq_angle_auto_in0 = 1;
    g.seq_angle_auto_in1 = 1;
    pulse(g.seq_angle_go_100);  // lost: the engine runs
    const int n = edges_until([&] { return g.seq_angle_done == 1; });
    EXPECT_EQ(6 + n, 30);
    EXPECT_EQ(g.seq_angle_result, 0xF2BFFFFFU);
}

// A reset clears the angle engine whatever it was doing: the engine's registers after a reset in
// the middle of a run, or at the edge of its done pulse, are those of a unit reset while idle (the
// divider idle, no done pulse pending), and the next run takes its usual edges.
TEST_F(UnitArith, AResetDuringARunLeavesTheAngleEngineAsAResetWhileIdle) {
    GnssUnitState& g = unit(0);
    GnssUnitState& idle = unit(1);
    g.seq_a_sw_mode = idle.seq_a_sw_mode = 1;
    const auto start = [&] {
        g.cmd_param1 = 1000;
        g.cmd_param2 = 500;
        g.seq_angle_go_101 = 0;
        pulse(g.seq_angle_go_100);
    };
    constexpr std::size_t from = offsetof(GnssUnitArithState, seq_angle_idle);
    constexpr std::size_t to = offsetof(GnssUnitArithState, seq_angle_result_nxt) + sizeof(IData);
    // Edges after the start edge at which the reset comes; -1: the edge that raises the done pulse.
    for (const int cut : {1, 3, 12, 27, -1}) {
        SCOPED_TRACE(testing::Message() << "reset at " << cut);
        start();
        if (cut < 0) ASSERT_GT(edges_until([&] { return g.seq_angle_done_nxt == 1; }), 0);
        else edges(cut);
        c.unit_rstn[0] = c.unit_rstn[1] = 0;
        // Already the first reset edge leaves the engine (its done pulse too) as the idle one's.
        for (int r = 1; r <= 2; ++r) {
            edge();
            const auto* a = reinterpret_cast<const unsigned char*>(static_cast<const GnssUnitArithState*>(&g));
            const auto* b = reinterpret_cast<const unsigned char*>(static_cast<const GnssUnitArithState*>(&idle));
            std::size_t at = from;
            while (at < to && a[at] == b[at]) ++at;
            EXPECT_EQ(at, to) << "byte " << at - from << " of the angle engine differs after reset edge " << r;
        }
        EXPECT_EQ(g.seq_angle_div_idle, 1);
        EXPECT_EQ(g.seq_angle_idle, 1);
        EXPECT_EQ(g.seq_angle_done, 0);
        c.unit_rstn[0] = c.unit_rstn[1] = 1;
        edge();
        EXPECT_EQ(g.seq_angle_done, 0);
        start();
        EXPECT_EQ(edges_until([&] { return g.seq_angle_done == 1; }), 30);
        EXPECT_EQ(g.seq_angle_result, 0x0D400000u);
        edge();
    }
}

// ---- Ratio engine ------------------------------------------------------------------------------

struct RatioCase {
    const char* what;
    bool software;
    int32_t tin, t[7];
    bool eight;
    IData result;
    int edges;  // start edge counted as edge 1
};

const RatioCase kRatioCases[] = {
    {"software example", true, 1000, {300, 2000, 400}, false, 0x39E79E79, 81},
    {"roles exchanged", true, 300, {1000, 400, 2000}, false, 0xC6186187, 81},
    {"negative terms", true, -1000, {-300, -2000, -400}, false, 0x39E79E79, 81},
    {"eight terms", false, 1200, {-700, 1500, -900, 250, -80, 120, -60}, true, 0x1ED0633C, 109},
    {"four terms, N = 0", false, 1234, {1234, 777, 777}, false, 0, 30},
    {"eight terms, N = 0", false, 1000, {1000, 2000, 2000, 100, 100, 200, 200}, true, 0, 58},
    {"only t0", false, 0, {5}, false, 0xC0000000, 81},
    {"only t_in", false, 5, {}, false, 0x40000000, 81},
    {"t_in = -2^23", false, -0x800000, {}, false, 0x40000000, 81},
    {"t_in = -2^23, t0 = 1", false, -0x800000, {1}, false, 0xC0000000, 81},
    {"D wraps to 0", false, -0x800000, {0, 0, 0, -0x800000, -0x800000}, true, 0x00000001, 109},
};

TEST_F(UnitArith, RatioEngineResultsAndEdges) {
    GnssUnitState& g = unit(0);
    for (const RatioCase& r : kRatioCases) {
        SCOPED_TRACE(r.what);
        const auto w = [](int32_t v) { return static_cast<IData>(v) & 0xFFFFFF; };
        g.seq_b_sw_mode = r.software;
        g.seq_mac_in = w(r.tin);
        if (r.software) {
            g.cmd_param1 = w(r.t[0]);
            g.seq_mac_sw_in1 = w(r.t[1]);
            g.cmd_param2 = w(r.t[2]);
            g.seq_b_auto_go = 0;
        } else {
            IData* coef[7] = {&g.seq_mac_coef0, &g.seq_mac_coef1, &g.seq_mac_coef2, &g.seq_mac_coef3,
                              &g.seq_mac_coef4, &g.seq_mac_coef5, &g.seq_mac_coef6};
            for (int i = 0; i < 7; ++i) *coef[i] = w(r.t[i]);
            g.seq_b_auto_go = r.eight;
        }
        pulse(g.seq_mac_go_105);
        const int n = edges_until([&] { return g.seq_mac_done == 1; });
        EXPECT_EQ(g.seq_mac_result, r.result);
        EXPECT_EQ(n + 1, r.edges);
        EXPECT_EQ(g.seq_mac_idle, 1);
    }
}

// The ratio engine's operands of the software example, in software mode: 1000 and 2000, parameters
// 300 and 400.
void software_example(GnssUnitState& g) {
    g.seq_b_sw_mode = 1;
    g.seq_mac_in = 1000;
    g.seq_mac_sw_in1 = 2000;
    g.cmd_param1 = 300;
    g.cmd_param2 = 400;
}

TEST_F(UnitArith, RatioEngineSumsOfTheSoftwareExample) {
    GnssUnitState& g = unit(0);
    software_example(g);
    pulse(g.seq_mac_go_105);  // edge 1
    edges(29);                // edge 30: N complete
    EXPECT_EQ(g.seq_mac_num, 4750000U);
    EXPECT_EQ(g.seq_mac_den, 5090000U);
    edge();                   // edge 31: D complete
    EXPECT_EQ(g.seq_mac_den, 5250000U);
}

TEST_F(UnitArith, ResetInTheMiddleOfARatioRunClearsResultAndDone) {
    GnssUnitState& g = unit(0);
    g.seq_mac_in = 5;
    pulse(g.seq_mac_go_105);
    edges(80);
    ASSERT_EQ(g.seq_mac_result, 0x40000000U);
    g.seq_mac_in = 7;
    pulse(g.seq_mac_go_105);
    edges(10);
    c.unit_rstn[0] = 0;
    edge();
    EXPECT_EQ(g.seq_mac_result, 0U);
    EXPECT_EQ(g.seq_mac_done, 0);
    EXPECT_EQ(g.seq_mac_idle, 1);
    EXPECT_EQ(g.seq_mac_step, 0);
    // A reset at the edge after the one that raises the done pulse ends the pulse there.
    c.unit_rstn[0] = 1;
    pulse(g.seq_mac_go_105);
    ASSERT_GT(edges_until([&] { return g.seq_mac_done_nxt == 1; }), 0);
    c.unit_rstn[0] = 0;
    edge();
    EXPECT_EQ(g.seq_mac_done_nxt, 0);
    EXPECT_EQ(g.seq_mac_result, 0U);
}

// A reset at the edge after the division's start (the start still up) leaves no division behind:
// the next run takes its own division, with the result and the edges of a run from rest.
TEST_F(UnitArith, ResetRightAfterTheDivisionStartLeavesTheNextRunItsOwnDivision) {
    GnssUnitState& g = unit(0);
    software_example(g);
    pulse(g.seq_mac_go_105);
    ASSERT_GT(edges_until([&] { return g.seq_mac_step == 19; }), 0);
    ASSERT_EQ(g.seq_mac_div_start, 1);
    c.unit_rstn[0] = 0;
    edge();
    c.unit_rstn[0] = 1;
    pulse(g.seq_mac_go_105);
    EXPECT_EQ(1 + edges_until([&] { return g.seq_mac_done == 1; }), 81);
    EXPECT_EQ(g.seq_mac_result, 0x39E79E79U);
}

// A reset at the edge after a square's start (the start still up) leaves the squarer idle: a run
// started at the first edge after the reset gets its own squares, with the result and the edges
// of a run from rest.
TEST_F(UnitArith, ResetRightAfterASquareStartLeavesTheNextRunItsOwnSquares) {
    GnssUnitState& g = unit(0);
    software_example(g);
    pulse(g.seq_mac_go_105);
    ASSERT_GT(edges_until([&] { return g.seq_mac_sq_start == 1; }), 0);
    c.unit_rstn[0] = 0;
    edge();
    c.unit_rstn[0] = 1;
    EXPECT_EQ(g.seq_mac_sq_start, 0);
    pulse(g.seq_mac_go_105);
    EXPECT_EQ(1 + edges_until([&] { return g.seq_mac_done == 1; }), 81);
    EXPECT_EQ(g.seq_mac_result, 0x39E79E79U);
}

}  // namespace

namespace {

TEST_F(UnitArith, UnitsRunTheirOwnCopiesOnTheSameEdges) {
    // Units 0 and 4 start the same ratio run at the same edge; unit 1 is held in reset.
    c.unit_rstn[1] = 0;
    for (int u : {0, 1, 4}) {
        GnssUnitState& g = unit(u);
        software_example(g);
        g.seq_mac_go_105 = 1;
        g.seq_mac_go = 1;  // the command block's run enable with the start
    }
    edge();
    for (int u : {0, 1, 4}) unit(u).seq_mac_go_105 = 0;
    edges(79);
    EXPECT_EQ(unit(0).seq_mac_done, 0);
    edge();
    for (int u : {0, 4}) {
        EXPECT_EQ(unit(u).seq_mac_done, 1) << u;
        EXPECT_EQ(unit(u).seq_mac_result, 0x39E79E79U) << u;
    }
    EXPECT_EQ(unit(1).seq_mac_idle, 1);
    EXPECT_EQ(unit(1).seq_mac_result, 0U);
}

}  // namespace

namespace {

// Out of software mode the angle engine takes its quadrant mode from the scanned channel's own bit
// of the group's auxiliary mask: (0, -5) is -90 degrees less one step in two-quadrant mode (31
// edges) and exactly -90 degrees in four-quadrant mode (2 edges), for every channel, whatever the
// other channels' bits say.
TEST_F(UnitArith, AutomaticAngleRunsTakeTheQuadrantModeOfTheirOwnChannel) {
    GnssUnitState& g = unit(6);
    g.seq_a_sw_mode = 0;
    g.seq_angle_auto_in0 = 0;
    g.seq_angle_auto_in1 = static_cast<IData>(-5) & 0xFFFFFF;
    for (int ch = 0; ch < 8; ++ch) {
        for (const bool two : {true, false}) {
            SCOPED_TRACE(testing::Message() << "channel " << ch << (two ? " two-quadrant" : " four-quadrant"));
            g.chan_group_aux = static_cast<CData>(two ? 1U << ch : ~(1U << ch));
            g.seq_a_auto_chan = static_cast<CData>(ch);
            pulse(g.seq_angle_go_100);
            const int n = edges_until([&] { return g.seq_angle_done == 1; });
            EXPECT_EQ(g.seq_angle_result, two ? 0xD2FFFFFFU : 0xD3000000U);
            EXPECT_EQ(n, two ? 31 : 2);
            edge();
        }
    }
}

}  // namespace
