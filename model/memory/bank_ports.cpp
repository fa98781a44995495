// Wiring between the core's packed bank port vectors and the four memory banks: bank clocks,
// per-bank request fields, register-file write selects and the packed read outputs.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <simde/x86/sse2.h>

#include "Vtestbench__Syms.h"
#include "memory/bank_read_record.h"
#include "memory/packed_bits.h"
#include "memory/system_memory.h"

namespace {

using packed::field;

void split_icache_wdata_and_dtag_b_wdata(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    for (unsigned k = 0; k < 4; ++k) {
        BankPortFields& p = sim.bank_port[k];
        p.icache_wdata[0] = static_cast<IData>(core.bank_1024w_wdata[k]);
        p.icache_wdata[1] = static_cast<IData>(core.bank_1024w_wdata[k] >> 32);
        p.dtag_b_wdata = static_cast<IData>(packed::get(core.bank_22b_b_wdata, 22 * k, 22));
    }
}

void split_rf32_write(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    const unsigned en = core.bank_rf32_wr_en & 0xF;
    if (en == 0) {
        std::memset(sim.bank_rf32_wr_onehot, 0, sizeof sim.bank_rf32_wr_onehot);  // no bank writes
    } else {
        for (unsigned k = 0; k < 4; ++k) {
            const unsigned index = static_cast<unsigned>(field(core.bank_rf32_wr_index, k, 5));
            sim.bank_rf32_wr_onehot[k] = ((en >> k) & 1) ? (IData{1} << index) : 0;
        }
    }
    for (unsigned k = 0; k < 4; ++k) {
        BankPortFields& p = sim.bank_port[k];
        p.rf32_wr_data = core.bank_rf32_wr_data[k];
        p.lmem_a_addr = static_cast<SData>(field(core.bank_lmem_addr_b, k, 13));
        p.lmem_a_wdata = core.bank_lmem_wdata_b[k];
    }
}

void split_ctrl(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    for (unsigned k = 0; k < 4; ++k) {
        sim.bank_port[k].icache_data_ways = static_cast<CData>(field(core.bank_ctrl[0], k, 2));
        sim.bank_port[k].icache_tag_ways = static_cast<CData>(field(core.bank_ctrl[1], k, 2));
    }
}

void split_lmem_addr_be(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    for (unsigned k = 0; k < 4; ++k) {
        sim.bank_port[k].lmem_b_addr = static_cast<SData>(field(core.bank_lmem_addr, k, 13));
        sim.bank_port[k].lmem_b_be = static_cast<CData>(field(core.bank_lmem_be, k, 4));
    }
}

void split_lmem_wdata(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    for (unsigned k = 0; k < 4; ++k) sim.bank_port[k].lmem_b_wdata = core.bank_lmem_wdata[k];
}

void split_dtag_requests(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    for (unsigned k = 0; k < 4; ++k) {
        BankPortFields& p = sim.bank_port[k];
        p.dtag_a_ways = static_cast<CData>(field(core.bank_22b_a_ctrl[0], k, 2));
        p.dtag_b_ways = static_cast<CData>(field(core.bank_22b_a_ctrl[1], k, 2));
        p.dtag_b_index = static_cast<CData>(field(core.bank_22b_a_index, k, 5));
        p.dtag_a_wdata = static_cast<IData>(packed::get(core.bank_22b_a_wdata, 22 * k, 22));
    }
}

void split_rf64_write(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    for (unsigned k = 0; k < 4; ++k) {
        const unsigned index = static_cast<unsigned>(field(core.bank_rf64_wr_index, k, 5));
        sim.bank_rf64_wr_onehot[k] = ((core.bank_rf64_wr_en >> k) & 1) ? (IData{1} << index) : 0;
        sim.bank_port[k].rf64_wr_data = core.bank_rf64_wr_data[k];
    }
}

void split_icache_indices(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    for (unsigned k = 0; k < 4; ++k) {
        sim.bank_port[k].icache_data_index = static_cast<SData>(field(core.bank_1024w_index, k, 10));
        sim.bank_port[k].icache_tag_index = static_cast<CData>(field(core.bank_128w_index, k, 7));
    }
}

void split_dcache_wdata(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    for (unsigned k = 0; k < 4; ++k) sim.bank_port[k].dcache_wdata = core.bank_512e_wdata[k];
}

void split_rf_read_indices(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    // A bank's four indices lie side by side: one word each, port p in byte p.
    static_assert(sizeof sim.bank_port[0].rf_rd_index == 4 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
                  "four index bytes in one host word");
    // Port p's vector in lane p: bank k's field, shifted down by 5k and masked, is packed into byte
    // 4k + p of one vector (the fields are below 32, so the saturating packs keep them).
    simde__m128i v;
    std::memcpy(&v, core.bank_rf_rd_index, sizeof v);
    const simde__m128i m = simde_mm_set1_epi32(0x1F);
    const simde__m128i b0 = simde_mm_and_si128(v, m);
    const simde__m128i b1 = simde_mm_and_si128(simde_mm_srli_epi32(v, 5), m);
    const simde__m128i b2 = simde_mm_and_si128(simde_mm_srli_epi32(v, 10), m);
    const simde__m128i b3 = simde_mm_and_si128(simde_mm_srli_epi32(v, 15), m);
    const simde__m128i bytes = simde_mm_packus_epi16(simde_mm_packs_epi32(b0, b1), simde_mm_packs_epi32(b2, b3));
    const std::uint64_t lo = static_cast<std::uint64_t>(simde_mm_cvtsi128_si64(bytes));
    const std::uint64_t hi = static_cast<std::uint64_t>(simde_mm_cvtsi128_si64(simde_mm_unpackhi_epi64(bytes, bytes)));
    const std::uint32_t w[4] = {static_cast<std::uint32_t>(lo), static_cast<std::uint32_t>(lo >> 32),
                                static_cast<std::uint32_t>(hi), static_cast<std::uint32_t>(hi >> 32)};
    for (unsigned k = 0; k < 4; ++k) std::memcpy(sim.bank_port[k].rf_rd_index, &w[k], sizeof w[k]);
}

void split_lmem_a_be(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    for (unsigned k = 0; k < 4; ++k) sim.bank_port[k].lmem_a_be = static_cast<CData>(field(core.bank_local_en, k, 4));
}

void split_dcache_request(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    for (unsigned k = 0; k < 4; ++k) {
        sim.bank_port[k].dcache_lanes = static_cast<CData>(field(core.bank_512e_req[0], k, 8));
        sim.bank_port[k].dcache_index = static_cast<SData>(field(core.bank_512e_req[1], k, 9));
    }
}

void split_dtag_a_index(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    for (unsigned k = 0; k < 4; ++k) sim.bank_port[k].dtag_a_index = static_cast<CData>(field(core.bank_22b_b_index, k, 5));
}

// Bank k's words of the packed read outputs, and its tag fields alone when `tags` (the other banks'
// fields are left as they are). Without `wide`, only the register-file and instruction-cache words and
// tag fields: the bank's other read registers are as they were packed.
template <unsigned k>
inline void pack_bank_words(Vtestbench_tlproc_simulator& sim, bool tags, bool wide) {
    sim.bank_rf32_rdata_a[k] = sim.bank_rf32_rd_a[k];
    sim.bank_rf32_rdata_b[k] = sim.bank_rf32_rd_b[k];
    sim.bank_rf64_rdata_a[k] = sim.bank_rf64_rd_a[k];
    sim.bank_rf64_rdata_b[k] = sim.bank_rf64_rd_b[k];
    sim.bank_1024w_rdata[k] = sim.bank_icache_data_rd[k];
    if (wide) {
        sim.bank_lmem_rdata_a[k] = sim.bank_lmem_a_rd[k];
        sim.bank_lmem_rdata_b[k] = sim.bank_lmem_b_rd[k];
        sim.bank_512e_rdata[k] = sim.bank_dcache_data_rd[k];
    }
    if (tags) {
        packed::set(sim.bank_128w_rdata, 42 * k, 42, sim.bank_icache_tag_rd[k]);
        if (wide) {
            packed::set(sim.bank_22b_rdata_a, 44 * k, 44, sim.bank_dtag_a_rd[k]);
            packed::set(sim.bank_22b_rdata_b, 44 * k, 44, sim.bank_dtag_b_rd[k]);
        }
    }
}

// The banks' read registers packed into the vectors the core reads: the words of the banks in
// `banks` (bit k = bank k), the tag fields of all four (of the one bank when `banks` names one); of
// the banks in `banks` but not in `wide` only the register-file and instruction-cache words and tags
// (`BankReadRecord::packWide`), and the data-cache tag fields of all four only when `wide` names a bank.
void pack_read_outputs(Vtestbench__Syms* __restrict vlSymsp, unsigned banks = 0xFu, unsigned wide = 0xFu) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    switch (banks) {  // one bank: its words and tag fields alone
    case 1: pack_bank_words<0>(sim, true, wide & 1); return;
    case 2: pack_bank_words<1>(sim, true, wide & 2); return;
    case 4: pack_bank_words<2>(sim, true, wide & 4); return;
    case 8: pack_bank_words<3>(sim, true, wide & 8); return;
    default: break;
    }
    if (banks & 1) pack_bank_words<0>(sim, false, wide & 1);
    if (banks & 2) pack_bank_words<1>(sim, false, wide & 2);
    if (banks & 4) pack_bank_words<2>(sim, false, wide & 4);
    if (banks & 8) pack_bank_words<3>(sim, false, wide & 8);
    packed::set_fields<42>(sim.bank_128w_rdata, sim.bank_icache_tag_rd);
    if (wide & banks) {
        packed::set_fields<44>(sim.bank_22b_rdata_a, sim.bank_dtag_a_rd);
        packed::set_fields<44>(sim.bank_22b_rdata_b, sim.bank_dtag_b_rd);
    }
}

