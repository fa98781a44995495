// The hart's multiply and divide unit: results for signed and unsigned corner cases and the exact
// number of hart clock edges each operation takes.
#include <cstdint>
#include <random>

#include "hart_fixture.h"

namespace {

// Drives hart 0's multiply and divide unit through its raw start strobes, 33-bit operands and
// result registers, and compares results and edge counts with expected values. sx and zx choose
// the signedness by filling bit 32, so signed, unsigned and mixed operations share one operand
// format. Most tests go through MulDiv::run, which strobes one operation, counts edges until the
// idle flag returns and hands back the high and low words. A multiply leaves its product there; a
// divide leaves the remainder high and the quotient low. The last three tests drive the strobes by
// hand, because they need overlapping, simultaneous or abandoned operations.
constexpr uint64_t sx(uint32_t v) { return (v & 0x80000000u) ? (uint64_t{v} | 0x100000000ull) : v; }
constexpr uint64_t zx(uint32_t v) { return v; }
constexpr uint32_t kSentinel = 0xDEADBEEF;

struct Result {
    int edges;  // the start edge counts as edge 1
    uint32_t hi, lo;
};

class MulDiv : public HartFixture {
protected:
    // Starts one operation with a one-cycle strobe and clocks until the unit is idle again. Checks
    // that the result registers change only at that edge and reach the outputs one edge later.
    Result run(bool div, uint64_t a33, uint64_t b33, bool short_mul = false) {
        // The marker has to be in place before the start edge: it shows when the result registers
        // are written and, one edge behind, when the outputs follow.
        c.muldiv_res_hi[0] = kSentinel;
        c.muldiv_res_lo[0] = kSentinel;
        c.alu_a33[0] = a33;
        c.alu_b33[0] = b33;
        c.alu_mul_short[0] = short_mul;
        CData* start = div ? c.div_start : c.mul_start;
        const CData* idle = div ? c.div_idle : c.mul_idle;
        EXPECT_EQ(idle[0], 1);
        start[0] = 1;
        pipeline_edge();
        start[0] = 0;
        // The second pattern also sets bit 32, so the sign of b changes along with its value.
        c.alu_a33[0] = 0x5A5A5A5A;  // the operands are only sampled at the start edge
        c.alu_b33[0] = 0x1A5A5A5A5;
        int edges = 1;
        // The bound turns a unit that never goes idle into a wrong edge count instead of an
        // endless loop.
        while (!idle[0] && edges < 100) {
            EXPECT_EQ(c.muldiv_res_lo[0], kSentinel) << "result before completion, edge " << edges;
            pipeline_edge();
            ++edges;
        }
        Result r{edges, c.muldiv_res_hi[0], c.muldiv_res_lo[0]};
        // At the finishing edge the outputs took the value the result registers held before it,
        // which is still the marker.
        EXPECT_EQ(c.muldiv_out_lo[0], kSentinel) << "the outputs follow one edge later";
        pipeline_edge();
        EXPECT_EQ(c.muldiv_out_hi[0], r.hi);
        EXPECT_EQ(c.muldiv_out_lo[0], r.lo);
        return r;
    }
};

TEST_F(MulDiv, FullMultiplyTakesSixEdgesAndIsExact) {
    // MULHSU pairs sx(a) with zx(b). For example -3 x 7 = -21, which as 64 bits is 0xFFFFFFFF in
    // hi and 0xFFFFFFEB in lo.
    const struct {
        const char* name;
        uint64_t a, b;
        uint32_t hi, lo;
    } cases[] = {
        {"MULHU -1 x -1", zx(0xFFFFFFFF), zx(0xFFFFFFFF), 0xFFFFFFFE, 0x00000001},
        {"MULH -1 x -1", sx(0xFFFFFFFF), sx(0xFFFFFFFF), 0x00000000, 0x00000001},
        {"MULHSU -1 x 0xFFFFFFFF", sx(0xFFFFFFFF), zx(0xFFFFFFFF), 0xFFFFFFFF, 0x00000001},
        {"MULH min x min", sx(0x80000000), sx(0x80000000), 0x40000000, 0x00000000},
        {"MULHSU min x 0xFFFFFFFF", sx(0x80000000), zx(0xFFFFFFFF), 0x80000000, 0x80000000},
        {"MULH max x max", sx(0x7FFFFFFF), sx(0x7FFFFFFF), 0x3FFFFFFF, 0x00000001},
        {"MULH -3 x 7", sx(0xFFFFFFFD), sx(7), 0xFFFFFFFF, 0xFFFFFFEB},
        {"MULHU 0x10000 x 0x10000", zx(0x10000), zx(0x10000), 0x00000001, 0x00000000},
        {"zero", sx(0), sx(0x80000000), 0, 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const Result r = run(false, t.a, t.b);
        EXPECT_EQ(r.edges, 6);
        EXPECT_EQ(r.hi, t.hi);
        EXPECT_EQ(r.lo, t.lo);
    }
}

TEST_F(MulDiv, FullMultiplyMatchesTheExactProductForRandomOperands) {
    std::mt19937 rng(12345);
    for (int i = 0; i < 300; ++i) {
        const uint32_t a = rng(), b = rng();
        // Signedness is drawn separately for each operand, so mixed pairs occur in both orders.
        const bool sa = rng() & 1, sb = rng() & 1;
        const int64_t va = sa ? int64_t(int32_t(a)) : int64_t(a);
        const int64_t vb = sb ? int64_t(int32_t(b)) : int64_t(b);
        // Multiplied as unsigned, since two large unsigned operands exceed int64_t and signed
        // overflow is undefined; modulo 2^64 the bits are the same for negative values.
        const uint64_t want = uint64_t(va) * uint64_t(vb);
        const Result r = run(false, sa ? sx(a) : zx(a), sb ? sx(b) : zx(b));
        ASSERT_EQ((uint64_t{r.hi} << 32) | r.lo, want) << std::hex << a << (sa ? "s" : "u") << " x " << b
                                                      << (sb ? "s" : "u");
    }
}

TEST_F(MulDiv, ShortMultiplyTakesTwoEdges) {
    Result r = run(false, sx(0x1234), sx(0xFFFFFFFD), true);
    EXPECT_EQ(r.edges, 2);
    EXPECT_EQ(r.lo, uint32_t(0x1234 * -3));
    EXPECT_EQ(r.hi, 0xFFFFFFFFu);
    // Bits 15:0 are 0x8000, that is -32768, and its square is 2^30 = 0x40000000.
    r = run(false, sx(0xFFFF8000), sx(0xFFFF8000), true);
    EXPECT_EQ(r.lo, 0x40000000u);
    EXPECT_EQ(r.hi, 0u);
    // The short form sees only bits 15:0 of each operand, sign-extended: exact only for 16-bit values.
    r = run(false, zx(0x00018000), zx(2), true);
    // 0x18000 is cut to 0x8000 = -32768, and times 2 that gives -65536; the full product would
    // have been 0x30000.
    EXPECT_EQ(r.lo, 0xFFFF0000u);
    EXPECT_EQ(r.hi, 0xFFFFFFFFu);
}

TEST_F(MulDiv, DivisionTakesThirtyFiveEdges) {
    // The quotient truncates toward zero and the remainder takes the dividend's sign: -100 / 7
    // gives -14 and -2, 100 / -7 gives -14 and 2. Signed overflow and a dividend smaller than the
    // divisor take the same 35 edges as the rest.
    const struct {
        const char* name;
        uint64_t a, b;
        uint32_t q, r;
    } cases[] = {
        {"100 / 7", sx(100), sx(7), 14, 2},
        {"-100 / 7", sx(uint32_t(-100)), sx(7), uint32_t(-14), uint32_t(-2)},
        {"100 / -7", sx(100), sx(uint32_t(-7)), uint32_t(-14), 2},
        {"-100 / -7", sx(uint32_t(-100)), sx(uint32_t(-7)), 14, uint32_t(-2)},
        {"DIVU 0xFFFFFFFF / 3", zx(0xFFFFFFFF), zx(3), 0x55555555, 0},
        {"DIV -1 / 3", sx(0xFFFFFFFF), sx(3), 0, 0xFFFFFFFF},
        {"DIV overflow", sx(0x80000000), sx(0xFFFFFFFF), 0x80000000, 0},
        {"DIVU 0x80000000 / 0xFFFFFFFF", zx(0x80000000), zx(0xFFFFFFFF), 0, 0x80000000},
        {"DIVU 7 / 100", zx(7), zx(100), 0, 7},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const Result r = run(true, t.a, t.b);
        EXPECT_EQ(r.edges, 35);
        EXPECT_EQ(r.lo, t.q);
        EXPECT_EQ(r.hi, t.r);
    }
}

TEST_F(MulDiv, DivisionByZeroTakesTwoEdges) {
    // The quotient reads all ones and the remainder is the dividend unchanged, for signed and
    // unsigned operands alike.
    const struct {
        uint64_t a;
        uint32_t r;
    } cases[] = {{sx(5), 5}, {sx(0xFFFFFFFB), 0xFFFFFFFB}, {zx(0x80000000), 0x80000000}, {sx(0), 0}};
    for (const auto& t : cases) {
        const Result r = run(true, t.a, 0);
        EXPECT_EQ(r.edges, 2);
        EXPECT_EQ(r.lo, 0xFFFFFFFFu);
        EXPECT_EQ(r.hi, t.r);
    }
}

TEST_F(MulDiv, DivisionMatchesRiscVSemanticsForRandomOperands) {
    std::mt19937 rng(777);
    for (int i = 0; i < 60; ++i) {
        // The random shift varies the divisor's width, so that large quotients turn up as well as
        // small ones.
        uint32_t a = rng(), b = rng() >> (rng() % 32);
        // Zero would be undefined in the C++ reference division below, and it has its own test
        // above.
        if (b == 0) b = 1;
        const bool is_signed = i & 1;
        uint32_t q, rem;
        if (is_signed) {
            // In 64 bits, -2^31 / -1 is a defined 2^31, which narrows to the 0x80000000 expected
            // of the unit.
            const int64_t sa = int32_t(a), sb = int32_t(b);
            q = uint32_t(int32_t(sa / sb));
            rem = uint32_t(int32_t(sa % sb));
        } else {
            q = a / b;
            rem = a % b;
        }
        const Result r = run(true, is_signed ? sx(a) : zx(a), is_signed ? sx(b) : zx(b));
        ASSERT_EQ(r.lo, q) << std::hex << a << " / " << b << (is_signed ? " signed" : " unsigned");
        ASSERT_EQ(r.hi, rem) << std::hex << a << " % " << b << (is_signed ? " signed" : " unsigned");
    }
}

TEST_F(MulDiv, StrobeDuringARunningOperationIsIgnored) {
    c.alu_a33[0] = sx(6);
    c.alu_b33[0] = sx(7);
    c.mul_start[0] = 1;
    pipeline_edge();
    c.alu_a33[0] = sx(100);  // strobe held high with new operands: ignored while busy
    pipeline_edges(4);
    // Edge 5 has passed; the strobe drops before the finishing sixth edge, so it is not still high
    // once the unit is idle. Taking the new operand would have given 700 rather than 42.
    c.mul_start[0] = 0;
    pipeline_edge();
    EXPECT_EQ(c.mul_idle[0], 1);
    EXPECT_EQ(c.muldiv_res_lo[0], 42u);

    c.alu_a33[0] = sx(100);
    c.alu_b33[0] = sx(7);
    c.div_start[0] = 1;
    pipeline_edge();
    c.alu_b33[0] = sx(3);
    pipeline_edges(10);
    c.div_start[0] = 0;
    // 1 + 10 + 24 makes the 35 edges of a division. A divisor sampled late would give 100 / 3 = 33
    // instead of 14.
    pipeline_edges(24);
    EXPECT_EQ(c.div_idle[0], 1);
    EXPECT_EQ(c.muldiv_res_lo[0], 14u);
}

TEST_F(MulDiv, DivisionWinsWhenBothCompleteAtTheSameEdge) {
    c.alu_a33[0] = sx(9);
    c.alu_b33[0] = 0;
    // The short multiply and the division by zero both take two edges, which makes them finish
    // together and compete for the shared result registers.
    c.alu_mul_short[0] = 1;
    c.mul_start[0] = 1;
    c.div_start[0] = 1;
    pipeline_edge();
    c.mul_start[0] = 0;
    c.div_start[0] = 0;
    pipeline_edge();
    EXPECT_EQ(c.mul_idle[0], 1);
    EXPECT_EQ(c.div_idle[0], 1);
    EXPECT_EQ(c.muldiv_res_lo[0], 0xFFFFFFFFu);  // 9 / 0, not 9 x 0
    EXPECT_EQ(c.muldiv_res_hi[0], 9u);
}

TEST_F(MulDiv, ResetAbandonsAnOperation) {
    (void)run(false, sx(3), sx(5));
    // The finished 3 x 5 left 15 in the result and output registers, so the zeros checked below
    // come from the reset.
    c.alu_a33[0] = sx(100);
    c.alu_b33[0] = sx(7);
    c.div_start[0] = 1;
    c.mul_start[0] = 1;
    pipeline_edge();
    c.div_start[0] = 0;
    c.mul_start[0] = 0;
    // Three edges in, both units are still busy: they need 6 and 35.
    pipeline_edges(2);
    c.hart_rstn[0] = 0;
    pipeline_edge();
    EXPECT_EQ(c.mul_idle[0], 1);
    EXPECT_EQ(c.div_idle[0], 1);
    EXPECT_EQ(c.mul_state[0], 0);
    EXPECT_EQ(c.muldiv_res_lo[0], 0u);
    EXPECT_EQ(c.muldiv_out_lo[0], 0u);
    c.hart_rstn[0] = 1;
    // Longer than a whole division, so an operation that survived the reset would have written its
    // result by now.
    pipeline_edges(40);
    EXPECT_EQ(c.muldiv_res_lo[0], 0u);
}

}  // namespace
