// Word multiply-accumulate engines. A run multiplies a 32-bit operand by a channel's unsigned
// coefficient words on the engine's multiplier copy and adds the products into the channel's
// 64-bit accumulators, 32 bits per clock on one adder (low word first, the carry in the carry-in
// register), with saturation where the steps say.
//   Side A: acc += u*w2; acc2 += acc + u*w1 (unless word 0 was written as 0); result =
//           sat32(high word of (acc2 + u*w0), or of (acc + u*w1) on the short path, + offset).
//   Side B: acc += u*w1; output = sat32(high word of (acc + u*w0)).
// Both sides are one design up to the first sum (steps 0 to 6), the side a template parameter;
// side A alone goes on to the second sum and the offset.
// The step, channel, operand and product-ready registers belong to the result commit (this block
// writes their next values); channel-word writes go out as write requests.
#include "gnss/unit_arith.h"

#include <cstddef>
#include <cstring>

namespace unit_arith {

namespace {

using Arith = GnssUnitArithState;
using Cmd = GnssUnitCmdRegs;

// The N flags that lie side by side from byte `at` of a section on, as one word (each flag's byte
// in its place).
template <std::size_t N, typename Section>
inline std::uint32_t bytes_at(const Section& section, std::size_t at) {
    std::uint32_t w = 0;
    std::memcpy(&w, reinterpret_cast<const unsigned char*>(&section) + at, N);
    return w;
}
static_assert(offsetof(Arith, seq_wa_cmd_clr) == offsetof(Arith, seq_wa_cmd_w01) + 3
                  && offsetof(Arith, seq_wa_cmd_w2) == offsetof(Arith, seq_wa_cmd_w01) + 1
                  && offsetof(Arith, seq_wa_cmd_ofs) == offsetof(Arith, seq_wa_cmd_w01) + 2
                  && offsetof(Arith, seq_wb_cmd_clr) == offsetof(Arith, seq_wb_cmd_w01) + 1
                  && offsetof(Cmd, cmd_op_08) == offsetof(Cmd, cmd_op_07) + 1
                  && offsetof(Cmd, cmd_op_09) == offsetof(Cmd, cmd_op_07) + 2
                  && offsetof(Cmd, cmd_op_15) == offsetof(Cmd, cmd_op_07) + 3
                  && offsetof(Cmd, cmd_op_17) == offsetof(Cmd, cmd_op_16) + 1
                  && offsetof(Cmd, seq_wb_busy) == offsetof(Cmd, seq_wa_busy) + 1,
              "the flags read as one word lie side by side");

// The registers of one side by member: the steps written once reach their side's registers
// through these. Side A's own registers (the second accumulator, word 2, the offset, the
// word-0-written-as-0 flags) are named where only side A goes (`kSecondSum`).
struct SideA {
    static constexpr bool kSecondSum = true;
    static CData step(const Unit& g) { return g.seq_wa_step; }
    static constexpr auto start = &Unit::seq_wa_start;
    static constexpr auto busy = &Unit::seq_wa_busy;
    static constexpr auto idle = &Unit::seq_wa_idle;
    static constexpr auto sw_mode = &Unit::seq_a_sw_mode;
    static constexpr auto auto_opnd = &Unit::seq_wa_auto_opnd;
    static constexpr auto auto_chan = &Unit::seq_a_auto_chan;
    static constexpr auto chan = &Unit::seq_wa_chan;
    static constexpr auto opnd_req = &Unit::seq_wa_opnd_req;
    static constexpr auto ovf_neg = &Unit::seq_wa_ovf_neg;
    static constexpr auto ovf_pos = &Unit::seq_wa_ovf_pos;
    static constexpr auto step_nxt = &Unit::seq_wa_step_nxt;
    static constexpr auto chan_nxt = &Unit::seq_wa_chan_nxt;
    static constexpr auto opnd_nxt = &Unit::seq_wa_opnd_nxt;
    static constexpr auto done_nxt = &Unit::seq_wa_done_nxt;
    static constexpr auto mul_start = &Unit::seq_wa_mul_start;
    static constexpr auto add_a = &Unit::seq_wa_add_a;
    static constexpr auto add_b = &Unit::seq_wa_add_b;
    static constexpr auto add_cin = &Unit::seq_wa_add_cin;
    static constexpr auto sum = &Unit::seq_wa_sum;
    static constexpr auto hi_hold = &Unit::seq_wa_hi_hold;
    static constexpr auto add_sum = &Unit::seq_wa_add_sum;
    static constexpr auto add_ovf_neg = &Unit::seq_wa_add_ovf_neg;
    static constexpr auto add_ovf_pos = &Unit::seq_wa_add_ovf_pos;
    static constexpr auto acc = &Unit::seq_wa_acc;
    // Command ports: the operation strobes of the command block and their registers.
    static constexpr auto op_w01 = &Unit::cmd_op_15;
    static constexpr auto op_clr = &Unit::cmd_op_07;
    static constexpr auto cmd_w01 = &Unit::seq_wa_cmd_w01;
    static constexpr auto cmd_clr = &Unit::seq_wa_cmd_clr;
    static constexpr auto cmd_chan = &Unit::seq_wa_cmd_chan;
    static constexpr auto cmd_d0 = &Unit::seq_wa_cmd_d0;
    static constexpr auto cmd_d1 = &Unit::seq_wa_cmd_d1;
    static constexpr auto chan_w01_wr = &Unit::seq_wa_chan_w01_wr;
    static constexpr auto chan_w01_wr_idx = &Unit::seq_wa_chan_w01_wr_idx;
    static constexpr auto chan_w0_wr_val = &Unit::seq_wa_chan_w0_wr_val;
    static constexpr auto chan_w1_wr_val = &Unit::seq_wa_chan_w1_wr_val;
};

struct SideB {
    static constexpr bool kSecondSum = false;
    static CData step(const Unit& g) { return g.seq_wb_step & 7; }
    static constexpr auto start = &Unit::seq_wb_start;
    static constexpr auto busy = &Unit::seq_wb_busy;
    static constexpr auto idle = &Unit::seq_wb_idle;
    static constexpr auto sw_mode = &Unit::seq_b_sw_mode;
    static constexpr auto auto_opnd = &Unit::seq_wb_auto_opnd;
    static constexpr auto auto_chan = &Unit::seq_b_auto_chan;
    static constexpr auto chan = &Unit::seq_wb_chan;
    static constexpr auto opnd_req = &Unit::seq_wb_opnd_req;
    static constexpr auto ovf_neg = &Unit::seq_wb_ovf_neg;
    static constexpr auto ovf_pos = &Unit::seq_wb_ovf_pos;
    static constexpr auto step_nxt = &Unit::seq_wb_step_nxt;
    static constexpr auto chan_nxt = &Unit::seq_wb_chan_nxt;
    static constexpr auto opnd_nxt = &Unit::seq_wb_opnd_nxt;
    static constexpr auto done_nxt = &Unit::seq_wb_done_nxt;
    static constexpr auto mul_start = &Unit::seq_wb_mul_start;
    static constexpr auto add_a = &Unit::seq_wb_add_a;
    static constexpr auto add_b = &Unit::seq_wb_add_b;
    static constexpr auto add_cin = &Unit::seq_wb_add_cin;
    static constexpr auto sum = &Unit::seq_wb_sum;
    static constexpr auto hi_hold = &Unit::seq_wb_hi_hold;
    static constexpr auto add_sum = &Unit::seq_wb_add_sum;
    static constexpr auto add_ovf_neg = &Unit::seq_wb_add_ovf_neg;
    static constexpr auto add_ovf_pos = &Unit::seq_wb_add_ovf_pos;
    static constexpr auto acc = &Unit::seq_wb_acc;
    static constexpr auto op_w01 = &Unit::cmd_op_08;
    static constexpr auto op_clr = &Unit::cmd_op_09;
    static constexpr auto cmd_w01 = &Unit::seq_wb_cmd_w01;
    static constexpr auto cmd_clr = &Unit::seq_wb_cmd_clr;
    static constexpr auto cmd_chan = &Unit::seq_wb_cmd_chan;
    static constexpr auto cmd_d0 = &Unit::seq_wb_cmd_d0;
    static constexpr auto cmd_d1 = &Unit::seq_wb_cmd_d1;
    static constexpr auto chan_w01_wr = &Unit::seq_wb_chan_w01_wr;
    static constexpr auto chan_w01_wr_idx = &Unit::seq_wb_chan_w01_wr_idx;
    static constexpr auto chan_w0_wr_val = &Unit::seq_wb_chan_w0_wr_val;
    static constexpr auto chan_w1_wr_val = &Unit::seq_wb_chan_w1_wr_val;
};

uint64_t add33(IData a, IData b, CData cin) { return static_cast<uint64_t>(a) + b + cin; }

bool add_ovf_neg(IData a, IData b, uint64_t s) { return bit_of(a, 31) && bit_of(b, 31) && !((s >> 31) & 1); }
bool add_ovf_pos(IData a, IData b, uint64_t s) { return !bit_of(a, 31) && !bit_of(b, 31) && ((s >> 31) & 1); }

// The adder registers and running sum of one side as they stood before the edge, with the
// accumulators of the run's channel (a port clear at this edge must not change what a step reads).
struct Before {
    IData a, b;
    CData cin;
    QData sum;
    IData hold;
    uint64_t s;  // a + b + cin, 33 bits
    bool ovf_neg, ovf_pos;
    QData acc;
    QData acc2;      // side A
    IData ofs;       // side A
    CData w0_zero;   // side A