void bank_clocks(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    // Bit k of the vector to byte k (the four shifted copies do not overlap).
    static_assert(sizeof sim.bank_clk == 4, "one byte per bank");
    const std::uint32_t clocks = ((vlSymsp->core.bank_clk_vec & 0xFu) * 0x00204081u) & 0x01010101u;
    std::memcpy(sim.bank_clk, &clocks, sizeof clocks);
}

}  // namespace

void Vtestbench_tlproc_simulator::_combo__sim__bank_clocks(Vtestbench__Syms* __restrict vlSymsp) { bank_clocks(vlSymsp); }

// Only the banks whose read registers moved since they were last packed (memory_bank.cpp marks
// them, memory/bank_read_record.h); the core's capture takes those banks next.
void Vtestbench_tlproc_simulator::_multiclk__sim__bank_read_outputs(Vtestbench__Syms* __restrict vlSymsp) {
    BankReadRecord& r = vlSymsp->bankRead;
    const unsigned clean = static_cast<unsigned>(vt_kept::armed(vlSymsp, r.pack, 0xFF));
    const unsigned banks = ~clean & 0xFu;
    const unsigned wide = ~clean >> 4 & 0xFu;
    vt_kept::arm(vlSymsp, r.pack, 0xFF);
    vt_kept::invalidate(r.capture, banks);
    vt_kept::count(r.pack, 0x0112122312232334ull >> (4 * banks) & 0xF);  // nibble n: 4 - (bits set in n)
    if (banks) pack_read_outputs(vlSymsp, banks, wide);
}

