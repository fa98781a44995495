// Test harness for one hart's memory-access controller: drives the controller's two evaluation
// functions once per clock edge and stands in for its neighbours: the hart's load/store request,
// a system bus that answers bursts with one beat per clock, and the hart's bank with the data-cache
// tag and data arrays (written and read one clock after the controller asks, read-first).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

struct MacWrite {
    IData addr;
    IData data;
    CData mask;
    bool operator==(const MacWrite& o) const { return addr == o.addr && data == o.data && mask == o.mask; }
};

inline std::ostream& operator<<(std::ostream& os, const MacWrite& w) {
    return os << std::hex << "{0x" << w.addr << ", 0x" << w.data << ", 0x" << unsigned(w.mask) << "}";
}

// The word the bus returns for a byte address.
inline IData bus_word_at(IData addr) { return (addr & ~3u) ^ 0x5A5A0000u; }

class MacHarness {
public:
    using Core = Vtestbench_processor_core;

    Vtestbench top{"TOP"};
    Vtestbench__Syms* syms = top.__VlSymsp;
    Core& c = syms->core;
    const int k;

    // Bank model.
    IData tags[2][32] = {};
    IData data[512][2] = {};
    // Bus model.
    bool ready = true;       // the master-ready bit seen by the controller
    int burst_gap = 0;       // idle clocks between a burst request and its first beat
    int pause_at_beat = -1;  // one idle clock in place of this beat of the next burst (then -1)
    int bursts = 0;          // burst reads started
    int beats_left = 0;      // words still to deliver of the current burst
    IData burst_base = 0;
    int beat = 0;
    std::vector<MacWrite> writes;  // writes presented by the controller, in order
    std::vector<bool> write_sc;    // the store-conditional bit presented with each of them
    std::vector<bool> burst_lr;    // per burst request: the load-reserved bit seen in any of its clocks
                                   // (the bus takes it again at every beat)
    std::vector<IData> beat_addrs; // the address the controller presented at each beat taken

    explicit MacHarness(int hart) : k(hart) {
        c.hart_mem_rstn[k] = 0;
        eval_blocks();
        c.hart_mem_rstn[k] = 1;
    }

    static void entry_select(Vtestbench__Syms* s, int hart) {
        switch (hart) {
        case 0: Core::_sequent__core__hart0_mem_entry_select(s); break;
        case 1: Core::_sequent__core__hart1_mem_entry_select(s); break;
        case 2: Core::_sequent__core__hart2_mem_entry_select(s); break;
        default: Core::_sequent__core__hart3_mem_entry_select(s); break;
        }
    }
    static void mem_access(Vtestbench__Syms* s, int hart) {
        switch (hart) {
        case 0: Core::_sequent__core__hart0_mem_access(s); break;
        case 1: Core::_sequent__core__hart1_mem_access(s); break;
        case 2: Core::_sequent__core__hart2_mem_access(s); break;
        default: Core::_sequent__core__hart3_mem_access(s); break;
        }
    }
    // The tests write the controller's registers by hand between edges, which no block of the model
    // does, so each edge drops the record that the staging copies hold the registers
    // (hart/mac_stage_record.h), unless a test that writes nothing by hand keeps it.
    bool keep_stage_record = false;
    void eval_blocks() {
        if (!keep_stage_record) vt_kept::invalidate(syms->macStage.copies, std::uint64_t{1} << k);
        entry_select(syms, k);
        mem_access(syms, k);
    }

    static void set(CData& v, int i, bool b) { v = static_cast<CData>((v & ~(1u << i)) | (unsigned(b) << i)); }
    static bool get(CData v, int i) { return (v >> i) & 1; }

    // ---- The hart's request ----
    void present_load(IData addr, bool dword = false, CData amo = 0, bool lr = false) {
        idle();
        c.hart_ctrl_sel[k] = 1;
        c.ldst_req_addr[k] = addr;
        c.ldst_req_be[k] = amo;
        set(c.ldst_req_lr, k, lr);
        set(c.ldst_req_dword, k, dword);
        update_hit();
    }
    void present_store(IData addr, IData word, CData mask = 0xF, bool sc = false) {
        idle();
        c.mem_req_code[k] = mask;
        c.ldst_req_addr[k] = addr;
        c.ldst_req_wdata[k] = word;
        set(c.ldst_req_sc, k, sc);
        update_hit();
    }
    void idle() {
        c.hart_ctrl_sel[k] = 0;
        c.mem_req_code[k] = 0;
        c.ldst_req_be[k] = 0;
        set(c.ldst_req_lr, k, false);
        set(c.ldst_req_sc, k, false);
        set(c.ldst_req_dword, k, false);
        set(c.fence_vec, k, false);
    }
    // A store of the hart to its core-local device 7.
    void dev7_write(IData offset, IData word) {
        c.local_dev_addr[k] = 0xF0070000u | offset;
        c.local_dev_wdata[k] = word;
        set(c.local_wr_req, k, true);
        edge();
        set(c.local_wr_req, k, false);
        c.local_dev_addr[k] = 0;
    }

