// Request wiring of the core: the system bus's eight masters, the shared master 4, the APB request
// path of the five APB requesters, and the hart-local read select.
//
// System-bus masters: 0-3 the harts' memory-access controllers, 4 the shared port (one FFT engine
// under fft_bus_grant, or the sample transfer engine), 5 the DMA controller's memory master, 6 the
// DMA port's second slot (tied to 0), 7 the on-chip debugger.
// APB requesters: 0-3 harts 0-3, 4 the on-chip debugger.
//
// Every block here is a continuous assignment: no register, no reset branch.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Vtestbench__Syms.h"
#include "frame/bits.h"
#include "control/local_bus.h"
#include "system/sys_bus.h"

namespace {

using Core = Vtestbench_processor_core;

// ---------------------------------------------------------------------------------------------
// System-bus masters.

// The harts' memory-entry selectors: the two fields only the arbitration reads, and the
// selectors' load flag vector.
void hart_mem_entry_pack(Core& c) {
    for (unsigned k = 0; k < 4; ++k) {
        c.sys_bus_hart_fill[k] = c.mac_bus_amo_out[k] & 0xF;
        c.sys_bus_hart_wofs[k] = c.mac_bus_word_out[k] & 0xF;
    }
    c.mem_entry_flag = c.mac_load_done_out & 0xF;
}

// Burst bits and transfer codes of the eight masters.
void sys_bus_req_fields(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    const auto& sim = vlSymsp->sim;
    const CData tied_burst = sim.dma_bus_req_b & 7;  // bits 1:0 are masters 5 and 6
    const CData tied_code = sim.dma_bus_ctrl & 0x3F;  // 3 bits each for masters 5 and 6
    c.sys_bus_burst_req = static_cast<CData>((c.mac_bus_burst_out & 0xF) | ((c.shared_master_burst & 1) << 4)
                                             | ((tied_burst & 3) << 5));
    for (unsigned k = 0; k < 4; ++k) c.sys_bus_master_code[k] = c.mac_bus_type_out[k] & 7;
    c.sys_bus_master_code[4] = c.shared_master_code & 7;
    c.sys_bus_master_code[5] = tied_code & 7;
    c.sys_bus_master_code[6] = (tied_code >> 3) & 7;
    c.sys_bus_master_code[7] = 0;
}

// Requests, byte enables, addresses and write data of the eight masters, and the two vectors
// the arbitration and the system block derive from them.
void sys_bus_masters(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    const auto& sim = vlSymsp->sim;

    // Masters 0-3: the harts' words as they are, their byte enables four lanes at once.
    std::memcpy(c.sys_bus_master_addr, c.mac_bus_addr_out, sizeof c.mac_bus_addr_out);
    std::memcpy(c.sys_bus_master_wdata, c.mac_bus_wdata_out, sizeof c.mac_bus_wdata_out);
    // The eight byte enables formed as one word and stored once: a byte stored after a wider one
    // and read back as a word would wait for both stores on the host.
    std::uint32_t hart_be;
    std::memcpy(&hart_be, c.mac_bus_be_out, sizeof hart_be);
    const bool sysbus = c.ocd_rgn_sysbus & 1;
    const std::uint64_t be = (hart_be & 0x0F0F0F0Fu) | (std::uint64_t{c.shared_master_be & 0xFu} << 32)
                             | (std::uint64_t{sim.dma_bus_be & 0xFu} << 40)
                             | (std::uint64_t{(sim.dma_bus_be >> 4) & 0xFu} << 48)
                             | (std::uint64_t{((c.ocd_write_req & 1) && sysbus) ? 0xFu : 0u} << 56);
    std::memcpy(c.sys_bus_master_be, &be, sizeof be);
    c.sys_bus_master_addr[4] = c.shared_master_addr;
    c.sys_bus_master_wdata[4] = c.shared_master_wdata;
    for (unsigned s = 0; s < 2; ++s) {
        c.sys_bus_master_addr[5 + s] = static_cast<IData>(sim.dma_bus_addr >> (32 * s));
        c.sys_bus_master_wdata[5 + s] = static_cast<IData>(sim.dma_bus_wdata >> (32 * s));
    }
    c.sys_bus_master_addr[7] = c.ocd_addr;
    c.sys_bus_master_wdata[7] = static_cast<IData>(c.ocd_data0);

    c.sys_bus_req = static_cast<CData>((c.mac_bus_req_out & 0xF) | ((c.shared_master_req & 1) << 4)
                                       | ((sim.dma_bus_cmd & 3) << 5)
                                       | (((c.ocd_read_req & 1) && sysbus) << 7));

    const CData writes = static_cast<CData>(nonzero_bytes(be));
    const CData held = c.sys_bus_req_hold;
    c.sys_bus_master_active = static_cast<CData>(writes | held | c.sys_bus_req);
    // Masters 5-7 leave the arbitration while the system block holds their transfer.
    c.sys_bus_arb_req = static_cast<CData>((writes | c.sys_bus_req) & ~(held & 0xE0));
}

// ---------------------------------------------------------------------------------------------
// Shared master 4: the FFT engines under their one-hot grant (the highest granted engine wins),
// then the port owner: bit 0 the sample transfer engine, bit 1 the FFT stage.
void local_bus_select(Core& c) {
    // The engine under the grant (the highest granted one; engine 0's words, without a request,
    // while none is granted).
    const unsigned grant = c.fft_bus_grant & 0xFu;
    const unsigned k = grant ? 31u - static_cast<unsigned>(__builtin_clz(grant)) : 0u;
    const CData sel_req = grant ? static_cast<CData>(bit(c.fft_bus_req, k)) : 0;
    const CData sel_be = grant ? static_cast<CData>(c.fft_bus_be[k] & 0xF) : 0;
    const CData sel_burst = grant ? static_cast<CData>(bit(c.fft_bus_burst, k)) : 0;
    const IData sel_addr = c.fft_bus_addr[k];
    const IData sel_wdata = c.fft_bus_wdata[k];
    const CData sel_code = c.fft_req_field[k] & 7;
    c.fft_sel_req = sel_req;
    c.fft_sel_be = sel_be;
    c.fft_sel_burst = sel_burst;
    c.fft_sel_addr = sel_addr;
    c.fft_sel_wdata = sel_wdata;
    c.fft_sel_code = sel_code;

    if (bit(c.port4_owner, 1)) {
        c.shared_master_req = sel_req;
        c.shared_master_be = sel_be;
        c.shared_master_burst = sel_burst;
        c.shared_master_code = sel_code;
        c.shared_master_addr = sel_addr;
        c.shared_master_wdata = sel_wdata;
        return;
    }
    const bool xfer = bit(c.port4_owner, 0);
    c.shared_master_req = xfer ? (c.play_rd & 1) : 0;
    c.shared_master_be = (xfer && (c.cap_bus_wr & 1)) ? 0xF : 0;
    c.shared_master_burst = xfer ? (c.cap_bus_burst_q & 1) : 0;
    c.shared_master_code = (c.cap_bus_short & 1) ? 3 : 7;
    c.shared_master_addr = c.cap_bus_addr;
    c.shared_master_wdata = (c.cap_rd_sel0 & 1) ? c.cap_wword0 : c.cap_wword1;
}

// ---------------------------------------------------------------------------------------------
// APB request path.

// New request codes of the five requesters and the register stage's capture vector. Part of the
// core-local read path's evaluation.
}  // namespace

