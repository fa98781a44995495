// The Viterbi decoder: register table, trellis checks and the decode of short encoded blocks.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "gnss/gnss_fixture.h"

namespace {

class Decoder : public GnssModel {
public:
    // `full`: every edge takes the decoder's full path (as in a model that runs every block in full).
    explicit Decoder(int hart, bool full = false) : k(hart) {
        syms->runAllBlocks = full;
        c.hart_viterbi_rstn[k] = 0;
        edge();
        c.hart_viterbi_rstn[k] = 1;
    }

    // One rising hart clock: the decoder, then (later in the pass) the register logic.
    void edge() {
        kViterbi[k](syms);
        c.vit_reg_req[k] = c.vit_reg_hit[k] = 0;
        regs();
        ++edges;
    }
    void store(unsigned offset, IData data) {
        c.local_dev_addr[k] = 0xF00A0000 + offset;
        c.local_dev_wdata[k] = data;
        c.vit_reg_hit[k] = 1;
        regs();
        edge();
    }
    IData load(unsigned offset) {
        c.local_dev_addr[k] = 0xF00A0000 + offset;
        c.vit_reg_req[k] = 1;
        regs();
        edge();
        return c.vit_bus_rdata[k];
    }
    const ViterbiDecoder& v() const { return c.vit[k]; }

    int k;
    int edges = 0;

private:
    void regs() { kViterbiRegs[k](syms); }
};

TEST(ViterbiRegisters, ReadsAndWrites) {
    Decoder d(0);
    EXPECT_EQ(d.load(0x0), 0x012C0002u);
    EXPECT_EQ(d.load(0x4), 0u);
    EXPECT_EQ(d.load(0xC), 0u);
    EXPECT_EQ(d.v().vit_state, 1);

    d.store(0x4, 0x02AD5123);
    d.edge();
    EXPECT_EQ(d.load(0x4), 0x02A55123u);
    EXPECT_EQ(d.v().vit_len, 291);
    EXPECT_EQ(d.v().vit_start_state, 21);
    EXPECT_EQ(d.v().vit_end_state, 42);
    EXPECT_EQ(d.v().vit_nwords, 19);
    d.store(0x4, 0x00000123);  // without bit 19 the fields stay
    EXPECT_EQ(d.load(0x4), 0x02A55123u);
    d.store(0x4, 0x7FFFFFFF);  // bits 19 and 26-30 are not kept, bit 18 reads the inversion
    EXPECT_EQ(d.load(0x4), 0x03F7FFFFu);
    d.edge();
    EXPECT_EQ(d.v().vit_len, 511);
    EXPECT_EQ(d.v().vit_start_state, 63);
    EXPECT_EQ(d.v().vit_end_state, 63);

    struct Case {
        IData written;
        IData stored;
    };
    for (const Case t : {Case{0, 0xAAAAAAAA}, Case{0xFFFFFFFF, 0x55555555}}) {
        d.store(0x8, t.written);
        EXPECT_EQ(d.v().vit_in_data, t.stored);
    }
    // Offsets that read nothing new repeat the previous read word, also those that differ from a
    // register's offset only in a high bit of the 16-bit offset.
    EXPECT_EQ(d.load(0x0), 0x012C0002u);
    for (unsigned offset : {0x8u, 0x10u, 0x1u, 0x1004u, 0x4004u, 0x400Cu})
        EXPECT_EQ(d.load(offset), 0x012C0002u) << offset;
}

// The odd-symbol inversion (bit 18 of a configuration write) is in force for the very next access:
// set without a start it inverts the next input word, cleared together with a start the next read
// of the configuration shows it clear; the same in a model that runs every block in full.
TEST(ViterbiRegisters, TheOddSymbolInversionHoldsFromTheNextAccess) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        Decoder d(3, full);
        d.store(0x4, (1u << 19) | (1u << 18) | 35);
        d.store(0x8, 0);
        EXPECT_EQ(d.v().vit_in_data, 0xAAAAAAAAu);
        d.store(0x4, (1u << 31) | (1u << 19) | 35);
        EXPECT_EQ(d.load(0x4), 35u);
    }
}

// A reset in the middle of a run, one edge long or held: the read word is cleared while it lasts,
// and from the first access after it the status reads idle (a busy left standing would never fall,
// the sequencer being idle), the configuration reads 0 with the odd-symbol inversion off, and the
// output word reads the cleared buffer, not the received word.
TEST(ViterbiRegisters, AResetDuringARunLeavesTheRegistersIdle) {
    for (int held : {1, 3}) {
        SCOPED_TRACE(held);
        Decoder d(2);
        d.store(0x4, (1u << 19) | (1u << 18) | (7u << 12) | 40);
        d.store(0x8, 0x12345678);
        d.store(0x4, 1u << 31);
        for (int i = 0; i < 10; ++i) d.edge();
        ASSERT_EQ(d.load(0x0), 0x012C0003u);
        ASSERT_EQ(d.load(0x4), 0x00047028u);
        d.c.hart_viterbi_rstn[2] = 0;
        for (int i = 0; i < held; ++i) {
            d.edge();
            EXPECT_EQ(d.c.vit_bus_rdata[2], 0u);
        }
        d.c.hart_viterbi_rstn[2] = 1;
        EXPECT_EQ(d.load(0x0), 0x012C0002u);
        EXPECT_EQ(d.load(0x4), 0u);
        EXPECT_EQ(d.load(0xC), 0u);
        EXPECT_EQ(d.v().vit_state, 1);
    }
}

