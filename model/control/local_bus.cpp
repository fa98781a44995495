// The core-local read path of the four harts and its request decode.
//
// A hart reaches the core-local devices at 0xF0000000 + (device number << 16); the device number
// is address bits 27:16. Per hart and per cycle this block raises the addressed device group's
// read select and write strobe and assembles the word the group returns for the offset, from the
// device registers as they stand in this cycle; the register stage takes the word at the next
// rising clk. A group whose hold bit is set presents its stage-2 word again, so the word a hart
// receives does not change while it re-presents its request. A device or offset that nothing
// answers reads 0; offsets are compared as whole 16-bit values.
//
// The same evaluation forms the CSR write data (write, set, clear), the APB request codes, the
// hart-local device selects (devices 7, 8, 10), the bank port enables with the debugger's
// take-over, and the device-4 windows onto the system block's two sample memories.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Vtestbench__Syms.h"
#include "frame/kept_records.h"
#include "frame/bits.h"
#include "control/csr_map.h"
#include "control/local_bus.h"
#include "hart/control_codes.h"

namespace {

using Core = Vtestbench_processor_core;

constexpr IData kHartCtrlId = 0x000A1562;  // device 7 offset 8 on the core-local port
constexpr IData kCacheId = 0x060A965A;     // device 7 offset 0x2008 on the hart-local side

inline unsigned device(IData a) { return (a >> 16) & 0xFFF; }
inline bool top_nibble_f(IData a) { return (a >> 28) == 0xF; }
inline IData offset(IData a) { return a & 0xFFFF; }

// ---------------------------------------------------------------------------------------------
// Read maps, one per device group, for hart k and a 16-bit offset.

CData pmp_cfg_byte(const Core& c, unsigned k, unsigned i) {
    return static_cast<CData>(bit(c.pmp_cfg_r[k], i) | (bit(c.pmp_cfg_w[k], i) << 1) | (bit(c.pmp_cfg_x[k], i) << 2)
                              | (((c.pmp_cfg_a[k] >> (2 * i)) & 3) << 3) | (bit(c.pmp_cfg_l[k], i) << 7));
}

IData pmp_cfg_word(const Core& c, unsigned k, unsigned first) {
    IData w = 0;
    for (unsigned i = 0; i < 4; ++i) w |= static_cast<IData>(pmp_cfg_byte(c, k, first + i)) << (8 * i);
    return w;
}

// The CSR window: offset = 4 x CSR number, offset bits 15:14 = 0.
IData csr_word(const Core& c, unsigned k, IData off) {
    switch (off) {
    case 0x0004: return c.csr_fflags[k] & 0x1F;
    case 0x0008: return c.csr_frm[k] & 7;
    case 0x000C: return ((c.csr_frm[k] & 7) << 5) | (c.csr_fflags[k] & 0x1F);
    case 0x0C00:  // mstatus; XS (bits 16:15) is 0
        return (bit(c.mstatus_mie, k) << 3) | (bit(c.mstatus_mpie, k) << 7) | ((c.mstatus_mpp[k] & 3) << 11)
               | ((c.mstatus_fs[k] & 3) << 13) | (static_cast<IData>(bit(c.mstatus_sd, k)) << 31);
    case 0x0C04: return csr::kMisaValue;
    case 0x0C10: return (bit(c.mie_msie, k) << 3) | (bit(c.mie_mtie, k) << 7) | (bit(c.mie_meie, k) << 11);
    case 0x0C14: return c.mtvec[k];
    case 0x0C18: return bit(c.mcounteren_cy, k) | (bit(c.mcounteren_tm, k) << 1) | (bit(c.mcounteren_ir, k) << 2);
    case 0x0C80: return bit(c.mcountinhibit_cy, k) | (bit(c.mcountinhibit_ir, k) << 2);
    case 0x0D00: return c.mscratch[k];
    case 0x0D04: return c.mepc[k];
    case 0x0D08: return c.mcause[k];
    case 0x0D0C: return c.mtval[k];
    case 0x0D10: return (bit(c.msip, k) << 3) | (bit(c.mtip, k) << 7) | (bit(c.ext_irq_pending, k) << 11);
    case 0x0E80: return pmp_cfg_word(c, k, 0);
    case 0x0E84: return pmp_cfg_word(c, k, 4);
    case 0x0EC0: return c.pmp_addr[k][0];
    case 0x0EC4: return c.pmp_addr[k][1];
    case 0x1F00: return c.csr_cpu_info_0[k];
    case 0x1F04: return c.csr_cpu_info_1[k];
    case 0x1F08: return c.csr_cpu_info_2[k];
    case 0x1F20: return 1U | (bit(c.csr_bound_en, k) << 3) | (k << 24);
    case 0x1F24: return c.bound_lo_reg[k];
    case 0x1F28: return c.bound_hi_reg[k];
    case 0x1F2C: return c.csr_7cb & 0xFFFFF;
    case 0x1F34: return c.csr_cache_bypass & 1;
    case 0x2C00: case 0x3000: return c.mcycle[k];
    case 0x2C08: case 0x3008: return c.minstret[k];
    case 0x2E00: case 0x3200: return c.mcycleh[k] & 0x7FFFFFFF;
    case 0x2E08: case 0x3208: return c.minstreth[k] & 0x7FFFFFFF;
    case 0x3004: return static_cast<IData>(c.time_q);
    case 0x3204: return static_cast<IData>(c.time_q >> 32);
    case 0x3C44: return csr::kMvendoridValue;
    case 0x3C48: return csr::kMarchidValue;
    case 0x3C4C: return csr::kMimpidValue;
    case 0x3C50: return k;
    default: return 0;
    }
}

// Device 3 from 0x8000: the interrupt controller and inter-hart interrupt registers.
IData sysreg_word(const Core& c, unsigned k, IData off) {
    if (off >= 0x8000 && off < 0x8040 && (off & 3) == 0) return c.irq_prio[(off - 0x8000) >> 2] & 7;
    switch (off) {
    case 0x8080: return c.irq_pending[k];
    case 0x8084: return c.irq_enable[k];
    case 0x8088: return c.irq_threshold[k] & 7;
    case 0x808C: return c.irq_claim_id[k] & 0xF;
    case 0x8200: return static_cast<IData>(c.ipi_src_sel & 0x7FFF) << 1;
    case 0x8208: return c.ipi_senders[k] & 0xF;
    default: return 0;
    }
}

// Device 3 from 0xC000: software interrupts, time compare values, the time counter.
IData timer_word(const Core& c, IData off) {
    if (off >= 0xC000 && off < 0xC010 && (off & 3) == 0) return bit(c.msip, (off - 0xC000) >> 2);
    if (off >= 0xC080 && off < 0xC0A0 && (off & 3) == 0) {
        const unsigned j = (off - 0xC080) >> 3;
        return (off & 4) ? (c.mtimecmp_hi[j] & 0x7FFFFFFF) : c.mtimecmp_lo[j];
    }
    switch (off) {
    case 0xC180: return c.mtime_lo;
    case 0xC184: return c.mtime_hi & 0x7FFFFFFF;
    case 0xC188: return 0x003F0000U | ((c.timer_tick_sel & 0xF) << 4) | (c.timer_en & 1);
    default: return 0;
    }
}

// Device 1: hart status, hart count and the start addresses of harts 1-3 (halfword units).
IData dev1_word(const Core& c, IData off) {
    switch (off) {
    case 0x000: return c.hart_active & 0xF;
    case 0x004: return 4;
    case 0x014: return c.hart_start_addr[1] << 1;
    case 0x018: return c.hart_start_addr[2] << 1;
    case 0x01C: return c.hart_start_addr[3] << 1;
    case 0x1EC: return c.hart_boot_spare & 0x3F;
    default: return 0;
    }
}

// Device 2: reset control; the guarded request registers read 0.
IData dev2_word(const Core& c, IData off) { return off == 0x004 ? (c.reset_cause & 0xF) : 0; }

inline IData sext4_16(unsigned nibble) { return (nibble & 8) ? (0xFFF0U | nibble) : nibble; }

// Device 4: the sample capture register block.
IData dev4_word(const Core& c, unsigned k, IData off) {
    const unsigned e = c.ise_unit_sel[k] & 1;  // which of the two event bytes
    switch (off) {
    case 0x000:
        return 0x7U | ((c.aux_ch0_enable & 1) << 4) | ((c.aux_ch12_enable & 1) << 5) | ((c.aux_ch34_enable & 1) << 6)
               | ((c.cap_src_sel & 0xF) << 8) | ((c.cap_wide & 1) << 12) | ((c.cap_dir & 1) << 13)
               | (((c.cap_run | c.play_run) & 3) != 0 ? (1U << 14) : 0U)
               | (((c.cap_err | c.play_err) & 1) << 16) | ((c.cap_full0 & 1) << 17) | ((c.cap_full1 & 1) << 18)
               | (bit(c.cap_done_ie, k) << 20) | (bit(c.cap_done_flag, k) << 21) | (bit(c.cap_trig_ie, k) << 22)
               | (bit(c.cap_trig_flag, k) << 23) | ((c.cap_acc_len & 0xF) << 24)
               | (static_cast<IData>(c.cap_gain & 0xF) << 28);
    case 0x004: return c.cap_len & 0xFFFFFF;
    case 0x008: return c.cap_addr0;
    case 0x00C: return c.cap_addr1;
    case 0x010: return c.cap_left0 & 0xFFFFFF;
    case 0x014: return c.cap_left1 & 0xFFFFFF;
    case 0x018: return bit(c.evt_en, k) | (bit(c.evt_ovf_en, k) << 1) | (bit(c.evt_aux_en, k) << 2);
    case 0x01C: return (c.evt_pend[k] >> (8 * e)) & 0xFF;
    case 0x020: return (c.evt_ovf[k] >> (8 * e)) & 0xFF;
    case 0x024: return (c.evt_aux[k] >> (8 * e)) & 0xFF;
    case 0x028: return static_cast<IData>(c.cap_irq_sel & 0x7FFF) << 1;
    case 0x034: return static_cast<IData>(c.cap_ts_first);
    case 0x038: return static_cast<IData>(c.cap_ts_first >> 32);
    case 0x03C: return sext4_16(c.cap_sample & 0xF) | (sext4_16((c.cap_sample >> 4) & 0xF) << 16);
    case 0x040: return c.cap_rate;
    case 0x044: return c.cap_trig_period & 0x3FFFFFF;
    case 0x04C: return static_cast<IData>(c.cap_ts_trig);
    case 0x050: return static_cast<IData>(c.cap_ts_trig >> 32);
    case 0x058: return (c.cap_gpio_sel & 0x1F) | ((c.cap_gpio_ts_en & 1) << 5);
    case 0x05C: return c.cap_win_start & 0x3FFFFFF;
    case 0x060: return c.cap_win_stop & 0x3FFFFFF;
    case 0x064: return c.cap_trig_limit;
    case 0x068: return static_cast<IData>(c.cap_ts_gpio);
    case 0x06C: return static_cast<IData>(c.cap_ts_gpio >> 32);
    case 0x070: return static_cast<IData>(c.cap_ts_win);
    case 0x074: return static_cast<IData>(c.cap_ts_win >> 32);
    case 0x078: return (c.cap_nco_en & 1) | ((c.cap_nco_mode & 3) << 2);
    case 0x07C: return c.cap_nco_step;
    case 0x080: return c.cap_spare_word[0];
    case 0x084: return c.cap_spare_word[1];
    case 0x094: return c.hart_result_cap[k];
    default: return 0;
    }
}

// Device 7 on the core-local port.
IData dev7_word(const Core& c, unsigned k, IData off) {
    if (off == 0x000) return bit(c.line_store_en, k);
    return off == 0x008 ? kHartCtrlId : 0;
}

// Device 11: the hart-side debug registers.
IData dev11_word(const Core& c, IData off) {
    switch (off) {
    case 0x200: return c.ocd_hcmd;
    case 0x204: return c.ocd_hreg_addr;
    case 0x208: return c.ocd_hreg_data;
    case 0x20C: return c.ocd_hreg_result;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// A group's read words: a held word (its acknowledge bit set) is presented again from stage 2;
// the others stay 0 (cleared before) until an access of their hart selects the group.
inline void held_words(IData (&words)[4], const IData (&stage2)[4], CData ack) {
    for (unsigned rest = ack & 0xFu; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        words[k] = stage2[k];
    }
}


// The CSR write data of every hart against a live value of 0: write, clear (0) or set (the operand).
// The four harts at once, hart k's word in element k.
inline void csr_write_words_at_zero(Core& c) {
    typedef IData Words __attribute__((vector_size(16)));
    static_assert(sizeof(Words) == sizeof c.csr_req_wdata && sizeof(Words) == sizeof c.hart_csr_op, "four harts' elements");
    Words codes, written, operand;
    std::memcpy(&codes, c.hart_csr_op, sizeof codes);
    std::memcpy(&written, c.local_bus_wdata, sizeof written);
    std::memcpy(&operand, c.hart_csr_wdata, sizeof operand);
    const Words op = codes & 3;
    const Words word = op == static_cast<IData>(decode::kCsrWrite) ? written : operand;
    const Words result = op == static_cast<IData>(decode::kCsrClear) ? Words{} : word;
    std::memcpy(c.csr_req_wdata, &result, sizeof result);
}

// Whether any group's acknowledge vector holds a word or the debugger reaches a device (some byte
// of either with a bit of its low half set). The acknowledge vectors lie side by side in two runs,
// each read as one word.
inline bool held_or_debugged(const Core& c) {
    static_assert(offsetof(SystemBlockState, dev3_ack) == offsetof(SystemBlockState, dev2_ack) + 1
                      && offsetof(SystemBlockState, timer_ack) == offsetof(SystemBlockState, dev2_ack) + 2
                      && offsetof(SystemBlockState, dev4_ack) == offsetof(SystemBlockState, dev2_ack) + 3
                      && offsetof(SystemBlockState, dev7_ack) == offsetof(SystemBlockState, dev1_ack) + 1
                      && offsetof(SystemBlockState, csr_win_ack) == offsetof(SystemBlockState, dev1_ack) + 2
                      && offsetof(SystemBlockState, dev1_ack) + 4 <= sizeof(SystemBlockState),
                  "acknowledge vectors side by side");
    std::uint32_t a, b;
    std::memcpy(&a, &c.dev2_ack, 4);  // dev2, dev3, timer, dev4
    std::memcpy(&b, &c.dev1_ack, 4);  // dev1, dev7, csr_win (and the byte after)
    return ((a | (b & 0x00FFFFFFu) | ocd_device_strobe_lanes(c)) & 0x0F0F0F0Fu) != 0;
}

void core_local_decode_access(Core& c, unsigned rd_v, unsigned acc_v, unsigned wr_v);

inline void core_local_decode(Core& c, bool full) {
    const unsigned ocd_v = c.ocd_local_sel & 0xFu;
    const unsigned rd_v = c.hart_local_rd & 0xFu;
    const unsigned acc_v = rd_v | ocd_v;
    const unsigned wr_v = ((ocd_v & c.ocd_local_wr) | (~ocd_v & c.hart_local_wr)) & 0xFu;

    // Without an access no group is selected and no strobe raised; a held word is presented
    // again. The CSR write data is formed against a live value of 0.
    const auto clear = [](IData(&words)[4]) { std::memset(words, 0, sizeof words); };
    const bool acks = held_or_debugged(c);
    clear(c.csr_rword);
    clear(c.sysreg_rword);
    clear(c.timer_rword);
    clear(c.dev1_rword);
    clear(c.dev2_rword);
    clear(c.dev4_rword);
    clear(c.dev7_rword);
    clear(c.dev11_rword);
    if ((acc_v | wr_v) == 0 && !acks && !full) {
        // No access, no held word, no debugger request: every group reads 0 (cleared above) and raises nothing
        // (`full`, a model that runs every block in full, takes the decode below all the same).
        csr_write_words_at_zero(c);
        c.local_wr_req = 0;
        c.csr_rd_sel = c.sysreg_rd_sel = c.timer_rd_sel = c.dev1_rd_sel = c.dev2_rd_sel = c.dev4_rd_sel = 0;
        c.dev7_rd_sel = c.dev11_rd_sel = 0;
        c.csr_req_valid = c.irq_bus_wr = c.timer_bus_wr = c.dev1_bus_wr = c.dev2_wr = c.dev4_bus_wr = 0;
        c.dev7_bus_wr = c.dev11_wr = 0;
        c.csr_rword_load = c.sysreg_rword_load = c.timer_rword_load = c.dev1_rword_load = c.dev2_rword_load = 0;
        c.dev4_rword_load = c.dev7_rword_load = 0;
        c.csr_win_req_new = c.csr_win_req_busy = c.dev3_req_new = c.dev3_req_busy = 0;
        c.timer_req_new = c.timer_req_busy = c.dev1_req_new = c.dev1_req_busy = 0;
        c.dev2_req_new = c.dev2_req_busy = c.dev7_req_new = c.dev7_req_busy = c.dev4_req_new = 0;
        return;
    }
    core_local_decode_access(c, rd_v, acc_v, wr_v);
}

// The decode with an access, a held word or a debugger request (out of line: the decode without
// them above saves no register).
__attribute__((noinline)) void core_local_decode_access(Core& c, unsigned rd_v, unsigned acc_v, unsigned wr_v) {
    const CData wr_req = static_cast<CData>(wr_v);
    CData csr_sel = 0, sysreg_sel = 0, timer_sel = 0, dev1_sel = 0, dev2_sel = 0, dev4_sel = 0, dev7_sel = 0;
    CData dev11_sel = 0;
    CData csr_wr = 0, dev3_wr = 0, dev1_wr = 0, dev2_wr = 0, dev4_wr = 0, dev7_wr = 0, dev11_wr = 0;
    held_words(c.csr_rword, c.csr_rword_q2, c.csr_win_ack);
    held_words(c.sysreg_rword, c.sysreg_rword_q2, c.dev3_ack);
    held_words(c.timer_rword, c.timer_rword_q2, c.timer_ack);
    held_words(c.dev1_rword, c.dev1_rword_q2, c.dev1_ack);
    held_words(c.dev2_rword, c.dev2_rword_q2, c.dev2_ack);
    held_words(c.dev4_rword, c.dev4_rword_q2, c.dev4_ack);
    held_words(c.dev7_rword, c.dev7_rword_q2, c.dev7_ack);
    csr_write_words_at_zero(c);

    for (unsigned rest = acc_v | wr_v; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        const bool rd = bit(rd_v, k);
        const bool acc = bit(acc_v, k);
        const bool wr = bit(wr_v, k);

        const auto strobe = [&](IData a, unsigned n) { return device(a) == n && top_nibble_f(a) && wr; };

        // CSR window.
        const IData a_csr = c.local_bus_addr[k];
        const bool s_csr = device(a_csr) == 3 && acc;
        const IData off_csr = offset(a_csr);
        const IData live_csr = (s_csr && (off_csr >> 14) == 0) ? csr_word(c, k, off_csr) : 0;
        const bool h_csr = bit(c.csr_win_ack, k);
        csr_sel |= static_cast<CData>(s_csr << k);
        csr_wr |= static_cast<CData>(strobe(a_csr, 3) << k);
        if (!h_csr) c.csr_rword[k] = s_csr ? live_csr : 0;

        // CSR write data: write, clear or set against the live value.
        const IData operand = c.hart_csr_wdata[k];
        switch (c.hart_csr_op[k] & 3) {
        case decode::kCsrWrite: c.csr_req_wdata[k] = c.local_bus_wdata[k]; break;
        case decode::kCsrClear: c.csr_req_wdata[k] = live_csr & ~operand; break;
        default: c.csr_req_wdata[k] = live_csr | operand; break;  // set (code 3, both bits, acts as set)
        }

        // System registers and timer registers: the same device, their own ports.
        const IData a_sys = c.irq_bus_addr[k];
        const bool s_sys = device(a_sys) == 3 && acc;
        sysreg_sel |= static_cast<CData>(s_sys << k);
        dev3_wr |= static_cast<CData>(strobe(a_sys, 3) << k);
        if (!bit(c.dev3_ack, k)) c.sysreg_rword[k] = s_sys ? sysreg_word(c, k, offset(a_sys)) : 0;

        const IData a_tim = c.timer_bus_addr[k];
        const bool s_tim = device(a_tim) == 3 && acc;
        timer_sel |= static_cast<CData>(s_tim << k);
        if (!bit(c.timer_ack, k)) c.timer_rword[k] = s_tim ? timer_word(c, offset(a_tim)) : 0;

        // Device 1.
        const IData a1 = c.dev1_port_addr[k];
        const bool s1 = device(a1) == 1 && acc;
        dev1_sel |= static_cast<CData>(s1 << k);
        dev1_wr |= static_cast<CData>(strobe(a1, 1) << k);
        if (!bit(c.dev1_ack, k)) c.dev1_rword[k] = s1 ? dev1_word(c, offset(a1)) : 0;

        // Device 2.
        const IData a2 = c.dev2_port_addr[k];
        const bool s2 = device(a2) == 2 && acc;
        dev2_sel |= static_cast<CData>(s2 << k);
        dev2_wr |= static_cast<CData>(strobe(a2, 2) << k);
        if (!bit(c.dev2_ack, k)) c.dev2_rword[k] = s2 ? dev2_word(c, offset(a2)) : 0;

        // Device 4: writes reach only offsets below 0x8000.
        const IData a4 = c.dev4_bus_addr[k];
        const bool s4 = device(a4) == 4 && acc;
        dev4_sel |= static_cast<CData>(s4 << k);
        dev4_wr |= static_cast<CData>((bit(c.local_dev4_hit, k) && !((a4 >> 15) & 1) && wr) << k);
        if (!bit(c.dev4_ack, k)) c.dev4_rword[k] = s4 ? dev4_word(c, k, offset(a4)) : 0;

        // Device 7 on the core-local port.
        const IData a7 = c.dev7_port_addr[k];
        const bool s7 = device(a7) == 7 && acc;
        dev7_sel |= static_cast<CData>(s7 << k);
        dev7_wr |= static_cast<CData>(strobe(a7, 7) << k);
        if (!bit(c.dev7_ack, k)) c.dev7_rword[k] = s7 ? dev7_word(c, k, offset(a7)) : 0;

        // Device 11: the debugger's ownership of the port does not select it; no hold.
        const IData a11 = c.csr_win_addr[k];
        const bool s11 = device(a11) == 11 && rd;
        dev11_sel |= static_cast<CData>(s11 << k);
        dev11_wr |= static_cast<CData>(strobe(a11, 11) << k);
        c.dev11_rword[k] = s11 ? dev11_word(c, offset(a11)) : 0;
    }

    c.local_wr_req = wr_req;
    c.csr_rd_sel = csr_sel;
    c.sysreg_rd_sel = sysreg_sel;
    c.timer_rd_sel = timer_sel;
    c.dev1_rd_sel = dev1_sel;
    c.dev2_rd_sel = dev2_sel;
    c.dev4_rd_sel = dev4_sel;
    c.dev7_rd_sel = dev7_sel;
    c.dev11_rd_sel = dev11_sel;
    // The three device-3 groups raise their strobes together; each owner keeps to its offsets.
    c.csr_req_valid = csr_wr;
    c.irq_bus_wr = dev3_wr;
    c.timer_bus_wr = dev3_wr;
    c.dev1_bus_wr = dev1_wr;
    c.dev2_wr = dev2_wr;
    c.dev4_bus_wr = dev4_wr;
    c.dev7_bus_wr = dev7_wr;
    c.dev11_wr = dev11_wr;

    c.csr_rword_load = static_cast<CData>(csr_sel | c.csr_win_ack) & 0xF;
    c.sysreg_rword_load = static_cast<CData>(sysreg_sel | c.dev3_ack) & 0xF;
    c.timer_rword_load = static_cast<CData>(timer_sel | c.timer_ack) & 0xF;
    c.dev1_rword_load = static_cast<CData>(dev1_sel | c.dev1_ack) & 0xF;
    c.dev2_rword_load = static_cast<CData>(dev2_sel | c.dev2_ack) & 0xF;
    c.dev4_rword_load = static_cast<CData>(dev4_sel | c.dev4_ack) & 0xF;
    c.dev7_rword_load = static_cast<CData>(dev7_sel | c.dev7_ack) & 0xF;

    // Request/acknowledge handshake of the targets; the request is the debugger's stage-2
    // strobe of the device on the hart's port.
    const auto hs_new = [](CData req, CData ack) { return static_cast<CData>(req & ~ack & 0xF); };
    const auto hs_busy = [](CData req, CData ack) { return static_cast<CData>((req | ack) & 0xF); };
    c.csr_win_req_new = hs_new(c.ocd_dev3_sel, c.csr_win_ack);
    c.csr_win_req_busy = hs_busy(c.ocd_dev3_sel, c.csr_win_ack);
    c.dev3_req_new = hs_new(c.ocd_dev3_sel_b, c.dev3_ack);
    c.dev3_req_busy = hs_busy(c.ocd_dev3_sel_b, c.dev3_ack);
    c.timer_req_new = hs_new(c.ocd_dev3_sel_c, c.timer_ack);
    c.timer_req_busy = hs_busy(c.ocd_dev3_sel_c, c.timer_ack);
    c.dev1_req_new = hs_new(c.ocd_dev1_sel, c.dev1_ack);
    c.dev1_req_busy = hs_busy(c.ocd_dev1_sel, c.dev1_ack);
    c.dev2_req_new = hs_new(c.ocd_dev2_sel, c.dev2_ack);
    c.dev2_req_busy = hs_busy(c.ocd_dev2_sel, c.dev2_ack);
    c.dev7_req_new = hs_new(c.ocd_dev7_sel, c.dev7_ack);
    c.dev7_req_busy = hs_busy(c.ocd_dev7_sel, c.dev7_ack);
    c.dev4_req_new = hs_new(c.ocd_dev4_sel, c.dev4_ack);
}

// The hart-local device selects of the harts with an access (out of line: most clocks have none).
__attribute__((noinline)) void hart_local_devices(Core& c, unsigned acc_v, unsigned wr_v) {
    for (unsigned rest = acc_v | wr_v; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        const IData d = c.local_dev_addr[k];
        const unsigned n = device(d);
        const bool acc = bit(acc_v, k);
        const bool wr = bit(wr_v, k);
        const bool top = top_nibble_f(d);
        const bool ram_window = ((d >> 14) & 0x3FFF) == 0x22;  // device 8, offsets 0x8000-0xBFFF

        c.hart_ctrl_req[k] = n == 7 && acc;
        c.fft_reg_req[k] = n == 8 && acc;
        c.fft_reg_hit[k] = n == 8 && top && wr;
        c.fft_ram_req[k] = ram_window && acc;
        c.fft_ram_hit[k] = ram_window && top && wr;
        c.vit_reg_req[k] = n == 10 && acc;
        c.vit_reg_hit[k] = n == 10 && top && wr;

        if (c.hart_ctrl_req[k]) {
            if (offset(d) == 0x2000) {
                c.hart_ctrl_rdata[k] = (c.mac_cache_enable[k] & 1) | ((~c.mac_cache_ready[k] & 1) << 1)
                                       | ((c.mac_stores_pending[k] & 1) << 2);
            } else if (offset(d) == 0x2008) {
                c.hart_ctrl_rdata[k] = kCacheId;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Hart-local devices (7, 8, 10), the gated requests to the memory-access controllers, and the
// bank port enables with the debugger's take-over.
inline void hart_local_selects(Core& c) {
    using namespace hart_lanes;
    const unsigned acc_v = (c.hart_local_rd | c.ocd_local_sel) & 0xFu;
    const unsigned wr_v = c.local_wr_req & 0xFu;

    // Device selects: a hart without an access (no read, no store) selects none and reads 0.
    store(c.hart_ctrl_req, 0);
    store(c.fft_reg_req, 0);
    store(c.fft_reg_hit, 0);
    store(c.fft_ram_req, 0);
    store(c.fft_ram_hit, 0);
    store(c.vit_reg_req, 0);
    store(c.vit_reg_hit, 0);
    for (IData& w : c.hart_ctrl_rdata) w = 0;
    if ((acc_v | wr_v) != 0) hart_local_devices(c, acc_v, wr_v);

    // A load reaches the controller unless the issue control holds it back; a held-back
    // store passes no byte enables.
    const Lanes ctrl_sel = from_bits(c.hart_mem_rd & ~c.mem_ld_cancel);
    store(c.hart_ctrl_sel, ctrl_sel);
    store(c.mem_req_code, load(c.hart_mem_be) & 0x0F0F0F0Fu & ~spread(from_bits(c.mem_st_cancel)));

    // Bank port enables: bank k belongs to hart k; the debugger takes a port where it selects it.
    const unsigned ocd_all = (c.ocd_active & 1) ? 0xFu : 0u;
    const unsigned dbg_lmem = c.ocd_bsel_lmem & 0xFu;
    const unsigned lmem_req = c.hart_bank_rd & 0xFu;
    const Lanes lanes = load(c.hart_bank_be) & 0x0F0F0F0Fu;
    c.bank_local_rd_en[0] = static_cast<CData>((dbg_lmem & ocd_all) | (~dbg_lmem & lmem_req));
    const Lanes lane_bits = (spread(from_bits(dbg_lmem)) & ((c.ocd_bank_wr & 1) ? 0x0F0F0F0Fu : 0u))
                            | (~spread(from_bits(dbg_lmem)) & lanes);
    // The four lanes' nibbles closed up: pairs of nibbles into bytes, then the two bytes.
    const Lanes nibble_pairs = (lane_bits | (lane_bits >> 4)) & 0x00FF00FFu;
    c.bank_local_en = static_cast<SData>((nibble_pairs | (nibble_pairs >> 8)) & 0xFFFFu);
    // The controller's two flags that read the lanes are the ones that also move the read
    // index onto its own address: the fill completion (the loaded word of a refill) and the
    // second word of a 64-bit load.
    const Lanes idle_state = nz(load(c.mac_state) & 0x07070707u) ^ kOnes;
    const unsigned use512 = to_bits(nz(load(c.mac_load64_hi) | load(c.mac_fill_done)) | (idle_state & ctrl_sel));
    const unsigned dbg_w512 = c.ocd_bsel_w512 & 0xFu;
    c.bank_w512_use = static_cast<CData>(use512);
    c.bank_local_rd_en[1] = static_cast<CData>((dbg_w512 & ocd_all) | (~dbg_w512 & use512 & 0xFu));
    c.bank_lmem_use = static_cast<CData>((to_bits(nz(lanes)) | lmem_req) & 0xFu);
}

// Hart 0's sample memory windows (below) with neither window addressed: both memories' controls
// from the system block's own, as pairs of byte lanes (memory j in lane j).
inline void sample_memory_controls(Core& c) {
    const CData win_byte = c.sysblk_ram_win_byte;
    static_assert(offsetof(CoreControlState, dev4_win0_wr) == offsetof(CoreControlState, dev4_win0_rd) + 1
                      && offsetof(CoreControlState, dev4_win1_rd) == offsetof(CoreControlState, dev4_win0_rd) + 2
                      && offsetof(CoreControlState, dev4_win1_wr) == offsetof(CoreControlState, dev4_win0_rd) + 3
                      && offsetof(CoreControlState, sysblk_ram0_rd_en) == offsetof(CoreControlState, dev4_win0_rd) + 4
                      && offsetof(CoreControlState, sysblk_ram1_rd_en) == offsetof(CoreControlState, dev4_win0_rd) + 5
                      && offsetof(CoreControlState, sysblk_ram0_rd_idx) == offsetof(CoreControlState, dev4_win0_rd) + 6
                      && offsetof(CoreControlState, sysblk_ram0_wr_idx) == offsetof(CoreControlState, dev4_win0_rd) + 7
                      && offsetof(CoreControlState, sysblk_ram1_rd_idx) == offsetof(CoreControlState, dev4_win0_rd) + 8
                      && offsetof(CoreControlState, sysblk_ram1_wr_idx) == offsetof(CoreControlState, dev4_win0_rd) + 9,
                  "the windows' flags and the memories' controls side by side");
    const auto pair = [](const CData (&a)[2]) {
        std::uint16_t v;
        std::memcpy(&v, a, sizeof v);
        return static_cast<std::uint32_t>(v);
    };
    // Bytes 0-3 the window flags (all 0), 4-5 the read enables, 6-9 read and write index of
    // memory 0, then of memory 1.
    const auto put = [&c, pair](std::uint32_t rd_idx, std::uint32_t wr_idx) {
        const std::uint64_t lo = (static_cast<std::uint64_t>(pair(c.sysblk_ram_rd_flag) & 0x0101u) << 32)
                                 | (static_cast<std::uint64_t>(rd_idx & 0xFFu) << 48)
                                 | (static_cast<std::uint64_t>(wr_idx & 0xFFu) << 56);
        const std::uint16_t hi = static_cast<std::uint16_t>((rd_idx >> 8) | (wr_idx & 0xFF00u));
        std::memcpy(&c.dev4_win0_rd, &lo, sizeof lo);
        std::memcpy(&c.sysblk_ram1_rd_idx, &hi, sizeof hi);
    };
    const std::uint32_t zero_take = pair(c.sysblk_ram_zero_idx) | pair(c.sysblk_ram_addr_take);
    if ((zero_take & 0x0101u) == 0) {
        // Neither memory zeroes its index or takes an address: the counters as they are.
        put(pair(c.sysblk_ram_rd_cnt), pair(c.sysblk_ram_wr_cnt));
        return;
    }
    const std::uint32_t zero = (pair(c.sysblk_ram_zero_idx) & 0x0101u) * 0xFFu;
    const std::uint32_t take = (pair(c.sysblk_ram_addr_take) & 0x0101u) * 0xFFu;
    const std::uint32_t rd_idx = pair(c.sysblk_ram_rd_cnt) & ~zero;
    const std::uint32_t wr_idx = ((win_byte * 0x0101u) & take) | (pair(c.sysblk_ram_wr_cnt) & ~zero & ~take);
    put(rd_idx, wr_idx);
}

// A window addressed (out of line: hart 0 rarely reads the sample memories through them).
__attribute__((noinline)) void sample_memory_windows_addressed(Core& c) {
    const IData a0 = c.dev4_bus_addr[0];
    const unsigned page = (a0 >> 10) & 0x3F;
    const bool dev4 = c.local_dev4_hit & 1;
    const bool acc = (c.hart_local_rd | c.ocd_local_sel) & 1;
    const bool wr = c.local_wr_req & 1;
    const bool in0 = dev4 && page == 0x18;
    const bool in1 = dev4 && page == 0x19;

    // Memory j: a window's access takes hart 0's index; else the system block's counters (0 while
    // it zeroes the index), and on an address take the window byte.
    const CData index = (a0 >> 2) & 0xFF;
    const CData win_byte = c.sysblk_ram_win_byte;
    const auto port = [&](unsigned j, bool win, CData& rd_en, CData& rd_idx, CData& wr_idx) {
        const bool zero = c.sysblk_ram_zero_idx[j] & 1;
        rd_en = win || (c.sysblk_ram_rd_flag[j] & 1);
        rd_idx = win ? index : (zero ? 0 : c.sysblk_ram_rd_cnt[j]);
        if (c.sysblk_ram_addr_take[j] & 1) wr_idx = win ? index : win_byte;
        else wr_idx = zero ? 0 : c.sysblk_ram_wr_cnt[j];
    };
    c.dev4_win0_rd = in0 && acc;
    c.dev4_win0_wr = in0 && wr;
    c.dev4_win1_rd = in1 && acc;
    c.dev4_win1_wr = in1 && wr;
    CData rd_en0, rd_idx0, wr_idx0, rd_en1, rd_idx1, wr_idx1;
    port(0, in0 && acc, rd_en0, rd_idx0, wr_idx0);
    port(1, in1 && acc, rd_en1, rd_idx1, wr_idx1);
    c.sysblk_ram0_rd_en = rd_en0;
    c.sysblk_ram1_rd_en = rd_en1;
    c.sysblk_ram0_rd_idx = rd_idx0;
    c.sysblk_ram1_rd_idx = rd_idx1;
    c.sysblk_ram0_wr_idx = wr_idx0;
    c.sysblk_ram1_wr_idx = wr_idx1;
}

// Hart 0's two windows onto the system block's 256-word sample memories (device 4,
// 0x6000-0x63FF and 0x6400-0x67FF), and those memories' read enables and indices.
inline void sample_memory_windows(Core& c) {
    const unsigned page = (c.dev4_bus_addr[0] >> 10) & 0x3F;
    if ((c.local_dev4_hit & 1) && (page == 0x18 || page == 0x19)) {
        sample_memory_windows_addressed(c);
        return;
    }
    sample_memory_controls(c);
}

}  // namespace

void Vtestbench_processor_core::_multiclk__core__local_bus_read(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    core_local_decode(c, !vt_kept::may_rest(vlSymsp));
    apb_request_codes(c);
    hart_local_selects(c);
    sample_memory_windows(c);
}
