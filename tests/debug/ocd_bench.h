// A bench around the on-chip debugger: the chip model with the debugger's domain, the debug
// console and the testbench's debug input called in pass order at each rising clk edge, and a
// host side that offers client bytes on the model's dbg_* ports the way the simulator does
// (one byte at most every 16 clocks, request held until the acknowledge) and collects the
// debug console's bytes on each rising rx_ready.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "debug/ocd.h"

using Bytes = std::vector<std::uint8_t>;

class OcdBench {
public:
    OcdBench() : top(std::make_unique<Vtestbench>("TOP")), s(top->__VlSymsp), c(s->core) {
        Vtestbench_testbench::_initial__tb(s);
        Vtestbench_dbg_console::_settle__dbgcon__rx_outputs(s);
        s->apb0.dma_idle = 1;
        s->simtop.ext_rstn = 0;
        clock();  // external reset
        s->simtop.ext_rstn = 1;
        run(4);  // enable synchroniser, engine reset, first normal clock
        received.clear();
    }

    // One rising clk edge: the blocks in pass order, then the host's debug service. Out of the
    // external reset the reply port's data lines change only at an edge that offers a byte: between
    // offers they hold the byte last offered, whatever the next reply byte is by then.
    void clock() {
        if (before_edge) before_edge();
        const CData data_before = c.dbg_out_data;
        Vtestbench_processor_core::_sequent__core__reset_cause_ocd_link(s);
        Vtestbench_dbg_console::_sequent__dbgcon__rx_data(s);
        Vtestbench_processor_core::_sequent__core__ocd_commands(s);
        Vtestbench_dbg_console::_sequent__dbgcon__rx_ready(s);
        Vtestbench_testbench::_sequent__tb__debug_input(s);
        top->dbg_tx_ack = s->tb.dbg_in_ack;
        Vtestbench_processor_core::_sequent__core__ocd_bank_select(s);
        Vtestbench_processor_core::_multiclk__core__ocd_read_mux(s);
        if (s->simtop.ext_rstn && c.dbg_out_valid_n && c.dbg_out_data != data_before)
            ADD_FAILURE() << "clock " << clocks << ": the reply data lines changed from 0x" << std::hex
                          << int(data_before) << " to 0x" << int(c.dbg_out_data) << " with no byte offered";
        ++clocks;
        host();
    }

    void run(int n) {
        for (int i = 0; i < n; ++i) clock();
    }

    // Queues client bytes; they go out one by one, paced like the simulator's debug link.
    void send(std::initializer_list<std::uint8_t> bytes) { pending.insert(pending.end(), bytes); }
    void send(const Bytes& bytes) { pending.insert(pending.end(), bytes.begin(), bytes.end()); }
    void send_word(std::uint32_t w) {
        send({static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16),
              static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)});
    }

    // Sends the bytes, then runs until the link has been quiet for a while; returns the reply.
    Bytes transact(const Bytes& bytes, int quiet = 80) {
        received.clear();
        send(bytes);
        settle(quiet);
        return received;
    }
    Bytes transact(std::initializer_list<std::uint8_t> bytes, int quiet = 80) { return transact(Bytes(bytes), quiet); }

    void settle(int quiet = 80) {
        int idle = 0;
        for (int i = 0; i < 20000 && idle < quiet; ++i) {
            const size_t before = received.size();
            clock();
            idle = (pending.empty() && !top->dbg_tx_request && received.size() == before) ? idle + 1 : 0;
        }
    }

    // 'a' with a 32-bit address; returns the reply.
    Bytes address(std::uint32_t a) { return transact(word_bytes(0x61, a)); }
    Bytes write(std::uint32_t w) { return transact(word_bytes(0x77, w)); }

    static Bytes word_bytes(std::uint8_t cmd, std::uint32_t w) {
        return Bytes{cmd, static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16),
                     static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)};
    }
    static Bytes be(std::uint32_t w) {
        return Bytes{static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16),
                     static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)};
    }

    std::unique_ptr<Vtestbench> top;
    Vtestbench__Syms* s;
    Vtestbench_processor_core& c;
    Bytes received;
    std::deque<std::uint8_t> pending;
    long clocks = 0;
    std::function<void()> before_edge;  // the other areas' registers, loaded at the edge

private:
    void host() {
        // Chip to client: a byte on each rising edge of rx_ready.
        if (s->dbgcon.rx_ready && !rx_high) received.push_back(s->dbgcon.rx_data);
        rx_high = s->dbgcon.rx_ready;

        // Client to chip: request, hold until the acknowledge, drop, one clock of hold-off.
        if (!top->dbg_tx_request && holdoff == 0) {
            if (clocks % 16 == 0 && !pending.empty()) {
                top->dbg_tx_data = pending.front();
                pending.pop_front();
                top->dbg_tx_request = 1;
            }
            return;
        }
        if (!top->dbg_tx_request) --holdoff;
        if (top->dbg_tx_ack) {
            top->dbg_tx_request = 0;
            holdoff = 1;
        }
    }

    bool rx_high = false;
    int holdoff = 0;
};
