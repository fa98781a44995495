// Interrupt arbitration of the four harts, the registered peripheral interrupt lines, and the
// two small pieces of hart-side logic evaluated with the arbitration: the fetch indices into the
// harts' bank arrays and the rounding mode of each hart's floating-point request.
//
// The decision starts from the CSR file's hold registers, so an interrupt once chosen stays
// chosen (whatever else becomes pending) until a trap entered on the pipeline's interrupt-side
// request clears it. The registered cause flags are not cleared when MIE drops before the trap
// is entered; they stay until the next such trap.
#include <cstddef>
#include <cstdint>
#include <cstring>


#include "Vtestbench__Syms.h"
#include "frame/bits.h"

namespace {

using Core = Vtestbench_processor_core;

// The four harts at once, bit k of every vector belonging to hart k. The five hold registers
// (take, the three causes, the debug entry) and the five outputs each lie side by side, byte j of a
// word for register j; only their low four bits are the harts'.
void arbitrate(Core& c) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "register j in byte j");
    std::uint64_t held = 0, out = 0;
    std::memcpy(&held, &c.irq_take_q, 5);
    std::memcpy(&out, &c.irq_take, 5);
    constexpr std::uint64_t kLow = 0x0F0F0F0F0Full;
    const unsigned mie = c.mstatus_mie;
    if ((((mie & (c.ext_irq_pending | c.msip | c.mtip)) | c.hart_dbg_req) & 0xFu) == 0 && (held & kLow) == 0) {
        // Nothing held, no interrupt enabled and pending, no debug request: every output clears.
        out &= ~kLow;
        std::memcpy(&c.irq_take, &out, 5);
        return;
    }
    const unsigned take_q = c.irq_take_q;

    const unsigned e = mie & c.ext_irq_pending & c.mie_meie;
    const unsigned s = mie & c.msip & c.mie_msie & ~e;
    const unsigned t = mie & c.mtip & c.mie_mtie & ~e & ~s;
    const unsigned d = c.hart_dbg_req & ~c.dbg_req_q & ~e & ~s & ~t;

    // External, then software, then timer, each only where none is taken yet; the debug entry only
    // when none of the three holds.
    const unsigned fresh = ~take_q;
    const std::uint64_t sets = ((e | s | t) & 0xFFu) | (((e & fresh) & 0xFFu) << 8) | (((s & fresh) & 0xFFu) << 16)
                               | (static_cast<std::uint64_t>((t & fresh) & 0xFFu) << 24)
                               | (static_cast<std::uint64_t>(d & 0xFFu) << 32);
    // A clear in the same cycle beats a new set.
    const std::uint64_t keep = ((~static_cast<unsigned>(c.exc_trap_taken) & 0xFFu) * 0x01010101ull)
                               | (static_cast<std::uint64_t>(~static_cast<unsigned>(c.dbg_trap_taken) & 0xFFu) << 32);
    out = (out & ~kLow) | ((held | sets) & keep & kLow);
    std::memcpy(&c.irq_take, &out, 5);
}

// Hart k's fetch address in halfword units: the block fill's address while the system block
// fills this hart's line, the current PC while the fill holds the hart with its PC selected,
// else the next PC.
IData fetch_source(const Core& c, unsigned k) {
    const bool owner = c.refill_hart_onehot == (1u << k);
    const bool held = bit(c.fill_hold_vec, k);
    if (owner && !held && c.refill_active && !bit(c.refill_state_hi, 1)) return c.refill_hart_addr[k];
    if (held && bit(c.fill_pc_sel_vec, k)) return c.hart_pc_half[k];
    return c.hart_next_pc[k];
}

}  // namespace

void Vtestbench_processor_core::_sequent__core__periph_irq_lines(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    // No reset branch: the lines are sampled on the reset edge too. Bit 0 keeps its 0.
    c.core_irq_lines = static_cast<SData>(((vlSymsp->apb0.irq_lines & 0x7FFF) << 1) | (c.core_irq_lines & 1));
}

void Vtestbench_processor_core::_multiclk__core__hart_irq_arbiter(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    arbitrate(c);
    // Without a fill that holds or feeds a hart, every hart fetches from its next PC. Each hart's
    // fetch indices are fields of its fetch address, its rounding mode a field of its mode word.
    const bool plain = !(c.refill_active && !bit(c.refill_state_hi, 1)) && (c.fill_hold_vec & 0xFu) == 0;
    IData a[4];
    if (plain) std::memcpy(a, c.hart_next_pc, sizeof a);
    else for (unsigned k = 0; k < 4; ++k) a[k] = fetch_source(c, k);
    for (unsigned k = 0; k < 4; ++k) {
        c.fetch_idx_w1024[k] = static_cast<SData>((a[k] >> 1) & 0x3FF);           // bits 10..1
        c.fetch_idx_w128[k] = static_cast<CData>((a[k] >> 4) & 0x7F);             // bits 10..4
        c.fpu_req_rm[k] = static_cast<CData>((c.hart_fpu_rm_word[k] >> 5) & 0x7);  // bits 7..5
    }
}
