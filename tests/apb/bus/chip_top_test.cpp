// The chip top's glue: timer 0 channels onto the pins' alternate function 1, capture inputs from
// the pads in alternate function 2, and the combined reset request.
#include <gtest/gtest.h>

#include <vector>

#include "apb/apb_bench.h"
#include "memory/packed_bits.h"

namespace {

TEST(ChipTop, AtTimeZeroNoPinIsDrivenAndNoResetIsRequested) {
    ApbBench b;
    const auto& t = b.s->simtop;
    // The 24 pins have three bits each, 72 in all, which takes three 32-bit words.
    for (int w = 0; w < 3; ++w) {
        EXPECT_EQ(t.pin_alt_out[w], 0U);
        EXPECT_EQ(t.pin_alt_oe[w], 0U);
    }
    EXPECT_EQ(t.timer32_capture_in, 0);
    EXPECT_EQ(t.timer16_capture_in, 0);
    EXPECT_EQ(t.reset_req_n, 1);
}

// Function 1 of a pin is bit 3 * pin of the packed vectors. Channels 0-3 of the 32-bit timer go to
// pins 4-7, bits 12 to 21, and those of the 16-bit timer to pins 20-23, bits 60 to 69. Output and
// enable are carried separately, so a channel's level may be set while its pin is not enabled, as
// in the third case.
TEST(ChipTop, TimerChannelsDriveFunctionOneOfPinsFourToSevenAndTwentyToTwentyThree) {
    struct Case {
        CData t32_out, t32_oe, t16_out, t16_oe;
        std::vector<unsigned> out_bits;  // the set bits of pin_alt_out
        std::vector<unsigned> oe_bits;   // the set bits of pin_alt_oe
    };
    const Case cases[] = {
        {0x04, 0x04, 0, 0, {18}, {18}},                 // channel 2 of 32-bit timer 0: pin 6
        {0x10, 0x10, 0x10, 0x10, {}, {}},               // bit 4 reaches no pin
        {0x0F, 0x01, 0, 0, {12, 15, 18, 21}, {12}},
        {0, 0, 0x0F, 0x02, {60, 63, 66, 69}, {63}},     // pin 21 straddles two words
    };
    for (const Case& c : cases) {
        ApbBench b;
        b.apb0.timer32_ch_out = c.t32_out;
        b.apb0.timer32_ch_oe = c.t32_oe;
        b.apb0.timer16_ch_out = c.t16_out;
        b.apb0.timer16_ch_oe = c.t16_oe;
        // Only the two glue blocks are called, so no timer block runs between setting the channels
        // and checking the pins.
        Vtestbench_tlproc_simulator_top::_sequent__simtop__timer32_0_pin_outputs(b.s);
        Vtestbench_tlproc_simulator_top::_sequent__simtop__timer16_0_pin_outputs(b.s);
        // The expected words start at zero and get just the listed bits, so comparing whole words
        // also catches a stray bit on another pin.
        IData out[3] = {}, oe[3] = {};
        for (unsigned bit : c.out_bits) packed::set(out, bit, 1, 1);
        for (unsigned bit : c.oe_bits) packed::set(oe, bit, 1, 1);
        for (int w = 0; w < 3; ++w) {
            EXPECT_EQ(b.s->simtop.pin_alt_out[w], out[w]) << "word " << w;
            EXPECT_EQ(b.s->simtop.pin_alt_oe[w], oe[w]) << "word " << w;
        }
    }
}

TEST(ChipTop, CaptureInputFollowsItsPadOnlyInAlternateFunctionTwo) {
    struct Case {
        unsigned pin;
        unsigned field;
        bool follows;
    };
    const Case cases[] = {
        {5, 2, true}, {5, 1, false}, {5, 4, false}, {5, 0, false}, {5, 6, false},
        {21, 2, true}, {21, 3, false},  // pin 21's field spans bits 63-65
        {4, 2, true}, {23, 2, true},
    };
    for (const Case& c : cases) {
        ApbBench b;
        packed::set(b.apb0.pin_func_sel, 3 * c.pin, 3, c.field);
        // Pins 20-23 belong to the 16-bit timer and pins 4-7 to the 32-bit one: pin 21 gives
        // channel 1, pin 5 channel 1 of the other timer.
        const bool timer16 = c.pin >= 20;
        const unsigned channel = c.pin - (timer16 ? 20 : 4);
        for (const unsigned level : {1u, 0u}) {
            // All other pads are high, so an input wired to the wrong pad would read 1 when the
            // tested pad is low. The expected value has at most one bit set, so the other channels
            // must stay at 0 too.
            b.apb0.gpio_pin_in = 0xFFFFFF & ~(1u << c.pin);
            b.apb0.gpio_pin_in |= level << c.pin;
            Vtestbench_tlproc_simulator_top::_combo__simtop__timer_capture_inputs(b.s);
            const CData in = timer16 ? b.s->simtop.timer16_capture_in : b.s->simtop.timer32_capture_in;
            EXPECT_EQ(in, (c.follows && level) ? (1u << channel) : 0u) << "pin " << c.pin << " field " << c.field;
        }
    }
}

TEST(ChipTop, AnyOneRequestPullsTheCombinedRequestLow) {
    ApbBench b;
    CData* requests[] = {&b.core.reset_request, &b.core.full_reset_request, &b.core.ocd_reset_request,
                         &b.apb0.wdt_reset_req};
    // Each source is raised alone and then dropped. The return to 1 shows that the glue does not
    // latch a request, and it leaves the next source a released line to pull low.
    for (CData* r : requests) {
        *r = 1;
        Vtestbench_tlproc_simulator_top::_multiclk__simtop__reset_request(b.s);
        EXPECT_EQ(b.s->simtop.reset_req_n, 0);
        *r = 0;
        Vtestbench_tlproc_simulator_top::_multiclk__simtop__reset_request(b.s);
        EXPECT_EQ(b.s->simtop.reset_req_n, 1);
    }
}

}  // namespace
