// Interrupt arbitration of the four harts, the registered peripheral interrupt lines, and the
// two small pieces of hart-side logic evaluated with the arbitration: the fetch indices into the
// harts' bank arrays and the rounding mode of each hart's floating-point request.
//
// The decision starts from the CSR file's hold registers, so an interrupt once chosen stays
// chosen (whatever else becomes pending) until a trap entered on the pipeline's interrupt-side
// request clears it. The registered cause flags are not cleared when MIE drops before the trap
// is entered; they stay until the next such trap.
#include "Vtestbench__Syms.h"
#include "frame/bits.h"

namespace {

using Core = Vtestbench_processor_core;

void arbitrate(Core& c, unsigned k) {
    bool take = bit(c.irq_take_q, k);
    bool ext = bit(c.irq_ext_q, k);
    bool sw = bit(c.irq_sw_q, k);
    bool tmr = bit(c.irq_timer_q, k);
    bool dbg = bit(c.dbg_take_q, k);

    const bool mie = bit(c.mstatus_mie, k);
    const bool e = mie && bit(c.ext_irq_pending, k) && bit(c.mie_meie, k);
    const bool s = mie && bit(c.msip, k) && bit(c.mie_msie, k);
    const bool t = mie && bit(c.mtip, k) && bit(c.mie_mtie, k);
    const bool d = bit(c.hart_dbg_req, k) && !bit(c.dbg_req_q, k);

    // External, then software, then timer; the debug entry only when none of the three holds.
    if (e) {
        if (!take) take = ext = true;
    } else if (s) {
        if (!take) take = sw = true;
    } else if (t) {
        if (!take) take = tmr = true;
    } else if (d) {
        dbg = true;
    }
    // A clear in the same cycle beats a new set.
    if (bit(c.dbg_trap_taken, k)) dbg = false;
    if (bit(c.exc_trap_taken, k)) take = ext = sw = tmr = false;

    c.irq_take = with_bit(c.irq_take, k, take);
    c.irq_cause_ext = with_bit(c.irq_cause_ext, k, ext);
    c.irq_cause_sw = with_bit(c.irq_cause_sw, k, sw);
    c.irq_cause_timer = with_bit(c.irq_cause_timer, k, tmr);
    c.dbg_take = with_bit(c.dbg_take, k, dbg);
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
    for (unsigned k = 0; k < 4; ++k) {
        arbitrate(c, k);
        const IData a = fetch_source(c, k);
        c.fetch_idx_w1024[k] = static_cast<SData>((a >> 1) & 0x3FF);
        c.fetch_idx_w128[k] = static_cast<CData>((a >> 4) & 0x7F);
        c.fpu_req_rm[k] = static_cast<CData>((c.hart_fpu_rm_word[k] >> 5) & 7);
    }
}
