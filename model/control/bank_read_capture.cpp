// The core's input boundary for the memory banks' read data: the banks deliver packed vectors,
// bank k in field k; this block splits them into per-hart words for the harts' operand paths,
// datapaths, memory-access controllers and tag logic, and for the debugger's captures. It runs on
// the bank clocks right after the banks have packed their new read data, so the core sees each
// read word in the pass in which the bank produced it.
#include "Vtestbench__Syms.h"
#include "memory/packed_bits.h"

void Vtestbench_processor_core::_multiclk__core__bank_read_capture(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    for (unsigned k = 0; k < 4; ++k) {
        c.core_bank_rf32_rdata_a[k] = sim.bank_rf32_rdata_a[k];
        c.core_bank_rf32_rdata_b[k] = sim.bank_rf32_rdata_b[k];
        c.core_bank_rf64_rdata_a[k] = sim.bank_rf64_rdata_a[k];
        c.core_bank_rf64_rdata_b[k] = sim.bank_rf64_rdata_b[k];
        c.ocd_bank_rf64_a[k] = sim.bank_rf64_rdata_a[k];
        c.ocd_bank_rf64_b[k] = sim.bank_rf64_rdata_b[k];
        c.core_bank_lmem_rdata[k] = sim.bank_lmem_rdata_a[k];
        c.core_bank_lmem_rdata_b[k] = sim.bank_lmem_rdata_b[k];
        c.core_bank_1024w_rdata[k] = sim.bank_1024w_rdata[k];
        c.core_bank_512e_rdata[k] = sim.bank_512e_rdata[k];
        c.hart_512e_rdata_lo[k] = static_cast<IData>(sim.bank_512e_rdata[k]);
        c.hart_512e_rdata_hi[k] = static_cast<IData>(sim.bank_512e_rdata[k] >> 32);
        // Two 22-bit words per bank in the 44-bit fields, two 21-bit words in the 42-bit fields.
        c.hart_tag_rdata_a0[k] = static_cast<IData>(packed::get(sim.bank_22b_rdata_a, 44 * k, 22));
        c.hart_tag_rdata_a1[k] = static_cast<IData>(packed::get(sim.bank_22b_rdata_a, 44 * k + 22, 22));
        c.hart_tag_rdata_b0[k] = static_cast<IData>(packed::get(sim.bank_22b_rdata_b, 44 * k, 22));
        c.hart_tag_rdata_b1[k] = static_cast<IData>(packed::get(sim.bank_22b_rdata_b, 44 * k + 22, 22));
        c.fetch_tag_rdata[k][0] = static_cast<IData>(packed::get(sim.bank_128w_rdata, 42 * k, 21));
        c.fetch_tag_rdata[k][1] = static_cast<IData>(packed::get(sim.bank_128w_rdata, 42 * k + 21, 21));
    }
}
