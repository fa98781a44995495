// The four memory banks (bank k serves hart k): register files, instruction-cache and data-cache
// arrays and the bank memory, each behind synchronous ports.
#include <cstdint>
#include <cstring>

#include "Vtestbench__Syms.h"

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte lanes are read and written as host words");

// Bit i of a 4-bit mask spread to byte i as 0x00 or 0xFF.
constexpr IData kLaneMask[16] = {
    0x00000000, 0x000000FF, 0x0000FF00, 0x0000FFFF, 0x00FF0000, 0x00FF00FF, 0x00FFFF00, 0x00FFFFFF,
    0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF,
};

// The same for an 8-bit mask.
inline QData lane_mask8(unsigned m) {
    return static_cast<QData>(kLaneMask[m & 0xF]) | (static_cast<QData>(kLaneMask[(m >> 4) & 0xF]) << 32);
}

// The lanes of an entry of byte lanes as one word, lane i in bits 8i+7..8i.
template <typename W, std::size_t N>
inline W lanes_load(const CData (&e)[N]) {
    static_assert(sizeof(W) == N, "one byte per lane");
    W v;
    std::memcpy(&v, e, sizeof v);
    return v;
}

// Writes the lanes of value whose bytes are set in mask.
template <typename W, std::size_t N>
inline void lanes_store(CData (&e)[N], W value, W mask) {
    const W old = lanes_load<W>(e);
    const W v = (old & ~mask) | (value & mask);
    std::memcpy(e, &v, sizeof v);
}

// The instruction-cache array reads of bank k's edge (read-first: the contents from before it).
template <unsigned k>
[[gnu::always_inline]] inline void bank_icache_reads(Vtestbench_tlproc_simulator& sim, const BankPortFields& p,
                                                     bool icd_rd, bool ict_rd) {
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
}

// The register files' part of bank k's edge: the writes through the one-hot selects, the registered
// read indices, then the read words after this edge's writes. A file with no write and no index load
// at this edge keeps its read words: they were taken after its last write and its last index load
// (only the edge and the settle write the files, the indices and the read words).
template <unsigned k>
[[gnu::always_inline]] inline void bank_rf_edge(Vtestbench_tlproc_simulator& sim, const BankPortFields& p,
                                                IData rf32_oh, IData rf64_oh, bool rf32_rd, bool rf64_rd, bool all) {
    for (IData oh = rf32_oh; oh; oh &= oh - 1) sim.bank_rf32[k][__builtin_ctz(oh)] = p.rf32_wr_data;
    for (IData oh = rf64_oh; oh; oh &= oh - 1) sim.bank_rf64[k][__builtin_ctz(oh)] = p.rf64_wr_data;
    if (rf32_rd) {
        sim.bank_rf32_rd_addr_a[k] = p.rf_rd_index[0] & 0x1F;
        sim.bank_rf32_rd_addr_b[k] = p.rf_rd_index[1] & 0x1F;
    }
    if (rf64_rd) {
        sim.bank_rf64_rd_addr_a[k] = p.rf_rd_index[2] & 0x1F;
        sim.bank_rf64_rd_addr_b[k] = p.rf_rd_index[3] & 0x1F;
    }
    if (rf32_rd || rf32_oh || all) {
        sim.bank_rf32_rd_a[k] = sim.bank_rf32[k][sim.bank_rf32_rd_addr_a[k]];
        sim.bank_rf32_rd_b[k] = sim.bank_rf32[k][sim.bank_rf32_rd_addr_b[k]];
    }
    if (rf64_rd || rf64_oh || all) {
        sim.bank_rf64_rd_a[k] = sim.bank_rf64[k][sim.bank_rf64_rd_addr_a[k]];
        sim.bank_rf64_rd_b[k] = sim.bank_rf64[k][sim.bank_rf64_rd_addr_b[k]];
    }
}

// Array reads see the contents from before the edge and writes land after them (read-first);
// the register files show a write of the same edge at once (write-first). One copy per bank, so
// every bank's field offsets are constants.
// `port_en` is the OR of the port fields' enables (every array write and the port-side reads): 0
// leaves out the array writes, whose every enable is then 0. `all` (a model that runs every block in
// full) takes every part.
template <unsigned k>
__attribute__((noinline)) void bank_edge_ports(Vtestbench__Syms* __restrict vlSymsp, IData rf32_oh, IData rf64_oh,
                                               unsigned port_en, bool all) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    const BankPortFields& p = sim.bank_port[k];
    constexpr unsigned bit = 1u << k;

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

    // The packing step repacks this bank's read words (memory/bank_read_record.h): a ported edge
    // may move any of its read registers.
    vt_kept::invalidate(vlSymsp->bankRead.pack, bit | bit << 4);

    // 1. Array reads.
    bank_icache_reads<k>(sim, p, icd_rd, ict_rd);
    if (dcd_rd) {
        sim.bank_dcache_data_rd[k] = lanes_load<QData>(sim.bank_dcache_data[k][p.dcache_index & 0x1FF]);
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
    const auto lmem_a_index = [&p] { return p.lmem_a_addr & 0x1FFFu; };
    const auto lmem_b_index = [&p] { return p.lmem_b_addr & 0x1FFFu; };
    if (lma_rd || lmb_rd) {
        const unsigned ia = lmem_a_index();
        const unsigned ib = lmem_b_index();
        if (lma_rd) {
            const IData clash = (ia == ib) ? kLaneMask[lmem_b_be] : 0;
            sim.bank_lmem_a_rd[k] = lanes_load<IData>(sim.bank_lmem[k][ia]) & ~clash;
        }
        if (lmb_rd) {
            const IData clash = (ia == ib) ? kLaneMask[lmem_a_be] : 0;
            sim.bank_lmem_b_rd[k] = lanes_load<IData>(sim.bank_lmem[k][ib]) & ~clash;
        }
    }

    // 3-5. Register-file writes, registered read indices, read words.
    bank_rf_edge<k>(sim, p, rf32_oh, rf64_oh, rf32_rd, rf64_rd, all);

    // 6. Array writes; where both ports of an array write the same entry, port B's value stays.
    if (port_en == 0 && !all) return;  // no write enable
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
        // Lanes 7:4 take the same bytes as lanes 3:0.
        const QData both = static_cast<QData>(p.dcache_wdata) | (static_cast<QData>(p.dcache_wdata) << 32);
        lanes_store<QData>(sim.bank_dcache_data[k][p.dcache_index & 0x1FF], both, lane_mask8(p.dcache_lanes));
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
    if (lmem_a_be) lanes_store<IData>(sim.bank_lmem[k][lmem_a_index()], p.lmem_a_wdata, kLaneMask[lmem_a_be]);
    if (lmem_b_be) lanes_store<IData>(sim.bank_lmem[k][lmem_b_index()], p.lmem_b_wdata, kLaneMask[lmem_b_be]);
}

