// Arbitration, latencies and the result return of the FPUs, through the blocks of each edge.
#include <gtest/gtest.h>

#include <utility>

#include "fixture.h"
#include "fpu/fpu_arith.h"
#include "fpu/fpu_blocks.h"

namespace {

constexpr uint64_t kOne64 = 0x3FF0000000000000ULL;
constexpr uint64_t kTwo64 = 0x4000000000000000ULL;
constexpr uint64_t kThree64 = 0x4008000000000000ULL;
constexpr uint64_t kBox = 0xFFFFFFFF00000000ULL;

// The edges (counted from `first`) at which harts a and b see their done pulses, each 0 while it has
// not come by edge `last`; `each` runs after every edge.
template <typename Each>
std::pair<int, int> done_edges(Fpus& f, int a, int b, int first, int last, Each each) {
    int done_a = 0, done_b = 0;
    for (int n = first; n <= last && !(done_a && done_b); ++n) {
        f.edge();
        if (f.core.fpu_done_vec & (1u << a)) done_a = n;
        if (f.core.fpu_done_vec & (1u << b)) done_b = n;
        each();
    }
    return {done_a, done_b};
}
std::pair<int, int> done_edges(Fpus& f, int a, int b, int first, int last) {
    return done_edges(f, a, b, first, last, [] {});
}

struct LatencyCase {
    const char* name;
    unsigned code;
    bool f64;
    uint64_t a, b, c;
    int done_edge;        // edge of the done pulse, the request presented before edge 1
    uint64_t result;
    CData flags;
    bool fp_dest;
};

TEST(FpuResultReturn, LatencyResultAndFlagsPerGroup) {
    const LatencyCase cases[] = {
        {"FADD.D", 2, true, kOne64, kTwo64, 0, 10, kThree64, 0, true},
        {"FMADD.S", 8, false, kBox | 0x3FC00000, kBox | 0x40000000, kBox | 0x3F800000, 10, kBox | 0x40800000, 0, true},
        {"FEQ.D", 18, true, kOne64, kOne64, 0, 9, 1, 0, false},
        {"FCLASS.S", 17, false, kBox | 0x3F800000, 0, 0, 9, 0x40, 0, false},
        {"FCVT.W.D", 12, true, 0x4059000000000000ULL, 0, 0, 9, 100, 0, false},
        // The unsigned conversion: a negative value gives 0 and invalid, 2^32 - 1 fits.
        {"FCVT.WU.D of -3.7", 13, true, 0xC00D99999999999AULL, 0, 0, 9, 0, 0x10, false},
        {"FCVT.WU.D of 4294967295", 13, true, 0x41EFFFFFFFE00000ULL, 0, 0, 9, 0xFFFFFFFFFFFFFFFFULL, 0, false},
        {"FDIV.S", 5, false, kBox | 0x3F800000, kBox | 0x40400000, 0, 38, kBox | 0x3EAAAAAB, 0x01, true},
        {"FDIV.D", 5, true, kOne64, kThree64, 0, 67, 0x3FD5555555555555ULL, 0x01, true},
        {"FSQRT.D", 7, true, kTwo64, 0, 0, 67, 0x3FF6A09E667F3BCDULL, 0x01, true},
        {"FDIV.D by zero", 5, true, kOne64, 0, 0, 10, 0x7FF0000000000000ULL, 0x08, true},
    };
    for (const LatencyCase& t : cases) {
        Fpus f;
        // FEQ/FLT/FLE carry the variant in the rounding-mode field: 2 = equal.
        f.request(0, t.code, t.f64, t.a, t.b, t.c, t.code == 18 ? 2 : 0);
        EXPECT_EQ(f.run_until_done(0), t.done_edge) << t.name;
        EXPECT_EQ(f.core.fpu_wb_data[0], t.result) << t.name;
        EXPECT_EQ(f.core.fpu_hart_flags[0], t.flags) << t.name;
        EXPECT_EQ(f.core.fpu_wb_valid & 1, t.fp_dest ? 1 : 0) << t.name;
        // The pulses last one clock; the result stays.
        f.edge();
        EXPECT_EQ(f.core.fpu_done_vec, 0) << t.name;
        EXPECT_EQ(f.core.fpu_wb_valid, 0) << t.name;
        EXPECT_EQ(f.core.fpu_wb_data[0], t.result) << t.name;
    }
}

TEST(FpuResultReturn, SecondFpuServesHartThree) {
    Fpus f;
    f.request(3, 2, true, kOne64, kTwo64);
    EXPECT_EQ(f.run_until_done(3), 11);  // the grant first passes from requester 0 to 1
    EXPECT_EQ(f.core.fpu_done_vec, 0x8);
    EXPECT_EQ(f.core.fpu_wb_valid, 0x8);
    EXPECT_EQ(f.core.fpu_wb_data[3], kThree64);
    EXPECT_EQ(f.core.fpu_wb_data[0], 0u);
    EXPECT_EQ(f.core.fpu_flags & 0x3FFFF, 0u);
}

TEST(FpuArbiter, TwoHartsSharingOneFpuAlternate) {
    Fpus f;
    // Both harts of FPU 0 ask at once; the grant holder (hart 0) goes first.
    f.request(0, 2, true, kOne64, kOne64);   // 2.0
    f.request(1, 4, true, kThree64, kTwo64); // 6.0
    const auto [done0, done1] =
        done_edges(f, 0, 1, 1, 40, [&] { EXPECT_NE(f.core.fpu_done_vec & 3, 3) << "one completion per clock"; });
    EXPECT_EQ(done0, 10);
    // Hart 1's request waited: idle edge, grant pass, latch, then seven edges of the group.
    EXPECT_EQ(done1, 10 + 3 + 7);
    EXPECT_EQ(f.core.fpu_wb_data[0], kTwo64);
    EXPECT_EQ(f.core.fpu_wb_data[1], 0x4018000000000000ULL);
}

// The grant passes to the requester that does not hold it: hart 1 asks first, hart 0 (the holder)
// one clock later, while the grant is being passed; hart 1 is served first all the same.
TEST(FpuArbiter, TheGrantPassesToTheFirstAskerEvenWhenTheHolderAsksToo) {
    Fpus f;
    f.request(1, 2, true, kOne64, kOne64);    // 2.0
    f.edge();
    f.request(0, 4, true, kThree64, kTwo64);  // 6.0
    const auto [done0, done1] = done_edges(f, 0, 1, 2, 60);
    EXPECT_GT(done1, 0);
    EXPECT_GT(done0, done1);
    EXPECT_EQ(f.core.fpu_wb_data[1], kTwo64);
    EXPECT_EQ(f.core.fpu_wb_data[0], 0x4018000000000000ULL);
}

TEST(FpuArbiter, AnOperationWaitsForTheOtherHartsDivision) {
    Fpus f;
    f.request(2, 5, true, kOne64, kThree64);  // binary64 division on FPU 1
    f.edge();
    f.request(3, 2, true, kOne64, kOne64);    // hart 3's addition arrives one clock later
    const auto [done2, done3] = done_edges(f, 2, 3, 2, 120);
    EXPECT_EQ(done2, 67);
    EXPECT_EQ(done3, 67 + 3 + 7);
    EXPECT_EQ(f.core.fpu_wb_data[3], kTwo64);
    EXPECT_EQ(f.core.fpu_done_vec & 3, 0);  // FPU 0's harts see nothing
}

// A division with a subnormal operand on either side (its normalised exponent below the format's
// range) through the FPU's pipeline gives the reference function's result and flags.
TEST(FpuDivision, SubnormalOperandsOnEitherSideGiveTheReferenceResult) {
    const struct {
        const char* name;
        bool f64;
        uint64_t a, b;
    } cases[] = {
        {"normal / subnormal binary64", true, 0x2000000000000000ULL, 0x0000000000000003ULL},
        {"subnormal / normal binary64", true, 0x0000000000000003ULL, 0x3FF8000000000000ULL},
        {"subnormal / subnormal binary64", true, 0x000000000000000FULL, 0x0000000000000003ULL},
        {"normal / subnormal binary32", false, kBox | 0x0D800000, kBox | 0x00000005},
        {"subnormal / normal binary32", false, kBox | 0x00000005, kBox | 0x3FC00000},
    };
    for (const auto& t : cases) {
        Fpus f;
        f.request(0, 5, t.f64, t.a, t.b);
        EXPECT_NE(f.run_until_done(0), 0) << t.name;
        bool special = false;
        const fpu::FpResult want = fpu::divsqrt(false, t.a, t.b, t.f64 ? fpu::FMT_F64 : fpu::FMT_F32, 0, &special);
        EXPECT_EQ(f.core.fpu_wb_data[0], want.value) << t.name << std::hex << " got 0x" << f.core.fpu_wb_data[0];
        EXPECT_EQ(f.core.fpu_hart_flags[0], want.status) << t.name;
    }
}

TEST(FpuDivision, IterationDevelopsOneBitPerClock) {
    struct Case { const char* name; unsigned code; bool f64; uint64_t a, b; uint64_t bits; int n; } cases[] = {
        {"1/1.5 binary64", 5, true, kOne64, 0x3FF8000000000000ULL, 0x0AAAAAAAAAAAAAAULL, 57},
        {"1/1.5 binary32", 5, false, kBox | 0x3F800000, kBox | 0x3FC00000, 0x5555555, 28},
        {"1.5/1.5 binary32", 5, false, kBox | 0x3FC00000, kBox | 0x3FC00000, 0x8000000, 28},
        {"sqrt 2 binary64", 7, true, kTwo64, 0, 0x16A09E667F3BCC9ULL, 57},
        {"sqrt 2 binary32", 7, false, kBox | 0x40000000, 0, 0xB504F33, 28},
        {"sqrt 1 binary64", 7, true, kOne64, 0, 1ULL << 56, 57},
    };
    for (const Case& t : cases) {
        Fpus f;
        f.core.divsqrt_quot[0] = ~0ULL >> 7;  // bits of an earlier operation never take part
        f.request(0, t.code, t.f64, t.a, t.b);
        EXPECT_NE(f.run_until_done(0), 0) << t.name;
        EXPECT_EQ(f.core.divsqrt_quot[0] & ((1ULL << t.n) - 1), t.bits) << t.name << std::hex
            << " got 0x" << (f.core.divsqrt_quot[0] & ((1ULL << t.n) - 1));
    }
}

// Once the iteration stops, the division unit's remainder holds the last step's value, through the
// clocks that finish the operation and after it, for a square root as for a division.
TEST(FpuDivision, TheRemainderHoldsOnceTheIterationStops) {
    struct Case { const char* name; unsigned code; bool f64; uint64_t a, b; } cases[] = {
        {"FSQRT.D", 7, true, kTwo64, 0},
        {"FSQRT.S", 7, false, kBox | 0x40000000, 0},
        {"FDIV.D", 5, true, kOne64, kThree64},
    };
    for (const Case& t : cases) {
        Fpus f;
        f.request(0, t.code, t.f64, t.a, t.b);
        bool ran = false;
        int stopped = -1;
        uint64_t held = 0;
        for (int n = 0; n < 100; ++n) {
            f.edge();
            const bool run = f.core.divsqrt_iter_run[0];
            if (run) ran = true;
            if (ran && !run && stopped < 0) {
                stopped = n;
                held = f.core.divsqrt_rem[0];
            } else if (stopped >= 0) {
                ASSERT_EQ(f.core.divsqrt_rem[0], held) << t.name << ", " << n - stopped << " edges after the stop";
            }
        }
        EXPECT_GE(stopped, 0) << t.name;
    }
}

// An FPU reset of one clock abandons the operation in flight, in the division unit or anywhere in
// the chain of a group: every chain element after the first is empty after it, no result leaves
// the FPU and nothing completes, and the operation asked next, the same one or a square root after
// an abandoned division, takes its usual number of clocks and gives its own result.
TEST(FpuArbiter, ResetAbandonsTheOperation) {
    struct Case {
        const char* name;
        unsigned code;
        bool f64;
        uint64_t a, b, c;
        int edges;        // before the reset
        int latency;      // of the operation asked after it
        uint64_t result;  // of the operation asked after it
        unsigned next_code = 0;  // the operation asked after the reset, of operand next_a (0: the same)
        uint64_t next_a = 0;
    };
    const Case cases[] = {
        {"FDIV.D in the division unit", 5, true, kOne64, kThree64, 0, 10, 67, 0x3FD5555555555555ULL},
        {"FDIV.D in the division unit's input chain", 5, true, kOne64, kThree64, 0, 3, 67, 0x3FD5555555555555ULL},
        {"FDIV.D in the division unit, then FSQRT.D", 5, true, kOne64, kThree64, 0, 10, 67, 0x3FF6A09E667F3BCDULL,
         7, kTwo64},
        {"FADD.D early in its chain", 2, true, kOne64, kTwo64, 0, 4, 10, kThree64},
        {"FADD.D late in its chain", 2, true, kOne64, kTwo64, 0, 8, 10, kThree64},
        {"FMADD.S", 8, false, kBox | 0x3FC00000, kBox | 0x40000000, kBox | 0x3F800000, 6, 10, kBox | 0x40800000},
        {"FEQ.D", 18, true, kOne64, kOne64, 0, 6, 9, 1},
        {"FCVT.W.D", 12, true, 0x4059000000000000ULL, 0, 0, 6, 9, 100},
    };
    for (const Case& t : cases) {
        Fpus f;
        const unsigned rm = t.code == 18 ? 2 : 0;
        f.request(0, t.code, t.f64, t.a, t.b, t.c, rm);
        for (int n = 0; n < t.edges; ++n) f.edge();
        ASSERT_EQ(f.core.fpu_done_vec, 0) << t.name;
        f.core.fpu_rstn[0] = 0;
        f.edge();
        for (int g = 0; g < 4; ++g) EXPECT_EQ(f.core.fpu_chain_valid[0][g] & ~1u, 0u) << t.name << ", group " << g;
        f.core.fpu_rstn[0] = 1;
        int results = 0, dones = 0;
        for (int n = 0; n < 100; ++n) {
            f.edge();
            results += f.core.fpu_out_valid & 1;
            dones += f.core.fpu_done_vec & 1;
        }
        EXPECT_EQ(results, 0) << t.name << ": results that left the FPU after the reset";
        EXPECT_EQ(dones, 0) << t.name;
        EXPECT_EQ(f.core.fpu_wb_data[0], 0u) << t.name;
        if (t.next_code) f.request(0, t.next_code, t.f64, t.next_a);
        else f.request(0, t.code, t.f64, t.a, t.b, t.c, rm);
        EXPECT_EQ(f.run_until_done(0), t.latency) << t.name << ", asked after the reset";
        EXPECT_EQ(f.core.fpu_wb_data[0], t.result) << t.name << std::hex << ", got 0x" << f.core.fpu_wb_data[0];
    }
}

// An operation asked at once after a reset that fell at the clock of the last one's start bit (held
// three clocks, as the system reset's synchroniser holds it) gets its own result at its usual time,
// not one of the abandoned operation.
TEST(FpuArbiter, TheOperationAfterAResetAtTheStartBitGetsItsOwnResult) {
    Fpus f;
    f.request(0, 2, true, kOne64, kTwo64);  // 3.0, abandoned
    for (int n = 0; n < 3; ++n) f.edge();
    ASSERT_EQ(f.core.fpu_op_code[0] & 1, 1) << "the start bit is up";
    f.core.fpu_rstn[0] = 0;
    for (int n = 0; n < 3; ++n) f.edge();
    f.core.fpu_rstn[0] = 1;
    f.request(0, 4, true, kThree64, kTwo64);  // 6.0
    EXPECT_EQ(f.run_until_done(0), 10);
    EXPECT_EQ(f.core.fpu_wb_data[0], 0x4018000000000000ULL);
}

// An FPU reset that falls in the clock of a result's return ends its done and write-back pulses at
// once: the hart is left no register write to make, on either FPU.
TEST(FpuArbiter, AResetInTheClockOfAResultsReturnEndsItsPulses) {
    for (const int k : {0, 3}) {
        Fpus f;
        f.request(k, 2, true, kOne64, kTwo64);
        ASSERT_NE(f.run_until_done(k), 0) << "hart " << k;
        ASSERT_EQ(f.core.fpu_wb_valid, 1u << k) << "hart " << k;
        f.core.fpu_rstn[k >> 1] = 0;
        f.edge();
        EXPECT_EQ(f.core.fpu_wb_valid, 0) << "hart " << k;
        EXPECT_EQ(f.core.fpu_done_vec, 0) << "hart " << k;
    }
}

}  // namespace

namespace {

TEST(FpuTimeZero, SettleEvaluatesTheCombinationalFunctionsFromTheRegisters) {
    Vtestbench top;
    Vtestbench_processor_core& c = top.__VlSymsp->core;
    c.fpu_arb_rsp_data[1][1] = 0x1234;
    c.fpu_arb_rsp_flags[1][1] = 0x11;
    c.fpu_done[1] = 2;
    c.fpu_arb_rsp_fp[1] = 2;
    c.sys_bus_tag = 2;
    c.sys_bus_word = 40;
    c.mem_wdata = 2;
    fpu_time_zero_settle(top.__VlSymsp);
    EXPECT_EQ(c.fpu_wb_data[3], 0x1234u);
    EXPECT_EQ(c.fpu_hart_flags[3], 0x11);
    EXPECT_EQ(c.fpu_done_vec, 0x8);
    EXPECT_EQ(c.fpu_wb_valid, 0x8);
    EXPECT_EQ(c.amo_result, 42u);
    EXPECT_EQ(c.fpu_out_valid, 0);
}

}  // namespace
