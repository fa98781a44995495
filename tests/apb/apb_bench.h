// The peripheral set without the core, driven clock edge by clock edge with the core's APB request
// registers set by the test. Two kinds of edge:
//   edge()      the blocks of one rising clk edge called in the order of the evaluation pass (the
//               peripherals' clocked blocks, the bridge, the decoder, the group glue, the pin cells,
//               the access strobes), with the host's pad loop on the GPIO pins;
//   bus_edge()  the bus side alone (the bridge, the decoder's selects, the slave psels, the access
//               strobes and the read-data mux), the slaves' ready and read words driven by the test;
//               the I2C slave's ready (in the bridge) and the DMA registers' ready (in the port
//               selects) are the real ones.
// The serial slaves' register ports are not called: they stay idle and ready.
#pragma once

#include <functional>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

struct ApbBench {
    Vtestbench top;
    Vtestbench__Syms* const s = top.__VlSymsp;
    Vtestbench_amba_apb0_peripherals& apb0 = s->apb0;
    Vtestbench_amba_apb0_decoder& dec = s->apb0dec;
    Vtestbench_processor_core& core = s->core;
    using P = Vtestbench_amba_apb0_peripherals;

    IData prdata = 0;  // the last transfer's read data and error flag
    CData pslverr = 0;
    bool pad_loop = true;
    std::function<void()> after_edge;  // runs at the end of every edge() (a timing trace's sample)

    ApbBench() {
        top.eval();  // time-zero settle and the reset branches
        s->periph.periph_rstn = 1;
        apb0.dma_rst_sync = 7;  // the DMA reset released
        apb0.dma_rstn = 1;
        // The serial slaves idle and ready.
        apb0.uart_pready_vec = 0xF;
        apb0.spi_pready_vec = 7;
        apb0.i2c_master_pready_vec = 3;
        vt_layer::invalidate(s->layer);  // written outside the pass
    }

    // The core's request registers: a word read, a word write, any request, none.
    void request_read(IData addr) { request(addr, 3, 0, 0); }
    void request_write(IData addr, IData data) { request(addr, 0, 0xF, data); }
    void request(IData addr, CData rsize, CData wstrb, IData wdata) {
        core.apb_req_addr = addr;
        core.apb_req_rsize = rsize;
        core.apb_req_wstrb = wstrb;
        core.apb_req_wdata = wdata;
    }
    void withdraw() { request(0, 0, 0, 0); }

    // One rising edge of clk, the whole peripheral set.
    void edge() {
        vt_layer::_sequent__apb0__dma(s);  // behind its idle test, as the pass calls it
        vt_layer::_sequent__apb0__gpio(s);  // behind their idle tests, as the pass calls them
        vt_layer::_sequent__apb0__counter(s);
        vt_layer::_sequent__apb0__watchdog(s);
        vt_layer::_sequent__apb0__i2c_slave(s);
        vt_layer::_sequent__apb0__dma_master_lines(s);
        P::_sequent__apb0__counter_watchdog_compares(s);
        P::_sequent__apb0__gpio_fields(s);
        vt_layer::_sequent__apb0__timer32_1(s);  // behind its idle test, as the pass calls it
        vt_layer::_sequent__apb0__timer32_0(s);  // behind its idle test, as the pass calls it
        Vtestbench_tlproc_simulator_top::_sequent__simtop__timer32_0_pin_outputs(s);
        vt_layer::_sequent__apb0__timer16_1(s);  // behind its idle test, as the pass calls it
        vt_layer::_sequent__apb0__timer16_0(s);  // behind its idle test, as the pass calls it
        Vtestbench_tlproc_simulator_top::_sequent__simtop__timer16_0_pin_outputs(s);
        P::_combo__apb0__pin_inputs(s);
        Vtestbench_tlproc_simulator_top::_combo__simtop__timer_capture_inputs(s);
        vt_layer::_sequent__apb0__dma_status(s);  // behind their idle tests, as the pass calls them
        vt_layer::_sequent__apb0__apb_bridge(s);  // behind their idle tests, as the pass calls them
        vt_layer::_sequent__apb0dec__slave_select(s);
        vt_layer::_sequent__apb0__slave_psel(s);
        P::_multiclk__apb0__dma_request_vectors(s);
        P::_multiclk__apb0__timer32_group_outputs(s);
        P::_multiclk__apb0__timer32_rdata_to_decoder(s);
        P::_multiclk__apb0__timer16_group_outputs(s);
        P::_multiclk__apb0__timer16_rdata_to_decoder(s);
        vt_layer::_multiclk__apb0__pin_mux_unpack(s);  // behind its idle test, as the pass calls it
        P::_multiclk__apb0__timer32_0_channel_status(s);
        P::_multiclk__apb0__timer16_0_channel_status(s);
        P::_multiclk__apb0__dma_trigger_gate(s);
        P::_multiclk__apb0__dma_freeze_gate(s);
        vt_layer::_sequent__apb0__dma_port_selects(s);  // behind its idle test, as the pass calls it
        P::_multiclk__apb0__timer32_0_channel_rdata(s);
        P::_multiclk__apb0__timer16_0_channel_rdata(s);
        vt_layer::_multiclk__apb0__dma_arbiter(s);  // behind its idle test, as the pass calls it
        P::_multiclk__apb0__irq_or(s);
        vt_layer::_multiclk__apb0dec__rdata_mux(s);  // behind their idle tests, as the pass calls them
        P::_multiclk__apb0__gpio_pin_cells(s);
        vt_layer::_sequent__apb0__access_strobes(s);
        // The lowest-channel selections settle within three passes.
        for (int i = 0; i < 3; ++i) {
            P::_combo__apb0__pin_inputs(s);
            P::_combo__apb0__dma_handshake_sync(s);
        }
        // The host's pad loop: a driven pin reads its own level, an undriven one its pull.
        top.gpio_out = apb0.gpio_out;
        top.gpio_oe = apb0.gpio_oe;
        if (pad_loop) top.gpio_in = (apb0.gpio_oe & apb0.gpio_out) | (apb0.gpio_pad_cfg2 & ~apb0.gpio_oe);
        if (after_edge) after_edge();
    }
    void edges(int n) {
        for (int i = 0; i < n; ++i) edge();
    }

