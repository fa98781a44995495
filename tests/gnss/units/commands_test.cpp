// The command and register block, command class by command class: one table of cases, each
// run on its own unit through the one design (the rows cycle over the eight units).
#include <functional>
#include <string>
#include <vector>

#include "gnss/gnss_fixture.h"

namespace {

struct Cmd {
    unsigned word;
    IData op1 = 0;
    IData op2 = 0;
};

struct Case {
    const char* what;
    std::function<void(GnssUnitState&)> setup;  // published values of the unit's neighbours
    std::vector<Cmd> cmds;                      // executed one after the other
    IData result;                               // unit_result after the last command
    std::function<void(const GnssUnitState&)> check;
};

void none(GnssUnitState&) {}
void nothing(const GnssUnitState&) {}

const Case kCases[] = {
    // Read class.
    {"0x081 after reset: bit 25 always set", none, {{0x081}}, 0x02000000, nothing},
    {"0x001 then 0x081", none, {{0x001, 0xFF}, {0x081}}, 0x02000001, nothing},
    {"0x091 after reset: the auxiliary byte resets to 0xff", none, {{0x091}}, 0x00FF0000, nothing},
    {"0x286 at index 7 returns 7 and wraps the index", none, {{0x089, 7}, {0x286}}, 7,
     [](const GnssUnitState& g) { EXPECT_EQ(g.chan_idx, 0); }},
    {"0x201 does not move the index", none, {{0x201, 1}}, 0, [](const GnssUnitState& g) { EXPECT_EQ(g.chan_idx, 0); }},
    {"0x083 returns the wiped Q and I sign-extended and loads the test sample",
     [](GnssUnitState& g) { g.chan_wipe_i[0] = 0x26; g.chan_wipe_q[0] = 0x23; },
     {{0x083, 0x000B0007}}, 0xFFE3FFE6,
     [](const GnssUnitState& g) { EXPECT_EQ(g.test_sample, 0xB7); }},
    {"0x083 takes the test sample whole from op1 bits 19:16 and 3:0", none, {{0x083, 0x12AF3C5F}}, 0,
     [](const GnssUnitState& g) { EXPECT_EQ(g.test_sample, 0xFF); }},
    {"0x002 takes the test sample whole from op1 bits 19:16 and 3:0", none, {{0x002, 0x12AF3C5F}}, 0,
     [](const GnssUnitState& g) { EXPECT_EQ(g.test_sample, 0xFF); }},
    {"0x083 then 0x082: the second returns the carrier phase the first took",
     [](GnssUnitState& g) { g.chan_carrier_phase[0] = 0x12345678; g.chan_wa_result[0] = 0x0BADF00D; },
     {{0x083}, {0x082}}, 0x12345678, nothing},
    {"0x08a: tap codes sign-extended, epoch bits once",
     [](GnssUnitState& g) { g.code_tap_word[0] = 0x2CE; g.epoch_evt = 1; g.epoch_latch = 1; },
     {{0x08a}}, 0xC00EF0FE, nothing},
    {"0x08a a second time: the epoch bits were seen",
     [](GnssUnitState& g) { g.code_tap_word[0] = 0x2CE; g.epoch_evt = 1; g.epoch_latch = 1; },
     {{0x08a}, {0x08a}}, 0x000EF0FE, nothing},
    {"0x08c four words, the last the cycle count sign-extended from 28 bits",
     [](GnssUnitState& g) { g.chan_carrier_cycles[0] = 0xC000005; },
     {{0x08c, 3}, {0x08c}, {0x08c}, {0x08c}}, 0xFC000005,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.rd_chan_mask, 0x08);
         EXPECT_EQ(g.rd_seq_idx, 0);
     }},
    {"0x08c with a channel number of 8 or more keeps the read mask",
     [](GnssUnitState& g) { g.rd_chan_mask = 0x20; g.chan_rec_w0[0] = 0x1234; },
     {{0x08c, 8}}, 0x1234,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.rd_chan_mask, 0x20);
         EXPECT_EQ(g.rd_seq_idx, 1);
     }},
    {"0x004 with op2 bit 31 snapshots the code state for the reads",
     [](GnssUnitState& g) { g.code_pos_rd[0] = 0x777; g.code_nco_latch_rd[0] = 0x5A5A0001; },
     {{0x004, 0, 0x80000000}, {0x08c}}, 0x777,
     [](const GnssUnitState& g) { EXPECT_EQ(g.chan_word_8b[0], 0x5A5A0001u); }},
    {"0x004 without op2 bit 31 takes no snapshot",
     [](GnssUnitState& g) { g.code_pos_rd[0] = 0x777; g.code_nco_latch_rd[0] = 0x5A5A0001; },
     {{0x004, 0, 0x7FFFFFFF}, {0x08c}}, 0,
     [](const GnssUnitState& g) { EXPECT_EQ(g.chan_word_8b[0], 0u); }},
    {"0x004 between two 0x08c reads starts the read sequence again at the first word",
     [](GnssUnitState& g) { g.chan_rec_w0[0] = 0x1234; g.chan_rec_w1[0] = 0x5678; },
     {{0x08c}, {0x004}, {0x08c}}, 0x1234,
     [](const GnssUnitState& g) { EXPECT_EQ(g.rd_seq_idx, 1); }},
    {"sequencer A's rate for channel 6 in group mode 1 reaches the pair 6 and 7",
     [](GnssUnitState& g) {
         g.seq_a_rate_wr = 1;
         g.seq_a_auto_chan = 6;
         g.chan_group_mode[6] = 1;
         g.seq_a_rate_val = 0x777;
     },
     {{0x081}}, 0x02000000,
     [](const GnssUnitState& g) {
         for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(g.chan_carrier_rate[ch], ch >= 6 ? 0x777u : 0u) << ch;
     }},
    {"0x08e: streams 1, 4, 2, 3 of the unit's side", none, {{0x08e}}, 0, nothing},  // bytes set per unit below
    {"0x08b outside the side-B mask writes the parameter word and returns the snapshot",
     [](GnssUnitState& g) { g.chan_word_8b[0] = 0x1234; },
     {{0x08b, 0xCAFE}}, 0x1234,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.chan_param_word[0], 0xCAFEu);
         EXPECT_EQ(g.chan_seq_param[0], 0xCAFEu);
     }},
    {"0x08b on a channel of the side-B mask: the write half is refused",
     none, {{0x013, 0x00010000}, {0x08b, 0xCAFE}}, 0,
     [](const GnssUnitState& g) { EXPECT_EQ(g.chan_param_word[0], 0u); }},
    {"0x08a then 0x08b: the status read takes the code NCO latch, and only it, into the snapshot",
     [](GnssUnitState& g) { g.code_nco_latch_rd[0] = 0x5A5A0001; g.code_pos_rd[0] = 0x777; },
     {{0x08a}, {0x08b}}, 0x5A5A0001,
     [](const GnssUnitState& g) { EXPECT_EQ(g.chan_rec_w0[0], 0u); }},  // the code position is not taken
    {"0x087 then 0x082: the rate takes the write, then base plus adjustment", none,
     {{0x087, 0x5000}, {0x082, 0x10}}, 0,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.chan_carrier_rate_base[0], 0x5000u);
         EXPECT_EQ(g.chan_carrier_rate[0], 0x5010u);
     }},
    // The scans' kept words: a channel of a side's mask keeps them from edge to edge, the
    // channels outside it lose them at every edge.
    {"0x092 on a channel of the side-A mask returns its kept word",
     [](GnssUnitState& g) {
         g.seq_a_auto_mask = 0x05;
         g.chan_angle_prev2[0] = 0x1234;
         g.chan_angle_prev2[1] = 0x99;
         g.chan_angle_prev[2] = 0x77;
     },
     {{0x092}}, 0x1234,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.chan_angle_prev2[1], 0u);
         EXPECT_EQ(g.chan_angle_prev[2], 0x77u);
     }},
    {"0x093 on a channel of the side-B mask returns its kept word",
     [](GnssUnitState& g) {
         g.seq_b_auto_mask = 0x01;
         g.chan_mac_prev2[0] = 0x5678;
         g.chan_mac_prev[0] = 0x66;
         g.chan_mac_prev2[7] = 0x99;
     },
     {{0x093}}, 0x5678,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.chan_mac_prev[0], 0x66u);
         EXPECT_EQ(g.chan_mac_prev2[7], 0u);
     }},
    {"0x092 outside every mask returns 0: the word was cleared",
     [](GnssUnitState& g) {
         g.seq_b_auto_mask = 0x01;  // side B's mask keeps only side B's words
         g.chan_angle_prev2[0] = 0x1234;
     },
     {{0x092}}, 0, nothing},
    // The arithmetic block's published words, read at the channel index.
    {"0x094 returns the channel's prompt sign word",
     [](GnssUnitState& g) { g.prompt_sign_word[3] = 0xA5C30001; g.prompt_sign_word[0] = 0x11; },
     {{0x089, 3}, {0x094}}, 0xA5C30001, nothing},
    {"0x096 returns the channel's word of the first wide pack, not the second's",
     [](GnssUnitState& g) { g.chan_wide_a[6] = 0x0BADF00D; g.chan_wide_b[6] = 0x600DCAFE; g.chan_wide_a[0] = 0x22; },
     {{0x089, 6}, {0x096}}, 0x0BADF00D, nothing},
    {"0x095 returns the channel's word of the second wide pack, not the first's",
     [](GnssUnitState& g) { g.chan_wide_b[4] = 0x600DCAFE; g.chan_wide_a[4] = 0x0BADF00D; g.chan_wide_b[0] = 0x33; },
     {{0x089, 4}, {0x095}}, 0x600DCAFE, nothing},
    {"0x097 returns the channel's prompt scale nibble, all four bits of it",
     [](GnssUnitState& g) { g.chan_nibble_word = 0x76D43210; },
     {{0x089, 5}, {0x097}}, 0xD, nothing},
    {"0x082 on a channel of the side-A mask changes no rate", none,
     {{0x087, 0x5000}, {0x013, 0x01}, {0x082, 0x10}}, 0,
     [](const GnssUnitState& g) { EXPECT_EQ(g.chan_carrier_rate[0], 0x5000u); }},
    // Write and start class.
    {"0x012 immediate: enables and mode mask at once", none, {{0x089, 5}, {0x012, 0x00A500C3}, {0x085}},
     0x00A500C3, [](const GnssUnitState& g) { EXPECT_EQ(g.all_chan_idle, 0); }},
    {"0x012 immediate takes the enables and the mode mask whole from op1 bits 7:0 and 23:16", none,
     {{0x012, 0x12FF3CFF}, {0x085}}, 0x00FF00FF, nothing},
    {"0x012 immediate with no channel: all idle", none, {{0x012, 0x00A50000}, {0x085}}, 0x00A50000,
     [](const GnssUnitState& g) { EXPECT_EQ(g.all_chan_idle, 1); }},
    {"0x012 with op2 bits 23:0 zero but not op2: arms time 0", none, {{0x089, 5}, {0x012, 0x21, 0xFF000000}}, 0,
     [](const GnssUnitState& g) {  // the time word reads 0: the start fired, channel 0 untouched
         EXPECT_EQ(g.chan_start_armed, 0);
         EXPECT_EQ(g.chan_enable, 0x20);
     }},
    {"0x013: masks and software modes", none, {{0x013, 0x00400002}, {0x088}}, 0x00400002,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.seq_a_sw_mode, 0);
         EXPECT_EQ(g.seq_b_sw_mode, 0);
     }},
    {"0x013 then 0x088: both masks whole from op1 bits 7:0 and 23:16, the other bits dropped", none,
     {{0x013, 0x12FF3CFF}, {0x088}}, 0x00FF00FF,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.seq_a_sw_mode, 0);
         EXPECT_EQ(g.seq_b_sw_mode, 0);
     }},
    {"0x014: stream selects from op1 nibbles", none, {{0x014, 0x87654321, 0xDEAD}, {0x08d}}, 0x87654321,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.chan_src_sel[0], 1);
         EXPECT_EQ(g.chan_src_sel[7], 8);
         EXPECT_EQ(g.reg64_val, 0x0000DEAD87654321ULL);
     }},
    {"0x019 then 0x091: the configuration and auxiliary bytes of op1 bits 7:0 and 23:16", none,
     {{0x019, 0}, {0x019, 0x12FF3CFF}, {0x091}}, 0x00FF00FF,
     [](const GnssUnitState& g) {
         for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(g.chan_group_mode[ch], 2) << ch;  // two groups of four
     }},
    {"0x019 cfg 0xf1: a pair and a group of four", none, {{0x019, 0xF1}}, 0,
     [](const GnssUnitState& g) {
         const CData expected[8] = {1, 1, 0, 0, 2, 2, 2, 2};
         for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(g.chan_group_mode[ch], expected[ch]) << ch;
     }},
    {"0x019 cfg 0x03 makes no pair", none, {{0x019, 0x03}}, 0,
     [](const GnssUnitState& g) { EXPECT_EQ(g.chan_group_mode[0], 0); }},
    {"0x00c with op2 0x35: scale shift 5, loop mode 3", none, {{0x00c, 0, 0x35}}, 0,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.chan_scale_shift[0], 5);
         EXPECT_EQ(g.chan_loop_mode[0], 3);
         EXPECT_EQ(g.chan_code_class[0], 2);
     }},
    {"0x00c at index 6: that channel's scale shift and loop mode, channel 0's left", none,
     {{0x089, 6}, {0x00c, 0, 0x35}}, 0,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.chan_scale_shift[6], 5);
         EXPECT_EQ(g.chan_loop_mode[6], 3);
         EXPECT_EQ(g.chan_scale_shift[0], 10);
         EXPECT_EQ(g.chan_loop_mode[0], 1);
     }},
    {"0x00c at index 5: that channel's scale shift and loop mode, channel 4's left", none,
     {{0x089, 5}, {0x00c, 0, 0x35}}, 0,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.chan_scale_shift[5], 5);
         EXPECT_EQ(g.chan_loop_mode[5], 3);
         EXPECT_EQ(g.chan_scale_shift[4], 10);
         EXPECT_EQ(g.chan_loop_mode[4], 1);
     }},
    // The code class of every loop mode: 1 and 2 class 1, 3 and 4 class 2, the others 0.
    {"0x00c loop mode 0: code class 0", none, {{0x00c, 0, 0x01}}, 0,
     [](const GnssUnitState& g) { EXPECT_EQ(g.chan_code_class[0], 0); }},
    {"0x00c loop mode 1: code class 1", none, {{0x00c, 0, 0x11}}, 0,
     [](const GnssUnitState& g) { EXPECT_EQ(g.chan_code_class[0], 1); }},
    {"0x00c loop mode 2: code class 1", none, {{0x00c, 0, 0x21}}, 0,
     [](const GnssUnitState& g) { EXPECT_EQ(g.chan_code_class[0], 1); }},
    {"0x00c loop mode 4: code class 2", none, {{0x00c, 0, 0x41}}, 0,
     [](const GnssUnitState& g) { EXPECT_EQ(g.chan_code_class[0], 2); }},
    {"0x00c loop mode 5: code class 0", none, {{0x00c, 0, 0x51}}, 0,
     [](const GnssUnitState& g) { EXPECT_EQ(g.chan_code_class[0], 0); }},
    {"0x00c with op2 0x80: no channel setup", none, {{0x00c, 0, 0x80}}, 0,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.chan_scale_shift[0], 10);
         EXPECT_EQ(g.chan_loop_mode[0], 1);
     }},
    {"0x011 never sets a channel up", none, {{0x011, 0, 0x35}}, 0,
     [](const GnssUnitState& g) { EXPECT_EQ(g.chan_scale_shift[0], 10); }},
    {"0x01c twice: the memory write takes each command's own address and word", none,
     {{0x01c, 0x1234, 0xCAFE0001}, {0x01c, 0x0ABC, 0x5EED0002}}, 0,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.mem_wr_addr, 0x0ABC);  // op1 bits 11:0
         EXPECT_EQ(g.mem_wr_data, 0x5EED0002u);
     }},
    {"0x01c takes op1 bits 11:0 as the address", none, {{0x01c, 0xFFFFFFFF, 1}}, 0,
     [](const GnssUnitState& g) { EXPECT_EQ(g.mem_wr_addr, 0xFFF); }},
    {"0x102 takes op1 bits 11:0 as the address", none, {{0x102, 0xFFFFFFFF}}, 0,
     [](const GnssUnitState& g) { EXPECT_EQ(g.mem_rd_addr, 0xFFF); }},
    {"0x01d with op1 0x100 clears the auxiliary enable", none, {{0x01d, 1}, {0x01d, 0x100}}, 0,
     [](const GnssUnitState& g) { EXPECT_EQ(g.chan_aux_enable[0], 0); }},
    {"0x01d with op1 1 sets the channel's auxiliary enable and mask bit, its scale shift kept", none,
     {{0x089, 5}, {0x01d, 1}}, 0,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.chan_aux_enable[5], 1);
         EXPECT_EQ(g.chan_aux_enable_mask, 0x20);
         EXPECT_EQ(g.chan_scale_shift[5], 10);
     }},
    {"0x000, 0x01e and 0x01f are no commands: the auxiliary enable and the parameter stay", none,
     {{0x01d, 1}, {0x000, 0x100}, {0x01e, 0x100}, {0x01f, 0x100}}, 0,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.chan_aux_enable[0], 1);
         EXPECT_EQ(g.cmd_param1, 1u);
     }},
    {"0x01d with op1 1 sets it, 0x009 clears it", none, {{0x01d, 1}, {0x009}}, 0,
     [](const GnssUnitState& g) { EXPECT_EQ(g.chan_aux_enable_mask, 0); }},
    {"0x005: software operands without sign extension", none, {{0x005, 0x123456, 0xFF800000}}, 0,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.seq_mac_sw_in0, 0x123456u);
         EXPECT_EQ(g.seq_mac_sw_in1, 0x800000u);
     }},
    {"0x005: software operands of op1 and op2 bits 23:0 whole", none, {{0x005, 0xFFFFFFFF, 0xFFFFFFFF}}, 0,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.seq_mac_sw_in0, 0xFFFFFFu);
         EXPECT_EQ(g.seq_mac_sw_in1, 0xFFFFFFu);
     }},
    {"0x006 clears operand 1 and moves op1, op2 to operands 2, 3", none, {{0x006, 7, 9}}, 0,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.cmd_param1, 0u);
         EXPECT_EQ(g.cmd_param2, 7u);
         EXPECT_EQ(g.cmd_param3, 9u);
     }},
    {"0x018 then 0x017: the factor lands with op1 of the 0x018", none, {{0x089, 3}, {0x018, 0x77}, {0x017, 0x55}},
     0, [](const GnssUnitState& g) { EXPECT_EQ(g.chan_wb_factor[3], 0x77u); }},
    {"0x01a: stored weight and reference of the channel", none, {{0x089, 2}, {0x01a, 0x8000, 0x10000}}, 0,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.chan_angle_weight[2], 0x8000u);
         EXPECT_EQ(g.chan_angle_ref[2], 0x10000u);
     }},
    {"0x01b: the side-B weight and reference of the channel, side A's left alone", none,
     {{0x089, 6}, {0x01b, 0x4000, 0x20000}}, 0,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.chan_mac_weight[6], 0x4000u);
         EXPECT_EQ(g.chan_mac_ref[6], 0x20000u);
         EXPECT_EQ(g.chan_angle_weight[6], 0u);
         EXPECT_EQ(g.chan_angle_ref[6], 0u);
     }},
    // Sequencer class.
    {"0x106 with side A automatic returns the channel's carrier rate at once", none,
     {{0x089, 3}, {0x087, 0xABCD}, {0x013, 0x08}, {0x306}}, 0xABCD,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.chan_idx, 3);  // no completion, so no post-increment
         EXPECT_EQ(g.unit_ready_reg, 1);
     }},
    {"0x108 with side B automatic returns the code NCO increment",
     [](GnssUnitState& g) { g.code_nco_incr_rd[0] = 0x4242; },
     {{0x013, 0x00010000}, {0x108}}, 0x4242, nothing},
    {"0x100 with side A automatic only loads the operands", none, {{0x013, 0x01}, {0x100, 5, 6}}, 0,
     [](const GnssUnitState& g) {
         EXPECT_EQ(g.cmd_param1, 5u);
         EXPECT_EQ(g.cmd_param2, 6u);
         EXPECT_EQ(g.unit_ready_reg, 1);
     }},
};

