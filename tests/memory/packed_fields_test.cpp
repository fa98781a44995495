// packed::set_fields places whole fields by words: the packed words must equal those of one
// packed::set per field, with the bits above the fields kept, for the field widths the bank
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
