// The bus side of the peripheral set alone: the bridge, the decoder's selects, the slave psels,
// the access strobes and the read-data mux called in pass order at each rising clk edge, with
// the core's request registers and the serial slaves' ready and read words driven by the test; the
// I2C slave's ready (in the bridge) and the DMA registers' ready (in the port selects) are the
// real ones.
#pragma once

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

struct Bus {
    Vtestbench top;
    Vtestbench__Syms* const s = top.__VlSymsp;
    Vtestbench_amba_apb0_peripherals& apb0 = s->apb0;
    Vtestbench_amba_apb0_decoder& dec = s->apb0dec;
    Vtestbench_processor_core& core = s->core;

    Bus() {
        top.eval();  // time-zero settle and the reset branches
        s->periph.periph_rstn = 1;
        apb0.dma_rst_sync = 7;  // the DMA reset released
        apb0.dma_rstn = 1;
        // Every serial slave idle and ready.
        apb0.uart_pready_vec = 0xF;
        apb0.spi_pready_vec = 7;
        apb0.i2c_master_pready_vec = 3;
    }

    void request_read(IData addr) { request(addr, 3, 0, 0); }
    void request_write(IData addr, IData data) { request(addr, 0, 0xF, data); }
    void request(IData addr, CData rsize, CData wstrb, IData wdata) {
        core.apb_req_addr = addr;
        core.apb_req_rsize = rsize;
        core.apb_req_wstrb = wstrb;
        core.apb_req_wdata = wdata;
    }
    void withdraw() { request(0, 0, 0, 0); }

    // One rising edge of clk.
    void edge() {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__apb_bridge(s);
        Vtestbench_amba_apb0_decoder::_sequent__apb0dec__slave_select(s);
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__slave_psel(s);
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_port_selects(s);
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__access_strobes(s);
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__irq_or(s);
        Vtestbench_amba_apb0_decoder::_multiclk__apb0dec__rdata_mux(s);
    }
};
