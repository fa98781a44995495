// The sample capture unit on core-local device 4: the register block with the GNSS command mailbox
// and hart 0's windows onto the two sample RAMs, the per-hart event registers that raise the
// unit's interrupt lines, the capture path (source select, carrier mixer, summing, packing, the
// two sample-RAM FIFOs, time base and time stamps) and the transfer engine between the sample RAMs
// and system memory (master 4 of the system bus).
//
// Everything here runs in the post stage of the system block's domain. A hart's write is latched
// at one edge and applied at the next, harts 0 to 3 in order (the highest-numbered hart wins a
// shared register).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/bits.h"
#include "system/system_block_parts.h"

namespace {

using Core = Vtestbench_processor_core;

constexpr CData kSrcSelReset = 1;
constexpr SData kIrqSelReset = 8;  // source 4

// ---- Register block ----

struct Dev4Writes {
    bool fill_set = false;
    CData fill_value = 0;
    bool push = false;
    SData evt_clear[3][4] = {};  // 0x1c, 0x20, 0x24 per hart: bits to clear
};

void write_control(Core& c, unsigned k, IData d) {
    c.aux_ch0_enable = bit(d, 4);
    c.aux_ch12_enable = bit(d, 5);
    c.aux_ch34_enable = bit(d, 6);
    c.cap_src_sel = (d >> 8) & 0xF;
    c.cap_dir = bit(d, 13);
    c.cap_wide_next = bit(d, 12);
    c.cap_wide_wr = 1;
    const bool dir = bit(d, 13);
    const bool start = bit(d, 15);
    c.cap_run = with_bit(c.cap_run, 0, !dir && (start || (bit(c.cap_run, 0) && !c.cap_err)));
    c.play_run = with_bit(c.play_run, 0, dir && (start || (bit(c.play_run, 0) && !c.play_err)));
    c.cap_done_ie = with_bit(c.cap_done_ie, k, bit(d, 20));
    if (bit(d, 21)) c.cap_done_flag = with_bit(c.cap_done_flag, k, false);
    c.cap_trig_ie = with_bit(c.cap_trig_ie, k, bit(d, 22));
    if (bit(d, 23)) c.cap_trig_flag = with_bit(c.cap_trig_flag, k, false);
    if (!bit(d, 27)) c.cap_acc_len = (d >> 24) & 0xF;
    const CData g = (d >> 28) & 0xF;
    if (!bit(d, 31) && g <= 3) {
        c.cap_gain = g;
        c.cap_gain_left = g;
        c.cap_gain_right = 0;
    } else if (bit(d, 31)) {
        c.cap_gain = g;
        c.cap_gain_left = 0;
        c.cap_gain_right = (16 - g) & 0xF;
    }
}

void dev4_write(Core& c, unsigned k, IData a, IData d, Dev4Writes& w) {
    switch (a) {
    case 0x00: write_control(c, k, d); break;
    case 0x04: c.cap_len = d & 0xFFFFFF; break;
    case 0x08: c.cap_addr0 = d; break;
    case 0x0C: c.cap_addr1 = d; break;
    case 0x18:
        c.evt_en = with_bit(c.evt_en, k, bit(d, 0));
        c.evt_ovf_en = with_bit(c.evt_ovf_en, k, bit(d, 1));
        c.evt_aux_en = with_bit(c.evt_aux_en, k, bit(d, 2));
        break;
    case 0x1C: case 0x20: case 0x24: {
        const unsigned s = c.ise_unit_sel[k] & 1;
        w.evt_clear[(a - 0x1C) / 4][k] |= static_cast<SData>((d & 0xFF) << (8 * s));
        break;
    }
    case 0x28: c.cap_irq_sel = (d >> 1) & 0x7FFF; break;
    case 0x2C:
        w.fill_set = true;
        w.fill_value = d & 0xFF;
        break;
    case 0x30:
        w.push = true;
        c.cap_push_word = d;
        break;
    case 0x40: c.cap_rate = d; break;
    case 0x44: c.cap_trig_period = d & 0x3FFFFFF; break;
    case 0x54:
        if (bit(d, 0)) c.cap_done_flag = with_bit(c.cap_done_flag, k, false);
        if (bit(d, 1)) c.cap_trig_flag = with_bit(c.cap_trig_flag, k, false);
        break;
    case 0x58:
        c.cap_gpio_sel = d & 0x1F;
        c.cap_gpio_ts_en = bit(d, 5);
        break;
    case 0x5C: c.cap_win_start = d & 0x3FFFFFF; break;
    case 0x60: c.cap_win_stop = d & 0x3FFFFFF; break;
    case 0x64: c.cap_trig_limit = d & 0xFF; break;
    case 0x78:
        c.cap_nco_en = bit(d, 0);
        c.cap_nco_mode = (d >> 2) & 3;
        c.cap_nco_wr = 1;
        break;
    case 0x7C: c.cap_nco_step = d; break;
    case 0x88:
        c.ise_cmd_regs[0] = d & 0x3FF;
        c.ise_reg_req_vec = with_bit(c.ise_reg_req_vec, k, true);
        c.cap_mbox_used = 1;
        break;
    case 0x8C: c.ise_cmd_regs[1] = d; break;
    case 0x90: c.ise_cmd_regs[2] = d; break;
    default: break;
    }
}

// ---- Event registers ----

// Sets from the values before the edge, after the clears of this edge's register writes.
void events_edge(Core& c, const Dev4Writes& w, const SData (&pend_old)[4], CData evt_en, CData ovf_en,
                 CData aux_en) {
    for (unsigned k = 0; k < 4; ++k) {
        SData pend = static_cast<SData>(c.evt_pend[k] & ~w.evt_clear[0][k]);
        SData ovf = static_cast<SData>(c.evt_ovf[k] & ~w.evt_clear[1][k]);
        SData aux = static_cast<SData>(c.evt_aux[k] & ~w.evt_clear[2][k]);
        const SData ev = c.ise_unit_events[k];
        if (bit(evt_en, k)) {
            pend |= ev;
            if (bit(ovf_en, k)) ovf |= static_cast<SData>(ev & pend_old[k]);
        }
        if (bit(aux_en, k)) aux |= c.ise_unit_aux_events[k];
        c.evt_pend[k] = pend;
        c.evt_ovf[k] = ovf;
        c.evt_aux[k] = aux;
    }
}


// ---- Capture path ----

inline int sext(unsigned v, unsigned bits) {
    const unsigned m = 1U << (bits - 1);
    v &= (1U << bits) - 1;
    return static_cast<int>(v ^ m) - static_cast<int>(m);
}

// Carrier value (sin, cos) of each phase octant.
constexpr int kSin[8] = {1, 2, 2, 1, -1, -2, -2, -1};
constexpr int kCos[8] = {2, 1, -1, -2, -2, -1, 1, 2};

// Aux channel k by code k + 1 for channels 0-4, 10 and 11 for channels 5 and 6; -1 for no channel.
constexpr signed char kSourceChannel[16] = {-1, 0, 1, 2, 3, 4, -1, -1, -1, -1, 5, 6, -1, -1, -1, -1};

int source_channel(unsigned sel) { return kSourceChannel[sel & 0xF]; }

CData scale_sat(const Core& c, SData sum) {
    int v = sext(sum, 12);
    if (c.cap_gain_left > 0) v = sext(static_cast<unsigned>(v) << c.cap_gain_left, 12);
    else v >>= (c.cap_gain_right & 0xF);
    if (v > 7) v = 7;
    if (v < -8) v = -8;
    return static_cast<CData>(v & 0xF);
}

// One edge of the capture path; every right-hand value is the one before the edge.
void capture_edge(Vtestbench__Syms* vlSymsp, Core& c) {
    const bool run0 = bit(c.cap_run, 0);
    const bool run_both = (c.cap_run & 3) == 3;
    const QData time = c.time_q_before;
    const bool nco_en = c.cap_nco_en & 1;

    // Time stamps.
    if (run0 && c.cap_sample_valid && !c.cap_first_seen) c.cap_ts_first = time;
    if (c.cap_trig_d) c.cap_ts_trig = time;
    if (c.cap_gpio_ts_en && c.cap_gpio_in_d && !c.cap_gpio_prev) c.cap_ts_gpio = time;
    if (c.cap_win_open_d1 && !c.cap_win_open_d2) c.cap_ts_win = time;
    c.cap_first_seen = run0 && (c.cap_first_seen || c.cap_sample_valid);

    // Time base. The timer's synchroniser moved at this edge: its bit 1 is the old bit 0.
    const bool step = bit(c.timer_sync, 1);
    const CData tick_old = c.cap_tick;
    const CData trig_old = c.cap_trig;
    c.cap_tick = 0;
    if (step) {
        const QData sum = static_cast<QData>(c.cap_rate_acc) + c.cap_rate_inc;
        c.cap_rate_acc = static_cast<IData>(sum);
        c.cap_tick = static_cast<CData>(sum >> 32);
    }
    if (c.cap_rate_inc == 0 || trig_old) c.cap_rate_inc = c.cap_rate;
    const IData period = c.cap_trig_period & 0x3FFFFFF;
    const bool raised = period != 0 && tick_old && c.cap_trig_ctr >= period;
    const CData seen_old = c.cap_trig_seen;
    c.cap_trig_d = trig_old;
    if (period == 0) {
        c.cap_trig_ctr = 0;
        c.cap_trig = 0;
    } else if (tick_old) {
        c.cap_trig = raised;
        c.cap_trig_ctr = raised ? 0 : ((c.cap_trig_ctr + 1) & 0x3FFFFFF);
    } else {
        c.cap_trig = 0;
    }
    c.cap_trig_seen = c.cap_trig_limit == 0 ? 0 : static_cast<CData>(seen_old + trig_old);
    if (trig_old) c.cap_trig_flag |= c.cap_trig_ie & 0xF;
    const bool open_old = c.cap_win_open, open_d1_old = c.cap_win_open_d1;
    if (raised && c.cap_trig_limit != 0 && c.cap_trig_limit == seen_old) {
        c.cap_win_open = 1;
        c.cap_win_ctr = 0;
        c.cap_trig_limit = 0;
    } else if (c.cap_win_start == 0) {
        c.cap_win_ctr = 0;
        c.cap_win_open = 0;
    } else if (tick_old) {
        if (c.cap_win_ctr >= c.cap_win_start) {
            c.cap_win_ctr = 0;
            c.cap_win_open = 1;
        } else {
            if (c.cap_win_ctr >= c.cap_win_stop) c.cap_win_open = 0;
            c.cap_win_ctr = (c.cap_win_ctr + 1) & 0x3FFFFFF;
        }
    }
    c.cap_win_open_d2 = open_d1_old;
    c.cap_win_open_d1 = open_old;
    const CData gpio_d_old = c.cap_gpio_in_d;
    c.cap_gpio_in_d = c.cap_gpio_in;
    if (c.cap_gpio_ts_en) c.cap_gpio_prev = gpio_d_old;
    const unsigned gsel = c.cap_gpio_sel & 0x1F;
    c.cap_gpio_in = gsel < 24 ? bit(vlSymsp->TOPp->gpio_in, gsel) : 0;

    // Sums and packer input.
    const CData sample = c.cap_sample;
    const bool sample_valid = c.cap_sample_valid;
    const bool mix_valid = c.cap_mix_valid;
    const int a0 = nco_en ? sext(c.cap_mix_out0, 6) : sext(sample, 4);
    const int a1 = nco_en ? sext(c.cap_mix_out1, 6) : sext(sample >> 4, 4);
    const SData sum0_next = static_cast<SData>((c.cap_sum0 + a0) & 0xFFF);
    const SData sum1_next = static_cast<SData>((c.cap_sum1 + a1) & 0xFFF);
    const bool t = nco_en ? mix_valid : sample_valid;
    const unsigned len = c.cap_acc_len & 7;
    const CData pack_valid_old = c.cap_pack_valid;
    if (len == 0) {
        if (!run0) {
            c.cap_pack_valid = 0;
            c.cap_pack_in = 0;
        } else if (!nco_en) {
            c.cap_pack_valid = sample_valid;
            c.cap_pack_in = sample;
        } else {
            c.cap_pack_valid = mix_valid;
            c.cap_pack_in = static_cast<CData>((((c.cap_mix_out1 >> 2) & 0xF) << 4) | ((c.cap_mix_out0 >> 2) & 0xF));
        }
    } else if (t && c.cap_acc_count == (1U << len) - 1) {
        c.cap_pack_valid = 1;
        c.cap_pack_in = static_cast<CData>((scale_sat(c, sum1_next) << 4) | scale_sat(c, sum0_next));
        c.cap_acc_count = 0;
        c.cap_sum0 = c.cap_sum1 = 0;
    } else {
        c.cap_pack_valid = 0;
        if (t) {
            c.cap_sum0 = sum0_next;
            c.cap_sum1 = sum1_next;
            c.cap_acc_count = run0 ? static_cast<CData>(c.cap_acc_count + 1) : 0;
        } else if (!run0) {
            c.cap_acc_count = 0;
        }
    }

    // Mixer: products of the last sample taken and the current octant, then the sample step.
    const unsigned oct = (c.cap_nco_phase >> 29) & 7;
    const int s = kSin[oct], co = kCos[oct];
    const int x0 = sext(c.cap_mix_in0, 4), x1 = sext(c.cap_mix_in1, 4);
    int re = 0, im = 0;
    switch (c.cap_nco_mode_q & 3) {
    case 0: re = co * x0 - s * x1; im = s * x0 + co * x1; break;
    case 1: re = co * x0 + s * x1; im = co * x1 - s * x0; break;
    case 2: re = co * x0 + s * x1; im = s * x0 - co * x1; break;
    default: re = co * x0 - s * x1; im = -(s * x0 + co * x1); break;
    }
    const CData re_old = c.cap_mix_re, im_old = c.cap_mix_im;
    c.cap_mix_re = static_cast<CData>(re & 0x3F);
    c.cap_mix_im = static_cast<CData>(im & 0x3F);
    if (c.cap_nco_wr) {
        c.cap_nco_phase = 0;
        c.cap_nco_mode_q = c.cap_nco_mode & 3;
    } else if (mix_valid) {
        c.cap_mix_out0 = re_old;
        c.cap_mix_out1 = im_old;
        c.cap_nco_phase = c.cap_nco_next;
        c.cap_mix_in0 = sample & 0xF;
        c.cap_mix_in1 = (sample >> 4) & 0xF;
    }
    c.cap_nco_next = c.cap_nco_phase + c.cap_nco_step;
    c.cap_mix_valid = nco_en && sample_valid && run_both;

    // Source select.
    const int ch = source_channel(c.cap_src_sel & 0xF);
    c.cap_sample_valid = ch >= 0 && bit(c.aux_chan_valid, static_cast<unsigned>(ch));
    c.cap_sample = ch >= 0 ? c.aux_chan_data[ch] : 0;

    // Packer index and word strobe.
    const bool push = c.cap_push_load;
    const bool word_ready_old = c.cap_word_ready;
    if (!run0) {
        c.cap_pack_idx = 0;
        c.cap_word_ready = push;
    } else if (pack_valid_old) {
        const unsigned idx = c.cap_pack_idx & 7;
        const bool last = c.cap_wide ? idx == 3 : idx == 7;
        c.cap_pack_idx = static_cast<CData>(last && c.cap_wide ? 0 : ((idx + 1) & 7));
        c.cap_word_ready = last || push;
    } else {
        c.cap_word_ready = push;
    }

    // FIFO pointers and fill counts. With no restart, RAM read, word or fill write at this edge
    // they keep their values (the 9-bit counts as they are).
    std::uint16_t restart_w, rd_w;
    std::memcpy(&restart_w, c.sysblk_ram_zero_idx, sizeof restart_w);
    std::memcpy(&rd_w, c.sysblk_ram_rd_flag, sizeof rd_w);
    if (((restart_w | rd_w) & 0x0101u) == 0 && !word_ready_old && !c.cap_fill_wr) {
        c.cap_ram_count[0] &= 0x1FF;
        c.cap_ram_count[1] &= 0x1FF;
        return;
    }
    for (unsigned n = 0; n < 2; ++n) {
        const bool restart = c.sysblk_ram_zero_idx[n] & 1;
        const bool r = c.sysblk_ram_rd_flag[n] & 1;
        const unsigned w = word_ready_old;
        c.sysblk_ram_wr_cnt[n] = static_cast<CData>((restart ? 0 : c.sysblk_ram_wr_cnt[n]) + w);
        c.sysblk_ram_rd_cnt[n] = static_cast<CData>((restart ? 0 : c.sysblk_ram_rd_cnt[n]) + r);
        if (c.cap_fill_wr) c.cap_ram_count[n] = c.cap_fill_value;
        else if (restart) c.cap_ram_count[n] = (w != static_cast<unsigned>(r)) ? 1 : 0;
        else c.cap_ram_count[n] = static_cast<SData>((c.cap_ram_count[n] + w - r) & 0x1FF);
    }
}

// Write ports of the two sample RAMs for this clock (performed at the next edge).
void sample_ram_ports(Core& c) {
    const IData pack[2] = {c.nibble_pack_lo, c.nibble_pack_hi};
    CData* we[2] = {&c.cap_ram0_we, &c.cap_ram1_we};
    IData* wdata[2] = {&c.cap_ram0_wdata, &c.cap_ram1_wdata};
    for (unsigned n = 0; n < 2; ++n) {
        const bool win = c.sysblk_ram_addr_take[n] & 1;
        const bool room = c.cap_ram_count[n] != 256 || (c.sysblk_ram_zero_idx[n] & 1);
        *we[n] = (c.cap_word_ready && room) || win;
        *wdata[n] = win ? c.cap_win_data : pack[n];
    }
}

// ---- Transfer engine (master 4 of the system bus) ----
//
// Capture: component 0 then component 1 in turn, from the head of each sample RAM to its buffer in
// memory, one word or a 16-word burst at a time. Playback: groups of four words per component read
// back as a four-word burst (single reads near a page end or for the last words), then replayed as
// one sample per clock. A transfer starts once the engine owns master 4's port and the bus has
// finished master 4's last transaction. A single word's request is dropped when the bus has
// captured it (master 4 leaves idle) and its completion awaited. In a burst the bus takes one beat
// per clock while master 4 is active: the engine sees each taken beat one clock later (the
// acknowledge line of the FFT engines, master 4 active before the edge), presents the next beat's
// address (and write word) and drops its request with the last beat.

// Next word address inside the 1 KB page; the page step takes its base from the bus address.
IData page_next(const Core& c, IData a) {
    if (((a >> 2) & 0xFF) == 0xFF) return ((c.cap_bus_addr & ~0x3FFU) + 1024U) | (a & 3U);
    return (a & ~0x3FCU) | ((((a >> 2) + 1) & 0xFF) << 2);
}

struct Master4 {
    bool idle;    // master 4's last transaction has completed and none runs, whoever owns the port
    bool done;    // the same, and the port presents this engine
    bool taken;   // the bus has captured the request presented
    bool ack;     // a burst beat presented before the last edge was taken
    bool active;  // master 4 is in its data phase after this edge
    bool err;
    bool rvalid;
    IData rword;
};

Master4 master4(const Core& c) {
    Master4 m;
    const bool own = bit(c.port4_owner, 0) && c.fft_bus_grant == 0;
    m.idle = bit(c.sys_bus_done, 4) && c.sys_bus_mst_state[4] == 0 && !bit(c.sys_bus_active, 4);
    m.done = own && m.idle;
    m.taken = c.sys_bus_mst_state[4] != 0;
    m.ack = own && (c.fft_bus_ack & 1);  // written at the end of the post stage: before the edge
    m.active = own && bit(c.sys_bus_active, 4);
    m.err = bit(c.sys_bus_err, 4);
    m.rvalid = bit(c.sys_bus_resp_valid, 4);
    m.rword = c.sys_bus_rdata[4];
    return m;
}

// Capture states per component n (base 5n): 0 idle, 1 word requested from the RAM, 2 write
// presented, 3 write captured by the bus, waiting for its completion, 4 a 16-word burst. A burst's
// RAM reads run one clock ahead of its beats: one for each clock master 4 is active, up to the
// 16th word.
void capture_engine(Core& c, const Master4& m, CData run_old) {
    const bool running = bit(run_old, 0);
    CData& rd0 = c.sysblk_ram_rd_flag[0];
    CData& rd1 = c.sysblk_ram_rd_flag[1];
    // No capture running or ending, no RAM read or restart flagged and nothing left to move: the
    // engine only passes from one component's idle state to the other's and keeps its request low.
    std::uint16_t flags_w, restart_w;
    std::memcpy(&flags_w, c.sysblk_ram_rd_flag, sizeof flags_w);
    std::memcpy(&restart_w, c.sysblk_ram_zero_idx, sizeof restart_w);
    std::uint64_t left_w;
    std::memcpy(&left_w, &c.cap_left0, sizeof left_w);  // cap_left0 and cap_left1 (see transfer_idle)
    if ((run_old & 3) == 0 && (flags_w | restart_w) == 0 && left_w == 0 &&
        (c.cap_xfer_state == 0 || c.cap_xfer_state == 5)) {
        c.cap_xfer_state = c.cap_xfer_state == 0 ? 5 : 0;
        c.cap_bus_req = 0;
        return;
    }
    const CData rd_old[2] = {rd0, rd1};
    rd0 = rd1 = 0;

    // Write words follow the RAM reads.
    IData* wword[2] = {&c.cap_wword0, &c.cap_wword1};
    const IData rword[2] = {c.sysblk_ram0_rword, c.sysblk_ram1_rword};
    for (unsigned n = 0; n < 2; ++n) {
        if (c.sysblk_ram_zero_idx[n]) *wword[n] = 0;
        else if (rd_old[n]) *wword[n] = rword[n];
    }

    // Restart of the FIFOs in the clock after a capture run ends.
    const bool ended = (run_old & 3) == 2;
    c.sysblk_ram_zero_idx[0] = c.sysblk_ram_zero_idx[1] = ended;
    if (ended) c.cap_full0 = 0;

    if (running && !bit(run_old, 1)) {
        c.cap_left0 = c.cap_left1 = c.cap_len & 0xFFFFFF;
        c.cap_waddr0 = c.cap_addr0;
        c.cap_waddr1 = c.cap_addr1;
        c.cap_err = 0;
    }
    if (running && (c.cap_ram_count[0] == 256 || c.cap_ram_count[1] == 256)) {
        if (c.cap_ram_count[0] == 256) c.cap_full0 = 1;
        if (c.cap_ram_count[1] == 256) c.cap_full1 = 1;
        c.cap_left0 = c.cap_left1 = 0;
    }

    const unsigned n = c.cap_xfer_state >= 5 ? 1 : 0;
    const unsigned st = c.cap_xfer_state - 5 * n;
    IData& left = n ? c.cap_left1 : c.cap_left0;
    IData& waddr = n ? c.cap_waddr1 : c.cap_waddr0;
    CData& rd = n ? rd1 : rd0;
    CData& sel = n ? c.cap_rd_sel1 : c.cap_rd_sel0;
    switch (st) {
    case 0:
        if (left == 0) {
            c.cap_xfer_state = n ? 0 : 5;
            c.cap_bus_req = 0;
        } else if (m.idle && c.cap_ram_count[n] > 16) {
            // The request is raised whoever holds master 4's port: it is what hands the port
            // back from the FFT engines. The write itself waits for the port (state 1).
            c.cap_bus_req = 1;
            sel = 1;
            rd = 1;
            c.cap_xfer_state = static_cast<CData>(5 * n + 1);
        }
        break;
    case 1:
        if (m.done && !rd_old[n]) {
            c.cap_bus_wr = 1;
            c.cap_cur_addr = waddr;
            const bool burst = c.cap_ram_count[n] >= 17 && left >= 17 && ((waddr >> 2) & 0xFF) <= 240;
            c.cap_bus_burst = burst;
            c.cap_burst_beat = 0;
            c.cap_xfer_state = static_cast<CData>(5 * n + (burst ? 4 : 2));
        }
        break;
    case 4: {
        unsigned beat = c.cap_burst_beat;
        if (m.ack) {
            left = (left - (left != 0)) & 0xFFFFFF;
            if (beat == 15) {
                if (m.err) {
                    c.cap_err = 1;
                    c.cap_left0 = c.cap_left1 = 0;
                }
                c.cap_burst_beat = 0;
                c.cap_bus_req = c.cap_bus_wr = c.cap_bus_burst = 0;
                sel = 0;
                waddr = page_next(c, c.cap_cur_addr);
                c.cap_xfer_state = n ? 0 : 5;
                break;
            }
            c.cap_burst_beat = static_cast<CData>(++beat);
            c.cap_cur_addr = page_next(c, c.cap_cur_addr);
        }
        if (m.active && beat < 15) rd = 1;  // the next beat's word
        break;
    }
    case 2:
        if (m.taken) {
            c.cap_bus_wr = 0;
            c.cap_xfer_state = static_cast<CData>(5 * n + 3);
        }
        break;
    default:
        if (!m.taken && bit(c.sys_bus_done, 4)) {
            if (m.err) {
                c.cap_err = 1;
                c.cap_left0 = c.cap_left1 = 0;
            } else if (left != 0) {
                left = (left - 1) & 0xFFFFFF;
            }
            waddr = page_next(c, c.cap_cur_addr);
            c.cap_bus_req = 0;
            sel = 0;
            c.cap_xfer_state = n ? 0 : 5;
        }
        break;
    }

    if (bit(run_old, 1) && c.cap_left0 == 0 && c.cap_left1 == 0 && c.cap_xfer_state == 0) {
        c.cap_run = with_bit(c.cap_run, 0, false);
        c.cap_done_flag |= c.cap_done_ie & 0xF;
    }
}

// Playback states: 1 start of component 0, 2 its four-word burst, 3 single read presented, 4 read
// captured, waiting for its word; 5 to 8 the same for component 1.
void playback_engine(Core& c, const Master4& m, CData run_old) {
    const bool running = bit(run_old, 0);
    if (running && !bit(run_old, 1)) {
        c.play_state = 1;
        c.play_req = 1;
        c.play_err = 0;
        c.play_addr0 = c.cap_addr0;
        c.play_addr1 = c.cap_addr1;
        c.play_left = c.cap_len & 0xFFFFFC;
    }

    // Replay: one sample per clock from the group in the shift registers.
    c.play_sample_valid = 0;
    if (c.play_buf_full && !c.play_shift_full) {
        for (unsigned i = 0; i < 4; ++i) {
            c.play_shift0[i] = c.play_buf0[i];
            c.play_shift1[i] = c.play_buf1[i];
        }
        c.play_shift_full = 1;
        c.play_buf_full = 0;
    } else if (c.play_shift_full) {
        if (c.play_index > 31) {
            c.play_index = 0;
            c.play_shift_full = 0;
        } else {
            c.play_sample = static_cast<CData>(((c.play_shift1[0] & 0xF) << 4) | (c.play_shift0[0] & 0xF));
            c.play_sample_valid = 1;
            const unsigned sh = c.cap_wide ? 8 : 4;
            c.play_index = static_cast<CData>(c.play_index + (c.cap_wide ? 2 : 1));
            // Each component's four words shift down as one 128-bit value (word 0 lowest).
            for (IData* w : {c.play_shift0, c.play_shift1}) {
                unsigned __int128 v;
                std::memcpy(&v, w, sizeof v);
                v >>= sh;
                std::memcpy(w, &v, sizeof v);
            }
        }
    }

    const unsigned n = c.play_state >= 5 ? 1 : 0;
    const unsigned st = c.play_state - 4 * n;  // 1 to 4 for either component
    IData& addr = n ? c.play_addr1 : c.play_addr0;
    IData* buf = n ? c.play_buf1 : c.play_buf0;
    // A word shifted in at the top of the component's buffer (the four words move down as one
    // 128-bit value, word 0 lowest).
    const auto shift_in = [&]() {
        unsigned __int128 v;
        std::memcpy(&v, buf, sizeof v);
        v >>= 32;
        std::memcpy(buf, &v, sizeof v);
        buf[3] = m.rword;
    };
    // A word of the group.
    const auto group_word = [&]() {
        shift_in();
        c.play_beat = (c.play_beat + 1) & 7;
    };
    // After a component's fourth word: the other component, or the group is complete.
    const auto component_done = [&]() {
        c.play_beat = 0;
        if (n == 0) {
            c.play_state = 5;
        } else {
            c.play_buf_full = 1;
            // A bus error has cleared the count: the group ends the playback, the count does
            // not wrap.
            c.play_left = c.play_left >= 4 ? c.play_left - 4 : 0;
            c.play_state = 1;
        }
    };
    switch (st) {
    case 1:
        if (n == 0 && c.play_left == 0) {
            c.play_state = 0;
            c.play_req = 0;
        } else if ((n == 1 || !c.play_buf_full) && m.done) {
            c.play_beat = 0;
            c.play_rd_addr = addr;
            c.play_rd = 1;
            const bool burst = ((addr >> 2) & 0xFF) <= 252 && c.play_left >= 5;
            c.play_burst = burst;
            c.play_addr_beat = 0;
            c.play_state = static_cast<CData>((burst ? 2 : 3) + 4 * n);
        }
        break;
    case 2:
        if (m.ack && c.play_burst) {
            addr = page_next(c, addr);
            if (c.play_addr_beat == 3) {
                c.play_burst = 0;
                c.play_rd = 0;
            } else {
                c.play_addr_beat = static_cast<CData>(c.play_addr_beat + 1);
                c.play_rd_addr = page_next(c, c.play_rd_addr);
            }
        }
        if (m.rvalid) group_word();
        if (c.play_beat == 4 && !m.taken && bit(c.sys_bus_done, 4)) {
            if (m.err) {
                c.play_err = 1;
                c.play_left = 0;
            }
            component_done();
        }
        break;
    case 3:
        if (m.taken) {
            c.play_rd = 0;
            addr = page_next(c, addr);
            c.play_state = static_cast<CData>(4 + 4 * n);
        }
        break;
    case 4:
        if (m.rvalid) shift_in();
        if (!m.taken && bit(c.sys_bus_done, 4)) {
            if (m.err) {
                c.play_err = 1;
                c.play_left = 0;
            }
            c.play_beat = (c.play_beat + 1) & 7;
            if (c.play_beat < 4) {
                c.play_rd_addr = addr;
                c.play_rd = 1;
                c.play_state = static_cast<CData>(3 + 4 * n);
            } else {
                component_done();
            }
        }
        break;
    default:
        break;
    }

    if (bit(run_old, 1) && c.play_left == 0 && !c.play_buf_full && !c.play_shift_full && c.play_state == 0) {
        c.play_run = with_bit(c.play_run, 0, false);
        c.cap_done_flag |= c.cap_done_ie & 0xF;
    }
}

void transfer_engine(Core& c, CData cap_run_old, CData play_run_old) {
    const Master4 m = master4(c);
    capture_engine(c, m, cap_run_old);
    playback_engine(c, m, play_run_old);
    c.cap_bus_addr = c.cap_dir ? c.play_rd_addr : c.cap_cur_addr;
    c.cap_bus_burst_q = c.play_burst | c.cap_bus_burst;
}
}  // namespace

