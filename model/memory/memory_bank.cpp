// The four memory banks (bank k serves hart k): register files, instruction-cache and data-cache
// arrays and the bank memory, each behind synchronous ports.
#include "Vtestbench__Syms.h"
#include "replicas.h"

namespace {

// Array reads see the contents from before the edge and writes land after them (read-first);
// the register files show a write of the same edge at once (write-first).
void bank_edge(Vtestbench__Syms* __restrict vlSymsp, const unsigned k) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    const BankPortFields& p = sim.bank_port[k];
    const unsigned bit = 1u << k;

    const bool rf32_rd = core.bank_rf_rd_en[0] & bit;
    const bool rf64_rd = core.bank_rf_rd_en[1] & bit;
    const bool icd_rd = (core.bank_rf_rd_en[2] & bit) || (p.icache_data_ways & 3);
    const bool ict_rd = (core.bank_rf_rd_en[3] & bit) || (p.icache_tag_ways & 3);
    const bool dcd_rd = (core.bank_local_rd_en[1] & bit) || p.dcache_lanes;
    const bool dta_rd = (core.bank_rf_rd_en[4] & bit) || (p.dtag_a_ways & 3);
    const bool dtb_rd = (core.bank_22b_a_ctrl[2] & bit) || (p.dtag_b_ways & 3);
    const CData lmem_a_be = p.lmem_a_be & 0xF;
    const CData lmem_b_be = p.lmem_b_be & 0xF;
    const bool lma_rd = (core.bank_local_rd_en[0] & bit) || lmem_a_be;
    const bool lmb_rd = (core.bank_lmem_en & bit) || lmem_b_be;

    // 1. Array reads.
    if (icd_rd) {
        const unsigned i = p.icache_data_index & 0x3FF;
        sim.bank_icache_data_rd[k] = static_cast<QData>(sim.bank_icache_data[k][0][i])
                                     | (static_cast<QData>(sim.bank_icache_data[k][1][i]) << 32);
    }
    if (ict_rd) {
        const unsigned i = p.icache_tag_index & 0x7F;
        sim.bank_icache_tag_rd[k] = static_cast<QData>(sim.bank_icache_tag[k][0][i])
                                    | (static_cast<QData>(sim.bank_icache_tag[k][1][i]) << 21);
    }
    if (dcd_rd) {
        const CData* e = sim.bank_dcache_data[k][p.dcache_index & 0x1FF];
        QData v = 0;
        for (unsigned lane = 0; lane < 8; ++lane) v |= static_cast<QData>(e[lane]) << (8 * lane);
        sim.bank_dcache_data_rd[k] = v;
    }
    if (dta_rd) {
        const unsigned i = p.dtag_a_index & 0x1F;
        sim.bank_dtag_a_rd[k] = static_cast<QData>(sim.bank_dcache_tag[k][0][i])
                                | (static_cast<QData>(sim.bank_dcache_tag[k][1][i]) << 22);
    }
    if (dtb_rd) {
        const unsigned i = p.dtag_b_index & 0x1F;
        sim.bank_dtag_b_rd[k] = static_cast<QData>(sim.bank_dcache_tag[k][0][i])
                                | (static_cast<QData>(sim.bank_dcache_tag[k][1][i]) << 22);
    }
    // Bank memory, with the cross-port rule: a byte that the other port writes at the same index
    // in this edge reads as 0.
    const unsigned ia = p.lmem_a_addr & 0x1FFF;
    const unsigned ib = p.lmem_b_addr & 0x1FFF;
    if (lma_rd) {
        const CData* e = sim.bank_lmem[k][ia];
        IData v = 0;
        for (unsigned lane = 0; lane < 4; ++lane) {
            const bool clash = (ia == ib) && (lmem_b_be & (1u << lane));
            if (!clash) v |= static_cast<IData>(e[lane]) << (8 * lane);
        }
        sim.bank_lmem_a_rd[k] = v;
    }
    if (lmb_rd) {
        const CData* e = sim.bank_lmem[k][ib];
        IData v = 0;
        for (unsigned lane = 0; lane < 4; ++lane) {
            const bool clash = (ia == ib) && (lmem_a_be & (1u << lane));
            if (!clash) v |= static_cast<IData>(e[lane]) << (8 * lane);
        }
        sim.bank_lmem_b_rd[k] = v;
    }

