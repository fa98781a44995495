// The core system bus: eight masters, one transaction at a time, to the ROM and system-RAM ports.
//
// Masters 0-3 are the harts' memory-access controllers, 4 the port shared by the FFT engines and
// the sample transfer engine, 5 and 6 the DMA controller's two slots, 7 the on-chip debugger.
// Each master has a transaction state machine:
//   0 idle, 1 waiting for the grant, 2 read (one beat per clock while the burst flag stays set),
//   3 read end, 4 write (one beat per clock while the burst flag stays set), 5 atomic end,
//   6 atomic write-back.
// The owner is chosen round robin, the debugger first; it keeps the bus for its whole transaction.
#include "system/sys_bus.h"

#include <cstddef>


#include "Vtestbench__Syms.h"
#include "frame/bits.h"

namespace {

constexpr IData kLineMask = 0xFFFFFFC0U;  // reservations are 64-byte lines

// Masters presenting a request: a read bit or nonzero byte enables.
inline CData requests_present(const Vtestbench_processor_core& c) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    return c.sys_bus_req | static_cast<CData>(nonzero_bytes(sys_bus_lanes(c.sys_bus_master_be) & (0xF * kOnes)));
}

// The capture address lies in the system RAM: bits 31:28 in 4..7.
inline bool in_ram(IData addr) { return ((addr >> 28) - 4U) < 4U; }

// The per-master registers lie in the same order and layout in the registers and in their next
// values (state, byte enables, addresses, write words, atomic codes, then the five flag vectors).
constexpr std::size_t kMasterBlock = offsetof(SysBusNext, mst_lr) + 1;
static_assert(offsetof(SysBusNext, mst_state) == 0, "the per-master block opens the next values");
static_assert(offsetof(SystemBlockState, sys_bus_mst_lr) - offsetof(SystemBlockState, sys_bus_mst_state)
                      == offsetof(SysBusNext, mst_lr)
                  && offsetof(SystemBlockState, sys_bus_mst_addr) - offsetof(SystemBlockState, sys_bus_mst_state)
                         == offsetof(SysBusNext, mst_addr)
                  && offsetof(SystemBlockState, sys_bus_mst_wdata) - offsetof(SystemBlockState, sys_bus_mst_state)
                         == offsetof(SysBusNext, mst_wdata)
                  && offsetof(SystemBlockState, sys_bus_mst_amo) - offsetof(SystemBlockState, sys_bus_mst_state)
                         == offsetof(SysBusNext, mst_amo)
                  && offsetof(SystemBlockState, sys_bus_mst_read) - offsetof(SystemBlockState, sys_bus_mst_state)
                         == offsetof(SysBusNext, mst_read),
              "the per-master registers and their next values share one layout");

void load_defaults(const Vtestbench_processor_core& c, SysBusNext& n) {
    const SystemBlockState& regs = c;
    std::memcpy(&n, reinterpret_cast<const unsigned char*>(&regs) + offsetof(SystemBlockState, sys_bus_mst_state),
                kMasterBlock);
    n.active = c.sys_bus_active;
    n.accept = c.sys_bus_accept;
    n.done = c.sys_bus_done;
    n.req_hold = c.sys_bus_req_hold;
    n.grant_now = 0;
    n.read_done = 0;
    for (int k = 0; k < 4; ++k) n.resv_addr[k] = c.resv_addr[k];
    n.resv_valid = c.resv_valid;
    n.sc_fail = c.sc_fail;
    n.ram_addr = c.ram_addr;
    n.mem_wdata = c.mem_wdata;
    // The transaction's byte registers as one word: the registers' seven bytes from the byte enables
    // on, with the read flag put in after the byte enables as the next values hold it.
    static_assert(offsetof(SysBusNext, rd) == offsetof(SysBusNext, be) + 1
                      && offsetof(SysBusNext, ram_sel) == offsetof(SysBusNext, be) + 2
                      && offsetof(SysBusNext, tag) == offsetof(SysBusNext, be) + 3
                      && offsetof(SysBusNext, capture) == offsetof(SysBusNext, be) + 4
                      && offsetof(SysBusNext, beat_cnt) == offsetof(SysBusNext, be) + 5
                      && offsetof(SysBusNext, beat_sel) == offsetof(SysBusNext, be) + 6
                      && offsetof(SysBusNext, amo_wr) == offsetof(SysBusNext, be) + 7
                      && offsetof(SystemBlockState, sys_bus_ram_sel) == offsetof(SystemBlockState, sys_bus_be) + 1
                      && offsetof(SystemBlockState, sys_bus_tag) == offsetof(SystemBlockState, sys_bus_be) + 2
                      && offsetof(SystemBlockState, sys_bus_capture) == offsetof(SystemBlockState, sys_bus_be) + 3
                      && offsetof(SystemBlockState, sys_bus_beat_cnt) == offsetof(SystemBlockState, sys_bus_be) + 4
                      && offsetof(SystemBlockState, sys_bus_beat_sel) == offsetof(SystemBlockState, sys_bus_be) + 5
                      && offsetof(SystemBlockState, sys_bus_amo_wr) == offsetof(SystemBlockState, sys_bus_be) + 6
                      && offsetof(SystemBlockState, sys_bus_be) + 8 <= sizeof(SystemBlockState),
                  "the transaction's byte registers side by side");
    std::uint64_t regs8;
    std::memcpy(&regs8, &c.sys_bus_be, sizeof regs8);
    const std::uint64_t next8 = (regs8 & 0xFFu) | (static_cast<std::uint64_t>(c.sys_bus_rd) << 8) | (regs8 << 8 & ~0xFFFFULL);
    std::memcpy(&n.be, &next8, sizeof next8);
    n.word = c.sys_bus_word;
}

