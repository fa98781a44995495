// Bit fields of packed values held as 32-bit words, least significant word first.
#pragma once

#include "verilated.h"

namespace packed {

// Bits lsb+width-1..lsb of the packed value (width 1 to 64).
inline QData get(const IData* words, unsigned lsb, unsigned width) {
    const unsigned w = lsb >> 5;
    const unsigned sh = lsb & 31;
    QData v = static_cast<QData>(words[w]) >> sh;
    unsigned have = 32 - sh;
    for (unsigned i = w + 1; have < width; ++i, have += 32) v |= static_cast<QData>(words[i]) << have;
    return width >= 64 ? v : (v & ((QData{1} << width) - 1));
}

// Stores the low width bits of value into bits lsb+width-1..lsb (width 1 to 64); other bits are kept.
inline void set(IData* words, unsigned lsb, unsigned width, QData value) {
    for (unsigned done = 0; done < width;) {
        const unsigned bit = lsb + done;
        const unsigned w = bit >> 5;
        const unsigned sh = bit & 31;
        const unsigned n = (width - done) < (32 - sh) ? (width - done) : (32 - sh);
        const IData mask = (n == 32 ? 0xFFFFFFFFu : ((IData{1} << n) - 1)) << sh;
        words[w] = (words[w] & ~mask) | ((static_cast<IData>(value >> done) << sh) & mask);
        done += n;
    }
}

// Stores N fields of W bits (field k = the low W bits of v[k]) into bits N*W-1..0, field k at bit
// W*k; bits from N*W up in the last word are kept. The same bits as N calls of set, by words.
template <unsigned W, unsigned N>
inline void set_fields(IData* words, const QData (&v)[N]) {
    static_assert(W >= 1 && W <= 64, "field width");
    constexpr unsigned kBits = W * N;
    constexpr unsigned kWords = (kBits + 31) / 32;
    constexpr QData kMask = W >= 64 ? ~QData{0} : ((QData{1} << (W % 64)) - 1);
    QData acc[(kBits + 63) / 64 + 1] = {};
    for (unsigned k = 0; k < N; ++k) {
        const QData f = v[k] & kMask;
        const unsigned lsb = W * k;
        const unsigned j = lsb / 64;
        const unsigned sh = lsb % 64;
        acc[j] |= f << sh;
        if (sh != 0 && sh + W > 64) acc[j + 1] |= f >> (64 - sh);
    }
    for (unsigned i = 0; i + 1 < kWords; ++i) words[i] = static_cast<IData>(acc[i / 2] >> (32 * (i % 2)));
    constexpr unsigned kLast = kWords - 1;
    constexpr unsigned kTop = kBits - 32 * kLast;  // bits of the packed value in the last word
    constexpr IData kTopMask = kTop >= 32 ? 0xFFFFFFFFu : ((IData{1} << (kTop % 32)) - 1);
    const IData top = static_cast<IData>(acc[kLast / 2] >> (32 * (kLast % 2)));
    words[kLast] = (words[kLast] & ~kTopMask) | (top & kTopMask);
}

// Field k of width w of a value of up to 64 bits.
inline QData field(QData v, unsigned k, unsigned w) { return (v >> (w * k)) & ((QData{1} << w) - 1); }

// The same value with field k of width w replaced.
inline QData with_field(QData v, unsigned k, unsigned w, QData f) {
    const QData mask = ((QData{1} << w) - 1) << (w * k);
    return (v & ~mask) | ((f << (w * k)) & mask);
}

}  // namespace packed