void apb_request_codes(Core& c) {
    using namespace hart_lanes;
    // Requesters 0-3 (the harts) as lanes, the debugger's codes beside them.
    const Lanes rsize = load(c.hart_apb_ltype) & 0x07070707u;
    const Lanes wstrb = load(c.hart_apb_be) & 0x0F0F0F0Fu;
    std::memcpy(c.apb_new_rsize, &rsize, sizeof rsize);
    std::memcpy(c.apb_new_wstrb, &wstrb, sizeof wstrb);
    const bool dbg_rd = c.ocd_apb_rd_req & 1;
    const bool dbg_wr = c.ocd_apb_wr_req & 1;
    c.apb_new_rsize[4] = dbg_rd ? 3 : 0;
    c.apb_new_wstrb[4] = dbg_wr ? 0xF : 0;
    c.apb_rq_load = static_cast<CData>(to_bits(nz(rsize | wstrb)) | ((dbg_rd || dbg_wr) ? 0x10u : 0u));
}

namespace {

// Pending codes: a requester's code is held until it owns the path while the bridge is busy.
// The five requesters' codes as the bytes of one word (requester i in byte i).
// Each of these arrays is followed by other members of its state, so the word is read whole and
// the bytes past the fifth masked off.
inline std::uint64_t codes5(const CData (&a)[5]) {
    std::uint64_t v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(a), sizeof v);
    return v & 0xFFFFFFFFFFull;
}
static_assert(offsetof(CoreControlState, apb_new_wstrb) + 8 <= sizeof(CoreControlState)
                  && offsetof(SystemBlockState, apb_wr_strobe) + 8 <= sizeof(SystemBlockState),
              "members after the five-byte arrays");