// A write to a line ends every hart's reservation of that line.
void clear_reservations(const Vtestbench_processor_core& c, SysBusNext& n, IData addr) {
    const IData line = addr & kLineMask;
    for (int k = 0; k < 4; ++k) {
        if (bit(c.resv_valid, k) && c.resv_addr[k] == line) n.resv_valid = with_bit(n.resv_valid, k, false);
    }
}

// Master m in state 1 takes the grant.
void take_grant(const Vtestbench_processor_core& c, SysBusNext& n, int m) {
    const bool burst = bit(c.sys_bus_mst_burst, m);
    const CData next = c.sys_bus_mst_be[m] == 0 ? 2 : 4;
    n.mst_state[m] = next;
    n.active = with_bit(n.active, m, true);
    n.grant_now = with_bit(n.grant_now, m, true);
    n.ram_addr = c.sys_bus_mst_addr[m];
    n.mem_wdata = c.sys_bus_mst_wdata[m];
    n.ram_sel = bit(c.sys_bus_mst_ram, m);
    n.tag = c.sys_bus_mst_amo[m];
    n.beat_cnt = 0;
    n.beat_sel = m < 4 ? (c.mac_bus_word_out[m] & 0xF) : 0;
    if (!burst) {
        n.rd = bit(c.sys_bus_mst_read, m);
        n.be = c.sys_bus_mst_be[m];
    }
    if (c.sys_bus_mst_amo[m] != 0 || (m < 4 && bit(c.mac_bus_lr_out, m))) n.capture = 1;
    n.sc_fail = with_bit(n.sc_fail, m, false);
    if (m < 4 && bit(c.sys_bus_mst_sc, m)) {
        n.resv_valid = with_bit(n.resv_valid, m, false);
        if (!bit(c.resv_valid, m) || (c.sys_bus_mst_addr[m] & kLineMask) != c.resv_addr[m]) {
            n.sc_fail = with_bit(n.sc_fail, m, true);
            n.be = 0;
        }
    }
    n.accept = with_bit(n.accept, m, (next == 4 || burst) && c.sys_bus_mst_amo[m] == 0);
}