TEST(ViterbiTrellis, DecisionsAfterResetAndStartMetrics) {
    Decoder d(3);
    EXPECT_EQ(d.v().vit_acs_dec, 0xAFFAF55FFAAF5FF5ull);
    EXPECT_EQ(d.v().vit_acs_metric[0], 1);
    EXPECT_EQ(d.v().vit_acs_metric[1], 0);
}

// Encoder of the code: state p holds the last six input bits, newest in bit 5.
std::vector<int> encode(const std::vector<int>& bits, unsigned state = 0) {
    std::vector<int> out;
    for (int u : bits) {
        const unsigned w = (static_cast<unsigned>(u) << 6) | state;
        out.push_back(__builtin_parity(w & 0x79));
        out.push_back(__builtin_parity(w & 0x5B));  // plain 133 parity: the decoder inverts it
        state = (state >> 1) | (static_cast<unsigned>(u) << 5);
    }
    return out;
}

// The input of a block of `length` steps: bits of the generator `lfsr`, then six 0 that bring the
// encoder back to state 0.
std::vector<int> tailed_message(int length, uint32_t& lfsr) {
    std::vector<int> bits;
    for (int i = 0; i < length - 6; ++i) {
        lfsr = (lfsr >> 1) ^ ((lfsr & 1u) ? 0xB400u : 0u);
        bits.push_back(static_cast<int>(lfsr & 1u));
    }
    bits.insert(bits.end(), 6, 0);
    return bits;
}

// Symbols packed as the input register takes them: 32 a word, the first in bit 0 of word 0.
std::vector<IData> pack_symbols(const std::vector<int>& code) {
    std::vector<IData> words((code.size() + 31) / 32, 0);
    for (size_t i = 0; i < code.size(); ++i) words[i / 32] |= static_cast<IData>(code[i]) << (i % 32);
    return words;
}

TEST(ViterbiDecode, ShortBlocksDecodeAndCorrectAnError) {
    struct Case {
        int length;
        int flipped_symbol_bit;  // -1: none
        int done_edge;          // N + 4W + 5
        int stale_words;        // words written before the block's own (the start keeps only the block's)
    };
    const Case cases[] = {{35, -1, 40, 0},   {70, -1, 83, 0},   {70, 41, 83, 0},   {61, 7, 74, 0},
                          {150, 200, 175, 0}, {300, 555, 349, 0}, {35, -1, 40, 19}, {150, 200, 175, 12}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.stale_words);
        Decoder d(1);
        uint32_t lfsr = 0xACE1u;
        const std::vector<int> bits = tailed_message(t.length, lfsr);
        std::vector<int> code = encode(bits);
        if (t.flipped_symbol_bit >= 0) code[t.flipped_symbol_bit] ^= 1;
        const std::vector<IData> words = pack_symbols(code);

        d.store(0x4, (1u << 19) | (1u << 18) | static_cast<IData>(t.length));  // start and end state 0
        for (int i = 0; i < t.stale_words; ++i) d.store(0x8, 0xC3A50000u | static_cast<IData>(i));
        for (IData w : words) d.store(0x8, w);
        d.store(0x4, 1u << 31);
        const int edge1 = d.edges;
        for (int i = 0; i < 2000 && !d.v().vit_done; ++i) d.edge();
        ASSERT_TRUE(d.v().vit_done);
        EXPECT_EQ(d.edges - edge1 + 1, t.done_edge) << t.length;
        EXPECT_EQ(d.load(0x0), 0x012C0003u);  // busy falls at the edge after vit_done
        EXPECT_EQ(d.load(0x0), 0x012C0002u);

        std::vector<IData> decoded;
        for (int i = 0; i < (t.length + 31) / 32; ++i) decoded.push_back(d.load(0xC));
        for (int i = 0; i < t.length; ++i)
            ASSERT_EQ(static_cast<int>((decoded[i / 32] >> (i % 32)) & 1u), bits[i]) << t.length << " bit " << i;
        // Each read shifts the nineteen-word buffer down by a word and fills its top with 0. The
        // start moved the block's words (one per 16 steps) to the bottom and cleared the words above
        // them, so the reads past the block's words return 0, and so do those past all nineteen.
        const int block_words = (t.length + 15) / 16;
        for (int i = static_cast<int>(decoded.size()); i < block_words; ++i) d.load(0xC);
        for (int i = block_words; i < 21; ++i) EXPECT_EQ(d.load(0xC), 0u) << t.length << " word " << i;
    }
}

// Blocks decoded one after another on one decoder each decode as on a fresh one, whatever the block
// before left: also where the earlier block's last output, 35 steps before its end, stands at the
// step of the next block's first window (a block of 70 steps, then one of 61).
TEST(ViterbiDecode, BlocksDecodedOneAfterAnotherOnOneDecoderEachDecode) {
    Decoder d(0);
    uint32_t lfsr = 0x1357u;
    for (int length : {70, 61, 35, 100, 70, 150}) {
        SCOPED_TRACE(length);
        const std::vector<int> bits = tailed_message(length, lfsr);
        const std::vector<IData> words = pack_symbols(encode(bits));
        d.store(0x4, (1u << 19) | (1u << 18) | static_cast<IData>(length));
        for (IData w : words) d.store(0x8, w);
        d.store(0x4, 1u << 31);
        for (int i = 0; i < 1000 && !d.v().vit_done; ++i) d.edge();
        ASSERT_TRUE(d.v().vit_done);
        d.edge();
        for (int w = 0; w < (length + 31) / 32; ++w) {
            IData want = 0, mask = 0;
            for (int i = 32 * w; i < length && i < 32 * w + 32; ++i) {
                want |= static_cast<IData>(bits[i]) << (i - 32 * w);
                mask |= 1u << (i - 32 * w);
            }
            EXPECT_EQ(d.load(0xC) & mask, want) << "word " << w;
        }
    }
}

