// The core's interrupt controller: 15 sources (IDs 1-15) with priorities shared by the harts, one
// context per hart (pending, enable, threshold, in-service set, a three-stage candidate pipeline
// into the claim register, a stack of seven preempted IDs), and the inter-hart interrupts that
// drive the sources the inter-hart source select names. Registers on device 3: a hart's write is
// latched at one edge and applied at the next, harts 0 to 3 in order; a read of the claim register
// claims at the edge after the read is presented.
#include <cstdint>
#include <cstring>

#include "frame/bits.h"
#include "system/system_block_parts.h"

namespace {

using Core = Vtestbench_processor_core;

constexpr IData kPrioBase = 0x8000;
constexpr IData kPending = 0x8080;
constexpr IData kEnable = 0x8084;
constexpr IData kThreshold = 0x8088;
constexpr IData kClaim = 0x808C;
constexpr IData kIpiSelect = 0x8200;
constexpr IData kIpiSend = 0x8204;
constexpr IData kIpiSenders = 0x8208;
constexpr SData kIpiSelectReset = 0x4000;  // source 15

// What the writes latched at the previous edge do at this edge, per hart.
struct Writes {
    bool pending[4] = {};
    SData pending_data[4] = {};
    bool complete[4] = {};  // an accepted completion of the ID in service
    IData send[4] = {};     // inter-hart send data (0 without a write)
    CData ack_req = 0;
    CData ack_mask[4] = {};
};

void apply_writes(Core& c, Writes& w) {
    for (unsigned k = 0; k < 4; ++k) {
        w.ack_mask[k] = c.ipi_ack_mask[k];
        if (!bit(c.irq_wr_req, k)) continue;
        const IData a = c.irq_wr_addr[k] & 0xFFFF;
        const IData d = c.irq_wr_data[k];
        if (a > kPrioBase && a < kPrioBase + 0x40 && (a & 3) == 0) {
            const CData p = d & 7;
            c.irq_prio[(a - kPrioBase) >> 2] = p ? p : 1;
        }
        switch (a) {
        case kPending:
            w.pending[k] = true;
            w.pending_data[k] = static_cast<SData>(d & 0xFFFE);
            break;
        case kEnable: c.irq_enable[k] = static_cast<SData>(d & 0xFFFE); break;
        case kThreshold: c.irq_threshold[k] = d & 7; break;
        case kClaim: w.complete[k] = c.irq_current[k] != 0 && (d & 0xF) == c.irq_current[k]; break;
        case kIpiSelect: c.ipi_src_sel = static_cast<SData>((d >> 1) & 0x7FFF); break;
        case kIpiSend: w.send[k] = d; break;
        case kIpiSenders:
            w.ack_req = with_bit(w.ack_req, k, true);
            w.ack_mask[k] = d & 0xF;
            break;
        default: break;
        }
    }
}

// One context: completion, pending and claim, pipeline, selection, claim register and line.
__attribute__((always_inline)) inline void context_edge(Core& c, unsigned k, const Writes& w, SData src, bool claim) {
    const CData cur_old = c.irq_current[k];
    const SData in_service_old = c.irq_in_service[k];
    const CData claim_id_old = c.irq_claim_id[k];
    const CData cand_old = c.irq_cand[k];
    const CData q1_old = c.irq_cand_q1[k];
    const CData q2_old = c.irq_cand_q2[k];
    const bool claimed_old = bit(c.irq_claimed, k);
    // The stack moves only with a completion or a claim.
    CData stack_old[7];
    if (w.complete[k] || claim) {
        for (unsigned j = 0; j < 7; ++j) stack_old[j] = c.irq_stack[k][j];
    }

    SData in_service = in_service_old;
    if (w.complete[k]) {
        in_service = static_cast<SData>(in_service & ~(1U << cur_old));
        c.irq_current[k] = stack_old[0];
        for (unsigned j = 0; j < 6; ++j) c.irq_stack[k][j] = stack_old[j + 1];
        c.irq_stack[k][6] = 0;
    }

    SData p = static_cast<SData>(c.irq_pending[k] | (src & ~in_service_old & 0xFFFE));
    if (claim) {
        p = static_cast<SData>(p & ~(1U << claim_id_old));
        in_service = static_cast<SData>(in_service | (1U << claim_id_old));
        // A completion at the same edge keeps its pop: the claimed ID stays in service without
        // becoming current.
        if (!w.complete[k]) {
            for (unsigned j = 6; j > 0; --j) c.irq_stack[k][j] = stack_old[j - 1];
            c.irq_stack[k][0] = cur_old;
            c.irq_current[k] = claim_id_old;
        }
    }
    if (w.pending[k]) p = w.pending_data[k];
    c.irq_pending[k] = p;
    c.irq_in_service[k] = in_service;

    if (claimed_old) {
        c.irq_cand_q1[k] = 0;
        c.irq_cand_q2[k] = 0;
    } else {
        c.irq_cand_q1[k] = cand_old;
        c.irq_cand_q2[k] = q1_old;
    }

    // The last eligible source of the scan wins; priorities only decide eligibility.
    CData x = c.irq_cand_q1[k];
    const SData eligible = c.irq_enable[k] & c.irq_pending[k];
    const CData floor = c.irq_prio[c.irq_current[k] & 0xF];
    // Scanned from the top: the first source that passes is the last one of the scan.
    for (unsigned e = eligible & 0xFFFEU; e != 0; e &= ~(1U << (31 - __builtin_clz(e)))) {
        const unsigned i = 31 - __builtin_clz(e);
        if (c.irq_prio[i] > c.irq_threshold[k] && c.irq_prio[i] > floor) {
            x = static_cast<CData>(i);
            break;
        }
    }
    c.irq_cand[k] = x;

    if (claim) {
        c.irq_claim_id[k] = 0;
        c.ext_irq_pending = with_bit(c.ext_irq_pending, k, false);
        c.irq_claimed = with_bit(c.irq_claimed, k, true);
    } else {
        c.irq_claimed = with_bit(c.irq_claimed, k, false);
        if (!claimed_old && claim_id_old == 0) {
            c.irq_claim_id[k] = q2_old;
            c.ext_irq_pending = with_bit(c.ext_irq_pending, k, q2_old != 0);
        }
    }
}

void ipi_edge(Core& c, const Writes& w) {
    IData send_old[4];
    CData fanout_old[4];
    for (unsigned s = 0; s < 4; ++s) {
        send_old[s] = c.ipi_send_data[s];
        fanout_old[s] = static_cast<CData>(c.ipi_fanout[s] & 0xF);
    }
    // Bit s of hart t's fan-out is bit t of hart s's send word: the 4x4 bit matrix transposed,
    // all 0 while no hart sent.
    CData fans[4] = {};
    if (((send_old[0] | send_old[1] | send_old[2] | send_old[3]) & 0xFu) != 0) {
        for (unsigned t = 0; t < 4; ++t) {
            for (unsigned s = 0; s < 4; ++s) fans[t] = with_bit(fans[t], s, bit(send_old[s], t));
        }
    }
    for (unsigned t = 0; t < 4; ++t) {
        c.ipi_fanout[t] = fans[t];
        CData senders = c.ipi_senders[t];
        if (bit(c.ipi_ack_req, t)) senders = static_cast<CData>(senders & ~c.ipi_ack_mask[t]);
        senders = static_cast<CData>((senders | fanout_old[t]) & 0xF);
        c.ipi_senders[t] = senders;
        c.ipi_irq_lines[t] = senders ? static_cast<SData>((c.ipi_src_sel & 0x7FFF) << 1) : 0;
    }
    for (unsigned k = 0; k < 4; ++k) {
        c.ipi_send_data[k] = w.send[k];
        c.ipi_ack_mask[k] = w.ack_mask[k];
    }
    c.ipi_ack_req = w.ack_req;
}

// The four contexts at an edge that moves none of them: no write latched, the candidate pipeline
// and the claim registers empty, no hart claimed at the last edge, no external interrupt pending,
// no source about to enter a pending set (every source up is pending or in service already), and
// no pending source enabled. Each context's edge would then store the values it holds.
// A model that runs every block in full (Vtestbench__Syms::runAllBlocks) takes the full edge.
bool contexts_quiet(const Core& c) {
    const auto lanes16 = [](const SData (&v)[4]) {
        std::uint64_t x;
        std::memcpy(&x, v, sizeof x);
        return x;
    };
    const auto lanes8 = [](const CData (&v)[4]) {
        std::uint32_t x;
        std::memcpy(&x, v, sizeof x);
        return x;
    };
    if (((c.irq_wr_req | c.irq_claimed | c.ext_irq_pending) & 0xF) != 0) return false;
    if ((lanes8(c.irq_claim_id) | lanes8(c.irq_cand) | lanes8(c.irq_cand_q1) | lanes8(c.irq_cand_q2)) != 0) return false;
    constexpr std::uint64_t kSources = 0xFFFEFFFEFFFEFFFEULL;  // bit 0 of every lane is no source
    const std::uint64_t pending = lanes16(c.irq_pending);
    const std::uint64_t src = (c.core_irq_lines * 0x0001000100010001ULL) | lanes16(c.fft_irq_word) |
                              lanes16(c.dev4_irq_src) | lanes16(c.ipi_irq_lines);
    return (((src & ~lanes16(c.irq_in_service) & ~pending) | (lanes16(c.irq_enable) & pending)) & kSources) == 0;
}

}  // namespace