    IData slo() const { return static_cast<IData>(s); }
    CData carry() const { return static_cast<CData>((s >> 32) & 1); }
    IData sum_lo() const { return static_cast<IData>(sum); }
    IData sum_hi() const { return static_cast<IData>(sum >> 32); }
};

template <class S>
Before before_edge(const Unit& g) {
    Before r{};
    r.a = g.*S::add_a;
    r.b = g.*S::add_b;
    r.cin = g.*S::add_cin;
    r.sum = g.*S::sum;
    r.hold = g.*S::hi_hold;
    r.s = add33(r.a, r.b, r.cin);
    r.ovf_neg = add_ovf_neg(r.a, r.b, r.s);
    r.ovf_pos = add_ovf_pos(r.a, r.b, r.s);
    const CData c = g.*S::chan & 7;
    r.acc = (g.*S::acc)[c];
    if constexpr (S::kSecondSum) {
        r.acc2 = g.seq_wa_acc2[c];
        r.ofs = g.seq_wa_chan_ofs[c];
        r.w0_zero = g.seq_wa_w0_zero;
    }
    return r;
}

QData with_lo(QData v, IData lo) { return (v & 0xFFFFFFFF00000000ULL) | lo; }
QData with_hi(QData v, IData hi) { return (v & 0xFFFFFFFFULL) | (static_cast<QData>(hi) << 32); }

QData sat64(bool neg, bool pos, QData v) { return neg ? kMin64 : pos ? kMax64 : v; }
IData sat32(bool neg, bool pos, IData v) { return neg ? kNeg32 : pos ? kPos32 : v; }

// ---- Command ports ----------------------------------------------------------------------------------

template <class S>
void ports(Unit& g) {
    const CData ch = g.*S::cmd_chan & 7;
    if (g.*S::cmd_w01) {
        g.*S::chan_w01_wr = 1;
        g.*S::chan_w01_wr_idx = ch;
        g.*S::chan_w0_wr_val = g.*S::cmd_d0;
        g.*S::chan_w1_wr_val = g.*S::cmd_d1;
        if constexpr (S::kSecondSum) {
            const CData bitc = static_cast<CData>(1U << ch);
            g.seq_wa_w0_zero =
                static_cast<CData>(g.seq_wa_cmd_d0 == 0 ? g.seq_wa_w0_zero | bitc : g.seq_wa_w0_zero & ~bitc);
        }
    }
    if constexpr (S::kSecondSum) {
        if (g.seq_wa_cmd_w2) {
            g.seq_wa_chan_w2_wr = 1;
            g.seq_wa_chan_w2_wr_idx = ch;
            g.seq_wa_chan_w2_wr_val = g.seq_wa_cmd_d2;
        }
        if (g.seq_wa_cmd_ofs) g.seq_wa_chan_ofs[ch] = g.seq_wa_cmd_d3;
    }
    if (g.*S::cmd_clr) {
        (g.*S::acc)[ch] = 0;
        if constexpr (S::kSecondSum) {
            g.seq_wa_chan_ofs[ch] = 0;
            g.seq_wa_acc2[ch] = 0;
        }
    }
}

template <class S>
void port_registers(Unit& g) {
    const CData op_w01 = g.*S::op_w01, op_clr = g.*S::op_clr;
    g.*S::cmd_w01 = op_w01;
    g.*S::cmd_clr = op_clr;
    bool any = op_w01 || op_clr;
    if constexpr (S::kSecondSum) {
        g.seq_wa_cmd_w2 = g.cmd_op_16;
        g.seq_wa_cmd_ofs = g.cmd_op_17;
        any = any || g.cmd_op_16 || g.cmd_op_17;
    }
    if (any) g.*S::cmd_chan = g.chan_idx & 7;
    if (op_w01) {
        g.*S::cmd_d0 = g.cmd_param1;
        g.*S::cmd_d1 = g.cmd_param2;
    }
    if constexpr (S::kSecondSum) {
        if (g.cmd_op_16) g.seq_wa_cmd_d2 = g.cmd_param3;
        if (g.cmd_op_17) g.seq_wa_cmd_d3 = g.cmd_param1;
    }
}

// ---- Steps -------------------------------------------------------------------------------------------

// Side A after the first sum: acc2 + acc + u*w1 (steps 7 to 10), then the high word + offset
// (11 and 12); with word 0 written as 0 the run goes from step 6 to 11.
void second_sum_steps(Unit& g, CData step, const Before& o, Product mul) {
    const CData c = g.seq_wa_chan & 7;
    const bool ready = g.seq_wa_opnd_req;
    const auto next = [&](CData n) { g.seq_wa_step_nxt = n; };
    switch (step) {
    case 7:
        if (o.ovf_neg) {
            g.seq_wa_sum = kMin64; g.seq_wa_add_a = 0;
        } else if (o.ovf_pos) {
            g.seq_wa_sum = kMax64; g.seq_wa_add_a = 0xFFFFFFFF;
        } else {
            g.seq_wa_sum = with_hi(o.sum, o.slo()); g.seq_wa_add_a = o.sum_lo();
        }
        g.seq_wa_add_b = static_cast<IData>(o.acc2); g.seq_wa_add_cin = 0;
        next(8);
        break;
    case 8:
        g.seq_wa_sum = with_lo(o.sum, o.slo());
        g.seq_wa_add_a = o.sum_hi(); g.seq_wa_add_b = static_cast<IData>(o.acc2 >> 32); g.seq_wa_add_cin = o.carry();
        next(9);
        break;
    case 9:
        if (!ready) break;
        if (o.ovf_neg) {
            g.seq_wa_sum = kMin64; g.seq_wa_add_b = 0;
        } else if (o.ovf_pos) {
            g.seq_wa_sum = kMax64; g.seq_wa_add_b = 0xFFFFFFFF;
        } else {
            g.seq_wa_sum = with_hi(o.sum, o.slo()); g.seq_wa_add_b = o.sum_lo();
        }
        g.seq_wa_hi_hold = mul.hi; g.seq_wa_add_a = mul.lo; g.seq_wa_add_cin = 0;
        next(10);
        break;
    case 10:
        g.seq_wa_acc2[c] = o.sum;
        g.seq_wa_add_a = o.hold; g.seq_wa_add_b = o.sum_hi(); g.seq_wa_add_cin = o.carry();
        next(11);
        break;
    case 11:
        g.seq_wa_add_a = o.slo(); g.seq_wa_add_b = o.ofs; g.seq_wa_add_cin = 0;
        next(12);
        break;
    case 12:
        g.seq_wa_result_nxt = sat32(o.ovf_neg, o.ovf_pos, o.slo());
        g.seq_wa_done_nxt = 1;
        g.seq_wa_idle = 1;
        next(0);
        break;
    default:  // 13 to 15
        g.seq_wa_idle = 1;
        next(0);
        break;
    }
}

// One side's step: take the operand and channel (0), multiply (1 to 3), acc + u*w (low word 3,
// high word 4), the next product (5) and the saturated sum into the accumulator (6). Side B
// ends at 7 with the saturated high word; side A goes on to the second sum.
template <class S>
void side_steps(Unit& g, const Before& o, Product mul) {
    const CData c = g.*S::chan & 7;
    const bool ready = g.*S::opnd_req;
    const bool ovf_neg = g.*S::ovf_neg, ovf_pos = g.*S::ovf_pos;
    const auto next = [&](CData n) { g.*S::step_nxt = n; };
    const CData step = S::step(g);
    switch (step) {
    case 0:
        if (!(g.*S::start)) break;
        g.*S::idle = 0;
        g.*S::opnd_nxt = g.*S::sw_mode ? g.cmd_param1 : g.*S::auto_opnd;
        g.*S::chan_nxt = (g.*S::sw_mode ? g.chan_idx : g.*S::auto_chan) & 7;
        next(1);
        break;
    case 1: g.*S::mul_start = 1; next(2); break;
    case 2: next(3); break;
    case 3:
        if (!ready) break;
        g.*S::hi_hold = mul.hi; g.*S::add_a = mul.lo;
        g.*S::add_b = static_cast<IData>(o.acc); g.*S::add_cin = 0;
        g.*S::mul_start = 1;
        next(4);
        break;
    case 4:
        g.*S::sum = with_lo(o.sum, o.slo());
        g.*S::add_a = o.hold; g.*S::add_b = static_cast<IData>(o.acc >> 32); g.*S::add_cin = o.carry();
        next(5);
        break;
    case 5:
        if (!ready) break;
        g.*S::sum = with_hi(o.sum, o.slo());
        g.*S::hi_hold = mul.hi; g.*S::add_a = mul.lo;
        g.*S::add_b = o.sum_lo(); g.*S::add_cin = 0;
        if constexpr (S::kSecondSum) g.seq_wa_mul_start = bit_of(o.w0_zero, c) ? 0 : 1;
        next(6);
        break;
    case 6:
        (g.*S::acc)[c] = sat64(ovf_neg, ovf_pos, o.sum);
        g.*S::add_a = o.hold;
        g.*S::add_b = sat32(ovf_neg, ovf_pos, o.sum_hi());
        g.*S::add_cin = o.carry();
        if constexpr (S::kSecondSum) {
            g.seq_wa_sum = with_lo(o.sum, o.slo());
            next(bit_of(o.w0_zero, c) ? 11 : 7);
        } else {
            next(7);
        }
        break;
    default:
        if constexpr (S::kSecondSum) {
            second_sum_steps(g, step, o, mul);
        } else {  // 7
            g.seq_wb_sat_result = sat32(o.ovf_neg, o.ovf_pos, o.slo());
            g.seq_wb_done_nxt = 1;
            g.seq_wb_idle = 1;
            next(0);
        }
        break;
    }
}

template <class S>
void side_reset(Unit& g) {
    g.*S::idle = 1;
    g.*S::step_nxt = g.*S::chan_nxt = 0;
    g.*S::opnd_nxt = 0;
    g.*S::done_nxt = 0;
    g.*S::add_a = g.*S::add_b = 0;
    g.*S::add_cin = 0;
    g.*S::sum = 0;
    g.*S::hi_hold = 0;
    g.*S::mul_start = 0;
    g.*S::cmd_w01 = g.*S::cmd_clr = g.*S::cmd_chan = 0;
    g.*S::cmd_d0 = g.*S::cmd_d1 = 0;
    for (int ch = 0; ch < 8; ++ch) (g.*S::acc)[ch] = 0;
    if constexpr (S::kSecondSum) {
        g.seq_wa_result_nxt = 0;
        g.seq_wa_w0_zero = 0;
        g.seq_wa_cmd_w2 = g.seq_wa_cmd_ofs = 0;
        g.seq_wa_cmd_d2 = g.seq_wa_cmd_d3 = 0;
        for (int ch = 0; ch < 8; ++ch) {
            g.seq_wa_chan_ofs[ch] = 0;
            g.seq_wa_acc2[ch] = 0;
        }
        g.seq_wa_chan_w_clr = 0xFF;  // the result commit clears every channel's words
    } else {
        g.seq_wb_sat_result = 0;
        g.seq_wb_chan_w_clr = 1;     // the result commit clears every channel's words
    }
}

template <class S>
void adder_outputs(Unit& g) {
    g.*S::add_sum = add33(g.*S::add_a, g.*S::add_b, g.*S::add_cin);
    g.*S::add_ovf_neg = add_ovf_neg(g.*S::add_a, g.*S::add_b, g.*S::add_sum);
    g.*S::add_ovf_pos = add_ovf_pos(g.*S::add_a, g.*S::add_b, g.*S::add_sum);
}

// An edge with a port request, a port command or a busy side.
__attribute__((noinline)) unsigned words_run(Unit& g, Product wa_before, Product wb_before) {
    const Before a = before_edge<SideA>(g);
    const Before b = before_edge<SideB>(g);

    unsigned stepped = 0;
    ports<SideA>(g);
    ports<SideB>(g);
    if (g.seq_wa_busy) {
        side_steps<SideA>(g, a, wa_before);
        stepped |= kSideA;
    }
    if (g.seq_wb_busy) {
        side_steps<SideB>(g, b, wb_before);
        stepped |= kSideB;
    }
    port_registers<SideA>(g);
    port_registers<SideB>(g);
    return stepped;
}

}  // namespace

void words_reset(Unit& g) {
    side_reset<SideA>(g);
    side_reset<SideB>(g);
}

unsigned words_step(Unit& g, Product wa_before, Product wb_before, bool full) {
    g.seq_wa_done_nxt = 0;
    g.seq_wb_done_nxt = 0;
    g.seq_wa_mul_start = 0;
    g.seq_wb_mul_start = 0;
    // No port request registered, no port command at this edge and neither side busy: nothing moves.
    // (Neighbouring flags read as one word: side A's four requests, side B's two, the commands 0x07
    // to 0x09 and 0x15 to 0x17, the two busy flags.)
    const Arith& a = g;
    const Cmd& r = g;
    if (!full && (bytes_at<4>(a, offsetof(Arith, seq_wa_cmd_w01)) | bytes_at<2>(a, offsetof(Arith, seq_wb_cmd_w01))
                  | bytes_at<4>(r, offsetof(Cmd, cmd_op_07)) | bytes_at<2>(r, offsetof(Cmd, cmd_op_16))
                  | bytes_at<2>(r, offsetof(Cmd, seq_wa_busy))) == 0)
        return 0;
    return words_run(g, wa_before, wb_before);
}

void words_outputs(Unit& g, unsigned sides) {
    if (sides & kSideA) adder_outputs<SideA>(g);
    if (sides & kSideB) adder_outputs<SideB>(g);
}

}  // namespace unit_arith
