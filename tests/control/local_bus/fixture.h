// A constructed model whose core-local request wiring is driven by hand: each test sets the
// request inputs and the device registers, then runs the blocks under test directly.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

using Core = Vtestbench_processor_core;

class LocalBus : public ::testing::Test {
protected:
    std::unique_ptr<Vtestbench> top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* syms = top->__VlSymsp;
    Core& c = syms->core;

    // Hart k's core-local request address, as the hart side copies it to every device port.
    void address(unsigned k, IData a) {
        c.local_bus_addr[k] = a;
        c.csr_win_addr[k] = a;
        c.irq_bus_addr[k] = a;
        c.timer_bus_addr[k] = a;
        c.dev1_port_addr[k] = a;
        c.dev2_port_addr[k] = a;
        c.dev4_bus_addr[k] = a;
        c.dev7_port_addr[k] = a;
        c.local_dev_addr[k] = a;
        const bool dev4 = (a >> 28) == 0xF && ((a >> 16) & 0xFFF) == 4;
        c.local_dev4_hit = static_cast<CData>((c.local_dev4_hit & ~(1U << k)) | (dev4 << k));
    }
    void load(unsigned k, IData a) {
        address(k, a);
        c.hart_local_rd |= static_cast<CData>(1U << k);
    }
    void store(unsigned k, IData a, IData data) {
        address(k, a);
        c.local_bus_wdata[k] = data;
        c.hart_local_wr |= static_cast<CData>(1U << k);
    }
    void readPath() { Core::_multiclk__core__local_bus_read(syms); }
};
