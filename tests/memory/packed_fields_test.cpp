// Packed bit fields. packed::get and packed::set against a bit-by-bit reference for every field
// position and width in a few words, with guard words around (a field never touches a word it does
// not lie in). packed::set_fields places whole fields by words: the packed words must equal those
// of one packed::set per field, with the bits above the fields kept, for the field widths the bank
// vectors use (the two tag arrays' read words and the debugger's tag write word).
#include <gtest/gtest.h>

#include <cstdint>

#include "memory/packed_bits.h"

namespace {

// A fixed pseudo-random sequence of 64-bit values.
struct Sequence {
    std::uint64_t s;
    QData next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
};

bool refBit(const IData* words, unsigned i) { return (words[i / 32] >> (i % 32)) & 1; }

TEST(PackedFields, GetAndSetMatchBitByBitForEveryPositionAndWidth) {
    Sequence seq{0x5851F42D4C957F2DULL};
    constexpr unsigned kWords = 6;  // no field reaches word 0 or word 5
    for (unsigned lsb = 32; lsb < 96; ++lsb) {
        for (unsigned width = 1; width <= 64; ++width) {
            IData buf[kWords];
            for (IData& w : buf) w = static_cast<IData>(seq.next());
            IData* words = buf;
            QData want = 0;
            for (unsigned i = 0; i < width; ++i) want |= static_cast<QData>(refBit(words, lsb + i)) << i;
            ASSERT_EQ(packed::get(words, lsb, width), want) << "lsb " << lsb << " width " << width;

            IData expect[kWords];
            for (unsigned i = 0; i < kWords; ++i) expect[i] = buf[i];
            const QData value = seq.next();  // bits above width must be dropped
            for (unsigned i = 0; i < width; ++i) {
                const unsigned b = lsb + i;
                const IData one = IData{1} << (b % 32);
                expect[b / 32] = ((value >> i) & 1) ? (expect[b / 32] | one) : (expect[b / 32] & ~one);
            }
            packed::set(words, lsb, width, value);
            for (unsigned i = 0; i < kWords; ++i) {
                ASSERT_EQ(buf[i], expect[i]) << "lsb " << lsb << " width " << width << " word " << i;
            }
        }
    }
}

template <unsigned W, unsigned N, unsigned Words>
void expectSameAsFieldByField(std::uint64_t seed) {
    Sequence seq{seed};
    for (int round = 0; round < 200; ++round) {
        IData by_field[Words];
        for (IData& w : by_field) w = static_cast<IData>(seq.next());
        IData by_words[Words];
        for (unsigned i = 0; i < Words; ++i) by_words[i] = by_field[i];
        QData v[N];
        for (QData& f : v) {
            // Some fields wider than W (the extra bits must be dropped), some all ones, some zero.
            const QData r = seq.next();
            f = (r & 3) == 0 ? ~QData{0} : ((r & 3) == 1 ? 0 : r);
        }
        for (unsigned k = 0; k < N; ++k) packed::set(by_field, W * k, W, v[k]);
        packed::set_fields<W>(by_words, v);
        for (unsigned i = 0; i < Words; ++i) {
            ASSERT_EQ(by_words[i], by_field[i]) << "width " << W << " word " << i << " round " << round;
        }
    }
}

TEST(PackedFields, SameWordsAsOneSetPerField) {
    expectSameAsFieldByField<42, 4, 6>(0x9E3779B97F4A7C15ULL);  // icache tag read words, 168 of 192 bits
    expectSameAsFieldByField<44, 4, 6>(0xD1B54A32D192ED03ULL);  // dcache tag read words, 176 of 192 bits
    expectSameAsFieldByField<22, 4, 3>(0x8CB92BA72F3D8DD7ULL);  // debugger tag write word, 88 of 96 bits
    expectSameAsFieldByField<32, 3, 3>(0x2545F4914F6CDD1DULL);  // fields on word boundaries, no spare bits
}

}  // namespace