void master_step(const Vtestbench_processor_core& c, SysBusNext& n, int m, CData req_eff) {
    const bool burst = bit(c.sys_bus_mst_burst, m);
    switch (c.sys_bus_mst_state[m]) {
    case 0:  // idle
        n.active = with_bit(n.active, m, false);
        if (bit(req_eff, m)) {
            const IData addr = c.sys_bus_master_addr[m];
            n.mst_be[m] = c.sys_bus_master_be[m] & 0xF;
            n.mst_addr[m] = addr;
            n.mst_wdata[m] = c.sys_bus_master_wdata[m];
            n.mst_amo[m] = m < 4 ? (c.mac_bus_amo_out[m] & 0xF) : 0;
            n.mst_read = with_bit(n.mst_read, m, bit(c.sys_bus_req, m));
            n.mst_burst = with_bit(n.mst_burst, m, bit(c.sys_bus_burst_req, m));
            n.mst_ram = with_bit(n.mst_ram, m, in_ram(addr));
            if (m < 4) n.mst_sc = with_bit(n.mst_sc, m, bit(c.mac_bus_sc_out, m));
            n.accept = with_bit(n.accept, m, false);
            n.done = with_bit(n.done, m, false);
            n.mst_state[m] = 1;
        }
        break;
    case 1:  // waiting for the grant
        if (c.sys_bus_start_en && c.sys_req_grant == (1U << m)) take_grant(c, n, m);
        break;
    case 2:  // read
        n.mst_state[m] = 3;
        if (c.sys_bus_mst_amo[m] != 0) {
            n.mst_state[m] = 6;
            n.mem_wdata = c.sys_bus_mst_wdata[m];
        } else {
            n.accept = with_bit(n.accept, m, true);
        }
        if (bit(c.sys_bus_active_d, m)) n.rd = bit(c.sys_bus_mst_read, m);
        n.mst_read = with_bit(n.mst_read, m, false);
        if (!burst) {
            if (m < 4 && bit(c.sys_bus_mst_lr, m)) {
                n.resv_addr[m] = c.sys_bus_mst_addr[m] & kLineMask;
                n.resv_valid = with_bit(n.resv_valid, m, true);
                n.mst_lr = with_bit(n.mst_lr, m, false);
            }
            n.rd = 0;
        } else {
            n.mst_state[m] = 2;
            n.ram_sel = bit(c.sys_bus_mst_ram, m);
            n.mst_burst = with_bit(n.mst_burst, m, bit(c.sys_bus_burst_req, m));
            n.ram_addr = c.sys_bus_mst_addr[m];
            n.mst_addr[m] = c.sys_bus_master_addr[m];
            if (bit(c.sys_bus_req, m)) n.mst_read = with_bit(n.mst_read, m, true);
            if (m < 4 && !bit(c.sys_bus_mst_lr, m)) {
                n.mst_lr = with_bit(n.mst_lr, m, bit(c.mac_bus_lr_out, m));
            }
        }
        break;
    case 3:  // read end
        n.mst_state[m] = 0;
        n.done = with_bit(n.done, m, true);
        n.read_done = with_bit(n.read_done, m, true);
        break;
    case 4: {  // write
        n.mst_state[m] = 0;
        n.mst_read = with_bit(n.mst_read, m, false);
        if (!burst) n.done = with_bit(n.done, m, true);
        if (!bit(c.sc_fail, m)) clear_reservations(c, n, c.sys_bus_mst_addr[m]);
        n.be = bit(c.sys_bus_active_d, m) ? c.sys_bus_mst_be[m] : 0;
        if (burst) {
            n.mst_state[m] = 4;
            n.ram_sel = bit(c.sys_bus_mst_ram, m);
            n.mst_burst = with_bit(n.mst_burst, m, bit(c.sys_bus_burst_req, m));
            n.mem_wdata = c.sys_bus_mst_wdata[m];
            n.ram_addr = c.sys_bus_mst_addr[m];
            n.mst_be[m] = c.sys_bus_master_be[m] & 0xF;
            n.mst_addr[m] = c.sys_bus_master_addr[m];
            n.mst_wdata[m] = c.sys_bus_master_wdata[m];
        } else {
            n.be = 0;
            n.mst_be[m] = 0;
        }
        break;
    }
    case 5:  // atomic end
        n.mst_state[m] = 0;
        n.be = 0;
        n.done = with_bit(n.done, m, true);
        n.accept = with_bit(n.accept, m, true);
        if (c.sys_bus_mst_amo[m] != 0 || (c.resv_valid == 0 && c.sys_bus_capture)) n.capture = 0;
        break;
    case 6:  // atomic write-back
        if (c.sys_bus_be == 0) {
            n.amo_wr = 1;
            // The result is formed from the captured word: the write waits until the selected beat
            // has been captured (the line's last word arrives with the last beat).
            if (c.sys_bus_amo_wr && c.sys_bus_beat_cnt > c.sys_bus_beat_sel) {
                n.amo_wr = 0;
                n.be = 0xF;
                n.ram_addr = c.sys_bus_mst_addr[m];
                n.mem_wdata = c.amo_result;
                // The atomic's write-back is a write like any other: a store-conditional after it
                // must fail, or it would overwrite the atomic's result.
                clear_reservations(c, n, c.sys_bus_mst_addr[m]);
            }
        } else {
            n.be = 0;
            n.mst_state[m] = 5;
        }
        break;
    default:  // 7 is never entered; it returns to idle
        n.mst_state[m] = 0;
        n.mst_read = with_bit(n.mst_read, m, false);
        n.done = with_bit(n.done, m, true);
        n.accept = with_bit(n.accept, m, true);
        n.mst_be[m] = 0;
        n.be = 0;
        n.rd = 0;
        break;
    }
}

