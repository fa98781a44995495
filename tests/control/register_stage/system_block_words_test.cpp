// The register stage's words of the system block: the sample packing words, the harts' result
// words and the two 256-word memories.
#include "fixture.h"

namespace {

using SystemBlockWords = RegisterStageTest;

TEST_F(SystemBlockWords, PackingWords) {
    struct Case {
        const char* what;
        CData run, valid, wide, idx, in, push;
        IData lo, hi;  // from 0x01234567 / 0x89ABCDEF
    };
    // The input's low nibble goes to the lo word and its high nibble to the hi word, at the same
    // position: 0x5A at index 7 puts A at the top of lo and 5 at the top of hi. In wide mode the
    // index counts modulo 4 (5 gives byte 1) and each nibble is sign-extended to a byte, so A
    // becomes 0xFA and 5 becomes 0x05.
    const Case cases[] = {
        {"nibble 7", 1, 1, 0, 7, 0x5A, 0, 0xA1234567, 0x59ABCDEF},
        {"nibble 0", 1, 1, 0, 0, 0x5A, 0, 0x0123456A, 0x89ABCDE5},
        {"byte 5 acts as byte 1, sign-extended", 1, 1, 1, 5, 0x5A, 0, 0x0123FA67, 0x89AB05EF},
        {"byte 3", 1, 1, 1, 3, 0x87, 0, 0x07234567, 0xF8ABCDEF},
        {"enable bit 0 clear", 2, 1, 0, 0, 0x5A, 0, 0x01234567, 0x89ABCDEF},
        {"no sample", 1, 0, 0, 0, 0x5A, 0, 0x01234567, 0x89ABCDEF},
        {"push with a sample: the push wins", 1, 1, 0, 0, 0x5A, 1, 0x0BADCAFE, 0x0BADCAFE},
        {"push alone", 0, 0, 0, 0, 0x00, 1, 0x0BADCAFE, 0x0BADCAFE},
    };
    for (const Case& c : cases) {
        // Both words are set again for every case, since the edge of the case before may have
        // changed them.
        core.nibble_pack_lo = 0x01234567;
        core.nibble_pack_hi = 0x89ABCDEF;
        core.cap_run = c.run;
        core.cap_pack_valid = c.valid;
        core.cap_wide = c.wide;
        core.cap_pack_idx = c.idx;
        core.cap_pack_in = c.in;
        core.cap_push_load = c.push;
        // The push word is present in every case, so cap_push_load alone decides whether it is
        // taken.
        core.cap_push_word = 0x0BADCAFE;
        register_stage_edge(syms);
        EXPECT_EQ(core.nibble_pack_lo, c.lo) << c.what;
        EXPECT_EQ(core.nibble_pack_hi, c.hi) << c.what;
    }
}

TEST_F(SystemBlockWords, ResultWordsLoadTogetherOnceTheMailboxIsUsed) {
    for (int k = 0; k < 4; ++k) core.hart_result_words[k] = 0x5E500000u + k;
    register_stage_edge(syms);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(core.hart_result_cap[k], 0u);
    // A single flag gates all four words; it was still 0 from construction at the first edge.
    core.cap_mbox_used = 1;
    register_stage_edge(syms);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(core.hart_result_cap[k], 0x5E500000u + k);
}

class WordMemories : public RegisterStageTest {
protected:
    // One edge of memory 0 with the given ports; returns the read word the system block sees.
    IData edge0(CData we, CData wr_idx, IData wdata, CData re, CData rd_idx) {
        core.cap_ram0_we = we;
        core.sysblk_ram0_wr_idx = wr_idx;
        core.cap_ram0_wdata = wdata;
        core.sysblk_ram0_rd_en = re;
        core.sysblk_ram0_rd_idx = rd_idx;
        register_stage_edge(syms);
        // With the strobes dropped, a later edge driven directly neither repeats the write nor
        // reads again; the read word stays.
        core.cap_ram0_we = core.sysblk_ram0_rd_en = 0;
        return core.sysblk_ram0_rword;
    }
};

TEST_F(WordMemories, ReadFirstAndAReadOfTheWrittenIndexGivesZero) {
    edge0(1, 5, 0xAAAA0005, 0, 0);
    edge0(1, 6, 0xBBBB0006, 0, 0);
    // The write itself still lands, as the next read of index 5 shows.
    EXPECT_EQ(edge0(1, 5, 0xDDDD0005, 1, 5), 0u);             // same index: 0, neither old nor new
    EXPECT_EQ(edge0(0, 0, 0, 1, 5), 0xDDDD0005u);
    EXPECT_EQ(edge0(1, 5, 0xEEEE0005, 1, 6), 0xBBBB0006u);    // other index: its contents
    EXPECT_EQ(edge0(1, 6, 0x12345678, 0, 6), 0xBBBB0006u);    // no read: the word holds
    EXPECT_EQ(edge0(0, 0, 0, 1, 6), 0x12345678u);
    EXPECT_EQ(core.sysblk_ram0_rdata[0], 0x78);               // lane 0 is bits 7:0
    EXPECT_EQ(core.sysblk_ram0_rdata[3], 0x12);
}

TEST_F(WordMemories, WritesToOneMemoryNeverChangeTheOther) {
    core.cap_ram1_we = 1;
    core.sysblk_ram1_wr_idx = 9;
    core.cap_ram1_wdata = 0x11119999;
    edge0(1, 9, 0x00009999, 0, 0);
    // edge0 clears memory 0's strobes only; left set, this one would write index 9 again in the
    // very edge that reads it.
    core.cap_ram1_we = 0;
    core.sysblk_ram1_rd_en = 1;
    core.sysblk_ram1_rd_idx = 9;
    EXPECT_EQ(edge0(0, 0, 0, 1, 9), 0x00009999u);
    EXPECT_EQ(core.sysblk_ram1_rword, 0x11119999u);
}

TEST_F(WordMemories, FirstHalfOfThePassSeesThePreviousWord) {
    edge0(1, 3, 0x33333333, 0, 0);
    edge0(0, 0, 0, 1, 3);
    core.sysblk_ram0_rd_en = 1;
    core.sysblk_ram0_rd_idx = 4;  // holds 0
    // The blocks are called one by one because register_stage_edge would hide the state between
    // them.
    Vtestbench_processor_core::_sequent__core__soc_capture(syms);
    EXPECT_EQ(core.sysblk_ram0_rword, 0x33333333u);  // the word formed at the previous edge
    Vtestbench_processor_core::_sequent__core__soc_capture_words(syms);
    EXPECT_EQ(core.sysblk_ram0_rword, 0u);
}

}  // namespace