TEST_F(Units, EveryCommandClassThroughTheOneDesign) {
    int n = 0;
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.what);
        const int u = n++ % 8;
        c.unit_sample_in[u / 2][0 + u % 2] = 0x11;
        c.unit_sample_in[u / 2][2 + u % 2] = 0x22;
        c.unit_sample_in[u / 2][4 + u % 2] = 0x33;
        c.unit_sample_in[u / 2][6 + u % 2] = 0x44;
        c.unit_sample_in[u / 2][1 - u % 2] = 0x99;  // the sibling's byte of stream 1
        k.setup(unit(u));
        IData result = 0;
        for (const Cmd& cmd : k.cmds) result = command(u, cmd.word, cmd.op1, cmd.op2);
        edge();  // second steps of two-step commands
        if (k.cmds.back().word == 0x08e) {
            EXPECT_EQ(result, 0x33224411u);
        } else {
            EXPECT_EQ(result, k.result);
        }
        k.check(unit(u));
        // Back to the reset state for the unit's next row.
        c.ise_unit_en[u / 2] = static_cast<CData>(c.ise_unit_en[u / 2] & ~(1U << (u % 2)));
        edge();
        unit(u) = GnssUnitState{};
        edge();
        c.ise_unit_en[u / 2] = 3;
        edge();
    }
}