    // The hit vector of the current request address (the lookup path with its forwarding).
    void update_hit() {
        const IData a = c.ldst_req_addr[k];
        const int set_index = (a >> 6) & 31;
        CData hit = 0;
        for (int w = 0; w < 2; ++w) {
            const IData t = tags[w][set_index];
            if ((t & 1) && (t >> 1) == (a >> 11)) hit |= static_cast<CData>(1u << w);
        }
        c.mem_tag_hit[k] = hit;
    }

    // ---- One rising edge of the hart clock ----
    void edge() {
        // What the bank and the bus see of the controller: its outputs from before the edge.
        const bool tag_read = get(c.mac_tag_read_out, k);
        const int tag_index = c.mac_tag_index_out[k];
        const CData inval_we = c.mac_tag_inval_we_out[k];
        const CData fill_we = c.mac_tag_fill_we_out[k];
        const int fill_set = (c.mac_addr[k] >> 6) & 31;
        const IData tag_word = c.mac_tag_wdata_out[k];
        const CData lanes = c.mac_fill_lanes[k];
        const int data_index = c.mac_data_index[k];
        const IData data_word = c.mac_data_word[k];
        const bool req = get(c.mac_bus_req_out, k);
        const CData type = c.mac_bus_type_out[k];
        const IData bus_addr = c.mac_bus_addr_out[k];
        const CData be = c.mac_bus_be_out[k];
        const IData wdata = c.mac_bus_wdata_out[k];
        const bool sc = get(c.mac_bus_sc_out, k);

        // The bus's vectors for this edge. A burst request seen before the edge is answered
        // after burst_gap idle clocks, then with one beat in every clock.
        if (req && type == 7 && !burst_pending) {
            ++bursts;
            burst_lr.push_back(get(c.mac_bus_lr_out, k));
            burst_base = bus_addr & ~0x3Fu;
            beat = 0;
            beats_left = 16;
            gap_left = burst_gap;
            burst_pending = true;
        } else if (req && type == 7 && get(c.mac_bus_lr_out, k)) {
            burst_lr.back() = true;
        }
        if (!req) burst_pending = false;
        // Like the bus, the accept vector is a level that reads 1 whenever the master has no
        // transfer in its data phase (after reset and after every completion), and 0 through an
        // atomic's read; a beat is taken in the clocks that end with the master owning the
        // transfer (the delayed active bit).
        if (req && type == 7) atomic = c.mac_bus_amo_out[k] != 0;
        set(c.sys_bus_done, k, ready);
        bool beat_now = beats_left > 0 && gap_left == 0;
        if (beat_now && beat == pause_at_beat) {
            beat_now = false;
            pause_at_beat = -1;
        }
        if (gap_left > 0) --gap_left;
        set(c.sys_bus_accept, k, !(atomic && beats_left > 0));
        set(c.sys_bus_active_d, k, beat_now);
        set(c.sys_bus_resp_valid, k, beat_now);
        if (beat_now) beat_addrs.push_back(bus_addr);
        if (beat_now) c.sys_bus_rdata[k] = bus_word_at(burst_base + 4u * beat);

        eval_blocks();

        // Bank: the read of the invalidation port is read-first, then the writes.
        if (tag_read || inval_we) {
            c.hart_tag_rdata_b0[k] = tags[0][tag_index];
            c.hart_tag_rdata_b1[k] = tags[1][tag_index];
        }
        for (int w = 0; w < 2; ++w) {
            if ((fill_we >> w) & 1) tags[w][fill_set] = tag_word;
            if ((inval_we >> w) & 1) tags[w][tag_index] = 0;
            if ((lanes >> (4 * w)) & 0xF) data[data_index][w] = data_word;
        }

        // Bus: writes and bursts.
        if (beat_now) {
            ++beat;
            --beats_left;
        }
        if (be) {
            writes.push_back(MacWrite{bus_addr, wdata, be});
            write_sc.push_back(sc);
        }

        update_hit();
    }
    void edges(int n) {
        for (int i = 0; i < n; ++i) edge();
    }
    // Edges until the controller is ready again (bounded).
    int run_until_ready(int limit = 200) {
        int n = 0;
        do {
            edge();
            ++n;
        } while (!get(c.mac_ready_out, k) && n < limit);
        return n;
    }

    bool ready_out() const { return get(c.mac_ready_out, k); }
    bool load_done() const { return get(c.mac_load_done_out, k); }

private:
    bool burst_pending = false;
    bool atomic = false;
    int gap_left = 0;
};