void irq_ctrl_reset(Core& c) {
    c.irq_prio[0] = 0;
    for (unsigned i = 1; i < 16; ++i) c.irq_prio[i] = 1;
    for (unsigned k = 0; k < 4; ++k) {
        c.irq_pending[k] = c.irq_enable[k] = c.irq_in_service[k] = 0;
        c.irq_threshold[k] = c.irq_claim_id[k] = c.irq_current[k] = 0;
        c.irq_cand[k] = c.irq_cand_q1[k] = c.irq_cand_q2[k] = 0;
        for (CData& e : c.irq_stack[k]) e = 0;
        c.dev4_irq_copy[k] = c.dev4_irq_src[k] = 0;
        c.irq_wr_addr[k] = c.irq_wr_data[k] = 0;
        c.ipi_send_data[k] = c.ipi_fanout[k] = 0;
        c.ipi_senders[k] = c.ipi_ack_mask[k] = 0;
        c.ipi_irq_lines[k] = 0;
    }
    c.irq_claimed = 0;
    c.ext_irq_pending = 0;
    c.irq_wr_req = 0;
    c.dev3_ack = 0;
    c.ipi_src_sel = kIpiSelectReset;
    c.ipi_ack_req = 0;
}

namespace {

// The full edge of the contexts and of the inter-hart interrupts (out of line: the quiet edge
// below needs none of its registers).
__attribute__((noinline)) void contexts_edge(Core& c) {
    Writes w;
    // Source vectors and claims from the values before the edge.
    SData src[4];
    bool claim[4];
    for (unsigned k = 0; k < 4; ++k) {
        src[k] = static_cast<SData>(c.core_irq_lines | c.fft_irq_word[k] | c.dev4_irq_src[k] | c.ipi_irq_lines[k]);
        claim[k] = bit(c.sysreg_rd_sel, k) && (c.irq_bus_addr[k] & 0xFFFF) == kClaim && c.irq_claim_id[k] != 0;
    }
    apply_writes(c, w);
#pragma GCC unroll 4
    for (unsigned k = 0; k < 4; ++k) context_edge(c, k, w, src[k], claim[k]);
    ipi_edge(c, w);
}

// The inter-hart interrupts' edge without a write: the acknowledge masks are kept.
__attribute__((noinline)) void ipi_only_edge(Core& c) {
    Writes w;
    for (unsigned k = 0; k < 4; ++k) w.ack_mask[k] = c.ipi_ack_mask[k];
    ipi_edge(c, w);
}

}  // namespace

