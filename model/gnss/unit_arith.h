// The correlator unit's arithmetic block, split by engine: each engine has a clocked step (every
// right-hand side a value from before the edge), a reset and a combinational part recomputed from
// its registers at the end of every evaluation (the part the core's time-zero settle repeats).
#pragma once

#include <cstdint>

#include "gnss/unit_blocks.h"

namespace unit_arith {

using Core = Vtestbench_processor_core;
using Unit = GnssUnitState;

// ---- Values wider than their storage (47-bit sums and squares, 33-bit operands, 64-bit products) --
// The one helper for fixed-width two's-complement values held in 64 bits.
struct Wide {
    static constexpr uint64_t mask(unsigned w) { return w >= 64 ? ~0ULL : (1ULL << w) - 1; }
    static constexpr uint64_t cut(uint64_t v, unsigned w) { return v & mask(w); }
    static constexpr bool sign(uint64_t v, unsigned w) { return (v >> (w - 1)) & 1; }
    // Sign-extends a w-bit value to 64 bits.
    static constexpr uint64_t sext(uint64_t v, unsigned w) {
        return sign(v, w) ? (cut(v, w) | ~mask(w)) : cut(v, w);
    }
    static constexpr uint64_t neg(uint64_t v, unsigned w) { return cut(0 - v, w); }
    static constexpr uint64_t inv(uint64_t v, unsigned w) { return cut(~v, w); }
    // Two's-complement magnitude (the most negative value stays itself).
    static constexpr uint64_t mag(uint64_t v, unsigned w) { return sign(v, w) ? neg(v, w) : cut(v, w); }
};

constexpr uint64_t kMin64 = 0x8000000000000000ULL;
constexpr uint64_t kMax64 = 0x7FFFFFFFFFFFFFFFULL;
constexpr IData kNeg32 = 0x80000000U;
constexpr IData kPos32 = 0x7FFFFFFFU;

inline unsigned bit_of(unsigned v, unsigned k) { return (v >> k) & 1U; }

// ---- Sections of the arithmetic block --------------------------------------------------------------
// A clocked step reports what it may have changed, so that an edge at rest recomputes no
// combinational value whose registers kept their values; a step at rest writes only its pulses
// unless `full` is set (the model runs every block in full).
void carrier_reset(Unit& g);
void carrier_step(Unit& g, bool full);  // with the combinational values of the channels it moves
void carrier_outputs(Unit& g, unsigned chans);  // only the channels in `chans`
// The block's combinational values, the carrier values only for the channels in `carriers`.
void outputs(Unit& g, unsigned carriers);

void angle_reset(Unit& g);
bool angle_step(Unit& g, bool full);  // false: the engine's registers kept their values
void angle_outputs(Unit& g);

void ratio_reset(Unit& g);
bool ratio_step(Unit& g, CData sq_done_before, QData sq_prod55_before, bool full);  // as angle_step
void ratio_outputs(Unit& g);

void words_reset(Unit& g);
// A multiplier copy's product registers.
struct Product {
    IData lo, hi;
};
// Word engines' sides whose adder registers a step may change.
constexpr unsigned kSideA = 1, kSideB = 2;
unsigned words_step(Unit& g, Product wa_before, Product wb_before, bool full);  // the sides that stepped
void words_outputs(Unit& g, unsigned sides = kSideA | kSideB);

void scale_reset(Unit& g);
bool scale_step(Unit& g, CData sq_done_before, IData sq_prod_lo_before, bool full);  // as angle_step
void scale_outputs(Unit& g);

// Multiplier bank: the six copies and the side-B post-processing divider.
constexpr unsigned kAngleMul = 1, kMacMul = 2, kMacSq = 4, kWaMul = 8, kWbMul = 16, kScaleSq = 32, kPostDiv = 64;
constexpr unsigned kWholeBank = 127;
void bank_reset(Unit& g);
unsigned bank_step(Unit& g, bool full);  // the copies (and the divider) that stepped
void bank_outputs(Unit& g, unsigned copies = kWholeBank);

// One copy of the sequential multiplier at a rising edge. done_before is the copy's done flag as
// it stood before the edge; the new flag goes to done_out (a register or a next value).
void seq_mul_step(GnssSeqMul& m, bool done_before, bool start, QData in_a, QData in_b, CData& done_out);
void seq_mul_reset(GnssSeqMul& m);
void seq_mul_outputs(GnssSeqMul& m);

}  // namespace unit_arith
