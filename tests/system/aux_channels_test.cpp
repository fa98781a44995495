// Auxiliary input channels: idle for the whole run with the auxiliary clock tied to 0, and the
// path of a write-pointer step through the synchronisers to the gated outputs when it does tick.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

using Core = Vtestbench_processor_core;

// One rising edge of the auxiliary clock: its blocks in the order of the pass.
void aux_edge(Chip& chip) {
    Core::_sequent__core__aux_chan_fifo_write_index(chip.s);
    Core::_sequent__core__aux_chan_reset_sync_sample(chip.s);
    Core::_sequent__core__aux_chan0_fifo_wptr(chip.s);
    Core::_sequent__core__aux_chan1_fifo_wptr(chip.s);
    Core::_sequent__core__aux_chan2_fifo_wptr(chip.s);
    Core::_sequent__core__aux_chan3_fifo_wptr(chip.s);
    Core::_sequent__core__aux_chan4_fifo_wptr(chip.s);
    Core::_sequent__core__aux_chan5_fifo_wptr(chip.s);
    Core::_sequent__core__aux_chan6_fifo_wptr(chip.s);
    Core::_sequent__core__aux_chan_reset_sync(chip.s);
    Core::_sequent__core__aux_chan_fifo_write(chip.s);
}

TEST(AuxChannels, StayIdleThroughTheWholeScheduleWithTheAuxiliaryClockTiedLow) {
    Vtestbench top{"TOP"};
    Core& c = top.__VlSymsp->core;
    c.aux_ch0_enable = c.aux_ch12_enable = c.aux_ch34_enable = 1;
    for (int i = 0; i < 400; ++i) {
        top.rstn = i > 20;
        top.clk = !top.clk;
        top.eval();
        ASSERT_EQ(c.aux_chan_valid, 0) << i;
        for (int k = 0; k < 7; ++k) {
            ASSERT_EQ(c.aux_chan_data[k], 0) << i;
            ASSERT_EQ(c.aux_chan_rstn[k], 0) << i;
        }
    }
}

TEST(AuxChannels, APointerStepPopsAtTheThirdClockEdgeAndShowsOneEdgeLaterWhereEnabled) {
    Chip chip;
    Core& c = chip.core;
    c.aux_ch12_enable = 1;  // channels 1 and 2; channels 5 and 6 have no enable
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.aux_chan_rstn[3], 0);
        aux_edge(chip);
    }
    EXPECT_EQ(c.aux_chan_rstn[3], 1);  // released at the fourth edge
    EXPECT_EQ(c.aux_chan_wptr_bin[3], 0);
    aux_edge(chip);  // the first counted write
    EXPECT_EQ(c.aux_chan_wptr[3], 1);

    std::vector<int> pop, valid;
    for (int i = 0; i < 5; ++i) {
        chip.edge();
        pop.push_back(c.aux_chan_pop_valid);
        valid.push_back(c.aux_chan_valid);
    }
    EXPECT_EQ(pop, (std::vector<int>{0, 0, 0x7F, 0, 0}));
    EXPECT_EQ(valid, (std::vector<int>{0, 0, 0, 0x66, 0}));  // channels 1, 2, 5, 6

    // Seven more writes bring the pointer round to 0 (Gray 0): the reader, one entry in, pops
    // the seven it has not seen, one per clock.
    for (int i = 0; i < 7; ++i) aux_edge(chip);
    EXPECT_EQ(c.aux_chan_wptr[5], 0);
    int seen = 0;
    for (int i = 0; i < 12; ++i) {
        chip.edge();
        seen += (c.aux_chan_valid >> 5) & 1;
    }
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(c.aux_chan_data[5], 0);  // the sample input is tied to 0
}

}  // namespace
