// One hart's FFT engine with its neighbours: the hart datapath's local-RAM port, captures and
// twiddle lookup (the real blocks), the hart-side device decode driven by the test, and a model of
// the hart's memory bank (a read word arrives two edges after its address).
#pragma once

#include <cstdint>
#include <vector>

#include "gnss/gnss_fixture.h"

class FftHart : public GnssModel {
public:
    static constexpr int k = 1;

    FftHart() : bank(8192, 0) {
        c.hart_fft_rstn[k] = 0;
        edge();
        c.hart_fft_rstn[k] = 1;
    }

    // One rising hart clock, the engine's blocks in pass order.
    void edge() {
        c.core_bank_lmem_rdata_b[k] = bank[bank_read[1] & 0x1FFF];
        if (bank_write) bank[bank_write_addr & 0x1FFF] = bank_write_data;
        Core::_sequent__core__hart1_datapath(syms);
        Core::_sequent__core__hart1_fft(syms);
        Core::_sequent__core__hart1_datapath_post(syms);
        Core::_multiclk__core__hart_fft_bus_pack(syms);
        Core::_sequent__core__hart1_fft_read_mux(syms);
        clear_access();
        bus_cycle();  // the system block's grant and acknowledge come before the index select
        Core::_multiclk__core__hart1_local_ram_addr(syms);
        bank_read[1] = bank_read[0];
        const bool req = (c.fft_bank_req >> k) & 1;
        bank_write = req && c.fft_bank_wbe[k] == 0xF;
        bank_write_addr = c.fft_bank_addr[k];
        bank_write_data = c.fft_bank_wdata[k];
        if (req && !bank_write) ++bank_reads;
        if (bank_write) ++bank_writes;
        bank_read[0] = c.fft_bank_addr[k];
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

    void write_ram(unsigned i, IData w) {
        for (int lane = 0; lane < 4; ++lane) c.lram[k][lane][i] = static_cast<CData>(w >> (8 * lane));
    }
    IData ram(unsigned i) const {
        IData w = 0;
        for (int lane = 0; lane < 4; ++lane) w |= static_cast<IData>(c.lram[k][lane][i]) << (8 * lane);
        return w;
    }

    // Runs until the engine is idle again; returns the number of edges.
    int run_command(int limit = 100000) {
        int n = 0;
        while (n < limit && (c.fft[k].fft_busy || c.fft[k].fft_start)) {
            edge();
            ++n;
        }
        return n;
    }

    std::vector<IData> bank;
    int cycles = 0;
    int bank_reads = 0, bank_writes = 0;
    // The system bus seen by master 4: memory words at (address >> 2) & 0xFFFF.
    std::vector<IData> mem = std::vector<IData>(0x10000, 0);
    std::vector<IData> bus_reads;   // word addresses of single reads and burst beats
    int bursts = 0, bus_writes = 0;
    IData error_at_read = 0;         // a read of this address answers with an error
    IData error_at_write = 0;        // a write of this address (or a burst with it) answers with an error
    // Another master on the bus: the grant is withheld, in a pseudo-random pattern of cycles, from
    // a request that would start a new transfer (never within one: a burst or a response owed).
    bool other_master = false;
    // Master 4's error flag left set by a failed read before the command: at the edge a read of a
    // port fails, whoever's read it is, the system bus sets that port's error flag of every master
    // it does not grant then, and it clears a master's flags only when it grants that master. Here
    // the engine sees the error bit from the start until its first grant.
    bool error_left = false;
    // Another engine's transfer on the shared port ends in the cycle that begins with the next edge:
    // its response (the done line of master 4, shared by the four engines) reaches this engine too.
    // Set for one cycle.
    bool other_done = false;
    // That transfer fails: its error line, shared as well, comes with the response. Set with
    // other_done, for the same cycle.
    bool other_error = false;

private:
    // The bus for the cycle that has just begun: responses to what it accepted in the cycle before,
    // then the grant (at once, to a claiming engine) and the address beats of this cycle.
    void bus_cycle() {
        const CData bit_k = 1u << k;
        const bool owed = resp_next || rvalid_next || burst_writes > 0 || (in_burst && c.fft[k].fft_mburst);
        c.fft_bus_resp[0] = (resp_next || other_done) ? bit_k : 0;
        c.fft_bus_resp[2] = rvalid_next ? bit_k : 0;
        c.fft_bus_resp[1] = (err_next || error_left || (other_done && other_error)) ? bit_k : 0;
        other_done = other_error = false;
        c.sys_bus_rdata[4] = rdata_next;
        resp_next = rvalid_next = err_next = false;

        const FftEngine& e = c.fft[k];
        bool grant = (c.fft_pending_vec >> k) & 1;
        if (other_master && !owed) {
            lfsr = (lfsr >> 1) ^ ((lfsr & 1u) ? 0xB400u : 0u);
            if (lfsr & 3u) grant = false;
        }
        c.fft_bus_grant = grant ? bit_k : 0;
        if (grant) error_left = false;
        const bool read = grant && e.fft_mreq;
        const bool write = grant && e.fft_mbe != 0;
        const bool burst = e.fft_mburst;
        c.fft_bus_ack = ((read || write) && burst) ? bit_k : 0;
        const IData word = (e.fft_maddr >> 2) & 0xFFFF;
        if (read) {
            if (burst && !in_burst) ++bursts;
            in_burst = burst;
            bus_reads.push_back(e.fft_maddr);
            rvalid_next = true;
            resp_next = !burst;
            rdata_next = mem[word];
            err_next = error_at_read != 0 && e.fft_maddr == error_at_read;
        } else if (write) {
            if (burst && !in_burst) ++bursts;
            in_burst = burst;
            mem[word] = e.fft_mwdata;
            ++bus_writes;
            write_err = write_err || (error_at_write != 0 && e.fft_maddr == error_at_write);
            if (!burst || ++burst_writes == 16) {
                resp_next = true;
                err_next = write_err;  // the error comes with the write's (or the burst's) response
                write_err = false;
                burst_writes = 0;
            }
        } else {
            in_burst = false;
        }
    }

    bool resp_next = false, rvalid_next = false, err_next = false, in_burst = false, write_err = false;
    IData rdata_next = 0;
    int burst_writes = 0;
    unsigned lfsr = 0xACE1u;

    void present(IData addr, IData data, bool write) {
        const bool reg = ((addr >> 16) & 0xFFF) == 8;
        const bool ram_window = ((addr >> 14) & 0x3FFF) == 0x22;
        c.local_dev_addr[k] = addr;
        c.local_dev_wdata[k] = data;
        c.fft_reg_req[k] = reg;
        c.fft_ram_req[k] = ram_window;
        c.fft_reg_hit[k] = reg && write;
        c.fft_ram_hit[k] = ram_window && write;
        Core::_multiclk__core__hart1_local_ram_addr(syms);
        access_presented = true;
    }
    void clear_access() {
        if (!access_presented) return;
        c.fft_reg_req[k] = c.fft_ram_req[k] = c.fft_reg_hit[k] = c.fft_ram_hit[k] = 0;
        access_presented = false;
    }

    bool access_presented = false;
    SData bank_read[2] = {0, 0};
    bool bank_write = false;
    SData bank_write_addr = 0;
    IData bank_write_data = 0;
};