TEST_F(Units, ReadyAndResultOfOneUnitLeaveTheSiblingsBitAlone) {
    // A waiting memory read on unit 5 (hart 2, side b) clears bit 1 only.
    present(5, 0x302, 0x01A);
    edge();
    withdraw(5);
    unit(5).mem_rdata = 0x0BADF00D;  // what the unit memory publishes for the read
    for (int i = 0; i < 4; ++i) {
        edge();
        EXPECT_EQ(c.unit_cmd_ready[2], 1) << "edge " << i;  // unit 4's bit stays 1
    }
    edge();  // the fourth edge after the command edge
    EXPECT_EQ(c.unit_cmd_ready[2], 3);
    EXPECT_EQ(c.unit_result[5], 0x0BADF00Du);
    EXPECT_EQ(unit(5).chan_idx, 0);  // the memory read's completion never post-increments
    EXPECT_EQ(c.unit_result[4], 0u);
    EXPECT_EQ(unit(5).mem_rd_addr, 0x01A);
}

TEST_F(Units, OnlyTheUnitWhoseValidBitIsSetExecutes) {
    present(6, 0x001, 1);
    present(7, 0x086);
    edge();
    withdraw(6);
    withdraw(7);
    EXPECT_EQ(c.unit_cmd_valid[3], 3);
    edge();
    EXPECT_EQ(unit(6).status_bit0, 1);
    EXPECT_EQ(unit(7).status_bit0, 0);
    // Held for three clocks, a start command raises its strobe three times.
    present(0, 0x007);
    edge();
    for (int i = 0; i < 3; ++i) {
        edge();
        EXPECT_EQ(unit(0).cmd_op_07, 1) << i;
        if (i == 1) withdraw(0);
    }
    edge();
    EXPECT_EQ(unit(0).cmd_op_07, 0);
}

