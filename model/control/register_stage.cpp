// The register stage between the chip and the core: plain registers on the rising edge of clk,
// without reset. Its first block runs before every other state-holding block of the core, the ROM
// and the data RAM, so each register samples its input as it was before the edge.
//
//   _sequent__core__soc_capture        every register of the stage, the two word memories' storage
//                                      and read lanes, the PMP region tables; the next values of the
//                                      debugger's captures
//   _sequent__core__soc_capture_words  after the data RAM: the word memories' read words
//   _sequent__core__soc_capture_post   after the system block's second half: the port write word,
//                                      and the debugger's captures and snapshot indices
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "Vtestbench__Syms.h"
#include "frame/bits.h"
#include "system/sys_bus.h"
#include "control/local_bus.h"
#include "memory/packed_bits.h"

namespace {

using Core = Vtestbench_processor_core;

// ---- Memory and bus words ----

void capture_bus_words(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    // ROM and RAM read words (on the clock after a read of the port) and the bus's selected word.
    sys_bus_capture_stage(vlSymsp);

    // The refill engine's beat for the harts' instruction arrays, every clock.
    c.bank_fill_word = vlSymsp->rom.rom_rdata;
    c.bank_fill_tag = c.refill_tag & 0x1FFFFF;
    c.bank_fill_index = static_cast<SData>(c.refill_word_index & 0x3FF);
    c.bank_fill_set = static_cast<CData>((c.refill_fetch_addr >> 5) & 0x7F);

    // The DMA master's two read words.
    QData dma = c.dma_mem_rdata;
    if (bit(c.sys_bus_resp_valid, 5)) dma = (dma & 0xFFFFFFFF00000000ull) | c.sys_bus_rdata[5];
    if (bit(c.sys_bus_resp_valid, 6)) dma = (dma & 0xFFFFFFFFull) | (static_cast<QData>(c.sys_bus_rdata[6]) << 32);
    c.dma_mem_rdata = dma;
}

// The five APB requesters' address and write words, each loaded when it presents a new request.
void capture_apb_requests(Core& c) {
    for (unsigned rest = c.apb_rq_load & 0x1Fu; rest != 0; rest &= rest - 1) {
        const unsigned i = static_cast<unsigned>(__builtin_ctz(rest));
        c.apb_rq_addr[i] = c.soc_req_addr[i];
        c.apb_rq_wdata[i] = c.soc_req_wdata[i];
    }
}

// The harts' result words, and the sample packing words of the system block.
void capture_system_block_words(Core& c) {
    if (c.cap_mbox_used) {
        for (unsigned k = 0; k < 4; ++k) c.hart_result_cap[k] = c.hart_result_words[k];
    }

    IData lo = c.nibble_pack_lo;
    IData hi = c.nibble_pack_hi;
    if (bit(c.cap_run, 0) && c.cap_pack_valid) {
        const IData d0 = c.cap_pack_in & 0xF;
        const IData d1 = (c.cap_pack_in >> 4) & 0xF;
        if (!c.cap_wide) {
            const unsigned sh = 4 * (c.cap_pack_idx & 7);
            lo = (lo & ~(0xFu << sh)) | (d0 << sh);
            hi = (hi & ~(0xFu << sh)) | (d1 << sh);
        } else {
            // Byte slots 0-3; each component sign-extended from 4 to 8 bits.
            const unsigned sh = 8 * (c.cap_pack_idx & 3);
            const auto sext = [](IData n) { return (n & 8) ? (n | 0xF0) : n; };
            lo = (lo & ~(0xFFu << sh)) | (sext(d0) << sh);
            hi = (hi & ~(0xFFu << sh)) | (sext(d1) << sh);
        }
    }
    if (c.cap_push_load) lo = hi = c.cap_push_word;
    c.nibble_pack_lo = lo;
    c.nibble_pack_hi = hi;
}

// ---- The system block's word memories: read-first, a read of the index being written gives 0 ----

void word_memory_edge(IData (&mem)[256], CData (&lanes)[4], CData we, CData wr_idx, IData wdata, CData re,
                      CData rd_idx) {
    if (re) {
        const IData word = (we && wr_idx == rd_idx) ? 0 : mem[rd_idx];
        for (unsigned l = 0; l < 4; ++l) lanes[l] = static_cast<CData>(word >> (8 * l));
    }
    if (we) mem[wr_idx] = wdata;
}

IData lanes_word(const CData (&lanes)[4]) {
    return static_cast<IData>(lanes[0]) | (static_cast<IData>(lanes[1]) << 8) |
           (static_cast<IData>(lanes[2]) << 16) | (static_cast<IData>(lanes[3]) << 24);
}

// ---- PMP region tables: entry 7 - i in element i, the same table for fetch and for loads/stores ----

// Entry 7 - I of a hart's packed table (68 bits from bit 68 * (7 - I)) into element I of both copies.
template <unsigned I>
inline void pmp_table_entry(const IData (&words)[17], IData (&table)[2][PMP_REGIONS][PMP_REGION_WORDS]) {
    constexpr unsigned kLsb = 68 * (7 - I);
    constexpr unsigned kWord = kLsb / 32;
    constexpr unsigned kShift = kLsb % 32;  // 0 to 28: the entry lies in three words
    const QData lo = static_cast<QData>(words[kWord]) | (static_cast<QData>(words[kWord + 1]) << 32);
    const QData hi = words[kWord + 2];
    const QData low64 = kShift == 0 ? lo : ((lo >> kShift) | (hi << ((64 - kShift) % 64)));
    const IData top4 = static_cast<IData>(hi >> kShift) & 0xF;
    for (unsigned copy = 0; copy < 2; ++copy) {
        IData* e = table[copy][I];
        e[0] = static_cast<IData>(low64);
        e[1] = static_cast<IData>(low64 >> 32);
        e[2] = top4;
    }
}

template <unsigned... I>
inline void pmp_table(const IData (&words)[17], IData (&table)[2][PMP_REGIONS][PMP_REGION_WORDS],
                      std::integer_sequence<unsigned, I...>) {
    (pmp_table_entry<I>(words, table), ...);
}

// Each hart's tables, unless they hold the load of the same descriptors already (see
// control/pmp_table_record.h). Out of line: the tables are rarely loaded.
__attribute__((noinline)) void pmp_tables_load(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    PmpTableRecord& r = vlSymsp->pmpTables;
    for (unsigned h = 0; h < 4; ++h) {
        const bool written = r.written[h];
        r.written[h] = false;
        if (vt_kept::armed(vlSymsp, r.parts, 1u << h)
            && (!written
                || (r.wrap[h] == c.pmp_hi_wrap[h]
                    && std::memcmp(r.regions[h], c.pmp_regions[h], sizeof r.regions[h]) == 0))) {
            vt_kept::count(r.parts);
            continue;
        }
        std::memcpy(r.regions[h], c.pmp_regions[h], sizeof r.regions[h]);
        r.wrap[h] = c.pmp_hi_wrap[h];
        vt_kept::arm(vlSymsp, r.parts, 1u << h);
        ++r.loads[h];  // the PMP checks' memos see the new tables (hart/pmp_memo.h)
        pmp_table(c.pmp_regions[h], c.pmp_region[h], std::make_integer_sequence<unsigned, PMP_REGIONS>{});
        // Bit j of the wrap vector to bit 7 - j.
        unsigned f = c.pmp_hi_wrap[h] & 0xFF;
        f = ((f & 0xF0) >> 4) | ((f & 0x0F) << 4);
        f = ((f & 0xCC) >> 2) | ((f & 0x33) << 2);
        f = ((f & 0xAA) >> 1) | ((f & 0x55) << 1);
        const SData flags = static_cast<SData>(f);
        c.pmp_region_flags[h][PMP_FETCH_COPY] = flags;
        c.pmp_region_flags[h][PMP_DATA_COPY] = flags;
    }
}

inline void pmp_tables(Vtestbench__Syms* __restrict vlSymsp) {
    PmpTableRecord& r = vlSymsp->pmpTables;
    std::uint32_t any_written;
    static_assert(sizeof r.written == sizeof any_written && sizeof(bool) == 1, "four flags in one word");
    std::memcpy(&any_written, r.written, sizeof any_written);
    if (vt_kept::armed(vlSymsp, r.parts, 0xF) == 0xF && any_written == 0) return;  // not counted: every clock
    pmp_tables_load(vlSymsp);
}

// ---- Core-local read words ----

// Stage 1 takes the read path's word; stage 2 keeps stage 1's word from before the edge when the
// debugger reaches that device through hart k's port.
void read_word_group(IData (&q1)[4], IData (&q2)[4], const IData (&word)[4], CData load, CData copy) {
    for (unsigned rest = copy & 0xFu; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        q2[k] = q1[k];
    }
    for (unsigned rest = load & 0xFu; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        q1[k] = word[k];
    }
}

void read_word_loads(Core& c);

inline void read_word_registers(Core& c) {
    // The seven groups' load vectors lie side by side: two overlapping words.
    static_assert(offsetof(CoreControlState, dev7_rword_load) == offsetof(CoreControlState, csr_rword_load) + 6,
                  "the groups' load vectors side by side");
    std::uint32_t l0, l1;
    std::memcpy(&l0, &c.csr_rword_load, 4);
    std::memcpy(&l1, &c.csr_rword_load + 3, 4);
    // Some byte with a bit of its low half set: a group loads, or the debugger reaches a device.
    const bool moves = ((l0 | l1 | ocd_device_strobe_lanes(c)) & 0x0F0F0F0Fu) != 0 || (c.dev11_rd_sel & 0xFu) != 0;
    if (!moves) {
        // No stage loads a word: device 3's merged word follows its three groups as they are.
        for (unsigned k = 0; k < 4; ++k) c.dev3_rword_q1[k] = c.csr_rword_q1[k] | c.sysreg_rword_q1[k] | c.timer_rword_q1[k];
        return;
    }
    read_word_loads(c);
}

// Out of line: few clocks load a word.
__attribute__((noinline)) void read_word_loads(Core& c) {
    read_word_group(c.csr_rword_q1, c.csr_rword_q2, c.csr_rword, c.csr_rword_load, c.ocd_dev3_sel);
    read_word_group(c.sysreg_rword_q1, c.sysreg_rword_q2, c.sysreg_rword, c.sysreg_rword_load, c.ocd_dev3_sel_b);
    read_word_group(c.timer_rword_q1, c.timer_rword_q2, c.timer_rword, c.timer_rword_load, c.ocd_dev3_sel_c);
    read_word_group(c.dev1_rword_q1, c.dev1_rword_q2, c.dev1_rword, c.dev1_rword_load, c.ocd_dev1_sel);
    read_word_group(c.dev2_rword_q1, c.dev2_rword_q2, c.dev2_rword, c.dev2_rword_load, c.ocd_dev2_sel);
    read_word_group(c.dev4_rword_q1, c.dev4_rword_q2, c.dev4_rword, c.dev4_rword_load, c.ocd_dev4_sel);
    read_word_group(c.dev7_rword_q1, c.dev7_rword_q2, c.dev7_rword, c.dev7_rword_load, c.ocd_dev7_sel);
    for (unsigned k = 0; k < 4; ++k) {
        if (bit(c.dev11_rd_sel, k)) c.dev11_rword_q1[k] = c.dev11_rword[k];
        c.dev3_rword_q1[k] = c.csr_rword_q1[k] | c.sysreg_rword_q1[k] | c.timer_rword_q1[k];
    }
}

// ---- The debugger's captures and snapshot indices: next values from the inputs before the edge ----
//
// Only the groups that load at this edge are computed and committed (control/register_stage_record.h).

using ocd_capture::kBankRead;
using ocd_capture::kFirstStrobe;
using ocd_capture::kIndices;
using ocd_capture::kSysbus;
using ocd_capture::kWriteWord;

template <typename T, std::size_t N>
void copy(T (&dst)[N], const T (&src)[N]) {
    std::memcpy(dst, src, sizeof dst);
}

// Moves the selected groups of the debugger's captures between the registers and their next
// values: into the next values (ToRegs false: registers hold unless loaded) or back into the
// registers (ToRegs true: the clock edge).
template <bool ToRegs>
void move_groups(Core& c, OcdCaptureNext& n, unsigned groups) {
    const auto mv = [](auto& reg, auto& next) {
        static_assert(sizeof reg == sizeof next);
        if constexpr (ToRegs) std::memcpy(&reg, &next, sizeof reg);
        else std::memcpy(&next, &reg, sizeof reg);
    };
    if (groups & kFirstStrobe) {
        mv(c.ocd_bank_cap, n.bank_cap);
        mv(c.ocd_cap_local, n.cap_local);
    }
    if (groups & kBankRead) {
        mv(c.ocd_cap_lmem, n.cap_lmem);
        mv(c.ocd_cap_rf32, n.cap_rf32);
        mv(c.ocd_cap_rf64, n.cap_rf64);
        mv(c.ocd_cap_w1024, n.cap_w1024);
        mv(c.ocd_cap_w128, n.cap_w128);
        mv(c.ocd_cap_w512, n.cap_w512);
        mv(c.ocd_cap_w22, n.cap_w22);
    }
    if (groups & kSysbus) mv(c.ocd_cap_sysbus, n.cap_sysbus);
    if (groups & kWriteWord) mv(c.ocd_wword_cap, n.wword_cap);
    if (groups & kIndices) {
        mv(c.ocd_idx_lmem, n.idx_lmem);
        mv(c.ocd_idx_w1024, n.idx_w1024);
        mv(c.ocd_idx_w128, n.idx_w128);
        mv(c.ocd_idx_w512, n.idx_w512);
        mv(c.ocd_idx_w22, n.idx_w22);
        mv(c.ocd_idx_rf32, n.idx_rf32);
        mv(c.ocd_idx_rf64, n.idx_rf64);
    }
}

// Every group's next values from the registers (a model that runs every block in full).
__attribute__((noinline)) void next_values_all(Core& c) { move_groups<false>(c, c.ocd_cap_nx, ocd_capture::kAll); }

// Snapshot index `idx[k]` and its next value follow `src[k]` (masked) where bit k of `en` is set.
// Hart 0, which runs in every workload, is taken before the loop over the others (left out with
// kHart0Only, when no enable has a bit of harts 1-3 set).
template <bool kHart0Only, typename T, typename S>
inline void follow(T (&idx)[4], T (&next)[4], unsigned en, const S (&src)[4], unsigned shift, unsigned mask) {
    if (en & 1u) {
        const T v = static_cast<T>((src[0] >> shift) & mask);
        idx[0] = v;
        next[0] = v;
    }
    if constexpr (kHart0Only) return;
    for (unsigned rest = en & 0xEu; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        const T v = static_cast<T>((src[k] >> shift) & mask);
        idx[k] = v;
        next[k] = v;
    }
}

// The debugger's first capture strobe: the banks' array words and the local read words (out of
// line, as the bank read below: the debugger rarely captures).
__attribute__((noinline)) void capture_first_strobe(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    const Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    OcdCaptureNext& n = c.ocd_cap_nx;
    OcdBankCapture& b = n.bank_cap;
    for (unsigned k = 0; k < 4; ++k) {
        b.w1024[k] = sim.bank_1024w_rdata[k];
        b.w512[k] = sim.bank_512e_rdata[k];
        n.cap_local[k] = c.ocd_local_rvec[k];
    }
    copy(b.w128, sim.bank_128w_rdata);
    copy(b.w22, sim.bank_22b_rdata_b);
}

// The debugger's bank read: the array words come from the first strobe's capture as it was before
// this edge.
__attribute__((noinline)) void capture_bank_read(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    const Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    OcdCaptureNext& n = c.ocd_cap_nx;
    const IData a = c.ocd_addr_word;
    const OcdBankCapture& b = c.ocd_bank_cap;
    for (unsigned k = 0; k < 4; ++k) {
        n.cap_lmem[k] = sim.bank_lmem_rdata_a[k];
        n.cap_rf32[k] = sim.bank_rf32_rdata_b[k];
        n.cap_rf64[k] = bit(a, 8) ? (c.ocd_bank_rf64_b[k] >> 32) : (c.ocd_bank_rf64_b[k] & 0xFFFFFFFFull);
        n.cap_w1024[k] = static_cast<IData>(b.w1024[k] >> (bit(a, 12) ? 32 : 0));
        n.cap_w128[k] = static_cast<IData>(packed::get(b.w128, 42 * k + (bit(a, 9) ? 21 : 0), 21));
        n.cap_w512[k] = static_cast<IData>(b.w512[k] >> (bit(a, 11) ? 32 : 0));
        n.cap_w22[k] = static_cast<IData>(packed::get(b.w22, 44 * k + (bit(a, 7) ? 22 : 0), 22));
    }
}

template <bool kHart0Only>
inline void follow_indices(Core& c, OcdCaptureNext& n) {
    follow<kHart0Only>(c.ocd_idx_lmem, n.idx_lmem, c.bank_lmem_use, c.hart_ldst_addr_snap, 2, 0x1FFF);
    follow<kHart0Only>(c.ocd_idx_w1024, n.idx_w1024, c.bank_rf_rd_en[2], c.fetch_idx_w1024, 0, 0x3FF);
    follow<kHart0Only>(c.ocd_idx_w128, n.idx_w128, c.bank_rf_rd_en[3], c.fetch_idx_w128, 0, 0x7F);
    follow<kHart0Only>(c.ocd_idx_w512, n.idx_w512, c.bank_w512_use, c.dcache_ridx_snap, 0, 0x1FF);
    follow<kHart0Only>(c.ocd_idx_w22, n.idx_w22, c.hart_w22_index_en, c.hart_w22_index, 0, 0x1F);
    // The register files' indices are the hart's own, from before the debugger's override of the
    // bank ports: while the debugger writes a stopped hart's file they stay the held instruction's
    // operands, which the write's second phase presents to the ports again.
    const auto follow_rf = [&](CData (&idx)[2][4], CData (&next)[2][4], unsigned en, const CData (&a)[4],
                               const CData (&b)[4]) {
        const CData* const own[2] = {a, b};
        if (en & 1u) {
            for (unsigned p = 0; p < 2; ++p) next[p][0] = idx[p][0] = own[p][0] & 0x1F;
        }
        if constexpr (kHart0Only) return;
        for (unsigned rest = en & 0xEu; rest != 0; rest &= rest - 1) {
            const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
            for (unsigned p = 0; p < 2; ++p) next[p][k] = idx[p][k] = own[p][k] & 0x1F;
        }
    };
    follow_rf(c.ocd_idx_rf32, n.idx_rf32, c.bank_rf_rd_en[0], c.rf32_idx_a_snap, c.rf32_idx_b_snap);
    follow_rf(c.ocd_idx_rf64, n.idx_rf64, c.bank_rf_rd_en[1], c.rf64_idx_a_snap, c.rf64_idx_b_snap);
}

// Returns the groups whose next values this edge computed.
unsigned debug_captures_next(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    OcdCaptureNext& n = c.ocd_cap_nx;

    const bool idle = c.ocd_enable && !c.ocd_soft_reset;
    // The next values start as the registers (registers hold unless loaded) where the record does
    // not show them equal already (control/register_stage_record.h). No block reads the snapshot
    // indices, so this block loads them at once, registers and next values alike (the post block
    // commits them, with every other group, only where the record did not hold). Each other group
    // joins where its loads are computed below.
    unsigned groups = ocd_capture::kAll & ~static_cast<unsigned>(vt_kept::armed(vlSymsp, vlSymsp->ocdCaptureLoads.held,
                                                                                ocd_capture::kAll));
    if (groups) next_values_all(c);

    if (c.ocd_capture_req) {
        groups |= kFirstStrobe;
        capture_first_strobe(vlSymsp);
    }

    if (c.ocd_bank_rd) {
        groups |= kBankRead;
        capture_bank_read(vlSymsp);
    }

    if (c.ocd_bank_wr && c.ocd_rgn_regfile && c.ocd_addr_bit8) {
        groups |= kWriteWord;
        n.wword_cap = c.ocd_data_word;
    }

    if (!idle) return groups;
    if (bit(c.sys_bus_resp_valid, 7)) {
        groups |= kSysbus;
        n.cap_sysbus = c.sys_bus_rdata[7];
    }
    if (c.ocd_read_req) return groups;
    // The snapshot indices follow the harts' accesses while the debugger is idle; while only hart 0
    // accesses (no enable has a bit of harts 1-3), its indices alone.
    std::uint32_t rf_en;
    static_assert(sizeof c.bank_rf_rd_en >= sizeof rf_en, "the first four read enables as one word");
    std::memcpy(&rf_en, c.bank_rf_rd_en, sizeof rf_en);
    if (((rf_en | c.bank_lmem_use | c.bank_w512_use | c.hart_w22_index_en) & 0x0E0E0E0Eu) == 0) {
        follow_indices<true>(c, n);
    } else {
        follow_indices<false>(c, n);
    }
    return groups;
}

}  // namespace