void dev4_reset(Core& c) {
    c.dev4_wr_req = 0;
    for (unsigned k = 0; k < 4; ++k) {
        c.dev4_wr_addr[k] = c.dev4_wr_data[k] = 0;
        c.evt_pend[k] = c.evt_ovf[k] = c.evt_aux[k] = 0;
        c.dev4_irq_lines[k] = 0;
    }
    c.dev4_ack = 0;
    c.aux_ch0_enable = c.aux_ch12_enable = c.aux_ch34_enable = 0;
    c.cap_src_sel = kSrcSelReset;
    c.cap_wide = c.cap_wide_next = c.cap_wide_wr = 0;
    c.cap_dir = 0;
    c.cap_run = c.play_run = 0;
    c.cap_err = c.play_err = c.cap_full0 = c.cap_full1 = 0;
    c.cap_done_ie = c.cap_done_flag = c.cap_trig_ie = c.cap_trig_flag = 0;
    c.cap_acc_len = c.cap_gain = c.cap_gain_left = c.cap_gain_right = 0;
    c.cap_len = c.cap_addr0 = c.cap_addr1 = c.cap_left0 = c.cap_left1 = 0;
    c.evt_en = c.evt_ovf_en = c.evt_aux_en = 0;
    c.cap_irq_sel = kIrqSelReset;
    c.cap_fill_wr = c.cap_fill_value = 0;
    c.cap_push_load = 0;
    c.cap_push_word = 0;
    c.cap_rate = c.cap_trig_period = 0;
    c.cap_gpio_sel = c.cap_gpio_ts_en = 0;
    c.cap_win_start = c.cap_win_stop = 0;
    c.cap_trig_limit = 0;
    c.cap_nco_en = c.cap_nco_mode = c.cap_nco_wr = 0;
    c.cap_nco_step = 0;
    for (IData& r : c.ise_cmd_regs) r = 0;
    c.ise_reg_req_vec = 0;
    c.cap_mbox_used = 0;
    for (unsigned n = 0; n < 2; ++n) {
        c.sysblk_ram_addr_take[n] = 0;
        c.cap_win_rd[n] = 0;
    }
    c.sysblk_ram_win_byte = 0;
    c.cap_win_data = 0;
    c.dev4_read_word[0] = 0;
    c.cap_sample_valid = c.cap_sample = 0;
    c.cap_nco_phase = c.cap_nco_next = 0;
    c.cap_nco_mode_q = 0;
    c.cap_mix_in0 = c.cap_mix_in1 = c.cap_mix_re = c.cap_mix_im = c.cap_mix_out0 = c.cap_mix_out1 = 0;
    c.cap_mix_valid = 0;
    c.cap_acc_count = 0;
    c.cap_sum0 = c.cap_sum1 = 0;
    c.cap_pack_valid = c.cap_pack_in = c.cap_pack_idx = 0;
    c.cap_word_ready = 0;
    for (unsigned n = 0; n < 2; ++n) {
        c.cap_ram_count[n] = 0;
        c.sysblk_ram_wr_cnt[n] = c.sysblk_ram_rd_cnt[n] = 0;
        c.sysblk_ram_rd_flag[n] = c.sysblk_ram_zero_idx[n] = 0;
    }
    c.cap_ram0_we = c.cap_ram1_we = 0;
    c.cap_ram0_wdata = c.cap_ram1_wdata = 0;
    c.cap_rate_inc = c.cap_rate_acc = 0;
    c.cap_tick = 0;
    c.cap_trig_ctr = 0;
    c.cap_trig = c.cap_trig_d = c.cap_trig_seen = 0;
    c.cap_win_ctr = 0;
    c.cap_win_open = c.cap_win_open_d1 = c.cap_win_open_d2 = 0;
    c.cap_gpio_in = c.cap_gpio_in_d = c.cap_gpio_prev = 0;
    c.cap_first_seen = 0;
    c.cap_ts_first = c.cap_ts_trig = c.cap_ts_gpio = c.cap_ts_win = 0;
    c.cap_xfer_state = 0;
    c.cap_waddr0 = c.cap_waddr1 = c.cap_cur_addr = 0;
    c.cap_bus_req = c.cap_bus_wr = c.cap_rd_sel0 = c.cap_rd_sel1 = 0;
    c.cap_bus_addr = 0;
    c.cap_bus_burst_q = 0;
    c.cap_bus_burst = c.cap_burst_beat = 0;
    c.cap_wword0 = c.cap_wword1 = 0;
    c.play_state = 0;
    c.play_burst = c.play_addr_beat = 0;
    c.play_addr0 = c.play_addr1 = c.play_rd_addr = 0;
    c.play_left = 0;
    c.play_beat = 0;
    c.play_req = c.play_rd = 0;
    for (unsigned i = 0; i < 4; ++i) c.play_buf0[i] = c.play_buf1[i] = c.play_shift0[i] = c.play_shift1[i] = 0;
    c.play_buf_full = c.play_shift_full = 0;
    c.play_index = 0;
    c.play_sample = c.play_sample_valid = 0;
}