// 0x004 selects the channel at the index for the one clock after it executes: a stopped channel takes
// a sample strobe then, and with op2 bit 31 also a manual step, which makes it active for that
// clock and gates its dump one clock later.
TEST_F(Units, ChannelSelectStrobesAndStepsTheStoppedChannelForOneClock) {
    GnssUnitState& g = unit(4);
    command(4, 0x089, 3);
    edge();
    command(4, 0x004, 0, 0x80000000);
    EXPECT_EQ(g.chan_sel_mask_04, 0x08);
    EXPECT_EQ(g.chan_sample_strobe, 0x08);
    EXPECT_EQ(g.chan_manual_step, 0x08);
    EXPECT_EQ(g.chan_active, 0x08);
    EXPECT_EQ(g.chan_active_gated[3], 0);
    edge();
    EXPECT_EQ(g.chan_sel_mask_04 | g.chan_sample_strobe | g.chan_manual_step | g.chan_active, 0);
    EXPECT_EQ(g.chan_active_gated[3], 1);
    edge();
    EXPECT_EQ(g.chan_active_gated[3], 0);
    command(4, 0x004, 0, 0x7FFFFFFF);  // without bit 31: the strobe alone
    EXPECT_EQ(g.chan_sample_strobe, 0x08);
    EXPECT_EQ(g.chan_manual_step, 0);
    EXPECT_EQ(g.chan_active, 0);
}