inline void store5(CData (&a)[5], std::uint64_t v) { std::memcpy(a, &v, sizeof a); }

void apb_request_hold(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    const unsigned held = (vlSymsp->apb0.apb_busy & 1) ? (c.apb_owner & 0x1Fu) : 0u;
    // 0xFF in the byte of each requester whose code is held back.
    const std::uint64_t drop = ((held & 1u) | ((held & 2u) << 7) | ((held & 4u) << 14) | ((held & 8u) << 21)
                                | (static_cast<std::uint64_t>(held & 16u) << 28))
                               * 0xFFu;
    store5(c.apb_pend_rsize, (codes5(c.apb_new_rsize) | codes5(c.apb_rd_code)) & 0x0707070707ull & ~drop);
    store5(c.apb_pend_wstrb, (codes5(c.apb_new_wstrb) | codes5(c.apb_wr_strobe)) & 0x0F0F0F0F0Full & ~drop);
}

// Per-hart APB enables: every bit is 1 after reset and the system block never clears one.
constexpr CData kApbHartEnable = 0xF;

// One owner at a time, rotating priority; the owner keeps the path while it requests.
void apb_request_select(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    const bool busy = vlSymsp->apb0.apb_busy & 1;
    const CData owner = c.apb_owner & 0x1F;
    // Bit i: requester i presents a code (the five requesters' codes as the bytes of one word).
    const std::uint64_t codes = codes5(c.apb_rd_code) | codes5(c.apb_wr_strobe);
    const CData rq = static_cast<CData>(hart_lanes::to_bits(hart_lanes::nz(static_cast<hart_lanes::Lanes>(codes)))
                                        | (((codes >> 32) & 0xFFu) != 0 ? 0x10u : 0u));

    c.apb_req_ready = busy ? static_cast<CData>(~owner & 0x1F) : 0x1F;

    if (busy) {
        c.apb_next_rsize = 0;
        c.apb_next_wstrb = 0;
        c.apb_next_addr = c.apb_req_addr;
        c.apb_next_wdata = c.apb_req_wdata;
        c.apb_req_load = 0;
    } else {
        c.apb_next_rsize = c.apb_req_rsize & 7;
        c.apb_next_wstrb = c.apb_req_wstrb & 0xF;
        c.apb_next_addr = c.apb_req_addr;
        c.apb_next_wdata = c.apb_req_wdata;
        c.apb_req_load = 0;
        // The owner (one requester) loads its request while it presents a code; the debugger's
        // request needs no enable bit.
        if ((rq & owner) != 0 && (owner & (owner - 1)) == 0) {
            const unsigned i = static_cast<unsigned>(__builtin_ctz(owner));
            if (i == 4 || bit(kApbHartEnable, i)) {
                c.apb_next_rsize = c.apb_rd_code[i] & 7;
                c.apb_next_wstrb = c.apb_wr_strobe[i] & 0xF;
                c.apb_next_addr = c.apb_rq_addr[i];
                c.apb_next_wdata = c.apb_rq_wdata[i];
                c.apb_req_load = 1;
            }
        }
    }

    if (rq == 0 || busy || (c.apb_req_loaded & 1) || (rq & owner) != 0) {
        c.apb_owner_next = owner;
    } else {
        CData p = owner;
        for (unsigned n = 0; n < 5; ++n) {
            p = static_cast<CData>((p << 1) & 0x1F);
            if (p == 0) p = 0x01;
            if (rq & p) break;
        }
        c.apb_owner_next = p;
    }
}

