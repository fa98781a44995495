// The core's input boundary for the memory banks' read data: the banks deliver packed vectors,
// bank k in field k; this block splits them into per-hart words for the harts' operand paths,
// datapaths, memory-access controllers and tag logic, and for the debugger's captures. It runs on
// the bank clocks right after the banks have packed their new read data, so the core sees each
// read word in the pass in which the bank produced it.
#include <cstring>

#include "Vtestbench__Syms.h"

namespace {

// A per-bank array handed over whole: the same element type and count on both sides.
template <typename T, std::size_t N>
inline void copy_words(T (&to)[N], const T (&from)[N]) {
    std::memcpy(to, from, sizeof to);
}

// The W-bit field at bit L of a packed vector of N words, read as one 64-bit word from the word the
// field starts in (a field of at most 32 bits lies in that word and the next).
template <unsigned L, unsigned W, std::size_t N>
inline IData field(const IData (&words)[N]) {
    static_assert(W <= 32 && L / 32 + 1 < N, "the field and the word after its first lie in the vector");
    QData v;
    std::memcpy(&v, &words[L / 32], sizeof v);
    return static_cast<IData>((v >> (L % 32)) & ((QData{1} << W) - 1));
}

// Bank K's tag words: two 22-bit words in its 44-bit fields, two 21-bit words in its 42-bit field.
template <unsigned K>
inline void split_tags(Vtestbench_processor_core& c, const Vtestbench_tlproc_simulator& sim) {
    c.hart_tag_rdata_a0[K] = field<44 * K, 22>(sim.bank_22b_rdata_a);
    c.hart_tag_rdata_a1[K] = field<44 * K + 22, 22>(sim.bank_22b_rdata_a);
    c.hart_tag_rdata_b0[K] = field<44 * K, 22>(sim.bank_22b_rdata_b);
    c.hart_tag_rdata_b1[K] = field<44 * K + 22, 22>(sim.bank_22b_rdata_b);
    c.fetch_tag_rdata[K][0] = field<42 * K, 21>(sim.bank_128w_rdata);
    c.fetch_tag_rdata[K][1] = field<42 * K + 21, 21>(sim.bank_128w_rdata);
}

// Bank K's words alone: the same values as the whole-array copies below give it.
template <unsigned K>
inline void capture_bank(Vtestbench_processor_core& c, const Vtestbench_tlproc_simulator& sim) {
    c.core_bank_rf32_rdata_a[K] = sim.bank_rf32_rdata_a[K];
    c.core_bank_rf32_rdata_b[K] = sim.bank_rf32_rdata_b[K];
    c.core_bank_rf64_rdata_a[K] = sim.bank_rf64_rdata_a[K];
    c.core_bank_rf64_rdata_b[K] = sim.bank_rf64_rdata_b[K];
    c.ocd_bank_rf64_a[K] = sim.bank_rf64_rdata_a[K];
    c.ocd_bank_rf64_b[K] = sim.bank_rf64_rdata_b[K];
    c.core_bank_lmem_rdata[K] = sim.bank_lmem_rdata_a[K];
    c.core_bank_lmem_rdata_b[K] = sim.bank_lmem_rdata_b[K];
    c.core_bank_1024w_rdata[K] = sim.bank_1024w_rdata[K];
    c.core_bank_512e_rdata[K] = sim.bank_512e_rdata[K];
    c.hart_512e_rdata_lo[K] = static_cast<IData>(sim.bank_512e_rdata[K]);
    c.hart_512e_rdata_hi[K] = static_cast<IData>(sim.bank_512e_rdata[K] >> 32);
    split_tags<K>(c, sim);
}

}  // namespace

// Only the banks whose packed read words moved since the last capture are copied (the packing step
// marks them, memory/bank_read_record.h): this block alone writes the core's copies.
void Vtestbench_processor_core::_multiclk__core__bank_read_capture(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    BankReadRecord& r = vlSymsp->bankRead;
    const unsigned banks = ~static_cast<unsigned>(vt_kept::armed(vlSymsp, r.capture, 0xF)) & 0xFu;
    vt_kept::arm(vlSymsp, r.capture, 0xF);
    if (banks != 0xFu) {
        vt_kept::count(r.capture, 0x0112122312232334ull >> (4 * banks) & 0xF);  // nibble n: 4 - (bits set in n)
        if (banks & 1) capture_bank<0>(c, sim);
        if (banks & 2) capture_bank<1>(c, sim);
        if (banks & 4) capture_bank<2>(c, sim);
        if (banks & 8) capture_bank<3>(c, sim);
        return;
    }
    copy_words(c.core_bank_rf32_rdata_a, sim.bank_rf32_rdata_a);
    copy_words(c.core_bank_rf32_rdata_b, sim.bank_rf32_rdata_b);
    copy_words(c.core_bank_rf64_rdata_a, sim.bank_rf64_rdata_a);
    copy_words(c.core_bank_rf64_rdata_b, sim.bank_rf64_rdata_b);
    copy_words(c.ocd_bank_rf64_a, sim.bank_rf64_rdata_a);
    copy_words(c.ocd_bank_rf64_b, sim.bank_rf64_rdata_b);
    copy_words(c.core_bank_lmem_rdata, sim.bank_lmem_rdata_a);
    copy_words(c.core_bank_lmem_rdata_b, sim.bank_lmem_rdata_b);
    copy_words(c.core_bank_1024w_rdata, sim.bank_1024w_rdata);
    copy_words(c.core_bank_512e_rdata, sim.bank_512e_rdata);
    for (unsigned k = 0; k < 4; ++k) {
        c.hart_512e_rdata_lo[k] = static_cast<IData>(sim.bank_512e_rdata[k]);
        c.hart_512e_rdata_hi[k] = static_cast<IData>(sim.bank_512e_rdata[k] >> 32);
    }
    split_tags<0>(c, sim);
    split_tags<1>(c, sim);
    split_tags<2>(c, sim);
    split_tags<3>(c, sim);
}