    // 3. Register-file writes through the one-hot selects.
    const IData oh32 = sim.bank_rf32_wr_onehot[k];
    const IData oh64 = sim.bank_rf64_wr_onehot[k];
    for (unsigned i = 0; i < 32; ++i) {
        if (oh32 & (1u << i)) sim.bank_rf32[k][i] = p.rf32_wr_data;
        if (oh64 & (1u << i)) sim.bank_rf64[k][i] = p.rf64_wr_data;
    }
    // 4. Registered read indices.
    if (rf32_rd) {
        sim.bank_rf32_rd_addr_a[k] = p.rf_rd_index[0] & 0x1F;
        sim.bank_rf32_rd_addr_b[k] = p.rf_rd_index[1] & 0x1F;
    }
    if (rf64_rd) {
        sim.bank_rf64_rd_addr_a[k] = p.rf_rd_index[2] & 0x1F;
        sim.bank_rf64_rd_addr_b[k] = p.rf_rd_index[3] & 0x1F;
    }
    // 5. Register-file read words, after this edge's writes.
    sim.bank_rf32_rd_a[k] = sim.bank_rf32[k][sim.bank_rf32_rd_addr_a[k]];
    sim.bank_rf32_rd_b[k] = sim.bank_rf32[k][sim.bank_rf32_rd_addr_b[k]];
    sim.bank_rf64_rd_a[k] = sim.bank_rf64[k][sim.bank_rf64_rd_addr_a[k]];
    sim.bank_rf64_rd_b[k] = sim.bank_rf64[k][sim.bank_rf64_rd_addr_b[k]];

    // 6. Array writes; where both ports of an array write the same entry, port B's value stays.
    {
        const unsigned i = p.icache_data_index & 0x3FF;
        if (p.icache_data_ways & 1) sim.bank_icache_data[k][0][i] = p.icache_wdata[0];
        if (p.icache_data_ways & 2) sim.bank_icache_data[k][1][i] = p.icache_wdata[1];
    }
    {
        const unsigned i = p.icache_tag_index & 0x7F;
        const IData tag = core.bank_ocd_sel & 0x1FFFFF;
        if (p.icache_tag_ways & 1) sim.bank_icache_tag[k][0][i] = tag;
        if (p.icache_tag_ways & 2) sim.bank_icache_tag[k][1][i] = tag;
    }
    if (p.dcache_lanes) {
        CData* e = sim.bank_dcache_data[k][p.dcache_index & 0x1FF];
        for (unsigned lane = 0; lane < 8; ++lane) {
            if (p.dcache_lanes & (1u << lane)) e[lane] = static_cast<CData>(p.dcache_wdata >> (8 * (lane & 3)));
        }
    }
    {
        const unsigned i = p.dtag_a_index & 0x1F;
        const IData w = p.dtag_a_wdata & 0x3FFFFF;
        if (p.dtag_a_ways & 1) sim.bank_dcache_tag[k][0][i] = w;
        if (p.dtag_a_ways & 2) sim.bank_dcache_tag[k][1][i] = w;
    }
    {
        const unsigned i = p.dtag_b_index & 0x1F;
        const IData w = p.dtag_b_wdata & 0x3FFFFF;
        if (p.dtag_b_ways & 1) sim.bank_dcache_tag[k][0][i] = w;
        if (p.dtag_b_ways & 2) sim.bank_dcache_tag[k][1][i] = w;
    }
    for (unsigned lane = 0; lane < 4; ++lane) {
        if (lmem_a_be & (1u << lane)) sim.bank_lmem[k][ia][lane] = static_cast<CData>(p.lmem_a_wdata >> (8 * lane));
    }
    for (unsigned lane = 0; lane < 4; ++lane) {
        if (lmem_b_be & (1u << lane)) sim.bank_lmem[k][ib][lane] = static_cast<CData>(p.lmem_b_wdata >> (8 * lane));
    }
}

}  // namespace

VT_PER_BANK(Vtestbench_tlproc_simulator, _sequent__sim__bank, , bank_edge)