// ---------------------------------------------------------------------------------------------
// Hart-local read select: the word of the hart-local device that the hart's access addresses,
// by address bits 19:16; bits 27:20 must be 0.
void hart_local_read_mux(Core& c) {
    // The devices that have a word: 1, 2, 3, 4, 7, 8, 10 and 11.
    constexpr unsigned kWithWord = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 7) | (1u << 8) | (1u << 10)
                                   | (1u << 11);
    // No hart's address names a device (bits 27:16 all 0, device 0 has no word): every word is 0.
    // The four addresses as two words of two.
    std::uint64_t a[2];
    static_assert(sizeof a == sizeof c.local_dev_addr, "the four harts' addresses");
    std::memcpy(a, c.local_dev_addr, sizeof a);
    if (((a[0] | a[1]) & 0x0FFF00000FFF0000ull) == 0) {
        for (IData& w : c.hart_local_rdata) w = 0;
        return;
    }
    for (unsigned k = 0; k < 4; ++k) {
        const IData x = c.local_dev_addr[k];
        const unsigned dev = (x >> 16) & 0xFFF;
        IData w = 0;
        if (dev < 16 && ((kWithWord >> dev) & 1u) != 0) {
            switch (dev) {
            case 1: w = c.dev1_rword_q1[k]; break;
            case 2: w = c.dev2_rword_q1[k]; break;
            case 3: w = c.dev3_rword_q1[k]; break;
            case 4: w = c.dev4_hart_rdata[k]; break;
            case 7: w = c.dev7_rword_q1[k] | c.hart_ctrl_rdata_vec[k]; break;
            case 8: w = c.fft_hart_rdata[k]; break;
            case 10: w = c.vit_bus_rdata[k]; break;
            case 11: w = c.dev11_rword_q1[k]; break;
            default: w = 0; break;  // 0, 5, 6, 9 and 12-15 have no word
            }
        }
        c.hart_local_rdata[k] = w;
    }
}

}  // namespace

void Core::_multiclk__core__hart_mem_entry_pack(Vtestbench__Syms* __restrict vlSymsp) { hart_mem_entry_pack(vlSymsp->core); }
void Core::_multiclk__core__sys_bus_req_fields(Vtestbench__Syms* __restrict vlSymsp) { sys_bus_req_fields(vlSymsp); }
void Core::_multiclk__core__sys_bus_masters(Vtestbench__Syms* __restrict vlSymsp) { sys_bus_masters(vlSymsp); }
void Core::_multiclk__core__local_bus_select(Vtestbench__Syms* __restrict vlSymsp) { local_bus_select(vlSymsp->core); }
void Core::_multiclk__core__apb_request_select(Vtestbench__Syms* __restrict vlSymsp) { apb_request_select(vlSymsp); }
void Core::_multiclk__core__hart_local_read_mux(Vtestbench__Syms* __restrict vlSymsp) { hart_local_read_mux(vlSymsp->core); }

// The scheduled block that follows the core-local read path with the pending APB codes' triggers.
void Core::_multiclk__core__periph_irq_merge(Vtestbench__Syms* __restrict vlSymsp) { apb_request_hold(vlSymsp); }

// The two halves of the DMA port's byte enables, on every rising clk and falling periph_rstn.
void Core::_sequent__core__dma_request_split(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    const CData be = vlSymsp->sim.dma_bus_be;
    c.dma_be_lo = be & 0xF;
    c.dma_be_hi = (be >> 4) & 0xF;
}
