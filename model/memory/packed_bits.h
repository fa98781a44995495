// Bit fields of packed values held as 32-bit words, least significant word first.
#pragma once

#include "verilated.h"

namespace packed {

// Bits lsb+width-1..lsb of the packed value (width 1 to 64). Reads only the words the field lies in.
inline QData get(const IData* words, unsigned lsb, unsigned width) {
    const unsigned w = lsb >> 5;
    const unsigned sh = lsb & 31;
    const unsigned end = sh + width;  // the field's last bit + 1, counted from word w
    QData v = static_cast<QData>(words[w]) >> sh;
    if (end > 32) {
        v |= static_cast<QData>(words[w + 1]) << (32 - sh);
        if (end > 64) v |= static_cast<QData>(words[w + 2]) << (64 - sh);  // sh > 0 here
    }
    return width >= 64 ? v : (v & ((QData{1} << width) - 1));
}

// Stores the low width bits of value into bits lsb+width-1..lsb (width 1 to 64); other bits are kept.
// Writes only the words the field lies in.
inline void set(IData* words, unsigned lsb, unsigned width, QData value) {
    const unsigned w = lsb >> 5;
    const unsigned sh = lsb & 31;
    const unsigned end = sh + width;
    const QData m = width >= 64 ? ~QData{0} : ((QData{1} << width) - 1);
    const QData v = value & m;
    const QData mask = m << sh;  // the field's bits in words w and w + 1
    const QData bits = v << sh;
    words[w] = (words[w] & ~static_cast<IData>(mask)) | static_cast<IData>(bits);
    if (end > 32) {
        words[w + 1] = (words[w + 1] & ~static_cast<IData>(mask >> 32)) | static_cast<IData>(bits >> 32);
        if (end > 64) {  // sh > 0 here
            const IData m2 = static_cast<IData>(m >> (64 - sh));
            words[w + 2] = (words[w + 2] & ~m2) | static_cast<IData>(v >> (64 - sh));
        }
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