void Vtestbench_tlproc_simulator::_sequent__sim__bank_22b_and_1024w_wdata_unpack(Vtestbench__Syms* __restrict vlSymsp) {
    split_icache_wdata_and_dtag_b_wdata(vlSymsp);
}

void Vtestbench_tlproc_simulator::_multiclk__sim__bank_rf32_write_decode(Vtestbench__Syms* __restrict vlSymsp) {
    split_rf32_write(vlSymsp);
}

void Vtestbench_tlproc_simulator::_multiclk__sim__bank_ctrl_unpack(Vtestbench__Syms* __restrict vlSymsp) {
    split_ctrl(vlSymsp);
}

void Vtestbench_tlproc_simulator::_multiclk__sim__bank_lmem_addr_be_unpack(Vtestbench__Syms* __restrict vlSymsp) {
    split_lmem_addr_be(vlSymsp);
}

void Vtestbench_tlproc_simulator::_multiclk__sim__bank_lmem_wdata_unpack(Vtestbench__Syms* __restrict vlSymsp) {
    split_lmem_wdata(vlSymsp);
}

void Vtestbench_tlproc_simulator::_multiclk__sim__bank_22b_index_data_unpack(Vtestbench__Syms* __restrict vlSymsp) {
    split_dtag_requests(vlSymsp);
}