// Hart 0's word: a sample-RAM word when its window read was flagged at the last edge.
void dev4_read_word_hart0(Core& c) {
    if (c.cap_win_rd[0]) c.dev4_read_word[0] = c.sysblk_ram0_rword;
    else if (c.cap_win_rd[1]) c.dev4_read_word[0] = c.sysblk_ram1_rword;
    else c.dev4_read_word[0] = c.dev4_rword_q1[0];
}

// The four words are copied from where they were formed, not read back from dev4_read_word: its
// words were just stored one by one, and a load over several stores waits for them on the host.
void dev4_publish_read_words(Core& c) {
    const IData w[4] = {c.dev4_read_word[0], c.dev4_rword_q1[1], c.dev4_rword_q1[2], c.dev4_rword_q1[3]};
    for (unsigned k = 0; k < 4; ++k) {
        c.dev4_read_word[k] = w[k];
        c.dev4_hart_rdata[k] = w[k];
        c.dev4_ocd_rdata[k] = w[k];
    }
}

namespace {

// The idle transfer engine: nothing left to move in either component and no capture ending. Its
// state then alternates between the two components' idle states (0 and 5) at every edge, and
// does nothing else.
bool transfer_idle(const Core& c) {
    static_assert(offsetof(SystemBlockState, cap_left1) == offsetof(SystemBlockState, cap_left0) + sizeof(IData),
                  "the two components' counts side by side");
    std::uint64_t left;
    std::memcpy(&left, &c.cap_left0, sizeof left);
    return (left | (c.cap_run & 2u)) == 0 && (c.cap_xfer_state == 0 || c.cap_xfer_state == 5);
}

// The idle transfer engine's state as the set holds it.
constexpr CData kEngineIdle = 0xFF;

// The inputs an edge sees as the unit's own state decides (its registers alone, none of which the
// idle transfer engine's alternation moves): the time while a time stamp is taken, the time base's
// step with a rate, the selected GPIO pin (its number in bits 16-20) and sample channel (bits
// 24-26), the harts' events and unit selects while some hart's events are enabled or a write is
// latched, the RAM read words after a read, the packing words unless the window writes.
constexpr std::uint32_t kSeeTime = 1u << 0;
constexpr std::uint32_t kSeeRate = 1u << 1;
constexpr std::uint32_t kSeeGpio = 1u << 2;
constexpr std::uint32_t kSeeChannel = 1u << 3;
constexpr std::uint32_t kPerHartOwn = 1u << 4;
constexpr std::uint32_t kSeeRam0 = 1u << 5;
constexpr std::uint32_t kSeeRam1 = 1u << 6;
constexpr std::uint32_t kSeePack0 = 1u << 7;
constexpr std::uint32_t kSeePack1 = 1u << 8;
constexpr unsigned kGpioSelShift = 16;
constexpr unsigned kChannelShift = 24;

// Neighbouring state bytes read as one word.
template <typename W>
W load_word(const CData* first) {
    W w;
    std::memcpy(&w, first, sizeof w);
    return w;
}

// The windows' strobes, and master 4's done, response and error bits within a word from
// sys_bus_done on.
static_assert(offsetof(CoreControlState, dev4_win1_rd) == offsetof(CoreControlState, dev4_win0_rd) + 2,
              "the windows' read strobes two bytes apart");
static_assert(offsetof(SystemBlockState, sys_bus_resp_valid) == offsetof(SystemBlockState, sys_bus_done) + 4 &&
                  offsetof(SystemBlockState, sys_bus_err) == offsetof(SystemBlockState, sys_bus_done) + 5,
              "master 4's bus bits within one word");
constexpr std::uint64_t kMaster4Valid = std::uint64_t{0x10} << 32;
constexpr std::uint64_t kMaster4Bits = 0x10u | kMaster4Valid | std::uint64_t{0x10} << 40;

// The transfer engine's state as the set holds it: one value while it idles.
CData engine_state(const Vtestbench__Syms* vlSymsp) {
    const Core& c = vlSymsp->core;
    return transfer_idle(c) ? kEngineIdle : c.cap_xfer_state;
}

std::uint32_t dev4_gates(const Vtestbench__Syms* vlSymsp) {
    const Core& c = vlSymsp->core;
    const bool run0 = bit(c.cap_run, 0);
    const bool stamp = (run0 && c.cap_sample_valid && !c.cap_first_seen) || c.cap_trig_d ||
                       (c.cap_gpio_ts_en && c.cap_gpio_in_d && !c.cap_gpio_prev) ||
                       (c.cap_win_open_d1 && !c.cap_win_open_d2);
    const unsigned gsel = c.cap_gpio_sel & 0x1F;
    const int ch = source_channel(c.cap_src_sel & 0xF);
    std::uint32_t g = (stamp ? kSeeTime : 0) | (c.cap_rate_inc != 0 ? kSeeRate : 0);
    if (gsel < 24) g |= kSeeGpio | gsel << kGpioSelShift;
    if (ch >= 0) g |= kSeeChannel | static_cast<std::uint32_t>(ch) << kChannelShift;
    if ((c.evt_en | c.evt_aux_en | c.dev4_wr_req) & 0xF) g |= kPerHartOwn;
    if (c.sysblk_ram_rd_flag[0]) g |= kSeeRam0;
    if (c.sysblk_ram_rd_flag[1]) g |= kSeeRam1;
    if (!c.sysblk_ram_addr_take[0]) g |= kSeePack0;
    if (!c.sysblk_ram_addr_take[1]) g |= kSeePack1;
    return g;
}

// The inputs the edge sees under a gate, formed as the set holds them: the time base's step, the
// selected GPIO pin and sample channel (their numbers in the gates word).
CData rate_step(const Vtestbench__Syms* vlSymsp) { return static_cast<CData>(bit(vlSymsp->core.timer_sync, 1)); }
CData gpio_pin(const Vtestbench__Syms* vlSymsp, std::uint32_t g) {
    return static_cast<CData>(bit(vlSymsp->TOPp->gpio_in, (g >> kGpioSelShift) & 0x1F));
}
CData channel_valid(const Vtestbench__Syms* vlSymsp, std::uint32_t g) {
    return static_cast<CData>(bit(vlSymsp->core.aux_chan_valid, (g >> kChannelShift) & 7));
}
CData channel_data(const Vtestbench__Syms* vlSymsp, std::uint32_t g) {
    return vlSymsp->core.aux_chan_data[(g >> kChannelShift) & 7];
}

// The window reads and new requests, and master 4's signals, in one word: its done, response and
// error bits where they lie in the word from sys_bus_done on (bits 4, 36 and 44), the windows' read
// strobes where they lie in the word of the four strobes (bits 0 and 16), the new requests in bits
// 8-11, the grant, acknowledge and active bits in bits 24, 25 and 28, the master's state in bits 48-55.
std::uint64_t bus_word(const Vtestbench__Syms* vlSymsp) {
    const Core& c = vlSymsp->core;
    const std::uint64_t bus = load_word<std::uint64_t>(&c.sys_bus_done) & kMaster4Bits;
    return bus | (load_word<std::uint32_t>(&c.dev4_win0_rd) & 0x00010001u) | (c.dev4_req_new & 0xFu) << 8 |
           static_cast<unsigned>(c.fft_bus_grant == 0) << 24 | (c.fft_bus_ack & 1u) << 25 |
           (c.sys_bus_active & 0x10u) << 24 | std::uint64_t{c.sys_bus_mst_state[4]} << 48;
}

// Every byte one edge of the unit reads or writes, declared in the unit's block of
// tools/schedule/designs/kept.follows: dev4_edge_set(vlSymsp, v, engine).
#include "system/sample_capture_inputs.h"

void dev4_edge_run(Vtestbench__Syms* vlSymsp);

}  // namespace