// The block's last window is in the buffer by the time busy falls: the read of the output word
// at the first access after the status read that still shows busy returns the block's first
// word, also where that last window writes the first word itself (blocks below 67 steps), and
// the next read the second. An output read in place of that status read still sees busy: it reads
// 0, and its acknowledge takes the first word away all the same, so the next read returns the second.
TEST(ViterbiDecode, TheFirstOutputReadAfterBusyFallsHoldsTheLastWindow) {
    for (int length : {35, 50, 61}) {
        for (bool status_first : {true, false}) {
            SCOPED_TRACE(length);
            SCOPED_TRACE(status_first);
            Decoder d(0);
            uint32_t lfsr = 0x5EEDu;
            const std::vector<int> bits = tailed_message(length, lfsr);
            const std::vector<IData> words = pack_symbols(encode(bits));
            d.store(0x4, (1u << 19) | (1u << 18) | static_cast<IData>(length));
            for (IData w : words) d.store(0x8, w);
            d.store(0x4, 1u << 31);
            for (int i = 0; i < 2000 && !d.v().vit_done; ++i) d.edge();
            ASSERT_TRUE(d.v().vit_done);
            IData first = 0, second = 0;
            for (int i = 0; i < 32; ++i) first |= static_cast<IData>(bits[i]) << i;
            for (int i = 32; i < length; ++i) second |= static_cast<IData>(bits[i]) << (i - 32);
            ASSERT_NE(first, 0u);
            if (status_first) {
                ASSERT_EQ(d.load(0x0), 0x012C0003u);
                EXPECT_EQ(d.load(0xC), first);
            } else {
                EXPECT_EQ(d.load(0xC), 0u);
                EXPECT_EQ(d.load(0x0), 0x012C0002u);
            }
            // The buffer's bits past the block's length still hold received symbols.
            EXPECT_EQ(d.load(0xC) & ((1u << (length - 32)) - 1), second);
        }
    }
}

// A hard-decision decoder of `code` (the 133 bit plain) kept in full: each state's path metric and
// whole survivor path; of a state's two branches the lower metric wins, a tie the branch from the odd
// predecessor; a state not reached yet has metric 0x400.
struct ReferenceDecoder {
    explicit ReferenceDecoder(unsigned start) {
        for (unsigned s = 0; s < 64; ++s) pm[s] = s == start ? 0 : 0x400;
    }
    void step(int c0, int c1) {
        unsigned next[64];
        std::vector<int> paths[64];
        for (unsigned s = 0; s < 64; ++s) {
            unsigned cand[2];
            for (unsigned j = 0; j < 2; ++j) {
                const unsigned p = (2 * s + j) & 63, w = ((s >> 5) << 6) | p;
                const unsigned cost = (__builtin_parity(w & 0x79) != c0) + (__builtin_parity(w & 0x5B) != c1);
                cand[j] = pm[p] >= 0x400 ? 0x400 : pm[p] + cost;
            }
            const unsigned j = cand[0] < cand[1] ? 0 : 1;
            next[s] = cand[j];
            paths[s] = path[(2 * s + j) & 63];
            paths[s].push_back(static_cast<int>(s >> 5));
        }
        for (unsigned s = 0; s < 64; ++s) {
            pm[s] = next[s];
            path[s] = std::move(paths[s]);
        }
    }
    // The state of least metric; of equal metrics the higher state.
    unsigned best() const {
        unsigned b = 0;
        for (unsigned s = 1; s < 64; ++s)
            if (pm[s] <= pm[b]) b = s;
        return b;
    }
    unsigned pm[64];
    std::vector<int> path[64];
};

// Blocks with many symbol errors, where the states' survivors still differ 10 steps back and the
// path metrics run past 32: at step 35 and every 25 steps after it the decoder writes the oldest 25
// of the last 35 decisions of the state of least metric, and at the block's end the last 35 of the end
// state (the later window's bits replace the earlier's).
TEST(ViterbiDecode, NoisyBlocksDeliverThePathOfTheStateOfLeastMetric) {
    struct Case {
        int length;
        unsigned start, end;
        unsigned error_mask;  // a symbol is flipped where the noise's low bits under the mask are all 0
    };
    // The last row ends on a state whose last branch the block's last symbol (the buffer's symbol
    // 599) decides.
    const Case cases[] = {{300, 0, 0, 7}, {300, 0, 0, 3}, {160, 21, 42, 3}, {300, 0, 10, 13}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.length);
        SCOPED_TRACE(t.error_mask);
        Decoder d(3);
        std::vector<int> bits;
        uint32_t lfsr = 0xBEEFu, noise = 0x51A7u;
        for (int i = 0; i < t.length; ++i) {
            lfsr = (lfsr >> 1) ^ ((lfsr & 1u) ? 0xB400u : 0u);
            bits.push_back(static_cast<int>(lfsr & 1u));
        }
        std::vector<int> code = encode(bits, t.start);
        for (int& c : code) {
            noise = noise * 1103515245u + 12345u;
            if (((noise >> 16) & t.error_mask) == 0) c ^= 1;
        }
        ReferenceDecoder ref(t.start);
        std::vector<int> expected(t.length, 0);
        for (int step = 1; step <= t.length; ++step) {
            ref.step(code[2 * step - 2], code[2 * step - 1]);
            if (step == t.length) {
                for (int i = step - 35; i < step; ++i) expected[i] = ref.path[t.end][i];
            } else if (step >= 35 && (step - 35) % 25 == 0) {
                const unsigned b = ref.best();
                for (int i = step - 35; i < step - 10; ++i) expected[i] = ref.path[b][i];
            }
        }
        std::vector<IData> words((code.size() + 31) / 32, 0);
        for (size_t i = 0; i < code.size(); ++i) words[i / 32] |= static_cast<IData>(code[i]) << (i % 32);

        d.store(0x4, (1u << 19) | (t.end << 20) | (1u << 18) | (t.start << 12) | static_cast<IData>(t.length));
        for (IData w : words) d.store(0x8, w);
        d.store(0x4, 1u << 31);
        for (int i = 0; i < 2000 && !d.v().vit_done; ++i) d.edge();
        ASSERT_TRUE(d.v().vit_done);
        d.edge();
        std::vector<IData> decoded;
        for (int i = 0; i < (t.length + 31) / 32; ++i) decoded.push_back(d.load(0xC));
        int wrong = 0;
        for (int i = 0; i < t.length; ++i) {
            ASSERT_EQ(static_cast<int>((decoded[i / 32] >> (i % 32)) & 1u), expected[i]) << "bit " << i;
            wrong += expected[i] != bits[i];
        }
        EXPECT_GT(wrong, 0) << "the noise left the block decodable";
    }
}

