// The debugger's edges at rest are skipped, and a client's bytes wake it: one model evaluates with
// the pass, the other with the reference pass (every block run in full); both get the same client
// bytes at the same ticks, and their whole states must be equal after every tick.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "RomLoader.h"
#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "Vtestbench_eval_loops.h"
#include "debug/ocd.h"
#include "reference_pass.h"
#include "state_layout.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The debug link's host side of tests/debug/chip_schedule.h, driving two models alike.
class DebugPair {
public:
    explicit DebugPair(const std::string& image) {
        fast_ = std::make_unique<Vtestbench>("FAST");
        reference_ = std::make_unique<Vtestbench>("REFERENCE");
        reference_->__VlSymsp->runAllBlocks = true;
        layout_ = std::make_unique<vt_state::StateLayout>(*fast_, *reference_);
        both([](Vtestbench& m) { m.rstn = 0; });
        for (int i = 0; i < 100; ++i) half();
        both([&](Vtestbench& m) {
            m.rstn = 1;
            loadRom(m, image);
        });
        for (int i = 0; i < 20; ++i) half();
    }

    // One tick of both models and the host's service of the link, as the fast model asks for it.
    void half() {
        both([](Vtestbench& m) { m.clk = !m.clk; });
        fast_->eval();
        vt::eval_model(reference_->__VlSymsp, vt_reference::pass);
        vt_state::Difference d;
        if (!differs_ && layout_->firstDifference(*fast_, *reference_, d)) {
            differs_ = true;
            ADD_FAILURE() << "states differ after tick " << ticks_ << " in " << d.where << " at byte offset "
                          << d.offset << d.part;
        }
        Vtestbench__Syms& s = *fast_->__VlSymsp;
        if (s.dbgcon.rx_ready && !high_) received_.push_back(s.dbgcon.rx_data);
        high_ = s.dbgcon.rx_ready;
        if (!fast_->dbg_tx_request && holdoff_ == 0) {
            if (ticks_ % 32 == 0 && !pending_.empty()) {
                const std::uint8_t b = pending_.front();
                pending_.pop_front();
                both([&](Vtestbench& m) {
                    m.dbg_tx_data = b;
                    m.dbg_tx_request = 1;
                });
            }
        } else {
            if (!fast_->dbg_tx_request) --holdoff_;
            if (fast_->dbg_tx_ack) {
                both([](Vtestbench& m) { m.dbg_tx_request = 0; });
                holdoff_ = 1;
            }
        }
        ++ticks_;
    }

    void run(int n) {
        for (int i = 0; i < n && !differs_; ++i) half();
    }

    // Sends the bytes and runs until the link has been quiet for 150 ticks; returns the reply.
    Bytes transact(const Bytes& b) {
        received_.clear();
        pending_.insert(pending_.end(), b.begin(), b.end());
        for (int idle = 0; idle < 150 && !differs_;) {
            const std::size_t before = received_.size();
            half();
            idle = (pending_.empty() && !fast_->dbg_tx_request && received_.size() == before) ? idle + 1 : 0;
        }
        return received_;
    }

    std::uint64_t skipped() const { return fast_->__VlSymsp->ocdQuiet.parts.kept; }
    std::uint64_t referenceSkipped() const { return reference_->__VlSymsp->ocdQuiet.parts.kept; }
    bool differs() const { return differs_; }
    const Bytes& received() const { return received_; }

private:
    template <typename F>
    void both(F&& f) {
        f(*fast_);
        f(*reference_);
    }

    std::unique_ptr<Vtestbench> fast_, reference_;
    std::unique_ptr<vt_state::StateLayout> layout_;
    Bytes received_;
    std::deque<std::uint8_t> pending_;
    bool high_ = false;
    bool differs_ = false;
    int holdoff_ = 0;
    long ticks_ = 0;
};

Bytes word(std::uint8_t command, std::uint32_t w) {
    return Bytes{command, static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16),
                 static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)};
}

const Bytes kAck = {0x06};

// With no client byte the debugger's edges are skipped; each command below moves it out of rest
// (reads, writes, an address, a stop with its dump and a go) and it comes back to rest after it. A
// byte that is no command moves only the channel's valid flag and byte: the debugger stays at rest,
// and its edges are skipped again with the new byte on the channel.
TEST(DebugQuiet, EdgesAtRestAreSkippedAndClientBytesWakeTheDebugger) {
    DebugPair pair(std::string(FIRMWARE_DIR) + "/bench_idle.srec");
    const std::uint64_t atStart = pair.skipped();
    pair.run(600);
    EXPECT_GT(pair.skipped() - atStart, 250u);

    struct Step {
        Bytes send;
        Bytes reply;        // the whole reply (empty: none)
        bool dump = false;  // in place of `reply`: a status dump, at least one byte
    };
    const Bytes id = {static_cast<std::uint8_t>(kOcdIdentification >> 24),
                      static_cast<std::uint8_t>(kOcdIdentification >> 16),
                      static_cast<std::uint8_t>(kOcdIdentification >> 8),
                      static_cast<std::uint8_t>(kOcdIdentification)};
    const Step steps[] = {
        {{0x76}, id},
        {{0x76}, id},  // the same byte again: only the channel's valid flag moves
        {word(0x61, 0xC0000010), kAck},
        {word(0x77, 0x12345678), kAck},
        {word(0x61, 0xC0000010), kAck},
        {{0x6D}, {0x12, 0x34, 0x56, 0x78}},
        {{0x62}, {}, true},  // stop: the harts' records are dumped
        {{0x66}, kAck},      // go
        {{0x55}, {}},        // no command: taken at rest, and no reply
    };
    for (const Step& step : steps) {
        const Bytes reply = pair.transact(step.send);
        ASSERT_FALSE(pair.differs());
        if (!step.dump) EXPECT_EQ(reply, step.reply) << "after command 0x" << std::hex << int(step.send[0]);
        else EXPECT_GE(reply.size(), 1u) << "after command 0x" << std::hex << int(step.send[0]);
        const std::uint64_t before = pair.skipped();
        pair.run(200);
        EXPECT_GT(pair.skipped() - before, 80u) << "at rest again after command 0x" << std::hex << int(step.send[0]);
    }
    EXPECT_EQ(pair.referenceSkipped(), 0u);
}

// A stop asked by hart 3 alone (its EBREAK, while harts 0 to 2 run on) reaches a debugger at rest:
// the debugger wakes, stops the harts and sends the status dump, as it does in the reference pass.
TEST(DebugQuiet, AStopAskedByTheLastHartAloneWakesTheDebuggerAtRest) {
    DebugPair pair(std::string(FIRMWARE_DIR) + "/ocd_late_ebreak.srec");
    const std::uint64_t atStart = pair.skipped();
    for (int i = 0; i < 200 && pair.received().empty() && !pair.differs(); ++i) pair.run(100);
    ASSERT_FALSE(pair.differs());
    EXPECT_GT(pair.skipped() - atStart, 250u) << "the debugger rested before the stop";
    ASSERT_FALSE(pair.received().empty()) << "no dump";
    EXPECT_EQ(pair.received()[0], 0x7E);
    pair.run(2000);
    EXPECT_FALSE(pair.differs());
}

}  // namespace
