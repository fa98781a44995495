// The reset controller's synchronisers: sys_rstn and ext_rstn in the chip top, periph_rstn in the
// peripheral wrapper (dma_rstn is stepped by the access-strobe block of the peripheral set).
#include "Vtestbench__Syms.h"
#include "apb/reset_sync.h"

// The release shift register fills 0, 1, 3, 7 and the result reaches 1 on the fourth run. It lands
// in ext_rstn_sync, not ext_rstn, so blocks between this one and _sequent__simtop__reset_b still
// see the old reset.
void Vtestbench_tlproc_simulator_top::_sequent__simtop__ext_reset_sync(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator_top& top = vlSymsp->simtop;
    const bool run = vlSymsp->TOPp->rstn && !vlSymsp->core.full_reset_request;
    reset_release_step(top.ext_rst_sync, top.ext_rstn_sync, run);
}

// A low rstn clears ext_rstn here whatever ext_rstn_sync holds.
void Vtestbench_tlproc_simulator_top::_sequent__simtop__reset_b(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator_top& top = vlSymsp->simtop;
    top.ext_rstn = vlSymsp->TOPp->rstn ? top.ext_rstn_sync : 0;
}

void Vtestbench_tlproc_simulator_top::_sequent__simtop__system_reset_sync(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator_top& top = vlSymsp->simtop;
    const bool run = vlSymsp->TOPp->rstn && top.reset_req_n;
    reset_release_step(top.sys_rst_sync, top.sys_rstn, run);
}

void Vtestbench_amba_peripherals::_sequent__periph__reset_sync_copy(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_peripherals& p = vlSymsp->periph;
    p.periph_rst_sync_shadow = p.periph_rst_sync;
}

// Chained on sys_rstn as it stands when this block runs, so periph_rstn needs four runs with
// sys_rstn at 1, and one run with it at 0 starts the count again.
void Vtestbench_amba_peripherals::_sequent__periph__reset_sync(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_peripherals& p = vlSymsp->periph;
    reset_release_step(p.periph_rst_sync, p.periph_rstn, vlSymsp->simtop.sys_rstn);
}