// A block kept running by rewriting its length before the step reaches it: the steps go on past 512
// with no new start, so the path metrics keep growing, past 511 too. At every window the search
// picks the state of least metric (of equal metrics the higher state), also where the metrics lie
// on both sides of 512.
TEST(ViterbiDecode, TheSearchPicksTheLeastMetricAlsoWhereMetricsPass511) {
    int across = 0;
    for (const uint32_t seed : {0x9E37u, 0x51A7u, 0xC0DEu, 0x2B1Du}) {
        SCOPED_TRACE(seed);
        Decoder d(0);
        uint32_t lfsr = seed;
        const auto next_word = [&lfsr] {
            lfsr = lfsr * 1103515245u + 12345u;
            return static_cast<IData>(lfsr);
        };
        d.store(0x4, (1u << 19) | 400);
        for (int i = 0; i < 19; ++i) d.store(0x8, next_word());
        d.store(0x4, 1u << 31);
        int searches = 0;
        unsigned least = 0;
        for (int e = 0; e < 20000 && least < 0x220; ++e) {
            const bool found_before = d.v().vit_best_valid;
            const ViterbiDecoder& v = d.v();
            if (v.vit_state == 4 && v.vit_win < 20 && ((v.vit_len - v.vit_step) & 0x1FF) < 128) {
                d.store(0x4, (1u << 19) | ((v.vit_step + 256u) & 0x1FF));  // the end stays ahead
            } else if (v.vit_state == 4 && v.vit_win < 20 && e % 8 == 0) {
                d.store(0x8, next_word());  // fresh symbols for the steps below 300
            } else {
                d.edge();
            }
            ASSERT_FALSE(d.v().vit_done) << "edge " << e;
            if (found_before || !d.v().vit_best_valid) continue;
            unsigned best = 0, highest = 0;
            for (unsigned s = 0; s < 64; ++s) {
                if (d.v().vit_pm[s] <= d.v().vit_pm[best]) best = s;
                highest = std::max<unsigned>(highest, d.v().vit_pm[s]);
            }
            least = d.v().vit_pm[best];
            ++searches;
            across += least < 0x200 && highest >= 0x200;
            EXPECT_EQ(d.v().vit_best_state, best) << "search " << searches << ", least metric 0x" << std::hex << least;
        }
        EXPECT_GE(least, 0x220u) << "the metrics did not grow past 511";
    }
    EXPECT_GT(across, 0) << "no search met metrics on both sides of 512";
}

// The window count wraps at 64: an output that sends the decoder back to stepping from a window
// entered below count 25 leaves the count 39 above it, and a length met 25 steps on opens a window at
// count 0. A length written then (not at the edge after the output, whose write of the output word
// cancels a configuration taken with it) keeps that window open, and its search picks the state of
// least metric as every other search does.
TEST(ViterbiDecode, ASearchInAWindowAtCountZeroPicksTheLeastMetric) {
    Decoder d(0);
    d.store(0x4, (1u << 19) | (1u << 18) | 100);
    uint32_t lfsr = 0x7A11u;
    for (int i = 0; i < 7; ++i) {
        lfsr = lfsr * 1103515245u + 12345u;
        d.store(0x8, lfsr);
    }
    d.store(0x4, 1u << 31);
    for (int i = 0; i < 200 && !(d.v().vit_state == 4 && d.v().vit_step == 22); ++i) d.edge();
    d.store(0x4, (1u << 19) | 24);
    d.edge();  // takes 24 as the step reaches it
    ASSERT_EQ(d.v().vit_state, 8);
    ASSERT_EQ(d.v().vit_win, 24);
    d.store(0x4, (1u << 19) | 25);  // the window ends with no search
    ASSERT_EQ(d.v().vit_state, 0x10);
    d.edge();  // the output takes 25 and goes back to stepping
    ASSERT_EQ(d.v().vit_state, 4);
    ASSERT_EQ(d.v().vit_win, 63);
    d.store(0x4, (1u << 19) | 100);  // step 25 opens a window at count 0, the next edge takes 100
    ASSERT_EQ(d.v().vit_state, 8);
    ASSERT_EQ(d.v().vit_win, 0);
    ASSERT_EQ(d.v().vit_step, 25);
    for (int i = 0; i < 10 && !d.v().vit_best_valid; ++i) d.edge();
    ASSERT_TRUE(d.v().vit_best_valid);
    unsigned best = 0;
    for (unsigned s = 0; s < 64; ++s)
        if (d.v().vit_pm[s] <= d.v().vit_pm[best]) best = s;
    ASSERT_NE(best, 0u) << "the symbols leave state 0 the least metric";
    EXPECT_EQ(d.v().vit_best_state, best);
}