void Vtestbench_tlproc_simulator::_multiclk__sim__bank_rf64_write_decode(Vtestbench__Syms* __restrict vlSymsp) {
    split_rf64_write(vlSymsp);
}

void Vtestbench_tlproc_simulator::_multiclk__sim__bank_1024w_128w_addr_unpack(Vtestbench__Syms* __restrict vlSymsp) {
    split_icache_indices(vlSymsp);
}

void Vtestbench_tlproc_simulator::_multiclk__sim__bank_512e_wdata_unpack(Vtestbench__Syms* __restrict vlSymsp) {
    split_dcache_wdata(vlSymsp);
}

void Vtestbench_tlproc_simulator::_combo__sim__bank_rf_index_unpack(Vtestbench__Syms* __restrict vlSymsp) {
    split_rf_read_indices(vlSymsp);
}

void Vtestbench_tlproc_simulator::_multiclk__sim__bank_enable_unpack(Vtestbench__Syms* __restrict vlSymsp) {
    split_lmem_a_be(vlSymsp);
}

void Vtestbench_tlproc_simulator::_multiclk__sim__bank_512e_addr_be_unpack(Vtestbench__Syms* __restrict vlSymsp) {
    split_dcache_request(vlSymsp);
}

void Vtestbench_tlproc_simulator::_multiclk__sim__bank_22b_index_unpack(Vtestbench__Syms* __restrict vlSymsp) {
    split_dtag_a_index(vlSymsp);
}

// Time-zero settle, first part: the constant ties and every continuous assignment of the system
// level, from the vectors the core's first settle has computed.
void Vtestbench_tlproc_simulator::_settle__sim__bank_clocks_and_ports(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    vlSymsp->core.core_aux_clk = 0;
    bank_clocks(vlSymsp);
    vtestbench_sim_dma_bus_from_master(vlSymsp);
    sim.dma_bus_req_b = 0;
    sim.dma_bus_ctrl = 0;
    vtestbench_sim_dma_rdata_copy(vlSymsp);
    split_icache_wdata_and_dtag_b_wdata(vlSymsp);
    split_rf32_write(vlSymsp);
    split_ctrl(vlSymsp);
    split_lmem_addr_be(vlSymsp);
    split_lmem_wdata(vlSymsp);
    split_dtag_requests(vlSymsp);
    split_rf64_write(vlSymsp);
    split_icache_indices(vlSymsp);
    split_dcache_wdata(vlSymsp);
    split_rf_read_indices(vlSymsp);
    split_lmem_a_be(vlSymsp);
    split_dcache_request(vlSymsp);
    split_dtag_a_index(vlSymsp);
    // The register files' read words follow their registered indices.
    for (unsigned k = 0; k < 4; ++k) {
        sim.bank_rf32_rd_a[k] = sim.bank_rf32[k][sim.bank_rf32_rd_addr_a[k] & 0x1F];
        sim.bank_rf32_rd_b[k] = sim.bank_rf32[k][sim.bank_rf32_rd_addr_b[k] & 0x1F];
        sim.bank_rf64_rd_a[k] = sim.bank_rf64[k][sim.bank_rf64_rd_addr_a[k] & 0x1F];
        sim.bank_rf64_rd_b[k] = sim.bank_rf64[k][sim.bank_rf64_rd_addr_b[k] & 0x1F];
    }
    pack_read_outputs(vlSymsp);
    vt_kept::invalidate(vlSymsp->bankRead.pack);  // packed here, outside the records: every bank pending
    vt_kept::invalidate(vlSymsp->bankRead.capture);
}

// Time-zero settle, second part: the vectors the core's second settle recomputes.
void Vtestbench_tlproc_simulator::_settle__sim__bank_index_unpack(Vtestbench__Syms* __restrict vlSymsp) {
    split_dcache_request(vlSymsp);
    split_dtag_a_index(vlSymsp);
    split_rf_read_indices(vlSymsp);
}
