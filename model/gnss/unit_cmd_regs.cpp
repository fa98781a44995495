// Command and register block of a correlator unit: one clocked process on the unit clock with
// the unit's asynchronous reset. It executes the commands that the hart's command latch hands
// it (writes and starts 0x000-0x01f, reads 0x080-0x097, sequencer commands 0x100-0x108), keeps
// the unit's per-channel registers, runs the two automatic channel scans with their group
// adders, post-processes the scan results, and answers through its unit_result word and its bit of the
// hart's unit_cmd_ready.
//
// Every right-hand side reads the registers as they stood before the edge (`o`); all registers
// take their new values together when the block returns. `o` is a copy of the registers taken
// before the edge, except at an edge at rest (`at_rest`: no command, no scan, adder or
// post-processing step at work, none of the commands' and scans' strobes raised), where it is the
// registers themselves: such an edge reads each register before it writes it, or reads it
// through a value taken before the write.
#include <cstddef>
#include <cstring>
#include <simde/x86/sse2.h>

#include "gnss/unit_blocks.h"

using Core = Vtestbench_processor_core;
using Unit = GnssUnitState;
using Regs = GnssUnitCmdRegs;

namespace {

inline unsigned bit_of(unsigned v, unsigned k) { return (v >> k) & 1U; }

// Eight per-channel bytes as one word (channel c in byte c), and back.
inline uint64_t row8(const CData (&v)[8]) {
    uint64_t w;
    std::memcpy(&w, v, sizeof w);
    return w;
}
inline void put_row8(CData (&v)[8], uint64_t w) { std::memcpy(v, &w, sizeof w); }
// Bit 0 of each byte of a row, gathered into bits 0..7.
inline CData low_bits8(uint64_t row) {
    return static_cast<CData>(((row & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56);
}
constexpr uint64_t kOnes8 = 0x0101010101010101ULL;
// Every channel mask as a row of bytes (1 for the channels in it, 0 for the others).
struct ByteRows {
    uint64_t of[256];
};
constexpr ByteRows byte_rows() {
    ByteRows t{};
    for (unsigned m = 0; m < 256; ++m) {
        for (unsigned ch = 0; ch < 8; ++ch) t.of[m] |= static_cast<uint64_t>((m >> ch) & 1) << (8 * ch);
    }
    return t;
}
constexpr ByteRows kByteRows = byte_rows();
// A channel mask as a row of bytes: 1 for the channels in it, 0 for the others.
inline uint64_t byte_bits8(unsigned mask) { return kByteRows.of[mask & 0xFF]; }
// A channel mask as a row of bytes: 0xFF for the channels in it, 0 for the others.
inline uint64_t byte_mask8(unsigned mask) { return byte_bits8(mask) * 0xFF; }
// The eight low nibbles of v spread over the bytes of a row (nibble c in byte c): each byte's low
// nibble and high nibble interleaved.
inline uint64_t nibbles8(uint64_t v) {
    const simde__m128i x = simde_mm_cvtsi32_si128(static_cast<int>(static_cast<uint32_t>(v)));
    const simde__m128i low = simde_mm_set1_epi8(0x0F);
    const simde__m128i lo = simde_mm_and_si128(x, low);
    const simde__m128i hi = simde_mm_and_si128(simde_mm_srli_epi16(x, 4), low);
    return static_cast<uint64_t>(simde_mm_cvtsi128_si64(simde_mm_unpacklo_epi8(lo, hi)));
}

inline IData sext(IData v, unsigned width) {
    const unsigned sh = 32 - width;
    return static_cast<IData>(static_cast<int32_t>(v << sh) >> sh);
}

// A channel leads its group: any single channel, the even channel of a pair, 0 or 4 of a four.
inline bool leads(unsigned p, unsigned mode) {
    return mode == 0 || (mode == 1 && (p & 1) == 0) || (mode == 2 && (p & 3) == 0);
}

// ---- Reset --------------------------------------------------------------------------------------

void reset_registers(Unit& g) {
    static_cast<GnssUnitCmdRegs&>(g) = GnssUnitCmdRegs{};
    g.unit_ready_reg = 1;
    g.all_chan_idle = 1;
    g.seq_a_sw_mode = 1;
    g.seq_b_sw_mode = 1;
    g.chan_group_aux = 0xFF;
    for (int ch = 0; ch < 8; ++ch) {
        g.chan_scale_shift[ch] = 10;
        g.chan_loop_mode[ch] = 1;
    }
    g.seq_a_sum_idle = 1;
    g.seq_b_sum_idle = 1;
    g.seq_angle_post_idle = 1;
    g.seq_mac_post_idle = 1;
    g.seq_wb_post_idle = 1;
    g.seq_angle_post_arm_nxt = 1;
    g.seq_mac_post_arm_nxt = 1;
}

// ---- Automatic scans ----------------------------------------------------------------------------

// One side's view of the scan registers; side A runs the angle engine, side B the coefficient
// engine, each followed by its word engine.
struct ScanSide {
    bool is_b;
    CData* state;
    CData* chan;
    CData* pending;
    CData* sum_go;
    CData* sum_quad;
    CData* word_go;
    IData* word_opnd;
    IData* chan_prev;
    IData* chan_prev2;
    CData* result_valid_nxt;
    IData* smooth_weight;
    IData* chan_ref_nxt;
    IData* prev;
    IData* prev2;
    const IData* weight;
    const IData* ref;
};

void start_angle_run(Unit& g, const Regs&, unsigned ch) {
    g.seq_angle_auto_in0 = g.seq_dump_i[2][ch] & 0xFFFFFF;
    g.seq_angle_auto_in1 = g.seq_dump_q[2][ch] & 0xFFFFFF;
    g.seq_a_auto_angle_go = 1;
}

void start_mac_run(Unit& g, const Regs&, unsigned ch) {
    g.seq_mac_auto_in = g.seq_dump_i[1][ch] & 0xFFFFFF;
    g.seq_mac_coef0 = g.seq_dump_i[3][ch] & 0xFFFFFF;
    g.seq_mac_coef1 = g.seq_dump_q[1][ch] & 0xFFFFFF;
    g.seq_mac_coef2 = g.seq_dump_q[3][ch] & 0xFFFFFF;
    g.seq_mac_coef3 = g.seq_dump_i[0][ch] & 0xFFFFFF;
    g.seq_mac_coef4 = g.seq_dump_i[4][ch] & 0xFFFFFF;
    g.seq_mac_coef5 = g.seq_dump_q[0][ch] & 0xFFFFFF;
    g.seq_mac_coef6 = g.seq_dump_q[4][ch] & 0xFFFFFF;
    g.seq_b_auto_mac_go = 1;
}

// The scan of one side. `os` points at the same registers of the old copy.
void scan_step(Unit& g, const Regs& o, const ScanSide& n, const ScanSide& os, CData mask) {
    const unsigned p = *os.chan;
    const unsigned mode = o.chan_group_mode[p] & 3;
    const bool done = n.is_b ? o.seq_mac_done : o.seq_angle_done;
    const bool post_done = n.is_b ? o.seq_mac_post_done : o.seq_angle_post_done;
    const IData prev_new = n.is_b ? o.seq_mac_prev_new : o.seq_angle_prev_new;
    const IData prev2_new = n.is_b ? o.seq_mac_prev2_new : o.seq_angle_prev2_new;
    const IData scaled = n.is_b ? o.seq_mac_scaled : o.seq_angle_scaled;
    const auto start_run = [&](unsigned ch) { n.is_b ? start_mac_run(g, o, ch) : start_angle_run(g, o, ch); };
    const auto load = [&]() {
        *n.result_valid_nxt = 1;
        *n.smooth_weight = os.weight[p];
        *n.chan_ref_nxt = os.ref[p];
        *n.prev = os.chan_prev[p];
        *n.prev2 = os.chan_prev2[p];
    };
    const auto store = [&](unsigned state) {
        n.chan_prev[p] = prev_new;
        n.chan_prev2[p] = prev2_new;
        if (n.is_b) {
            g.seq_b_member_val[(state - 1) & 3] = scaled;
        } else {
            g.seq_a_member_val[(state - 1) & 3] = scaled;
        }
    };
    const unsigned bitp = 1U << p;
    CData pending = static_cast<CData>(*os.pending | (g.chan_ready_evt & mask));
    const unsigned state = *os.state;
    switch (state) {
    case 0:
        if (*os.pending & bitp) {
            pending = static_cast<CData>(pending & ~bitp);
            if (leads(p, mode)) {
                start_run(p);
                *n.state = 1;
            } else {
                *n.chan = (p + 1) & 7;
            }
        } else if (*os.pending) {
            *n.chan = (p + 1) & 7;
        }
        break;
    case 1:
    case 2:
    case 3:
    case 4:
        if (post_done) {
            store(state);
            const bool last = (state == 1 && mode == 0) || (state == 2 && mode == 1) || state == 4;
            if (state == 1 && mode == 0) {
                *n.word_opnd = n.is_b ? g.seq_mac_result : g.seq_angle_result;
                *n.word_go = 1;
                *n.state = 6;
            } else if (last) {
                *n.sum_go = 1;
                *n.sum_quad = state == 4;
                *n.state = 5;
            } else {
                const unsigned next = state == 1 ? ((p & 6) | 1) : ((p & 4) | state);
                start_run(next);
                *n.chan = (p + 1) & 7;
                *n.state = static_cast<CData>(state + 1);
            }
        } else if (done) {
            load();
            if (state != 1) pending = static_cast<CData>(pending & ~bitp);
        }
        break;
    case 5:
        if (n.is_b ? o.seq_b_sum_done : o.seq_a_sum_done) {
            *n.word_opnd = n.is_b ? o.seq_b_sum_result : o.seq_a_sum_result;
            *n.word_go = 1;
            *n.state = 6;
        }
        break;
    case 6:
        if (!n.is_b && o.seq_wa_done) {
            g.chan_wa_result[p] = o.seq_wa_result;
            g.seq_a_rate_wr = 1;
            *n.state = 8;
        } else if (n.is_b && o.seq_wb_done) {
            g.seq_wb_post_opnd = o.chan_wa_result[p];
            g.seq_wb_post_go = 1;
            *n.state = 7;
        }
        break;
    case 7:
        if (n.is_b) {
            if (o.seq_wb_post_done) {
                g.seq_b_word_wr = 1;
                *n.state = 8;
            }
        } else {
            *n.state = 0;
        }
        break;
    case 8:
        if (n.is_b) {
            // Lands after the write half of a 0x08b of the same edge, so the scan's word wins.
            g.chan_param_word[p] = o.seq_wb_post_out;
            g.cmd_op_8b = 1;
        }
        *n.state = 0;
        break;
    default: *n.state = 0; break;
    }
    *n.pending = pending;
}

ScanSide side_a(Regs& g) {
    return {false, &g.seq_a_scan_state, &g.seq_a_auto_chan, &g.seq_a_pending, &g.seq_a_sum_go, &g.seq_a_sum_quad,
            &g.seq_a_auto_wa_go, &g.seq_wa_auto_opnd, g.chan_angle_prev, g.chan_angle_prev2,
            &g.seq_angle_result_valid_nxt, &g.seq_angle_smooth_weight, &g.seq_angle_chan_ref_nxt, &g.seq_angle_prev,
            &g.seq_angle_prev2, g.chan_angle_weight, g.chan_angle_ref};
}

ScanSide side_b(Regs& g) {
    return {true, &g.seq_b_scan_state, &g.seq_b_auto_chan, &g.seq_b_pending, &g.seq_b_sum_go, &g.seq_b_sum_quad,
            &g.seq_b_auto_wb_go, &g.seq_wb_auto_opnd, g.chan_mac_prev, g.chan_mac_prev2,
            &g.seq_mac_result_valid_nxt, &g.seq_mac_smooth_weight, &g.seq_mac_chan_ref_nxt, &g.seq_mac_prev,
            &g.seq_mac_prev2, g.chan_mac_weight, g.chan_mac_ref};
}

// Group adder of one side: adds the pair's two or the group's four member values.
struct Adder {
    CData *state, *go, *idle, *done, *quad;
    IData *opa, *opb, *result, *member;
};

void adder_step(const Adder& n, const Adder& o) {
    if (*o.idle && !*o.go) return;
    const IData out = *o.opa + *o.opb;
    switch (*o.state & 7) {
    case 0:
        if (*o.go) {
            *n.idle = 0;
            *n.opa = o.member[0];
            *n.opb = o.member[1];
            *n.state = 1;
        }
        break;
    case 1:
        if (!*o.quad) {
            *n.result = out;
            *n.done = 1;
            *n.idle = 1;
            *n.state = 0;
        } else {
            *n.opa = out;
            *n.opb = o.member[2];
            *n.state = 2;
        }
        break;
    case 2:
        *n.opa = out;
        *n.opb = o.member[3];
        *n.state = 3;
        break;
    case 3:
        *n.result = out;
        *n.done = 1;
        *n.idle = 1;
        *n.state = 0;
        break;
    default:
        *n.idle = 1;
        *n.state = 0;
        break;
    }
}

Adder adder_a(const Regs& g) {
    Regs& m = const_cast<Regs&>(g);
    return {&m.seq_a_sum_state, &m.seq_a_sum_go, &m.seq_a_sum_idle, &m.seq_a_sum_done, &m.seq_a_sum_quad,
            &m.seq_a_sum_opa, &m.seq_a_sum_opb, &m.seq_a_sum_result, m.seq_a_member_val};
}

Adder adder_b(const Regs& g) {
    Regs& m = const_cast<Regs&>(g);
    return {&m.seq_b_sum_state, &m.seq_b_sum_go, &m.seq_b_sum_idle, &m.seq_b_sum_done, &m.seq_b_sum_quad,
            &m.seq_b_sum_opa, &m.seq_b_sum_opb, &m.seq_b_sum_result, m.seq_b_member_val};
}

// ---- Result post-processing ---------------------------------------------------------------------

struct Post {
    CData *idle, *done, *strobe, *state_nxt, *smooth_go_nxt, *arm_nxt, *mul_state;
    IData *smooth_new, *smooth_old, *prev_new, *prev2_new, *scaled;
    QData *a, *b;
    IData *m17a, *m17b, *pp;
    CData *pp_sign, *xsign;
    IData *acc, *lo, *hi;
};

// Signed product of two 17-bit two's-complement numbers.
inline QData mul17(IData a, IData b) {
    const int64_t sa = static_cast<int32_t>(a << 15) >> 15;
    const int64_t sb = static_cast<int32_t>(b << 15) >> 15;
    return static_cast<QData>(sa * sb) & 0x3FFFFFFFFULL;
}

// One side's post-processing machine and its 32 x 32-bit multiply in 16-bit halves.
void post_step(const Post& n, const Post& o, bool post_ok, bool result_valid, CData post_state, bool smooth_idle,
              bool post_arm, IData smooth_sum, IData result, IData prev, IData prev2, QData in_a, QData in_b) {
    if (post_ok) {
        switch (post_state & 7) {
        case 0:
            if (result_valid) {
                *n.idle = 0;
                *n.strobe = 1;  // pass 1: the change squared
                *n.smooth_go_nxt = 1;
                *n.smooth_new = result;
                *n.smooth_old = prev;
                *n.state_nxt = 1;
            }
            break;
        case 1: *n.state_nxt = 2; break;
        case 2:
            if (smooth_idle && post_arm) {
                *n.prev_new = smooth_sum;
                *n.strobe = 1;  // pass 2: the result times the reference word
                *n.smooth_go_nxt = 1;
                *n.smooth_new = *o.hi;
                *n.smooth_old = prev2;
                *n.state_nxt = 3;
            }
            break;
        case 3: *n.state_nxt = 4; break;
        case 4:
            if (smooth_idle && post_arm) {
                *n.prev2_new = smooth_sum;
                *n.scaled = ((*o.hi & 0xFFFF) << 16) | (*o.lo >> 16);
                *n.idle = 1;
                *n.done = 1;
                *n.state_nxt = 0;
            }
            break;
        default:
            *n.idle = 1;
            *n.done = 1;
            *n.state_nxt = 0;
            break;
        }
    }

    // The multiply: operands split into a low half (bits 15:0, non-negative) and a high half
    // (bits 32:16, signed), four 17 x 17 products summed with their carries and signs.
    const QData prod = mul17(*o.m17a, *o.m17b);
    const QData sum = static_cast<QData>(*o.pp) + *o.acc;
    if (!post_arm) {
        *n.pp = static_cast<IData>(prod);
        *n.pp_sign = static_cast<CData>((prod >> 32) & 1);
    }
    const auto low = [](QData v) { return static_cast<IData>(v & 0xFFFF); };
    const auto high = [](QData v) { return static_cast<IData>((v >> 16) & 0x1FFFF); };
    switch (*o.mul_state & 7) {
    case 0:
        if (*o.strobe) {
            *n.a = in_a & 0x1FFFFFFFFULL;
            *n.b = in_b & 0x1FFFFFFFFULL;
            *n.m17a = low(in_a);
            *n.m17b = low(in_b);
            *n.xsign = 0;
            *n.arm_nxt = 0;
            *n.mul_state = 1;
        }
        break;
    case 1:
        *n.lo = (*o.lo & 0xFFFF0000U) | static_cast<IData>(prod & 0xFFFF);
        *n.m17a = high(*o.a);
        *n.m17b = low(*o.b);
        *n.mul_state = 2;
        break;
    case 2:
        *n.acc = *o.pp >> 16;
        *n.m17a = low(*o.a);
        *n.m17b = high(*o.b);
        *n.mul_state = 3;
        break;
    case 3:
        *n.acc = static_cast<IData>(sum);
        *n.xsign = *o.pp_sign;
        *n.m17a = high(*o.a);
        *n.m17b = high(*o.b);
        *n.mul_state = 4;
        break;
    case 4: {
        *n.lo = (*o.lo & 0xFFFFU) | (static_cast<IData>(sum & 0xFFFF) << 16);
        const int carry = static_cast<int>((sum >> 32) & 1) - *o.pp_sign - *o.xsign;
        *n.acc = static_cast<IData>((sum >> 16) & 0xFFFF) + static_cast<IData>(0x10000 * carry);
        *n.mul_state = 5;
        break;
    }
    case 5:
        *n.hi = static_cast<IData>(sum);
        *n.arm_nxt = 1;
        *n.mul_state = 0;
        break;
    default:
        *n.arm_nxt = 1;
        *n.mul_state = 0;
        break;
    }
}

Post angle_post(const Regs& g) {
    Regs& m = const_cast<Regs&>(g);
    return {&m.seq_angle_post_idle, &m.seq_angle_post_done, &m.seq_angle_post_strobe, &m.seq_angle_post_state_nxt,
            &m.seq_angle_smooth_go_nxt, &m.seq_angle_post_arm_nxt, &m.seq_angle_mul32_state,
            &m.seq_angle_smooth_new, &m.seq_angle_smooth_old, &m.seq_angle_prev_new, &m.seq_angle_prev2_new,
            &m.seq_angle_scaled, &m.seq_angle_mul32_a, &m.seq_angle_mul32_b, &m.seq_angle_mul17_a,
            &m.seq_angle_mul17_b, &m.seq_angle_mul32_pp, &m.seq_angle_mul32_pp_sign, &m.seq_angle_mul32_xsign,
            &m.seq_angle_mul32_acc, &m.seq_angle_mul32_lo, &m.seq_angle_mul32_hi};
}

Post mac_post(const Regs& g) {
    Regs& m = const_cast<Regs&>(g);
    return {&m.seq_mac_post_idle, &m.seq_mac_post_done, &m.seq_mac_post_strobe, &m.seq_mac_post_state_nxt,
            &m.seq_mac_smooth_go_nxt, &m.seq_mac_post_arm_nxt, &m.seq_mac_mul32_state,
            &m.seq_mac_smooth_new, &m.seq_mac_smooth_old, &m.seq_mac_prev_new, &m.seq_mac_prev2_new,
            &m.seq_mac_scaled, &m.seq_mac_mul32_a, &m.seq_mac_mul32_b, &m.seq_mac_mul17_a,
            &m.seq_mac_mul17_b, &m.seq_mac_mul32_pp, &m.seq_mac_mul32_pp_sign, &m.seq_mac_mul32_xsign,
            &m.seq_mac_mul32_acc, &m.seq_mac_mul32_lo, &m.seq_mac_mul32_hi};
}

// Side-B word-result post-processing: the word result plus the channel's last side-A word
// result divided by the channel's factor (0x018), saturated. The "multiplier" is the bank's
// divider: a factor of 0 (never written) gives the term 0xFFFFFFFF, that is -1.
void word_post_step(Unit& g, const Regs& o) {
    if (o.seq_wb_post_idle && !o.seq_wb_post_go) return;
    switch (o.seq_wb_post_state & 7) {
    case 0:
        if (o.seq_wb_post_go) {
            g.seq_wb_post_idle = 0;
            g.seq_wb_post_x = o.seq_wb_post_opnd;
            g.seq_wb_post_base = o.seq_wb_result;
            g.seq_wb_post_chan = o.seq_b_auto_chan;
            g.seq_wb_post_state = 1;
        }
        break;
    case 1:
        g.seq_wb_post_mul_a = o.seq_wb_post_x;
        g.seq_wb_post_mul_b = o.chan_wb_factor[o.seq_wb_post_chan & 7];
        g.seq_wb_post_mul_start = 1;
        g.seq_wb_post_state = 2;
        break;
    case 2: g.seq_wb_post_state = 3; break;
    case 3:
        if (o.seq_wb_post_mul_done) {
            g.seq_wb_post_term = o.seq_wb_post_mul_prod;
            g.seq_wb_post_state = 4;
        }
        break;
    case 4:
        g.seq_wb_post_out = o.seq_wb_post_ovf_neg ? 0x80000000U
                            : o.seq_wb_post_ovf_pos ? 0x7FFFFFFFU
                                                    : o.seq_wb_post_sum;
        g.seq_wb_post_done = 1;
        g.seq_wb_post_idle = 1;
        g.seq_wb_post_state = 0;
        break;
    default:
        g.seq_wb_post_idle = 1;
        g.seq_wb_post_state = 0;
        break;
    }
}

// ---- Commands -----------------------------------------------------------------------------------

// Read class 0x080-0x09f and sequencer class 0x100-0x10f. Returns nothing; loads the result.
void read_or_sequencer(Core& c, Unit& g, const Regs& o, int k, int s, unsigned code) {
    const unsigned ch = o.chan_idx & 7;
    const unsigned bit = 1U << ch;
    const IData op1 = g.unit_cmd_op1, op2 = g.unit_cmd_op2;
    switch (code) {
    case 0x081: g.unit_result_reg = 0x02000000U | (o.status_bit0 & 1); break;
    case 0x082:
        g.unit_result_reg = o.chan_word_82[ch];
        g.chan_adj_data = op1;
        g.chan_wr_idx = static_cast<CData>(ch);
        if (!(o.seq_a_auto_mask & bit)) g.chan_adj_req = 1;
        break;
    case 0x083:
        g.unit_result_reg = (sext(o.chan_mix_q[ch] & 0x3F, 6) << 16) | (sext(o.chan_mix_i[ch] & 0x3F, 6) & 0xFFFF);
        g.test_sample = static_cast<CData>((((op1 >> 16) & 0xF) << 4) | (op1 & 0xF));
        g.test_sample_chan = static_cast<CData>(bit);
        g.chan_word_82[ch] = o.chan_phase_copy[ch];
        break;
    case 0x084:
        if (!o.result_fifo_active) {
            g.unit_result_reg = bit_of(g.lock_pess_vec, ch) | (bit_of(g.lock_opt_vec, ch) << 1)
                                | (bit_of(g.acc_ovf_vec, ch) << 2);
            g.result_fifo_start = 1;
            g.result_fifo_active = 1;
            g.result_fifo_count = 1;
        } else {
            g.unit_result_reg = sext(o.result_queue[0] & 0xFFFFFF, 24);
            for (int i = 0; i < 9; ++i) g.result_queue[i] = o.result_queue[i + 1];
            const unsigned count = (o.result_fifo_count + 1U) & 0xF;
            if (count == 11) {
                g.result_fifo_count = 0;
                g.result_fifo_active = 0;
            } else {
                g.result_fifo_count = static_cast<CData>(count);
            }
        }
        break;
    case 0x085: g.unit_result_reg = (static_cast<IData>(o.chan_mode_mask) << 16) | o.chan_enable; break;
    case 0x086: g.unit_result_reg = ch; break;
    case 0x087:
        g.chan_wr_req = 1;
        g.chan_wr_idx = static_cast<CData>(ch);
        g.chan_wr_data = op1;
        break;
    case 0x088:
        g.unit_result_reg = (static_cast<IData>(o.seq_b_auto_mask) << 16) | o.seq_a_auto_mask;
        break;
    case 0x089:
        g.chan_idx_next = static_cast<CData>(op1 & 7);
        g.chan_idx_load = 1;
        g.result_fifo_active = 0;
        g.result_fifo_count = 0;
        break;
    case 0x08a: {
        const unsigned t = g.code_tap_word[ch];
        IData w = 0;
        for (unsigned f = 0; f < 5; ++f) {
            unsigned code2 = (t >> (2 * f)) & 3;
            if (code2 & 2) code2 |= 0xC;
            w |= code2 << (4 * f);
        }
        w |= (bit_of(g.epoch_latch, ch) & ~bit_of(o.chan_status_seen_b, ch) & 1U) << 30;
        w |= (bit_of(g.epoch_evt, ch) & ~bit_of(o.chan_status_seen_a, ch) & 1U) << 31;
        g.unit_result_reg = w;
        g.chan_status_seen_a = static_cast<CData>((o.chan_status_seen_a & ~bit) | (g.epoch_evt & bit));
        g.chan_status_seen_b = static_cast<CData>((o.chan_status_seen_b & ~bit) | (g.epoch_latch & bit));
        g.chan_single_step = static_cast<CData>(bit);
        g.chan_status_snapshot_req = 1;
        break;
    }
    case 0x08b:
        g.unit_result_reg = o.chan_word_8b[ch];
        if (!(o.seq_b_auto_mask & bit)) {
            g.chan_param_word[ch] = op1;
            g.cmd_op_8b = 1;
        }
        break;
    case 0x08c:
        switch (o.rd_seq_idx & 3) {
        case 0:
            g.unit_result_reg = o.chan_rec_w0[ch];
            if (op1 < 8) g.rd_chan_mask = static_cast<CData>(1U << op1);
            break;
        case 1: g.unit_result_reg = o.chan_rec_w1[ch]; break;
        case 2: g.unit_result_reg = o.chan_rec_w2[ch] & 0x7FFFFFFF; break;
        default: g.unit_result_reg = sext(o.chan_rec_w3[ch] & 0xFFFFFFF, 28); break;
        }
        g.rd_seq_idx = static_cast<CData>((o.rd_seq_idx + 1) & 3);
        break;
    case 0x08d: g.unit_result_reg = static_cast<IData>(o.reg64_val); break;
    case 0x08e: {
        const CData* in = c.unit_sample_in[k];
        g.unit_result_reg = static_cast<IData>(in[0 + s]) | (static_cast<IData>(in[6 + s]) << 8)
                            | (static_cast<IData>(in[2 + s]) << 16) | (static_cast<IData>(in[4 + s]) << 24);
        break;
    }
    case 0x091: g.unit_result_reg = (static_cast<IData>(o.chan_group_aux) << 16) | o.chan_group_cfg; break;
    case 0x092: g.unit_result_reg = o.chan_angle_prev2[ch]; break;
    case 0x093: g.unit_result_reg = o.chan_mac_prev2[ch]; break;
    case 0x094: g.unit_result_reg = g.prompt_sign_word[ch]; break;
    case 0x095: g.unit_result_reg = o.chan_wide_b_copy[ch]; break;
    case 0x096: g.unit_result_reg = o.chan_wide_a_copy[ch]; break;
    case 0x097: g.unit_result_reg = o.chan_word_97[ch] & 0xF; break;
    case 0x100:
    case 0x101:
        g.cmd_param1 = op1;
        g.cmd_param2 = op2;
        if (o.seq_a_sw_mode) {
            g.seq_angle_sw_go = 1;
            g.seq_angle_go_101 = code == 0x101;
            g.unit_ready_reg = 0;
        }
        break;
    case 0x102:
        g.mem_rd_req = 1;
        g.mem_rd_addr = static_cast<SData>(op1 & 0xFFF);
        g.mem_rd_wait = 1;  // a read already pending keeps counting (the wait step below wins)
        g.unit_ready_reg = 0;
        break;
    case 0x105:
        g.cmd_param1 = op1;
        g.cmd_param2 = op2;
        if (o.seq_b_sw_mode) {
            g.seq_mac_sw_go = 1;
            g.unit_ready_reg = 0;
        }
        break;
    case 0x106:
        if (o.seq_a_sw_mode) {
            g.seq_wa_sw_go = 1;
            g.unit_ready_reg = 0;
            g.cmd_param1 = op1;
        } else {
            g.unit_result_reg = o.chan_carrier_rate[ch];
        }
        break;
    case 0x108:
        if (o.seq_b_sw_mode) {
            g.seq_wb_sw_go = 1;
            g.unit_ready_reg = 0;
            g.cmd_param1 = op1;
        } else {
            g.unit_result_reg = g.code_nco_incr_rd[ch];
        }
        break;
    default: break;
    }
}

// Write and start class 0x000-0x01f.
void write_or_start(Unit& g, const Regs& o, unsigned code) {
    const unsigned ch = o.chan_idx & 7;
    const unsigned bit = 1U << ch;
    const IData op1 = g.unit_cmd_op1, op2 = g.unit_cmd_op2;
    switch (code) {
    case 0x01: g.status_bit0 = op1 & 1; break;
    case 0x02:
        g.test_sample = static_cast<CData>((((op1 >> 16) & 0xF) << 4) | (op1 & 0xF));
        g.test_sample_strobe = 1;
        break;
    case 0x03:
        g.cmd_param1 = op1;
        g.cmd_param2 = op2;
        g.chan_phase_load = static_cast<CData>(bit);
        break;
    case 0x04:
        g.cmd_param1 = op1;
        g.cmd_param2 = op2;
        g.rd_seq_idx = 0;
        g.chan_sel_mask_04 = static_cast<CData>(bit);
        g.chan_manual_step = static_cast<CData>((op2 >> 31) << ch);
        if (op2 >> 31) g.chan_snapshot_req = 1;
        break;
    case 0x05:
        g.seq_mac_sw_in0 = op1 & 0xFFFFFF;
        g.seq_mac_sw_in1 = op2 & 0xFFFFFF;
        break;
    case 0x06:
        g.cmd_param1 = 0;
        g.cmd_param2 = op1;
        g.cmd_param3 = op2;
        g.cmd_op_15 = 1;
        g.cmd_op_16 = 1;
        break;
    case 0x07: g.cmd_op_07 = 1; break;
    case 0x08:
        g.cmd_param1 = op1;
        g.cmd_param2 = op2;
        g.cmd_op_08 = 1;
        break;
    case 0x09:
        g.cmd_op_09 = 1;
        g.chan_op09_strobe = static_cast<CData>(bit);
        break;
    case 0x0a: case 0x0c: case 0x0d: case 0x0e: case 0x15:
        g.cmd_param1 = op1;
        g.cmd_param2 = op2;
        if (code == 0x0a) g.cmd_op_0a = 1;
        if (code == 0x0c) g.cmd_op_0c = 1;
        if (code == 0x0d) g.cmd_op_0d = 1;
        if (code == 0x0e) g.cmd_op_0e = 1;
        if (code == 0x15) g.cmd_op_15 = 1;
        break;
    case 0x0b: g.cmd_param1 = op1; g.cmd_op_0b = 1; break;
    case 0x0f: g.cmd_param1 = op1; g.cmd_op_0a = 1; g.cmd_op_alt = 1; break;
    case 0x10: g.cmd_param1 = op1; g.cmd_op_0b = 1; g.cmd_op_alt = 1; break;
    case 0x11: g.cmd_param1 = op1; g.cmd_op_0c = 1; g.cmd_op_alt = 1; break;
    case 0x12:
        if (op2 == 0) {  // immediate enable of all channels; channel ch disarmed
            g.chan_enable = static_cast<CData>(op1 & 0xFF);
            g.chan_mode_mask = static_cast<CData>((op1 >> 16) & 0xFF);
            g.all_chan_idle = (op1 & 0xFF) == 0;
            g.chan_start_armed = static_cast<CData>(g.chan_start_armed_next & ~bit);
            g.chan_stop_armed = static_cast<CData>(g.chan_stop_armed_next & ~bit);
            g.chan_start_time[ch] = 0;
            g.chan_stop_time[ch] = 0;
        } else if (op1 & bit) {  // timed start at op2 bits 23:0
            g.chan_start_time[ch] = op2 & 0xFFFFFF;
            g.chan_start_armed = static_cast<CData>(g.chan_start_armed_next | bit);
        } else {  // timed stop
            g.chan_stop_time[ch] = op2 & 0xFFFFFF;
            g.chan_stop_armed = static_cast<CData>(g.chan_stop_armed_next | bit);
        }
        break;
    case 0x13:
        g.seq_a_auto_mask = static_cast<CData>(op1 & 0xFF);
        g.seq_b_auto_mask = static_cast<CData>((op1 >> 16) & 0xFF);
        g.seq_a_sw_mode = (op1 & 0xFF) == 0;
        g.seq_b_sw_mode = ((op1 >> 16) & 0xFF) == 0;
        break;
    case 0x14: g.reg64_val = (static_cast<QData>(op2) << 32) | op1; break;
    case 0x16: g.cmd_param3 = op1; g.cmd_op_16 = 1; break;
    case 0x17: g.cmd_param1 = op1; g.cmd_op_17 = 1; break;
    case 0x18: g.cmd_param1 = op1; g.cmd_op_18 = 1; break;
    case 0x19:
        g.chan_group_cfg = static_cast<CData>(op1 & 0xFF);
        g.chan_group_aux = static_cast<CData>((op1 >> 16) & 0xFF);
        g.chan_group_load = 1;
        break;
    case 0x1a:
    case 0x1b:
        g.chan_op1x_param1 = op1;
        g.chan_op1x_param2 = op2;
        (code == 0x1a ? g.chan_op1a_strobe : g.chan_op1b_strobe) = static_cast<CData>(bit);
        break;
    case 0x1c:
        g.mem_wr_addr = static_cast<SData>(op1 & 0xFFF);
        g.mem_wr_data = op2;
        g.mem_wr_req = 1;
        break;
    case 0x1d:
        g.cmd_param1 = op1;
        g.chan_aux_strobe = static_cast<CData>(bit);
        break;
    default: break;
    }
}

// ---- The clocked edge ---------------------------------------------------------------------------

// Both words of the channels outside `mask` cleared (all sixteen, as whole rows, when the mask is 0).
inline void clear_outside_mask(IData (&a)[8], IData (&b)[8], unsigned mask) {
    if ((mask & 0xFF) == 0) {
        std::memset(a, 0, sizeof a);
        std::memset(b, 0, sizeof b);
        return;
    }
    for (unsigned left = ~mask & 0xFF; left; left &= left - 1) {
        const unsigned ch = __builtin_ctz(left);
        a[ch] = b[ch] = 0;
    }
}

// A post-processing machine with nothing to do and its multiply idle: its step writes nothing.
inline bool post_idle(CData post_ok, CData post_state, CData result_valid, CData mul_state,
                     CData strobe, CData post_arm) {
    const bool machine = post_ok && ((post_state & 7) != 0 || result_valid);
    return !machine && (mul_state & 7) == 0 && !strobe && post_arm;
}

// An edge at rest: no command for the unit, both scans at state 0 with no channel pending, both
// adders and the side-B word post-processing idle, both post-processing machines idle, and none of
// the one-clock strobes that commands and scans raise raised. Such an edge writes each register it
// reads only after reading it (the per-clock updates that read their own registers go oldest
// first), so it needs no copy of the registers. (The commands' strobes, `chan_idx_load` to
// `seq_wb_sw_go`, are tested a word at a time; those the edge does not read only make it take the
// copy one edge longer.)
constexpr size_t kStrobesFirst = offsetof(Regs, chan_idx_load);
constexpr size_t kStrobesBytes = offsetof(Regs, seq_wb_sw_go) + 1 - kStrobesFirst;
constexpr size_t kSnapshotReq = offsetof(Regs, chan_snapshot_req) - kStrobesFirst;  // not a command's strobe
static_assert(kStrobesBytes > 32 && kStrobesBytes <= 40 && kSnapshotReq < 8, "the strobes lie in five words");

// The five words read in place, the last one ending with the strobes (it overlaps the fourth).
inline bool strobes_raised(const Regs& g) {
    const char* p = reinterpret_cast<const char*>(&g) + kStrobesFirst;
    uint64_t w0, w1, w2, w3, w4;
    std::memcpy(&w0, p, 8);
    std::memcpy(&w1, p + 8, 8);
    std::memcpy(&w2, p + 16, 8);
    std::memcpy(&w3, p + 24, 8);
    std::memcpy(&w4, p + kStrobesBytes - 8, 8);
    w0 &= ~(0xFFULL << (8 * kSnapshotReq));
    return (w0 | w1 | w2 | w3 | w4) != 0;
}

bool at_rest(const Core& c, const Unit& g, int u) {
    if ((c.unit_cmd_valid[u >> 1] >> (u & 1)) & 1) return false;
    if (strobes_raised(g)) return false;
    const unsigned strobes = g.chan_wb_factor_wr | g.seq_a_rate_wr | g.seq_a_sum_go | g.seq_b_sum_go | g.seq_wb_post_go
                             | g.seq_a_auto_angle_go | g.seq_a_auto_wa_go | g.seq_b_auto_mac_go | g.seq_b_auto_wb_go;
    const unsigned scans = g.seq_a_scan_state | g.seq_a_pending | g.seq_b_scan_state | g.seq_b_pending;
    if (strobes | scans) return false;
    if (!g.seq_a_sum_idle || !g.seq_b_sum_idle || !g.seq_wb_post_idle) return false;
    return post_idle(g.seq_angle_post_ok, g.seq_angle_post_state, g.seq_angle_result_valid,
                    g.seq_angle_mul32_state, g.seq_angle_post_strobe, g.seq_angle_post_arm)
           && post_idle(g.seq_mac_post_ok, g.seq_mac_post_state, g.seq_mac_result_valid, g.seq_mac_mul32_state,
                       g.seq_mac_post_strobe, g.seq_mac_post_arm);
}

// `kRest`: an edge at rest (see at_rest), whose strobes, command, scans, adders and post-processing
// machines are known idle and take no look.
template <bool kRest>
void clocked_edge(Core& c, Unit& g, const Regs& o, int u) {
    const int k = u >> 1;
    const int s = u & 1;
    const bool valid = !kRest && bit_of(c.unit_cmd_valid[k], s);  // at rest no command is valid
    const unsigned word = g.unit_cmd_word;
    const unsigned code = word & 0x1FF;

    // 1. One-clock strobes fall back to 0 (at rest the commands' and scans' strobes and the
    //    post-processing strobes are 0 already: at_rest found them so).
    if (!kRest) {
        g.test_sample_strobe = g.chan_phase_load = g.chan_sel_mask_04 = g.chan_manual_step = 0;
        g.cmd_op_07 = g.cmd_op_08 = g.cmd_op_09 = g.cmd_op_15 = g.cmd_op_16 = g.cmd_op_17 = g.cmd_op_18 = 0;
        g.chan_op09_strobe = 0;
        g.cmd_op_0a = g.cmd_op_0b = g.cmd_op_0c = g.cmd_op_0d = g.cmd_op_0e = g.cmd_op_alt = 0;
        g.chan_group_load = g.chan_op1a_strobe = g.chan_op1b_strobe = g.mem_wr_req = g.chan_aux_strobe = 0;
        g.chan_adj_req = g.chan_wr_req = g.test_sample_chan = g.result_fifo_start = g.chan_idx_load = 0;
        g.chan_single_step = g.chan_status_snapshot_req = g.cmd_op_8b = g.mem_rd_req = 0;
        g.seq_angle_sw_go = g.seq_angle_go_101 = g.seq_mac_sw_go = g.seq_wa_sw_go = g.seq_wb_sw_go = 0;
        g.seq_a_auto_angle_go = g.seq_a_auto_wa_go = g.seq_a_rate_wr = g.seq_a_sum_go = 0;
        g.seq_b_auto_mac_go = g.seq_b_auto_wb_go = g.seq_b_sum_go = 0;
        g.seq_wb_post_go = 0;
        g.seq_angle_post_strobe = g.seq_mac_post_strobe = 0;
        g.chan_wb_factor_wr = 0;
    }
    g.seq_a_sum_done = g.seq_b_sum_done = 0;
    g.seq_b_word_wr = g.seq_wb_post_mul_start = g.seq_wb_post_done = 0;
    g.seq_angle_result_valid_nxt = g.seq_mac_result_valid_nxt = 0;
    g.seq_angle_smooth_go_nxt = g.seq_mac_smooth_go_nxt = 0;
    g.seq_angle_post_done = g.seq_mac_post_done = 0;
    g.seq_angle_post_state_nxt = g.seq_angle_post_state;
    g.seq_mac_post_state_nxt = g.seq_mac_post_state;
    g.seq_angle_post_arm_nxt = g.seq_angle_post_arm;
    g.seq_mac_post_arm_nxt = g.seq_mac_post_arm;
    g.seq_angle_chan_ref_nxt = g.seq_angle_chan_ref;
    g.seq_mac_chan_ref_nxt = g.seq_mac_chan_ref;

    // 2. Per-clock updates: the sample-select block's next values, the second steps of two-step
    //    commands, the per-channel registers.
    const unsigned enable_before = o.chan_enable;
    g.chan_enable = g.chan_enable_next;
    g.all_chan_idle = g.chan_enable_next == 0;
    g.chan_start_armed = g.chan_start_armed_next;
    g.chan_stop_armed = g.chan_stop_armed_next;
    // (The next times are 24-bit values: these registers' own, or 0 where a timed start or stop fired.)
    std::memcpy(g.chan_start_time, g.chan_start_time_next, sizeof g.chan_start_time);
    std::memcpy(g.chan_stop_time, g.chan_stop_time_next, sizeof g.chan_stop_time);
    if (!kRest && o.chan_group_load) {
        for (int half = 0; half < 2; ++half) {
            const unsigned cfg = (o.chan_group_cfg >> (4 * half)) & 0xF;
            CData* m = &g.chan_group_mode[4 * half];
            m[0] = m[1] = m[2] = m[3] = 0;
            if ((cfg & 3) == 1) m[0] = m[1] = 1;
            if ((cfg & 0xC) == 4) m[2] = m[3] = 1;
            if (cfg == 0xF) m[0] = m[1] = m[2] = m[3] = 2;
        }
    }
    const unsigned strobes =
        kRest ? 0 : (o.chan_op1a_strobe | o.chan_op1b_strobe | o.chan_aux_strobe | o.chan_op09_strobe) & 0xFF;
    for (unsigned left = strobes; left; left &= left - 1) {
        const unsigned ch = __builtin_ctz(left);
        if (bit_of(o.chan_op1a_strobe, ch)) {
            g.chan_angle_weight[ch] = o.chan_op1x_param1;
            g.chan_angle_ref[ch] = o.chan_op1x_param2;
        }
        if (bit_of(o.chan_op1b_strobe, ch)) {
            g.chan_mac_weight[ch] = o.chan_op1x_param1;
            g.chan_mac_ref[ch] = o.chan_op1x_param2;
        }
        if (bit_of(o.chan_aux_strobe, ch)) {
            g.chan_aux_enable[ch] = (o.cmd_param1 & 0xFF) != 0;
        } else if (bit_of(o.chan_op09_strobe, ch)) {
            g.chan_aux_enable[ch] = 0;
        }
    }
    if (!kRest && o.cmd_op_0c && !o.cmd_op_alt && (o.cmd_param2 & 0x7F)) {
        g.chan_scale_shift[o.chan_idx & 7] = o.cmd_param2 & 0xF;
        g.chan_loop_mode[o.chan_idx & 7] = (o.cmd_param2 >> 4) & 7;
    }
    if (!kRest && o.cmd_op_18) {
        g.chan_wb_factor_wr = 1;
        g.chan_wb_factor_idx = o.chan_idx & 7;
        g.chan_wb_factor_data = o.cmd_param1;
    }
    if (!kRest && o.chan_wb_factor_wr) g.chan_wb_factor[o.chan_wb_factor_idx & 7] = o.chan_wb_factor_data;
    if (!kRest && o.result_fifo_start) {  // the prompt tap first, then its neighbours, then the outer taps
        const unsigned ch = o.chan_idx & 7;
        static constexpr int kTapOrder[5] = {2, 1, 3, 0, 4};
        for (int i = 0; i < 5; ++i) {
            g.result_queue[2 * i] = g.dump_i[kTapOrder[i]][ch] & 0xFFFFFF;
            g.result_queue[2 * i + 1] = g.dump_q[kTapOrder[i]][ch] & 0xFFFFFF;
        }
    }
    // Carrier-rate writers, the later one winning: the 0x087 write, the side-A group write, the
    // 0x082 adjustment.
    if (!kRest && o.chan_wr_req) {
        g.chan_carrier_rate[o.chan_wr_idx & 7] = o.chan_wr_data;
        g.chan_carrier_rate_base[o.chan_wr_idx & 7] = o.chan_wr_data;
    }
    if (!kRest && o.seq_a_rate_wr) {
        const unsigned p = o.seq_a_auto_chan & 7;
        switch (o.chan_group_mode[p] & 3) {
        case 0: g.chan_carrier_rate[p] = o.seq_a_rate_val; break;
        case 1: g.chan_carrier_rate[p & 6] = g.chan_carrier_rate[(p & 6) | 1] = o.seq_a_rate_val; break;
        case 2:
            for (unsigned i = 0; i < 4; ++i) g.chan_carrier_rate[(p & 4) | i] = o.seq_a_rate_val;
            break;
        default: break;
        }
    }
    if (!kRest && o.chan_adj_req) {
        g.chan_carrier_rate[o.chan_wr_idx & 7] = o.chan_carrier_rate_base[o.chan_wr_idx & 7] + o.chan_adj_data;
    }
    // Snapshots of the carrier and code state, and the stream word at each channel's ready event.
    if (o.chan_snapshot_req) {
        std::memcpy(g.chan_word_82, o.chan_phase_copy, sizeof g.chan_word_82);
        std::memcpy(g.chan_word_8b, g.code_nco_latch_rd, sizeof g.chan_word_8b);
        std::memcpy(g.chan_rec_w0, g.code_pos_rd, sizeof g.chan_rec_w0);
    }
    if (!kRest && o.chan_status_snapshot_req) std::memcpy(g.chan_word_8b, g.code_nco_latch_rd, sizeof g.chan_word_8b);
    for (unsigned left = g.chan_ready_evt & o.chan_event_enable_mask & 0xFF; left; left &= left - 1) {
        const unsigned ch = __builtin_ctz(left);
        const QData w = c.unit_stream_word[k][s];
        g.chan_rec_w1[ch] = static_cast<IData>(w);
        g.chan_rec_w2[ch] = static_cast<IData>(w >> 32) & 0x7FFFFFFF;
    }
    g.chan_snapshot_req = (g.chan_ready_evt & o.rd_chan_mask & enable_before) != 0
                          || bit_of(c.unit_stream_word_valid[k], s);
    // Sample delay line.
    g.chan_sample_valid_d3 = o.chan_sample_valid_d2;
    g.chan_sample_valid_d2 = o.chan_sample_valid_d1;
    g.chan_sample_valid_d1 = g.chan_sample_valid;
    put_row8(g.chan_sample_d3, row8(o.chan_sample_d2));
    put_row8(g.chan_sample_d2, row8(o.chan_sample_d1));
    put_row8(g.chan_sample_d1, row8(g.chan_sample));
    g.chan_force_mask = 0;
    // Words of the channels outside a side's scan mask are cleared at every edge.
    clear_outside_mask(g.chan_angle_prev, g.chan_angle_prev2, o.seq_a_auto_mask);
    clear_outside_mask(g.chan_mac_prev, g.chan_mac_prev2, o.seq_b_auto_mask);

    // 3. Read and sequencer commands; 4. write and start commands.
    if (!kRest && valid) {
        const bool read_class = (code & 0x1E0) == 0x080;
        const bool seq_class = (code & 0x1F0) == 0x100;
        if (read_class || seq_class) read_or_sequencer(c, g, o, k, s, code);
        if ((code & 0x1E0) == 0) write_or_start(g, o, code & 0x1F);
    }

    // The automatic scans (after the commands: the side-B word write wins over 0x08b), their
    // group adders, and the post-processing of their results.
    // A scan at rest (no channel pending) only takes the new ready events of its mask; an idle
    // adder and post-processing machine write nothing.
    if (kRest || (o.seq_a_scan_state == 0 && o.seq_a_pending == 0)) {
        g.seq_a_pending = static_cast<CData>(g.chan_ready_evt & o.seq_a_auto_mask);
    } else {
        scan_step(g, o, side_a(g), side_a(const_cast<Regs&>(o)), o.seq_a_auto_mask);
    }
    if (kRest || (o.seq_b_scan_state == 0 && o.seq_b_pending == 0)) {
        g.seq_b_pending = static_cast<CData>(g.chan_ready_evt & o.seq_b_auto_mask);
    } else {
        scan_step(g, o, side_b(g), side_b(const_cast<Regs&>(o)), o.seq_b_auto_mask);
    }
    if (!kRest && (!o.seq_a_sum_idle || o.seq_a_sum_go)) adder_step(adder_a(g), adder_a(o));
    if (!kRest && (!o.seq_b_sum_idle || o.seq_b_sum_go)) adder_step(adder_b(g), adder_b(o));
    if (!kRest && !post_idle(g.seq_angle_post_ok, g.seq_angle_post_state, g.seq_angle_result_valid, o.seq_angle_mul32_state,
                  o.seq_angle_post_strobe, g.seq_angle_post_arm)) {
        post_step(angle_post(g), angle_post(o), g.seq_angle_post_ok, g.seq_angle_result_valid, g.seq_angle_post_state,
                 g.seq_angle_smooth_idle, g.seq_angle_post_arm, g.seq_angle_smooth_sum, g.seq_angle_result,
                 o.seq_angle_prev, o.seq_angle_prev2, g.seq_angle_mul32_in_a, g.seq_angle_mul32_in_b);
    }
    if (!kRest && !post_idle(g.seq_mac_post_ok, g.seq_mac_post_state, g.seq_mac_result_valid, o.seq_mac_mul32_state,
                  o.seq_mac_post_strobe, g.seq_mac_post_arm)) {
        post_step(mac_post(g), mac_post(o), g.seq_mac_post_ok, g.seq_mac_result_valid, g.seq_mac_post_state,
                 g.seq_mac_smooth_idle, g.seq_mac_post_arm, g.seq_mac_smooth_sum, g.seq_mac_result, o.seq_mac_prev,
                 o.seq_mac_prev2, g.seq_mac_mul32_in_a, g.seq_mac_mul32_in_b);
    }
    if (!kRest) word_post_step(g, o);

    // 5. Completions of software-mode engine runs; the last one supplies the result. Any run of a
    //    software-mode side completes here, whoever started it.
    bool completed = false;
    const auto complete = [&](bool when, IData result) {
        if (!when) return;
        g.unit_ready_reg = 1;
        g.unit_result_reg = result;
        completed = true;
    };
    complete(o.seq_angle_done && o.seq_a_sw_mode, g.seq_angle_result);
    complete(o.seq_mac_done && o.seq_b_sw_mode, g.seq_mac_result);
    complete(o.seq_wa_done && o.seq_a_sw_mode, o.seq_wa_result);
    complete(o.seq_wb_done && o.seq_b_sw_mode, o.seq_wb_result);

    // 6. Channel index: a pending load, else the post-increment of bit 9.
    if (!kRest && o.chan_idx_load) {
        g.chan_idx = o.chan_idx_next & 7;
    } else if (bit_of(word, 9) && bit_of(word, 7) && valid) {
        g.chan_idx = (o.chan_idx + 1) & 7;
    } else if (bit_of(word, 9) && bit_of(word, 8) && !bit_of(word, 7) && completed) {
        g.chan_idx = (o.chan_idx + 1) & 7;
    }

    // 7. Unit-memory read wait: the word is taken at count 3 and returned at count 4.
    if (o.mem_rd_wait != 0) {
        const IData word_before = o.mem_rd_word;
        g.mem_rd_word = g.mem_rdata;
        if (o.mem_rd_wait == 4) {
            g.unit_result_reg = word_before;
            g.unit_ready_reg = 1;
            g.mem_rd_wait = 0;
        } else {
            g.mem_rd_wait = static_cast<CData>((o.mem_rd_wait + 1) & 7);
        }
    }

    put_row8(g.chan_active_gated, byte_bits8(g.chan_active));
}

template <bool kRest>
void cmd_outputs(Vtestbench__Syms* __restrict vlSymsp, Unit& g, int u);
[[gnu::noinline, gnu::cold]] void busy_outputs(Vtestbench__Syms* __restrict vlSymsp, Unit& g, int u) {
    cmd_outputs<false>(vlSymsp, g, u);
}

// The edges other than those at rest, and the reset, out of the way of the common edge.
[[gnu::noinline, gnu::cold]] void busy_edge(Core& c, Unit& g, int u) {
    const Regs o = g;
    clocked_edge<false>(c, g, o, u);
}

[[gnu::noinline, gnu::cold]] void reset_edge(Vtestbench__Syms* __restrict vlSymsp, Unit& g, int u) {
    reset_registers(g);
    vt_kept::invalidate(vlSymsp->unitCmds.levels, 1U << u);  // the scaled levels cleared
}

// One body for the eight units (the unit and its number passed): a clock walks through one copy of it.
[[gnu::noinline, gnu::noclone]] void unit_edge(Vtestbench__Syms* __restrict vlSymsp, Unit& g, int u) {
    Core& c = vlSymsp->core;
    bool rest = false;
    if (!c.unit_rstn[u]) {
        reset_edge(vlSymsp, g, u);
    } else if (vt_kept::may_rest(vlSymsp) && at_rest(c, g, u)) {  // a model run in full takes the copy
        clocked_edge<true>(c, g, g, u);
        rest = true;
    } else {
        busy_edge(c, g, u);
    }
    // The engine done pulses and results of this edge, from the arithmetic block's next values.
    g.seq_angle_done = g.seq_angle_done_nxt;
    g.seq_mac_done = g.seq_mac_done_nxt;
    g.seq_wa_done = g.seq_wa_done_nxt;
    g.seq_wb_done = g.seq_wb_done_nxt;
    g.seq_wa_result = g.seq_wa_result_nxt;
    g.seq_wb_post_mul_done = g.seq_wb_post_mul_done_nxt;
    g.seq_wb_post_mul_prod = g.seq_wb_post_mul_prod_nxt;
    if (rest) {
        cmd_outputs<true>(vlSymsp, g, u);
    } else {
        busy_outputs(vlSymsp, g, u);
    }
}

inline void cmd_regs(Vtestbench__Syms* __restrict vlSymsp, int u) { unit_edge(vlSymsp, vlSymsp->core.units[u], u); }

}  // namespace

// ---- Signals recomputed after the registers (also the time-zero values) -------------------------

namespace {

// Eight per-channel words as one vector (channel c in lane c).
typedef uint32_t Words8 __attribute__((vector_size(32)));

// The scaled lock levels of the channels in `chans`: the lock level shifted right arithmetically,
// kept to 36 bits.
inline void scale_levels(Unit& g, unsigned chans) {
    for (unsigned left = chans & 0xFF; left; left &= left - 1) {
        const unsigned ch = __builtin_ctz(left);
        const int64_t level = static_cast<int64_t>(g.chan_lock_level[ch] << 28) >> 28;
        g.chan_scaled_level[ch] = static_cast<QData>(level >> (g.chan_scale_shift[ch] & 0xF)) & 0xFFFFFFFFFULL;
    }
}

// The channels whose lock level or scale shift differs from those of the record (a record that
// is not yet formed: all eight), and the record brought up to date.
inline unsigned levels_to_scale(const Unit& g, UnitCmdRecord::Values& r, bool armed) {
    const uint64_t shifts = row8(g.chan_scale_shift);
    QData moved = shifts ^ r.shift;
    for (int ch = 0; ch < 8; ++ch) moved |= g.chan_lock_level[ch] ^ r.level[ch];
    if (!moved && armed) return 0;
    unsigned chans = 0xFF;
    if (armed) {
        chans = 0;
        const uint64_t x = shifts ^ r.shift;
        const unsigned shift_moved =
            low_bits8((((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | x) >> 7);
        for (int ch = 0; ch < 8; ++ch) chans |= static_cast<unsigned>(g.chan_lock_level[ch] != r.level[ch]) << ch;
        chans |= shift_moved;
    }
    std::memcpy(r.level, g.chan_lock_level, sizeof r.level);
    r.shift = shifts;
    return chans;
}

// The computed values; the scaled lock levels only of the channels in `scale`. `kRest`: after an
// edge at rest, which leaves the registers that only commands, scans, adders and post-processing
// steps write as they were (and no other block writes them), and found the engine starts' strobes
// and the test sample's strobes low and leaves them low: the values that follow from those alone
// are left as the last edge formed them, and the strobes count as 0.
template <bool kRest>
inline void outputs(Core& c, Unit& g, int u, unsigned scale) {
    const int k = u >> 1;
    const int s = u & 1;

    // The per-channel bytes and words as whole rows (eight bytes in one word, words in vector lanes).
    g.chan_event_enable_mask = low_bits8(row8(g.chan_event_enable));
    put_row8(g.chan_word_97, nibbles8(g.chan_nibble_word));
    put_row8(g.chan_mix_i, row8(g.chan_wipe_i) & 0x3F3F3F3F3F3F3F3FULL);
    put_row8(g.chan_mix_q, row8(g.chan_wipe_q) & 0x3F3F3F3F3F3F3F3FULL);
    if (!kRest) {
        g.chan_aux_enable_mask = low_bits8(row8(g.chan_aux_enable));
        put_row8(g.chan_src_sel, nibbles8(g.reg64_val));
        // Loop mode 1 or 2: class 1; 3 or 4: class 2; else 0.
        for (int ch = 0; ch < 8; ++ch) {
            const unsigned mode = g.chan_loop_mode[ch] & 7;
            g.chan_code_class[ch] = static_cast<CData>(mode >= 1 && mode <= 4 ? (mode + 1) / 2 : 0);
        }
        std::memcpy(g.chan_seq_param, g.chan_param_word, sizeof g.chan_seq_param);
    }
    Words8 cycles;
    std::memcpy(&cycles, g.chan_carrier_cycles, sizeof cycles);
    cycles &= 0xFFFFFFF;
    std::memcpy(g.chan_rec_w3, &cycles, sizeof g.chan_rec_w3);
    std::memcpy(g.chan_phase_copy, g.chan_carrier_phase, sizeof g.chan_phase_copy);
    std::memcpy(g.chan_wide_a_copy, g.chan_wide_a, sizeof g.chan_wide_a_copy);
    std::memcpy(g.chan_wide_b_copy, g.chan_wide_b, sizeof g.chan_wide_b_copy);
    if (scale) scale_levels(g, scale);

    // Sample path: enabled channels take their delayed bytes (the test sample while it is
    // injected), disabled channels always the test sample.
    // (Rows of the eight channels' bytes, byte masks from the channel masks.)
    const unsigned enabled = g.chan_enable;
    const bool test = !kRest && (g.test_sample_strobe & 1);
    const uint64_t sample = test ? 0 : byte_mask8(enabled);  // the channels that take their delayed byte
    const uint64_t bytes = (row8(g.chan_sample_d3) & sample) | (g.test_sample * kOnes8 & ~sample);
    put_row8(g.chan_sample_i, bytes & 0x0F0F0F0F0F0F0F0FULL);
    put_row8(g.chan_sample_q, (bytes >> 4) & 0x0F0F0F0F0F0F0F0FULL);
    const unsigned run = test ? 0xFF : g.chan_sample_valid_d3;
    const unsigned strobe = ((enabled & run) | (kRest ? 0U : ~enabled & g.chan_sel_mask_04)) & 0xFF;
    const unsigned step = ((enabled & run) | (kRest ? 0U : ~enabled & g.test_sample_chan)) & 0xFF;
    const uint64_t mixed = byte_mask8(enabled);
    put_row8(g.chan_iq_i, (row8(g.chan_mix_i) & mixed) | ((g.cmd_param1 & 0x3F) * kOnes8 & ~mixed));
    put_row8(g.chan_iq_q, (row8(g.chan_mix_q) & mixed) | (((g.cmd_param1 >> 16) & 0x3F) * kOnes8 & ~mixed));
    // The carrier phase sums of all eight channels at once, with their carries.
    Words8 phase, rate;
    std::memcpy(&phase, g.chan_carrier_phase, sizeof phase);
    std::memcpy(&rate, g.chan_carrier_rate, sizeof rate);
    const Words8 sum = phase + rate;
    std::memcpy(g.chan_carrier_phase_next, &sum, sizeof sum);
    // The carry out of each lane's sum, from the top bits of the addends and the sum (the lanes'
    // sign bits gathered four at a time).
    const Words8 out = (phase & rate) | ((phase | rate) & ~sum);
    const unsigned char* const outBytes = reinterpret_cast<const unsigned char*>(&out);
    const unsigned carries =
        static_cast<unsigned>(simde_mm_movemask_ps(simde_mm_castsi128_ps(simde_mm_loadu_si128(outBytes))))
        | static_cast<unsigned>(simde_mm_movemask_ps(simde_mm_castsi128_ps(simde_mm_loadu_si128(outBytes + 16)))) << 4;
    g.chan_sample_strobe = static_cast<CData>(strobe);
    g.chan_step_mask = static_cast<CData>(step);
    g.chan_wrap_fwd = static_cast<CData>(step & carries);
    g.chan_wrap_back = static_cast<CData>(step & ~carries);

    // Engine starts and selections: the software commands' or the scans', by the side's mode.
    if (!kRest) {
        g.seq_angle_go_100 = g.seq_a_sw_mode ? g.seq_angle_sw_go : g.seq_a_auto_angle_go;
        g.seq_wa_start = g.seq_a_sw_mode ? g.seq_wa_sw_go : g.seq_a_auto_wa_go;
        g.seq_mac_go_105 = g.seq_b_sw_mode ? g.seq_mac_sw_go : g.seq_b_auto_mac_go;
        g.seq_wb_start = g.seq_b_sw_mode ? g.seq_wb_sw_go : g.seq_b_auto_wb_go;
        g.seq_mac_in = g.seq_b_sw_mode ? g.seq_mac_sw_in0 : g.seq_mac_auto_in;
        g.seq_b_auto_go = g.seq_b_sw_mode ? 0 : static_cast<CData>(bit_of(g.chan_mode_mask, g.seq_b_auto_chan & 7));
    }
    g.chan_param_idx = g.seq_b_sw_mode ? (g.chan_idx & 7) : (g.seq_b_auto_chan & 7);
    g.seq_wa_busy = !g.seq_wa_idle || g.seq_wa_start;
    g.seq_wb_busy = !g.seq_wb_idle || g.seq_wb_start;
    g.seq_mac_go = !g.seq_mac_idle || g.seq_mac_go_105;
    g.seq_wb_result = sext(g.seq_wb_sat_result >> 16, 16);
    g.seq_a_rate_val = g.seq_wa_result + g.chan_carrier_rate_base[g.seq_a_auto_chan & 7];

    // Word-result sum with its overflow flags; the multiplies' combinational terms.
    if (!kRest) {
        g.seq_wb_post_sum = g.seq_wb_post_base + g.seq_wb_post_term;
        const unsigned sa = g.seq_wb_post_base >> 31, sb = g.seq_wb_post_term >> 31, ss = g.seq_wb_post_sum >> 31;
        g.seq_wb_post_ovf_neg = sa && sb && !ss;
        g.seq_wb_post_ovf_pos = !sa && !sb && ss;
        g.seq_angle_mul17_prod = mul17(g.seq_angle_mul17_a, g.seq_angle_mul17_b);
        g.seq_angle_mul32_sum = static_cast<QData>(g.seq_angle_mul32_pp) + g.seq_angle_mul32_acc;
        g.seq_mac_mul17_prod = mul17(g.seq_mac_mul17_a, g.seq_mac_mul17_b);
        g.seq_mac_mul32_sum = static_cast<QData>(g.seq_mac_mul32_pp) + g.seq_mac_mul32_acc;
    }

    // Angle-input conditioning: magnitude, sign, zero and positive flags while the engine is
    // busy or being started.
    g.seq_angle_in_valid = !g.seq_angle_idle || g.seq_angle_go_100;
    const auto condition = [](IData x, IData& mag, CData& neg, CData& zero, CData& pos) {
        x &= 0xFFFFFF;
        neg = x >> 23;
        mag = (x >> 23) ? ((0U - x) & 0xFFFFFF) : x;
        zero = x == 0;
        pos = !(x >> 23) && x != 0;
    };
    if (g.seq_angle_in_valid) {
        condition(g.seq_angle_in0, g.seq_angle_in0_mag, g.seq_angle_in0_neg, g.seq_angle_in0_zero, g.seq_angle_in0_pos);
        condition(g.seq_angle_in1, g.seq_angle_in1_mag, g.seq_angle_in1_neg, g.seq_angle_in1_zero, g.seq_angle_in1_pos);
    } else {  // all 0 (the engine idle, the common case)
        g.seq_angle_in0_mag = g.seq_angle_in1_mag = 0;
        g.seq_angle_in0_neg = g.seq_angle_in1_neg = g.seq_angle_in0_zero = g.seq_angle_in1_zero = 0;
        g.seq_angle_in0_pos = g.seq_angle_in1_pos = 0;
    }

    c.unit_result[u] = g.unit_result_reg;
    c.unit_cmd_ready[k] = static_cast<CData>((c.unit_cmd_ready[k] & ~(1U << s)) | ((g.unit_ready_reg & 1U) << s));
}

}  // namespace

void unit_cmd_regs_outputs(Core& c, int u) { outputs<false>(c, c.units[u], u, 0xFF); }

// The plain form of the block's edge: the registers always copied before the edge, every step
// taken with its own test, every computed value formed and every lock level scaled, no record.
// The block's edge at rest must leave the state as this does (tests/gnss/units/rest_plain_test.cpp).
void unit_cmd_regs_edge_plain(Core& c, int u) {
    Unit& g = c.units[u];
    if (!c.unit_rstn[u]) {
        reset_registers(g);
    } else {
        const Regs o = g;
        clocked_edge<false>(c, g, o, u);
    }
    g.seq_angle_done = g.seq_angle_done_nxt;
    g.seq_mac_done = g.seq_mac_done_nxt;
    g.seq_wa_done = g.seq_wa_done_nxt;
    g.seq_wb_done = g.seq_wb_done_nxt;
    g.seq_wa_result = g.seq_wa_result_nxt;
    g.seq_wb_post_mul_done = g.seq_wb_post_mul_done_nxt;
    g.seq_wb_post_mul_prod = g.seq_wb_post_mul_prod_nxt;
    outputs<false>(c, g, u, 0xFF);
}

bool unit_cmd_regs_at_rest(const Core& c, int u) { return at_rest(c, c.units[u], u); }

namespace {

// The computed values after an edge; the scaled lock levels only of the channels whose level or
// shift moved since they were last scaled (every channel in a model run in full, which never takes
// an edge at rest).
template <bool kRest>
void cmd_outputs(Vtestbench__Syms* __restrict vlSymsp, Unit& g, int u) {
    Core& c = vlSymsp->core;
    KeptParts& levels = vlSymsp->unitCmds.levels;
    const unsigned chans = levels_to_scale(g, vlSymsp->unitCmds.unit[u], vt_kept::armed(vlSymsp, levels, 1U << u));
    vt_kept::arm(vlSymsp, levels, 1U << u);
    outputs<kRest>(c, g, u, chans);
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit0_cmd_regs, cmd_regs, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit1_cmd_regs, cmd_regs, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit2_cmd_regs, cmd_regs, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit3_cmd_regs, cmd_regs, 3)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit4_cmd_regs, cmd_regs, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit5_cmd_regs, cmd_regs, 5)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit6_cmd_regs, cmd_regs, 6)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit7_cmd_regs, cmd_regs, 7)