// A block longer than the buffer holds in words (more than 304 steps, one word per 16 steps; also
// 497-511 steps and length 0, 512 steps, where the 5-bit word count wraps to 0): the start clears the
// whole buffer, so whatever was written before it the decoder runs over stored symbols that are all
// 0, and its windows deliver the paths of the reference decoder over that block. A start with no
// configuration written since the reset runs such a block: the reset's length 0 with start and end
// state 0, also where the start is the first access after the reset, at the first edge out of it.
TEST(ViterbiDecode, ABlockLongerThanTheBufferDecodesTheClearedBuffer) {
    struct Case {
        int length;  // 0: 512 steps
        unsigned start, end;
        bool configured;  // false: no configuration write before the start
        bool written;     // false: no input word either, the start is the first access after the reset
    };
    const Case cases[] = {{305, 0, 0, true, true}, {320, 21, 42, true, true}, {511, 0, 5, true, true},
                          {0, 0, 0, true, true},   {0, 0, 0, false, true},    {0, 0, 0, false, false}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.length);
        const int steps = t.length == 0 ? 512 : t.length;
        ReferenceDecoder ref(t.start);
        std::vector<int> expected(steps, 0);
        for (int step = 1; step <= steps; ++step) {
            ref.step(0, 1);  // a stored pair 00: the 133 symbol is stored inverted
            if (step == steps) {
                for (int i = step - 35; i < step; ++i) expected[i] = ref.path[t.end][i];
            } else if (step >= 35 && (step - 35) % 25 == 0) {
                const unsigned b = ref.best();
                for (int i = step - 35; i < step - 10; ++i) expected[i] = ref.path[b][i];
            }
        }

        SCOPED_TRACE(t.configured);
        Decoder d(1);
        if (t.configured) {
            d.store(0x4, (1u << 19) | (t.end << 20) | (1u << 18) | (t.start << 12) | static_cast<IData>(t.length));
        }
        SCOPED_TRACE(t.written);
        uint32_t lfsr = 0x9E37u;
        for (int i = 0; t.written && i < 19; ++i) {
            lfsr = lfsr * 1103515245u + 12345u;
            d.store(0x8, lfsr | 1u);  // every word nonzero, the last one too
        }
        d.store(0x4, 1u << 31);
        EXPECT_EQ(d.load(0x0), 0x012C0003u);
        for (int i = 0; i < 2000 && !d.v().vit_done; ++i) d.edge();
        ASSERT_TRUE(d.v().vit_done);
        d.edge();
        EXPECT_EQ(d.load(0x0), 0x012C0002u);
        for (int w = 0; w < (steps + 31) / 32; ++w) {
            IData want = 0;
            for (int i = 32 * w; i < steps && i < 32 * w + 32; ++i)
                want |= static_cast<IData>(expected[i]) << (i - 32 * w);
            EXPECT_EQ(d.load(0xC), want) << "word " << w;
        }
    }
}

// A block of 301 to 304 steps keeps all nineteen words written before the start (its word count is
// 19), but the decoder takes the received symbols 0-599 only: the pair of a step past them counts as
// a stored pair 00 (the 133 symbol stored inverted), whatever the buffer's bits 600-607 hold.
TEST(ViterbiDecode, StepsPastTheThreeHundredthTakeAStoredZeroPairWhateverTheBufferHolds) {
    struct Case {
        int length;
        unsigned end;
    };
    for (const Case t : {Case{301, 33}, Case{304, 33}}) {
        SCOPED_TRACE(t.length);
        std::vector<int> bits;
        uint32_t lfsr = 0x6A3Bu, noise = 0x7C15u;
        for (int i = 0; i < t.length; ++i) {
            lfsr = (lfsr >> 1) ^ ((lfsr & 1u) ? 0xB400u : 0u);
            bits.push_back(static_cast<int>(lfsr & 1u));
        }
        std::vector<int> code = encode(bits);
        for (int& c : code) {
            noise = noise * 1103515245u + 12345u;
            if (((noise >> 16) & 3) == 0) c ^= 1;
        }
        code.resize(608, 0);
        for (size_t i = 600; i < 608; ++i) code[i] = (i & 1) ? 0 : 1;  // stored as 1s
        // The reference over the pairs the decoder takes, and over the pairs the buffer holds.
        const auto decode = [&](bool past_600_as_stored) {
            ReferenceDecoder ref(0);
            std::vector<int> out(t.length, 0);
            for (int step = 1; step <= t.length; ++step) {
                const int i = 2 * step - 2;
                if (i < 600 || past_600_as_stored) ref.step(code[i], code[i + 1]);
                else ref.step(0, 1);
                if (step == t.length) {
                    for (int j = step - 35; j < step; ++j) out[j] = ref.path[t.end][j];
                } else if (step >= 35 && (step - 35) % 25 == 0) {
                    const unsigned b = ref.best();
                    for (int j = step - 35; j < step - 10; ++j) out[j] = ref.path[b][j];
                }
            }
            return out;
        };
        const std::vector<int> expected = decode(false);
        ASSERT_NE(expected, decode(true)) << "the block's last pairs decide nothing";

        std::vector<IData> words(19, 0);
        for (size_t i = 0; i < code.size(); ++i) words[i / 32] |= static_cast<IData>(code[i]) << (i % 32);
        Decoder d(2);
        d.store(0x4, (1u << 19) | (t.end << 20) | (1u << 18) | static_cast<IData>(t.length));
        for (IData w : words) d.store(0x8, w);
        d.store(0x4, 1u << 31);
        ASSERT_EQ(d.v().vit_buf[18] >> 24, 0xFFu);  // bits 600-607 all set
        for (int i = 0; i < 2000 && !d.v().vit_done; ++i) d.edge();
        ASSERT_TRUE(d.v().vit_done);
        d.edge();
        // (The last word's bits past the block's length still hold received symbols.)
        for (int w = 0; w < (t.length + 31) / 32; ++w) {
            IData want = 0, mask = 0;
            for (int i = 32 * w; i < t.length && i < 32 * w + 32; ++i) {
                want |= static_cast<IData>(expected[i]) << (i - 32 * w);
                mask |= 1u << (i - 32 * w);
            }
            EXPECT_EQ(d.load(0xC) & mask, want) << "word " << w;
        }
    }
}

