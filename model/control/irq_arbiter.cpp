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

#include <simde/x86/sse2.h>

#include "Vtestbench__Syms.h"
#include "frame/bits.h"

namespace {

using Core = Vtestbench_processor_core;

// The four harts at once, bit k of every vector belonging to hart k. The five hold registers
// (take, the three causes, the debug entry) and the five outputs each lie side by side, byte j of a
// word for register j; only their low four bits are the harts'.
void arbitrate(Core& c) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "register j in byte j");
    const std::uint64_t held = load_bytes<5>(&c.irq_take_q);
    std::uint64_t out = load_bytes<5>(&c.irq_take);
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
    // Without a fill that holds or feeds a hart, every hart fetches from its next PC. The four
    // harts' indices and rounding modes are formed as the words their arrays make.
    const bool plain = !(c.refill_active && !bit(c.refill_state_hi, 1)) && (c.fill_hold_vec & 0xFu) == 0;
    IData a[4];
    if (plain) std::memcpy(a, c.hart_next_pc, sizeof a);
    else for (unsigned k = 0; k < 4; ++k) a[k] = fetch_source(c, k);
    // The four harts' fields at once, hart k's word in 32-bit lane k, narrowed to the lanes of the
    // packed arrays (every field fits its lane, so the saturating packs keep it as it is).
    static_assert(sizeof c.fetch_idx_w1024 == 8 && sizeof c.fetch_idx_w128 == 4 && sizeof c.fpu_req_rm == 4
                      && sizeof c.hart_fpu_rm_word == 16,
                  "four harts' elements in one word");
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "element k at the word's k-th place");
    const simde__m128i pc = simde_mm_loadu_si128(reinterpret_cast<const simde__m128i*>(a));
    const simde__m128i rmw = simde_mm_loadu_si128(reinterpret_cast<const simde__m128i*>(c.hart_fpu_rm_word));
    const simde__m128i i1024 = simde_mm_and_si128(simde_mm_srli_epi32(pc, 1), simde_mm_set1_epi32(0x3FF));  // bits 10..1
    const simde__m128i i128 = simde_mm_and_si128(simde_mm_srli_epi32(pc, 4), simde_mm_set1_epi32(0x7F));    // bits 10..4
    const simde__m128i rm = simde_mm_and_si128(simde_mm_srli_epi32(rmw, 5), simde_mm_set1_epi32(0x7));      // bits 7..5
    simde_mm_storel_epi64(reinterpret_cast<simde__m128i*>(c.fetch_idx_w1024), simde_mm_packs_epi32(i1024, i1024));
    const simde__m128i bytes = simde_mm_packus_epi16(simde_mm_packs_epi32(i128, rm), simde_mm_setzero_si128());
    const std::uint64_t both = static_cast<std::uint64_t>(simde_mm_cvtsi128_si64(bytes));
    const std::uint32_t lo = static_cast<std::uint32_t>(both), hi = static_cast<std::uint32_t>(both >> 32);
    std::memcpy(c.fetch_idx_w128, &lo, sizeof lo);
    std::memcpy(c.fpu_req_rm, &hi, sizeof hi);
}
