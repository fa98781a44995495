// The busy-hart step's case tests (hart/hart_step.h) on real states of a busy hart, one per case (the
// advancing integer clock, the stalled clock, the partial clock, the access clock, the redirect
// clock): the case holds there, the step's copy of the pipeline-register function writes what the
// blocks write, and each condition of the case missed alone is reported alone, after which the case
// no longer takes the edge: the blocks do, or, where only the stages' loads changed, the case of
// those loads (an advancing clock with a stage held is a partial clock), or, where a plain access
// came in, the access clock, or, where a redirect did, the redirect clock; the state the function
// leaves is the blocks' own either way. A model run in full never takes the step.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Driver.h"
#include "RomLoader.h"
#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "hart/hart_step.h"

namespace {

using Core = Vtestbench_processor_core;
constexpr int kHart = 1;
using Entry = void (*)(Vtestbench__Syms*);
constexpr Entry kPipeline = &Core::_sequent__core__hart1_pipeline;

// Every state struct of the core as bytes, saved, compared and put back.
class CoreState {
public:
    explicit CoreState(const Core& c) {
        for (const Part& p : parts(c)) bytes_.insert(bytes_.end(), p.at, p.at + p.size);
    }
    void restore(Core& c) const {
        std::size_t at = 0;
        for (const Part& p : parts(c)) {
            std::memcpy(const_cast<unsigned char*>(p.at), bytes_.data() + at, p.size);
            at += p.size;
        }
    }
    bool operator==(const CoreState& o) const { return bytes_ == o.bytes_; }

private:
    struct Part {
        const unsigned char* at;
        std::size_t size;
    };
    template <typename T>
    static Part part(const Core& c) {
        return {reinterpret_cast<const unsigned char*>(static_cast<const T*>(&c)), sizeof(T)};
    }
    static std::vector<Part> parts(const Core& c) {
        return {part<HartPipelineState>(c), part<HartDatapathState>(c), part<MemAccessState>(c),
                part<CoreMemPortState>(c), part<SystemBlockState>(c), part<CoreControlState>(c),
                part<OcdState>(c), part<FpuState>(c), part<GnssState>(c)};
    }
    std::vector<unsigned char> bytes_;
};

// The four-hart firmware run as the host runs it up to the first rising edge at which hart 1's
// state before the edge is in the step's case `clock` (blocks only: the switch off).
std::unique_ptr<Vtestbench> runToCase(hart_step::Clock clock) {
    auto m = std::make_unique<Vtestbench>("STEP");
    m->__VlSymsp->hartStep = false;
    m->rstn = 0;
    m->clk = 0;
    m->eval();
    for (int t = 1; t <= 100; ++t) {
        m->clk = !m->clk;
        m->eval();
    }
    m->rstn = 1;
    loadRom(*m, std::string(FIRMWARE_DIR) + "/bench_busy4.srec");
    // Past the start of harts 1-3, then the first edge in the case.
    for (std::uint64_t t = 1; t < 400000; ++t) {
        if (t > 4000 && !m->clk && hart_step::clock_of(m->__VlSymsp->core, kHart) == clock) return m;
        m->clk = !m->clk;
        m->eval();
        loopbackGpio(*m);
        loopbackPins(*m);
    }
    return nullptr;
}

// One member of hart 1 set so that one condition of a case is missed (an atomic, a peripheral load
// or a bus error misses two: there is an access, and it is not plain; a case has at most one of
// them); each case flips the rows of its own conditions.
struct Flip {
    const char* what;
    unsigned conditions;
    void (*apply)(Core&);
};
constexpr unsigned kNotPlain = hart_step::kNoAccess | hart_step::kPlainAccess;
const Flip kFlips[] = {
    {"start-up sequence", hart_step::kRunning, [](Core& c) { c.startup_seq[kHart] = 4; }},
    {"register-file start-up clear", hart_step::kRunning, [](Core& c) { c.startup_rf_init[kHart] = 1; }},
    {"FFT reset stretcher", hart_step::kRunning, [](Core& c) { c.fft_rst_sync[kHart] = 3; }},
    {"FFT reset not done", hart_step::kRunning, [](Core& c) { c.fft_rst_done[kHart] = 0; }},
    {"Viterbi reset stretcher", hart_step::kRunning, [](Core& c) { c.viterbi_rst_sync[kHart] = 1; }},
    {"Viterbi reset not done", hart_step::kRunning, [](Core& c) { c.viterbi_rst_done[kHart] = 0; }},
    {"execute stage holds", hart_step::kAdvancing, [](Core& c) { c.id_to_ex[kHart] = 0; }},
    {"memory stage holds", hart_step::kAdvancing, [](Core& c) { c.ex_to_mem[kHart] = 0; }},
    {"write-back stage holds", hart_step::kAdvancing, [](Core& c) { c.retire[kHart] = 0; }},
    {"execute stage loads", hart_step::kStalled, [](Core& c) { c.id_to_ex[kHart] = 1; }},
    {"memory stage loads", hart_step::kStalled, [](Core& c) { c.ex_to_mem[kHart] = 1; }},
    {"write-back stage loads", hart_step::kStalled, [](Core& c) { c.retire[kHart] = 1; }},
    {"trap entered", hart_step::kNoTrap, [](Core& c) { c.trap_entry[kHart] = 1; }},
    {"interrupt committed", hart_step::kNoTrap, [](Core& c) { c.irq_commit[kHart] = 1; }},
    {"exception committed", hart_step::kNoTrap, [](Core& c) { c.exc_commit[kHart] = 1; }},
    {"redirect", hart_step::kNoRedirect, [](Core& c) { c.mem_redirect[kHart] = 1; }},
    {"multiply in progress", hart_step::kMulDivIdle, [](Core& c) { c.mul_state[kHart] = 2; }},
    {"multiply started", hart_step::kMulDivIdle, [](Core& c) { c.mul_start[kHart] = 1; }},
    {"divide started", hart_step::kMulDivIdle, [](Core& c) { c.div_start[kHart] = 1; }},
    {"multiplier busy", hart_step::kMulDivIdle, [](Core& c) { c.mul_idle[kHart] = 0; }},
    {"divider busy", hart_step::kMulDivIdle, [](Core& c) { c.div_idle[kHart] = 0; }},
    {"load in the memory stage", hart_step::kNoAccess, [](Core& c) { c.mem_load_type[kHart] = 3; }},
    {"store in the memory stage", hart_step::kNoAccess, [](Core& c) { c.mem_store_type[kHart] = 3; }},
    {"atomic in the memory stage", kNotPlain, [](Core& c) { c.mem_amo_op[kHart] = 1; }},
    {"memory load behind", hart_step::kNoAccess, [](Core& c) { c.wb_ld_sys[kHart] = 1; }},
    {"bank load behind", hart_step::kNoAccess, [](Core& c) { c.wb_ld_bank[kHart] = 1; }},
    {"local load behind", hart_step::kNoAccess, [](Core& c) { c.wb_ld_local[kHart] = 1; }},
    {"peripheral load behind", kNotPlain, [](Core& c) { c.wb_ld_apb[kHart] = 1; }},
    {"bus error back", kNotPlain, [](Core& c) { c.bus_access_error[kHart] = 1; }},
};

struct Case {
    const char* name;
    hart_step::Clock clock;
    unsigned conditions;
};
const Case kCases[] = {
    {"advancing", hart_step::kAdvancingClock, hart_step::kAdvancingCase},
    {"stalled", hart_step::kStalledClock, hart_step::kStalledCase},
    {"partial", hart_step::kPartialClock, hart_step::kPartialCase},
    {"access", hart_step::kAccessClock, hart_step::kAccessCase},
    {"redirect", hart_step::kRedirectClock, hart_step::kRedirectCase},
};

class HartStepCase : public ::testing::TestWithParam<Case> {};

// The pipeline-register function's edge on the same state with the step switched on and off: the
// same core state after it.
void expectBlocksEqualStep(Vtestbench__Syms* s, const char* what) {
    Core& c = s->core;
    const CoreState before(c);
    s->hartStep = false;
    kPipeline(s);
    const CoreState blocks(c);
    before.restore(c);
    s->hartStep = true;
    kPipeline(s);
    s->hartStep = false;
    EXPECT_TRUE(CoreState(c) == blocks) << what << ": the edge with the step on differs from the blocks' edge";
    before.restore(c);
}

TEST_P(HartStepCase, TakenOnABusyHartAndExact) {
    const Case& cs = GetParam();
    const std::unique_ptr<Vtestbench> m = runToCase(cs.clock);
    ASSERT_NE(m, nullptr) << "hart 1 never reached the case";
    Vtestbench__Syms* s = m->__VlSymsp;
    EXPECT_EQ(hart_step::missing(s->core, kHart) & cs.conditions, 0u);
    s->hartStep = true;
    EXPECT_EQ(hart_step::takes(s, s->core, kHart), cs.clock);
    s->runAllBlocks = true;
    EXPECT_EQ(hart_step::takes(s, s->core, kHart), hart_step::kBlocks) << "a model run in full never takes the step";
    s->runAllBlocks = false;
    s->hartStep = false;
    EXPECT_EQ(hart_step::takes(s, s->core, kHart), hart_step::kBlocks) << "the switch off";
    expectBlocksEqualStep(s, "in the case");
}

TEST_P(HartStepCase, EachConditionMissedAloneTakesTheEdgeFromTheCase) {
    const Case& cs = GetParam();
    const std::unique_ptr<Vtestbench> m = runToCase(cs.clock);
    ASSERT_NE(m, nullptr) << "hart 1 never reached the case";
    Vtestbench__Syms* s = m->__VlSymsp;
    unsigned seen = 0;
    for (const Flip& f : kFlips) {
        const unsigned condition = f.conditions & cs.conditions;
        if (condition == 0) continue;
        const CoreState before(s->core);
        f.apply(s->core);
        EXPECT_EQ(hart_step::missing(s->core, kHart) & cs.conditions, condition) << f.what;
        s->hartStep = true;
        const hart_step::Clock now = hart_step::takes(s, s->core, kHart);
        s->hartStep = false;
        if (condition == hart_step::kAdvancing)
            EXPECT_EQ(now, hart_step::kPartialClock) << f.what;
        else if (condition == hart_step::kStalled)
            EXPECT_NE(now, cs.clock) << f.what;
        else if (f.conditions == hart_step::kNoAccess)
            EXPECT_EQ(now, hart_step::kAccessClock) << f.what;
        else if (f.conditions == hart_step::kNoRedirect)
            EXPECT_EQ(now, hart_step::kRedirectClock) << f.what;
        else
            EXPECT_EQ(now, hart_step::kBlocks) << f.what;
        expectBlocksEqualStep(s, f.what);
        before.restore(s->core);
        seen |= condition;
    }
    EXPECT_EQ(seen, cs.conditions) << "every condition flipped";
    EXPECT_EQ(hart_step::clock_of(s->core, kHart), cs.clock) << "the state put back";
}

INSTANTIATE_TEST_SUITE_P(Cases, HartStepCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