// A 35-step block ends at its first window, with no search (the step is the length). A configuration
// write of a longer length applied at the edge that leaves the output state sends the decoder on
// to the new length instead of the finish, and that output writes the oldest 25 bits of the state
// the last search chose, which after a reset (no search since) is state 0: the first 25 bits read
// back are state 0's survivor path after 35 steps. So it is too after an earlier block whose length
// was cut to its step at its first window edge: the search that window had begun ends with the block
// and chooses no state.
TEST(ViterbiDecode, ALengthWrittenAsAFirstWindowEndsTheBlockTakesTheBestStateOfTheReset) {
    constexpr int kLength = 35;
    std::vector<int> bits;
    uint32_t lfsr = 0x3C5Au, noise = 0x2B1Du;
    for (int i = 0; i < kLength; ++i) {
        lfsr = (lfsr >> 1) ^ ((lfsr & 1u) ? 0xB400u : 0u);
        bits.push_back(static_cast<int>(lfsr & 1u));
    }
    std::vector<int> code = encode(bits);
    for (int& c : code) {
        noise = noise * 1103515245u + 12345u;
        if (((noise >> 16) & 1) == 0) c ^= 1;  // about every second symbol: the survivors part early
    }
    ReferenceDecoder ref(0);
    for (int step = 0; step < kLength; ++step) ref.step(code[2 * step], code[2 * step + 1]);
    const auto oldest25 = [&ref](unsigned s) {
        IData bits25 = 0;
        for (int i = 0; i < 25; ++i) bits25 |= static_cast<IData>(ref.path[s][i]) << i;
        return bits25;
    };
    const IData state0 = oldest25(0);
    ASSERT_NE(state0, oldest25(1)) << "the block does not tell states 0 and 1 apart";

    // The earlier block: 100 steps over noisy words, cut to 35 steps at its first window edge.
    std::vector<IData> earlier_words(7);
    uint32_t seed = 0x6D2Bu;
    for (IData& w : earlier_words) {
        seed = seed * 1103515245u + 12345u;
        w = seed;
    }
    ReferenceDecoder earlier_ref(0);
    for (int i = 0; i < kLength; ++i)
        earlier_ref.step((earlier_words[i / 16] >> (2 * i % 32)) & 1, (earlier_words[i / 16] >> (2 * i % 32 + 1)) & 1);
    const unsigned earlier_best = earlier_ref.best();
    ASSERT_NE(oldest25(earlier_best), state0) << "the earlier block's least-metric state reads as state 0";

    std::vector<IData> words((code.size() + 31) / 32, 0);
    for (size_t i = 0; i < code.size(); ++i) words[i / 32] |= static_cast<IData>(code[i]) << (i % 32);
    for (bool cut_block_before : {false, true}) {
        SCOPED_TRACE(cut_block_before);
        Decoder d(2);
        if (cut_block_before) {
            d.store(0x4, (1u << 19) | (1u << 18) | 100);
            for (IData w : earlier_words) d.store(0x8, w);
            d.store(0x4, 1u << 31);
            for (int i = 0; i < 200 && !(d.v().vit_state == 4 && d.v().vit_step == kLength - 1); ++i) d.edge();
            d.store(0x4, (1u << 19) | (1u << 18) | kLength);  // this edge enters the window, the next takes it
            EXPECT_EQ(d.v().vit_state, 8);
            d.edge();
            EXPECT_EQ(d.v().vit_state, 0x10) << "the window ends at once";
            for (int i = 0; i < 200 && !d.v().vit_done; ++i) d.edge();
            ASSERT_TRUE(d.v().vit_done);
            d.edge();
            EXPECT_EQ(d.load(0x0), 0x012C0002u);
        }
        d.store(0x4, (1u << 19) | (1u << 18) | kLength);
        for (IData w : words) d.store(0x8, w);
        d.store(0x4, 1u << 31);
        for (int i = 0; i < 200 && d.v().vit_state != 8; ++i) d.edge();  // the window state
        ASSERT_EQ(d.v().vit_state, 8);
        d.store(0x4, (1u << 19) | 100);  // applied two edges on, as the output state ends
        EXPECT_EQ(d.v().vit_state, 0x10);
        d.edge();
        EXPECT_EQ(d.v().vit_state, 4) << "the decoder goes on stepping";
        EXPECT_EQ(d.v().vit_len, 100);
        for (int i = 0; i < 1000 && !d.v().vit_done; ++i) d.edge();
        ASSERT_TRUE(d.v().vit_done);
        d.edge();
        EXPECT_EQ(d.load(0xC) & 0x1FFFFFFu, state0);
    }
}