// The ported edge of a clock in which only the register files and the instruction-cache arrays read
// (their core-side enables in byte lanes 0-3 of `rd4`: integer, floating-point, i-cache data, i-cache
// tags) or the register files take a write: no port field enables a write and the data-cache, tag and
// bank-memory ports are idle. The ported edge above in that case, with none of its other tests.
template <unsigned k>
__attribute__((noinline)) void bank_edge_reads(Vtestbench__Syms* __restrict vlSymsp, IData rf32_oh, IData rf64_oh,
                                               std::uint32_t rd4) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const BankPortFields& p = sim.bank_port[k];
    constexpr unsigned bit = 1u << k;
    vt_kept::invalidate(vlSymsp->bankRead.pack, bit);  // its other read registers stay
    bank_icache_reads<k>(sim, p, rd4 & 0x10000u, rd4 & 0x1000000u);
    bank_rf_edge<k>(sim, p, rf32_oh, rf64_oh, rd4 & 1u, rd4 & 0x100u, false);
}

// One edge of bank k; inlined into each bank's entry point.
template <unsigned k>
__attribute__((always_inline)) inline void bank_edge(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    const BankPortFields& p = sim.bank_port[k];
    constexpr unsigned bit = 1u << k;

    // A clock in which no port of the bank reads or writes (every array write comes with its port's
    // read) leaves the arrays and the read registers as they are, the register files' read words too:
    // they were taken after the files' last write and the last load of their indices (only the ported
    // edge above and the settle write the files, the indices and the read words). The test ORs every
    // enable byte of the bank (other banks' bits masked). A model that runs every block in full
    // takes the ported edge at every clock.
    // The core's enables are bytes with one bit per bank: the first four integer/floating-point/cache
    // read enables and the two bank-memory/data-cache enables are taken as words, this bank's bit
    // tested in every byte lane at once.
    const IData rf32_oh = sim.bank_rf32_wr_onehot[k];
    const IData rf64_oh = sim.bank_rf64_wr_onehot[k];
    static_assert(sizeof core.bank_rf_rd_en == 5 && sizeof core.bank_local_rd_en == 2);
    std::uint32_t rd_en;
    std::uint16_t local_en;
    std::memcpy(&rd_en, core.bank_rf_rd_en, sizeof rd_en);
    std::memcpy(&local_en, core.bank_local_rd_en, sizeof local_en);
    // The enables of the data-cache, tag and bank-memory ports.
    const unsigned other_en = (local_en | core.bank_rf_rd_en[4] | core.bank_22b_a_ctrl[2] | core.bank_lmem_en) &
                              (bit * 0x0101u);
    const unsigned rd4 = (rd_en >> k) & 0x01010101u;
    const unsigned port_en = p.icache_data_ways | p.icache_tag_ways | p.dcache_lanes | p.dtag_a_ways |
                             p.dtag_b_ways | p.lmem_a_be | p.lmem_b_be;
    const bool all = !vt_kept::may_rest(vlSymsp);
    if ((other_en | port_en | all) == 0) {
        if ((rd4 | rf32_oh | rf64_oh) != 0) bank_edge_reads<k>(vlSymsp, rf32_oh, rf64_oh, rd4);
        return;
    }
    bank_edge_ports<k>(vlSymsp, rf32_oh, rf64_oh, port_en, all);
}

}  // namespace

void Vtestbench_tlproc_simulator::_sequent__sim__bank0(Vtestbench__Syms* __restrict vlSymsp) { bank_edge<0>(vlSymsp); }
void Vtestbench_tlproc_simulator::_sequent__sim__bank1(Vtestbench__Syms* __restrict vlSymsp) { bank_edge<1>(vlSymsp); }
void Vtestbench_tlproc_simulator::_sequent__sim__bank2(Vtestbench__Syms* __restrict vlSymsp) { bank_edge<2>(vlSymsp); }
void Vtestbench_tlproc_simulator::_sequent__sim__bank3(Vtestbench__Syms* __restrict vlSymsp) { bank_edge<3>(vlSymsp); }
