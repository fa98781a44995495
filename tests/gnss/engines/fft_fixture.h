// One hart's FFT engine with its neighbours: the hart datapath's local-RAM port, captures and
// twiddle lookup (the real blocks), the hart-side device decode driven by the test, and a model of
// the hart's memory bank (a read word arrives two edges after its address).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

class FftHart {
public:
    using Core = Vtestbench_processor_core;
    static constexpr int k = 1;

    FftHart() : top(std::make_unique<Vtestbench>("TOP")), s(top->__VlSymsp), c(s->core), bank(8192, 0) {
        c.hart_fft_rstn[k] = 0;
        edge();
        c.hart_fft_rstn[k] = 1;
    }

    // One rising hart clock, the engine's blocks in pass order.
    void edge() {
        c.core_bank_lmem_rdata_b[k] = bank[bankRead[1] & 0x1FFF];
        if (bankWrite) bank[bankWriteAddr & 0x1FFF] = bankWriteData;
        Core::_sequent__core__hart1_datapath(s);
        Core::_sequent__core__hart1_fft(s);
        Core::_sequent__core__hart1_datapath_post(s);
        Core::_multiclk__core__hart_fft_bus_pack(s);
        Core::_sequent__core__hart1_fft_read_mux(s);
        clearAccess();
        busCycle();  // the system block's grant and acknowledge come before the index select
        Core::_multiclk__core__hart1_local_ram_addr(s);
        bankRead[1] = bankRead[0];
        const bool req = (c.fft_bank_req >> k) & 1;
        bankWrite = req && c.fft_bank_wbe[k] == 0xF;
        bankWriteAddr = c.fft_bank_addr[k];
        bankWriteData = c.fft_bank_wdata[k];
        if (req && !bankWrite) ++bankReads;
        if (bankWrite) ++bankWrites;
        bankRead[0] = c.fft_bank_addr[k];
        ++cycles;
    }

    // A hart store or load of device 8 presented for one cycle (then the cycle ends with an edge).
    void store(IData addr, IData data) {
        present(addr, data, true);
        edge();
    }
    IData load(IData addr) {
        present(addr, 0, false);
        edge();
        return c.fft_hart_rdata[k];
    }

    void writeRam(unsigned i, IData w) {
        for (int lane = 0; lane < 4; ++lane) c.lram[k][lane][i] = static_cast<CData>(w >> (8 * lane));
    }
    IData ram(unsigned i) const {
        IData w = 0;
        for (int lane = 0; lane < 4; ++lane) w |= static_cast<IData>(c.lram[k][lane][i]) << (8 * lane);
        return w;
    }

    // Runs until the engine is idle again; returns the number of edges.
    int runCommand(int limit = 100000) {
        int n = 0;
        while (n < limit && (c.fft[k].fft_busy || c.fft[k].fft_start)) {
            edge();
            ++n;
        }
        return n;
    }

    std::unique_ptr<Vtestbench> top;
    Vtestbench__Syms* s;
    Core& c;
    std::vector<IData> bank;
    int cycles = 0;
    int bankReads = 0, bankWrites = 0;
    // The system bus seen by master 4: memory words at (address >> 2) & 0xFFFF.
    std::vector<IData> mem = std::vector<IData>(0x10000, 0);
    std::vector<IData> busReads;   // word addresses of single reads and burst beats
    int bursts = 0, busWrites = 0;
    IData errorAtRead = 0;         // a read of this address answers with an error

private:
    // The bus for the cycle that has just begun: responses to what it accepted in the cycle before,
    // then the grant (at once, to a claiming engine) and the address beats of this cycle.
    void busCycle() {
        const CData bitK = 1u << k;
        c.fft_bus_resp[0] = respNext ? bitK : 0;
        c.fft_bus_resp[2] = rvalidNext ? bitK : 0;
        c.fft_bus_resp[1] = errNext ? bitK : 0;
        c.sys_bus_rdata[4] = rdataNext;
        respNext = rvalidNext = errNext = false;

        const FftEngine& e = c.fft[k];
        const bool grant = (c.fft_pending_vec >> k) & 1;
        c.fft_bus_grant = grant ? bitK : 0;
        const bool read = grant && e.fft_mreq;
        const bool write = grant && e.fft_mbe != 0;
        const bool burst = e.fft_mburst;
        c.fft_bus_ack = ((read || write) && burst) ? bitK : 0;
        const IData word = (e.fft_maddr >> 2) & 0xFFFF;
        if (read) {
            if (burst && !inBurst) ++bursts;
            inBurst = burst;
            busReads.push_back(e.fft_maddr);
            rvalidNext = true;
            respNext = !burst;
            rdataNext = mem[word];
            errNext = errorAtRead != 0 && e.fft_maddr == errorAtRead;
        } else if (write) {
            if (burst && !inBurst) ++bursts;
            inBurst = burst;
            mem[word] = e.fft_mwdata;
            ++busWrites;
            if (!burst || ++burstWrites == 16) {
                respNext = true;
                burstWrites = 0;
            }
        } else {
            inBurst = false;
        }
    }

    bool respNext = false, rvalidNext = false, errNext = false, inBurst = false;
    IData rdataNext = 0;
    int burstWrites = 0;

    void present(IData addr, IData data, bool write) {
        const bool reg = ((addr >> 16) & 0xFFF) == 8;
        const bool ramWindow = ((addr >> 14) & 0x3FFF) == 0x22;
        c.local_dev_addr[k] = addr;
        c.local_dev_wdata[k] = data;
        c.fft_reg_req[k] = reg;
        c.fft_ram_req[k] = ramWindow;
        c.fft_reg_hit[k] = reg && write;
        c.fft_ram_hit[k] = ramWindow && write;
        Core::_multiclk__core__hart1_local_ram_addr(s);
        accessPresented = true;
    }
    void clearAccess() {
        if (!accessPresented) return;
        c.fft_reg_req[k] = c.fft_ram_req[k] = c.fft_reg_hit[k] = c.fft_ram_hit[k] = 0;
        accessPresented = false;
    }

    bool accessPresented = false;
    SData bankRead[2] = {0, 0};
    bool bankWrite = false;
    SData bankWriteAddr = 0;
    IData bankWriteData = 0;
};