// A block cut to its step at its first window edge (the length taken as the window opens) ends with
// the search that window had begun, its first stage loaded: that search leaves nothing behind, and
// the next block decodes as on a fresh decoder, its first search run whole (the same edges to the
// block's end, the same words read back).
TEST(ViterbiDecode, ASearchEndedWithItsBlockLeavesTheNextBlocksFirstSearchWhole) {
    constexpr int kLength = 70;
    std::vector<IData> words(5);  // 140 noisy symbols
    uint32_t seed = 0x51A7u;
    for (IData& w : words) {
        seed = seed * 1103515245u + 12345u;
        w = seed;
    }
    // Edges from the start to the block's end, then the words read back (the block's bits only).
    const auto decode = [&words](Decoder& d) {
        d.store(0x4, (1u << 19) | (1u << 18) | kLength);
        for (IData w : words) d.store(0x8, w);
        d.store(0x4, 1u << 31);
        const int first = d.edges;
        for (int i = 0; i < 1000 && !d.v().vit_done; ++i) d.edge();
        EXPECT_TRUE(d.v().vit_done);
        d.edge();
        std::vector<IData> out{static_cast<IData>(d.edges - first)};
        out.push_back(d.load(0xC));
        out.push_back(d.load(0xC));
        out.push_back(d.load(0xC) & ((1u << (kLength - 64)) - 1));
        return out;
    };
    Decoder fresh(3);
    const std::vector<IData> want = decode(fresh);

    Decoder d(3);
    d.store(0x4, (1u << 19) | (1u << 18) | 100);
    uint32_t lfsr = 0x6D2Bu;
    for (int i = 0; i < 7; ++i) {
        lfsr = lfsr * 1103515245u + 12345u;
        d.store(0x8, lfsr);
    }
    d.store(0x4, 1u << 31);
    for (int i = 0; i < 200 && !(d.v().vit_state == 4 && d.v().vit_step == 34); ++i) d.edge();
    d.store(0x4, (1u << 19) | (1u << 18) | 35);  // this edge enters the window, the next takes it
    ASSERT_EQ(d.v().vit_state, 8);
    d.edge();
    ASSERT_EQ(d.v().vit_state, 0x10) << "the window ends at once";
    for (int i = 0; i < 200 && !d.v().vit_done; ++i) d.edge();
    ASSERT_TRUE(d.v().vit_done);
    d.edge();
    ASSERT_EQ(d.load(0x0), 0x012C0002u);
    EXPECT_EQ(decode(d), want);
}

// A length written during a run counts from the edge that takes it (the second edge after the
// write): a step edge that reaches the new length ends the stepping there, and a window edge whose
// step is the new length goes on to the output without waiting for the search; at the edge before,
// the old length still rules (a step edge reaching the new length one edge early goes on stepping).
TEST(ViterbiDecode, ALengthWrittenDuringARunCountsFromTheEdgeThatTakesIt) {
    struct Case {
        CData state;    // the state at the write
        int step;       // and its step
        int length;     // the length written
        CData taken;    // the state after the edge that takes it
        CData after;    // and after the next edge
    };
    const Case cases[] = {
        {4, 18, 20, 8, 0x10},   // the step reaching 20 as the length is taken: the window, its output
        {4, 18, 19, 4, 4},      // 19 reached at the edge before it is taken: stepping goes on
        {8, 35, 35, 0x10, 0x20},  // the window's step is the length taken: output, then the finish
        {8, 35, 60, 8, 0x10},   // a window with the length ahead waits for its search, found next
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.length);
        Decoder d(1);
        d.store(0x4, (1u << 19) | 100);
        d.store(0x4, 1u << 31);
        for (int i = 0; i < 200 && !(d.v().vit_state == t.state && d.v().vit_step == t.step); ++i) d.edge();
        ASSERT_EQ(d.v().vit_state, t.state);
        ASSERT_EQ(d.v().vit_step, t.step);
        d.store(0x4, (1u << 19) | static_cast<IData>(t.length));
        EXPECT_EQ(d.v().vit_len, 100);
        d.edge();
        EXPECT_EQ(d.v().vit_len, t.length);
        EXPECT_EQ(d.v().vit_state, t.taken);
        d.edge();
        EXPECT_EQ(d.v().vit_state, t.after);
    }
}