void irq_ctrl_edge(Core& c, bool full) {
    if (!full && contexts_quiet(c)) {
        // Without a write, the inter-hart interrupts move only with a send or an acknowledge
        // latched at the last edge, or a send on its way to the senders' sets.
        std::uint32_t fanout;
        std::memcpy(&fanout, c.ipi_fanout, sizeof fanout);
        std::uint64_t sent[2];  // the four send words as two words of two
        static_assert(sizeof sent == sizeof c.ipi_send_data, "the four harts' send words");
        std::memcpy(sent, c.ipi_send_data, sizeof sent);
        if ((sent[0] | sent[1] | fanout | c.ipi_ack_req) != 0) ipi_only_edge(c);
    } else {
        contexts_edge(c);
    }

    // The device-4 lines' copy is loaded by the post stage, where the lines are computed.
    {
        std::uint64_t lines;
        std::memcpy(&lines, c.dev4_irq_copy, sizeof lines);
        lines = (lines & 0x7FFF7FFF7FFF7FFFULL) << 1;
        std::memcpy(c.dev4_irq_src, &lines, sizeof lines);
    }

    for (unsigned rest = c.irq_bus_wr & 0xFu; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        c.irq_wr_addr[k] = c.irq_bus_addr[k];
        c.irq_wr_data[k] = c.irq_bus_wdata[k];
    }
    c.irq_wr_req = c.irq_bus_wr & 0xF;
}