// 0x083 steps the channel at the index for the one clock after it executes when that channel is
// stopped, with no sample strobe: its sample is the test sample the command loads. A running channel
// at the index takes no step from it (only its valid bits step it).
TEST_F(Units, WipedSampleReadStepsTheStoppedChannelAtTheIndexForOneClock) {
    GnssUnitState& g = unit(3);     // hart 1, side b
    command(3, 0x012, 0x01);        // channel 0 runs; no stream is valid
    command(3, 0x089, 5);
    edges(4);
    ASSERT_EQ(g.chan_step_mask, 0);
    command(3, 0x083, 0x000B0007);
    EXPECT_EQ(g.chan_step_mask, 0x20);
    EXPECT_EQ(g.chan_sample_strobe, 0);
    EXPECT_EQ(g.chan_sample_i[5], 0x7);
    EXPECT_EQ(g.chan_sample_q[5], 0xB);
    edge();
    EXPECT_EQ(g.chan_step_mask, 0);
    command(3, 0x089, 0);
    edge();
    command(3, 0x083, 0x000B0007);  // at the running channel
    EXPECT_EQ(g.chan_step_mask, 0);
}

TEST_F(Units, IndexLoadWinsOverThePostIncrementOfTheSameEdge) {
    command(1, 0x089, 7);
    edge();
    present(1, 0x289, 3);  // post-increment now, load at the next edge
    edge();
    present(1, 0x286);
    edge();
    EXPECT_EQ(unit(1).chan_idx, 0);
    edge();  // 0x286 at the load edge returns 0
    EXPECT_EQ(c.unit_result[1], 0u);
    EXPECT_EQ(unit(1).chan_idx, 3);
    withdraw(1);
    edge();  // the 0x286 presented once more returns 3
    EXPECT_EQ(c.unit_result[1], 3u);
}

}  // namespace

