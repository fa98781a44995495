// GPIO pins through the host's pad loop: driving, polarity, pulls, pad options, events and the
// interrupt line; the timer pins of the pin multiplexer.
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "apb/apb_bench.h"
#include "timing_trace.h"

namespace {

IData gpio(unsigned index) { return kGpioBase + 4 * index; }

// The peripheral reset driven from outside the pass (the layer's records forgotten, as the frame
// forgets them when it writes the reset).
void peripheralReset(ApbBench& b, bool asserted) {
    b.s->periph.periph_rstn = asserted ? 0 : 1;
    vt_layer::invalidate(b.s->layer);
}

TEST(Gpio, DrivenPinsReadBackThroughThePadsWithPolarity) {
    ApbBench b;
    b.write(gpio(4), 5);
    b.write(gpio(0), 3);
    EXPECT_EQ(b.top.gpio_oe, 3u);
    EXPECT_EQ(b.top.gpio_out, 5u);
    b.edges(3);
    EXPECT_EQ(b.top.gpio_in, 1u);
    EXPECT_EQ(b.read(gpio(8)), 1u);  // pin 2's level stays on gpio_out only
    b.write(gpio(14), 0xF);
    EXPECT_EQ(b.top.gpio_out, 0xAu);
    b.edges(3);
    EXPECT_EQ(b.top.gpio_in, 2u);
    EXPECT_EQ(b.read(gpio(8)), 0xDu);
}

// A pin's level reaches the input register through two synchroniser stages: read at every edge on
// the GPIO's own strobe, the register shows a level set before edge 0 from the read at edge 2 on,
// and its fall likewise.
TEST(Gpio, TheInputRegisterShowsAPinAtTheThirdEdge) {
    ApbBench b;
    b.pad_loop = false;
    b.top.gpio_in = 0;
    b.edges(4);
    std::string seen;
    for (int e = 0; e < 10; ++e) {
        if (e == 0) b.top.gpio_in = 1;
        if (e == 5) b.top.gpio_in = 0;
        b.strobe_access(b.apb0.gpio_reg_strobe, gpio(8), false, 0);
        b.edge();
        seen += static_cast<char>('0' + (b.apb0.gpio_prdata & 1));
    }
    EXPECT_EQ(seen, "0011111000");
}

// The peripheral reset empties both synchroniser stages: pins held high through it reach the input
// register again as a fresh rise would, read 0 at the second edge after the reset (the first at
// which a read can be strobed) and their level from the third on. So too for pins that rose at the
// last edge before the reset, held by the first stage alone when the reset comes.
TEST(Gpio, ThePeripheralResetEmptiesTheInputSynchroniser) {
    constexpr IData kHigh = 0x800001;
    for (const bool rose_at_the_last_edge : {false, true}) {
        ApbBench b;
        b.pad_loop = false;
        if (rose_at_the_last_edge) {
            b.top.gpio_in = 0;
            b.edges(4);
            b.top.gpio_in = kHigh;
            b.edge();
            ASSERT_EQ(b.apb0.pin_sync1, kHigh);
            ASSERT_EQ(b.apb0.pin_sync2, 0u);
        } else {
            b.top.gpio_in = kHigh;
            b.edges(4);
            ASSERT_EQ(b.read(gpio(8)), kHigh);
        }
        peripheralReset(b, true);
        b.edges(3);
        peripheralReset(b, false);
        b.edge();  // the first edge out of the reset
        std::string seen;
        for (int e = 1; e < 6; ++e) {
            b.strobe_access(b.apb0.gpio_reg_strobe, gpio(8), false, 0);
            b.edge();
            seen += b.apb0.gpio_prdata == kHigh ? '1' : b.apb0.gpio_prdata == 0 ? '0' : '?';
        }
        EXPECT_EQ(seen, "01111") << (rose_at_the_last_edge ? "rose at the last edge" : "held high");
    }
}

// Only a pin in function 0 takes the output enable and data registers: pins 0-3 in functions 0-3,
// all four enabled and high in the registers, drive pin 0 alone (no alternate function drives
// pins 0-3); back in function 0 all four are driven.
TEST(Gpio, OnlyFunctionZeroPinsTakeTheOutputRegisters) {
    ApbBench b;
    b.pad_loop = false;
    b.write(gpio(0), 0xF);
    b.write(gpio(4), 0xF);
    b.write(gpio(25), 0 | 1u << 2 | 2u << 4 | 3u << 6);
    b.edges(2);
    EXPECT_EQ(b.top.gpio_oe, 1u);
    EXPECT_EQ(b.top.gpio_out, 1u);
    b.write(gpio(25), 0);
    b.edges(2);
    EXPECT_EQ(b.top.gpio_oe, 0xFu);
    EXPECT_EQ(b.top.gpio_out, 0xFu);
}

TEST(Gpio, SetClearToggleAliases) {
    ApbBench b;
    // The output enables (registers 0-3), then the output data's aliases (4-7), each leaving the
    // output enables as they are.
    for (unsigned base : {0u, 4u}) {
        SCOPED_TRACE(testing::Message() << "register " << base);
        b.write(gpio(base), 0x0F0);
        b.write(gpio(base + 1), 0x00F);
        EXPECT_EQ(b.read(gpio(base)), 0x0FFu);
        b.write(gpio(base + 2), 0x0F0);
        EXPECT_EQ(b.read(gpio(base)), 0x00Fu);
        b.write(gpio(base + 3), 0x0FF);
        EXPECT_EQ(b.read(gpio(base)), 0x0F0u);
    }
    EXPECT_EQ(b.read(gpio(0)), 0x0F0u);
}

TEST(Gpio, PullsAndPadOptionsReachThePadPorts) {
    ApbBench b;
    b.write(gpio(21), 0x1 | 0x3 << 2);  // pin 0 pull-up, pin 1 keeper
    EXPECT_EQ(b.apb0.gpio_pad_cfg2 & 1, 1u);
    b.edges(3);
    EXPECT_EQ(b.read(gpio(8)) & 1, 1u);
    b.write(gpio(0), 1);  // pin 0 driven (level 0): no pull
    b.edges(1);
    EXPECT_EQ(b.apb0.gpio_pad_cfg2 & 1, 0u);
    EXPECT_EQ(b.apb0.gpio_pad_cfg3 & 1, 0u);
    EXPECT_EQ((b.apb0.gpio_pad_cfg3 >> 1) & 1, 1u);  // keeper of a low pin: complement 1
    b.write(gpio(23), 1 | 2 << 2 | 3 << 4);
    EXPECT_EQ(b.apb0.gpio_pad_cfg1 & 7, 5u);
    EXPECT_EQ(b.apb0.gpio_pad_cfg0 & 7, 6u);
}

// The keeper stays on while its pin is driven, unlike the pulls: its pair follows the level the
// pin drives (pins 2 and 3 with the keeper, driven high and low), and a pulled pin that is driven
// gets neither port (pins 4 and 5, pull-up and pull-down).
TEST(Gpio, TheKeeperFollowsADrivenPin) {
    ApbBench b;
    b.write(gpio(21), 3u << 4 | 3u << 6 | 1u << 8 | 2u << 10);
    b.write(gpio(4), 1u << 2 | 1u << 4);
    b.write(gpio(0), 0xF << 2);
    b.edges(4);
    EXPECT_EQ(b.apb0.gpio_pad_cfg2 & 0x3C, 1u << 2);
    EXPECT_EQ(b.apb0.gpio_pad_cfg3 & 0x3C, 1u << 3);
    b.write(gpio(7), 3u << 2);  // pin 2 low, pin 3 high
    b.edges(4);
    EXPECT_EQ(b.apb0.gpio_pad_cfg2 & 0x3C, 1u << 3);
    EXPECT_EQ(b.apb0.gpio_pad_cfg3 & 0x3C, 1u << 2);
}

// An undriven pin pulled up or down and then switched to the keeper keeps the level its pull gave
// it: the keeper takes over at the same edge as the pull lets go, with no clock between them in
// which the pad is neither pulled nor kept.
TEST(Gpio, TheKeeperHoldsTheLevelThePullLeft) {
    struct Row {
        const char* what;
        IData pull;  // pin 1's field: 1 pull-up, 2 pull-down
        IData level;
    };
    for (const Row& r : {Row{"pull-up", 1, 1}, Row{"pull-down", 2, 0}}) {
        ApbBench b;
        b.write(gpio(21), r.pull << 2);
        b.edges(3);
        ASSERT_EQ((b.read(gpio(8)) >> 1) & 1, r.level) << r.what;
        b.write(gpio(21), 3u << 2);  // the keeper
        b.edges(4);
        EXPECT_EQ((b.apb0.gpio_pad_cfg2 >> 1) & 1, r.level) << r.what;
        EXPECT_EQ((b.apb0.gpio_pad_cfg3 >> 1) & 1, r.level ^ 1) << r.what;
        EXPECT_EQ((b.read(gpio(8)) >> 1) & 1, r.level) << r.what;
    }
}

// An undriven pin's pull ports follow a write of its pull field at the edge after the write's edge,
// and the keeper's pair follows the pad itself at the edge that sees it: pin 1 takes the field at
// edge 0, the pad changes before edge 4, and the field is cleared at edge 6.
TEST(Gpio, ThePullPortsFollowTheFieldAtTheNextEdge) {
    struct Row {
        const char* what;
        IData pull;      // pin 1's field: 1 pull-up, 2 pull-down, 3 keeper
        IData pad;       // the pad from the start, and after edge 3 its other level
        const char* up;    // gpio_pad_cfg2, bit 1
        const char* down;  // gpio_pad_cfg3, bit 1
    };
    const Row rows[] = {
        {"pull-up", 1, 0, "0=0 1=1 7=0", "0=0"},
        {"pull-down", 2, 1, "0=0", "0=0 1=1 7=0"},
        {"keeper, pad low first", 3, 0, "0=0 4=1 7=0", "0=0 1=1 4=0"},
        {"keeper, pad high first", 3, 1, "0=0 1=1 4=0", "0=0 4=1 7=0"},
    };
    for (const Row& r : rows) {
        ApbBench b;
        b.pad_loop = false;
        b.top.gpio_in = r.pad << 1;
        b.edges(3);
        TimingTrace tr;
        tr.probe("up", [&] { return (b.apb0.gpio_pad_cfg2 >> 1) & 1; });
        tr.probe("down", [&] { return (b.apb0.gpio_pad_cfg3 >> 1) & 1; });
        for (int e = 0; e < 9; ++e) {
            if (e == 0) b.strobe_access(b.apb0.gpio_reg_strobe, gpio(21), true, r.pull << 2);
            if (e == 4) b.top.gpio_in = (r.pad ^ 1) << 1;
            if (e == 6) b.strobe_access(b.apb0.gpio_reg_strobe, gpio(21), true, 0);
            vt_layer::invalidate(b.s->layer);  // the pad set outside the pass
            b.edge();
            tr.sample(e);
        }
        EXPECT_EQ(tr.of("up"), r.up) << r.what;
        EXPECT_EQ(tr.of("down"), r.down) << r.what;
    }
}

// Either flag alone raises the GPIO's line, and its clear (the enable taken away first) drops it.
TEST(Gpio, LevelEventSetsFlagAndTheLine) {
    for (unsigned flag = 0; flag < 2; ++flag) {
        ApbBench b;
        b.write(gpio(9 + flag), 1);  // pin 0, undriven, level mode, no pull: reads 0
        b.edges(1);
        EXPECT_EQ(flag ? b.apb0.gpio_irq_flag1 : b.apb0.gpio_irq_flag0, 1) << "flag " << flag;
        b.edges(2);
        EXPECT_EQ(b.apb0.irq_lines, 0x40) << "flag " << flag;  // line 7
        EXPECT_EQ(b.read(gpio(11)), 1u << flag) << "flag " << flag;
        b.write(gpio(9 + flag), 0);
        b.write(gpio(11), 1u << flag);
        b.edges(2);
        EXPECT_EQ(b.read(gpio(11)), 0u) << "flag " << flag;
        EXPECT_EQ(b.apb0.irq_lines, 0) << "flag " << flag;
    }
}

// A driven pin raises no event: pin 0 driven low in level mode and pin 1 driven through a rise in
// rising-edge mode set neither flag; pin 0 let go (unpulled, it reads low) sets flag 0.
TEST(Gpio, ADrivenPinRaisesNoEvent) {
    ApbBench b;
    b.write(gpio(17), 1u << 2);  // pin 1 rising edges, pin 0 level low
    b.write(gpio(0), 3);
    b.write(gpio(9), 1);  // flag 0: pin 0
    b.write(gpio(10), 2);  // flag 1: pin 1
    b.edges(4);
    b.write(gpio(5), 2);  // pin 1 driven high
    b.edges(4);
    ASSERT_EQ(b.read(gpio(8)) & 3, 2u);
    EXPECT_EQ(b.read(gpio(11)), 0u);
    b.write(gpio(2), 1);  // pin 0 let go
    b.edges(4);
    EXPECT_EQ(b.read(gpio(11)), 1u);
}

// A write of the flags register clears the flags of its set bits only, and the line stays up
// while the other flag is set.
TEST(Gpio, ClearingOneFlagLeavesTheOther) {
    for (unsigned keep = 0; keep < 2; ++keep) {
        ApbBench b;
        b.write(gpio(9), 1);  // pin 0, undriven and low: both flags
        b.write(gpio(10), 1);
        b.edges(3);
        b.write(gpio(9), 0);
        b.write(gpio(10), 0);
        ASSERT_EQ(b.read(gpio(11)), 3u);
        b.write(gpio(11), 1u << (keep ^ 1));
        b.edges(2);
        EXPECT_EQ(b.read(gpio(11)), 1u << keep) << "flag " << keep << " kept";
        EXPECT_EQ(b.apb0.irq_lines, 0x40) << "flag " << keep << " kept";
    }
}

// An edge mode raises its flag only at a transition of its direction seen after the mode was set:
// a pin already at the level the edge leads to, or moving the other way, raises nothing.
TEST(Gpio, EdgeEventsNeedARealTransition) {
    struct Step {
        IData level;
        CData flag;  // flag 1 after the level has passed the synchroniser
    };
    struct Row {
        const char* what;
        IData mode;  // pin 0's interrupt mode: 1 rising, 2 falling, 3 both edges
        IData start;
        Step steps[3];
    };
    const Row kRows[] = {
        {"rising", 1, 1, {{1, 0}, {0, 0}, {1, 1}}},
        {"falling", 2, 0, {{0, 0}, {1, 0}, {0, 1}}},
        {"both, falling", 3, 1, {{1, 0}, {1, 0}, {0, 1}}},
        {"both, rising", 3, 0, {{0, 0}, {0, 0}, {1, 1}}},
    };
    for (const Row& r : kRows) {
        ApbBench b;
        b.pad_loop = false;
        b.top.gpio_in = r.start;
        b.edges(3);
        b.write(gpio(17), r.mode);
        b.write(gpio(10), 1);  // flag 1
        b.edges(4);
        for (const Step& st : r.steps) {
            b.top.gpio_in = st.level;
            b.edges(3);
            EXPECT_EQ(b.apb0.gpio_irq_flag1, st.flag) << r.what << " level " << st.level;
        }
        EXPECT_EQ(b.apb0.gpio_irq_flag0, 0) << r.what;
        b.write(gpio(11), 2);
        EXPECT_EQ(b.read(gpio(11)), 0u) << r.what;
    }
}

// An edge mode counts an edge whose synchronised level arrives at the first edge after the mode
// register was written, and not one that arrives at that same edge. The pin changes at a chosen
// edge relative to the one that writes the mode (found by a first, pin-less write); before it, pin
// 0 has the other edge mode, which its steady level does not trigger.
void expectEdgeCountsFromTheEdgeAfterTheModeIsSet(IData mode, IData start) {
    const IData other = mode ^ 3;
    auto write_edge = [&] {
        ApbBench b;
        b.pad_loop = false;
        b.write(gpio(17), other);
        b.write(gpio(10), 1);
        b.edges(4);
        int n = 0, at = -1;
        b.after_edge = [&] {
            ++n;
            if (at < 0 && b.apb0.gpio_irq_mode_lo == mode) at = n;
        };
        b.write(gpio(17), mode);
        return at;
    };
    const int mode_edge = write_edge();
    ASSERT_GT(mode_edge, 1);
    struct Row {
        int changed_after;  // the pin changes after this edge, relative to the mode's edge
        CData flag;
    };
    for (const Row& r : {Row{-2, 0}, Row{-1, 1}, Row{0, 1}}) {
        ApbBench b;
        b.pad_loop = false;
        b.top.gpio_in = start;
        b.edges(3);
        b.write(gpio(17), other);  // no event from the steady pin
        b.write(gpio(10), 1);  // flag 1
        b.edges(4);
        ASSERT_EQ(b.apb0.gpio_irq_flag1, 0) << "mode " << mode;
        int n = 0;
        b.after_edge = [&] {
            if (++n == mode_edge + r.changed_after) b.top.gpio_in = start ^ 1;
        };
        b.write(gpio(17), mode);
        b.edges(4);
        EXPECT_EQ(b.apb0.gpio_irq_flag1, r.flag) << "mode " << mode << ", changed after edge " << r.changed_after;
    }
}

TEST(Gpio, ARisingEdgeCountsFromTheEdgeAfterTheModeIsSet) { expectEdgeCountsFromTheEdgeAfterTheModeIsSet(1, 0); }

TEST(Gpio, AFallingEdgeCountsFromTheEdgeAfterTheModeIsSet) { expectEdgeCountsFromTheEdgeAfterTheModeIsSet(2, 1); }

// The four registers of 2-bit pin fields, each a low word (pins 0-15) and a high one (pins
// 16-23): every field of the 24 pins takes its two bits, with all ones and with a pattern that
// gives neighbouring pins different values, and both words read back.
TEST(Gpio, EveryPinFieldTakesItsTwoBitsFromTheLowAndHighWords) {
    struct Fields {
        const char* name;
        unsigned lo, hi;
        CData (Vtestbench_amba_apb0_peripherals::*field)[24];
    };
    const Fields kFields[] = {
        {"interrupt mode", 17, 18, &Vtestbench_amba_apb0_peripherals::gpio_irq_mode},
        {"pull", 21, 22, &Vtestbench_amba_apb0_peripherals::gpio_pull},
        {"pad option", 23, 24, &Vtestbench_amba_apb0_peripherals::gpio_pad_opt},
        {"function", 25, 26, &Vtestbench_amba_apb0_peripherals::gpio_func},
    };
    struct Words {
        IData lo, hi;
    };
    const Words kWords[] = {{0xFFFFFFFFu, 0xFFFFu}, {0x1B6CE4B1u, 0xE493u}, {0xE4931B4Eu, 0x1B6Cu}};
    for (const Fields& f : kFields) {
        for (const Words& w : kWords) {
            ApbBench b;
            b.pad_loop = false;
            b.write(gpio(f.lo), w.lo);
            b.write(gpio(f.hi), w.hi);
            b.edges(1);
            for (unsigned p = 0; p < 24; ++p) {
                const IData expect = (p < 16 ? w.lo >> 2 * p : w.hi >> 2 * (p - 16)) & 3;
                EXPECT_EQ((b.apb0.*f.field)[p], expect) << f.name << " pin " << p << " words " << std::hex << w.lo;
            }
            // Each word reads back as written (the low one read after the high one's write, so the
            // bus data of that last write differs from it).
            EXPECT_EQ(b.read(gpio(f.lo)), w.lo) << f.name << " low word " << std::hex << w.lo;
            EXPECT_EQ(b.read(gpio(f.hi)), w.hi) << f.name << " high word " << std::hex << w.hi;
        }
    }
}

// Registers 15 and 16 drive the chip's output ports gpio_reg15_out and gpio_reg16_out (the pass
// copies the members below to the top ports): each port takes its own register's 24 pins, a write
// of the other register leaves it, and the peripheral reset clears both.
TEST(Gpio, RegistersFifteenAndSixteenDriveTheirOutputPorts) {
    struct Port {
        unsigned index, other;
        IData Vtestbench_amba_apb0_peripherals::*out;
        IData Vtestbench_amba_apb0_peripherals::*other_out;
    };
    const Port kPorts[] = {
        {15, 16, &Vtestbench_amba_apb0_peripherals::gpio_reg15_out, &Vtestbench_amba_apb0_peripherals::gpio_reg16_out},
        {16, 15, &Vtestbench_amba_apb0_peripherals::gpio_reg16_out, &Vtestbench_amba_apb0_peripherals::gpio_reg15_out},
    };
    for (const Port& p : kPorts) {
        ApbBench b;
        b.pad_loop = false;
        b.write(gpio(p.index), 0xFFA5C3E1u);  // bits above the 24 pins dropped
        EXPECT_EQ(b.apb0.*p.out, 0xA5C3E1u) << "register " << p.index;
        EXPECT_EQ(b.apb0.*p.other_out, 0u) << "register " << p.index;
        EXPECT_EQ(b.read(gpio(p.index)), 0xA5C3E1u) << "register " << p.index;
        b.write(gpio(p.other), 0x5A3C1Eu);
        EXPECT_EQ(b.apb0.*p.out, 0xA5C3E1u) << "register " << p.index << " after a write of " << p.other;
        EXPECT_EQ(b.apb0.*p.other_out, 0x5A3C1Eu) << "register " << p.other;
        b.write(gpio(p.index), 0x000001u);
        EXPECT_EQ(b.apb0.*p.out, 0x000001u) << "register " << p.index << " rewritten";
        peripheralReset(b, true);
        b.edge();
        EXPECT_EQ(b.apb0.*p.out, 0u) << "register " << p.index << " under the reset";
        EXPECT_EQ(b.apb0.*p.other_out, 0u) << "register " << p.other << " under the reset";
    }
}

// The peripheral reset clears both interrupt flags and the interrupt request at its first edge,
// whatever events raised them: the merged lines lose the GPIO's line at once.
TEST(Gpio, ThePeripheralResetClearsTheFlagsAtItsFirstEdge) {
    ApbBench b;
    b.pad_loop = false;
    b.top.gpio_in = 0;
    b.edges(3);
    b.write(gpio(9), 1);   // pin 0 low level: flag 0
    b.write(gpio(17), 1u << 2);  // pin 1 rising edges
    b.write(gpio(10), 2);  // flag 1
    b.top.gpio_in = 2;
    b.edges(3);
    ASSERT_EQ(b.apb0.gpio_irq_flag0, 1);
    ASSERT_EQ(b.apb0.gpio_irq_flag1, 1);
    ASSERT_EQ(b.apb0.gpio_irq, 1);
    ASSERT_EQ(b.apb0.irq_or, 0x40);  // line 7
    peripheralReset(b, true);
    b.edge();
    EXPECT_EQ(b.apb0.gpio_irq_flag0, 0);
    EXPECT_EQ(b.apb0.gpio_irq_flag1, 0);
    EXPECT_EQ(b.apb0.gpio_irq, 0);
    EXPECT_EQ(b.apb0.irq_or, 0);
}

// The peripheral reset clears the interrupt enables: once it ends they read 0 and a pin held low
// raises no flag. The pins are high while the enables are set and fall a clock or two before the
// reset, so that no flag is set when the reset comes and the reset edge changes nothing else of
// the GPIO (its idle step may then rest while the reset holds).
TEST(Gpio, ThePeripheralResetClearsTheInterruptEnables) {
    const struct {
        IData en0, en1;
    } rows[] = {{0xFFFFFF, 0}, {0, 0xFFFFFF}, {0x800001, 0x00F0F0}};
    for (const auto& r : rows) {
        for (int low_edges = 0; low_edges < 3; ++low_edges) {
            ApbBench b;
            b.pad_loop = false;
            b.top.gpio_in = 0xFFFFFF;
            b.edges(3);
            b.write(gpio(9), r.en0);
            b.write(gpio(10), r.en1);
            ASSERT_EQ(b.read(gpio(9)), r.en0);
            ASSERT_EQ(b.read(gpio(10)), r.en1);
            b.edges(3);
            ASSERT_EQ(b.read(gpio(11)), 0u);  // pins high, level-low events: no flag yet
            b.edges(3);
            b.top.gpio_in = 0;
            b.edges(low_edges);
            peripheralReset(b, true);
            b.edges(4);
            peripheralReset(b, false);
            b.edges(2);
            const auto what = [&] {
                std::ostringstream o;
                o << std::hex << r.en0 << " " << r.en1 << ", pins low " << low_edges << " edges before the reset";
                return o.str();
            };
            EXPECT_EQ(b.read(gpio(9)), 0u) << what();
            EXPECT_EQ(b.read(gpio(10)), 0u) << what();
            b.edges(6);
            EXPECT_EQ(b.read(gpio(11)), 0u) << what();
            EXPECT_EQ(b.apb0.gpio_irq, 0) << what();
        }
    }
}

// The peripheral reset clears the polarity: once it ends the register reads 0 and the pins read
// their own levels again. The inverted pins are held high from outside, so that they read 0 before
// the reset and the reset edge changes nothing else of the GPIO (its idle step may then rest while
// the reset holds).
TEST(Gpio, ThePeripheralResetClearsThePolarity) {
    for (const IData polarity : {0xFFFFFFu, 0x800001u, 0x0F00F0u}) {
        ApbBench b;
        b.pad_loop = false;
        b.top.gpio_in = polarity;
        b.write(gpio(14), polarity);
        ASSERT_EQ(b.read(gpio(14)), polarity);
        b.edges(3);
        ASSERT_EQ(b.read(gpio(8)), 0u) << std::hex << polarity;  // the high pins read inverted
        b.edges(3);
        peripheralReset(b, true);
        b.edges(4);
        peripheralReset(b, false);
        b.edges(3);
        EXPECT_EQ(b.read(gpio(14)), 0u) << std::hex << polarity;
        EXPECT_EQ(b.read(gpio(8)), polarity) << std::hex << polarity;
    }
}

// The peripheral reset puts every written register of the GPIO back to its reset value, and once
// it ends no pin is pulled: each register holds a value other than its reset value before it.
TEST(Gpio, ThePeripheralResetRestoresEveryRegister) {
    struct Reg {
        unsigned index;
        IData written, reset;
    };
    const Reg regs[] = {
        {0, 0x000F00, 0},                    // output enable
        {4, 0x00A000, 0},                    // output data
        {9, 0x123456, 0},                    // interrupt enables of flag 0
        {10, 0x654321, 0},                   // and of flag 1
        {12, 1, 0x03180000},                 // the spare bit of the information word
        {13, 0xF0F0, 0x80},                  // interrupt-line mask
        {14, 0x0F0F0F, 0},                   // polarity
        {15, 0x111111, 0},
        {16, 0x222222, 0},
        {17, 0x55555555, 0},                 // interrupt modes, pins 0-15
        {18, 0xAAAA, 0},                     // pins 16-23
        {21, 0x99999999, 0},                 // pulls, pins 0-15
        {22, 0x9999, 0},                     // pins 16-23
        {23, 0x12345678, 0},                 // pad options
        {24, 0x4321, 0},
        {25, 0x00005555, 0},                 // functions
        {26, 0x1234, 0},
    };
    ApbBench b;
    for (const Reg& r : regs) b.write(gpio(r.index), r.written);
    for (const Reg& r : regs) ASSERT_NE(b.read(gpio(r.index)), r.reset) << "register " << r.index;
    peripheralReset(b, true);
    b.edges(2);
    peripheralReset(b, false);
    b.edges(2);
    for (const Reg& r : regs) EXPECT_EQ(b.read(gpio(r.index)), r.reset) << "register " << r.index;
    EXPECT_EQ(b.apb0.gpio_pad_cfg2, 0u);
    EXPECT_EQ(b.apb0.gpio_pad_cfg3, 0u);
}

// The peripheral reset clears the four pad-configuration ports (the pass copies the members below
// to the chip's gpio_pad_cfg0-3) at its first edge: before it every pin has pad options 3 (ports 0
// and 1 all ones) and, undriven, a pull-up on the even pins and a pull-down on the odd ones (port 2
// the even pins, port 3 the odd ones).
TEST(Gpio, ThePeripheralResetClearsThePadConfigurationAtItsFirstEdge) {
    ApbBench b;
    b.pad_loop = false;
    b.write(gpio(23), 0xFFFFFFFF);  // pad options 3 on pins 0-15
    b.write(gpio(24), 0xFFFF);      // and on pins 16-23
    b.write(gpio(21), 0x99999999);  // pull fields 1 (up) on the even pins, 2 (down) on the odd ones
    b.write(gpio(22), 0x9999);
    b.edges(2);
    ASSERT_EQ(b.apb0.gpio_pad_cfg0, 0xFFFFFFu);
    ASSERT_EQ(b.apb0.gpio_pad_cfg1, 0xFFFFFFu);
    ASSERT_EQ(b.apb0.gpio_pad_cfg2, 0x555555u);
    ASSERT_EQ(b.apb0.gpio_pad_cfg3, 0xAAAAAAu);
    peripheralReset(b, true);
    for (int clock = 0; clock < 2; ++clock) {
        b.edge();
        EXPECT_EQ(b.apb0.gpio_pad_cfg0, 0u) << "clock " << clock;
        EXPECT_EQ(b.apb0.gpio_pad_cfg1, 0u) << "clock " << clock;
        EXPECT_EQ(b.apb0.gpio_pad_cfg2, 0u) << "clock " << clock;
        EXPECT_EQ(b.apb0.gpio_pad_cfg3, 0u) << "clock " << clock;
    }
}

// The peripheral reset clears every pin's alternate-input field: with function 2 selected on every
// pin before it and every pad high, no timer capture input follows its pad while the reset holds.
TEST(Gpio, ThePeripheralResetLeavesNoCaptureInputFollowingItsPad) {
    ApbBench b;
    b.pad_loop = false;
    b.top.gpio_in = 0xFFFFFF;
    b.write(gpio(25), 0xAAAAAAAA);  // function 2 on pins 0-15
    b.write(gpio(26), 0xAAAA);      // and on pins 16-23
    b.edges(2);
    ASSERT_EQ(b.s->simtop.timer32_capture_in, 0xF);
    ASSERT_EQ(b.s->simtop.timer16_capture_in, 0xF);
    peripheralReset(b, true);
    for (int clock = 0; clock < 3; ++clock) {
        b.edge();
        EXPECT_EQ(b.s->simtop.timer32_capture_in, 0) << "clock " << clock;
        EXPECT_EQ(b.s->simtop.timer16_capture_in, 0) << "clock " << clock;
    }
}

// The timers' capture inputs see the pads through the polarity, as the input register does: with
// function 2 on pins 4-7 and 20-23 and the polarity set on pins 5 and 22, those two inputs are 1
// while their pads are low and 0 while they are high; the other pins follow their pads.
TEST(Gpio, TheCaptureInputsSeeThePadsThroughThePolarity) {
    struct Row {
        IData pads;
        CData timer32, timer16;  // inputs 0-3: pins 4-7 and pins 20-23
    };
    const Row rows[] = {
        {0x000000, 0x2, 0x4},
        {0x100010, 0x3, 0x5},  // pins 4 and 20 high
        {0xF000F0, 0xD, 0xB},  // all eight high
        {0x400020, 0x0, 0x0},  // only the inverted pins high
    };
    ApbBench b;
    b.pad_loop = false;
    b.write(gpio(25), 0xAA00);  // function 2 on pins 4-7
    b.write(gpio(26), 0xAA00);  // and on pins 20-23
    b.write(gpio(14), 0x400020);
    for (const Row& r : rows) {
        b.top.gpio_in = r.pads;
        vt_layer::invalidate(b.s->layer);  // the pads set outside the pass
        b.edges(2);
        EXPECT_EQ(b.s->simtop.timer32_capture_in, r.timer32) << std::hex << "pads " << r.pads;
        EXPECT_EQ(b.s->simtop.timer16_capture_in, r.timer16) << std::hex << "pads " << r.pads;
    }
}

// The pin inputs give each SPI master its data in: bit k of the chip's spi_miso for master k, or,
// in loop-back, that master's own data out, whatever its pin.
TEST(Gpio, EachSpiMasterTakesItsOwnDataInPinOrItsLoopBack) {
    struct Row {
        CData miso;                  // the chip's pins, bit k for master k
        CData loopback[2], mosi[2];  // per master
        CData in[2];
    };
    const Row rows[] = {
        {0x1, {0, 0}, {0, 0}, {1, 0}},
        {0x2, {0, 0}, {1, 1}, {0, 1}},
        {0x3, {0, 0}, {0, 0}, {1, 1}},
        {0x3, {1, 0}, {0, 1}, {0, 1}},
        {0x0, {0, 1}, {1, 1}, {0, 1}},
        {0x1, {1, 1}, {1, 0}, {1, 0}},
    };
    for (const Row& r : rows) {
        ApbBench b;
        b.top.spi_miso = r.miso;
        for (unsigned k = 0; k < 2; ++k) {
            b.apb0.spi[k].spi_loopback = r.loopback[k];
            b.apb0.spi[k].spi_mosi_out = r.mosi[k];
        }
        Vtestbench_amba_apb0_peripherals::_combo__apb0__pin_inputs(b.s);
        for (unsigned k = 0; k < 2; ++k) {
            EXPECT_EQ(b.apb0.spi_miso_in[k], r.in[k])
                << "master " << k << ", pins " << int{r.miso} << ", loop-back " << int{r.loopback[k]};
        }
    }
}

// A register written at the edge just before a peripheral reset reads its reset value once the reset
// ends, and the pins take nothing from it: the write has not yet reached the pad ports or any other
// GPIO register when the reset comes (the pins are low and unpulled), so that the reset changes
// nothing else of the GPIO (its idle step may then rest while the reset holds).
TEST(Gpio, ThePeripheralResetClearsARegisterWrittenJustBeforeIt) {
    struct Reg {
        unsigned index;
        IData reset;
    };
    const Reg regs[] = {
        {0, 0},  {4, 0},  {9, 0},  {10, 0}, {12, 0x03180000}, {13, 0x80}, {14, 0}, {15, 0}, {16, 0},
        {17, 0}, {18, 0}, {21, 0}, {22, 0}, {23, 0},          {24, 0},    {25, 0}, {26, 0},
    };
    for (const Reg& r : regs) {
        ApbBench b;
        b.pad_loop = false;
        b.top.gpio_in = 0;
        b.edges(3);
        b.strobe_access(b.apb0.gpio_reg_strobe, gpio(r.index), true, 0xFFFFFFFF);
        b.edge();
        peripheralReset(b, true);
        b.edges(4);
        peripheralReset(b, false);
        b.edges(2);
        EXPECT_EQ(b.read(gpio(r.index)), r.reset) << "register " << r.index;
        b.edges(2);
        EXPECT_EQ(b.apb0.gpio_oe, 0u) << "register " << r.index;
        EXPECT_EQ(b.apb0.gpio_out, 0u) << "register " << r.index;
        EXPECT_EQ(b.apb0.gpio_pad_cfg0 | b.apb0.gpio_pad_cfg1 | b.apb0.gpio_pad_cfg2 | b.apb0.gpio_pad_cfg3, 0u)
            << "register " << r.index;
    }
}

// The peripheral reset clears the read word the GPIO holds for the decoder's read mux at its first
// edge: the word a read left at the edge before the reset, and a read strobed at the reset's own
// edge returns none.
TEST(Gpio, ThePeripheralResetClearsTheReadWordAtItsFirstEdge) {
    for (const bool read_before : {true, false}) {
        ApbBench b;
        b.pad_loop = false;
        b.write(gpio(4), 0xA5A5A5);
        b.strobe_access(b.apb0.gpio_reg_strobe, gpio(4), false, 0);
        if (read_before) {
            b.edge();
            ASSERT_EQ(b.apb0.gpio_prdata, 0xA5A5A5u);
            b.strobe_access(b.apb0.gpio_reg_strobe, gpio(12), false, 0);
        }
        peripheralReset(b, true);
        b.edge();
        EXPECT_EQ(b.apb0.gpio_prdata, 0u) << (read_before ? "read before the reset" : "read at the reset");
    }
}

// A rise is one event, for one clock: the flag it sets at edge 2 after the pin rose before edge 0,
// cleared by a write at that same edge (which sets nothing there), stays clear after it.
TEST(Gpio, ARiseIsAnEventForOneClock) {
    for (const bool clear : {false, true}) {
        ApbBench b;
        b.pad_loop = false;
        b.top.gpio_in = 0;
        b.edges(3);
        b.write(gpio(17), 1);  // pin 0 rising edges
        b.write(gpio(10), 1);  // flag 1
        b.edges(4);
        std::string seen;
        for (int e = 0; e < 7; ++e) {
            if (e == 0) b.top.gpio_in = 1;
            if (clear && e == 2) b.strobe_access(b.apb0.gpio_reg_strobe, gpio(11), true, 2);
            vt_layer::invalidate(b.s->layer);  // the pin set outside the pass
            b.edge();
            seen += static_cast<char>('0' + b.apb0.gpio_irq_flag1);
        }
        EXPECT_EQ(seen, clear ? "0000000" : "0011111") << (clear ? "cleared at edge 2" : "not cleared");
    }
}

// Only a write of the flags register clears flags: a read leaves them, whatever data the last write
// left on the bus.
TEST(Gpio, ReadingTheFlagsLeavesThem) {
    ApbBench b;
    b.pad_loop = false;
    b.top.gpio_in = 0;
    b.edges(3);
    b.write(gpio(17), 1);  // pin 0 rising edges
    b.write(gpio(10), 1);  // flag 1
    b.top.gpio_in = 1;
    b.edges(3);
    ASSERT_EQ(b.apb0.gpio_irq_flag1, 1);
    b.write(gpio(4), 0xFFFFFF);  // all ones on the bus (output data; no pin driven)
    EXPECT_EQ(b.read(gpio(11)), 2u);
    EXPECT_EQ(b.read(gpio(11)), 2u);
    EXPECT_EQ(b.apb0.gpio_irq_flag1, 1);
}

}  // namespace
