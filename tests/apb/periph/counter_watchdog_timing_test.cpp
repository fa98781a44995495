// The 24-bit counter's and the watchdog's edge cases clock by clock: each case drives the block's own
// access strobe with the register accesses of its script at fixed edges (after any setup over the
// bus) and states the edge at which each register or line changes.
#include <gtest/gtest.h>

#include <vector>

#include "apb/apb_bench.h"
#include "timing_trace.h"

namespace {

struct Access {
    int edge;
    IData offset;
    bool write;
    IData data;
};

struct StrobeCase {
    const char* name;
    std::vector<std::pair<IData, IData>> setup;  // (offset, value) written over the bus first
    std::vector<Access> script;
    int freeze_from;  // ocd_freeze raised before this edge (-1: never)
    int edges;
    TimingExpect expect;
};

// Runs the cases of one block: the probes declared by `probes`, the strobe `strobe_of`.
template <class Probes, class Strobe>
void run_cases(const std::vector<StrobeCase>& cases, IData base, Probes probes, Strobe strobe_of) {
    for (const StrobeCase& c : cases) {
        ApbBench b;
        for (const auto& [offset, value] : c.setup) b.write(base + offset, value);
        b.edges(2);
        TimingTrace tr;
        probes(b, tr);
        for (int e = 0; e < c.edges; ++e) {
            if (e == c.freeze_from) {
                b.core.ocd_freeze = 1;
                vt_layer::invalidate(b.s->layer);
            }
            for (const Access& a : c.script)
                if (a.edge == e) b.strobe_access(strobe_of(b), base + a.offset, a.write, a.data);
            b.edge();
            tr.sample(e);
        }
        for (const auto& [probe, want] : c.expect) EXPECT_EQ(tr.of(probe), want) << c.name << ": " << probe;
    }
}

constexpr IData kCtl = 0x00, kCount = 0x04, kCompare = 0x08, kPrescale = 0x0C, kFlag = 0x10;

TEST(CounterTiming, EdgeCasesChangeOnTheirClock) {
    const std::vector<StrobeCase> cases = {
        // Prescale 2, compare 5, enabled with its interrupt: the first tick 3 edges after the
        // enabling write, a step at the edge after each tick; the flag one clock after the count
        // reaches 5, the request one clock after the flag, the line one after that.
        {"prescale 2 compare 5", {{kCompare, 5}, {kPrescale, 2}}, {{0, kCtl, true, 3}}, -1, 24,
         {{"count", "0=0 4=1 7=2 10=3 13=4 16=5 19=0 22=1"},
          {"tick", "0=0 3=1 4=0 6=1 7=0 9=1 10=0 12=1 13=0 15=1 16=0 18=1 19=0 21=1 22=0"},
          {"flag", "0=0 17=1"},
          {"irq", "0=0 18=1"},
          {"line", "0=0 19=1"}}},
        // Prescale 0: a step at every edge from the second on.
        {"prescale 0", {{kCompare, 3}}, {{0, kCtl, true, 1}}, -1, 8,
         {{"count", "0=0 2=1 3=2 4=3 5=0 6=1 7=2"}, {"flag", "0=0 5=1"}}},
        // The flag's read clears it at its edge (returning 1), a write of 0 leaves it, a write of 1
        // clears it.
        {"flag read and writes", {{kCompare, 3}}, {{0, kCtl, true, 1}, {7, kFlag, false, 0},
                                                   {10, kFlag, true, 0}, {11, kFlag, true, 1}}, -1, 14,
         {{"count", "0=0 2=1 3=2 4=3 5=0 6=1 7=2 8=3 9=0 10=1 11=2 12=3 13=0"}, {"flag", "0=0 5=1 7=0 9=1 11=0 13=1"},
          {"prdata", "0=0 7=1 8=0"}}},
        // A compare event wins over the clearing read at the same edge (which returns 0).
        {"compare event wins over the read", {{kCompare, 1}}, {{0, kCtl, true, 1}, {3, kFlag, false, 0}}, -1, 6,
         {{"flag", "0=0 3=1"}, {"prdata", "0=0"}}},
        // Without its interrupt enable the flag rises, the request never.
        {"no interrupt without its enable", {{kCompare, 2}}, {{0, kCtl, true, 1}}, -1, 8,
         {{"flag", "0=0 4=1"}, {"irq", "0=0"}}},
        // The interrupt enable cleared while the flag stands: the flag stays, the request falls
        // two clocks after the write, the line one after that.
        {"interrupt enable cleared while the flag stands", {{kCompare, 5}}, {{0, kCtl, true, 3}, {9, kCtl, true, 1}}, -1,
         14, {{"flag", "0=0 7=1"}, {"irq", "0=0 8=1 11=0"}, {"line", "0=0 9=1 12=0"}}},
        // Count written 0xFFFFFE with compare 3: 0xFFFFFF, 0, 1, 2, 3, 0.
        {"count above the compare value wraps at 2^24", {{kCompare, 3}},
         {{0, kCount, true, 0xFFFFFE}, {1, kCtl, true, 1}}, -1, 10,
         {{"count", "0=16777214 3=16777215 4=0 5=1 6=2 7=3 8=0 9=1"}, {"flag", "0=0 8=1"}}},
        // Count written equal to the compare value: the match at once, the next tick wraps without
        // the flag.
        {"count written to the compare value", {{kCompare, 7}, {kPrescale, 3}, {kCtl, 1}},
         {{1, kCount, true, 7}}, -1, 8,
         {{"count", "0=0 1=7 5=0"}, {"match", "0=0 1=1 5=0"}, {"flag", "0=0 2=1"}}},
        // ... unless it was written at an edge at which the tick was 1: then the flag rises.
        {"count written to the compare value at a tick", {{kCompare, 7}, {kPrescale, 3}, {kCtl, 1}},
         {{5, kCount, true, 7}}, -1, 8,
         {{"count", "0=0 1=1 5=7"}, {"flag", "0=0 6=1"}}},
        // Disabling stops the prescaler at once and clears the flag at the following edge.
        {"disable", {{kCompare, 0}}, {{0, kCtl, true, 1}, {4, kCtl, true, 0}}, -1, 7,
         {{"tick", "0=0 1=1 5=0"}, {"flag", "0=0 3=1 5=0"}, {"prescale_count", "0=0"}}},
        // The tick the prescaler gave at the disabling write's edge makes no step at the next edge.
        {"disable at a pending tick", {{kCompare, 0xFFFFFF}}, {{0, kCtl, true, 1}, {4, kCtl, true, 0}}, -1, 8,
         {{"count", "0=0 2=1 3=2 4=3"}, {"tick", "0=0 1=1 5=0"}}},
        // Freeze with its bit: one more step from the tick already made, then the count stands.
        {"freeze with the freeze bit", {{kCompare, 0xFFFFFF}}, {{0, kCtl, true, 0x80000001u}}, 4, 8,
         {{"count", "0=0 2=1 3=2 4=3"}, {"tick", "0=0 1=1 4=0"}}},
        {"freeze without the freeze bit", {{kCompare, 0xFFFFFF}}, {{0, kCtl, true, 1}}, 4, 8,
         {{"count", "0=0 2=1 3=2 4=3 5=4 6=5 7=6"}}},
    };
    run_cases(cases, kCounterBase, [](ApbBench& b, TimingTrace& tr) {
        auto& a = b.apb0;
        tr.probe("count", [&a] { return a.counter_count; });
        tr.probe("tick", [&a] { return a.counter_tick; });
        tr.probe("match", [&a] { return a.counter_match; });
        tr.probe("flag", [&a] { return a.counter_flag; });
        tr.probe("irq", [&a] { return a.counter_irq; });
        tr.probe("line", [&a] { return (a.irq_lines & 0x400) != 0; });
        tr.probe("prdata", [&a] { return a.counter_prdata; });
        tr.probe("prescale_count", [&a] { return a.counter_prescale_count; });
    }, [](ApbBench& b) -> CData& { return b.apb0.counter_reg_strobe; });
}

constexpr IData kWren = 0x00, kWdtCtl = 0x04, kFeed = 0x08, kTimeout = 0x0C, kWindow = 0x10, kWdtPrescale = 0x14;

TEST(WatchdogTiming, EdgeCasesChangeOnTheirClock) {
    // Setup through the bus: the protected registers opened first.
    auto armed = [](IData prescale, IData window, IData timeout) {
        return std::vector<std::pair<IData, IData>>{{kWren, 0xF}, {kWdtPrescale, prescale}, {kWindow, window},
                                                    {kTimeout, timeout}};
    };
    const std::vector<StrobeCase> cases = {
        // The write-enable window: a protected write at the 32nd edge after the enabling write is
        // taken, one at the 33rd is not; register 0 then reads 0.
        {"write-enable window of 32 edges", {}, {{0, kWren, true, 0x8}, {32, kWdtPrescale, true, 5}}, -1, 36,
         {{"prescale", "0=0 32=5"}, {"wren", "0=8 32=0"}}},
        {"protected write after the window", {}, {{0, kWren, true, 0x8}, {33, kWdtPrescale, true, 5}}, -1, 36,
         {{"prescale", "0=0"}, {"wren", "0=8 32=0"}}},
        // Normal mode, prescale 1, timeout 6, fed with 0: a step every 2 clocks up to 6, the request
        // at the tick after the count reached 6, the count staying at 6.
        {"normal mode timeout", armed(1, 0, 6), {{0, kWdtCtl, true, 1}, {1, kFeed, true, 0}}, -1, 20,
         {{"count", "0=0 3=1 5=2 7=3 9=4 11=5 13=6"}, {"tick", "0=0 2=1 3=0 4=1 5=0 6=1 7=0 8=1 9=0 10=1 11=0 12=1 13=0 14=1 15=0 16=1 17=0 18=1 19=0"},
          {"req", "0=0 15=1"}, {"reached", "0=0 13=1"}}},
        // A timeout written below the count: reached at once, the request at the next tick.
        {"timeout below the count", armed(3, 0, 0xFFFFF),
         {{0, kWdtCtl, true, 1}, {1, kFeed, true, 9}, {2, kWren, true, 0x2}, {3, kTimeout, true, 4}}, -1, 12,
         {{"reached", "0=0 3=1"}, {"req", "0=0 5=1"}}},
        // Windowed mode, prescale 1, window 3, timeout 6: 0-3 closed, back to 0 open, up to 6,
        // then the request.
        {"windowed mode", armed(1, 3, 6), {{0, kWdtCtl, true, 3}}, -1, 30,
         {{"count", "0=0 3=1 5=2 7=3 9=0 11=1 13=2 15=3 17=4 19=5 21=6"},
          {"closed", "0=1 9=0"},
          {"req", "0=0 23=1"}}},
        // A timeout below the window: the closed phase counts on past it to the window, and the timeout
        // counts only in the open phase.
        {"timeout below the window", armed(1, 6, 3), {{0, kWdtCtl, true, 3}}, -1, 26,
         {{"count", "0=0 3=1 5=2 7=3 9=4 11=5 13=6 15=0 17=1 19=2 21=3"},
          {"closed", "0=1 15=0"},
          {"req", "0=0 23=1"}}},
        // A feed in the closed phase (from the enabling on) is a bad write: the request at once.
        {"feed in the closed phase", armed(1, 3, 6), {{0, kWdtCtl, true, 3}, {4, kFeed, true, 0}},
         -1, 8, {{"req", "0=0 4=1"}}},
        // A feed in the open phase restarts the closed phase from the fed value.
        {"feed in the open phase", armed(1, 3, 6), {{0, kWdtCtl, true, 3}, {12, kFeed, true, 2}},
         -1, 20, {{"count", "0=0 3=1 5=2 7=3 9=0 11=1 12=2 13=3 15=0 17=1 19=2"}, {"closed", "0=1 9=0 12=1 15=0"},
                  {"req", "0=0"}}},
        // A feed while disabled just loads the count.
        {"feed while disabled", {}, {{0, kFeed, true, 77}}, -1, 4, {{"count", "0=77"}, {"req", "0=0"}}},
        // Disabling clears a pending request at the next edge and stops the count; the prescaler
        // counter keeps its value.
        {"disable clears the request", armed(2, 0, 1),
         {{0, kWdtCtl, true, 1}, {1, kFeed, true, 0}, {12, kWren, true, 1}, {13, kWdtCtl, true, 0}}, -1, 18,
         {{"req", "0=0 7=1 14=0"}, {"count", "0=0 4=1"}, {"prescale_count", "0=0 1=1 2=2 3=0 4=1 5=2 6=0 7=1 8=2 9=0 10=1 11=2 12=0 13=1"}}},
        // A tick that the prescaler gave at the disabling write's edge finds the watchdog disabled
        // at the next edge: the count stays and no request is raised, though the timeout is
        // reached.
        {"disable at a pending tick", armed(0, 0, 3),
         {{0, kWdtCtl, true, 1}, {1, kFeed, true, 0}, {4, kWdtCtl, true, 0}}, -1, 10,
         {{"count", "0=0 2=1 3=2 4=3"}, {"tick", "0=0 1=1 5=0"}, {"reached", "0=0 4=1"}, {"req", "0=0"}}},
        // Freeze with its bit: the count and the write-enable window stand still.
        {"freeze", armed(0, 0, 0xFFFFF), {{0, kWdtCtl, true, 0x80000001u}, {1, kFeed, true, 0}}, 5, 10,
         {{"count", "0=0 2=1 3=2 4=3 5=4"}, {"wren_timer", "0=15 1=14 2=13 3=12 4=11"}}},
    };
    run_cases(cases, kWdtBase, [](ApbBench& b, TimingTrace& tr) {
        auto& a = b.apb0;
        tr.probe("count", [&a] { return a.wdt_count; });
        tr.probe("tick", [&a] { return a.wdt_tick; });
        tr.probe("req", [&a] { return a.wdt_reset_req; });
        tr.probe("reached", [&a] { return a.wdt_timeout_reached; });
        tr.probe("closed", [&a] { return a.wdt_closed; });
        tr.probe("wren", [&a] { return a.wdt_wren; });
        tr.probe("wren_timer", [&a] { return a.wdt_wren_timer; });
        tr.probe("prescale", [&a] { return a.wdt_prescale; });
        tr.probe("prescale_count", [&a] { return a.wdt_prescale_count; });
    }, [](ApbBench& b) -> CData& { return b.apb0.wdt_reg_strobe; });
}

}  // namespace