// The next values; true when the bus rests (sys_bus.h): no master in a transaction or requesting, no
// capture, and next values that leave every register as it is (no master stepped, so the next values
// are the registers' copies but for the bits tested here). `full`: a model that runs every block in
// full.
bool next_values(Vtestbench_processor_core& c, bool full) {
    SysBusNext& n = c.sys_bus_nx;
    load_defaults(c, n);

    // Words of a burst or an atomic read are counted; the selected one is kept.
    if (c.sys_bus_capture) {
        if (c.sys_bus_resp_valid != 0) n.beat_cnt = (c.sys_bus_beat_cnt + 1) & 0x1F;
        if (c.sys_bus_beat_cnt == c.sys_bus_beat_sel) {
            n.word = c.sys_bus_ram_sel ? c.ram_rdata_q : c.rom_rdata_q;
        }
    }

    // Requests: a read bit or nonzero byte enables. Masters 5-7 hold their request as a level
    // until they see the completion, so a hold-off keeps it from being taken twice.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    const CData present = requests_present(c);
    const CData held = c.sys_bus_req_hold & 0xE0;  // masters 5-7
    const CData req_eff = present & ~held;
    const CData hold_load = (present | held) & 0xE0;
    n.req_hold = static_cast<CData>((n.req_hold & ~hold_load) | (c.sys_bus_busy & hold_load));

    const CData in_transaction = sys_bus_nonzero_bytes(c.sys_bus_mst_state);
    n.busy_flag = in_transaction != 0;

    // An idle master without a request only leaves the active vector; the others step in order (all
    // of them in a model that runs every block in full).
    const CData stepping = full ? 0xFF : in_transaction | req_eff;
    n.active &= stepping;
    for (unsigned rest = stepping; rest != 0; rest &= rest - 1) {
        master_step(c, n, __builtin_ctz(rest), req_eff);
    }

    n.resv_valid &= static_cast<CData>(~c.mret_vec & 0xF);

    const std::uint64_t states = sys_bus_lanes(n.mst_state);
    n.wait = static_cast<CData>(~nonzero_bytes(states ^ kOnes));
    n.busy = static_cast<CData>(nonzero_bytes(states));
    return (present | in_transaction | c.sys_bus_capture | c.sys_bus_active | c.sys_bus_wait | c.sys_bus_busy) == 0
           && n.req_hold == c.sys_bus_req_hold && n.resv_valid == c.resv_valid;
}

}  // namespace

void sys_bus_next_state(Vtestbench_processor_core& c, bool full) { next_values(c, full); }

void sys_bus_next_state_gated(Vtestbench__Syms* vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;
    SysBusRest& rest = vlSymsp->sysBusRest;
    if (vt_kept::armed(vlSymsp, rest.parts, 1)) {
        if (requests_present(c) == 0 && (c.mret_vec & c.resv_valid & 0xF) == 0) {
            vt_kept::count(rest.parts);
            return;
        }
        ++rest.woken;
    }
    vt_kept::invalidate(rest.parts);
    if (next_values(c, !vt_kept::may_rest(vlSymsp))) vt_kept::arm(vlSymsp, rest.parts, 1);
}

void sys_bus_capture_stage(Vtestbench__Syms* vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;
    if (c.rom_rd_pending) c.rom_rdata_q = vlSymsp->rom.rom_rdata;
    if (c.ram_rd_pending) {
        const CData* lane = vlSymsp->sim.ram_rdata;
        c.ram_rdata_q = static_cast<IData>(lane[0]) | (static_cast<IData>(lane[1]) << 8) |
                        (static_cast<IData>(lane[2]) << 16) | (static_cast<IData>(lane[3]) << 24);
    }
    c.sys_bus_word = c.sys_bus_nx.word;
}

void sys_bus_write_word_stage(Vtestbench__Syms* vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;
    c.mem_wdata = c.sys_bus_nx.mem_wdata;
}