    // Sets up one register access on a slave's own access strobe for the next edge, the bridge's
    // part played: address, data and direction on the bus, the strobe 1 (the access-strobe block
    // clears it again at that edge).
    void strobe_access(CData& strobe, IData addr, bool write, IData data) {
        apb0.apb_paddr = addr;
        apb0.apb_pwrite = write;
        apb0.apb_pwdata = data;
        strobe = 1;
        vt_layer::invalidate(s->layer);  // written outside the pass
    }

    // One rising edge of clk, the bus side alone.
    void bus_edge() {
        P::_sequent__apb0__apb_bridge(s);
        Vtestbench_amba_apb0_decoder::_sequent__apb0dec__slave_select(s);
        P::_sequent__apb0__slave_psel(s);
        P::_sequent__apb0__dma_port_selects(s);
        P::_sequent__apb0__access_strobes(s);
        P::_multiclk__apb0__irq_or(s);
        Vtestbench_amba_apb0_decoder::_multiclk__apb0dec__rdata_mux(s);
    }

    // A whole transfer over whole-set edges, from the request to the bridge's return to idle; the
    // response is kept in prdata and pslverr. Returns the number of edges it took.
    int transfer(IData addr, bool write, IData wdata = 0) {
        if (write) request_write(addr, wdata);
        else request(addr, 3, 0, wdata);
        int e = 0;
        while (e < 50) {
            edge();
            ++e;
            if (apb0.apb_busy) core.apb_req_rsize = core.apb_req_wstrb = 0;
            if (apb0.apb_bridge_state == 3) {
                prdata = apb0.apb_prdata;
                pslverr = apb0.apb_pslverr;
            }
            if (e > 1 && apb0.apb_bridge_state == 0) break;
        }
        return e;
    }
    IData read(IData addr) {
        transfer(addr, false);
        return prdata;
    }
    void write(IData addr, IData data) { transfer(addr, true, data); }
};

// Byte addresses of the peripherals' windows inside the APB window.
constexpr IData kApb = 0xE0000000U;
constexpr IData kGpioBase = kApb + 0x0E00;
constexpr IData kTimer32Base[2] = {kApb + 0x0F00, kApb + 0x1000};
constexpr IData kTimer16Base[2] = {kApb + 0x1100, kApb + 0x1200};
constexpr IData kCounterBase = kApb + 0x1300;
constexpr IData kWdtBase = kApb + 0x1500;
constexpr IData kI2cSlaveBase = kApb + 0x1800;
constexpr IData kDmaBase = kApb + 0x8000;