namespace {

// The post-increment of a completed software run steps the index over all eight channels: from 0,
// from 3 (into bit 2) and from 7 (wrapping to 0); each row on a unit of its own.
TEST_F(Units, SoftwareRunHoldsReadyLowUntilItsDonePulse) {
    const struct {
        int unit;
        unsigned index, stepped;
    } rows[] = {{2, 0, 1}, {4, 3, 4}, {6, 7, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE("channel index " + std::to_string(row.index));
        const int u = row.unit;
        GnssUnitState& g = unit(u);
        if (row.index) {
            command(u, 0x089, row.index);
            edge();  // the load
        }
        ASSERT_EQ(g.chan_idx, row.index);
        present(u, 0x301, 1, 0);  // angle run, variant, with post-increment
        edge();
        withdraw(u);
        edge();
        EXPECT_FALSE(ready(u));
        EXPECT_EQ(g.seq_angle_go_100, 1);
        EXPECT_EQ(g.seq_angle_go_101, 1);
        EXPECT_EQ(g.cmd_param1, 1u);
        edge();
        EXPECT_EQ(g.seq_angle_go_100, 0);
        // The engine finishes: its done pulse and result as next values at one edge ...
        g.seq_angle_done_nxt = 1;
        g.seq_angle_result_nxt = 0x2D000000;
        edge();
        g.seq_angle_done_nxt = 0;
        EXPECT_FALSE(ready(u));
        // ... complete the command at the edge after; the word still presented has bit 9 set.
        edge();
        EXPECT_TRUE(ready(u));
        EXPECT_EQ(c.unit_result[u], 0x2D000000u);
        EXPECT_EQ(g.chan_idx, row.stepped);
    }
}

// A word with bits 9, 8 and 7 set (0x380: no command of its own) steps the index when it is taken;
// a software-mode run that completes while it is still the latched word (one an automatic scan
// started before side A went to software mode) gives its result but steps the index no further.
TEST_F(Units, ARunCompletingAfterAWordThatSteppedWhenTakenLeavesTheIndex) {
    GnssUnitState& g = unit(3);
    command(3, 0x380);
    EXPECT_EQ(g.chan_idx, 1);
    g.seq_angle_done_nxt = 1;
    g.seq_angle_result_nxt = 0x77;
    edge();
    g.seq_angle_done_nxt = 0;
    edge();  // the completion, no command valid
    EXPECT_TRUE(ready(3));
    EXPECT_EQ(c.unit_result[3], 0x77u);
    EXPECT_EQ(g.chan_idx, 1);
}

TEST_F(Units, OfTwoCompletionsInOneEdgeTheWordEngineSuppliesTheResult) {
    GnssUnitState& g = unit(7);
    command(7, 0x081);  // a read loads the result register first
    g.seq_angle_done_nxt = 1;
    g.seq_angle_result_nxt = 0x11;
    g.seq_wa_done_nxt = 1;
    g.seq_wa_result_nxt = 0x22;
    present(7, 0x086);
    edge();
    g.seq_angle_done_nxt = g.seq_wa_done_nxt = 0;
    withdraw(7);
    edge();  // the read 0x086 and both completions in one edge
    EXPECT_EQ(c.unit_result[7], 0x22u);
    EXPECT_TRUE(ready(7));
}

TEST_F(Units, AutomaticModeTurnsSequencerStartsIntoOperandLoads) {
    GnssUnitState& g = unit(1);
    command(1, 0x013, 0x00010001);
    command(1, 0x105, 3, 4);
    EXPECT_TRUE(ready(1));
    EXPECT_EQ(g.seq_mac_go_105, 0);
    EXPECT_EQ(g.cmd_param2, 4u);
}

// The operation commands 0x00a to 0x011 and 0x015: each raises its own strobe (0x00f, 0x010 and
// 0x011 those of 0x00a, 0x00b and 0x00c with the variant flag) for the one clock after it executes,
// and no other, and takes its operands.
TEST_F(Units, OperationCommandsRaiseTheirOwnStrobeForOneClock) {
    struct Row {
        unsigned code;
        CData a, b, c, d, e, op15, alt;
    };
    const Row rows[] = {
        {0x00a, 1, 0, 0, 0, 0, 0, 0}, {0x00b, 0, 1, 0, 0, 0, 0, 0}, {0x00c, 0, 0, 1, 0, 0, 0, 0},
        {0x00d, 0, 0, 0, 1, 0, 0, 0}, {0x00e, 0, 0, 0, 0, 1, 0, 0}, {0x00f, 1, 0, 0, 0, 0, 0, 1},
        {0x010, 0, 1, 0, 0, 0, 0, 1}, {0x011, 0, 0, 1, 0, 0, 0, 1}, {0x015, 0, 0, 0, 0, 0, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        GnssUnitState& g = unit(2);
        command(2, r.code, 0x1234, 0x80);  // op2 bit 7: no channel setup by 0x00c
        const CData got[7] = {g.cmd_op_0a, g.cmd_op_0b, g.cmd_op_0c, g.cmd_op_0d, g.cmd_op_0e, g.cmd_op_15, g.cmd_op_alt};
        const CData want[7] = {r.a, r.b, r.c, r.d, r.e, r.op15, r.alt};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], want[i]) << "strobe " << i;
        EXPECT_EQ(g.cmd_param1, 0x1234u);
        edge();
        EXPECT_EQ(g.cmd_op_0a | g.cmd_op_0b | g.cmd_op_0c | g.cmd_op_0d | g.cmd_op_0e | g.cmd_op_15 | g.cmd_op_alt, 0);
    }
}

// 0x08b on a channel outside side B's mask raises the code-rate load strobe for the one clock after
// it executes, with the written word in the sequencer's copy of the channel's parameter and the
// parameter index at the command's channel (side B in software mode): the code oscillator loads that
// channel's rate from the word. On a channel of the mask it raises none.
TEST_F(Units, ParameterWriteRaisesTheCodeRateLoadForOneClock) {
    struct Row {
        const char* what;
        IData mask_word;  // op1 of a 0x013 first (0: none)
        CData strobe;
    };
    const Row rows[] = {{"no side-B mask", 0, 1}, {"channel 6 in side B's mask", 0x00400000, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GnssUnitState& g = unit(6);
        command(6, 0x089, 6);
        if (r.mask_word != 0) command(6, 0x013, r.mask_word);
        command(6, 0x08b, 0x2468);
        EXPECT_EQ(g.cmd_op_8b, r.strobe);
        if (r.strobe) {
            EXPECT_EQ(g.chan_seq_param[6], 0x2468u);
            EXPECT_EQ(g.chan_param_idx, 6);
        }
        edge();
        EXPECT_EQ(g.cmd_op_8b, 0);
        c.ise_unit_en[3] = 2;  // unit 6 (side 0 of hart 3) through its reset for the next row
        edge();
        unit(6) = GnssUnitState{};
        edge();
        c.ise_unit_en[3] = 3;
        edge();
    }
}

// 0x01c raises the unit memory's write request for the one clock after it executes, with op1 bits
// 11:0 as the address and op2 as the word, and so does every later 0x01c (the first one as well).
TEST_F(Units, MemoryWriteRaisesItsRequestForOneClock) {
    GnssUnitState& g = unit(3);  // hart 1, side b
    const Cmd writes[] = {{0x01c, 0x0123, 0xCAFEF00D}, {0x01c, 0xFABC, 0x5EED0002}};
    for (const Cmd& w : writes) {
        SCOPED_TRACE(w.op2);
        command(3, w.word, w.op1, w.op2);
        EXPECT_EQ(g.mem_wr_req, 1);
        EXPECT_EQ(g.mem_wr_addr, w.op1 & 0xFFF);
        EXPECT_EQ(g.mem_wr_data, w.op2);
        edge();
        EXPECT_EQ(g.mem_wr_req, 0);
    }
}

// Side A's scan at a pending channel starts the angle engine only on the channel that leads its
// group (any single channel, the even channel of a pair, channel 0 or 4 of a four); at any other
// channel it starts nothing and moves on to the next channel.
TEST_F(Units, AScanStartsTheEngineOnlyOnTheChannelThatLeadsItsGroup) {
    syms->runAllBlocks = true;  // the scan's channel and pending bits are set by hand
    struct Row {
        IData cfg;       // op1 of 0x019
        CData leads[8];  // per channel
    } const rows[] = {
        {0xF1, {1, 0, 1, 1, 1, 0, 0, 0}},  // a pair 0-1, single channels 2 and 3, a four 4-7
        {0x5F, {1, 0, 0, 0, 1, 0, 1, 0}},  // a four 0-3, pairs 4-5 and 6-7
    };
    GnssUnitState& g = unit(3);
    command(3, 0x013, 0xFF);  // side A automatic over every channel
    for (const Row& r : rows) {
        command(3, 0x019, r.cfg);
        edge();  // the group modes load at the edge after the command
        for (unsigned p = 0; p < 8; ++p) {
            SCOPED_TRACE(testing::Message() << "cfg 0x" << std::hex << r.cfg << ", channel " << p);
            g.seq_a_scan_state = 0;
            g.seq_a_auto_chan = static_cast<CData>(p);
            g.seq_a_pending = static_cast<CData>(1U << p);
            edge();
            EXPECT_EQ(g.seq_angle_go_100, r.leads[p]) << "angle engine started";
            EXPECT_EQ(g.seq_a_scan_state, r.leads[p]);
            EXPECT_EQ(g.seq_a_auto_chan, r.leads[p] ? p : (p + 1) & 7);
            EXPECT_EQ(g.seq_a_pending, 0);
        }
        g.seq_a_scan_state = 0;
        edge();
    }
}

// Side B's post-run multiplies its operand by the factor of the scan's channel (the divider's
// operands), then adds the divider's term to the word result's high half, saturated. The runs go
// one after another on one unit, so each starts from where the last one left the post-run.
TEST_F(Units, SideBPostRunMultipliesByTheChannelsFactor) {
    syms->runAllBlocks = true;  // the registers below are set by hand
    GnssUnitState& g = unit(1);
    for (int ch = 0; ch < 8; ++ch) {
        g.chan_wb_factor[ch] = 0x100u + static_cast<IData>(ch);
        g.chan_wa_result[ch] = 0x200u + static_cast<IData>(ch);
    }
    struct Run {
        const char* name;
        CData chan;
        IData opnd, word, term, out;
    };
    const Run runs[] = {
        {"positive sum", 3, 0x42, 0x00050000, 0x10, 0x15},
        {"negative word result", 5, 0x17, 0xFFFE0000, 0x30, 0x2E},
        {"saturated high", 0, 0x99, 0x7FFF0000, 0x7FFFFFF0, 0x7FFFFFFF},
        {"saturated low", 7, 0x5, 0xFFFF0000, 0x80000000, 0x80000000},
        // Signs that differ, or a sum that keeps the common sign, never saturate.
        {"negative term past a positive word", 2, 0x11, 0x00050000, 0xFFFFFFF0, 0xFFFFFFF5},
        {"negative term within a positive word", 4, 0x23, 0x00300000, 0xFFFFFFF0, 0x20},
        {"positive term within a negative word", 6, 0x31, 0xFFFE0000, 0x1, 0xFFFFFFFF},
        {"two negatives with a negative sum", 1, 0x8, 0xFFFF0000, 0xFFFFFFF0, 0xFFFFFFEF},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        g.seq_b_auto_chan = r.chan;
        g.seq_wb_sat_result = r.word;  // the word engine's result, standing before the start
        edge();
        g.seq_wb_post_opnd = r.opnd;
        g.seq_wb_post_go = 1;
        edge();
        g.seq_wb_post_go = 0;
        g.seq_b_auto_chan = (r.chan + 1) & 7;  // taken at the start: a later change is not seen
        edge();
        EXPECT_EQ(g.seq_wb_post_mul_start, 1);
        EXPECT_EQ(g.seq_wb_post_mul_a, r.opnd);
        EXPECT_EQ(g.seq_wb_post_mul_b, 0x100u + r.chan);
        EXPECT_EQ(g.seq_wb_post_idle, 0);
        g.seq_wb_post_mul_done_nxt = 1;  // the divider's term, ready from the next edge on
        g.seq_wb_post_mul_prod_nxt = r.term;
        int waited = 0;
        for (; !g.seq_wb_post_done && waited < 8; ++waited) edge();
        g.seq_wb_post_mul_done_nxt = 0;
        EXPECT_EQ(waited, 3);  // the step after the start, the term's take and the sum
        EXPECT_EQ(g.seq_wb_post_out, r.out);
        EXPECT_EQ(g.seq_wb_post_idle, 1);
        edge();
        EXPECT_EQ(g.seq_wb_post_done, 0);  // one clock
    }
}

}  // namespace