void Vtestbench_processor_core::_sequent__core__soc_capture(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    // Every register below samples its inputs as they were before the edge.
    vlSymsp->ocdCaptureLoads.groups = debug_captures_next(vlSymsp);
    capture_bus_words(vlSymsp);
    capture_apb_requests(c);
    capture_system_block_words(c);
    word_memory_edge(c.sysblk_ram0, c.sysblk_ram0_rdata, c.cap_ram0_we, c.sysblk_ram0_wr_idx, c.cap_ram0_wdata,
                     c.sysblk_ram0_rd_en, c.sysblk_ram0_rd_idx);
    word_memory_edge(c.sysblk_ram1, c.sysblk_ram1_rdata, c.cap_ram1_we, c.sysblk_ram1_wr_idx, c.cap_ram1_wdata,
                     c.sysblk_ram1_rd_en, c.sysblk_ram1_rd_idx);
    read_word_registers(c);
    pmp_tables(vlSymsp);
}

void Vtestbench_processor_core::_sequent__core__soc_capture_words(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    c.sysblk_ram0_rword = lanes_word(c.sysblk_ram0_rdata);
    c.sysblk_ram1_rword = lanes_word(c.sysblk_ram1_rdata);
}

void Vtestbench_processor_core::_sequent__core__soc_capture_post(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    sys_bus_write_word_stage(vlSymsp);
    OcdCaptureLoads& loads = vlSymsp->ocdCaptureLoads;
    move_groups<true>(c, c.ocd_cap_nx, loads.groups);
    vt_kept::arm(vlSymsp, loads.held, ocd_capture::kAll);  // not counted: nearly every edge leaves groups out
}
