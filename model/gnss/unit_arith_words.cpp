// Word multiply-accumulate engines. A run multiplies a 32-bit operand by a channel's unsigned
// coefficient words on the engine's multiplier copy and adds the products into the channel's
// 64-bit accumulators, 32 bits per clock on one adder (low word first, the carry in the carry-in
// register), with saturation where the steps say.
//   Side A: acc += u*w2; acc2 += acc + u*w1 (unless word 0 was written as 0); result =
//           sat32(high word of (acc2 + u*w0), or of (acc + u*w1) on the short path, + offset).
//   Side B: acc += u*w1; output = sat32(high word of (acc + u*w0)).
// The step, channel, operand and product-ready registers belong to the result commit (this block
// writes their next values); channel-word writes go out as write requests.
#include "gnss/unit_arith.h"

namespace unit_arith {

namespace {

// The adder registers and running sum of one engine as they stood before the edge.
struct Adder {
    IData a, b;
    CData cin;
    QData sum;
    IData hold;
    uint64_t s;       // a + b + cin, 33 bits
    bool ovf_neg, ovf_pos;

    IData slo() const { return static_cast<IData>(s); }
    CData carry() const { return static_cast<CData>((s >> 32) & 1); }
    IData sumLo() const { return static_cast<IData>(sum); }
    IData sumHi() const { return static_cast<IData>(sum >> 32); }
};

uint64_t add33(IData a, IData b, CData cin) { return static_cast<uint64_t>(a) + b + cin; }

bool addOvfNeg(IData a, IData b, uint64_t s) { return bitOf(a, 31) && bitOf(b, 31) && !((s >> 31) & 1); }
bool addOvfPos(IData a, IData b, uint64_t s) { return !bitOf(a, 31) && !bitOf(b, 31) && ((s >> 31) & 1); }

Adder snapshot(IData a, IData b, CData cin, QData sum, IData hold) {
    Adder r{a, b, cin, sum, hold, add33(a, b, cin), false, false};
    r.ovf_neg = addOvfNeg(a, b, r.s);
    r.ovf_pos = addOvfPos(a, b, r.s);
    return r;
}

QData withLo(QData v, IData lo) { return (v & 0xFFFFFFFF00000000ULL) | lo; }
QData withHi(QData v, IData hi) { return (v & 0xFFFFFFFFULL) | (static_cast<QData>(hi) << 32); }

QData sat64(bool neg, bool pos, QData v) { return neg ? kMin64 : pos ? kMax64 : v; }
IData sat32(bool neg, bool pos, IData v) { return neg ? kNeg32 : pos ? kPos32 : v; }

// ---- Command ports ----------------------------------------------------------------------------------

void sideAPorts(Unit& g) {
    const CData ch = g.seq_wa_cmd_chan & 7;
    if (g.seq_wa_cmd_w01) {
        g.seq_wa_chan_w01_wr = 1;
        g.seq_wa_chan_w01_wr_idx = ch;
        g.seq_wa_chan_w0_wr_val = g.seq_wa_cmd_d0;
        g.seq_wa_chan_w1_wr_val = g.seq_wa_cmd_d1;
        const CData bitc = static_cast<CData>(1U << ch);
        g.seq_wa_w0_zero = static_cast<CData>(g.seq_wa_cmd_d0 == 0 ? g.seq_wa_w0_zero | bitc : g.seq_wa_w0_zero & ~bitc);
    }
    if (g.seq_wa_cmd_w2) {
        g.seq_wa_chan_w2_wr = 1;
        g.seq_wa_chan_w2_wr_idx = ch;
        g.seq_wa_chan_w2_wr_val = g.seq_wa_cmd_d2;
    }
    if (g.seq_wa_cmd_ofs) g.seq_wa_chan_ofs[ch] = g.seq_wa_cmd_d3;
    if (g.seq_wa_cmd_clr) {
        g.seq_wa_chan_ofs[ch] = 0;
        g.seq_wa_acc[ch] = 0;
        g.seq_wa_acc2[ch] = 0;
    }
}

void sideAPortRegisters(Unit& g) {
    g.seq_wa_cmd_w01 = g.cmd_op_15;
    g.seq_wa_cmd_w2 = g.cmd_op_16;
    g.seq_wa_cmd_ofs = g.cmd_op_17;
    g.seq_wa_cmd_clr = g.cmd_op_07;
    if (g.cmd_op_15 || g.cmd_op_16 || g.cmd_op_17 || g.cmd_op_07) g.seq_wa_cmd_chan = g.chan_idx & 7;
    if (g.cmd_op_15) {
        g.seq_wa_cmd_d0 = g.cmd_param1;
        g.seq_wa_cmd_d1 = g.cmd_param2;
    }
    if (g.cmd_op_16) g.seq_wa_cmd_d2 = g.cmd_param3;
    if (g.cmd_op_17) g.seq_wa_cmd_d3 = g.cmd_param1;
}

void sideBPorts(Unit& g) {
    const CData ch = g.seq_wb_cmd_chan & 7;
    if (g.seq_wb_cmd_w01) {
        g.seq_wb_chan_w01_wr = 1;
        g.seq_wb_chan_w01_wr_idx = ch;
        g.seq_wb_chan_w0_wr_val = g.seq_wb_cmd_d0;
        g.seq_wb_chan_w1_wr_val = g.seq_wb_cmd_d1;
    }
    if (g.seq_wb_cmd_clr) g.seq_wb_acc[ch] = 0;
}

void sideBPortRegisters(Unit& g) {
    g.seq_wb_cmd_w01 = g.cmd_op_08;
    g.seq_wb_cmd_clr = g.cmd_op_09;
    if (g.cmd_op_08 || g.cmd_op_09) g.seq_wb_cmd_chan = g.chan_idx & 7;
    if (g.cmd_op_08) {
        g.seq_wb_cmd_d0 = g.cmd_param1;
        g.seq_wb_cmd_d1 = g.cmd_param2;
    }
}

// ---- Side A ------------------------------------------------------------------------------------------

void sideASteps(Unit& g, const Adder& o, QData acc, QData acc2, IData ofs, Product mul) {
    const CData c = g.seq_wa_chan & 7;
    const bool z = bitOf(g.seq_wa_w0_zero, c);
    const bool ready = g.seq_wa_opnd_req;
    const bool ovf_neg = g.seq_wa_ovf_neg, ovf_pos = g.seq_wa_ovf_pos;
    const auto next = [&](CData n) { g.seq_wa_step_nxt = n; };
    switch (g.seq_wa_step) {
    case 0:
        if (!g.seq_wa_start) break;
        g.seq_wa_idle = 0;
        g.seq_wa_opnd_nxt = g.seq_a_sw_mode ? g.cmd_param1 : g.seq_wa_auto_opnd;
        g.seq_wa_chan_nxt = (g.seq_a_sw_mode ? g.chan_idx : g.seq_a_auto_chan) & 7;
        next(1);
        break;
    case 1: g.seq_wa_mul_start = 1; next(2); break;
    case 2: next(3); break;
    case 3:
        if (!ready) break;
        g.seq_wa_hi_hold = mul.hi; g.seq_wa_add_a = mul.lo;
        g.seq_wa_add_b = static_cast<IData>(acc); g.seq_wa_add_cin = 0;
        g.seq_wa_mul_start = 1;
        next(4);
        break;
    case 4:
        g.seq_wa_sum = withLo(o.sum, o.slo());
        g.seq_wa_add_a = o.hold; g.seq_wa_add_b = static_cast<IData>(acc >> 32); g.seq_wa_add_cin = o.carry();
        next(5);
        break;
    case 5:
        if (!ready) break;
        g.seq_wa_sum = withHi(o.sum, o.slo());
        g.seq_wa_hi_hold = mul.hi; g.seq_wa_add_a = mul.lo;
        g.seq_wa_add_b = o.sumLo(); g.seq_wa_add_cin = 0;
        g.seq_wa_mul_start = z ? 0 : 1;
        next(6);
        break;
    case 6:
        g.seq_wa_acc[c] = sat64(ovf_neg, ovf_pos, o.sum);
        g.seq_wa_sum = withLo(o.sum, o.slo());
        g.seq_wa_add_a = o.hold;
        g.seq_wa_add_b = sat32(ovf_neg, ovf_pos, o.sumHi());
        g.seq_wa_add_cin = o.carry();
        next(z ? 11 : 7);
        break;
    case 7:
        if (o.ovf_neg) {
            g.seq_wa_sum = kMin64; g.seq_wa_add_a = 0;
        } else if (o.ovf_pos) {
            g.seq_wa_sum = kMax64; g.seq_wa_add_a = 0xFFFFFFFF;
        } else {
            g.seq_wa_sum = withHi(o.sum, o.slo()); g.seq_wa_add_a = o.sumLo();
        }
        g.seq_wa_add_b = static_cast<IData>(acc2); g.seq_wa_add_cin = 0;
        next(8);
        break;
    case 8:
        g.seq_wa_sum = withLo(o.sum, o.slo());
        g.seq_wa_add_a = o.sumHi(); g.seq_wa_add_b = static_cast<IData>(acc2 >> 32); g.seq_wa_add_cin = o.carry();
        next(9);
        break;
    case 9:
        if (!ready) break;
        if (o.ovf_neg) {
            g.seq_wa_sum = kMin64; g.seq_wa_add_b = 0;
        } else if (o.ovf_pos) {
            g.seq_wa_sum = kMax64; g.seq_wa_add_b = 0xFFFFFFFF;
        } else {
            g.seq_wa_sum = withHi(o.sum, o.slo()); g.seq_wa_add_b = o.sumLo();
        }
        g.seq_wa_hi_hold = mul.hi; g.seq_wa_add_a = mul.lo; g.seq_wa_add_cin = 0;
        next(10);
        break;
    case 10:
        g.seq_wa_acc2[c] = o.sum;
        g.seq_wa_add_a = o.hold; g.seq_wa_add_b = o.sumHi(); g.seq_wa_add_cin = o.carry();
        next(11);
        break;
    case 11:
        g.seq_wa_add_a = o.slo(); g.seq_wa_add_b = ofs; g.seq_wa_add_cin = 0;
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

// ---- Side B ------------------------------------------------------------------------------------------

void sideBSteps(Unit& g, const Adder& o, QData acc, Product mul) {
    const CData c = g.seq_wb_chan & 7;
    const bool ready = g.seq_wb_opnd_req;
    const bool ovf_neg = g.seq_wb_ovf_neg, ovf_pos = g.seq_wb_ovf_pos;
    const auto next = [&](CData n) { g.seq_wb_step_nxt = n; };
    switch (g.seq_wb_step & 7) {
    case 0:
        if (!g.seq_wb_start) break;
        g.seq_wb_idle = 0;
        g.seq_wb_opnd_nxt = g.seq_b_sw_mode ? g.cmd_param1 : g.seq_wb_auto_opnd;
        g.seq_wb_chan_nxt = (g.seq_b_sw_mode ? g.chan_idx : g.seq_b_auto_chan) & 7;
        next(1);
        break;
    case 1: g.seq_wb_mul_start = 1; next(2); break;
    case 2: next(3); break;
    case 3:
        if (!ready) break;
        g.seq_wb_hi_hold = mul.hi; g.seq_wb_add_a = mul.lo;
        g.seq_wb_add_b = static_cast<IData>(acc); g.seq_wb_add_cin = 0;
        g.seq_wb_mul_start = 1;
        next(4);
        break;
    case 4:
        g.seq_wb_sum = withLo(o.sum, o.slo());
        g.seq_wb_add_a = o.hold; g.seq_wb_add_b = static_cast<IData>(acc >> 32); g.seq_wb_add_cin = o.carry();
        next(5);
        break;
    case 5:
        if (!ready) break;
        g.seq_wb_sum = withHi(o.sum, o.slo());
        g.seq_wb_hi_hold = mul.hi; g.seq_wb_add_a = mul.lo;
        g.seq_wb_add_b = o.sumLo(); g.seq_wb_add_cin = 0;
        next(6);
        break;
    case 6:
        g.seq_wb_acc[c] = sat64(ovf_neg, ovf_pos, o.sum);
        g.seq_wb_add_a = o.hold;
        g.seq_wb_add_b = sat32(ovf_neg, ovf_pos, o.sumHi());
        g.seq_wb_add_cin = o.carry();
        next(7);
        break;
    default:  // 7
        g.seq_wb_sat_result = sat32(o.ovf_neg, o.ovf_pos, o.slo());
        g.seq_wb_done_nxt = 1;
        g.seq_wb_idle = 1;
        next(0);
        break;
    }
}

}  // namespace

void words_reset(Unit& g) {
    g.seq_wa_idle = g.seq_wb_idle = 1;
    g.seq_wa_step_nxt = g.seq_wa_chan_nxt = 0;
    g.seq_wa_opnd_nxt = 0;
    g.seq_wb_step_nxt = g.seq_wb_chan_nxt = 0;
    g.seq_wb_opnd_nxt = 0;
    g.seq_wa_done_nxt = g.seq_wb_done_nxt = 0;
    g.seq_wa_result_nxt = 0;
    g.seq_wa_add_a = g.seq_wa_add_b = g.seq_wb_add_a = g.seq_wb_add_b = 0;
    g.seq_wa_add_cin = g.seq_wb_add_cin = 0;
    g.seq_wa_sum = g.seq_wb_sum = 0;
    g.seq_wa_hi_hold = g.seq_wb_hi_hold = 0;
    g.seq_wa_mul_start = g.seq_wb_mul_start = 0;
    g.seq_wb_sat_result = 0;
    g.seq_wa_w0_zero = 0;
    g.seq_wa_cmd_w01 = g.seq_wa_cmd_w2 = g.seq_wa_cmd_ofs = g.seq_wa_cmd_clr = g.seq_wa_cmd_chan = 0;
    g.seq_wa_cmd_d0 = g.seq_wa_cmd_d1 = g.seq_wa_cmd_d2 = g.seq_wa_cmd_d3 = 0;
    g.seq_wb_cmd_w01 = g.seq_wb_cmd_clr = g.seq_wb_cmd_chan = 0;
    g.seq_wb_cmd_d0 = g.seq_wb_cmd_d1 = 0;
    for (int ch = 0; ch < 8; ++ch) {
        g.seq_wa_chan_ofs[ch] = 0;
        g.seq_wa_acc[ch] = g.seq_wa_acc2[ch] = g.seq_wb_acc[ch] = 0;
    }
    // The result commit clears every channel word.
    g.seq_wa_chan_w_clr = 0xFF;
    g.seq_wb_chan_w_clr = 1;
}

namespace {

// An edge with a port request, a port command or a busy side.
__attribute__((noinline)) unsigned words_run(Unit& g, Product wa_before, Product wb_before) {
    // Values before the edge: the adders, the running sums and the accumulators of the runs'
    // channels (a port clear at this edge must not change what a step reads).
    const Adder oa = snapshot(g.seq_wa_add_a, g.seq_wa_add_b, g.seq_wa_add_cin, g.seq_wa_sum, g.seq_wa_hi_hold);
    const Adder ob = snapshot(g.seq_wb_add_a, g.seq_wb_add_b, g.seq_wb_add_cin, g.seq_wb_sum, g.seq_wb_hi_hold);
    const QData acc_a = g.seq_wa_acc[g.seq_wa_chan & 7], acc2_a = g.seq_wa_acc2[g.seq_wa_chan & 7];
    const IData ofs_a = g.seq_wa_chan_ofs[g.seq_wa_chan & 7];
    const QData acc_b = g.seq_wb_acc[g.seq_wb_chan & 7];
    const CData w0_zero = g.seq_wa_w0_zero;

    unsigned stepped = 0;
    sideAPorts(g);
    sideBPorts(g);
    if (g.seq_wa_busy) {
        const CData new_zero = g.seq_wa_w0_zero;
        g.seq_wa_w0_zero = w0_zero;  // the step reads the zero flag before the edge
        sideASteps(g, oa, acc_a, acc2_a, ofs_a, wa_before);
        g.seq_wa_w0_zero = new_zero;
        stepped |= kSideA;
    }
    if (g.seq_wb_busy) {
        sideBSteps(g, ob, acc_b, wb_before);
        stepped |= kSideB;
    }
    sideAPortRegisters(g);
    sideBPortRegisters(g);
    return stepped;
}

}  // namespace

unsigned words_step(Unit& g, Product wa_before, Product wb_before, bool full) {
    g.seq_wa_done_nxt = 0;
    g.seq_wb_done_nxt = 0;
    g.seq_wa_mul_start = 0;
    g.seq_wb_mul_start = 0;
    // No port request registered, no port command at this edge and neither side busy: nothing moves.
    if (!full && !(g.seq_wa_cmd_w01 | g.seq_wa_cmd_w2 | g.seq_wa_cmd_ofs | g.seq_wa_cmd_clr | g.seq_wb_cmd_w01 |
          g.seq_wb_cmd_clr | g.cmd_op_15 | g.cmd_op_16 | g.cmd_op_17 | g.cmd_op_07 | g.cmd_op_08 | g.cmd_op_09 |
          g.seq_wa_busy | g.seq_wb_busy))
        return 0;
    return words_run(g, wa_before, wb_before);
}

void words_outputs(Unit& g, unsigned sides) {
    if (sides & kSideA) {
        g.seq_wa_add_sum = add33(g.seq_wa_add_a, g.seq_wa_add_b, g.seq_wa_add_cin);
        g.seq_wa_add_ovf_neg = addOvfNeg(g.seq_wa_add_a, g.seq_wa_add_b, g.seq_wa_add_sum);
        g.seq_wa_add_ovf_pos = addOvfPos(g.seq_wa_add_a, g.seq_wa_add_b, g.seq_wa_add_sum);
    }
    if (sides & kSideB) {
        g.seq_wb_add_sum = add33(g.seq_wb_add_a, g.seq_wb_add_b, g.seq_wb_add_cin);
        g.seq_wb_add_ovf_neg = addOvfNeg(g.seq_wb_add_a, g.seq_wb_add_b, g.seq_wb_add_sum);
        g.seq_wb_add_ovf_pos = addOvfPos(g.seq_wb_add_a, g.seq_wb_add_b, g.seq_wb_add_sum);
    }
}

}  // namespace unit_arith