// A block shorter than a window (35 steps) ends at its first output, which writes the last 35
// decisions of the end state ending at buffer bit 511 + length: the block's own decisions from bit
// 512 (the seventeenth word read back), the older ones below them from the survivors as the block
// found them. A reset clears the survivors, so after one (also in the middle of a block) those older
// bits read 0, whatever the block before it left; without the reset they are the earlier block's.
TEST(ViterbiDecode, ABlockShorterThanAWindowShowsTheSurvivorsTheResetCleared) {
    constexpr int kLength = 20;
    constexpr unsigned kStart = 42;
    std::vector<int> bits;
    uint32_t lfsr = 0x4D1Fu;
    for (int i = 0; i < kLength; ++i) {
        lfsr = (lfsr >> 1) ^ ((lfsr & 1u) ? 0xB400u : 0u);
        bits.push_back(static_cast<int>(lfsr & 1u));
    }
    unsigned end = kStart;
    for (int u : bits) end = (end >> 1) | (static_cast<unsigned>(u) << 5);
    const std::vector<int> code = encode(bits, kStart);
    std::vector<IData> words((code.size() + 31) / 32, 0);
    for (size_t i = 0; i < code.size(); ++i) words[i / 32] |= static_cast<IData>(code[i]) << (i % 32);
    IData decoded = 0;
    for (int i = 0; i < kLength; ++i) decoded |= static_cast<IData>(bits[i]) << i;

    const auto run = [](Decoder& d, IData cfg, const std::vector<IData>& in) {
        d.store(0x4, cfg);
        for (IData w : in) d.store(0x8, w);
        d.store(0x4, 1u << 31);
        for (int i = 0; i < 2000 && !d.v().vit_done; ++i) d.edge();
        ASSERT_TRUE(d.v().vit_done);
        d.edge();
    };
    const IData short_cfg = (1u << 19) | (end << 20) | (1u << 18) | (kStart << 12) | kLength;
    // The earlier block: 100 steps over noisy symbols from state 0.
    std::vector<IData> noisy(7);
    uint32_t noise = 0x2F6Bu;
    for (IData& w : noisy) {
        noise = noise * 1103515245u + 12345u;
        w = noise;
    }
    for (int reset : {0, 1, 2}) {  // none; a reset between the blocks; one in the middle of the earlier
        SCOPED_TRACE(reset);
        for (bool earlier : {false, true}) {
            SCOPED_TRACE(earlier);
            Decoder d(1);
            if (earlier && reset != 2) run(d, (1u << 19) | 100, noisy);
            if (earlier && reset == 2) {
                d.store(0x4, (1u << 19) | 100);
                for (IData w : noisy) d.store(0x8, w);
                d.store(0x4, 1u << 31);
                for (int i = 0; i < 60; ++i) d.edge();
            }
            if (reset) {
                d.c.hart_viterbi_rstn[1] = 0;
                d.edge();
                d.c.hart_viterbi_rstn[1] = 1;
            }
            run(d, short_cfg, words);
            std::vector<IData> read;
            for (int i = 0; i < 17; ++i) read.push_back(d.load(0xC));
            EXPECT_EQ(read[16], decoded);
            if (!earlier || reset) {
                EXPECT_EQ(read[15], 0u);
            } else {
                EXPECT_NE(read[15], 0u) << "the earlier block left no older bits to see";
            }
        }
    }
}

TEST(ViterbiDecode, DecodersOfTheHartsAreIndependent) {
    Decoder d(2);
    d.store(0x4, (1u << 31) | (1u << 19) | 40);
    EXPECT_EQ(d.load(0x0), 0x012C0003u);
    for (int k : {0, 1, 3}) {
        EXPECT_EQ(d.c.vit[k].vit_busy, 0) << k;
        EXPECT_EQ(d.c.vit[k].vit_state, 0) << k;  // never evaluated
    }
    Core::_multiclk__core__viterbi_word_pack(d.syms);
    EXPECT_EQ(d.c.vit_rdata_vec[2], 0x012C0003u);
    EXPECT_EQ(d.c.vit_rdata_vec[1], 0u);
}

// The decoder's short path at rest must leave the state its full path leaves: the first idle edge
// after a run clears the last received pair, and the add-compare-select values computed from it
// must follow the cleared pair, whichever of its two symbols was set.
TEST(ViterbiDecode, IdleEdgesAfterARunLeaveTheStateOfTheFullPath) {
    struct Case {
        int sym0, sym1;  // the block's last pair
    };
    for (const Case t : {Case{1, 0}, Case{0, 1}, Case{1, 1}, Case{0, 0}}) {
        Decoder fast(0), full(0, true);
        constexpr int kLength = 40;
        std::vector<IData> words(3, 0);
        uint32_t lfsr = 0x1D2Bu;
        for (int i = 0; i < 2 * kLength - 2; ++i) {
            lfsr = (lfsr >> 1) ^ ((lfsr & 1u) ? 0xB400u : 0u);
            words[i / 32] |= (lfsr & 1u) << (i % 32);
        }
        const int last = 2 * kLength - 2;
        words[last / 32] |= static_cast<IData>(t.sym0) << (last % 32) | static_cast<IData>(t.sym1) << ((last + 1) % 32);
        for (Decoder* d : {&fast, &full}) {
            d->store(0x4, (1u << 19) | kLength);
            for (IData w : words) d->store(0x8, w);
            d->store(0x4, 1u << 31);
        }
        int after_done = -1;
        for (int e = 0; e < 200 && after_done < 4; ++e) {
            fast.edge();
            full.edge();
            if (after_done >= 0 || fast.v().vit_done) ++after_done;
            const auto* a = reinterpret_cast<const unsigned char*>(&fast.v());
            const auto* b = reinterpret_cast<const unsigned char*>(&full.v());
            std::size_t at = 0;
            while (at < sizeof(ViterbiDecoder) && a[at] == b[at]) ++at;
            ASSERT_EQ(at, sizeof(ViterbiDecoder)) << "pair " << t.sym0 << t.sym1 << ", edge " << e << ": byte " << at
                                                  << " of the decoder differs";
            ASSERT_EQ(std::memcmp(fast.c.vit_surv[0], full.c.vit_surv[0], sizeof fast.c.vit_surv[0]), 0) << e;
        }
        EXPECT_EQ(after_done, 4) << "the run did not end";
        EXPECT_EQ(fast.v().vit_state, 1);
        EXPECT_EQ(fast.v().vit_sym0 | fast.v().vit_sym1, 0);
    }
}

}  // namespace
