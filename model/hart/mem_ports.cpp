// Core side of the memory ports: each hart's load/store request and its export, the cache tag
// compares, the integer register-file write port with the debugger's address match, and the
// packed bank port vectors with the on-chip debugger's take-over.
#include "Vtestbench__Syms.h"
#include "frame/kept_records.h"
#include "memory/packed_bits.h"
#include "replicas.h"
#include "hart/control_codes.h"
#include "frame/bits.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <simde/x86/sse2.h>

namespace {

using Core = Vtestbench_processor_core;

// Four 32-bit words in one vector (the four harts' words of a per-hart array).
typedef IData HartWords __attribute__((vector_size(16)));
// The same four words as a vector of the SIMD library.
inline simde__m128i as_vector(HartWords v) {
    simde__m128i r;
    std::memcpy(&r, &v, sizeof r);
    return r;
}
// The top bits of the four elements (a compare's all-ones elements), element k as bit k.
inline unsigned sign_bits(HartWords v) {
    return static_cast<unsigned>(simde_mm_movemask_ps(simde_mm_castsi128_ps(as_vector(v))));
}



// Four harts' fields of a per-hart byte array as lanes (frame/bits.h) packed into one word,
// hart k's field of `Width` bits at bit Width * k. Fields of one or two bits take one multiply: lane
// k's field meets the factor's term 2^((8 - Width)(3 - k)) at bit 3(8 - Width) + Width * k, and every
// other product term lies above the packed fields or below them without meeting another. Wider
// fields take two multiply-adds of neighbours (lane pairs, then pair words).
template <unsigned Width>
inline IData pack_lanes(hart_lanes::Lanes f) {
    static_assert(Width >= 1 && Width <= 7, "a field within its byte");
    constexpr IData m = (1u << Width) - 1u;
    f &= m * 0x01010101u;
    if constexpr (Width <= 2) {
        constexpr unsigned step = 8 - Width;
        constexpr IData factor = (1u << 3 * step) | (1u << 2 * step) | (1u << step) | 1u;
        return ((f * factor) >> (3 * step)) & ((1u << 4 * Width) - 1u);
    } else {
        simde__m128i v = simde_mm_unpacklo_epi8(simde_mm_cvtsi32_si128(static_cast<int>(f)), simde_mm_setzero_si128());
        v = simde_mm_madd_epi16(v, simde_mm_set1_epi32(1 | (1 << (16 + Width))));
        v = simde_mm_madd_epi16(simde_mm_packs_epi32(v, v), simde_mm_set1_epi32(1 | (1 << (16 + 2 * Width))));
        return static_cast<IData>(simde_mm_cvtsi128_si32(v));
    }
}

// ---------------------------------------------------------------------------------------------
// Atomics to the bank memory: the word is read as by a load in the atomic's issue clock and the
// result written back in the next clock, the clock after the atomic retired, while the memory stage
// still holds its request (no instruction enters behind it) and the bank's read word is the old value.

inline bool bank_atomic_write(const Core& c, const unsigned k) {
    // (The rarest term first.)
    return c.wb_amo[k] && c.dp_post_cm_addr_load[k] && c.wb_valid[k] && c.wb_ld_bank[k] && !c.wb_fault[k];
}

// The word an atomic writes, by its operation code (1 swap, 2 add, 3 and, 4 or, 5 xor, 6 max,
// 7 min, 8 max unsigned, 9 min unsigned).
inline IData atomic_result(CData code, IData old, IData operand) {
    const int32_t so = static_cast<int32_t>(old), sp = static_cast<int32_t>(operand);
    switch (code & 0xF) {
    case 1: return operand;
    case 2: return old + operand;
    case 3: return old & operand;
    case 4: return old | operand;
    case 5: return old ^ operand;
    case 6: return so > sp ? old : operand;
    case 7: return so < sp ? old : operand;
    case 8: return old > operand ? old : operand;
    case 9: return old < operand ? old : operand;
    default: return old;
    }
}

// The bank port's write word of hart k when its atomic writes back.
inline void bank_atomic_wdata(Core& c, const unsigned k) {
    if (bank_atomic_write(c, k))
        c.bank_lmem_wdata_b[k] = atomic_result(c.ldst_req_be[k], c.core_bank_lmem_rdata[k], c.ldst_req_wdata[k]);
}

// ---------------------------------------------------------------------------------------------
// Memory request: hands the memory-stage access of hart k to its target.

[[gnu::always_inline]] inline void hart_mem_request(Vtestbench__Syms* __restrict vlSymsp, const unsigned k) {
    Core& c = vlSymsp->core;
    c.exc_commit[k] = c.exc_valid[k] & c.retire[k];

    const CData ld_hi = c.mem_dword_ld_hi[k];
    const CData st_hi = c.mem_dword_st_hi[k];
    const bool permit = c.mem_permit[k];
    const bool hold_release = c.pipe_hold_q[k];
    const bool user = bit(c.user_mode, k);

    // (Terms that must all be 0 are tested as one OR of their bytes, the per-hart vectors' bits as one
    // AND of the vectors.)
    const bool g1 = c.adv_hist1[k] && c.multicycle_idle[k] && c.ise_permit[k]
                    && bit(c.hart_gate_vec & c.hart_halted & c.hart_run, k) && c.mem_valid[k] && (ld_hi | st_hi) == 0;
    const bool g2 = g1 && permit
                    && (c.mem_load_misaligned[k] | c.mem_store_misaligned[k] | c.fault_kill[k] | c.user_access_fault[k]
                        | c.irq_accept[k] | c.trap_entry[k]) == 0;
    const bool g3 = g1 && hold_release;
    const bool issue = g2 && hold_release;
    c.ldst_issue[k] = issue;

    if (g2 && (static_cast<unsigned>(user) | c.mem_apb_block[k] | c.mem_pmp_fetch_lock_fault[k]) == 0) {
        c.hart_apb_ltype[k] = c.mem_apb_load_type[k] & 7;
        c.hart_apb_be[k] = c.mem_apb_be[k] & 0xF;
    } else {
        c.hart_apb_ltype[k] = 0;
        c.hart_apb_be[k] = 0;
    }

    c.fence_vec = with_bit(c.fence_vec, k, c.mem_fence[k] && g3);
    c.hart_mem_rd = with_bit(c.hart_mem_rd, k, c.mem_sys_load[k] && g3);
    c.hart_mem_be[k] = g3 ? (c.mem_sys_be[k] & 0xF) : 0;

    const bool bank_ok = c.mem_bank[k] && issue && permit
                         && (c.mem_bank_range_fault[k] | c.bound_fault[k] | c.data_access_fault[k]) == 0;
    const bool bank_rd = (bank_ok && c.mem_load_req[k]) || ld_hi;
    c.hart_bank_rd = with_bit(c.hart_bank_rd, k, bank_rd);

    const bool csr = c.mem_csr[k];
    const bool local_ok = (csr && !c.csr_illegal[k]) || !(csr || user);
    const bool local_access = c.mem_local[k] && permit && local_ok && issue;
    c.hart_local_wr = with_bit(c.hart_local_wr, k, ((c.mem_req_be[k] & 0xF) == 0xF) && local_access);

    const CData hi_mask = (st_hi || bank_atomic_write(c, k)) ? 0xF : 0;
    c.hart_bank_be[k] = bank_ok ? static_cast<CData>((c.mem_req_be[k] & 0xF) | hi_mask) : hi_mask;

    c.hart_local_rd = with_bit(c.hart_local_rd, k, ((c.mem_req_load_type[k] & 7) == decode::kAccessWord) && local_access);

    c.bank_ld64_next[k] = ((c.mem_req_load_type[k] & 7) == decode::kAccessDouble) && c.mem_bank_ok[k] && bank_rd;
    c.bank_st64_next[k] = ((c.mem_req_store_type[k] & 7) == decode::kAccessDouble) && c.mem_bank_ok[k] && (c.hart_bank_be[k] != 0);
}

// Request export: the hart's registered request into the core-level arrays. Hart 3's address,
// data and flags are exported by its decode stage; its export block copies the trap flags only.
void hart_export_trap_flags(Core& c, const unsigned k) {
    c.hart_dbg_req = with_bit(c.hart_dbg_req, k, c.exc_entry_q[k]);
    c.irq_trap_vec = with_bit(c.irq_trap_vec, k, c.irq_entry_q[k]);
}

// The atomic codes and the five request and trap vectors lie side by side: the eight bytes from
// ldst_req_be[1] hold hart k's code (k > 0) and every vector, so hart k's bits of the vectors (and
// its code) are written in one word. Each bit is a flag stored as 0 or 1 (a decoded bit, a
// comparison, or a register of the hazards step's 0-or-1 lanes).
static_assert(offsetof(CoreMemPortState, ldst_req_lr) == offsetof(CoreMemPortState, ldst_req_be) + 4
                  && offsetof(CoreMemPortState, ldst_req_sc) == offsetof(CoreMemPortState, ldst_req_be) + 5
                  && offsetof(CoreMemPortState, ldst_req_dword) == offsetof(CoreMemPortState, ldst_req_be) + 6
                  && offsetof(CoreMemPortState, hart_dbg_req) == offsetof(CoreMemPortState, ldst_req_be) + 7
                  && offsetof(CoreMemPortState, irq_trap_vec) == offsetof(CoreMemPortState, ldst_req_be) + 8,
              "the atomic codes and the request and trap vectors side by side");

// The bits `mask` of the eight bytes from `first` (byte j as bits 8j to 8j + 7) := those of `value`,
// which has no other bits; the bytes are members side by side, their places pinned by static_asserts.
inline void set_bits_of_eight(CData* first, std::uint64_t mask, std::uint64_t value) {
    std::uint64_t word;
    std::memcpy(&word, first, sizeof word);
    word = (word & ~mask) | value;
    std::memcpy(first, &word, sizeof word);
}

[[gnu::always_inline]] inline void hart_request_export(Vtestbench__Syms* __restrict vlSymsp, const unsigned k) {
    Core& c = vlSymsp->core;
    c.ldst_req_addr[k] = c.mem_addr[k];
    c.ldst_req_wdata[k] = static_cast<IData>(c.mem_store_data[k]);
    c.ldst_req_wdata_hi[k] = static_cast<IData>(c.mem_store_data[k] >> 32);
    const std::uint64_t dword = static_cast<std::uint64_t>((c.mem_load_type[k] & 7) == decode::kAccessDouble
                                                           || (c.mem_store_type[k] & 7) == decode::kAccessDouble);
    // Lr, sc, doubleword, exception trap and interrupt trap in bytes 3 to 7 of the word, bit k.
    const std::uint64_t bits = (static_cast<std::uint64_t>(c.mem_lr[k]) | (static_cast<std::uint64_t>(c.mem_sc[k]) << 8)
                                | (dword << 16) | (static_cast<std::uint64_t>(c.exc_entry_q[k]) << 24)
                                | (static_cast<std::uint64_t>(c.irq_entry_q[k]) << 32))
                               << (24 + k);
    const CData code = c.mem_amo_op[k] & 0xF;
    if (k == 0) c.ldst_req_be[0] = code;
    // Hart k's code (k > 0) in byte k - 1 of the word.
    const std::uint64_t code_mask = k == 0 ? 0 : 0xFFull << (8 * (k - 1));
    const std::uint64_t code_bits = k == 0 ? 0 : static_cast<std::uint64_t>(code) << (8 * (k - 1));
    set_bits_of_eight(&c.ldst_req_be[1], (0x0101010101ull << (24 + k)) | code_mask, bits | code_bits);
}

// ---------------------------------------------------------------------------------------------
// Data-cache block tags and tag hit.

[[gnu::always_inline]] inline void hart_mem_block_tags(Vtestbench__Syms* __restrict vlSymsp, const unsigned k) {
    Core& c = vlSymsp->core;
    const bool same_set = (c.mac_tag_fwd_set[k] & 0x1F) == (c.mem_tag_idx[k] & 0x1F);
    const IData fwd = c.mac_tag_fwd_data[k] & 0x3FFFFF;
    c.mem_block_tag0[k] = (same_set && bit(c.mac_tag_fwd_ways[k], 0)) ? fwd : (c.hart_tag_rdata_a0[k] & 0x3FFFFF);
    c.mem_block_tag1[k] = (same_set && bit(c.mac_tag_fwd_ways[k], 1)) ? fwd : (c.hart_tag_rdata_a1[k] & 0x3FFFFF);
}

inline bool data_tag_hits(IData tag, IData addr) { return (tag & 1) && ((tag >> 1) & 0x1FFFFF) == (addr >> 11); }

[[gnu::always_inline]] inline void hart_mem_tag_hit(Vtestbench__Syms* __restrict vlSymsp, const unsigned k) {
    Core& c = vlSymsp->core;
    const IData addr = c.ldst_req_addr[k];
    c.mem_tag_hit[k] = static_cast<CData>(data_tag_hits(c.mem_block_tag0[k], addr)
                                          | (data_tag_hits(c.mem_block_tag1[k], addr) << 1));
}

// The four harts' tag hits at once: the values of hart_mem_tag_hit for harts 0-3. A way hits when its
// tag word's low 22 bits are the valid bit and the request address's bits 31:11, (addr >> 10) | 1
// with bit 0 taken by the valid bit: one compare of the words masked, for each way's four words.
[[gnu::always_inline]] inline void hart_mem_tag_hits(Vtestbench__Syms* __restrict vlSymsp) {
    using namespace hart_lanes;
    Core& c = vlSymsp->core;
    static_assert(sizeof c.ldst_req_addr == sizeof(HartWords) && sizeof c.mem_block_tag0 == sizeof(HartWords)
                      && sizeof c.mem_block_tag1 == sizeof(HartWords),
                  "four harts' words in one vector");
    HartWords addr, tag0, tag1;
    std::memcpy(&addr, c.ldst_req_addr, sizeof addr);
    std::memcpy(&tag0, c.mem_block_tag0, sizeof tag0);
    std::memcpy(&tag1, c.mem_block_tag1, sizeof tag1);
    const HartWords key = ((addr >> 10) & 0x3FFFFEu) | 1u;
    const unsigned way0 = sign_bits(((tag0 ^ key) & 0x3FFFFFu) == 0u);
    const unsigned way1 = sign_bits(((tag1 ^ key) & 0x3FFFFFu) == 0u);
    store(c.mem_tag_hit, from_bits(way0) | (from_bits(way1) << 1));
}

// ---------------------------------------------------------------------------------------------
// Data-cache lanes, word index and tag set indices (hart side, then the debugger's take-over).

// The four harts' data-array byte lanes of a store hit and a doubleword store's ways (ways 0 and
// 1 in bits 3:0 and 7:4 of each hart's lane).
hart_lanes::Lanes hart_dcache_lanes(const Core& c) {
    using namespace hart_lanes;
    // A two-bit way mask per lane as the byte lanes of its ways.
    const auto way_lanes = [](Lanes ways) { return (ways & kOnes) * 0x0Fu | ((ways >> 1) & kOnes) * 0xF0u; };
    unsigned above = 0;
    for (unsigned k = 0; k < 4; ++k) above |= static_cast<unsigned>(c.ldst_req_addr[k] > 0x1FFFFFFFu) << k;
    const Lanes cacheable = spread(from_bits((c.csr_cache_bypass & 1) ? 0xFu : above));
    const Lanes idle = kOnes & ~nz(load(c.mac_state) & 0x07070707u);
    const Lanes store = spread(idle & nz(load(c.mac_cache_enable)) & nz(load(c.mem_req_code) & 0x0F0F0F0Fu)) & cacheable;
    const Lanes be = load(c.hart_mem_be) & 0x0F0F0F0Fu;
    const Lanes be_both = be | (be << 4);  // the byte enables in both ways' lanes
    return (store & be_both & way_lanes(load(c.mem_tag_hit))) | (cacheable & way_lanes(load(c.mac_store64_ways)));
}

[[gnu::always_inline]] inline void form_bank_512e_request(Vtestbench__Syms* __restrict vlSymsp) {
    using namespace hart_lanes;
    Core& c = vlSymsp->core;
    const Lanes dlanes = hart_dcache_lanes(c);
    store(c.hart_dlane_we, dlanes);
    const Lanes lanes = dlanes | load(c.mac_fill_lanes);
    store(c.bank_512e_lanes, lanes);
    // The debugger's lanes in the lanes of the harts whose data array it takes.
    const Lanes dbg = spread(from_bits(c.ocd_take_dcache_data));
    const Lanes lanes_dbg = (lanes & ~dbg) | ((c.ocd_dcache_lanes * kOnes) & dbg);
    store(c.bank_512e_lanes_dbg, lanes_dbg);
    // A hart that writes a lane takes its write index, the others their read index.
    const unsigned writes = to_bits(nz(lanes));
    const unsigned take = c.ocd_take_dcache_data;
    const SData dbg_index = static_cast<SData>((c.ocd_addr >> 2) & 0x1FF);
    QData index_word = 0;
    for (unsigned k = 0; k < 4; ++k) {
        const SData hart_index = static_cast<SData>((bit(writes, k) ? c.hart_dcache_widx[k] : c.hart_dcache_ridx[k]) & 0x1FF);
        const SData index = bit(take, k) ? dbg_index : hart_index;
        c.bank_512e_index_dbg[k] = index;
        index_word |= static_cast<QData>(index) << (9 * k);
    }
    c.bank_512e_req[0] = lanes_dbg;
    c.bank_512e_req[1] = index_word;
}

// The lanes of a per-hart byte array as the elements of a word vector: all ones where the byte is 0.
inline simde__m128i zero_byte_words(const CData (&a)[4]) {
    simde__m128i v = simde_mm_cvtsi32_si128(static_cast<int>(hart_lanes::load(a)));
    v = simde_mm_unpacklo_epi8(v, v);
    return simde_mm_cmpeq_epi32(simde_mm_unpacklo_epi16(v, v), simde_mm_setzero_si128());
}
inline simde__m128i load_words(const IData (&a)[4]) { return simde_mm_loadu_si128(reinterpret_cast<const simde__m128i*>(a)); }
// Where the mask is all ones a, else b.
inline simde__m128i select_words(simde__m128i mask, simde__m128i a, simde__m128i b) {
    return simde_mm_or_si128(simde_mm_and_si128(mask, a), simde_mm_andnot_si128(mask, b));
}

static_assert(offsetof(CoreMemPortState, bank_22b_b_set) == offsetof(CoreMemPortState, hart_dset) + 4,
              "the set indices side by side");

[[gnu::always_inline]] inline void form_bank_rf_index(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    // The four harts at once: the lookup's address (the refill's at a fill's end), its set, and the
    // refill's set where the refill writes a tag.
    const simde__m128i set = simde_mm_set1_epi32(0x1F);
    const simde__m128i addr = select_words(zero_byte_words(c.mac_fill_done), load_words(c.hart_addr_sum), load_words(c.ldst_req_addr));
    const simde__m128i dset = simde_mm_and_si128(simde_mm_srli_epi32(addr, 6), set);
    const simde__m128i fillSet = simde_mm_and_si128(simde_mm_srli_epi32(load_words(c.mac_addr), 6), set);
    const simde__m128i tagWays = simde_mm_cvtsi32_si128(static_cast<int>(hart_lanes::load(c.mac_fill_tag_ways) & 0x03030303u));
    const simde__m128i noTagWrite = simde_mm_cmpeq_epi32(simde_mm_unpacklo_epi16(simde_mm_unpacklo_epi8(tagWays, tagWays), simde_mm_unpacklo_epi8(tagWays, tagWays)),
                                                         simde_mm_setzero_si128());
    const simde__m128i bset = select_words(noTagWrite, dset, fillSet);
    const simde__m128i words = simde_mm_packs_epi32(dset, bset);
    simde_mm_storel_epi64(reinterpret_cast<simde__m128i*>(c.hart_dset), simde_mm_packus_epi16(words, words));
}

[[gnu::always_inline]] inline void form_bank_22b_b_index(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    if ((c.ocd_take_dcache_tag & 0xFu) == 0 && vt_kept::may_rest(vlSymsp)) {
        // The debugger takes no tag array: the harts' set indices as they are (the per-hart selects
        // below give the same, and run in a model that runs every block in full).
        const hart_lanes::Lanes sets = hart_lanes::load(c.bank_22b_b_set);
        hart_lanes::store(c.bank_22b_b_set_dbg, sets);
        c.bank_22b_b_index = pack_lanes<5>(sets);
        return;
    }
    IData word = 0;
    for (unsigned k = 0; k < 4; ++k) {
        c.bank_22b_b_set_dbg[k] = bit(c.ocd_take_dcache_tag, k) ? ((c.ocd_wdata >> 2) & 0x1F) : c.bank_22b_b_set[k];
        word |= static_cast<IData>(c.bank_22b_b_set_dbg[k]) << (5 * k);
    }
    c.bank_22b_b_index = word;
}

// ---------------------------------------------------------------------------------------------
// The other bank ports of the core side.

[[gnu::always_inline]] inline void form_bank_ctrl(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    if (((c.ocd_take_icache_data | c.ocd_take_icache_tag) & 0xFu) == 0 && vt_kept::may_rest(vlSymsp)) {
        // The debugger takes no instruction array: the refill's way enables as they are (not in a
        // model that runs every block in full, which takes the per-hart selects below).
        c.bank_ctrl[0] = static_cast<CData>(pack_lanes<2>(hart_lanes::load(c.refill_data_way)));
        c.bank_ctrl[1] = static_cast<CData>(pack_lanes<2>(hart_lanes::load(c.refill_tag_way)));
        return;
    }
    CData data_ways = 0;
    CData tag_ways = 0;
    for (unsigned k = 0; k < 4; ++k) {
        const CData d = bit(c.ocd_take_icache_data, k) ? c.ocd_icache_data_ways : c.refill_data_way[k];
        const CData t = bit(c.ocd_take_icache_tag, k) ? c.ocd_icache_tag_ways : c.refill_tag_way[k];
        data_ways |= static_cast<CData>((d & 3) << (2 * k));
        tag_ways |= static_cast<CData>((t & 3) << (2 * k));
    }
    c.bank_ctrl[0] = data_ways;
    c.bank_ctrl[1] = tag_ways;
}

[[gnu::always_inline]] inline void form_bank_lmem_request(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    if ((c.ocd_take_lmem_b & 0xFu) == 0 && vt_kept::may_rest(vlSymsp)) {
        // The debugger takes no port B: the FFT engines' requests as they are.
        c.bank_lmem_en = c.fft_bank_req & 0xFu;
        c.bank_lmem_addr = static_cast<QData>(c.fft_bank_addr[0] & 0x1FFFu) | (static_cast<QData>(c.fft_bank_addr[1] & 0x1FFFu) << 13)
                           | (static_cast<QData>(c.fft_bank_addr[2] & 0x1FFFu) << 26)
                           | (static_cast<QData>(c.fft_bank_addr[3] & 0x1FFFu) << 39);
        c.bank_lmem_be = static_cast<SData>(pack_lanes<4>(hart_lanes::load(c.fft_bank_wbe)));
        return;
    }
    CData en = 0;
    QData addr = 0;
    SData be = 0;
    for (unsigned k = 0; k < 4; ++k) {
        const bool dbg = bit(c.ocd_take_lmem_b, k);
        const bool req = dbg ? (c.ocd_lmem_req & 1) : bit(c.fft_bank_req, k);
        const QData a = dbg ? ((c.ocd_wdata >> 2) & 0x1FFF) : (c.fft_bank_addr[k] & 0x1FFF);
        const unsigned b = dbg ? 0 : (c.fft_bank_wbe[k] & 0xF);
        en |= static_cast<CData>(req << k);
        addr |= a << (13 * k);
        be |= static_cast<SData>(b << (4 * k));
    }
    c.bank_lmem_en = en;
    c.bank_lmem_addr = addr;
    c.bank_lmem_be = be;
}

[[gnu::always_inline]] inline void form_bank_lmem_wdata(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    if ((c.ocd_take_lmem_b & 0xFu) == 0 && vt_kept::may_rest(vlSymsp)) {
        std::memcpy(c.bank_lmem_wdata, c.fft_bank_wdata_vec, sizeof c.bank_lmem_wdata);
        return;
    }
    for (unsigned k = 0; k < 4; ++k) {
        c.bank_lmem_wdata[k] = bit(c.ocd_take_lmem_b, k) ? static_cast<IData>(c.ocd_data1) : c.fft_bank_wdata_vec[k];
    }
}

[[gnu::always_inline]] inline void form_bank_22b_a_request(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    if ((c.ocd_take_dcache_tag & 0xFu) == 0 && vt_kept::may_rest(vlSymsp)) {
        // The debugger takes no tag array: the memory-access controllers' requests as they are.
        using hart_lanes::load;
        c.bank_22b_a_ctrl[0] = static_cast<CData>(pack_lanes<2>(load(c.mac_tag_fill_we_out)));
        c.bank_22b_a_ctrl[1] = static_cast<CData>(pack_lanes<2>(load(c.mac_tag_inval_we_out)));
        c.bank_22b_a_ctrl[2] = c.mac_tag_read_out & 0xFu;
        c.bank_22b_a_index = pack_lanes<5>(load(c.mac_tag_index_out));
        const IData (&w)[4] = c.mac_tag_wdata_out;
        const IData w0 = w[0] & 0x3FFFFF, w1 = w[1] & 0x3FFFFF, w2 = w[2] & 0x3FFFFF, w3 = w[3] & 0x3FFFFF;
        c.bank_22b_a_wdata[0] = w0 | (w1 << 22);
        c.bank_22b_a_wdata[1] = (w1 >> 10) | (w2 << 12);
        c.bank_22b_a_wdata[2] = (w2 >> 20) | (w3 << 2);
        return;
    }
    CData a_ways = 0;
    CData b_ways = 0;
    CData b_rd = 0;
    IData b_index = 0;
    IData a_wdata[3] = {0, 0, 0};
    for (unsigned k = 0; k < 4; ++k) {
        const bool dbg = bit(c.ocd_take_dcache_tag, k);
        const bool rd = dbg ? (c.ocd_dtag_b_rd & 1) : bit(c.mac_tag_read_out, k);
        const IData index = dbg ? ((c.ocd_addr >> 2) & 0x1F) : (c.mac_tag_index_out[k] & 0x1F);
        const IData word = dbg ? static_cast<IData>(c.ocd_tag_word[k] & 0x3FFFFF) : (c.mac_tag_wdata_out[k] & 0x3FFFFF);
        const CData aw = dbg ? c.ocd_dtag_a_ways : c.mac_tag_fill_we_out[k];
        const CData bw = dbg ? c.ocd_dtag_b_ways : c.mac_tag_inval_we_out[k];
        b_rd |= static_cast<CData>(rd << k);
        b_index |= index << (5 * k);
        packed::set(a_wdata, 22 * k, 22, word);
        a_ways |= static_cast<CData>((aw & 3) << (2 * k));
        b_ways |= static_cast<CData>((bw & 3) << (2 * k));
    }
    c.bank_22b_a_ctrl[0] = a_ways;
    c.bank_22b_a_ctrl[1] = b_ways;
    c.bank_22b_a_ctrl[2] = b_rd;
    c.bank_22b_a_index = b_index;
    for (unsigned i = 0; i < 3; ++i) c.bank_22b_a_wdata[i] = a_wdata[i];
}

[[gnu::always_inline]] inline void form_bank_rf64_write(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    if (((c.ocd_take_rf64_en | c.ocd_take_rf64_data) & 0xFu) == 0 && vt_kept::may_rest(vlSymsp)) {
        // The debugger takes no FP register file: the harts' write ports as they are.
        c.bank_rf64_wr_en = c.hart_rf64_wr_en & 0xFu;
        c.bank_rf64_wr_index = pack_lanes<5>(hart_lanes::load(c.hart_rf64_wr_index));
        std::memcpy(c.bank_rf64_wr_data, c.hart_rf64_wr_data, sizeof c.bank_rf64_wr_data);
        return;
    }
    CData en = 0;
    IData index = 0;
    for (unsigned k = 0; k < 4; ++k) {
        const bool en_k = bit(c.ocd_take_rf64_en, k) ? (c.ocd_rf64_wr & 1) : bit(c.hart_rf64_wr_en, k);
        const bool dbg = bit(c.ocd_take_rf64_data, k);
        const IData idx = dbg ? ((c.ocd_addr >> 2) & 0x1F) : (c.hart_rf64_wr_index[k] & 0x1F);
        en |= static_cast<CData>(en_k << k);
        index |= idx << (5 * k);
        c.bank_rf64_wr_data[k] = dbg ? ((static_cast<QData>(c.ocd_wword_cap) << 32) | static_cast<IData>(c.ocd_data0))
                                     : c.hart_rf64_wr_data[k];
    }
    c.bank_rf64_wr_en = en;
    c.bank_rf64_wr_index = index;
}

[[gnu::always_inline]] inline void form_bank_512e_wdata(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    if ((c.ocd_take_dcache_data & 0xFu) == 0 && vt_kept::may_rest(vlSymsp)) {
        std::memcpy(c.bank_512e_wdata, c.hart_dcache_wdata, sizeof c.bank_512e_wdata);
        return;
    }
    for (unsigned k = 0; k < 4; ++k) {
        c.bank_512e_wdata[k] = bit(c.ocd_take_dcache_data, k) ? static_cast<IData>(c.ocd_data0) : c.hart_dcache_wdata[k];
    }
}

[[gnu::always_inline]] inline void hart_ram_index_pack(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    // The four 16-bit indices as one word, each cut to its 9 bits.
    static_assert(sizeof c.hart_dcache_ridx == 8 && sizeof c.dcache_ridx_snap == 8, "four 16-bit lanes");
    simde__m128i idx = simde_mm_and_si128(simde_mm_loadl_epi64(reinterpret_cast<const simde__m128i*>(c.hart_dcache_ridx)), simde_mm_set1_epi16(0x1FF));
    simde_mm_storel_epi64(reinterpret_cast<simde__m128i*>(c.dcache_ridx_snap), idx);
    // Neighbours' indices in pairs by one multiply-add (18 bits each), then the pairs side by side.
    const QData pairs = static_cast<QData>(simde_mm_cvtsi128_si64(simde_mm_madd_epi16(idx, simde_mm_set1_epi32(1 | (512 << 16)))));
    c.dcache_ridx_packed = (pairs & 0x3FFFFu) | ((pairs >> 32) << 18);
}

// ---------------------------------------------------------------------------------------------
// Instruction-cache tag compare of the four harts.

// Bit pairs 2k+1:2k of an 8-bit vector as the byte lanes of a word, pair k in lane k.
constexpr struct WayPairLanes {
    hart_lanes::Lanes of[256];
    constexpr WayPairLanes() : of() {
        for (unsigned v = 0; v < 256; ++v)
            of[v] = (v & 3u) | (((v >> 2) & 3u) << 8) | (((v >> 4) & 3u) << 16) | (((v >> 6) & 3u) << 24);
    }
} kWayPairLanes;
// Bits 3:0 of a per-hart vector as byte lanes of 0x00 or 0xFF (hart_lanes::spread of from_bits).
constexpr struct BitMaskLanes {
    hart_lanes::Lanes of[16];
    constexpr BitMaskLanes() : of() {
        for (unsigned v = 0; v < 16; ++v)
            for (unsigned k = 0; k < 4; ++k) of[v] |= ((v >> k) & 1u) ? 0xFFu << (8 * k) : 0u;
    }
} kBitMaskLanes;

[[gnu::always_inline]] inline void hart_block_match(Vtestbench__Syms* __restrict vlSymsp) {
    using namespace hart_lanes;
    Core& c = vlSymsp->core;
    const unsigned v = c.hart_flag_vec;
    const unsigned look = c.ifetch_req_flags & ~c.ifetch_skip_flags;
    const unsigned e = c.icache_enable;
    // A way matches when its valid bit is set and its tag (bits 20:1) equals the PC's byte address
    // bits 31:12: one compare of the tag word's low 21 bits against (tag << 1) | 1. The eight tag
    // words (hart k's two ways in elements 2k and 2k + 1) are compared at once, and the compare's
    // sign bits (way w of hart k at bit 2k + w) become the harts' lanes by a table.
    static_assert(sizeof c.fetch_tag_rdata == 2 * sizeof(HartWords) && sizeof c.hart_pc_half == sizeof(HartWords),
                  "four harts' words in one vector, their tags in two");
    HartWords pc, tags01, tags23;
    std::memcpy(&pc, c.hart_pc_half, sizeof pc);
    std::memcpy(&tags01, &c.fetch_tag_rdata[0][0], sizeof tags01);
    std::memcpy(&tags23, &c.fetch_tag_rdata[2][0], sizeof tags23);
    const HartWords key = ((pc >> 10) & 0x1FFFFEu) | 1u;
    const HartWords eq01 = (tags01 & 0x1FFFFFu) == __builtin_shuffle(key, HartWords{0, 0, 1, 1});
    const HartWords eq23 = (tags23 & 0x1FFFFFu) == __builtin_shuffle(key, HartWords{2, 2, 3, 3});
    const Lanes match = kWayPairLanes.of[sign_bits(eq01) | (sign_bits(eq23) << 4)];
    // The four harts' selects as lanes of 0x00 or 0xFF: the tag match (or the system's way vector),
    // the hit (the match while a fetch looks), the way (the hit, or way 0 with the store disabled).
    const Lanes vL = kBitMaskLanes.of[v & 0xFu];
    const Lanes lookL = kBitMaskLanes.of[look & 0xFu];
    const Lanes eL = kBitMaskLanes.of[e & 0xFu];
    const Lanes tagMatch = (match & vL) | (load(c.refill_field_vec) & 0x03030303u & ~vL);
    store(c.icache_tag_match, tagMatch);
    const Lanes hit = tagMatch & lookL;
    store(c.icache_way_hit, hit);
    const unsigned hitVec = to_bits(nz(hit));
    const Lanes way = (hit & eL) | (kOnes & ~eL);
    store(c.ifetch_way, way);
    store(c.ifetch_way_copy, way);
    const unsigned b = c.ifetch_force_ready;
    const unsigned n = c.ifetch_req_flags;
    const unsigned ready = ((e & (b | (v & hitVec))) | (~e & (b | ~n))) & 0xFu;
    c.ifetch_ready = static_cast<CData>(ready);
    c.ifetch_miss = static_cast<CData>(v & ~ready & 0xFu);
    c.ifetch_way_packed = static_cast<CData>(pack_lanes<2>(way));
}

// ---------------------------------------------------------------------------------------------
// Integer register-file write port, bank-memory port A, core-local request and address match.

// The debugger's instruction- and data-address match of the running harts (break and watch hits),
// out of line: no address register takes part while the debugger is not in use.
__attribute__((noinline)) void address_hits(Core& c, const CData breakValid) {
    CData break_hit = 0, watch_hit = 0;
    for (unsigned k = 0; k < 4; ++k) {
        const bool run = bit(c.hart_run, k);
        bool brk = false;
        bool watch = false;
        if (breakValid & 0x0F) {
            for (unsigned j = 0; j < 4; ++j) brk |= bit(breakValid, j) && c.ocd_break_addr[j] == c.dbg_alu_pc[k];
        }
        if (breakValid & 0xF0) {
            for (unsigned j = 0; j < 4; ++j)
                watch |= bit(breakValid, 4 + j) && c.ocd_break_addr[4 + j] == c.req_addr_copy[k];
        }
        break_hit |= static_cast<CData>((run && brk) << k);
        watch_hit |= static_cast<CData>((run && bit(c.hart_mem_access_vec, k) && watch) << k);
    }
    c.ocd_break_hit = break_hit;
    c.ocd_watch_hit = watch_hit;
}

void address_match(Core& c, const CData breakValid) {
    if (breakValid != 0) {
        address_hits(c, breakValid);
    } else {  // no address register takes part: no hit to look for
        c.ocd_break_hit = 0;
        c.ocd_watch_hit = 0;
    }
}

// The core-local request's address and data words, one copy per device port, as whole arrays.
void local_request_copies(Core& c, const IData (&localAddr)[4], const IData (&localData)[4]) {
    static_assert(sizeof localAddr == sizeof c.local_dev_addr, "four harts' words");
    for (IData* dst : {c.local_dev_addr, c.local_bus_addr, c.irq_bus_addr, c.timer_bus_addr, c.dev1_port_addr,
                       c.dev2_port_addr, c.dev4_bus_addr, c.dev7_port_addr, c.csr_win_addr})
        std::memcpy(dst, localAddr, sizeof localAddr);
    for (IData* dst : {&c.local_dev_wdata[0], c.local_bus_wdata, c.irq_bus_wdata, c.timer_bus_wdata, c.dev1_port_wdata,
                       c.dev2_port_wdata, c.dev4_bus_wdata, c.dev7_port_wdata, c.csr_win_wdata})
        std::memcpy(dst, localData, sizeof localData);
}

// Without the debugger on any hart's register-file, bank-memory or core-local port, every port
// carries the harts' own words: the same values as the per-hart selects below, without them (which
// a model that runs every block in full takes).
[[gnu::always_inline]] inline void hart_ports_own(Core& c) {
    using namespace hart_lanes;
    c.bank_rf32_wr_index = pack_lanes<5>(load(c.hart_rf32_wr_index));
    std::memcpy(c.bank_rf32_wr_data, c.hart_rf32_wr_data, sizeof c.bank_rf32_wr_data);
    c.bank_rf32_wr_en = c.hart_rf32_wr_en & 0xFu;
    // The four harts' addresses as one vector: the word indices packed 13 bits apart, and the device-4
    // hits (top nibble 0xF, device 4) as the compare's sign bits.
    static_assert(sizeof c.ldst_req_addr == sizeof(HartWords), "four harts' words in one vector");
    HartWords a;
    std::memcpy(&a, c.ldst_req_addr, sizeof a);
    const simde__m128i ix = as_vector((a >> 2) & 0x1FFFu);
    // Neighbours' indices in pairs by one multiply-add (26 bits each), then the pairs side by side.
    const QData pairs = static_cast<QData>(simde_mm_cvtsi128_si64(simde_mm_madd_epi16(simde_mm_packs_epi32(ix, ix), simde_mm_set1_epi32(1 | (8192 << 16)))));
    c.bank_lmem_addr_b = (pairs & 0x3FFFFFFu) | ((pairs >> 32) << 26);
    const CData dev4_hit = static_cast<CData>(sign_bits((a >> 16) == 0xF004u));
    std::memcpy(c.bank_lmem_wdata_b, c.ldst_req_wdata, sizeof c.bank_lmem_wdata_b);
    store(c.hart_ocd_dev7_sel, 0);
    store(c.hart_ocd_dev8_sel, 0);
    c.local_dev4_hit = dev4_hit;
    c.ocd_dev1_sel = c.ocd_dev2_sel = c.ocd_dev3_sel = c.ocd_dev3_sel_b = c.ocd_dev3_sel_c = 0;
    c.ocd_dev4_sel = c.ocd_dev7_sel = 0;
    local_request_copies(c, c.ldst_req_addr, c.ldst_req_wdata);
    if (load(c.wb_amo) != 0) {  // an atomic in some hart's write-back stage
        for (unsigned k = 0; k < 4; ++k) bank_atomic_wdata(c, k);
    }
}

// Out of line: the debugger rarely takes a port, and the path above needs none of its registers.
__attribute__((noinline)) void hart_ports_with_debugger(Core& c) {
    CData wr_en = 0;
    IData wr_index = 0;
    QData lmem_addr = 0;
    CData dev4_hit = 0;
    const IData dbg_addr = c.ocd_addr;
    const IData dbg_word = static_cast<IData>(c.ocd_data0);
    IData localAddr[4], localData[4];
    std::uint64_t devLanes = 0;
    for (unsigned k = 0; k < 4; ++k) {
        // Register-file write port.
        const bool r = bit(c.ocd_rf_sel, k);
        const bool f = bit(c.ocd_rf64_sel, k);
        const IData index = r ? ((dbg_addr >> 2) & 0x1F) : (c.hart_rf32_wr_index[k] & 0x1F);
        wr_index |= index << (5 * k);
        c.bank_rf32_wr_data[k] = r ? dbg_word : c.hart_rf32_wr_data[k];
        const bool en = (r && !f) ? (c.ocd_wr_strobe & 1) : bit(c.hart_rf32_wr_en, k);
        wr_en |= static_cast<CData>(en << k);

        // Bank-memory port A.
        const bool m = bit(c.ocd_lmem_sel, k);
        lmem_addr |= static_cast<QData>(((m ? dbg_addr : c.ldst_req_addr[k]) >> 2) & 0x1FFF) << (13 * k);
        c.bank_lmem_wdata_b[k] = m ? dbg_word : c.ldst_req_wdata[k];
        if (!m) bank_atomic_wdata(c, k);

        // Core-local request (the word copies for the devices follow the loop).
        const bool s = bit(c.ocd_local_sel, k);
        const IData a = s ? dbg_addr : c.ldst_req_addr[k];
        localAddr[k] = a;
        localData[k] = s ? dbg_word : c.ldst_req_wdata[k];
        const IData id = (a >> 16) & 0xFFF;
        // The debugger's device select as one bit (bit id of 16) in hart k's 16-bit lane.
        const unsigned oneHot = (s && id < 16) ? (1u << id) : 0u;
        devLanes |= static_cast<std::uint64_t>(oneHot) << (16 * k);
        c.hart_ocd_dev7_sel[k] = (oneHot >> 7) & 1;
        c.hart_ocd_dev8_sel[k] = (oneHot >> 8) & 1;
        dev4_hit |= static_cast<CData>(((a >> 28) == 0xF && id == 4) << k);
    }
    // Bit n of each hart's lane gathered into a 4-bit vector: the multiply's partial products land on
    // distinct bits, hart k's at bit 48 + k.
    const auto dev_vector = [devLanes](unsigned n) {
        return static_cast<CData>(((((devLanes >> n) & 0x0001000100010001ull) * 0x0001000200040008ull) >> 48) & 0xFu);
    };
    local_request_copies(c, localAddr, localData);
    c.bank_rf32_wr_en = wr_en;
    c.bank_rf32_wr_index = wr_index;
    c.bank_lmem_addr_b = lmem_addr;
    c.ocd_dev1_sel = dev_vector(1);
    c.ocd_dev2_sel = dev_vector(2);
    const CData dev3 = dev_vector(3);
    c.ocd_dev3_sel = dev3;
    c.ocd_dev3_sel_b = dev3;
    c.ocd_dev3_sel_c = dev3;
    c.ocd_dev4_sel = dev_vector(4);
    c.ocd_dev7_sel = dev_vector(7);
    c.local_dev4_hit = dev4_hit;
}

[[gnu::always_inline]] inline void hart_rf_write_debug_match(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    // Five-requester arrays: the harts keep their own requests.
    std::memcpy(c.soc_req_addr, c.req_addr_packed, sizeof c.req_addr_packed);
    std::memcpy(c.soc_req_wdata, c.req_wdata_packed, sizeof c.req_wdata_packed);
    c.soc_req_addr[4] = c.ocd_addr;
    c.soc_req_wdata[4] = static_cast<IData>(c.ocd_data0);
    address_match(c, c.ocd_break_valid);
    if (((c.ocd_rf_sel | c.ocd_lmem_sel | c.ocd_local_sel) & 0xFu) == 0 && vt_kept::may_rest(vlSymsp)) hart_ports_own(c);
    else hart_ports_with_debugger(c);
}

[[gnu::always_inline]] inline void hart_status_merge(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    // Per hart: not running where the sequencer's flag is set, else the forced ready.
    const unsigned sel = c.ifetch_sel_flags;
    c.hart_status_merged = static_cast<CData>(((sel & ~c.hart_run) | (~sel & c.ifetch_force_ready)) & 0xFu);
}

[[gnu::always_inline]] inline void hart3_trap_flags(Vtestbench__Syms* __restrict vlSymsp, const unsigned k) { hart_export_trap_flags(vlSymsp->core, k); }

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_mem_request, hart_mem_request, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_mem_request, hart_mem_request, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_mem_request, hart_mem_request, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_mem_request, hart_mem_request, 3)
VT_EACH(_multiclk__core__hart_mem_request, hart_mem_request, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_request_export, hart_request_export, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_request_export, hart_request_export, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_request_export, hart_request_export, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_request_export, hart3_trap_flags, 3)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_mem_block_tags, hart_mem_block_tags, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_mem_block_tags, hart_mem_block_tags, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_mem_block_tags, hart_mem_block_tags, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_mem_block_tags, hart_mem_block_tags, 3)
VT_EACH(_multiclk__core__hart_mem_block_tags, hart_mem_block_tags, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_mem_tag_hit, hart_mem_tag_hit, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_mem_tag_hit, hart_mem_tag_hit, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_mem_tag_hit, hart_mem_tag_hit, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_mem_tag_hit, hart_mem_tag_hit, 3)
VT_EACH_AT_ONCE(_multiclk__core__hart_mem_tag_hit, hart_mem_tag_hit, 4, hart_mem_tag_hits)

