// The sample transfer engine through the whole model: a playback of buffers in the data RAM
// replayed as a sample stream, and a capture of the sample RAMs into buffers in the data RAM.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

namespace {

using Core = Vtestbench_processor_core;

class Model {
public:
    Model() : top(std::make_unique<Vtestbench>("TOP")), s(top->__VlSymsp), c(s->core) {
        top->rstn = 0;
        for (int i = 0; i < 40; ++i) tick();
        top->rstn = 1;
        for (int i = 0; i < 40; ++i) tick();
        c.hart_halted = 0xF;  // the harts stay out of the way
    }
    void tick() {
        top->clk = !top->clk;
        top->eval();
    }
    void clock() {
        tick();
        tick();
    }
    IData ram_word(IData addr) const {
        const IData w = (addr >> 2) & 0xFFFFF;
        IData v = 0;
        for (int l = 0; l < 4; ++l) v |= static_cast<IData>(s->sim.ram_lane[l][w]) << (8 * l);
        return v;
    }
    void set_ram_word(IData addr, IData v) {
        const IData w = (addr >> 2) & 0xFFFFF;
        for (int l = 0; l < 4; ++l) s->sim.ram_lane[l][w] = static_cast<CData>(v >> (8 * l));
    }

    std::unique_ptr<Vtestbench> top;
    Vtestbench__Syms* s;
    Core& c;
};

TEST(TransferEngine, APlaybackOfFourWordsPerComponentReplaysThirtyTwoSamples) {
    Model m;
    const IData comp0[4] = {0x76543210, 0xFEDCBA98, 0x11111111, 0x22222222};
    const IData comp1[4] = {0x01234567, 0x89ABCDEF, 0x33333333, 0x44444444};
    for (unsigned i = 0; i < 4; ++i) {
        m.set_ram_word(0x40001000 + 4 * i, comp0[i]);
        m.set_ram_word(0x40002000 + 4 * i, comp1[i]);
    }
    m.c.cap_len = 4;
    m.c.cap_addr0 = 0x40001000;
    m.c.cap_addr1 = 0x40002000;
    m.c.cap_dir = 1;
    m.c.play_run = 1;
    apb_quiet::disarm_all(m.s->apbQuiet);  // the unit's registers were written by hand
    std::vector<int> samples;
    for (int i = 0; i < 400; ++i) {
        m.clock();
        if (m.c.play_sample_valid) samples.push_back(m.c.play_sample);
    }
    ASSERT_EQ(samples.size(), 32u);
    for (unsigned i = 0; i < 32; ++i) {
        const unsigned n0 = (comp0[i / 8] >> (4 * (i % 8))) & 0xF;
        const unsigned n1 = (comp1[i / 8] >> (4 * (i % 8))) & 0xF;
        EXPECT_EQ(samples[i], static_cast<int>((n1 << 4) | n0)) << i;
    }
    EXPECT_EQ(m.c.play_run & 1, 0);  // ended by itself
    EXPECT_EQ(m.c.play_err, 0);
}

// The core timer counting the playback's samples (count source 15) counts each of the 32 samples
// once; counting an auxiliary channel instead (selection 1), it stands still through the playback.
TEST(TransferEngine, TheCoreTimerCountsEachPlayedSampleWithThePlaybackAsItsSource) {
    for (const CData sel : {CData{15}, CData{1}}) {
        Model m;
        for (unsigned i = 0; i < 4; ++i) {
            m.set_ram_word(0x40001000 + 4 * i, 0x12345678U * (i + 1));
            m.set_ram_word(0x40002000 + 4 * i, 0x9ABCDEF0U ^ i);
        }
        m.c.timer_en = 1;
        m.c.timer_tick_sel = sel;
        for (int i = 0; i < 4; ++i) m.clock();  // the count of the reset selection passes the synchroniser
        m.c.cap_len = 4;
        m.c.cap_addr0 = 0x40001000;
        m.c.cap_addr1 = 0x40002000;
        m.c.cap_dir = 1;
        const IData before = m.c.mtime_lo;
        m.c.play_run = 1;
        apb_quiet::disarm_all(m.s->apbQuiet);
        int samples = 0;
        for (int i = 0; i < 400; ++i) {
            m.clock();
            samples += m.c.play_sample_valid;
        }
        ASSERT_EQ(samples, 32);
        EXPECT_EQ(m.c.mtime_lo - before, sel == 15 ? 32u : 0u) << "selection " << int{sel};
    }
}

TEST(TransferEngine, ACaptureMovesWordsOnlyWhileMoreThanSixteenWaitInTheSampleRam) {
    struct Case {
        unsigned in_ram;
        unsigned written;
        bool ends;
    };
    // Six words asked for: with twenty in the RAM the engine stops at sixteen left and waits.
    const Case cases[] = {{24, 6, true}, {20, 4, false}, {16, 0, false}};
    for (const Case& t : cases) {
        Model m;
        for (unsigned i = 0; i < t.in_ram; ++i) {
            m.c.sysblk_ram0[i] = 0xA0000000 + i;
            m.c.sysblk_ram1[i] = 0xB0000000 + i;
        }
        m.c.sysblk_ram_wr_cnt[0] = m.c.sysblk_ram_wr_cnt[1] = static_cast<CData>(t.in_ram);
        m.c.cap_ram_count[0] = m.c.cap_ram_count[1] = static_cast<SData>(t.in_ram);
        m.c.cap_len = 6;
        m.c.cap_addr0 = 0x40003000;
        m.c.cap_addr1 = 0x40004000;
        m.c.cap_done_ie = 0x1;
        m.c.cap_run = 1;
        apb_quiet::disarm_all(m.s->apbQuiet);  // the unit's registers were written by hand
        for (int i = 0; i < 600; ++i) m.clock();
        EXPECT_EQ(!(m.c.cap_run & 1), t.ends) << t.in_ram;
        EXPECT_EQ(m.c.cap_done_flag, t.ends ? 1 : 0) << t.in_ram;
        for (unsigned i = 0; i < 7; ++i) {
            EXPECT_EQ(m.ram_word(0x40003000 + 4 * i), i < t.written ? 0xA0000000 + i : 0u) << t.in_ram << " " << i;
            EXPECT_EQ(m.ram_word(0x40004000 + 4 * i), i < t.written ? 0xB0000000 + i : 0u) << t.in_ram << " " << i;
        }
        EXPECT_EQ(m.c.cap_left0, 6 - t.written) << t.in_ram;
        EXPECT_EQ(m.c.cap_ram_count[0], t.ends ? 0 : t.in_ram - t.written) << t.in_ram;  // restarted after the run
    }
}

}  // namespace