namespace {

// The edge that the armed test did not skip (out of line: an edge at rest needs none of it).
[[gnu::noinline]] void dev4_edge_unskipped(Vtestbench__Syms* vlSymsp) {
    CData engine = 0;
    apb_quiet::run_unskipped(
        vlSymsp, vlSymsp->apbQuiet.sample_capture,
        [&](auto& v) APB_QUIET_INLINE { dev4_edge_set(vlSymsp, v, engine); }, [&] { dev4_edge_run(vlSymsp); },
        // A playback group in the buffer or the shift registers (the edge loads the shift
        // registers, moves the replay index or ends the group), or a playback running (between
        // groups it waits a few clocks at most for the bus, too few for a record to pay).
        [&] {
            const Core& c = vlSymsp->core;
            return (c.play_buf_full | c.play_shift_full | (c.play_run & 1)) != 0;
        });
}

}  // namespace

void dev4_edge(Vtestbench__Syms* vlSymsp) {
    // The transfer engine's state as the record holds it (0xFF: idle, alternating between 0 and 5).
    CData engine = 0;
    if (apb_quiet::skipped(
            vlSymsp, vlSymsp->apbQuiet.sample_capture,
            [&](auto& v) APB_QUIET_INLINE { dev4_edge_set(vlSymsp, v, engine); },
            [&] {
                if (engine == kEngineIdle) vlSymsp->core.cap_xfer_state ^= 5;
            }))
        return;
    dev4_edge_unskipped(vlSymsp);
}

