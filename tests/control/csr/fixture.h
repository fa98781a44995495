// A model whose CSR-file domain has been through reset, with helpers that drive one hart's
// core-local CSR writes and single rising edges of the CSR file's block.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "control/csr_map.h"

class CsrFixture : public ::testing::Test {
protected:
    void SetUp() override {
        top_ = std::make_unique<Vtestbench>("TOP");
        s_ = top_->__VlSymsp;
        top_->eval();  // start-up: sys_rstn falls, the domain takes its reset values
        s_->simtop.sys_rstn = 1;
    }

    Vtestbench_processor_core& c() { return s_->core; }

    // One rising clk edge of the CSR file's block, then the arbitration that follows it.
    void edge() {
        Vtestbench_processor_core::_sequent__core__csr_file(s_);
        Vtestbench_processor_core::_multiclk__core__hart_irq_arbiter(s_);
    }

    // sys_rstn low for one evaluation of the block, then high again.
    void reset() {
        s_->simtop.sys_rstn = 0;
        Vtestbench_processor_core::_sequent__core__csr_file(s_);
        s_->simtop.sys_rstn = 1;
    }

    // The APB bridge idle and the CSR file's APB request register loaded at one edge: a request to
    // kApbAddr carrying kApbData, of the given read size and write strobes.
    static constexpr IData kApbAddr = 0xE0000E10u, kApbData = 0xA5C3F00Fu;
    void load_apb_request(CData rsize, CData wstrb) {
        Vtestbench_amba_apb0_peripherals& a = s_->apb0;
        a.apb_bridge_state = 0;
        a.apb_psel = a.apb_pslverr = a.apb_busy = 0;
        a.apb_paddr = a.apb_pwdata = 0;
        a.apb_pwrite_next = 0;
        c().apb_next_addr = kApbAddr;
        c().apb_next_wdata = kApbData;
        c().apb_next_rsize = rsize;
        c().apb_next_wstrb = wstrb;
        c().apb_req_load = 1;
        edge();
    }

    static IData csr_addr(unsigned n) { return 0xF0030000u | (n << 2); }

    // Hart k writes d to CSR n at one edge.
    void write(unsigned k, unsigned n, IData d) {
        c().csr_req_valid = static_cast<CData>(1u << k);
        c().local_bus_addr[k] = csr_addr(n);
        c().csr_req_wdata[k] = d;
        edge();
        c().csr_req_valid = 0;
    }

    // Hart k reads CSR n through the core-local read path, the one the harts' loads take; the
    // request inputs are put back afterwards.
    IData read(unsigned k, unsigned n) {
        Vtestbench_processor_core& core = c();
        const IData addr = core.local_bus_addr[k], win = core.csr_win_addr[k];
        const CData rd = core.hart_local_rd, ack = core.csr_win_ack;
        core.local_bus_addr[k] = core.csr_win_addr[k] = csr_addr(n);
        core.hart_local_rd = static_cast<CData>(1u << k);
        core.csr_win_ack = 0;
        Vtestbench_processor_core::_multiclk__core__local_bus_read(s_);
        const IData word = core.csr_rword[k];
        core.local_bus_addr[k] = addr;
        core.csr_win_addr[k] = win;
        core.hart_local_rd = rd;
        core.csr_win_ack = ack;
        return word;
    }

    std::unique_ptr<Vtestbench> top_;
    Vtestbench__Syms* s_ = nullptr;
};