void Core::_multiclk__core__hart_block_match(Vtestbench__Syms* __restrict vlSymsp) { hart_block_match(vlSymsp); }
void Core::_multiclk__core__hart_rf_write_debug_match(Vtestbench__Syms* __restrict vlSymsp) { hart_rf_write_debug_match(vlSymsp); }
void Core::_multiclk__core__hart_status_merge(Vtestbench__Syms* __restrict vlSymsp) { hart_status_merge(vlSymsp); }
void Core::_multiclk__core__bank_ctrl(Vtestbench__Syms* __restrict vlSymsp) { form_bank_ctrl(vlSymsp); }
void Core::_multiclk__core__bank_lmem_request(Vtestbench__Syms* __restrict vlSymsp) { form_bank_lmem_request(vlSymsp); }
void Core::_multiclk__core__bank_lmem_wdata(Vtestbench__Syms* __restrict vlSymsp) { form_bank_lmem_wdata(vlSymsp); }
void Core::_multiclk__core__bank_22b_a_request(Vtestbench__Syms* __restrict vlSymsp) { form_bank_22b_a_request(vlSymsp); }
void Core::_multiclk__core__bank_rf64_write(Vtestbench__Syms* __restrict vlSymsp) { form_bank_rf64_write(vlSymsp); }
void Core::_multiclk__core__bank_512e_wdata(Vtestbench__Syms* __restrict vlSymsp) { form_bank_512e_wdata(vlSymsp); }
void Core::_multiclk__core__hart_ram_index_pack(Vtestbench__Syms* __restrict vlSymsp) { hart_ram_index_pack(vlSymsp); }
void Core::_multiclk__core__bank_rf_index(Vtestbench__Syms* __restrict vlSymsp) { form_bank_rf_index(vlSymsp); }
void Core::_multiclk__core__bank_512e_request(Vtestbench__Syms* __restrict vlSymsp) { form_bank_512e_request(vlSymsp); }
void Core::_multiclk__core__bank_22b_b_index(Vtestbench__Syms* __restrict vlSymsp) { form_bank_22b_b_index(vlSymsp); }