void sys_bus_response_stage(Vtestbench__Syms* vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;
    if (!vlSymsp->simtop.sys_rstn) {
        vt_kept::invalidate(vlSymsp->sysBusRest.parts);  // the reset loads registers from other values
        c.sys_bus_grant_ptr = 0x01;
        c.sys_bus_grant_ptr_idx = 0;
        c.sys_req_grant = 0x01;
        c.sys_bus_grant_idx = 0;
        c.sys_bus_next_grant = 0x01;
        c.sys_bus_next_idx = 0;
        c.sys_bus_accept = 0xFF;
        c.sys_bus_done = 0xFF;
        c.sys_bus_read_done = 0;
        c.sys_bus_rd = 0;
        c.sys_bus_rd_pending = 0;
        c.sys_bus_resp_valid = 0;
        c.sys_bus_flag_a = 0;
        for (IData& w : c.sys_bus_rdata) w = 0;
    } else {
        const SysBusNext& n = c.sys_bus_nx;
        const CData old_ptr = c.sys_bus_grant_ptr;
        const CData old_idx = c.sys_bus_grant_ptr_idx;
        const CData wait = c.sys_bus_wait;  // already the new value
        const bool debugger = c.sys_bus_mst_state[7] != 0;

        // Read response: the owner's word is valid one clock after the read left the port.
        c.sys_bus_resp_valid = c.sys_bus_rd_pending ? c.sys_req_grant : 0;
        c.sys_bus_rd_pending = c.sys_bus_rd;
        c.sys_bus_rd = n.rd;
        c.sys_bus_accept = n.accept;
        c.sys_bus_done = n.done;
        c.sys_bus_read_done = n.read_done;
        c.sys_bus_flag_a = n.busy_flag;

        // The grant the masters see lags the pointer by one clock.
        c.sys_req_grant = old_ptr;
        c.sys_bus_grant_idx = old_idx;

        // The pointer moves, to the previous search's result, only when some master waits and
        // the owner is idle, or is only waiting while the debugger has a transaction and the bus
        // is stopped.
        const CData owner_state = c.sys_bus_mst_state[old_idx & 7];
        if (wait != 0 && (owner_state == 0 || (owner_state == 1 && debugger && !c.sys_bus_start_en))) {
            c.sys_bus_grant_ptr = c.sys_bus_next_grant;
            c.sys_bus_grant_ptr_idx = c.sys_bus_next_idx;
        }

        // Round-robin search, starting after the owner, among the waiting masters.
        CData mask = static_cast<CData>(old_ptr << 1);
        if (mask == 0) mask = 0x01;
        CData idx = (old_idx + 1) & 7;
        if (wait == 0 && old_ptr != 0 && (old_ptr & (old_ptr - 1)) == 0) {
            // No master waits: seven steps from the owner's next master lead back to the owner.
            mask = old_ptr;
            idx = old_idx & 7;
        } else if ((mask & (mask - 1)) == 0) {
            // The search steps at most seven times from master p (the mask's bit): bit j of the
            // waiting vector rotated by p is master p + j.
            const unsigned p = static_cast<unsigned>(__builtin_ctz(mask));
            const unsigned rotated = ((static_cast<unsigned>(wait) >> p) | (static_cast<unsigned>(wait) << (8 - p))) & 0x7F;
            const unsigned steps = rotated != 0 ? static_cast<unsigned>(__builtin_ctz(rotated)) : 7;
            mask = static_cast<CData>(1U << ((p + steps) & 7));
            idx = static_cast<CData>((idx + steps) & 7);
        } else {
            for (int i = 1; i < 8 && (mask & wait) == 0; ++i) {
                mask = mask == 0x80 ? 0x01 : static_cast<CData>(mask << 1);
                idx = (idx + 1) & 7;
            }
        }
        if (debugger) {
            mask = 0x80;
            idx = 7;
        }
        c.sys_bus_next_grant = mask;
        c.sys_bus_next_idx = idx;

        // Every master's read word is the port's.
        const IData word = c.sys_bus_ram_sel ? c.ram_rdata_q : c.rom_rdata_q;
        for (IData& w : c.sys_bus_rdata) w = word;
    }
    c.sys_bus_err = c.sys_bus_ram_sel ? c.sys_bus_ram_err : c.sys_bus_rom_err;
    // Master 4's bit of each vector spread to the four engines' nibble, the three bytes at once.
    const std::uint32_t bits =
        ((c.sys_bus_done | (static_cast<std::uint32_t>(c.sys_bus_err) << 8) | (static_cast<std::uint32_t>(c.sys_bus_resp_valid) << 16))
         >> 4) & 0x010101u;
    const std::uint32_t resp = bits * 0xFu;
    std::memcpy(c.fft_bus_resp, &resp, sizeof c.fft_bus_resp);
}
