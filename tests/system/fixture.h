// A small fixture around the core system block: the chip model with the blocks of one rising clk
// edge called in pass order (the register stage among them), the memories' ports modelled beside
// them, and a driver per bus master that presents a queue of beats. A single transfer is presented
// until the bus takes it (the master leaves idle). A burst is presented as the harts' line fills and
// the FFT engines present one: the burst flag high with every beat, each beat held until the bus
// acknowledges it (the master active before the edge, from the clock after the grant on), and the
// request and the flag dropped once the last beat is acknowledged.
#pragma once

#include <cstdint>
#include <vector>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "system/sys_bus.h"

struct Beat {
    bool read = false;
    CData be = 0;
    IData addr = 0;
    IData wdata = 0;
};

// One request of a master: its beats (more than one = a burst) and its attributes.
struct Request {
    std::vector<Beat> beats;
    CData amo = 0;   // atomic-operation code (harts)
    CData beat = 0;  // index of the beat whose word the bus keeps (harts)
    bool lr = false;
    bool sc = false;
};

class Chip {
public:
    Chip() : s(top.__VlSymsp), core(s->core), ram(1u << 20, 0) {
        top.eval();  // start-up: every block of the domain takes its reset branch
        Vtestbench_processor_core::_combo__core__hazards_bus_arbiter(s);
        s->simtop.sys_rstn = 1;
        top.eval();
    }

    void submit(int m, const Request& r) {
        drivers[m].req = r;
        drivers[m].next = 0;
        present();
        Vtestbench_processor_core::_combo__core__hazards_bus_arbiter(s);
    }

    // One rising clk edge.
    void edge() {
        const CData state_before[8] = {core.sys_bus_mst_state[0], core.sys_bus_mst_state[1],
                                       core.sys_bus_mst_state[2], core.sys_bus_mst_state[3],
                                       core.sys_bus_mst_state[4], core.sys_bus_mst_state[5],
                                       core.sys_bus_mst_state[6], core.sys_bus_mst_state[7]};
        const CData active_before = core.sys_bus_active;
        both_rom_reads |= core.rom_rd_req && core.rom_rd_req_b;

        // Register stage at the top of the pass.
        Vtestbench_processor_core::_sequent__core__soc_capture(s);

        // ROM port.
        CData rom_error = s->rom.rom_error;
        const IData rom_word = (core.rom_addr >> 2) & 0xFFFFF;
        if (core.rom_rd_req || core.rom_rd_req_b) {
            s->rom.rom_rdata = s->rom.mem[rom_word];
            rom_error = (core.rom_addr >> 22) != 0;
        }
        if (core.rom_wr_be && (core.rom_addr >> 22) == 0) write_lanes(s->rom.mem[rom_word], core.rom_wr_be);

        Vtestbench_processor_core::_sequent__core__system_block(s);

        // Data RAM port.
        const IData ram_word = (core.ram_addr >> 2) & 0xFFFFF;
        const bool ram_out = (core.ram_addr & 0xBFC00000U) != 0;
        if (core.ram_rd_req) {
            for (int l = 0; l < 4; ++l) s->sim.ram_rdata[l] = (ram[ram_word] >> (8 * l)) & 0xFF;
            s->sim.ram_error = ram_out;
        }
        if (core.ram_wr_be && !ram_out) {
            write_lanes(ram[ram_word], core.ram_wr_be);
            ++ram_writes;
        }
        s->rom.rom_error = rom_error;

        Vtestbench_processor_core::_sequent__core__system_block_post(s);
        Vtestbench_processor_core::_sequent__core__soc_capture_post(s);
        Vtestbench_processor_core::_sequent__core__csr_file(s);
        core.amo_result = amo(core.sys_bus_tag, core.sys_bus_word, core.mem_wdata);

        // What the masters' drivers saw at this edge.
        for (int m = 0; m < 8; ++m) {
            Driver& d = drivers[m];
            const CData now = core.sys_bus_mst_state[m];
            const bool burst = d.req.beats.size() > 1;
            if (!burst && state_before[m] == 0 && now == 1) ++d.next;
            const bool in_transfer = state_before[m] > 1;
            if (burst && in_transfer && ((active_before >> m) & 1) && d.next < d.req.beats.size()) ++d.next;
            if ((core.sys_bus_active >> m) & 1 && !d.granted) {
                d.granted = true;
                grant_order.push_back(m);
            }
            if (!((core.sys_bus_active >> m) & 1)) d.granted = false;
            if ((core.sys_bus_resp_valid >> m) & 1) d.words.push_back(core.sys_bus_rdata[m]);
        }
        int owners = 0;
        for (int m = 0; m < 8; ++m) owners += (core.sys_bus_active >> m) & 1;
        if (owners > 1) overlapping_owners = true;
        ++clocks;

        // The masters present their next requests; the bus's next values follow.
        present();
        Vtestbench_processor_core::_combo__core__hazards_bus_arbiter(s);
    }

