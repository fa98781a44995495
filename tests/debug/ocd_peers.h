// The other areas of the chip as the debugger's bench needs them: system-bus master 7 and APB
// requester 4 that take a few clocks for each transfer, and the register stage's capture of the
// core-local read words. The harts are not modelled: a stop finds none running.
#pragma once

#include <map>

#include "ocd_bench.h"

// System-bus master 7: takes a request, is busy for a few clocks (its done bit 0), then
// completes with the word in the register stage's capture.
struct BusModel {
    std::map<IData, IData> mem;
    int latency = 3;  // the clocks of a transfer
    int count = 0;
    bool read = false;
    IData addr = 0, data = 0;
    int transfers = 0;

    void edge(Vtestbench_processor_core& c) {
        if (count > 0) {
            if (--count == 0) {
                c.sys_bus_done |= 0x80;
                if (read) c.ocd_cap_sysbus = mem[addr];
                else mem[addr] = data;
            }
            return;
        }
        const bool wr = c.ocd_write_req && c.ocd_rgn_sysbus;
        if (c.ocd_read_req || wr) {
            read = !wr;
            addr = c.ocd_addr;
            data = c.ocd_data_word;
            c.sys_bus_done &= 0x7F;
            count = latency;
            ++transfers;
        }
    }
};

struct OcdPeers {
    OcdBench b;
    BusModel bus;
    int apb_count = 0;
    int apb_latency = 3;  // the clocks of an APB transfer
    IData apb_word = 0;
    int apb_reads = 0, apb_writes = 0;

    OcdPeers(const OcdPeers&) = delete;  // the bench's edge hook points at this object
    OcdPeers& operator=(const OcdPeers&) = delete;

    OcdPeers() {
        b.c.sys_bus_done = 0xFF;
        b.c.apb_req_ready = 0x1F;
        b.before_edge = [this] {
            auto& c = b.c;
            bus.edge(c);
            // APB requester 4: not ready while its transfer runs.
            if (apb_count > 0) {
                if (--apb_count == 0) c.apb_req_ready |= 0x10;
            } else if (c.ocd_apb_rd_req || c.ocd_apb_wr_req) {
                apb_reads += c.ocd_apb_rd_req;
                apb_writes += c.ocd_apb_wr_req;
                b.s->apb0.apb_prdata = apb_word;
                c.apb_req_ready &= 0x0F;
                apb_count = apb_latency;
            }
            // Register stage: the core-local read words on the first capture strobe.
            if (c.ocd_capture_req) {
                for (int k = 0; k < 4; ++k) c.ocd_cap_local[k] = c.ocd_local_rvec[k];
            }
        };
    }
};
