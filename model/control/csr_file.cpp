// The harts' CSR file: machine-mode CSRs, trap entry and return, the 63-bit counters, the
// custom CSRs, the device-2 reset requests and the core's APB request register.
//
// One sequential block on the rising edge of clk or the falling edge of sys_rstn, the last of the
// three blocks of the core system block's domain. It runs after every other state-holding block
// of the core in the pass, so the values it samples from other blocks are those before the edge;
// the registers it loads are read before the edge by the blocks that ran earlier. It also holds
// the system bus's response stage and commits two vectors the system block computed at this
// edge. The four harts' CSR sets are one design, indexed by hart.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <simde/x86/sse2.h>

#include "control/csr_map.h"

#include "Vtestbench__Syms.h"
#include "frame/kept_records.h"
#include "frame/bits.h"
#include "system/guard.h"
#include "system/sys_bus.h"

namespace {

using Core = Vtestbench_processor_core;

constexpr IData kMtvecReset = 0x00000104;
constexpr IData kHighMask = 0x7FFFFFFF;  // the counters' high parts hold 31 bits
constexpr IData k7cbReset = 2;

void reset_hart(Core& c, unsigned k) {
    c.mstatus_mpp[k] = 3;
    c.mstatus_fs[k] = 1;
    c.mtvec[k] = kMtvecReset;
    c.mepc[k] = c.mcause[k] = c.mtval[k] = c.mscratch[k] = 0;
    c.csr_fflags[k] = c.csr_frm[k] = 0;
    c.mcycle[k] = c.mcycleh[k] = c.minstret[k] = c.minstreth[k] = 0;
    c.bound_lo_reg[k] = c.bound_hi_reg[k] = 0;
    c.csr_wr_data[k] = c.csr_wr_addr[k] = 0;
    c.rstreg_wr_addr[k] = c.rstreg_wr_data[k] = 0;
}

void reset(Core& c) {
    for (unsigned k = 0; k < 4; ++k) reset_hart(c, k);
    c.user_mode = c.mstatus_mie = c.mstatus_mpie = 0;
    c.mie_msie = c.mie_mtie = c.mie_meie = 0;
    c.mcounteren_cy = c.mcounteren_tm = c.mcounteren_ir = 0;
    c.mcountinhibit_cy = c.mcountinhibit_ir = 0;
    c.mcycle_carry = c.minstret_carry = 0;
    c.csr_bound_en = 0;
    c.pmp_csr_write = 0;
    c.csr_7cb = k7cbReset;
    c.csr_cache_bypass = 1;
    c.exc_req_q = c.dbg_req_q = c.mret_req_q = 0;
    c.exc_trap_taken = c.dbg_trap_taken = 0;
    c.irq_take_q = c.irq_take_q2 = 0;
    c.irq_ext_q = c.irq_sw_q = c.irq_timer_q = c.dbg_take_q = 0;
    c.rstreg_wr_pending = 0;
    c.core_reset_strobe = c.full_reset_strobe = 0;
    c.apb_req_addr = c.apb_req_wdata = 0;
    c.apb_req_wstrb = c.apb_req_rsize = c.apb_req_loaded = 0;
}

// The four harts' 63-bit counters of one kind, stepped where bit k of `step` is set (hart k): the
// low word steps, and the high part steps one clock after the low word was seen at 0xFFFFFFFE,
// which is when the low word wraps. The four low words step as one vector, hart k's in lane k.
typedef IData CounterWords __attribute__((vector_size(16)));
static_assert(sizeof(CounterWords) == 4 * sizeof(IData), "four harts' low words");

// Lane k all ones where bit k of the index is set.
constexpr struct LaneSelects {
    alignas(16) IData of[16][4];
    constexpr LaneSelects() : of{} {
        for (unsigned v = 0; v < 16; ++v)
            for (unsigned k = 0; k < 4; ++k) of[v][k] = ((v >> k) & 1) ? 0xFFFFFFFFu : 0u;
    }
} kLaneSelects;

void count(IData (&lo)[4], IData (&hi)[4], CData& carry, unsigned step) {
    step &= 0xFu;
    if (step == 0) return;
    for (unsigned rest = carry & step; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        hi[k] = (hi[k] + 1) & kHighMask;
    }
    CounterWords l;
    std::memcpy(&l, lo, sizeof l);
    CounterWords sel;
    std::memcpy(&sel, kLaneSelects.of[step], sizeof sel);
    const CounterWords wraps = reinterpret_cast<CounterWords>(l == 0xFFFFFFFEu) & sel;
    l -= sel;  // + 1 in the stepping lanes
    std::memcpy(lo, &l, sizeof l);
    const unsigned wrap_bits =
        static_cast<unsigned>(simde_mm_movemask_ps(simde_mm_castsi128_ps(simde_mm_loadu_si128(&wraps))));
    carry = static_cast<CData>((carry & ~step) | wrap_bits);
}

// Return from trap. The hart returns to the mode MPP names; MPP itself is kept.
void trap_return(Core& c, unsigned k) {
    if (c.mstatus_mpp[k] == 0) {
        c.user_mode = with_bit(c.user_mode, k, true);
    } else if (c.mstatus_mpp[k] == 3) {
        c.mstatus_mie = with_bit(c.mstatus_mie, k, bit(c.mstatus_mpie, k));
        c.mstatus_mpie = with_bit(c.mstatus_mpie, k, true);
    }
}

// Trap entry, on the values before the edge (old_mie, old_user).
void trap_enter(Core& c, unsigned k, bool old_mie, bool old_user, CData irq_ext, CData irq_sw,
                CData irq_timer) {
    const IData cause = c.trap_cause_word[k];
    IData mcause = cause;
    if (cause >> 31) {
        if (bit(irq_ext, k)) mcause = 0x8000000Bu;
        else if (bit(irq_sw, k)) mcause = 0x80000003u;
        else if (bit(irq_timer, k)) mcause = 0x80000007u;
    }
    c.mcause[k] = mcause;
    const bool keeps_tval = cause == 0 || cause == 2 || cause == 3 || cause == 4 || cause == 6;
    c.mtval[k] = keeps_tval ? c.trap_tval[k] : 0;
    c.mepc[k] = c.trap_pc[k] & 0xFFFFFFFEu;
    c.mstatus_mpie = with_bit(c.mstatus_mpie, k, old_mie && !old_user);
    c.mstatus_mie = with_bit(c.mstatus_mie, k, false);
    c.mstatus_mpp[k] = old_user ? 0 : 3;
    c.user_mode = with_bit(c.user_mode, k, false);
}

// A write of d to CSR n by hart k. Numbers without a write effect change nothing.
void csr_write(Core& c, unsigned k, unsigned n, IData d) {
    switch (n) {
    case csr::kFflags:
        c.csr_fflags[k] = d & 0x1F;
        c.mstatus_fs[k] = 3;
        break;
    case csr::kFrm:
        c.csr_frm[k] = d & 7;
        c.mstatus_fs[k] = 3;
        break;
    case csr::kFcsr:
        c.csr_frm[k] = (d >> 5) & 7;
        c.csr_fflags[k] = d & 0x1F;
        c.mstatus_fs[k] = 3;
        break;
    case csr::kMstatus: {
        c.mstatus_mie = with_bit(c.mstatus_mie, k, bit(d, 3));
        c.mstatus_mpie = with_bit(c.mstatus_mpie, k, bit(d, 7));
        const unsigned mpp = (d >> 11) & 3;
        if (mpp == 3 || mpp == 0) c.mstatus_mpp[k] = static_cast<CData>(mpp);
        c.mstatus_fs[k] = (d >> 13) & 3;
        break;
    }
    case csr::kMie:
        c.mie_msie = with_bit(c.mie_msie, k, bit(d, 3));
        c.mie_mtie = with_bit(c.mie_mtie, k, bit(d, 7));
        c.mie_meie = with_bit(c.mie_meie, k, bit(d, 11));
        break;
    case csr::kMtvec: c.mtvec[k] = d & 0xFFFFFFFCu; break;
    case csr::kMcounteren:
        c.mcounteren_cy = with_bit(c.mcounteren_cy, k, bit(d, 0));
        c.mcounteren_tm = with_bit(c.mcounteren_tm, k, bit(d, 1));
        c.mcounteren_ir = with_bit(c.mcounteren_ir, k, bit(d, 2));
        break;
    case csr::kMcountinhibit:
        c.mcountinhibit_cy = with_bit(c.mcountinhibit_cy, k, bit(d, 0));
        c.mcountinhibit_ir = with_bit(c.mcountinhibit_ir, k, bit(d, 2));
        break;
    case csr::kMscratch: c.mscratch[k] = d; break;
    case csr::kMepc: c.mepc[k] = d & 0xFFFFFFFEu; break;
    case csr::kMtval: c.mtval[k] = d; break;
    case csr::kPmpcfg0:
    case csr::kPmpcfg1:
    case csr::kPmpaddr0:
    case csr::kPmpaddr1: c.pmp_csr_write = with_bit(c.pmp_csr_write, k, true); break;
    case csr::kBoundCtl: c.csr_bound_en = with_bit(c.csr_bound_en, k, bit(d, 3)); break;
    case csr::kBoundLo: c.bound_lo_reg[k] = d; break;
    case csr::kBoundHi: c.bound_hi_reg[k] = d; break;
    case csr::kShared7CB: c.csr_7cb = d & 0xFFFFF; break;
    case csr::kCacheBypass:
        if ((d >> 24) == kGuardByte) c.csr_cache_bypass = d & 1;
        break;
    case csr::kMcycle: c.mcycle[k] = d; break;
    case csr::kMcycleh: c.mcycleh[k] = d & kHighMask; break;
    case csr::kMinstret: c.minstret[k] = d; break;
    case csr::kMinstreth: c.minstreth[k] = d & kHighMask; break;
    default: break;
    }
}

// Guarded reset requests through core-local device 2: a write latched at one edge acts at the
// next (offset 8: core reset, offset 0xC: full reset; the data's low byte must be the guard).
// With no write latched or presented a short path (not in a model that runs every block in full).
template <bool kRest>
void reset_requests(Core& c, bool full) {
    c.core_reset_strobe = 0;
    c.full_reset_strobe = 0;
    if (kRest || (((c.rstreg_wr_pending | c.dev2_wr) & 0xFu) == 0 && !full)) {
        c.rstreg_wr_pending = 0;
        return;
    }
    for (unsigned k = 0; k < 4; ++k) {
        if (!bit(c.rstreg_wr_pending, k)) continue;
        const unsigned a = c.rstreg_wr_addr[k] & 0xFFFF;
        const bool guarded = (c.rstreg_wr_data[k] & 0xFF) == kGuardByte;
        if (a == 0x8 && guarded) c.core_reset_strobe = 1;
        if (a == 0xC && guarded) c.full_reset_strobe = 1;
    }
    for (unsigned k = 0; k < 4; ++k) {
        if (!bit(c.dev2_wr, k)) continue;
        c.rstreg_wr_addr[k] = c.dev2_port_addr[k];
        c.rstreg_wr_data[k] = c.dev2_port_wdata[k];
    }
    c.rstreg_wr_pending = c.dev2_wr & 0xF;
}

// One rising edge: the counters, then per hart in order 0..3 return, trap entry, CSR write and flag
// accrual, then the request edges and the interrupt decision, all from values before the edge.
// Returns false when no hart requested a return, trap, CSR write or FPU completion: then the edge
// changed none of the registers the derived outputs follow (control/csr_file_record.h). `full`: a
// model that runs every block in full. `kRest`: the caller found no such request and no reset
// request latched or presented (not in a model that runs every block in full).
template <bool kRest>
bool clock_edge(Core& c, bool full) {
    const CData old_mie = c.mstatus_mie;
    const CData old_user = c.user_mode;
    const CData old_irq_ext = c.irq_ext_q, old_irq_sw = c.irq_sw_q, old_irq_timer = c.irq_timer_q;
    const CData exc_req = c.irq_trap_vec & 0xF;   // the pipeline's trap request (interrupt side)
    const CData dbg_req = c.hart_dbg_req & 0xF;   // the pipeline's second trap request
    const CData mret_req = c.mret_vec & 0xF;
    const CData fp_done = c.fpu_done_vec & 0xF;

    c.exc_trap_taken = 0;
    c.dbg_trap_taken = 0;
    c.pmp_csr_write = 0;

    // The counters of the running harts first: what follows of a hart's edge writes no other
    // hart's counter or inhibit bit.
    const unsigned run = c.hart_run & 0xFu;
    count(c.mcycle, c.mcycleh, c.mcycle_carry, run & ~c.mcountinhibit_cy);
    count(c.minstret, c.minstreth, c.minstret_carry, run & c.retire_vec & ~c.mcountinhibit_ir);

    // A hart with no return, trap, CSR write or FPU completion leaves its other CSRs as they are.
    const unsigned busy = kRest ? 0u : (mret_req | exc_req | dbg_req | c.csr_req_valid | fp_done) & 0xFu;
    for (unsigned rest = busy; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        const CData old_fflags = c.csr_fflags[k];
        const CData old_fs = c.mstatus_fs[k];

        if (bit(mret_req, k) && !bit(c.mret_req_q, k)) {
            // A trap request or CSR write in the cycle of a return is lost.
            trap_return(c, k);
        } else {
            const bool e = bit(exc_req, k) && !bit(c.exc_req_q, k);
            const bool d = bit(dbg_req, k) && !bit(c.dbg_req_q, k);
            if (e) c.exc_trap_taken = with_bit(c.exc_trap_taken, k, true);
            else if (d) c.dbg_trap_taken = with_bit(c.dbg_trap_taken, k, true);
            if (e || d) trap_enter(c, k, bit(old_mie, k), bit(old_user, k), old_irq_ext, old_irq_sw, old_irq_timer);

            if (bit(c.csr_req_valid, k)) {
                const IData addr = c.local_bus_addr[k];
                const IData data = c.csr_req_wdata[k];
                c.csr_wr_data[k] = data;
                c.csr_wr_addr[k] = addr;
                csr_write(c, k, csr::number_of(addr), data);
            }
        }

        if (bit(fp_done, k) && old_fs != 0) {
            c.csr_fflags[k] = static_cast<CData>(old_fflags | (c.fpu_hart_flags[k] & 0x1F));
            c.mstatus_fs[k] = 3;
        }
    }

    c.exc_req_q = exc_req;
    c.dbg_req_q = dbg_req;
    c.mret_req_q = mret_req;

    {
        // The take flag, the three causes and the debug take, registered as the five bytes they are
        // (the word read whole: the fields after them are masked off).
        std::uint64_t v;
        std::memcpy(&v, &c.irq_take, sizeof v);
        v &= 0x0F0F0F0F00ull | (old_mie & 0xFu);
        std::memcpy(&c.irq_take_q, &v, 5);
        c.irq_take_q2 = static_cast<CData>(v);
    }

    reset_requests<kRest>(c, full);

    c.apb_req_addr = c.apb_next_addr;
    c.apb_req_wdata = c.apb_next_wdata;
    c.apb_req_wstrb = c.apb_next_wstrb & 0xF;
    c.apb_req_rsize = c.apb_next_rsize & 7;
    c.apb_req_loaded = c.apb_req_load & 1;
    return busy != 0;
}

// Outputs that follow the registers, formed at a run that may have moved their sources (see
// control/csr_file_record.h).
void derived_outputs(Core& c) {
    using namespace hart_lanes;
    // The four harts' FS fields as lanes: not off, and dirty (the whole byte equal to 3).
    const Lanes fs = load(c.mstatus_fs);
    const Lanes fcsr = (load(c.csr_fflags) & 0x1F1F1F1Fu) | ((load(c.csr_frm) & 0x07070707u) << 5);
    for (unsigned k = 0; k < 4; ++k) {
        c.csr_fcsr[k] = (fcsr >> (8 * k)) & 0xFFu;
        c.csr_fcsr_out[k] = c.csr_fcsr[k];
    }
    std::memcpy(c.csr_mtvec, c.mtvec, sizeof c.csr_mtvec);
    std::memcpy(c.csr_mepc, c.mepc, sizeof c.csr_mepc);
    std::memcpy(c.csr_bound_lo, c.bound_lo_reg, sizeof c.csr_bound_lo);
    std::memcpy(c.csr_bound_hi, c.bound_hi_reg, sizeof c.csr_bound_hi);
    c.fp_enabled = static_cast<CData>(to_bits(nz(fs)));
    c.mstatus_sd = static_cast<CData>(to_bits(nz(fs ^ 0x03030303u) ^ kOnes));
}

// The block's edge; `kRest` as for clock_edge, and the derived outputs current.
template <bool kRest>
inline __attribute__((always_inline)) void csr_file_edge(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    // The harts' resets follow the system block's reset vector, in reset too.
    hart_lanes::store(c.hart_rstn, hart_lanes::from_bits(c.hart_reset_vec));

    bool sources_moved = true;
    if (kRest) sources_moved = clock_edge<true>(c, false);
    else if (!vlSymsp->simtop.sys_rstn) reset(c);
    else sources_moved = clock_edge<false>(c, !vt_kept::may_rest(vlSymsp));

    sys_bus_response_stage(vlSymsp);

    // The system block's line-store enable and fetch-error vectors of this edge take effect here.
    c.icache_enable = c.line_store_en & 0xF;
    c.hart_fetch_error = c.refill_error & 0xF;

    // Each hart's store-conditional result, from the system bus.
    c.csr_sc_result = c.sc_fail & 0xF;
    KeptParts& r = vlSymsp->csrDerived.parts;
    if (!kRest && (sources_moved || !vt_kept::armed(vlSymsp, r, 1))) {
        derived_outputs(c);
        vt_kept::arm(vlSymsp, r, 1);
    } else {
        vt_kept::count(r);
    }
}

// Any edge but the one at rest (out of line: the edge at rest saves fewer registers).
__attribute__((noinline)) void csr_file_busy(Vtestbench__Syms* __restrict vlSymsp) { csr_file_edge<false>(vlSymsp); }

}  // namespace

void Vtestbench_processor_core::_sequent__core__csr_file(Vtestbench__Syms* __restrict vlSymsp) {
    const Core& c = vlSymsp->core;
    // At rest: out of reset, no return, trap request, CSR write or FPU completion of any hart, no
    // reset request latched or presented, and the derived outputs current.
    if (vlSymsp->simtop.sys_rstn && vt_kept::armed(vlSymsp, vlSymsp->csrDerived.parts, 1)
        && ((c.mret_vec | c.irq_trap_vec | c.hart_dbg_req | c.csr_req_valid | c.fpu_done_vec | c.rstreg_wr_pending
             | c.dev2_wr)
            & 0xFu)
               == 0) {
        csr_file_edge<true>(vlSymsp);
    } else {
        csr_file_busy(vlSymsp);
    }
}