    // Inputs set by a test between edges reach the bus's next values.
    void settle() { Vtestbench_processor_core::_combo__core__hazards_bus_arbiter(s); }

    void run(int n) {
        for (int i = 0; i < n; ++i) edge();
    }

    // Edges until master m's transaction is over (its state is 0 and its request is used up).
    void run_until_idle(int m, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            edge();
            if (core.sys_bus_mst_state[m] == 0 && drivers[m].next >= drivers[m].req.beats.size()) return;
        }
    }

    const std::vector<IData>& words(int m) const { return drivers[m].words; }

    // Master m's load-reserved input falls while the rest of its request goes on.
    void drop_load_reserved(int m) {
        drivers[m].req.lr = false;
        present();
        settle();
    }

    Vtestbench top{"TOP"};
    Vtestbench__Syms* s;
    Vtestbench_processor_core& core;
    std::vector<IData> ram;  // the data RAM, word-indexed
    std::vector<int> grant_order;
    bool overlapping_owners = false;
    bool both_rom_reads = false;  // a bus read and a refill read at the same edge
    int ram_writes = 0;
    int clocks = 0;

private:
    struct Driver {
        Request req;
        size_t next = 0;
        bool granted = false;
        std::vector<IData> words;
    };

    void present() {
        core.sys_bus_req = core.sys_bus_burst_req = 0;
        core.mac_bus_lr_out = core.mac_bus_sc_out = 0;
        for (int m = 0; m < 8; ++m) {
            const Driver& d = drivers[m];
            core.sys_bus_master_be[m] = 0;
            core.sys_bus_master_addr[m] = 0;
            core.sys_bus_master_wdata[m] = 0;
            if (m < 4) core.mac_bus_amo_out[m] = core.mac_bus_word_out[m] = 0;
            const bool burst = d.req.beats.size() > 1;
            const bool used_up = d.next >= d.req.beats.size();
            if (used_up && !burst) continue;
            if (used_up) {
                // After a burst's last beat a hart goes back to presenting its access's own
                // address (the bus takes the reservation's line and an atomic's write-back address
                // from it) and its attributes, with neither request nor burst flag.
                core.sys_bus_master_addr[m] = d.req.beats[0].addr;
            } else {
                const Beat& b = d.req.beats[d.next];
                core.sys_bus_req |= static_cast<CData>(b.read << m);
                core.sys_bus_burst_req |= static_cast<CData>(burst << m);
                core.sys_bus_master_be[m] = b.be;
                core.sys_bus_master_addr[m] = b.addr;
                core.sys_bus_master_wdata[m] = b.wdata;
            }
            if (m < 4) {
                core.mac_bus_amo_out[m] = d.req.amo;
                core.mac_bus_word_out[m] = d.req.beat;
                core.mac_bus_lr_out |= static_cast<CData>(d.req.lr << m);
                core.mac_bus_sc_out |= static_cast<CData>(d.req.sc << m);
            }
        }
    }

    void write_lanes(IData& word, CData be) const {
        for (int l = 0; l < 4; ++l) {
            if ((be >> l) & 1) word = (word & ~(0xFFu << (8 * l))) | (core.mem_wdata & (0xFFu << (8 * l)));
        }
    }

    // The atomic operations the tests use (swap and add).
    static IData amo(CData code, IData loaded, IData operand) {
        switch (code) {
        case 1: return operand;
        case 2: return loaded + operand;
        default: return 0;
        }
    }

    Driver drivers[8];
};

inline Request single_read(IData addr) { return Request{{Beat{true, 0, addr, 0}}}; }
inline Request single_write(IData addr, IData value, CData be = 0xF) {
    return Request{{Beat{false, be, addr, value}}};
}
inline Request burst_read(IData addr, int beats) {
    Request r;
    for (int i = 0; i < beats; ++i) r.beats.push_back(Beat{true, 0, addr + 4u * i, 0});
    return r;
}
