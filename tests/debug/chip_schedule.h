// The whole chip model run through its evaluation schedule the way the simulator's clock loop runs
// it (reset ticks, then clock ticks), with a debug client's bytes offered on the model's dbg_*
// ports at the simulator's pace (one byte at most every 32 ticks, request held until the
// acknowledge) and the debug console's bytes collected on each rising rx_ready. Every byte lands
// at the same tick in every run, so a test of the debugger against firmware is deterministic. With
// paceReplies a client byte also waits until 64 ticks after the last reply byte, as the simulator
// holds it, so that a client may send several commands at once.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "RomLoader.h"
#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

class ChipSchedule {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Reset held for 100 ticks, then released; an image, if given, is loaded as the host does.
    explicit ChipSchedule(const std::string& image = {}) {
        top.eval();
        for (int i = 0; i < 100; ++i) half();
        top.rstn = 1;
        if (!image.empty()) loaded = loadRom(top, image);
        s->apb0.dma_idle = 1;
        for (int i = 0; i < 20; ++i) half();
    }

    // One tick: a clock edge and the host's service of the debug link.
    void half() {
        top.clk = !top.clk;
        top.eval();
        if (s->dbgcon.rx_ready && !high) {
            received.push_back(s->dbgcon.rx_data);
            if (paceReplies && holdoff < 64) holdoff = 64;
        }
        high = s->dbgcon.rx_ready;
        if (!top.dbg_tx_request && holdoff == 0) {
            if (ticks % 32 == 0 && !pending.empty()) {
                top.dbg_tx_data = pending.front();
                pending.pop_front();
                top.dbg_tx_request = 1;
            }
        } else {
            if (!top.dbg_tx_request) --holdoff;
            if (top.dbg_tx_ack) {
                top.dbg_tx_request = 0;
                holdoff = 1;
            }
        }
        ++ticks;
    }

    void run(long n) {
        for (long i = 0; i < n; ++i) half();
    }

    // Sends the bytes and runs until the link has been quiet for 400 ticks; returns the reply.
    Bytes transact(const Bytes& b) {
        received.clear();
        pending.insert(pending.end(), b.begin(), b.end());
        for (int idle = 0; idle < 400;) {
            const size_t before = received.size();
            half();
            idle = (pending.empty() && !top.dbg_tx_request && received.size() == before) ? idle + 1 : 0;
        }
        return received;
    }

    // Ticks until the firmware stores its exit code or the limit is reached; true if it did.
    bool runToExit(long limit) {
        for (long i = 0; i < limit && !top.sim_finish; ++i) half();
        return top.sim_finish;
    }

    static Bytes word(std::uint8_t command, std::uint32_t w) {
        return Bytes{command, static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16),
                     static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)};
    }

    Vtestbench top{"TOP"};
    Vtestbench__Syms* s = top.__VlSymsp;
    bool loaded = false;
    Bytes received;
    std::deque<std::uint8_t> pending;
    bool high = false;
    bool paceReplies = false;
    int holdoff = 0;
    long ticks = 0;
};
