// The check of a held hart's datapath (hart_quiet.h): inline, so that the pass, which calls it with a
// constant hart number, runs it in place.
#pragma once

#include "Vtestbench__Syms.h"

namespace vt_hart_quiet {
// The skip of a held hart's datapath (hart/hart_quiet.h). An edge at which none of the datapath's
// conditional loads (hart/hart_datapath.cpp) fires writes only copies: of its own registers, which
// nothing but those loads changes, and of the declared inputs below. A run at such an edge is
// recorded; a later edge with no conditional load and the same declared inputs would write what is
// already there.
[[gnu::always_inline]] inline bool datapathHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    const Vtestbench_processor_core& c = vlSymsp->core;
    HartHeldBlock& b = vlSymsp->hartQuiet.datapath[k];
    // Every conditional load of the datapath: its condition, or a byte without which it cannot
    // fire (the burst buffer steps only with a count, a start or a push; the FFT loads only outside
    // its idle state; the refill way moves only with a finished fill or a tag hit).
    const unsigned loads =
        c.ise_issue[k] | c.ise_burst_rx_count[k] | c.ise_start[k] | c.ise_burst_push[k] | c.retire[k]
        | ((c.mem_permit[k] == 0) & (c.wb_sc[k] != 0)) | c.ise_reg_req_pending[k] | c.ex_to_mem[k] | c.id_to_ex[k]
        | c.wb_load_type[k] | c.mem_dword_ld_hi[k] | (c.mem_entry_flag >> k & 1) | c.ex_zero_c[k] | c.mem_req[k]
        | c.m_fp_en[k] | c.fp_wr_rs3_hit[k] | c.ex_fma_hold_q[k] | c.fft_ram_we[k] | c.fft_twiddle_req[k]
        | ((c.fft_bus_grant & c.fft_bus_resp[2]) >> k & 1) | (c.fft_state[k] & 3) | c.fft_req_new_q[k]
        | c.fft_reg_req[k] | c.mac_dev7_pulse[k] | c.hart_ctrl_req[k] | c.mac_fill_done[k] | (c.mem_tag_hit[k] & 3);
    HartStreamLines& lines = vlSymsp->hartQuiet.streams[k];
    if (loads) {
        b.armed = false;
        lines.armed = false;  // the full datapath steps the sample streams' lines too
        return false;
    }
    // The declared inputs: what the rest reads from outside its own registers.
    HartDatapathInputs& r = vlSymsp->hartQuiet.datapathInputs[k];
    const IData differ = (r.iseCmd[0] ^ c.ise_cmd_regs[0]) | (r.iseCmd[1] ^ c.ise_cmd_regs[1])
                         | (r.iseCmd[2] ^ c.ise_cmd_regs[2]) | (r.memAddr ^ c.mem_addr[k])
                         | (r.fftRamWdata ^ c.fft_ram_wdata[k]) | (r.lramIndex ^ c.lram_index[k])
                         | (r.lramRdEn ^ c.lram_rd_en[k]) | (r.dev7Sel ^ c.hart_ocd_dev7_sel[k])
                         | (r.dev8Sel ^ c.hart_ocd_dev8_sel[k]);
    if (b.armed && differ == 0) {
        ++b.skipped;
        return true;
    }
    b.armed = true;
    lines.armed = false;
    r.iseCmd[0] = c.ise_cmd_regs[0];
    r.iseCmd[1] = c.ise_cmd_regs[1];
    r.iseCmd[2] = c.ise_cmd_regs[2];
    r.memAddr = c.mem_addr[k];
    r.fftRamWdata = c.fft_ram_wdata[k];
    r.lramIndex = c.lram_index[k];
    r.lramRdEn = c.lram_rd_en[k];
    r.dev7Sel = c.hart_ocd_dev7_sel[k];
    r.dev8Sel = c.hart_ocd_dev8_sel[k];
    return false;
}

}  // namespace vt_hart_quiet
