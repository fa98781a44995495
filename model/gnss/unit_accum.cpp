// The correlator units' accumulate-and-dump block, one design for the eight units: per channel
// the correlator accumulators and dumps with the prompt-sign history, the lock detector, the code
// NCO with the five delay-line stages, the tap code formation, the code sequencer with its
// code-word fetch, the secondary code overlay, the epoch enable counter; per unit the code-NCO
// rate loader, the unit memory and the sequencers' multiplier operands.
//
// Registers whose next value a support block commits later in the pass (fetch masks, run mask,
// epoch flags and enables, tap-0 limit, code length, code state) are read here as they stood
// before the edge; their next values and write requests are left in the `_nxt` and `_req`
// members.
#include <cstring>

#include "gnss/unit_accum.h"
#include "gnss/unit_blocks.h"
#include "gnss/unit_rows.h"

using Core = Vtestbench_processor_core;
using Unit = GnssUnitState;

namespace {

constexpr uint64_t kMask36 = (1ULL << 36) - 1;

inline unsigned bit(unsigned v, int n) { return (v >> n) & 1U; }
inline uint64_t not36(uint64_t x) { return ~x & kMask36; }
inline uint64_t asr36(uint64_t x, unsigned k) {
    return static_cast<uint64_t>(static_cast<int64_t>(unit_sext(x, 36)) >> k) & kMask36;
}
// Magnitude of a 20-bit prompt dump scaled by 2^16 (one less than exact for negative dumps).
inline uint64_t mag36(IData p) {
    const uint64_t v = (static_cast<uint64_t>(p & 0xFFFFF) << 16) & kMask36;
    return (p >> 19) & 1 ? not36(v) : v;
}
inline bool taps_in(bool wide, int k) { return wide || (k >= 1 && k <= 3); }
// Bit 0 of eight per-channel bytes, gathered into bits 0..7 (channel 0 in bit 0).
inline unsigned low_bits8(const CData (&v)[8]) {
    uint64_t w;
    std::memcpy(&w, v, sizeof w);
    return static_cast<unsigned>(((w & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56);
}
// The channels whose byte has any of the bits of `field` (at most 0x7F) set.
inline unsigned any_bits8(const CData (&v)[8], unsigned field) {
    uint64_t w;
    std::memcpy(&w, v, sizeof w);
    w = ((w & (field * 0x0101010101010101ULL)) + 0x7F7F7F7F7F7F7F7FULL) >> 7;
    return static_cast<unsigned>(((w & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56);
}

using unit_rows::put_row5;
using unit_rows::row5;
// Bit 0 of bytes 0..4 gathered into bits 0..4.
inline unsigned low_bits5(uint64_t w) {
    return static_cast<unsigned>(((w & 0x0101010101ULL) * 0x0102040810204080ULL) >> 56);
}

typedef uint32_t Sums4 __attribute__((vector_size(16)));
typedef int32_t Signed4 __attribute__((vector_size(16)));
typedef uint16_t Halves8 __attribute__((vector_size(16)));
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint64_t Pairs2 __attribute__((vector_size(16)));
typedef uint8_t Bytes8 __attribute__((vector_size(8)));

// Four running sums: the 20-bit registers reg[0..3] plus the products prod[0..3] sign-extended from
// 6 bits, written to sum[0..3]; returns the overflow flags, 1 in each word whose sum overflowed.
inline Sums4 add_four(const IData* reg, const CData* prod, IData* sum) {
    Sums4 r;
    std::memcpy(&r, reg, sizeof r);
    // The four product bytes widened to words (interleaved with zeros twice).
    uint32_t four;
    std::memcpy(&four, prod, sizeof four);
    const Bytes16 b = reinterpret_cast<Bytes16>(Sums4{four, 0, 0, 0});
    const Bytes16 zb = {};
    const Halves8 zh = {};
    const Halves8 h = reinterpret_cast<Halves8>(
        __builtin_shufflevector(b, zb, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
    const Sums4 p = reinterpret_cast<Sums4>(__builtin_shufflevector(h, zh, 0, 8, 1, 9, 2, 10, 3, 11));
    const Sums4 x = reinterpret_cast<Sums4>(reinterpret_cast<Signed4>(p << 26) >> 26);
    const Sums4 y = (r + x) & 0xFFFFF;
    const Sums4 f = ((~(r ^ x) & (r ^ y)) >> 19) & 1;
    std::memcpy(sum, &y, sizeof y);
    return f;
}

// n running sums (n a multiple of four), four at a time: each 20-bit register plus its 6-bit
// product sign-extended, and a flag byte, 1 where the sum overflowed.
inline void sums(const IData* reg, const CData* prod, IData* sum, CData* ovf, int n) {
    for (int i = 0; i < n; i += 4) {
        const Sums4 f = add_four(reg + i, prod + i, sum + i);
        // The four flags as bytes: each pair of words folded into the low half of its 64 bits.
        const Pairs2 q = reinterpret_cast<Pairs2>(f) | (reinterpret_cast<Pairs2>(f) >> 24);
        const uint32_t flags = static_cast<uint32_t>(q[0] & 0xFFFF) | static_cast<uint32_t>(q[1] & 0xFFFF) << 16;
        std::memcpy(ovf + i, &flags, sizeof flags);
    }
}

// The operation of the edge: the first of the five strobes, `cmd_op_alt` selecting the second
// variant of the first three.
enum Op { kNone, kStart, kSecStart, kWordLoad, kSecLoad, kLength, kSecLength, kRate, kTapLimits };

Op decode_op(const Unit& g) {
    const bool alt = g.cmd_op_alt & 1;
    if (g.cmd_op_0a & 1) return alt ? kSecStart : kStart;
    if (g.cmd_op_0b & 1) return alt ? kSecLoad : kWordLoad;
    if (g.cmd_op_0c & 1) return alt ? kSecLength : kLength;
    if (g.cmd_op_0d & 1) return kRate;
    if (g.cmd_op_0e & 1) return kTapLimits;
    return kNone;
}

// What an edge may have changed, for the values recomputed after the registers: channel masks by
// the registers the steps write, and the counter rows.
struct Moved {
    unsigned chans = 0;    // oscillator, counters, code position and indices
    unsigned lock = 0;     // lock detector operands
    unsigned sec = 0;      // secondary code chip index
    unsigned epoch = 0;    // epoch enable count
    unsigned dumped = 0;   // dump registers (cleared or dumped)
    unsigned summed = 0;   // accumulators or tap products
    unsigned counts = 0;   // kTapCounts, kToggleCounts: counter rows that may have moved
    unsigned zeroed = 0;   // without kToggleCounts: channels whose toggle counters all went to 0
};
constexpr unsigned kTapCounts = 1, kToggleCounts = 2;
constexpr Moved kMovedAll = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, kTapCounts | kToggleCounts, 0};

// ---- Correlator accumulators and dumps ---------------------------------------------------------------

// Returns the channels whose registers the edge may change (the others only keep their overflow
// flag and their empty pending bit); `dumped` receives those whose dump registers it may change
// (cleared or dumped).
unsigned correlators(Unit& g, unsigned& dumped) {
    using unit_rows::row;
    const unsigned busy = unit_rows::low_bits(row(g.chan_slot_step) | row(g.chan_slot_wrap) | row(g.chan_clear)
                                              | row(g.chan_acc_pending))
                          | g.chan_active | g.chan_sample_strobe;
    dumped = (low_bits8(g.chan_clear) | g.chan_active) & busy & 0xFF;
    // A channel that is not busy keeps its overflow flag and has no pending sum.
    {
        Halves8 bits;
        std::memcpy(&bits, g.chan_acc_ovf_bits, sizeof bits);
        const Bytes8 ovf = __builtin_convertvector(bits != 0, Bytes8) & 1;
        std::memcpy(g.chan_acc_ovf, &ovf, sizeof ovf);
    }
    unit_rows::put_row(g.chan_acc_pending, unit_rows::row(g.chan_acc_pending) & unit_rows::bytes(busy));
    for (unsigned left = busy & 0xFF; left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        const bool wide = bit(g.chan_mode_mask, ch);
        // Prompt-sign history (also during a clear); the sign of the prompt I dump before the edge.
        const IData sr_old = g.chan_prompt_sign_sr[ch];
        if (g.chan_slot_step[ch] & 1)
            g.chan_prompt_sign_sr[ch] = ((g.acc_dump_i[2][ch] >> 19) & 1U) << 31 | sr_old >> 1;
        if (g.chan_slot_wrap[ch] & 1) g.chan_prompt_sign_word[ch] = sr_old;

        if (g.chan_clear[ch] & 1) {
            for (int k = 0; k < 5; ++k) {
                g.chan_tap_prod_reg_i[ch][k] = g.chan_tap_prod_reg_q[ch][k] = 0;
                g.chan_acc_reg_i[ch][k] = g.chan_acc_reg_q[ch][k] = 0;
                g.chan_dump_i[ch][k] = g.chan_dump_q[ch][k] = 0;
            }
            g.chan_acc_pending[ch] = 0;
            g.chan_acc_ovf[ch] = 0;
            continue;
        }
        const bool ovf_old = g.chan_acc_ovf_bits[ch] != 0;
        g.chan_acc_ovf[ch] = ovf_old;
        if (bit(g.chan_active, ch)) {  // dump
            for (int k = 0; k < 5; ++k) {
                if (taps_in(wide, k)) {
                    g.chan_dump_i[ch][k] = g.chan_acc_reg_i[ch][k];
                    g.chan_dump_q[ch][k] = g.chan_acc_reg_q[ch][k];
                    g.chan_acc_reg_i[ch][k] = g.chan_acc_reg_q[ch][k] = 0;
                } else {
                    g.chan_dump_i[ch][k] = g.chan_dump_q[ch][k] = 0;
                }
            }
            continue;
        }
        const bool commit = (g.chan_acc_pending[ch] & 1) && !ovf_old;
        const bool strobe = bit(g.chan_sample_strobe, ch);
        // Taps 0 to 4 of a wide channel, 1 to 3 of a narrow one.
        if (commit) {
            IData* ri = g.chan_acc_reg_i[ch];
            IData* rq = g.chan_acc_reg_q[ch];
            const IData* si = g.chan_acc_i[ch];
            const IData* sq = g.chan_acc_q[ch];
            if (wide) {
                std::memcpy(ri, si, 5 * sizeof(IData));
                std::memcpy(rq, sq, 5 * sizeof(IData));
            } else {
                std::memcpy(ri + 1, si + 1, 3 * sizeof(IData));
                std::memcpy(rq + 1, sq + 1, 3 * sizeof(IData));
            }
        }
        if (strobe) {
            const uint64_t taps = wide ? 0x3F3F3F3F3FULL : 0x3F3F3F00ULL;
            const uint64_t keep = wide ? 0 : 0xFF000000FFULL;
            CData* ri = g.chan_tap_prod_reg_i[ch];
            CData* rq = g.chan_tap_prod_reg_q[ch];
            put_row5(ri, (row5(ri) & keep) | (row5(g.chan_tap_prod_i[ch]) & taps));
            put_row5(rq, (row5(rq) & keep) | (row5(g.chan_tap_prod_q[ch]) & taps));
        }
        g.chan_acc_pending[ch] = strobe;
    }
    return busy & 0xFF;
}

// ---- Lock detector -----------------------------------------------------------------------------------

// The edge of the channels in `touched` (those not at rest in state 0, cleared or dumped); returns
// those whose detector it may change.
[[gnu::noinline]] unsigned lock_detector_step(Unit& g, unsigned touched) {
    for (unsigned left = touched; left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        if ((g.chan_clear[ch] & 1) || bit(g.chan_op09_strobe, ch)) {
            g.chan_lock_state[ch] = 0;
            g.chan_lock_i_avg[ch] = g.chan_lock_i_ref[ch] = g.chan_lock_q_avg[ch] = 0;
            g.chan_lock_opnd_a[ch] = g.chan_lock_opnd_b[ch] = 0;
            for (int n = 0; n < 4; ++n) g.chan_lock_cnt[ch][n] = 0;
            g.chan_lock_opt[ch] = g.chan_lock_pess[ch] = 0;
            continue;
        }
        if (bit(g.chan_active, ch)) {
            g.chan_lock_state[ch] = 1;
            continue;
        }
        const uint64_t level = g.chan_lock_level[ch] & kMask36;
        const uint64_t scaled = g.chan_scaled_level[ch] & kMask36;
        switch (g.chan_lock_state[ch] & 7) {
        case 0: touched &= ~(1U << ch); continue;
        case 1:
            g.chan_lock_opnd_a[ch] = mag36(g.chan_dump_i[ch][2]);
            g.chan_lock_opnd_b[ch] = not36(g.chan_lock_i_avg[ch]);
            break;
        case 2:
        case 5:
            g.chan_lock_opnd_a[ch] = scaled;
            g.chan_lock_opnd_b[ch] = not36(g.chan_lock_opnd_b[ch]);
            break;
        case 3: {
            const unsigned mode = g.chan_loop_mode[ch] & 7;
            g.chan_lock_i_avg[ch] = level;
            g.chan_lock_opnd_a[ch] = asr36(level, g.chan_code_class[ch] & 3);
            g.chan_lock_opnd_b[ch] = (mode == 1 || mode == 3) ? asr36(level, 3) : 0;
            break;
        }
        case 4:
            g.chan_lock_i_ref[ch] = level;
            g.chan_lock_opnd_a[ch] = mag36(g.chan_dump_q[ch][2]);
            g.chan_lock_opnd_b[ch] = not36(g.chan_lock_q_avg[ch]);
            break;
        case 6: g.chan_lock_q_avg[ch] = level; break;
        case 7: {
            const bool in_lock = g.chan_lock_q_avg[ch] < g.chan_lock_i_ref[ch];
            SData* cnt = g.chan_lock_cnt[ch];
            const SData c0 = cnt[0], c1 = cnt[1], c2 = cnt[2], c3 = cnt[3];
            if (g.chan_lock_pess[ch] & 1) {
                if (c3 > 20) {
                    g.chan_lock_pess[ch] = 0;
                    cnt[2] = cnt[3] = 0;
                } else {
                    cnt[3] = in_lock ? 0 : static_cast<SData>((c3 + 1) & 0xFFF);
                    cnt[2] = 0;
                }
            } else if (c2 > 500) {
                g.chan_lock_pess[ch] = 1;
                cnt[2] = cnt[3] = 0;
            } else {
                cnt[2] = in_lock ? static_cast<SData>((c2 + 1) & 0xFFF) : 0;
                cnt[3] = 0;
            }
            if (g.chan_lock_opt[ch] & 1) {
                if (c1 > 2400) {
                    g.chan_lock_opt[ch] = 0;
                    cnt[0] = cnt[1] = 0;
                } else {
                    cnt[1] = in_lock ? 0 : static_cast<SData>((c1 + 1) & 0xFFF);
                    cnt[0] = 0;
                }
            } else if (c0 > 20) {
                g.chan_lock_opt[ch] = 1;
                cnt[0] = cnt[1] = 0;
            } else {
                cnt[0] = in_lock ? static_cast<SData>((c0 + 1) & 0xFFF) : 0;
                cnt[1] = 0;
            }
            break;
        }
        }
        g.chan_lock_state[ch] = static_cast<CData>((g.chan_lock_state[ch] + 1) & 7);
    }
    return touched;
}

// Returns the channels whose detector the edge may change (those at rest in state 0 keep it).
inline unsigned lock_detector(Unit& g) {
    const unsigned touched =
        (any_bits8(g.chan_lock_state, 7) | low_bits8(g.chan_clear) | g.chan_op09_strobe | g.chan_active) & 0xFF;
    return touched ? lock_detector_step(g, touched) : 0;
}

// ---- Tap code formation ------------------------------------------------------------------------------

constexpr int kFieldStage[5] = {2, 1, 3, 0, 4};

// Bits 0..4 of x (stage s in bit s) spread to the tap word's fields: field j, at bits 2j, takes
// stage kFieldStage[j].
struct FieldSpread {
    SData v[32];
    constexpr FieldSpread() : v() {
        for (unsigned x = 0; x < 32; ++x)
            for (int j = 0; j < 5; ++j) v[x] = static_cast<SData>(v[x] | ((x >> kFieldStage[j]) & 1U) << (2 * j));
    }
};
constexpr FieldSpread kFieldSpread;

// Bits 0..4 of x spread to bit 0 of bytes 0..4.
struct TapBytes {
    uint64_t v[32];
    constexpr TapBytes() : v() {
        for (unsigned x = 0; x < 32; ++x)
            for (int k = 0; k < 5; ++k) v[x] |= static_cast<uint64_t>((x >> k) & 1U) << (8 * k);
    }
};
constexpr TapBytes kTapBytes;

void tap_codes(Unit& g, Op op) {
    using namespace unit_rows;
    const uint64_t mode_old = row(g.toggle_mode);
    if (g.chan_rst_active & 1) {
        put_row(g.toggle_mode_cfg, 0);
        put_row(g.toggle_mode, 0);
    } else {
        put_row(g.toggle_mode, row(g.toggle_mode_cfg));
        if (op == kRate && !bit(g.cmd_param2, 4))
            g.toggle_mode_cfg[g.chan_idx & 7] = static_cast<CData>((g.cmd_param2 >> 5) & 3);
    }
    const unsigned step = g.chan_step & 0xFFU;
    if (!step) return;
    // A stepping channel's five stages at once: its bit of each tap's byte gathered into bits 0..4.
    uint64_t val = row5(g.tap_chip_val);
    const uint64_t chips = row5(g.tap_chip);
    for (unsigned left = step; left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        // Field code: 0 for a stage switched off, else 1 for chip 1 and 3 for chip 0.
        const unsigned on = ~g.tap_off_mask[ch] & 31U;
        const unsigned chip_val = low_bits5(val >> ch);
        g.code_tap_word_reg[ch] = static_cast<SData>(kFieldSpread.v[on] | kFieldSpread.v[on & ~chip_val] << 1);
        const unsigned chip = low_bits5(chips >> ch);
        const unsigned a = g.tap_toggle_a_reg[ch] & 31U, b = g.tap_toggle_b_reg[ch] & 31U;
        unsigned v = chip, off;
        switch ((mode_old >> (8 * ch)) & 3) {
        case 0: v = chip ^ a ^ b; off = 0; break;
        case 2: off = ~a & 31U; break;
        default: off = a; break;
        }
        val = (val & ~(0x0101010101ULL << ch)) | kTapBytes.v[v] << ch;
        g.tap_off_mask[ch] = static_cast<CData>(off);
    }
    put_row5(g.tap_chip_val, val);
}

// ---- Code NCO, tap timing and the rate loader --------------------------------------------------------

void code_nco_reset(Unit& g) {
    for (int ch = 0; ch < 8; ++ch) {
        g.code_nco_phase[ch] = g.code_nco_latch[ch] = g.code_nco_incr[ch] = 0;
        for (int k = 0; k < 5; ++k) g.tap_cnt[k][ch] = g.toggle_a_cnt[k][ch] = g.toggle_b_cnt[k][ch] = 0;
        for (int k = 1; k < 5; ++k) g.tap_lim[k][ch] = 0;
        g.toggle_a_lim[ch] = g.toggle_b_lim[ch] = 0;
        g.tap_toggle_a_reg[ch] = g.tap_toggle_b_reg[ch] = 0;
        g.code_rate_offset[ch] = 0;
    }
    for (int k = 0; k < 5; ++k) g.tap_chip[k] = g.tap_phase[k] = 0;
    g.toggle_a_en = g.toggle_b_en = 0;
    g.code_run_mask_nxt = 0;
    g.code_rate_pending = g.code_rate_chan = g.code_rate_group = 0;
    g.code_rate_word = 0;
}

// One edge of the code NCO out of reset. `Cmd`: the edge may carry a command that writes the
// oscillator, counters or limits of its channel (a start, a rate or tap limits); without one the
// counters are read where they lie.
template <bool Cmd>
[[gnu::always_inline]] inline unsigned code_nco_edge(Unit& g, Op op, Moved& moved) {
    const bool rate_write = g.code_rate_pending & 1;
    const int och = g.chan_idx & 7;
    const IData p1 = g.cmd_param1, p2 = g.cmd_param2;

    // Rate loader: the pending write, then a new load.
    if (g.code_rate_pending & 1) {
        const int rc = g.code_rate_chan & 7;
        int first = rc, count = 0;
        switch (g.code_rate_group & 3) {
        case 0: count = 1; break;
        case 1: first = rc & ~1, count = 2; break;
        case 2: first = rc & ~3, count = 4; break;
        default: break;
        }
        for (int k = first; k < first + count; ++k) g.code_nco_incr[k] = g.code_rate_sum;
    }
    g.code_rate_pending = 0;
    if (g.cmd_op_8b & 1) {
        const int pc = g.chan_param_idx & 7;
        g.code_rate_pending = 1;
        g.code_rate_chan = static_cast<CData>(pc);
        g.code_rate_word = g.chan_seq_param[pc];
        g.code_rate_group = (g.seq_b_sw_mode & 1) ? 0 : g.chan_group_mode[g.seq_b_auto_chan & 7] & 3;
    }

    // Only a channel that steps, runs or is the command's channel changes here; of those, the values
    // recomputed after the registers follow only a stepping channel's (its oscillator, counters and
    // tap word) and those of the channel of a command that writes its oscillator or counters. The
    // channels' counters and limits are taken as rows (channel c in byte c) before the command writes
    // its channel's.
    using namespace unit_rows;
    constexpr uint64_t k15 = 0x0F0F0F0F0F0F0F0FULL, k31 = 0x1F1F1F1F1F1F1F1FULL;
    const unsigned visit = (g.chan_step | (Cmd ? 1U << och : 0)) & 0xFF;
    const unsigned step = g.chan_step & 0xFF, running = g.code_run_mask & 0xFF;
    const unsigned stepping = step & ~low_bits(row(g.chan_code_state));  // no start pending
    const unsigned counting = stepping & running;
    if (Cmd && op == kStart) moved.counts = kTapCounts | kToggleCounts;
    uint64_t inc[5], lim[5], alim = 0, blim = 0;
    const uint64_t phase = row5(g.tap_phase), phase_nxt = row5(g.tap_phase_nxt);
    // One counting channel (the common case) takes its own bytes, several take rows. Its limits
    // are read where they lie, or as they stood before the command.
    const bool single = counting && !(counting & (counting - 1));
    const int one = __builtin_ctz(counting | 0x100);
    CData lim_before[5] = {}, alim_before = 0, blim_before = 0;
    if (single) {
        if (Cmd) {
            for (int k = 0; k < 5; ++k) lim_before[k] = g.tap_lim[k][one];
            alim_before = g.toggle_a_lim[one];
            blim_before = g.toggle_b_lim[one];
        }
    } else if (counting) {
        for (int k = 0; k < 5; ++k) {
            inc[k] = row(g.tap_cnt_inc[k]) & k15;
            lim[k] = row(g.tap_lim[k]) & k15;
        }
        alim = row(g.toggle_a_lim) & k15;
        blim = row(g.toggle_b_lim) & k15;
    }
    const IData phase_och = g.code_nco_phase[och];  // as before the command

    // The command's channel.
    const unsigned m = 1U << och;
    if (!Cmd) {
        // no command writes here
    } else if (op == kStart) {
        g.code_nco_phase[och] = g.code_nco_latch[och] = p2;
        g.tap_cnt[0][och] = (p1 >> 24) & 0xF;
        for (int k = 1; k < 5; ++k) g.tap_cnt[k][och] = 0;
        g.toggle_a_cnt[0][och] = (p1 >> 16) & 0xF;
        g.toggle_b_cnt[0][och] = (p1 >> 17) & 0x7;
    } else if (op == kRate) {
        g.code_nco_incr[och] = p1;
        g.code_rate_offset[och] = p1;
        g.toggle_a_lim[och] = p2 & 0xF;
        g.toggle_a_en = static_cast<CData>((g.toggle_a_en & ~m) | ((p2 & 0xF) ? m : 0));
        if (bit(p2, 4)) {
            g.toggle_b_en |= m;
            g.toggle_b_lim[och] = (p2 >> 1) & 7;
        } else {
            g.toggle_b_en &= static_cast<CData>(~m);
        }
    } else if (op == kTapLimits) {
        const unsigned low = p1 & 0xF;
        g.tap_lim[1][och] = static_cast<CData>(low);
        for (int k = 2; k < 5; ++k) {
            const unsigned f = (p1 >> (8 * (k - 1))) & 0xF;
            g.tap_lim[k][och] = static_cast<CData>(f ? f : low);
        }
        g.tap_lim0_wr = 1;
        g.tap_lim0_wr_chan = static_cast<CData>(och);
        g.tap_lim0_wr_val = p2 & 0xF;
    }

    // A stepping channel's oscillator moves on; while it runs, its counters count.
    for (unsigned left = stepping; left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        g.code_nco_latch[ch] = (Cmd && ch == och) ? phase_och : g.code_nco_phase[ch];
        g.code_nco_phase[ch] = g.code_nco_sum[ch];
    }
    if (single) {
        const int ch = one;
        // Tap k's increment and limit (the limits as before the command).
        const auto in = [&g, ch](int k) { return g.tap_cnt_inc[k][ch] & 0xFU; };
        const auto li = [&g, ch, &lim_before](int k) { return (Cmd ? lim_before[k] : g.tap_lim[k][ch]) & 0xFU; };
        const unsigned al = (Cmd ? alim_before : g.toggle_a_lim[ch]) & 0xFU;
        const unsigned bl = (Cmd ? blim_before : g.toggle_b_lim[ch]) & 0xFU;
        const bool wrap = in(0) >= li(0);
        g.tap_cnt[0][ch] = static_cast<CData>(wrap ? 0 : in(0));
        g.tap_cnt[1][ch] = static_cast<CData>(wrap ? 0 : in(1));
        for (int k = 2; k < 5; ++k)
            if (in(k - 1) >= li(k - 1)) g.tap_cnt[k][ch] = static_cast<CData>(in(k - 1) == li(k - 1) ? 0 : in(k));
        moved.counts |= kTapCounts;
        if (!(al | bl)) {
            // No toggles (the common case): every toggle counter stays at 0.
            for (int k = 0; k < 5; ++k) g.toggle_a_cnt[k][ch] = g.toggle_b_cnt[k][ch] = 0;
            moved.zeroed = 1U << ch;
        } else {
            moved.counts |= kToggleCounts;
            const unsigned moved = low_bits5((phase ^ phase_nxt) >> ch);
            for (int k = 0; k < 5; ++k) {
                const bool restart = k == 0 ? wrap : in(k) == li(k) && ((moved >> k) & 1);
                const unsigned ai = g.toggle_a_cnt_inc[k][ch] & 0xF, bi = g.toggle_b_cnt_inc[k][ch] & 0xF;
                g.toggle_a_cnt[k][ch] = static_cast<CData>(al == 0 || ai >= al || restart ? 0 : ai);
                g.toggle_b_cnt[k][ch] = static_cast<CData>(bl == 0 || bi >= bl || restart ? 0 : bi);
            }
        }
    } else if (counting) {
        moved.counts = kTapCounts | kToggleCounts;
        const uint64_t on = bytes(counting);
        const auto merge = [](CData (&reg)[8], uint64_t v, uint64_t where) {
            put_row(reg, (row(reg) & ~where) | (v & where));
        };
        const uint64_t wrap = at_least(inc[0], lim[0], 4);
        merge(g.tap_cnt[0], inc[0] & ~wrap, on);
        merge(g.tap_cnt[1], inc[1] & ~wrap, on);
        for (int k = 2; k < 5; ++k) {
            const uint64_t eq = equal(inc[k - 1], lim[k - 1]);
            const uint64_t past = at_least(inc[k - 1], lim[k - 1], 4) & ~eq;
            merge(g.tap_cnt[k], inc[k] & past, on & (eq | past));  // 0 at the limit, on past it
        }
        // A toggle counter returns to 0 at its limit (at once under a limit of 0) or where its tap
        // restarts.
        const uint64_t on_a = on & ~equal(alim, 0), on_b = on & ~equal(blim, 0);
        for (int k = 0; k < 5; ++k) {
            merge(g.toggle_a_cnt[k], 0, on & ~on_a);
            merge(g.toggle_b_cnt[k], 0, on & ~on_b);
            if (!(on_a | on_b)) continue;
            const uint64_t restart =
                k == 0 ? wrap : equal(inc[k], lim[k]) & bytes(static_cast<unsigned>((phase ^ phase_nxt) >> (8 * k)));
            const uint64_t ainc = row(g.toggle_a_cnt_inc[k]) & k15, binc = row(g.toggle_b_cnt_inc[k]) & k15;
            merge(g.toggle_a_cnt[k], ainc & ~(at_least(ainc, alim, 4) | restart), on_a);
            merge(g.toggle_b_cnt[k], binc & ~(at_least(binc, blim, 4) | restart), on_b);
        }
    }
    CData run_nxt = static_cast<CData>((g.code_run_mask & ~step) | (g.code_nco_carry & step));
    if (Cmd && op == kStart) run_nxt &= static_cast<CData>(~m);

    // A running channel takes the code generator's next tap state and toggles.
    if (running) {
        const uint64_t on5 = running * 0x0101010101ULL;
        put_row5(g.tap_chip, (row5(g.tap_chip) & ~on5) | (row5(g.tap_chip_nxt) & on5));
        put_row5(g.tap_phase, (phase & ~on5) | (phase_nxt & on5));
        const uint64_t on = bytes(running);
        put_row(g.tap_toggle_a_reg, (row(g.tap_toggle_a_reg) & ~on) | (row(g.tap_toggle_a) & k31 & on));
        put_row(g.tap_toggle_b_reg, (row(g.tap_toggle_b_reg) & ~on) | (row(g.tap_toggle_b) & k31 & on));
    }
    if (Cmd && op == kStart) g.tap_toggle_a_reg[och] = g.tap_toggle_b_reg[och] = 0;
    g.code_run_mask_nxt = run_nxt;
    return rate_write ? 0xFF : visit;
}

// An edge with a command that writes its channel's oscillator, counters or limits (rare).
[[gnu::noinline, gnu::cold]] unsigned code_nco_command(Unit& g, Op op, Moved& moved) {
    return code_nco_edge<true>(g, op, moved);
}

// Returns the channels whose oscillator, counters or rate the edge may change; notes in `moved`
// the counter rows that may have changed.
unsigned code_nco(Unit& g, Op op, Moved& moved) {
    if (g.chan_rst_active & 1) {
        code_nco_reset(g);
        moved.counts = kTapCounts | kToggleCounts;
        return 0xFF;
    }
    if (op == kStart || op == kRate || op == kTapLimits) return code_nco_command(g, op, moved);
    return code_nco_edge<false>(g, op, moved);
}

// ---- Code sequence, code-word fetch and the staged memory writes -----------------------------------

// Returns the channels that had a code epoch at this edge; `touched` receives the channels whose
// code positions the edge may change.
unsigned code_sequence(Unit& g, Op op, unsigned& touched) {
    touched = 0xFF;
    if (g.chan_rst_active & 1) {
        for (int ch = 0; ch < 8; ++ch) {
            g.code_chip_idx[ch] = 0;
            g.code_bit_idx[ch] = 0;
            g.code_word_idx[ch] = 0;
            if (bit(g.code_word_loaded, ch)) g.code_word_next[ch] = g.mem_rdata;
        }
        g.code_clear_req = 0xFF;
        g.code_fetch_req_nxt = g.code_fetch_done_nxt = g.code_word_loaded_nxt = 0;
        g.epoch_evt_nxt = 0;
        g.code_preload_mask = g.code_prefetch_primed = 0;
        g.mem_raddr_word = 0, g.mem_raddr_chan = 0, g.mem_rdata_chan = 0;
        g.mem_waddr_word = 0, g.mem_waddr_chan = 0, g.mem_wdata_stage = 0;
        return 0;
    }
    const int och = g.chan_idx & 7;
    const IData p1 = g.cmd_param1;
    touched = (g.chan_step | ((op == kStart || op == kWordLoad) ? 1U << och : 0)) & 0xFF;
    unsigned req_set = 0;
    CData evt = g.epoch_evt, primed = g.code_prefetch_primed;

    if (op == kStart) {
        g.code_chip_idx[och] = static_cast<SData>(p1 & 0xFFFF);
        g.code_word_idx[och] = static_cast<SData>((p1 >> 5) & 0x1FF);
        g.code_bit_idx[och] = static_cast<CData>(p1 & 31);
        g.code_state_set0 = 1;
        g.code_state_set0_chan = static_cast<CData>(och);
        req_set |= 1U << och;
        primed &= static_cast<CData>(~(1U << och));
    } else if (op == kWordLoad) {
        g.mem_waddr_word = g.code_word_idx[och] & 0x1FF;
        g.mem_waddr_chan = static_cast<CData>(och);
        g.mem_wdata_stage = p1;
        g.code_word_idx[och] = static_cast<SData>((g.code_word_idx[och] + 1) & 0x1FF);
        primed &= static_cast<CData>(~(1U << och));
    }
    if (g.mem_wr_req & 1) {
        g.mem_waddr_word = (g.mem_wr_addr >> 3) & 0x1FF;
        g.mem_waddr_chan = g.mem_wr_addr & 7;
        g.mem_wdata_stage = g.mem_wr_data;
    }

    unsigned epochs = 0, move = 0, clr1 = 0;
    // A channel changes here only with a code state, a step or a loaded word; the preload mask is
    // the loaded words' mask.
    const unsigned loaded = g.code_word_loaded;
    const unsigned visit = (any_bits8(g.chan_code_state, 3) | g.chan_step | loaded) & 0xFF;
    g.code_preload_mask = static_cast<CData>(loaded);
    for (unsigned left = visit; left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        const unsigned m = 1U << ch;
        const unsigned state = g.chan_code_state[ch] & 3;
        const bool step = g.chan_step & m, running = g.code_run_mask & m;
        const unsigned len = g.code_len[ch];
        const auto next_word = [&g, ch, len] {
            const unsigned inc = g.code_word_idx_inc[ch] & 0x1FFU;
            return inc * 32 >= (len & 0x3FFF) ? 0 : inc;
        };
        const IData word_next_old = g.code_word_next[ch];
        if (state & 1) {
            if (g.code_word_loaded & m) move |= m;
        } else if (step && running && (g.tap_cnt_inc[0][ch] & 0xF) >= (g.tap_lim[0][ch] & 0xF)) {
            if (g.code_chip_idx_inc[ch] == len) {
                epochs |= m;
                g.code_chip_idx[ch] = 0;
                g.code_bit_idx[ch] = 0;
                g.code_word_idx[ch] = 1;
                if (g.code_bit_idx_inc[ch] & 31) {
                    g.code_word[ch] = word_next_old;
                    if (len > 32) req_set |= m;
                }
                if (g.epoch_evt_en & m) evt |= static_cast<CData>(m);
            } else {
                g.code_chip_idx[ch] = g.code_chip_idx_inc[ch];
                g.code_bit_idx[ch] = g.code_bit_idx_inc[ch] & 31;
                evt &= static_cast<CData>(~m);
                if ((g.code_bit_idx_inc[ch] & 31) == 31) {
                    g.code_word[ch] = word_next_old;
                    req_set |= m;
                    g.code_word_idx[ch] = static_cast<SData>(next_word());
                }
            }
        } else if (step && !running && !(g.code_prefetch_primed & m)) {
            req_set |= m;
            primed |= static_cast<CData>(m);
            g.code_word_idx[ch] = static_cast<SData>(next_word());
        }
        if (state & 2) {
            g.code_word[ch] = word_next_old;
            clr1 |= m;
        }
        if (loaded & m) g.code_word_next[ch] = g.mem_rdata;
    }
    g.code_state_move = static_cast<CData>(move);
    g.code_state_clr1 = static_cast<CData>(clr1);
    g.code_prefetch_primed = primed;
    g.epoch_evt_nxt = evt;

    const unsigned req = g.code_fetch_req, done = g.code_fetch_done;
    g.code_word_loaded_nxt = static_cast<CData>(done & ~loaded & (1U << (g.mem_rdata_chan & 7)));
    g.code_fetch_req_nxt = static_cast<CData>((req | req_set) & ~done);
    if (req) {
        g.mem_raddr_chan = g.fetch_chan & 7;
        g.mem_raddr_word = g.fetch_word_idx & 0x1FF;
        g.mem_rdata_chan = g.fetch_dst_chan & 7;
        g.code_fetch_done_nxt = static_cast<CData>(g.code_fetch_done_next & req);
    } else {
        g.code_fetch_done_nxt = 0;
    }
    if (g.mem_rd_req & 1) {
        g.mem_raddr_chan = g.mem_rd_addr & 7;
        g.mem_raddr_word = (g.mem_rd_addr >> 3) & 0x1FF;
    }
    return epochs;
}

// ---- Secondary code overlay --------------------------------------------------------------------------

// Returns the channels whose chip index the edge may change.
[[gnu::noinline]] unsigned secondary_code_step(Unit& g, Op op, unsigned epochs, bool all) {
    if (g.chan_rst_active & 1) {
        for (int ch = 0; ch < 8; ++ch) {
            for (int w = 0; w < 4; ++w) g.sec_code_table[ch][w] = g.sec_code_table_q[ch][w] = 0xFFFFFFFF;
            g.sec_code_len[ch] = g.sec_chip_idx[ch] = 0;
        }
        g.sec_code_en = g.sec_chip = g.sec_chip_next = g.sec_chip_reload = g.sec_chip_last = 0;
        g.epoch_latch_nxt = 0;
        return 0xFF;
    }
    const int och = g.chan_idx & 7;
    const IData p1 = g.cmd_param1;
    const CData reload_old = g.sec_chip_reload, next_old = g.sec_chip_next, last_old = g.sec_chip_last,
                en_old = g.sec_code_en;
    CData latch = g.epoch_latch, reload = 0, next = g.sec_chip_next;
    for (unsigned left = reload_old & 0xFF; left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        {
            const unsigned i = g.sec_chip_idx[ch] & 127;
            next = static_cast<CData>((next & ~(1U << ch)) | (bit(g.sec_code_table_q[ch][i >> 5], i & 31) << ch));
        }
    }
    CData len_old[8];
    for (int ch = 0; ch < 8; ++ch) len_old[ch] = g.sec_code_len[ch] & 127;
    const CData sec_len_och = len_old[och];
    if (op == kSecLength) {
        g.sec_code_len[och] = p1 & 127;
        g.sec_code_en = static_cast<CData>((g.sec_code_en & ~(1U << och)) | ((p1 & 127) ? 1U << och : 0));
    } else if (op == kSecLoad) {
        const unsigned idx = g.sec_chip_idx[och] & 127;
        g.sec_code_table[och][idx >> 5] = p1;
        g.sec_code_table_q[och][idx >> 5] = p1;
        g.sec_chip_idx[och] = static_cast<CData>((idx + 32) & 127);
    } else if (op == kSecStart) {
        const unsigned k = p1 & 127, n = (k + 1) & 127;
        const unsigned m = 1U << och;
        g.sec_chip = static_cast<CData>((g.sec_chip & ~m) | (bit(g.sec_code_table_q[och][k >> 5], k & 31) << och));
        g.sec_chip_idx[och] = static_cast<CData>(n == sec_len_och ? 0 : n);
        reload |= static_cast<CData>(m);
        latch = static_cast<CData>((latch & ~m) | (n == sec_len_och ? m : 0));
    }
    for (unsigned left = epochs & en_old & 0xFF; left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        const unsigned m = 1U << ch;
        const bool wrap = (g.sec_chip_idx_inc[ch] & 127) == len_old[ch];
        g.sec_chip = static_cast<CData>((g.sec_chip & ~m) | (next_old & m));
        latch = static_cast<CData>((latch & ~m) | (last_old & m));
        g.sec_chip_last = static_cast<CData>((g.sec_chip_last & ~m) | (wrap ? m : 0));
        g.sec_chip_idx[ch] = wrap ? 0 : g.sec_chip_idx_inc[ch] & 127;
        reload |= static_cast<CData>(m);
    }
    g.sec_chip_next = next;
    g.sec_chip_reload = reload;
    g.epoch_latch_nxt = latch;
    // The tables' copy follows the load above; in full it is taken only when every block runs (the
    // tables may have been written from outside then).
    if (all) std::memcpy(g.sec_code_table_q, g.sec_code_table, sizeof g.sec_code_table_q);
    return (epochs | ((op == kSecLoad || op == kSecStart) ? 1U << och : 0)) & 0xFF;
}

// As above; with no reset, no reload, no epoch of an overlaid channel and no command only the
// epoch latch moves on (the reload mask stays 0).
inline unsigned secondary_code(Unit& g, Op op, unsigned epochs, bool all) {
    if (!((g.chan_rst_active & 1) | g.sec_chip_reload | (epochs & g.sec_code_en)) && op != kSecLength
        && op != kSecLoad && op != kSecStart && !all) {
        g.epoch_latch_nxt = g.epoch_latch;
        return epochs & 0xFF;
    }
    return secondary_code_step(g, op, epochs, all);
}

// ---- Epoch enable counter ----------------------------------------------------------------------------

// Returns the channels whose count the edge changed.
[[gnu::noinline]] unsigned epoch_enable_step(Unit& g, Op op) {
    uint64_t before, after;
    std::memcpy(&before, g.epoch_en_cnt, sizeof before);
    if (g.chan_rst_active & 1) {
        for (int ch = 0; ch < 8; ++ch) g.epoch_en_cnt[ch] = g.epoch_en_lim[ch] = 0;
        g.epoch_evt_en_nxt = 0;
        return 0xFF;
    }
    // All channels at once: a count at or past its limit (or under a limit below 2) returns to 0,
    // a ready channel's count moves on.
    using namespace unit_rows;
    constexpr uint64_t k31 = 0x1F1F1F1F1F1F1F1FULL;
    const uint64_t cnt = before & k31, lim = row(g.epoch_en_lim) & k31;
    const unsigned en = ~nonzero(cnt) & 0xFF;
    const uint64_t clear = bytes(~nonzero(lim & 0x1E1E1E1E1E1E1E1EULL)) | at_least(cnt, lim, 5);
    const uint64_t ready = bytes(g.chan_ready_q) & ~clear;
    put_row(g.epoch_en_cnt, (before & ~clear & ~ready) | (row(g.epoch_en_cnt_inc) & k31 & ready));
    const int och = g.chan_idx & 7;
    if (op == kStart) {
        g.epoch_en_cnt[och] = 1;
    } else if (op == kLength) {
        g.epoch_en_cnt[och] = 1;
        g.epoch_en_lim[och] = (g.cmd_param2 >> 16) & 31;
    }
    g.epoch_evt_en_nxt = static_cast<CData>(en);
    std::memcpy(&after, g.epoch_en_cnt, sizeof after);
    return nonzero(before ^ after);
}

// As above; out of reset, counts at 0 with no channel ready and no command stay.
inline unsigned epoch_enable(Unit& g, Op op) {
    uint64_t before;
    std::memcpy(&before, g.epoch_en_cnt, sizeof before);
    if (!(g.chan_rst_active & 1) && before == 0 && !(g.chan_ready_q & 0xFF) && op != kStart && op != kLength) {
        g.epoch_evt_en_nxt = 0xFF;
        return 0;
    }
    return epoch_enable_step(g, op);
}

// ---- Unit memory -------------------------------------------------------------------------------------

void unit_memory(Core& c, Unit& g, int u) {
    const unsigned waddr = g.mem_port_waddr & 0xFFF, raddr = g.mem_port_raddr & 0xFFF;
    const IData wdata = g.mem_port_wdata;
    const bool wr = g.mem_wr_line & 1;
    if (g.mem_rd_line & 1) {
        const bool collide = wr && waddr == raddr;
        for (int k = 0; k < 4; ++k) g.mem_rdata_lane[k] = collide ? 0 : g.unit_mem_lane[k][raddr];
    }
    if (bit(c.ise_unit_evt_sel[u >> 1], u & 1)) {
        g.mem_raddr_alt = g.mem_waddr_alt = g.mem_ext_addr & 0xFFF;
        g.mem_wdata_alt = g.mem_ext_wdata;
    }
    if (wr)
        for (int k = 0; k < 4; ++k) g.unit_mem_lane[k][waddr] = static_cast<CData>(wdata >> (8 * k));
}

// ---- Sequencer multiplier operands -------------------------------------------------------------------

void multiplier_operands(Unit& g) {
    if (g.seq_wb_busy & 1) {
        const int ch = g.seq_wb_chan & 7;
        if ((g.seq_wb_step & 7) == 1) {
            g.seq_wb_mul_a = unit_operand33(g.seq_wb_opnd);
            g.seq_wb_mul_b = g.seq_wb_chan_w1[ch];
        } else if ((g.seq_wb_step & 7) == 3 && (g.seq_wb_opnd_req & 1)) {
            g.seq_wb_mul_b = g.seq_wb_chan_w0[ch];
        }
    }
    if (g.seq_wa_busy & 1) {
        const int ch = g.seq_wa_chan & 7;
        const unsigned step = g.seq_wa_step & 0xF;
        if (step == 1) {
            g.seq_wa_mul_a = unit_operand33(g.seq_wa_opnd);
            g.seq_wa_mul_b = g.seq_wa_chan_w2[ch];
        } else if (step == 3 && (g.seq_wa_opnd_req & 1)) {
            g.seq_wa_mul_b = g.seq_wa_chan_w1[ch];
        } else if (step == 5 && (g.seq_wa_opnd_req & 1)) {
            g.seq_wa_mul_b = g.seq_wa_chan_w0[ch];
        }
    }
    auto smoothing = [](CData busy, CData state, CData go, CData mul_done, IData nw, IData old, IData weight,
                        QData& a, QData& b) {
        if (!(busy & 1)) return;
        if ((state & 7) == 0 && (go & 1)) {
            a = unit_operand33(nw);
            b = weight;
        } else if ((state & 7) == 2 && (mul_done & 1)) {
            a = unit_operand33(old);
            b = static_cast<IData>(0x10000U - weight);
        }
    };
    smoothing(g.seq_mac_smooth_busy, g.seq_mac_smooth_state, g.seq_mac_smooth_go, g.seq_mac_mul_done,
              g.seq_mac_smooth_new, g.seq_mac_smooth_old, g.seq_mac_smooth_weight, g.seq_mac_mul_a, g.seq_mac_mul_b);
    smoothing(g.seq_angle_smooth_busy, g.seq_angle_smooth_state, g.seq_angle_smooth_go, g.seq_angle_mul_done,
              g.seq_angle_smooth_new, g.seq_angle_smooth_old, g.seq_angle_smooth_weight, g.seq_angle_mul_a,
              g.seq_angle_mul_b);
}

void accum_outputs(Unit& g, bool alt_ports, const Moved& m);

[[gnu::always_inline]] inline void accum_dump(Vtestbench__Syms* __restrict vlSymsp, int u) {
    Core& c = vlSymsp->core;
    Unit& g = c.units[u];
    // The write requests of the previous edge are withdrawn.
    g.code_clear_req = 0;
    g.tap_lim0_wr = g.code_len_wr = g.code_state_set0 = 0;
    g.code_state_move = g.code_state_clr1 = 0;

    // Each step returns the channels whose registers it may have changed: the values recomputed
    // after the registers change only for those.
    const Op op = (g.chan_rst_active & 1) ? kNone : decode_op(g);
    const bool all = !vt_kept::may_rest(vlSymsp);
    Moved moved;
    moved.summed = correlators(g, moved.dumped);
    moved.lock = lock_detector(g);
    tap_codes(g, op);
    moved.chans = code_nco(g, op, moved);
    unsigned positions;
    const unsigned epochs = code_sequence(g, op, positions);
    moved.chans |= positions;
    if (op == kLength) {
        g.code_len_wr = 1;
        g.code_len_wr_chan = g.chan_idx & 7;
        g.code_len_wr_val = static_cast<SData>(g.cmd_param1 & 0xFFFF);
    }
    moved.sec = secondary_code(g, op, epochs, all);
    moved.epoch = epoch_enable(g, op);
    unit_memory(c, g, u);
    multiplier_operands(g);
    if (moved.dumped) vt_kept::invalidate(vlSymsp->unitDumps.parts, std::uint64_t{moved.dumped} << (8 * u));
    const bool alt_ports = bit(c.ise_unit_evt_sel[u >> 1], u & 1);
    accum_outputs(g, alt_ports, all ? kMovedAll : moved);
}

}  // namespace

// ---- Values recomputed after the registers (also the time-zero values) ------------------------------

void unit_accum_dump_outputs(Core& c, int u) {
    accum_outputs(c.units[u], bit(c.ise_unit_evt_sel[u >> 1], u & 1), kMovedAll);
}

namespace {

// One channel's ten running sums (its registers plus its sign-extended products, I and Q, taps 0 to
// 4) and their overflow flags, I taps in bits 0..4 and Q taps in bits 5..9. The taps are added as
// 0..3 and 1..4 (the three between formed twice, alike); lane j of the flags then holds tap j's flag
// in bit 0 and tap j+1's in bit 1 (I), bits 8 and 9 (Q), gathered in one fold.
inline SData channel_sums(Unit& g, int ch) {
    const Sums4 fi = add_four(g.chan_acc_reg_i[ch], g.chan_tap_prod_reg_i[ch], g.chan_acc_i[ch])
                     | add_four(g.chan_acc_reg_i[ch] + 1, g.chan_tap_prod_reg_i[ch] + 1, g.chan_acc_i[ch] + 1) << 1;
    const Sums4 fq = add_four(g.chan_acc_reg_q[ch], g.chan_tap_prod_reg_q[ch], g.chan_acc_q[ch])
                     | add_four(g.chan_acc_reg_q[ch] + 1, g.chan_tap_prod_reg_q[ch] + 1, g.chan_acc_q[ch] + 1) << 1;
    const Pairs2 q = reinterpret_cast<Pairs2>(fi | fq << 8);
    // Lanes 0 and 2 in the low half, 1 and 3 in the high half, then the high half onto bits 1..4.
    const uint64_t t = q[0] | q[1] << 2;
    const uint64_t f = t | t >> 31;
    return static_cast<SData>((f & 0x1F) | (f >> 3 & 0x3E0));
}

// Running sums, all channels and taps at once, four at a time: the 20-bit registers plus the
// sign-extended 6-bit products, and per sum its overflow flag (the operands' signs equal, the sum's
// differs). Out of line: every channel is busy only in a reset or a model run in full.
[[gnu::noinline, gnu::cold]] void all_sums(Unit& g) {
    constexpr int kSums = 8 * 5;
    CData ovf_i[kSums + 8] = {}, ovf_q[kSums + 8] = {};
    sums(&g.chan_acc_reg_i[0][0], &g.chan_tap_prod_reg_i[0][0], &g.chan_acc_i[0][0], ovf_i, kSums);
    sums(&g.chan_acc_reg_q[0][0], &g.chan_tap_prod_reg_q[0][0], &g.chan_acc_q[0][0], ovf_q, kSums);
    for (int ch = 0; ch < 8; ++ch) {
        // The five flags of a channel's I and Q sums, one byte each, gathered into bits 0..4 and 5..9.
        uint64_t fi, fq;
        std::memcpy(&fi, &ovf_i[5 * ch], sizeof fi);
        std::memcpy(&fq, &ovf_q[5 * ch], sizeof fq);
        constexpr uint64_t kFive = 0xFFFFFFFFFFULL, kGather = 0x10204081ULL;
        g.chan_acc_ovf_bits[ch] = static_cast<SData>((((fi & kFive) * kGather) >> 28 & 0x1F)
                                                     | (((fq & kFive) * kGather) >> 28 & 0x1F) << 5);
    }
}

// Channel ch's 10-bit field of the 80-bit tap-word pack (bits 10ch..10ch+9), written through the
// two bytes that hold it.
inline void put_tap_word(IData (&pack)[3], int ch, unsigned v) {
    unsigned char* bytes = reinterpret_cast<unsigned char*>(pack);
    const unsigned at = 10U * static_cast<unsigned>(ch), sh = at & 7;
    uint16_t w;
    std::memcpy(&w, bytes + (at >> 3), sizeof w);
    w = static_cast<uint16_t>((w & ~(0x3FFU << sh)) | (v & 0x3FFU) << sh);
    std::memcpy(bytes + (at >> 3), &w, sizeof w);
}

// The values recomputed after the registers, each only for the channels whose registers it reads
// the edge may have changed (`m`; the others' registers are as they were when the values were last
// formed): the running sums, the lock levels, the oscillator sums, read-back packs, code positions
// and index increments, the secondary chip and epoch count increments, the dumps and, when a channel
// may have new dumps, the prompt dump packs; the counter increments of the counter rows that may
// have moved; the rest in full. `alt_ports` is the unit's select of the alternate memory ports. One
// body serves the eight units.
void accum_outputs(Unit& g, bool alt_ports, const Moved& m) {
    if (m.summed == 0xFF) {
        all_sums(g);
    } else {
        for (unsigned left = m.summed; left; left &= left - 1) {
            const int ch = __builtin_ctz(left);
            g.chan_acc_ovf_bits[ch] = channel_sums(g, ch);
        }
    }
    for (unsigned left = m.lock; left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        g.chan_lock_level[ch] = (g.chan_lock_opnd_a[ch] + g.chan_lock_opnd_b[ch]) & kMask36;
    }
    for (unsigned left = m.chans; left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        // Code NCO sums and read-back packs.
        const uint64_t sum = static_cast<uint64_t>(g.code_nco_phase[ch]) + g.code_nco_incr[ch];
        g.code_nco_sum[ch] = static_cast<IData>(sum);
        g.code_nco_carry = static_cast<CData>((g.code_nco_carry & ~(1U << ch)) | ((sum >> 32) << ch));
        g.code_nco_incr_pack[ch] = g.code_nco_incr[ch];
        g.code_nco_latch_pack[ch] = g.code_nco_latch[ch];
        // Code position.
        g.code_pos[ch] = static_cast<IData>(g.tap_cnt[0][ch] & 0xF) << 24
                         | static_cast<IData>(g.toggle_a_cnt[0][ch] & 0xF) << 16 | g.code_chip_idx[ch];
        g.code_pos_pack[ch] = g.code_pos[ch];
        // Index increments.
        g.code_bit_idx_inc[ch] = static_cast<CData>((g.code_bit_idx[ch] + 1) & 31);
        g.code_word_idx_inc[ch] = static_cast<SData>((g.code_word_idx[ch] + 1) & 0x1FF);
    }
    for (unsigned left = m.sec; left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        g.sec_chip_idx_inc[ch] = static_cast<CData>((g.sec_chip_idx[ch] + 1) & 127);
    }
    for (unsigned left = m.epoch; left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        g.epoch_en_cnt_inc[ch] = static_cast<CData>((g.epoch_en_cnt[ch] + 1) & 31);
    }
    for (unsigned left = m.dumped; left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        for (int k = 0; k < 5; ++k) {
            g.acc_dump_i[k][ch] = g.chan_dump_i[ch][k];
            g.acc_dump_q[k][ch] = g.chan_dump_q[ch][k];
        }
    }
    // Counter increments, every channel (and stage) of the rows that may have moved at once.
    // Four-bit counters plus one, sixteen to a vector: the rows of taps 1 to 4 and the five rows of
    // each toggle (the last vector of a toggle's rows overlaps the one before it).
    const auto plus_one = [](const CData* cnt, CData* inc) {
        Bytes16 v;
        std::memcpy(&v, cnt, sizeof v);
        v = (v + 1) & 15;
        std::memcpy(inc, &v, sizeof v);
    };
    static_assert(sizeof g.tap_cnt == 40 && sizeof g.toggle_a_cnt == 40 && sizeof g.toggle_b_cnt == 40,
                  "five rows of eight counters");
    if (m.counts & kTapCounts)
        for (int at : {0, 16}) plus_one(&g.tap_cnt[1][0] + at, &g.tap_cnt_inc[1][0] + at);
    if (m.counts & kToggleCounts) {
        for (int at : {0, 16, 24}) {
            plus_one(&g.toggle_a_cnt[0][0] + at, &g.toggle_a_cnt_inc[0][0] + at);
            plus_one(&g.toggle_b_cnt[0][0] + at, &g.toggle_b_cnt_inc[0][0] + at);
        }
    } else if (m.zeroed) {
        // A channel whose toggle counters all went to 0: its increments are 1.
        const int ch = __builtin_ctz(m.zeroed);
        for (int k = 0; k < 5; ++k) g.toggle_a_cnt_inc[k][ch] = g.toggle_b_cnt_inc[k][ch] = 1;
    }
    // The prompt dumps (tap 2) as 160-bit packs, and the code fields as an 80-bit one; the sequencers
    // read the prompt dumps back from their packs.
    if (m.dumped) {
        IData pi[8], pq[8];
        for (int ch = 0; ch < 8; ++ch) {
            pi[ch] = g.chan_dump_i[ch][2] & 0xFFFFF;
            pq[ch] = g.chan_dump_q[ch][2] & 0xFFFFF;
        }
        std::memcpy(g.seq_prompt_i, pi, sizeof pi);
        std::memcpy(g.seq_prompt_q, pq, sizeof pq);
        const auto pack20 = [](const IData* d, IData* w) {
            w[0] = d[0] | d[1] << 20;
            w[1] = d[1] >> 12 | d[2] << 8 | d[3] << 28;
            w[2] = d[3] >> 4 | d[4] << 16;
            w[3] = d[4] >> 16 | d[5] << 4 | d[6] << 24;
            w[4] = d[6] >> 8 | d[7] << 12;
        };
        pack20(pi, g.acc_dump_i2_pack);
        pack20(pq, g.acc_dump_q2_pack);
    }
    // The tap words only of the channels whose words the edge formed (the stepping ones).
    if (m.chans != 0xFF) {
        for (unsigned left = g.chan_step & m.chans & 0xFFU; left; left &= left - 1) {
            const int ch = __builtin_ctz(left);
            put_tap_word(g.code_tap_word_pack, ch, g.code_tap_word_reg[ch]);
        }
    } else {
        uint64_t taps_lo = 0;
        for (int ch = 0; ch < 6; ++ch) taps_lo |= static_cast<uint64_t>(g.code_tap_word_reg[ch] & 0x3FF) << (10 * ch);
        const uint64_t taps_hi = static_cast<uint64_t>(g.code_tap_word_reg[6] & 0x3FF)
                                 | static_cast<uint64_t>(g.code_tap_word_reg[7] & 0x3FF) << 10;
        taps_lo |= taps_hi << 60;
        g.code_tap_word_pack[0] = static_cast<IData>(taps_lo);
        g.code_tap_word_pack[1] = static_cast<IData>(taps_lo >> 32);
        g.code_tap_word_pack[2] = static_cast<IData>(taps_hi >> 4) | (g.code_tap_word_pack[2] & 0xFFFF0000U);
    }
    g.code_rate_sum = g.code_rate_word + g.code_rate_offset[g.code_rate_chan & 7];
    // Memory ports: the staged registers, or the alternate registers when the unit's select is set.
    if (alt_ports) {
        g.mem_port_waddr = g.mem_waddr_alt & 0xFFF;
        g.mem_port_wdata = g.mem_wdata_alt;
        g.mem_port_raddr = g.mem_raddr_alt & 0xFFF;
    } else {
        g.mem_port_waddr = static_cast<SData>((g.mem_waddr_word & 0x1FF) << 3 | (g.mem_waddr_chan & 7));
        g.mem_port_wdata = g.mem_wdata_stage;
        g.mem_port_raddr = static_cast<SData>((g.mem_raddr_word & 0x1FF) << 3 | (g.mem_raddr_chan & 7));
    }
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit0_accum_dump, accum_dump, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit1_accum_dump, accum_dump, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit2_accum_dump, accum_dump, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit3_accum_dump, accum_dump, 3)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit4_accum_dump, accum_dump, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit5_accum_dump, accum_dump, 5)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit6_accum_dump, accum_dump, 6)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit7_accum_dump, accum_dump, 7)
