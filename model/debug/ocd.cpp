// The on-chip debugger: the command engine with its access sequencer and the harts' debug
// registers, the reset cause and reply-byte sequencer, the bank selects and the read mux.
//
// The engine, the reply sequencer and the bank selects form one clock domain (rising clk,
// falling ext_rstn). The reply sequencer runs first and keeps copies of its flags as they were
// before the edge; the engine reads those copies and its own registers through a snapshot taken
// at its start; the bank-select block runs last and stores the engine's read request and
// engine-reset request.
#include "debug/ocd.h"

#include <cstddef>
#include <cstring>

#include "Vtestbench__Syms.h"
#include "frame/bits.h"
#include "memory/packed_bits.h"

namespace {

using Core = Vtestbench_processor_core;

// Region flags as bits of one vector (the stage-one decode and the snapshot of the flags).
constexpr unsigned
    kRgnInvalid = 1u << 0,
    kRgnSysbus = 1u << 1,
    kRgnBankmem = 1u << 2,
    kRgnLocal = 1u << 3,
    kRgnApb = 1u << 4,
    kRgnRegfile = 1u << 5,
    kRgnOwn = 1u << 6,
    kRgnArr1024 = 1u << 7,
    kRgnArr128 = 1u << 8,
    kRgnArr512 = 1u << 9,
    kRgnArr32 = 1u << 10;
// The invalid region is part of this group on purpose: access_bank then walks its states and
// raises access_done, although no bank select is formed for that region.
constexpr unsigned kRgnBankGroup =
    kRgnInvalid | kRgnBankmem | kRgnRegfile | kRgnArr1024 | kRgnArr128 | kRgnArr512 | kRgnArr32;

// The region of an address, from its bits 31:20. Addresses 0xC24xxxxx-0xC2Fxxxxx match no
// array; they are answered as the invalid region so that an access there completes.
SData decode_region(IData addr) {
    // Bits 31:28 pick the bus. For 0xC, bits 27:24 pick the debugger's own registers, the register
    // files or the arrays, and bits 23:20 pick the array: 0xC2100040 gives n = 0xC, sub = 2, arr =
    // 1, hence kRgnArr128.
    const unsigned n = addr >> 28;
    const unsigned sub = (addr >> 24) & 0xF;
    const unsigned arr = (addr >> 20) & 0xF;
    switch (n) {
    case 0x0: case 0x1: case 0x4: case 0x5: case 0x6: case 0x7: return kRgnSysbus;
    case 0xD: return kRgnBankmem;
    case 0xE: return kRgnApb;
    case 0xF: return kRgnLocal;
    case 0xC:
        if (sub == 0) return kRgnOwn;
        if (sub == 1) return kRgnRegfile;
        if (sub == 2) {
            switch (arr) {
            case 0: return kRgnArr1024;
            case 1: return kRgnArr128;
            case 2: return kRgnArr512;
            case 3: return kRgnArr32;
            default: return kRgnInvalid;
            }
        }
        return kRgnInvalid;
    default: return kRgnInvalid;
    }
}

// Gathers the separate flag registers into one vector for the snapshot. set_region_flags is the
// inverse, so a new region needs its bit in both.
SData region_flags(const Core& c) {
    return static_cast<SData>((c.ocd_rgn_invalid ? kRgnInvalid : 0) | (c.ocd_rgn_sysbus ? kRgnSysbus : 0)
                              | (c.ocd_rgn_bankmem ? kRgnBankmem : 0) | (c.ocd_rgn_local ? kRgnLocal : 0)
                              | (c.ocd_rgn_apb ? kRgnApb : 0) | (c.ocd_rgn_regfile ? kRgnRegfile : 0)
                              | (c.ocd_rgn_own ? kRgnOwn : 0) | (c.ocd_rgn_arr1024 ? kRgnArr1024 : 0)
                              | (c.ocd_rgn_arr128 ? kRgnArr128 : 0) | (c.ocd_rgn_arr512 ? kRgnArr512 : 0)
                              | (c.ocd_rgn_arr32 ? kRgnArr32 : 0));
}

// Writes all eleven flags, so selecting a region also clears the previous one.
void set_region_flags(Core& c, unsigned f) {
    c.ocd_rgn_invalid = (f & kRgnInvalid) != 0;
    c.ocd_rgn_sysbus = (f & kRgnSysbus) != 0;
    c.ocd_rgn_bankmem = (f & kRgnBankmem) != 0;
    c.ocd_rgn_local = (f & kRgnLocal) != 0;
    c.ocd_rgn_apb = (f & kRgnApb) != 0;
    c.ocd_rgn_regfile = (f & kRgnRegfile) != 0;
    c.ocd_rgn_own = (f & kRgnOwn) != 0;
    c.ocd_rgn_arr1024 = (f & kRgnArr1024) != 0;
    c.ocd_rgn_arr128 = (f & kRgnArr128) != 0;
    c.ocd_rgn_arr512 = (f & kRgnArr512) != 0;
    c.ocd_rgn_arr32 = (f & kRgnArr32) != 0;
}

// Byte 0 is the most significant, which matches the order in which the client sends bytes:
// 0x12345678 is stored as 0x12, 0x34, 0x56, 0x78.
void set_word_bytes(CData (&bytes)[4], IData w) {
    bytes[0] = static_cast<CData>(w >> 24);
    bytes[1] = static_cast<CData>(w >> 16);
    bytes[2] = static_cast<CData>(w >> 8);
    bytes[3] = static_cast<CData>(w);
}

IData word_of(const CData (&bytes)[4]) {
    return (static_cast<IData>(bytes[0]) << 24) | (static_cast<IData>(bytes[1]) << 16)
           | (static_cast<IData>(bytes[2]) << 8) | bytes[3];
}

// Debug words 0-4 of hart k's status record.
IData debug_word(const Core& c, unsigned k, unsigned w) {
    switch (w) {
    case 0: return c.dbg_cm_pc[k];
    case 1: return c.dbg_last_instr[k];
    case 2: return c.hart_result_words_b[k];
    case 3: return c.dbg_cm_data[k];
    default: return c.hart_addr_words[k];
    }
}

// Fills five of the six record words. The sixth comes from the write-back FIFO in dump_step.
void load_record_words(Core& c, unsigned k) {
    for (unsigned w = 0; w < 5; ++w) c.ocd_rec_words[w] = debug_word(c, k, w);
}

// ---------------------------------------------------------------------------------------------
// Registers of the engine as they were before the edge.

struct Before {
    // The steps of command_edge read these copies and write the live registers. A flag raised by
    // one step is therefore seen by the others at the next clock, whatever the order of the calls.
    CData state, acc_state, settle, debug_mode, run_enable, stop_events;
    CData ack_pend, word_pend, dump_seen, in_last, byte_cnt;
    SData length;
    CData read_more, write_more, auto_inc;
    CData hart_sel_d, hart_mask_d;
    SData rgn, rgn_stage1;
    CData step1, step2, addr_bit7, addr_bit8, rgn_local_d;
    CData read_req, write_req, version_req, capture, access_done, access_post, sys_wait, apb_wait;
    CData bank_wr;
    QData rdata;
    IData addr_word, data_word;
    CData hcmd, hcmd_pend, hcmd_ready, hcmd_mode, hcmd_done;
    IData hreg_addr, hreg_data;
    IData apb_prdata;  // the bridge's read word
};

// Fills the struct except apb_prdata, which lives outside the core and is added by command_edge. A
// new field must be copied here, otherwise it is read uninitialised.
Before snapshot(const Core& c) {
    Before o;
    o.state = c.ocd_state;
    o.acc_state = c.ocd_acc_state;
    o.settle = c.ocd_settle;
    o.debug_mode = c.ocd_debug_mode;
    o.run_enable = c.hart_halted;
    o.stop_events = c.ocd_stop_events;
    o.ack_pend = c.ocd_ack_pend;
    o.word_pend = c.ocd_word_pend;
    o.dump_seen = c.ocd_dump_seen;
    o.in_last = c.ocd_in_last;
    o.byte_cnt = c.ocd_byte_cnt;
    o.length = c.ocd_length;
    o.read_more = c.ocd_read_more;
    o.write_more = c.ocd_write_more;
    o.auto_inc = c.ocd_auto_inc;
    o.hart_sel_d = c.ocd_hart_sel_d;
    o.hart_mask_d = c.ocd_hart_mask_d;
    o.rgn = region_flags(c);
    o.rgn_stage1 = c.ocd_rgn_stage1;
    o.step1 = c.ocd_decode_step1;
    o.step2 = c.ocd_decode_step2;
    o.addr_bit7 = c.ocd_addr_bit7;
    o.addr_bit8 = c.ocd_addr_bit8;
    o.rgn_local_d = c.ocd_rgn_local_d;
    o.read_req = c.ocd_read_req;
    o.write_req = c.ocd_write_req;
    o.version_req = c.ocd_version_req;
    o.capture = c.ocd_capture;
    o.access_done = c.ocd_access_done;
    o.access_post = c.ocd_access_post;
    o.sys_wait = c.ocd_sys_wait;
    o.apb_wait = c.ocd_apb_wait;
    o.bank_wr = c.ocd_bank_wr;
    o.rdata = c.ocd_rdata;
    o.addr_word = c.ocd_addr_word;
    o.data_word = c.ocd_data_word;
    o.hcmd = c.ocd_hcmd;
    o.hcmd_pend = c.ocd_hcmd_pend;
    o.hcmd_ready = c.ocd_hcmd_ready;
    o.hcmd_mode = c.ocd_hcmd_mode;
    o.hcmd_done = c.ocd_hcmd_done;
    o.hreg_addr = c.ocd_hreg_addr;
    o.hreg_data = c.ocd_hreg_data;
    return o;
}

// ---------------------------------------------------------------------------------------------
// Resets of the engine.

// Values shared by the external reset and the engine reset.
void engine_reset_common(Core& c) {
    c.ocd_state = kOcdIdle;
    c.ocd_acc_state = 0;
    c.ocd_debug_mode = 0;
    // All four run-enable bits are set, so a reset of the engine releases stopped harts.
    c.hart_halted = 0xF;
    c.ocd_stop_events = 0;
    c.ocd_freeze = 0;
    c.ocd_ack_pend = 0;
    c.ocd_word_pend = 0;
    c.ocd_dump_on = 0;
    c.ocd_dump_seen = 0;
    c.ocd_in_last = 0;
    c.ocd_byte_cnt = 0;
    c.ocd_length = 0;
    c.ocd_read_more = 0;
    c.ocd_write_more = 0;
    c.ocd_auto_inc = 1;
    c.ocd_hart_sel = c.ocd_hart_sel_d = 0;
    c.ocd_hart_mask = c.ocd_hart_mask_d = 1;
    // With the invalid region selected, a memory command given before any address command still
    // ends through access_bank.
    set_region_flags(c, kRgnInvalid);
    c.ocd_rgn_stage1 = 0;
    c.ocd_decode_step1 = c.ocd_decode_step2 = 0;
    c.ocd_addr_bit7 = c.ocd_addr_bit8 = 0;
    c.ocd_rgn_local_d = 0;
    c.ocd_break_valid = 0;
    for (IData& a : c.ocd_break_addr) a = 0xFFFFFFFFu;
    c.ocd_read_req_dly = 0;
    c.ocd_addr = 0;
    c.ocd_active = 0;
    c.ocd_reset_request = 0;
    // Clears the request that caused the reset; left at 1 it would be stored again and the engine
    // would stay in reset.
    c.ocd_soft_reset_dly = 0;
    c.ocd_access_done = c.ocd_access_post = 0;
    c.ocd_sys_wait = c.ocd_apb_wait = 0;
    c.ocd_apb_rd_req = c.ocd_apb_wr_req = 0;
    c.ocd_local_acc = 0;
    c.ocd_local_wr = 0;
    c.ocd_bank_wr = 0;
    c.ocd_sel1024 = c.ocd_sel512 = c.ocd_sel128 = c.ocd_sel32 = 0;
    c.ocd_capture_req = 0;
}

// Adds the registers that an engine reset leaves alone, among them the assembled address and data
// bytes and the last read word.
void engine_reset_external(Core& c) {
    engine_reset_common(c);
    c.ocd_settle = 0;
    c.ocd_break_harts = 0;
    for (CData& b : c.ocd_addr_bytes) b = 0;
    for (CData& b : c.ocd_data_bytes) b = 0;
    c.ocd_wdata = 0;
    c.ocd_hart_vec = 0;
    c.full_reset_request = 0;
    c.ocd_write_req = 0;
    c.ocd_version_req = 0;
    c.ocd_capture = 0;
    c.ocd_apb_rdata = 0;
    c.ocd_local_rd = 0;
    c.ocd_bank_rd = 0;
    c.ocd_bank_index = c.ocd_bank_index_d = 0;
    c.ocd_rf_index = c.ocd_rf_index_d = 0;
    c.ocd_rdata = c.ocd_rdata_d = 0;
    c.ocd_own_rdata = 0;
}

// ---------------------------------------------------------------------------------------------
// The harts' debug registers (device 11): run every clock, reset only by the external reset.

void hart_registers(Vtestbench__Syms* __restrict vlSymsp, const Before& o) {
    Core& c = vlSymsp->core;
    // The delayed copies are taken before they are updated, so pend_d and ready_d are the values
    // of one clock earlier and the tests below detect changes.
    const CData pend_d = c.ocd_hcmd_pend_d;
    const CData ready_d = c.ocd_hcmd_ready_d;
    c.ocd_hcmd_pend_d = c.ocd_hcmd_pend;
    // The pending flag drops once the engine has answered by taking ready low.
    if (pend_d && !o.hcmd_ready) c.ocd_hcmd_pend = 0;
    // Ready rising again marks the end of the command. Clearing the code allows the next one,
    // since a write to 0x200 is taken only while the code is 0.
    if (o.hcmd_ready && !ready_d) {
        c.ocd_hcmd = 0;
        c.ocd_hcmd_pend_d = 0;
    }
    // Handles the writes recorded at the previous clock; the ones on the bus now are recorded at
    // the end. If several harts write the same register in one clock, the highest hart number
    // wins.
    for (unsigned k = 0; k < 4; ++k) {
        if (!bit(c.ocd_hwr_valid, k)) continue;
        const IData data = c.ocd_hwr_data[k];
        switch (c.ocd_hwr_addr[k] & 0xFFFF) {
        case 0x204: c.ocd_hreg_addr = data; break;
        case 0x208: c.ocd_hreg_data = data; break;
        case 0x200: {
            const CData cmd = static_cast<CData>(data);
            // The test uses the code from before the edge, so a command arriving while another is
            // in progress is dropped. Codes other than these three are ignored.
            if (o.hcmd == 0 && (cmd == 0x6D || cmd == 0x77 || cmd == 0xA0)) {
                c.ocd_hcmd_pend = 1;
                c.ocd_hcmd = cmd;
            }
            break;
        }
        default: break;
        }
    }
    c.ocd_hcmd_ready_d = o.hcmd_ready;
    c.ocd_hwr_valid = c.dev11_wr & 0xF;
    for (unsigned k = 0; k < 4; ++k) {
        if (!bit(c.dev11_wr, k)) continue;
        c.ocd_hwr_addr[k] = c.local_bus_addr[k];
        c.ocd_hwr_data[k] = c.local_bus_wdata[k];
    }
}

void hart_registers_reset(Core& c) {
    c.ocd_hcmd = 0;
    c.ocd_hreg_addr = c.ocd_hreg_data = c.ocd_hreg_result = 0;
    c.ocd_hwr_valid = 0;
    for (unsigned k = 0; k < 4; ++k) c.ocd_hwr_addr[k] = c.ocd_hwr_data[k] = 0;
    c.ocd_hcmd_pend = c.ocd_hcmd_pend_d = 0;
    // Ready resets to 1 and its delayed copy to 0, so the first clock sees a rising ready and
    // clears the already empty command.
    c.ocd_hcmd_ready = 1;
    c.ocd_hcmd_ready_d = 0;
    c.ocd_hcmd_mode = c.ocd_hcmd_done = 0;
    c.ocd_hcmd_addr = c.ocd_hcmd_data = 0;
    c.ocd_hcmd_harts = 0;
}

// ---------------------------------------------------------------------------------------------
// Access sequencer, read capture and post-access step.

void soft_reset(Core& c) { c.ocd_soft_reset_dly = 1; }

// Serves the debugger's own registers. A version request comes here too, whatever region is
// selected.
void access_own(Core& c, const Before& o) {
    const IData offset = o.addr_word & 0x0FFFFFFF;
    // True for offsets 0x00 to 0x1C in steps of 4, the eight break addresses: offset 0x14 is entry
    // 5.
    const bool match_reg = (offset & ~0x1Cu) == 0;
    switch (o.acc_state) {
    case 0: break;
    case 1:
        c.ocd_write_req = 0;
        c.ocd_access_done = 1;
        if (offset == 0x20) {
            // Turns a byte count into words, limited to 0x400: 0x10 gives 4 words, and a value
            // with bit 12 set gives 0x400 whatever its lower bits are.
            c.ocd_length = ((o.data_word >> 12) & 1) ? 0x400 : static_cast<SData>((o.data_word >> 2) & 0x7FF);
        } else if (match_reg) {
            // Writing a break address also makes it valid. Nothing but an engine or external reset
            // clears the valid bits.
            c.ocd_break_addr[offset >> 2] = o.data_word;
            c.ocd_break_valid = static_cast<CData>(c.ocd_break_valid | (1u << (offset >> 2)));
        }
        c.ocd_acc_state = 0;
        break;
    case 5:
        c.ocd_read_req_dly = 0;
        c.ocd_capture = 1;
        c.ocd_access_done = 1;
        if (o.version_req || offset == 0x24) {
            c.ocd_own_rdata = kOcdIdentification;
        } else if (match_reg) {
            c.ocd_own_rdata = c.ocd_break_addr[offset >> 2];
        }
        c.ocd_acc_state = 0;
        break;
    default: soft_reset(c); break;
    }
}

// A write uses states 1 and 2, a read states 5 and 6. Bit 7 of sys_bus_done falls when the request
// is under way and rises when it is complete.
void access_sysbus(Core& c, const Before& o) {
    const bool b7 = bit(c.sys_bus_done, 7);
    switch (o.acc_state) {
    case 0: break;
    case 1:
        // sys_wait tells main_state that a bus write is outstanding, so the reply can wait for its
        // end.
        c.ocd_sys_wait = 1;
        c.ocd_acc_state = 2;
        break;
    case 2:
        if (b7) {
            c.ocd_sys_wait = 0;
            c.ocd_access_done = 1;
            c.ocd_acc_state = 0;
        } else {
            c.ocd_write_req = 0;
        }
        break;
    case 5:
        // The read request is held until the done bit has gone low. Otherwise state 6 could take
        // the high level of an earlier access for its own completion.
        if (!b7) {
            c.ocd_read_req_dly = 0;
            c.ocd_acc_state = 6;
        }
        break;
    case 6:
        if (b7) {
            c.ocd_capture = 1;
            c.ocd_access_done = 1;
            c.ocd_acc_state = 0;
        }
        break;
    default: soft_reset(c); break;
    }
}

// Ready bit 4 falls when the bridge takes the request and rises when the access is over. Both the
// write path (1 to 3) and the read path (5 to 7) wait for the two changes in turn.
void access_apb(Core& c, const Before& o) {
    const bool r = bit(c.apb_req_ready, 4);
    switch (o.acc_state) {
    case 0: break;
    case 1:
        c.ocd_write_req = 0;
        c.ocd_apb_wr_req = 1;
        c.ocd_acc_state = 2;
        break;
    case 2:
        if (!r) {
            c.ocd_apb_wait = 1;
            c.ocd_apb_wr_req = 0;
            c.ocd_acc_state = 3;
        }
        break;
    case 3:
        if (r) {
            c.ocd_apb_wait = 0;
            c.ocd_access_done = 1;
            c.ocd_acc_state = 0;
        }
        break;
    case 5:
        c.ocd_read_req_dly = 0;
        c.ocd_apb_rd_req = 1;
        c.ocd_acc_state = 6;
        break;
    case 6:
        if (!r) {
            c.ocd_apb_rd_req = 0;
            c.ocd_acc_state = 7;
        }
        break;
    case 7:
        // The read word is sampled at each clock while ready is low, so the value kept is the last
        // one before ready rose.
        if (!r) {
            c.ocd_apb_rdata = o.apb_prdata;
        } else {
            c.ocd_capture = 1;
            c.ocd_access_done = 1;
            c.ocd_acc_state = 0;
        }
        break;
    default: soft_reset(c); break;
    }
}

// Write strobes last one clock and go to the selected hart only. A read takes three steps: the
// read strobe, the capture request, then the copy into ocd_rdata by read_capture.
void access_local(Core& c, const Before& o) {
    switch (o.acc_state) {
    case 0: break;
    case 1:
        c.ocd_write_req = 0;
        c.ocd_local_acc = 1;
        c.ocd_local_wr = static_cast<CData>(c.ocd_local_wr | (1u << o.hart_sel_d));
        c.ocd_acc_state = 2;
        break;
    case 2:
        c.ocd_local_acc = 0;
        c.ocd_local_wr = 0;
        c.ocd_access_done = 1;
        c.ocd_acc_state = 0;
        break;
    case 5:
        c.ocd_read_req_dly = 0;
        c.ocd_local_rd = 1;
        c.ocd_access_done = 1;
        c.ocd_acc_state = 6;
        break;
    case 6:
        c.ocd_local_rd = 0;
        c.ocd_capture_req = 1;
        c.ocd_acc_state = 7;
        break;
    case 7:
        c.ocd_capture = 1;
        c.ocd_acc_state = 0;
        break;
    default: soft_reset(c); break;
    }
}

// A one-hot choice between two halves: bit b clear gives 1, set gives 2. Address 0x1000 with b =
// 12 gives 2.
CData pair_select(IData addr, unsigned b) { return ((addr >> b) & 1) ? 2 : 1; }

// Each access has two phases at the banks. A write is states 1 and 2, then a second presentation
// in 3 and 4; a read is the request stored by start_read, then ocd_bank_rd from state 6 to 7.
void access_bank(Core& c, const Before& o) {
    switch (o.acc_state) {
    case 0: break;
    case 1:
        c.ocd_write_req = 0;
        c.ocd_bank_wr = 1;
        c.ocd_sel1024 = pair_select(o.addr_word, 12);
        c.ocd_sel512 = pair_select(o.addr_word, 11);
        c.ocd_sel128 = pair_select(o.addr_word, 9);
        c.ocd_sel32 = pair_select(o.addr_word, 7);
        c.ocd_acc_state = 2;
        break;
    case 2:
        c.ocd_bank_wr = 0;
        c.ocd_sel1024 = c.ocd_sel512 = c.ocd_sel128 = c.ocd_sel32 = 0;
        c.ocd_acc_state = 3;
        break;
    case 3:
        // ocd_local_acc serves here as the second phase of a write: it keeps the bank selects
        // active and switches ocd_port_addr to ocd_bank_index_d.
        c.ocd_local_acc = 1;
        c.ocd_acc_state = 4;
        break;
    case 4:
        c.ocd_local_acc = 0;
        c.ocd_access_done = 1;
        c.ocd_acc_state = 0;
        break;
    case 5:
        c.ocd_read_req_dly = 0;
        c.ocd_capture_req = 1;
        c.ocd_acc_state = 6;
        break;
    case 6:
        // The second phase of a read. ocd_bank_rd also raises the enable of the fifth bank group
        // in bankReadPorts.
        c.ocd_bank_rd = 1;
        c.ocd_acc_state = 7;
        break;
    case 7:
        c.ocd_capture = 1;
        c.ocd_bank_rd = 0;
        c.ocd_access_done = 1;
        c.ocd_acc_state = 0;
        break;
    default: soft_reset(c); break;
    }

    // The index presented in the second phase of a bank access. The bank memory and the arrays: the
    // entry the client asked for (the current address), so a read returns the addressed word. The
    // register files: the addressed register is read and written in the first phase (the current
    // address on the second port); the second phase presents the hart's own read indices as the
    // register stage recorded them, so the ports read the held instruction's operands again and the
    // hart does not resume with the register the debugger touched in place of one of them.
    if ((o.bank_wr || o.read_req) && !(o.rgn & kRgnInvalid)) {
        if (o.rgn & kRgnRegfile) {
            const unsigned h = o.hart_sel_d & 3;
            const CData (&idx)[2][4] = o.addr_bit7 ? c.ocd_idx_rf64 : c.ocd_idx_rf32;
            // The factor 4 turns a register number into the byte address the port expects, which
            // shifts it right by two again: register 5 is sent as 20. The other port takes the
            // plain number.
            c.ocd_bank_index = 4u * idx[1][h];
            c.ocd_rf_index = idx[0][h];
        } else {
            c.ocd_bank_index = o.addr_word;
        }
    }
}

// Runs one step of the access chosen by the region. A write enters at state 1 and a read at state
// 5, and state 0 means no access. A state that a region does not use asks for an engine reset.
void access_sequencer(Core& c, const Before& o) {
    if (o.acc_state >= 8) {
        soft_reset(c);
        return;
    }
    if (o.version_req || (o.rgn & kRgnOwn)) access_own(c, o);
    else if (o.rgn & kRgnSysbus) access_sysbus(c, o);
    else if (o.rgn & kRgnApb) access_apb(c, o);
    else if (o.rgn & kRgnLocal) access_local(c, o);
    else if (o.rgn & kRgnBankGroup) access_bank(c, o);
}

// Runs one clock after an access step raised ocd_capture and copies the word of the selected
// region and hart. The version request is tested first, because the region flags may still name
// any region.
void read_capture(Core& c, const Before& o) {
    if (!o.capture) return;
    c.ocd_capture = 0;
    const unsigned h = o.hart_sel_d & 3;
    QData w = 0;
    if (o.version_req) w = c.ocd_own_rdata;
    else if (o.rgn_local_d) w = c.ocd_cap_local[h];
    else if (o.rgn & kRgnSysbus) w = c.ocd_cap_sysbus;
    else if (o.rgn & kRgnArr1024) w = c.ocd_cap_w1024[h];
    else if (o.rgn & kRgnArr128) w = c.ocd_cap_w128[h];
    else if (o.rgn & kRgnArr512) w = c.ocd_cap_w512[h];
    else if (o.rgn & kRgnArr32) w = c.ocd_cap_w22[h];
    else if (o.rgn & kRgnBankmem) w = c.ocd_cap_lmem[h];
    else if (o.rgn & kRgnRegfile) w = (!o.addr_bit7 && !o.addr_bit8) ? c.ocd_cap_rf32[h] : c.ocd_cap_rf64[h];
    else if (o.rgn & kRgnApb) w = c.ocd_apb_rdata;
    else if (o.rgn & kRgnOwn) w = c.ocd_own_rdata;
    c.ocd_rdata = w;
    c.ocd_version_req = 0;
    // Only a client's read queues the word for sending. A read ordered by a hart is returned
    // through ocd_hreg_result instead.
    if (!o.hcmd_mode) c.ocd_word_pend = 1;
}

// Works over two clocks: the first turns done into post, the second counts the word and moves the
// address. An access that ends at clock t changes the address at t + 2.
void post_access(Core& c, const Before& o) {
    if (o.access_done) {
        c.ocd_access_done = 0;
        c.ocd_access_post = 1;
    } else if (o.access_post) {
        c.ocd_access_post = 0;
        if (o.write_more) {
            // Only block writes are counted here; block reads are counted in main_state when the
            // word has been sent. A length of 1 marks the last word.
            if (o.length < 2) {
                c.ocd_write_more = 0;
                c.ocd_length = 0;
            } else {
                c.ocd_length = static_cast<SData>(o.length - 1);
            }
        }
        // The address advances by one word, so a block access needs a single address command.
        if (o.auto_inc) set_word_bytes(c.ocd_addr_bytes, o.addr_word + 4);
    }
}

// ---------------------------------------------------------------------------------------------
// Main state machine.

void ack(Core& c) {
    // Queues the single byte 0x06. The engine then stays in kOcdReply until the sequencer has sent
    // it.
    c.ocd_ack_pend = 1;
    c.ocd_state = kOcdReply;
}

// Sets the next value of the read request and starts the sequencer at its read entry, state 5. The
// request register itself is loaded by bank_select_edge at the end of the pass.
void start_read(Core& c) {
    c.ocd_read_req_dly = 1;
    c.ocd_state = kOcdRead;
    c.ocd_acc_state = 5;
}

// Looks at the commands that depend on the debug mode first, then at the common ones. Bytes that
// match neither are ignored without a reply.
void decode_byte(Core& c, const Before& o, CData b, CData& run_enable) {
    const bool own = (o.rgn & kRgnOwn) != 0;
    bool taken = true;
    if (!o.debug_mode) {
        switch (b) {
        case 0x62: c.ocd_state = kOcdStop; break;
        case 0x42: ack(c); break;
        case 0x76:
            c.ocd_version_req = 1;
            c.ocd_read_more = 0;
            start_read(c);
            break;
        // While the harts run, memory commands are taken only for the debugger's own registers.
        // For another region, taken stays false and the common switch ignores the byte.
        case 0x77:
        case 0x6D: taken = own; break;
        default: taken = false; break;
        }
    } else {
        switch (b) {
        // Releases the harts and goes straight to the stop state, whose stop rule halts each
        // running hart again at its next retire_vec bit. A dump then follows as for any stop.
        case 0x73:
            run_enable = 0xF;
            c.ocd_state = kOcdStop;
            break;
        case 0x4D: break;
        case 0x66:
            run_enable = 0xF;
            c.ocd_freeze = 0;
            c.ocd_debug_mode = 0;
            ack(c);
            break;
        case 0x76:
            c.ocd_version_req = 1;
            c.ocd_read_more = 0;
            start_read(c);
            break;
        case 0x77:
        case 0x6D: break;
        // The same byte means two things: outside debug mode it asks for an acknowledge, here it
        // repeats the dump of the hart records.
        case 0x42:
            c.ocd_state = kOcdDump;
            c.ocd_dump_on = 1;
            c.ocd_dump_seen = 0;
            break;
        default: taken = false; break;
        }
    }
    // Without a programmed length the write is a single word, so the length becomes 1. From 2
    // upwards it is a block, and post_access counts it down.
    if (taken && b == 0x77) {
        c.ocd_state = kOcdWrite;
        if (o.length < 2) c.ocd_length = 1;
        else c.ocd_write_more = 1;
    }
    if (taken && b == 0x6D) {
        start_read(c);
        if (o.length >= 2) c.ocd_read_more = 1;
    }
    if (taken) return;
    switch (b) {
    // ack sets the state to kOcdReply, so the assignment after it must follow: the reset happens
    // only when the acknowledge byte has gone out.
    case 0x72:
        ack(c);
        c.ocd_state = kOcdChipReset;
        break;
    case 0x52:
        ack(c);
        c.ocd_state = kOcdEngineReset;
        break;
    case 0x49:
        c.ocd_auto_inc = 1;
        ack(c);
        break;
    case 0x69:
        c.ocd_auto_inc = 0;
        ack(c);
        break;
    case 0x61: c.ocd_state = kOcdAddress; break;
    default:
        // Codes 0xA0 to 0xBF select a hart by their low two bits: 0xA6 selects hart 2 and gives
        // the mask 0x4.
        if ((b & 0xE0) == 0xA0) {
            c.ocd_hart_sel = b & 3;
            c.ocd_hart_mask = static_cast<CData>(1u << (b & 3));
            ack(c);
        }
        break;
    }
}

// Carries out a hart's own request through the same states a client uses. It is called in the idle
// state only, and comes back here between the steps: stop and address, then the access, then the
// release.
void hart_command_check(Core& c, const Before& o, CData& run_enable) {
    if (o.hcmd_pend || o.hcmd_mode) {
        // Tested first so that a finished access is not started again. It releases the harts,
        // raises ready for hart_registers and hands back the low 32 bits of the read word.
        if (o.hcmd_done) {
            run_enable = 0xF;
            c.ocd_freeze = 0;
            c.ocd_debug_mode = 0;
            c.ocd_state = kOcdIdle;
            c.ocd_hcmd_done = 0;
            c.ocd_hcmd_mode = 0;
            c.ocd_hcmd_ready = 1;
            c.ocd_hreg_result = static_cast<IData>(o.rdata);
        } else if ((o.hcmd >> 5) == 5) {
            // A hart selection needs no stop. Ready toggles from 1 to 0 and, as the pending flag
            // is still seen at the next clock, back to 1; that pulse ends the command.
            c.ocd_hart_sel = o.hreg_data & 3;
            c.ocd_hart_mask = static_cast<CData>(1u << (o.hreg_data & 3));
            c.ocd_hcmd_ready = !o.hcmd_ready;
        } else if (o.hcmd_ready) {
            // Ready still high means the request is new. Ready goes low for its whole duration,
            // and address, data and hart mask are copied so that later register writes cannot
            // change them.
            c.ocd_state = kOcdStop;
            c.ocd_byte_cnt = 2;
            c.ocd_hcmd_mode = 1;
            c.ocd_hcmd_ready = 0;
            c.ocd_hcmd_addr = o.hreg_addr;
            c.ocd_hcmd_data = o.hreg_data;
            c.ocd_hcmd_harts = o.hart_mask_d;
        } else if (o.hcmd == 0x77) {
            // The address is set by now. The length is cleared so that a block length left by the
            // client does not apply; byte count 2 is the first step of the hart's write.
            c.ocd_length = 0;
            c.ocd_write_more = 0;
            c.ocd_byte_cnt = 2;
            c.ocd_state = kOcdWrite;
        } else if (o.hcmd == 0x6D) {
            c.ocd_length = 0;
            c.ocd_read_more = 0;
            start_read(c);
        }
    }
    if (o.hcmd == 0) c.ocd_hcmd_harts = 0;
}

// Runs after the access sequencer, so an access state set here is the one that stays. Run enables
// are changed through the run_enable argument, which the caller stores at the end.
void main_state(Vtestbench__Syms* __restrict vlSymsp, const Before& o, CData& run_enable) {
    Core& c = vlSymsp->core;
    const CData valid_n = c.dbg_out_valid_n_q;
    // A byte counts once, at the fall of the valid signal. One held low for several clocks is not
    // read again.
    const bool byte_new = !vlSymsp->tb.dbg_in_valid_n && o.in_last;
    const CData b = vlSymsp->tb.dbg_in_data;
    const CData hart_run = c.hart_run & 0xF;
    const bool bus_quiet = !c.sys_bus_flag_a;

    switch (o.state) {
    case kOcdIdle:
        // Later lines may choose another state in the same clock. The stop events are cleared only
        // in the stop state, so a stop passed over here is taken at the next idle clock.
        if (o.stop_events) c.ocd_state = kOcdStop;
        if (byte_new) decode_byte(c, o, b, run_enable);
        hart_command_check(c, o, run_enable);
        break;
    case kOcdStop:
        c.ocd_freeze = 1;
        c.ocd_stop_events = 0;
        // Waits until no running hart is enabled, the DMA and the system bus are quiet and the
        // last reply byte has left. Harts outside hart_run do not hold up the stop.
        if ((o.run_enable & hart_run) == 0 && vlSymsp->apb0.dma_idle && bus_quiet && valid_n
            && !c.ocd_out_pend_q && !o.ack_pend) {
            // Harts still marked in hart_debug_mode are enabled again to run on; the stop rule
            // halts them at a later retire_vec bit and this test is repeated.
            if (c.hart_debug_mode == 0) c.ocd_state = kOcdSettle;
            else run_enable = c.hart_debug_mode & 0xF;
        }
        run_enable &= hart_run;
        break;
    case kOcdSettle:
        // Records which harts were running. The dump uses it for the status byte and to decide
        // which harts send a full record.
        c.ocd_break_harts = hart_run;
        c.ocd_dump_seen = 0;
        // Shifts in ones: 0, 1, 3, 7, 0xF. Four clocks pass, and debug mode begins at the fifth or
        // at the first later clock with a quiet bus.
        if (o.settle != 0xF) {
            c.ocd_settle = static_cast<CData>(((o.settle << 1) | 1) & 0xF);
        } else if (bus_quiet) {
            c.ocd_settle = 0;
            c.ocd_debug_mode = 1;
            // A stop for a hart's command goes straight to loading its address and sends no dump.
            if (o.hcmd_mode) {
                c.ocd_state = kOcdAddress;
            } else {
                c.ocd_state = kOcdDump;
                c.ocd_dump_on = 1;
            }
        }
        break;
    case kOcdDump:
        // dump_done is 1 at rest, so it must be seen low first. Without dump_seen the state would
        // end before the sequencer had begun.
        if (!c.ocd_dump_done_q) {
            c.ocd_dump_seen = 1;
        } else if (o.dump_seen) {
            c.ocd_dump_on = 0;
            c.ocd_state = kOcdIdle;
        }
        break;
    case kOcdReply:
    case kOcdChipReset:
    case kOcdEngineReset:
        if (valid_n && !o.ack_pend) {
            c.ocd_state = kOcdIdle;
            if (o.state == kOcdChipReset) {
                // The reset request goes out only after the acknowledge byte. It is a pulse,
                // because command_edge clears it at every normal clock.
                c.ocd_reset_request = 1;
                run_enable = 0xF;
                c.ocd_freeze = 0;
                c.ocd_debug_mode = 0;
            }
            if (o.state == kOcdEngineReset) c.ocd_soft_reset_dly = 1;
        }
        // Uses the flag as it was before the edge; in this same pass the sequencer has already
        // cleared it and held back a second byte.
        if (c.ocd_out_taken_q) c.ocd_ack_pend = 0;
        break;
    case kOcdRead:
        if (o.hcmd_mode) {
            // read_capture runs before this state in the same clock, so the word is in ocd_rdata
            // when done is raised, and hart_command_check returns it one clock later.
            if (o.acc_state == 0) {
                c.ocd_state = kOcdIdle;
                c.ocd_hcmd_done = 1;
            }
        } else if (o.word_pend && c.ocd_word_sent_q) {
            c.ocd_word_pend = 0;
            c.ocd_state = kOcdIdle;
            if (o.read_more) {
                // A block of 3 starts its second read at length 3, its third at length 2, and
                // stops at length 1.
                if (o.length < 2) {
                    c.ocd_read_more = 0;
                    c.ocd_length = 0;
                } else {
                    start_read(c);
                    c.ocd_length = static_cast<SData>(o.length - 1);
                }
            }
        }
        break;
    case kOcdWrite: {
        const bool sysbus = (o.rgn & kRgnSysbus) != 0;
        const bool apb = (o.rgn & kRgnApb) != 0;
        if (o.hcmd_mode) {
            c.ocd_hcmd_done = 1;
            // A hart's write goes through byte count 2 (load the data), 3 (start the access) and 0
            // (wait for its end). done is set from the start but is acted on only back in idle.
            if (o.byte_cnt == 2) {
                set_word_bytes(c.ocd_data_bytes, c.ocd_hcmd_data);
                c.ocd_byte_cnt = 3;
            } else if (o.byte_cnt == 3) {
                if (o.acc_state == 0) {
                    c.ocd_byte_cnt = 0;
                    c.ocd_write_req = 1;
                    c.ocd_acc_state = 1;
                }
            } else if (sysbus) {
                if (o.sys_wait && bit(c.sys_bus_done, 7)) c.ocd_state = kOcdIdle;
            } else if (apb) {
                if (o.apb_wait && bit(c.apb_req_ready, 4)) c.ocd_state = kOcdIdle;
            } else {
                c.ocd_state = kOcdIdle;
            }
            break;
        }
        if (byte_new) {
            // The fourth byte starts the access. The assembled word is formed at the end of this
            // clock, so the sequencer's first step already sees all four bytes.
            c.ocd_data_bytes[o.byte_cnt & 3] = b;
            if (o.acc_state == 0) {
                if (o.byte_cnt != 3) {
                    c.ocd_byte_cnt = static_cast<CData>(o.byte_cnt + 1);
                } else {
                    c.ocd_byte_cnt = 0;
                    c.ocd_write_req = 1;
                    c.ocd_acc_state = 1;
                    // A write outside the two buses has a fixed number of steps, so the last word
                    // is acknowledged as soon as it is complete. The access runs on while the
                    // reply is sent.
                    if (o.length == 1 && !sysbus && !apb) ack(c);
                }
            }
        }
        // On the buses the acknowledge waits for the end of the access. The length is still 1
        // here, because post_access reduces it only later.
        if (sysbus && o.sys_wait && bit(c.sys_bus_done, 7) && o.length == 1) ack(c);
        if (apb && o.apb_wait && bit(c.apb_req_ready, 4) && o.length == 1) ack(c);
        break;
    }
    case kOcdAddress: {
        if (o.hcmd_mode) {
            if (o.byte_cnt == 2) {
                set_word_bytes(c.ocd_addr_bytes, c.ocd_hcmd_addr & ~3u);
                c.ocd_byte_cnt = 3;
            } else if (o.byte_cnt == 3) {
                c.ocd_byte_cnt = 0;
                // The address bytes were loaded one clock earlier, so the word in the snapshot is
                // the new address.
                c.ocd_rgn_stage1 = decode_region(o.addr_word);
                c.ocd_decode_step1 = 1;
            }
        } else if (byte_new) {
            // The low two bits are dropped, so debug accesses are word aligned: a last byte of
            // 0x07 is stored as 0x04.
            c.ocd_addr_bytes[o.byte_cnt & 3] = (o.byte_cnt == 3) ? static_cast<CData>(b & 0xFC) : b;
            if (o.byte_cnt != 3) {
                c.ocd_byte_cnt = static_cast<CData>(o.byte_cnt + 1);
            } else {
                c.ocd_byte_cnt = 0;
                // The last byte is not yet in the word, but the region depends on bits 31:20 only,
                // which came with the first two bytes.
                c.ocd_rgn_stage1 = decode_region(o.addr_word);
                c.ocd_decode_step1 = 1;
            }
        }
        // The region flags change one step after the decode, and the acknowledge comes with them,
        // so the client's next command meets the new region.
        if (o.step1) {
            c.ocd_decode_step1 = 0;
            c.ocd_decode_step2 = 1;
        } else if (o.step2) {
            c.ocd_decode_step2 = 0;
            set_region_flags(c, o.rgn_stage1);
            c.ocd_byte_cnt = 0;
            if (o.hcmd_mode) c.ocd_state = kOcdIdle;
            else ack(c);
        }
        break;
    }
    case 10: break;
    default: c.ocd_soft_reset_dly = 1; break;
    }
}

// Values formed from the registers after every clock of the domain.
void engine_outputs(Core& c) {
    // Runs last in command_edge, on the reset path too, so the words and the reply byte match the
    // registers just written.
    c.ocd_addr_word = word_of(c.ocd_addr_bytes);
    c.ocd_data_word = word_of(c.ocd_data_bytes);
    for (IData& w : c.ocd_data_vec) w = c.ocd_data_word;
    // Spreads each select bit over four byte lanes: 1 gives 0x0F, 2 gives 0xF0.
    c.ocd_lane512 = static_cast<CData>(((c.ocd_sel512 & 1) ? 0x0F : 0) | ((c.ocd_sel512 & 2) ? 0xF0 : 0));
    // The first phase of a bank access presents the current address, the second the index recorded
    // by access_bank. Core-local accesses keep the current address throughout.
    c.ocd_port_addr = ((c.ocd_bank_rd || c.ocd_local_acc) && !c.ocd_rgn_local_d) ? c.ocd_bank_index_d : c.ocd_addr;
    c.ocd_local_sel = (c.ocd_rgn_local_d && (c.ocd_local_acc || c.ocd_local_rd)) ? c.ocd_hart_mask_d : 0;

    // The reply byte for the index the sequencer has reached.
    const unsigned i = c.ocd_out_idx;
    CData byte;
    if (!c.ocd_dump_on && c.ocd_ack_pend) {
        byte = 0x06;
    } else if (c.ocd_word_pend && i < 4) {
        // Sends the most significant byte first: indices 0 to 3 shift by 24, 16, 8 and 0.
        byte = static_cast<CData>(c.ocd_rdata_d >> (24 - 8 * i));
    } else if (i == 0 || i >= 26) {
        byte = 0x7E;
    } else if (i == 1) {
        // Bit 7 marks a hart that was not running at the stop: hart 2 gives 0x82 then and 0x02
        // otherwise.
        const bool stopped = !bit(c.ocd_break_harts, c.ocd_rec_hart & 3);
        byte = static_cast<CData>((stopped ? 0x80 : 0) | (c.ocd_rec_hart & 7));
    } else {
        // Indices 2 to 25 are the 24 bytes of six words: index 7 gives n = 5, the second byte of
        // word 1.
        const unsigned n = i - 2;
        byte = static_cast<CData>(c.ocd_rec_words[n / 4] >> (24 - 8 * (n % 4)));
    }
    c.ocd_out_byte = byte;
}

// ---------------------------------------------------------------------------------------------
// Reply-byte sequencer.

void sequencer_reset_engine(Core& c) {
    // The rest state: valid is active low and so 1, the dump counts as done, and the next hart is
    // 1 because a dump begins with hart 0.
    c.dbg_out_valid_n = 1;
    c.ocd_out_pend = 0;
    c.ocd_out_taken = 0;
    c.ocd_dump_done = 1;
    c.ocd_word_sent = 0;
    c.ocd_out_idx = 0;
    c.ocd_rec_hart = 0;
    c.ocd_next_hart = 1;
    c.ocd_seq_live = 0;
}

// Sends one record per hart: a marker, a status byte and 24 data bytes, or only the first two for
// a hart that was not running. With all four running a dump is 4 * 26 = 104 bytes.
void dump_step(Core& c, CData valid_n, CData pend, CData taken) {
    // The first clock of a dump only loads hart 0's words and clears the done flag, which the
    // engine waits to see low.
    if (c.ocd_dump_done) {
        load_record_words(c, 0);
        c.ocd_dump_done = 0;
        c.ocd_fifo_stage = static_cast<CData>(c.ocd_fifo_stage | 1);
        return;
    }
    const CData stage = c.ocd_fifo_stage;
    // Stage 1 takes the write-back words of all four harts at once. Stage 2 moves the front one
    // into the record and shifts the rest, so each change of hart needs exactly one shift.
    if (stage & 1) {
        for (unsigned k = 0; k < 4; ++k) c.ocd_fifo[k] = c.ocd_wb_word[k];
        c.ocd_fifo_stage = 2;
    } else if (stage & 2) {
        c.ocd_rec_words[5] = c.ocd_fifo[0];
        c.ocd_fifo[0] = c.ocd_fifo[1];
        c.ocd_fifo[1] = c.ocd_fifo[2];
        c.ocd_fifo[2] = c.ocd_fifo[3];
        c.ocd_fifo_stage = 0;
    }
    // Reached one clock after the last hart, whose end leaves the index at 26. Raising done lets
    // the engine leave its dump state.
    if (c.ocd_out_idx > 25) {
        c.ocd_out_pend = 0;
        c.ocd_dump_done = 1;
        c.ocd_out_idx = 0;
        return;
    }
    (void)pend;
    c.ocd_out_pend = 1;
    if (!valid_n) {
        c.ocd_out_pend = 0;
        c.ocd_out_taken = 1;
    } else if (taken) {
        c.ocd_out_taken = 0;
        const unsigned n = c.ocd_out_idx + 1u;
        const bool running = bit(c.ocd_break_harts, c.ocd_rec_hart & 3);
        // A hart that was not running ends after its status byte: the index jumps from 1 to 26,
        // the same value a full record ends on.
        const bool skip = n == 2 && !running;
        c.ocd_out_idx = static_cast<CData>(skip ? 26 : n);
        if (skip || n == 26) {
            c.ocd_rec_hart = c.ocd_next_hart;
            if (c.ocd_next_hart > 3) {
                c.ocd_out_pend = 0;
                c.ocd_rec_hart = 0;
                c.ocd_next_hart = 1;
            } else {
                c.ocd_out_idx = 0;
                // Skipped harts request the shift too, which keeps the front of the FIFO on the
                // hart whose record is being sent.
                c.ocd_fifo_stage = static_cast<CData>(c.ocd_fifo_stage | 2);
                load_record_words(c, c.ocd_next_hart);
                c.ocd_next_hart = static_cast<CData>(c.ocd_next_hart + 1);
            }
        }
    }
}

// Sends a byte in three clocks: request, valid low for one clock, then taken, when the index
// moves. The dump goes before a read word, and a read word before an acknowledge.
void reply_sequencer(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    if (!vlSymsp->simtop.ext_rstn) {
        sequencer_reset_engine(c);
        c.dbg_out_data = 0;
        for (IData& w : c.ocd_fifo) w = 0;
        for (IData& w : c.ocd_rec_words) w = 0;
        c.ocd_fifo_stage = 0;
        return;
    }
    if (!c.ocd_enable) return;
    if (c.ocd_soft_reset) {
        sequencer_reset_engine(c);
        return;
    }
    // The flags are read once before they change, since the steps below must not react to a valid
    // or request bit set at this same edge.
    const CData valid_n = c.dbg_out_valid_n;
    const CData pend = c.ocd_out_pend;
    const CData taken = c.ocd_out_taken;
    const CData sent = c.ocd_word_sent;
    if (sent) c.ocd_word_sent = 0;
    // The first clock after a reset only marks the sequencer live; sending can start at the next
    // one.
    if (!c.ocd_seq_live) {
        c.ocd_seq_live = 1;
        return;
    }
    // The byte was formed by engine_outputs at an earlier edge, after the index had moved, so it
    // belongs to the current index.
    if (pend && valid_n) {
        c.dbg_out_valid_n = 0;
        c.dbg_out_data = c.ocd_out_byte;
    }
    if (!valid_n) c.dbg_out_valid_n = 1;

    if (c.ocd_dump_on) {
        dump_step(c, valid_n, pend, taken);
        return;
    }
    if (c.ocd_word_pend) {
        // The engine clears the word request later in this pass. Without this return the sequencer
        // would start sending the same word again.
        if (sent) return;
        c.ocd_out_pend = 1;
        if (!valid_n) {
            c.ocd_out_pend = 0;
            c.ocd_out_taken = 1;
        } else if (taken) {
            c.ocd_out_taken = 0;
            c.ocd_out_idx = static_cast<CData>(c.ocd_out_idx + 1);
            if (c.ocd_out_idx == 4) {
                c.ocd_out_pend = 0;
                c.ocd_word_sent = 1;
                c.ocd_out_idx = 0;
            }
        }
        return;
    }
    if (c.ocd_ack_pend) {
        // The byte has gone out and the engine drops its request later in this pass, so returning
        // here prevents a second acknowledge byte.
        if (taken) {
            c.ocd_dump_done = 1;
            c.ocd_out_taken = 0;
            return;
        }
        c.ocd_out_pend = 1;
    }
    // Idle rule.
    c.ocd_dump_done = 1;
    if (taken) {
        c.ocd_out_taken = 0;
    } else if (!valid_n && pend) {
        c.ocd_out_pend = 0;
        c.ocd_out_taken = 1;
    }
}

// ---------------------------------------------------------------------------------------------
// The skip of the debugger's edges at rest (debug/ocd_quiet.h).

// The harts the engine's stop rule stops at this edge (as the rule forms them), a byte of the command
// engine's input word.
unsigned stop_word(const Vtestbench__Syms* __restrict vlSymsp) {
    // Must give the same result as the stop rule in command_edge. If the two differed, a skipped
    // edge could miss a stop.
    const Core& c = vlSymsp->core;
    const bool stopping = c.ocd_state == kOcdStop;
    unsigned stop = 0;
    if (!c.ocd_debug_mode || stopping) {
        const unsigned wanted = (stopping ? 0xFu : (c.ocd_break_hit | c.ocd_watch_hit | c.ocd_hart_stop)) & 0xFu;
        if (wanted != 0) stop = c.retire_vec & c.hart_run & wanted;
    }
    return stop;
}

// The span of registers the record compares and each block's inputs as one word (link_inputs,
// command_inputs, bank_inputs), generated from their declaration in the record's part of
// tools/schedule/designs/kept.follows, which the read-set lint holds to the blocks: the resets and
// reset strobes, the harts' device-11 write strobes (their address and data words count only under a
// strobe, which ends the tracking), the debug channel's valid flag and byte, the stop word and the
// debug enable.
#include "debug/ocd_inputs.h"

// The debugger's registers and outputs, which only its three blocks write: every member of
// OcdState from `hart_halted` to `ocd_enable_sync` (the span the record compares, `compared_bytes`
// above), every register the blocks read back and every output they form. After them come the two
// bank write words that pass on the banks' fill words (`bank_fill_words`) and the read mux's words,
// written later in the pass and read by none of the three blocks.
static_assert(kComparedEnd - kComparedBegin <= kOcdQuietRegisterBytes,
              "the debugger's registers must fit their record");

void record_registers(OcdQuiet& q, const Core& c) {
    // Copies the compared span byte for byte. same_registers checks the same span after the edge,
    // so a register outside it would not be noticed when it changes.
    std::memcpy(q.registers, compared_bytes(c), kComparedEnd - kComparedBegin);
}

bool same_registers(const OcdQuiet& q, const Core& c) {
    return std::memcmp(q.registers, compared_bytes(c), kComparedEnd - kComparedBegin) == 0;
}

// At rest: enabled and not resetting, no dump, the engine idle with no access step and no capture.
// Then the blocks read no bus, bank, capture or hart-record word and none of the stop and settle
// states' inputs: what they read besides their registers is their input words' inputs (above).
bool at_rest(const Core& c) {
    return c.ocd_enable && !c.ocd_soft_reset && !c.ocd_dump_on && c.ocd_state == kOcdIdle && c.ocd_acc_state == 0
           && !c.ocd_capture;
}

// The bank write words that pass on the banks' fill words where the debugger does not select a bank.
void bank_fill_words(Core& c) {
    // The tag word is shared by all harts: one selected hart is enough to put the debugger's 21
    // bits on it.
    c.bank_ocd_sel = c.ocd_bsel_w128 ? (c.ocd_data_word & 0x1FFFFF) : (c.bank_fill_tag & 0x1FFFFF);
    // The usual case, with the same result as the loop below when no hart is selected.
    if ((c.ocd_bsel_w1024 & 0xFu) == 0) {
        // Both ways of the four banks take the fill word.
        const QData w = c.bank_fill_word | (QData{c.bank_fill_word} << 32);
        for (QData& d : c.bank_1024w_wdata) d = w;
        return;
    }
    for (unsigned k = 0; k < 4; ++k) {
        const QData w = bit(c.ocd_bsel_w1024, k) ? c.ocd_data_word : c.bank_fill_word;
        // The 32-bit word is doubled so that both ways carry it: 0x12345678 becomes
        // 0x1234567812345678.
        c.bank_1024w_wdata[k] = w | (w << 32);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reset cause and the reply-byte sequencer: first function of the debugger's domain.

namespace {

// The reset-cause block's edge (kept out of line: the skipped edge above needs none of its registers).
[[gnu::noinline]] void reset_cause_edge(Vtestbench__Syms* __restrict vlSymsp, std::uint64_t in) {
    Core& c = vlSymsp->core;
    OcdQuiet& q = vlSymsp->ocdQuiet;
    // An edge that is carried out ends an earlier skip record. A new one is armed only when all
    // three blocks have run and changed nothing.
    vt_kept::invalidate(q.parts);
    q.linkSkipped = false;
    // Recorded before any register of the domain is written at this edge, so bank_select can tell
    // whether the complete edge left them as they were.
    if (at_rest(c)) {
        q.tracking = true;
        q.link = in;
        record_registers(q, c);
    }

    // The engine, later in this pass, sees the sequencer's flags as they were before the edge.
    c.ocd_out_pend_q = c.ocd_out_pend;
    c.ocd_out_taken_q = c.ocd_out_taken;
    c.ocd_dump_done_q = c.ocd_dump_done;
    c.ocd_word_sent_q = c.ocd_word_sent;
    c.dbg_out_valid_n_q = c.dbg_out_valid_n;

    if (!vlSymsp->simtop.ext_rstn) {
        c.reset_cause = 1;
        c.reset_request = 0;
    } else {
        // The request lasts one clock. The cause stays until another reset replaces it, and when
        // several come together the debugger's wins over the core strobe and that over
        // wdt_reset_req.
        c.reset_request = 0;
        if (c.ocd_reset_request) {
            c.reset_cause = 2;
        } else if (c.core_reset_strobe) {
            c.reset_cause = 4;
            c.reset_request = 1;
        } else if (vlSymsp->apb0.wdt_reset_req) {
            c.reset_cause = 8;
        }
    }
    reply_sequencer(vlSymsp);
}

}  // namespace

void Vtestbench_processor_core::_sequent__core__reset_cause_ocd_link(Vtestbench__Syms* __restrict vlSymsp) {
    OcdQuiet& q = vlSymsp->ocdQuiet;
    const std::uint64_t in = link_inputs(vlSymsp);
    q.tracking = false;
    // Skips only when the record is armed and the inputs equal those of the recorded edge. The two
    // later functions compare their own inputs and may still run.
    if (vt_kept::armed(vlSymsp, q.parts, 1) && in == q.link) {
        q.linkSkipped = true;
        return;
    }
    reset_cause_edge(vlSymsp, in);
}

// ---------------------------------------------------------------------------------------------
// The command engine: second function of the domain.

namespace {

void command_edge(Vtestbench__Syms* __restrict vlSymsp);

}  // namespace

void Vtestbench_processor_core::_sequent__core__ocd_commands(Vtestbench__Syms* __restrict vlSymsp) {
    OcdQuiet& q = vlSymsp->ocdQuiet;
    q.commandsSkipped = false;
    if (q.linkSkipped) {
        if (command_inputs(vlSymsp) == q.commands) {
            q.commandsSkipped = true;
            return;
        }
        vt_kept::invalidate(q.parts);  // runs on registers that the skipped block left as they were; not tracked
    } else if (q.tracking) {
        q.commands = command_inputs(vlSymsp);
        // The input word holds the device-11 strobes but not their address and data, so an edge
        // with such a write cannot stand for later ones.
        if (q.commands & kCommandInputsDev11Wr) q.tracking = false;
    }
    command_edge(vlSymsp);
}

namespace {

// The command engine's edge (kept out of line: the skipped edge above needs none of its registers).
[[gnu::noinline]] void command_edge(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    Before o = snapshot(c);
    o.apb_prdata = vlSymsp->apb0.apb_prdata;
    // The _dly members are the next values of the two request registers. Starting from the current
    // values keeps them unless a step below changes them; bank_select_edge stores them.
    c.ocd_read_req_dly = c.ocd_read_req;
    c.ocd_soft_reset_dly = c.ocd_soft_reset;

    if (!vlSymsp->simtop.ext_rstn) {
        engine_reset_external(c);
        hart_registers_reset(c);
        engine_outputs(c);
        return;
    }
    c.full_reset_request = c.full_reset_strobe;
    hart_registers(vlSymsp, o);

    // While the debugger is disabled a reset request is kept up, so the engine starts from its
    // reset state when it is enabled.
    if (!c.ocd_enable) {
        c.ocd_soft_reset_dly = 1;
    } else if (c.ocd_soft_reset) {
        engine_reset_common(c);
    } else {
        // A. Every normal clock.
        c.ocd_active = 1;
        // These copies take the values from before this clock's steps, so each lags its source by
        // one clock. The bank index relies on this to appear in the second phase of an access.
        c.ocd_addr = o.addr_word;
        c.ocd_wdata = 0;
        c.ocd_rgn_local_d = c.ocd_rgn_local;
        c.ocd_bank_index_d = c.ocd_bank_index;
        c.ocd_rf_index_d = c.ocd_rf_index;
        c.ocd_rdata_d = c.ocd_rdata;
        c.ocd_hart_vec = c.ocd_hcmd_harts;
        c.ocd_reset_request = 0;
        c.ocd_capture_req = 0;
        c.ocd_hart_sel_d = c.ocd_hart_sel;
        c.ocd_hart_mask_d = c.ocd_hart_mask;
        c.ocd_addr_bit7 = (o.addr_word >> 7) & 1;
        c.ocd_addr_bit8 = (o.addr_word >> 8) & 1;
        c.ocd_in_last = vlSymsp->tb.dbg_in_valid_n;

        // B. Stop rule.
        CData run_enable = o.run_enable;
        // Harts stop only where their retire_vec bit is set: enables 0xF, stop points 0x6 and a
        // wanted set of 0x4 stop hart 2 and leave 0xB. The event then makes the engine stop the
        // others.
        const CData stop_points = c.retire_vec & c.hart_run;
        const bool stopping = o.state == kOcdStop;
        if (!o.debug_mode || stopping) {
            const CData wanted = stopping ? 0xF : (c.ocd_break_hit | c.ocd_watch_hit | c.ocd_hart_stop);
            const CData stop = stop_points & wanted & 0xF;
            run_enable = static_cast<CData>(run_enable & ~stop);
            c.ocd_stop_events = static_cast<CData>(c.ocd_stop_events | stop);
        }

        // C to E. Access sequencer, read capture, post-access step.
        access_sequencer(c, o);
        read_capture(c, o);
        post_access(c, o);

        // F. Main state machine.
        main_state(vlSymsp, o, run_enable);
        // Stored once, after the stop rule and the main state, so a release by a command overrides
        // a stop found in the same clock.
        c.hart_halted = run_enable;
    }
    engine_outputs(c);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bank selects and write words: last function of the domain.

namespace {

void bank_select(Vtestbench__Syms* __restrict vlSymsp);
void bank_select_edge(Vtestbench__Syms* __restrict vlSymsp);

}  // namespace

void Vtestbench_processor_core::_sequent__core__ocd_bank_select(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    OcdQuiet& q = vlSymsp->ocdQuiet;
    if (q.commandsSkipped) {
        // Even on a skipped edge the fill words must be passed on, because they come from outside
        // the debugger and can change at any clock.
        if (bank_inputs(vlSymsp) == q.bank) {
            bank_fill_words(c);
            vt_kept::count(q.parts);
            return;
        }
        vt_kept::invalidate(q.parts);
    } else if (q.tracking) {
        q.bank = bank_inputs(vlSymsp);
    }
    bank_select(vlSymsp);
}

namespace {

// The bank-select block's edge and the close of a tracked edge (kept out of line: the skipped edge
// above needs none of its registers).
[[gnu::noinline]] void bank_select(Vtestbench__Syms* __restrict vlSymsp) {
    bank_select_edge(vlSymsp);
    OcdQuiet& q = vlSymsp->ocdQuiet;
    if (q.tracking) {
        q.tracking = false;
        // The edge ran in full and left the compared registers unchanged, so repeating it with the
        // same inputs would do nothing. From here such edges may be skipped.
        if (same_registers(q, vlSymsp->core)) vt_kept::arm(vlSymsp, q.parts, 1);
    }
}

void bank_select_edge(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    const bool ext = vlSymsp->simtop.ext_rstn;
    // Loaded at the end of the pass, so the sequencer and the engine see a reset or read request
    // at the next edge.
    c.ocd_soft_reset = c.ocd_soft_reset_dly;
    c.ocd_read_req = c.ocd_read_req_dly;
    // Two register stages for the debug enable. The second must be loaded before the first,
    // otherwise dbg_en would pass through both in one clock.
    c.ocd_enable = ext && c.ocd_enable_sync;
    c.ocd_enable_sync = ext && vlSymsp->tb.dbg_en;

    // The selects exist only in the two phases of an access and only for the selected hart.
    // Outside them the mask is 0 and the harts keep their ports.
    const bool active = c.ocd_read_req || c.ocd_bank_wr || c.ocd_bank_rd || c.ocd_local_acc;
    const CData m = active ? (c.ocd_hart_mask_d & 0xF) : 0;
    c.ocd_bsel_w128 = c.ocd_rgn_arr128 ? m : 0;
    c.ocd_bsel_w512 = c.ocd_rgn_arr512 ? m : 0;
    c.ocd_bsel_lmem = c.ocd_rgn_bankmem ? m : 0;
    c.ocd_bsel_w22 = c.ocd_rgn_arr32 ? m : 0;
    c.ocd_bsel_w1024 = c.ocd_rgn_arr1024 ? m : 0;
    c.ocd_bsel_rf = c.ocd_rgn_regfile ? m : 0;
    // Address bit 7 selects the floating-point file for reads and writes, bit 8 for reads only.
    c.ocd_bsel_rf64 = (c.ocd_addr_bit7 || (c.ocd_addr_bit8 && !c.ocd_bank_wr)) ? c.ocd_bsel_rf : 0;

    bank_fill_words(c);
    QData tags[4];
    // Unselected harts contribute zero to the packed 22-bit fields, whereas ocd_tag_word below
    // carries the data for all four.
    for (unsigned k = 0; k < 4; ++k) tags[k] = bit(c.ocd_bsel_w22, k) ? (c.ocd_data_vec[k] & 0x3FFFFF) : 0;
    packed::set_fields<22>(c.bank_22b_b_wdata, tags);

    // The bank port groups of the harts' side take the debugger's access where it selects them.
    c.ocd_rf_sel = c.ocd_bsel_rf;
    c.ocd_rf64_sel = c.ocd_bsel_rf64;
    c.ocd_lmem_sel = c.ocd_bsel_lmem;
    c.ocd_take_lmem_b = c.ocd_bsel_lmem;
    c.ocd_lmem_req = 0;
    c.ocd_take_icache_data = c.ocd_bsel_w1024;
    c.ocd_icache_data_ways = c.ocd_sel1024;
    c.ocd_take_icache_tag = c.ocd_bsel_w128;
    c.ocd_icache_tag_ways = c.ocd_sel128;
    c.ocd_take_dcache_data = c.ocd_bsel_w512;
    c.ocd_dcache_lanes = c.ocd_lane512;
    c.ocd_take_dcache_tag = c.ocd_bsel_w22;
    c.ocd_dtag_a_ways = c.ocd_sel32;
    c.ocd_dtag_b_ways = 0;
    c.ocd_dtag_b_rd = c.ocd_read_req;
    c.ocd_take_rf64_data = c.ocd_bsel_rf64;
    c.ocd_take_rf64_en = c.ocd_bsel_rf64;
    // Unlike the port selects above, the write strobe depends on bit 7 alone.
    c.ocd_rf64_wr = c.ocd_bank_wr && c.ocd_addr_bit7;
    c.ocd_wr_strobe = c.ocd_bank_wr;
    c.ocd_data0 = c.ocd_data_word;
    c.ocd_data1 = c.ocd_data_word;
    for (unsigned k = 0; k < 4; ++k) c.ocd_tag_word[k] = c.ocd_data_vec[k] & 0x3FFFFF;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The harts' read words of the core-local device the debugger addresses.

namespace {

void copy_words(IData (&to)[4], const IData (&from)[4]) {
    for (unsigned k = 0; k < 4; ++k) to[k] = from[k];
}

}  // namespace

void Vtestbench_processor_core::_multiclk__core__ocd_read_mux(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    // Address bits 27:16 are the device number: 0xF0030104 gives 3. Each case returns the words of
    // all four harts, from which read_capture later takes the selected one's captured word.
    switch ((c.ocd_addr >> 16) & 0xFFF) {
    case 1: copy_words(c.ocd_local_rvec, c.dev1_rword_q1); break;
    case 2: copy_words(c.ocd_local_rvec, c.dev2_rword_q1); break;
    case 3: copy_words(c.ocd_local_rvec, c.dev3_rword_q1); break;
    case 4: copy_words(c.ocd_local_rvec, c.dev4_ocd_rdata); break;
    case 7:
        // Two sources share this device's words and are combined with OR.
        for (unsigned k = 0; k < 4; ++k) c.ocd_local_rvec[k] = c.dev7_rword_q1[k] | c.hart_ctrl_rdata_packed[k];
        break;
    case 8: copy_words(c.ocd_local_rvec, c.fft_rdata_vec); break;
    case 10: copy_words(c.ocd_local_rvec, c.vit_bus_rdata); break;
    default:
        // Devices without a read word answer 0, so no value of an earlier access remains.
        for (IData& w : c.ocd_local_rvec) w = 0;
        break;
    }
}