namespace {

void dev4_edge_run(Vtestbench__Syms* vlSymsp) {
    Core& c = vlSymsp->core;
    // Values before the edge that later steps of this edge need; the four harts' event words
    // (16-bit lanes) read as one word each.
    SData pend_old[4];
    std::memcpy(pend_old, c.evt_pend, sizeof pend_old);
    std::uint64_t pend_w, ovf_w, aux_w;
    std::memcpy(&pend_w, c.evt_pend, sizeof pend_w);
    std::memcpy(&ovf_w, c.evt_ovf, sizeof ovf_w);
    std::memcpy(&aux_w, c.evt_aux, sizeof aux_w);
    const unsigned lines_on = nonzero_lanes16(pend_w | ovf_w | aux_w) | ((c.cap_done_flag | c.cap_trig_flag) & 0xFu);
    const CData evt_en = c.evt_en, ovf_en = c.evt_ovf_en, aux_en = c.evt_aux_en;
    const CData wr_req_old = c.dev4_wr_req & 0xF;
    const SData irq_sel_old = c.cap_irq_sel;
    const CData cap_run_old = c.cap_run, play_run_old = c.play_run;

    capture_edge(vlSymsp, c);

    // Run bits: bit 1 follows bit 0 before any write of this edge.
    c.cap_run = static_cast<CData>(((c.cap_run << 1) & 2) | (c.cap_run & 1));
    c.play_run = static_cast<CData>(((c.play_run << 1) & 2) | (c.play_run & 1));

    c.ise_reg_req_vec = 0;
    c.cap_nco_wr = 0;
    c.cap_wide_wr = 0;
    Dev4Writes w;
    if (wr_req_old != 0) {
        for (unsigned k = 0; k < 4; ++k) {
            if (bit(wr_req_old, k)) dev4_write(c, k, c.dev4_wr_addr[k] & 0xFFFF, c.dev4_wr_data[k], w);
        }
    }

    // Hart 0's sample-RAM windows.
    const IData a0 = c.dev4_bus_addr[0];
    const unsigned page = (a0 >> 10) & 0x3F;
    const bool wr0 = bit(c.dev4_bus_wr, 0);
    c.sysblk_ram_addr_take[0] = wr0 && page == 0x18;
    c.sysblk_ram_addr_take[1] = wr0 && page == 0x19;
    if (c.sysblk_ram_addr_take[0] || c.sysblk_ram_addr_take[1]) {
        c.sysblk_ram_win_byte = (a0 >> 2) & 0xFF;
        c.cap_win_data = c.dev4_bus_wdata[0];
    }
    c.cap_win_rd[0] = c.dev4_win0_rd & 1;
    c.cap_win_rd[1] = c.dev4_win1_rd & 1;

    // This clock's writes into the latch.
    for (unsigned k = 0; k < 4; ++k) {
        if (bit(c.dev4_bus_wr, k)) {
            c.dev4_wr_addr[k] = c.dev4_bus_addr[k];
            c.dev4_wr_data[k] = c.dev4_bus_wdata[k];
        }
    }
    c.dev4_wr_req = c.dev4_bus_wr & 0xF;
    c.dev4_ack = c.dev4_req_new & 0xF;

    // With no write latched (no clears) and no hart's events enabled the event registers keep
    // their values.
    if (wr_req_old != 0 || ((evt_en | aux_en) & 0xF) != 0) events_edge(c, w, pend_old, evt_en, ovf_en, aux_en);
    // Hart k's lines in 16-bit lane k: bit k of lines_on moved to the lane's bit 0 (bit k lands at
    // k + 15j, which is 16k for j = k only, no two terms meeting), spread over the lane, and the
    // selection masked in.
    const std::uint64_t on = ((static_cast<std::uint64_t>(lines_on) * 0x0000200040008001ULL) & 0x0001000100010001ULL) *
                             0xFFFFu;
    const std::uint64_t lines = on & ((irq_sel_old & 0x7FFFu) * 0x0001000100010001ULL);
    std::memcpy(c.dev4_irq_lines, &lines, sizeof lines);
    std::memcpy(c.dev4_irq_copy, &lines, sizeof lines);

    c.cap_fill_wr = w.fill_set;
    if (w.fill_set) c.cap_fill_value = w.fill_value;
    c.cap_push_load = w.push;

    transfer_engine(c, cap_run_old, play_run_old);
    sample_ram_ports(c);
    if (c.cap_wide_wr) c.cap_wide = c.cap_wide_next;
}

}  // namespace
