// Interrupt arbitration of the four harts, the registered peripheral interrupt lines, and the
// two small pieces of hart-side logic evaluated with the arbitration: the fetch indices into the
// harts' bank arrays and the rounding mode of each hart's floating-point request.
//
// The decision starts from the CSR file's hold registers, so an interrupt once chosen stays
// chosen (whatever else becomes pending) until a trap entered on the pipeline's interrupt-side
// request clears it. The registered cause flags are not cleared when MIE drops before the trap
// is entered; they stay until the next such trap.
#include <cstdint>
#include <cstring>

#include "Vtestbench__Syms.h"
#include "frame/bits.h"

namespace {

using Core = Vtestbench_processor_core;

// The four harts at once, bit k of every vector belonging to hart k.
void arbitrate(Core& c) {
    const unsigned take_q = c.irq_take_q;
    unsigned ext = c.irq_ext_q, sw = c.irq_sw_q, tmr = c.irq_timer_q, dbg = c.dbg_take_q;

    const unsigned mie = c.mstatus_mie;
    const unsigned e = mie & c.ext_irq_pending & c.mie_meie;
    const unsigned s = mie & c.msip & c.mie_msie & ~e;
    const unsigned t = mie & c.mtip & c.mie_mtie & ~e & ~s;
    const unsigned d = c.hart_dbg_req & ~c.dbg_req_q & ~e & ~s & ~t;

    // External, then software, then timer, each only where none is taken yet; the debug entry only
    // when none of the three holds.
    const unsigned fresh = ~take_q;
    ext |= e & fresh;
    sw |= s & fresh;
    tmr |= t & fresh;
    unsigned take = take_q | e | s | t;
    dbg |= d;
    // A clear in the same cycle beats a new set.
    dbg &= ~static_cast<unsigned>(c.dbg_trap_taken);
    const unsigned keep = ~static_cast<unsigned>(c.exc_trap_taken);
    take &= keep;
    ext &= keep;
    sw &= keep;
    tmr &= keep;

    const auto merge = [](CData v, unsigned low) { return static_cast<CData>((v & 0xF0u) | (low & 0xFu)); };
    c.irq_take = merge(c.irq_take, take);
    c.irq_cause_ext = merge(c.irq_cause_ext, ext);
    c.irq_cause_sw = merge(c.irq_cause_sw, sw);
    c.irq_cause_timer = merge(c.irq_cause_timer, tmr);
    c.dbg_take = merge(c.dbg_take, dbg);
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
    // Without a fill that holds or feeds a hart, every hart fetches from its next PC. The four
    // harts' indices and rounding modes are formed as the words their arrays make.
    const bool plain = !(c.refill_active && !bit(c.refill_state_hi, 1)) && (c.fill_hold_vec & 0xFu) == 0;
    IData a[4];
    if (plain) std::memcpy(a, c.hart_next_pc, sizeof a);
    else for (unsigned k = 0; k < 4; ++k) a[k] = fetch_source(c, k);
    // Two harts' words at a time: hart 2j's field in the low half of pair j, hart 2j + 1's in the
    // high half, each moved down to its place in the packed word.
    std::uint64_t pc[2], rmw[2];
    std::memcpy(pc, a, sizeof pc);
    std::memcpy(rmw, c.hart_fpu_rm_word, sizeof rmw);
    const auto pair16 = [](std::uint64_t w) {  // bits 10..1 of both halves, 16 bits apart
        const std::uint64_t v = (w >> 1) & 0x000003FF000003FFull;
        return (v | (v >> 16)) & 0xFFFFFFFFull;
    };
    const auto pair8 = [](std::uint64_t w, unsigned shift, std::uint64_t mask) {  // both halves' field, 8 bits apart
        const std::uint64_t v = (w >> shift) & mask;
        return static_cast<std::uint32_t>((v | (v >> 24)) & 0xFFFFu);
    };
    const std::uint64_t i1024 = pair16(pc[0]) | (pair16(pc[1]) << 32);
    const std::uint32_t i128 = pair8(pc[0], 4, 0x0000007F0000007Full) | (pair8(pc[1], 4, 0x0000007F0000007Full) << 16);
    const std::uint32_t rm = pair8(rmw[0], 5, 0x0000000700000007ull) | (pair8(rmw[1], 5, 0x0000000700000007ull) << 16);
    static_assert(sizeof c.fetch_idx_w1024 == sizeof i1024 && sizeof c.fetch_idx_w128 == sizeof i128
                      && sizeof c.fpu_req_rm == sizeof rm,
                  "four harts' elements in one word");
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "element k at the word's k-th place");
    std::memcpy(c.fetch_idx_w1024, &i1024, sizeof i1024);
    std::memcpy(c.fetch_idx_w128, &i128, sizeof i128);
    std::memcpy(c.fpu_req_rm, &rm, sizeof rm);
}
