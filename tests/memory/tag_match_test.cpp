// Instruction- and data-cache tag compares of the core.
#include "model_fixture.h"

// The all-copies call of the data-tag hits (model/hart/mem_ports.cpp), which the pass makes on a clock pass.
namespace vt_each {
void _multiclk__core__hart_mem_tag_hit(Vtestbench__Syms* __restrict vlSymsp);
}

namespace {

using Core = Vtestbench_processor_core;

class TagMatchTest : public ModelTest {};

// A tag word holds the valid bit in bit 0 and address bits 31:11 in bits 21:1; each hit bit stands
// for one way.
TEST_F(TagMatchTest, DataTagHitComparesAddressBits31To11AndTheValidBit) {
    // Tag 1 covers 0x800 to 0xFFF: 0x7FF >> 11 is 0 and 0x1000 >> 11 is 2, both misses. The
    // all-zero case matches in address but has no valid bit.
    const struct { IData tag; IData addr; CData hit; } cases[] = {
        {(1u << 1) | 1, 0x00000800, 1}, {(1u << 1) | 1, 0x00000FFF, 1}, {(1u << 1) | 1, 0x000007FF, 0},
        {(1u << 1) | 1, 0x00001000, 0}, {(1u << 1) | 0, 0x00000800, 0}, {0, 0x00000000, 0},
        {0x3FFFFF, 0xFFFFF800, 1},      {0x3FFFFF, 0x7FFFF800, 0},
    };
    for (const auto& c : cases) {
        core.mem_block_tag0[2] = c.tag;
        core.mem_block_tag1[2] = 0;
        core.ldst_req_addr[2] = c.addr;
        Core::_multiclk__core__hart2_mem_tag_hit(syms);
        EXPECT_EQ(core.mem_tag_hit[2], c.hit) << std::hex << c.tag << " " << c.addr;
    }
    core.mem_block_tag1[2] = core.mem_block_tag0[2] = (0x40000u << 1) | 1;  // both ways hold the line
    core.ldst_req_addr[2] = 0x200007BC;
    Core::_multiclk__core__hart2_mem_tag_hit(syms);
    EXPECT_EQ(core.mem_tag_hit[2], 3);
    EXPECT_EQ(core.mem_tag_hit[1], 0);
}

// The four harts' hits formed at once are each hart's own: tags and addresses that differ only in the
// compared bits' edges (bit 10 of the address, bit 31, bit 21 of the tag, the valid bit, bits above 21).
TEST_F(TagMatchTest, AllCopiesCallGivesEachHartsDataTagHits) {
    const struct { IData tag0, tag1, addr; } harts[][4] = {
        {{(1u << 1) | 1, 0, 0x00000800}, {(1u << 1) | 1, (1u << 1) | 1, 0x00000C00},
         {0x3FFFFF, 0x3FFFFE, 0xFFFFF800}, {0xFFC00003, 0x3, 0x000007FF}},
        {{0x3FFFFF, 0x1FFFFF, 0x7FFFF800}, {0, 0x00200001, 0x80000000},
         {(0x40000u << 1) | 1, (0x40000u << 1) | 1, 0x200007BC}, {0x2, 0x3, 0x00000FFF}},
    };
    for (const auto& set : harts) {
        // The expected values are what the four single-hart functions give for the same inputs;
        // the literal values are checked in the test above.
        CData perCopy[4];
        for (int k = 0; k < 4; ++k) {
            core.mem_block_tag0[k] = set[k].tag0;
            core.mem_block_tag1[k] = set[k].tag1;
            core.ldst_req_addr[k] = set[k].addr;
        }
        Core::_multiclk__core__hart0_mem_tag_hit(syms);
        Core::_multiclk__core__hart1_mem_tag_hit(syms);
        Core::_multiclk__core__hart2_mem_tag_hit(syms);
        Core::_multiclk__core__hart3_mem_tag_hit(syms);
        for (int k = 0; k < 4; ++k) perCopy[k] = core.mem_tag_hit[k];
        // Hits are two bits wide, so neither path gives 0xA5; a hart the combined call skipped
        // would show it instead of the value left by its own function.
        for (int k = 0; k < 4; ++k) core.mem_tag_hit[k] = 0xA5;
        vt_each::_multiclk__core__hart_mem_tag_hit(syms);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(core.mem_tag_hit[k], perCopy[k]) << "hart " << k;
    }
    EXPECT_EQ(core.mem_tag_hit[2], 3);  // the last set's hart 2: both ways hold the line
}

TEST_F(TagMatchTest, BlockTagsForwardTheEntrySelectorsWriteAtTheLookupSet) {
    core.hart_tag_rdata_a0[0] = 0x111111;
    core.hart_tag_rdata_a1[0] = 0x222222;
    core.mac_tag_fwd_data[0] = 0;
    core.mac_tag_fwd_set[0] = 5;
    // Bit w of ways replaces way w's tag with the forwarded word, here 0 to tell it from the two
    // read words, and only if the lookup set is 5, the set being written. Ways 2 at set 5 gives
    // 0x111111 and 0; at set 6 both read words stay.
    const struct { CData ways; CData set; IData tag0; IData tag1; } cases[] = {
        {2, 5, 0x111111, 0}, {1, 5, 0, 0x222222}, {3, 5, 0, 0}, {2, 6, 0x111111, 0x222222}, {0, 5, 0x111111, 0x222222},
    };
    for (const auto& c : cases) {
        core.mac_tag_fwd_ways[0] = c.ways;
        core.mem_tag_idx[0] = c.set;
        Core::_multiclk__core__hart0_mem_block_tags(syms);
        EXPECT_EQ(core.mem_block_tag0[0], c.tag0) << int(c.ways) << " " << int(c.set);
        EXPECT_EQ(core.mem_block_tag1[0], c.tag1) << int(c.ways) << " " << int(c.set);
    }
}

TEST_F(TagMatchTest, InstructionSideMatchReadyMissAndWay) {
    // Here a tag holds address bits 31:12, one bit fewer than on the data side: 0x3FFC >> 12 is
    // still 3 and 0x4000 >> 12 is 4.
    const IData tag3 = (3u << 1) | 1;  // byte addresses 0x3000-0x3FFF
    struct Case {
        const char* what;
        bool v, n, q, b, e;
        IData t0, t1, pc_byte;
        CData sys_way;
        CData match, way_hit, ready, miss, way;
    };
    // With v clear the match comes from sys_way instead of the compare, and neither ready nor miss
    // is raised. With v set, miss is the opposite of ready in every row. A set q, or a missing
    // request with the cache on, clears way_hit but not match. With e clear, way is 1 whatever the
    // tags say, and ready needs either b or no request.
    const Case cases[] = {
        {"hit way 0", 1, 1, 0, 0, 1, tag3, 0, 0x3000, 0, 1, 1, 1, 0, 1},
        {"hit way 1 at top", 1, 1, 0, 0, 1, 0, tag3, 0x3FFC, 0, 2, 2, 1, 0, 2},
        {"both ways", 1, 1, 0, 0, 1, tag3, tag3, 0x3800, 0, 3, 3, 1, 0, 3},
        {"miss", 1, 1, 0, 0, 1, tag3, tag3, 0x4000, 0, 0, 0, 0, 1, 0},
        {"invalid tag", 1, 1, 0, 0, 1, 3u << 1, 0, 0x3000, 0, 0, 0, 0, 1, 0},
        {"fetch not valid", 0, 1, 0, 0, 1, tag3, 0, 0x3000, 2, 2, 2, 0, 0, 2},
        {"suppressed hit", 1, 1, 1, 0, 1, tag3, 0, 0x3000, 0, 1, 0, 0, 1, 0},
        {"suppressed, forced ready", 1, 1, 1, 1, 1, tag3, 0, 0x3000, 0, 1, 0, 1, 0, 0},
        {"no request", 1, 0, 0, 0, 1, tag3, 0, 0x3000, 0, 1, 0, 0, 1, 0},
        {"cache off, request", 1, 1, 0, 0, 0, tag3, tag3, 0x3000, 0, 3, 3, 0, 1, 1},
        {"cache off, no request", 1, 0, 0, 0, 0, 0, 0, 0x3000, 0, 0, 0, 1, 0, 1},
        {"cache off, forced ready", 1, 1, 0, 1, 0, 0, 0, 0x3000, 0, 0, 0, 1, 0, 1},
    };
    // A hart other than 0, so that a wrong shift shows: its flags are bit 1 and its packed way is
    // bits 3:2.
    const unsigned k = 1;
    for (const Case& c : cases) {
        core.hart_flag_vec = static_cast<CData>(c.v << k);
        core.ifetch_req_flags = static_cast<CData>(c.n << k);
        core.ifetch_skip_flags = static_cast<CData>(c.q << k);
        core.ifetch_force_ready = static_cast<CData>(c.b << k);
        core.icache_enable = static_cast<CData>(c.e << k);
        core.fetch_tag_rdata[k][0] = c.t0;
        core.fetch_tag_rdata[k][1] = c.t1;
        // The program counter is kept in half-words, so byte address 0x3FFC goes in as 0x1FFE.
        core.hart_pc_half[k] = c.pc_byte >> 1;
        core.refill_field_vec[k] = c.sys_way;
        Core::_multiclk__core__hart_block_match(syms);
        EXPECT_EQ(core.icache_tag_match[k], c.match) << c.what;
        EXPECT_EQ(core.icache_way_hit[k], c.way_hit) << c.what;
        EXPECT_EQ((core.ifetch_ready >> k) & 1, c.ready) << c.what;
        EXPECT_EQ((core.ifetch_miss >> k) & 1, c.miss) << c.what;
        EXPECT_EQ(core.ifetch_way[k], c.way) << c.what;
        EXPECT_EQ(core.ifetch_way_copy[k], c.way) << c.what;
        EXPECT_EQ((core.ifetch_way_packed >> (2 * k)) & 3, c.way) << c.what;
    }
}

// From bit 0 up: A set and running gives 0; A set and not running gives 1; where A is clear the
// bit comes from B, 0 for bit 2 although that hart runs, and 1 for bit 3. Together that is 0b1010.
TEST_F(TagMatchTest, StatusMergeTakesNotRunWhereTheSequencerFlagIsSet) {
    core.ifetch_sel_flags = 0b0011;  // A
    core.hart_run = 0b0101;
    core.ifetch_force_ready = 0b1000;  // B
    Core::_multiclk__core__hart_status_merge(syms);
    EXPECT_EQ(core.hart_status_merged, 0b1010);
}

}  // namespace
