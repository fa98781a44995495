// Differential check of the evaluation pass: two models run the same firmware as the host runs it,
// one with the evaluation pass, one with the reference pass (every trigger term tested on the signal
// bytes); after every tick, reset ticks included, their whole states must be equal byte for byte.
// Keep this check for every change made for speed.
//
// The pass also skips the blocks of a correlator unit that its last clock edge left unchanged, and
// blocks may skip work their last edge showed to be idle or take a short path at rest; the reference
// model runs every block in full (its pass calls every triggered block, and it is marked to run all
// blocks), so the firmware runs below check those skips and short paths as well. Some runs give both
// models the host's bytes (UART input, a debug client's commands), which wake the paths they reach.
//
// Runs: every firmware image the project builds (one test each), plus one given by the environment:
//   TLSIM_DIFF_IMAGE=<S-record or Intel HEX image> TLSIM_DIFF_TICKS=<ticks after reset>
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Driver.h"
#include "RomLoader.h"
#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "Vtestbench_eval_loops.h"
#include "member_table.h"
#include "reference_pass.h"
#include "state_layout.h"
#include "watched_state.h"

namespace {

using vt_state::Difference;
using vt_state::StateLayout;

// A difference as a failure message names it: the member, where it lies, both values.
std::string describe(const Difference& d) {
    std::ostringstream os;
    os << d.member << " (" << d.where << " + " << d.offset << d.part << "): pass 0x" << std::hex << d.fast
       << ", reference 0x" << d.reference;
    return os.str();
}

// The skip counters of the symbol table's records (edges, passes or runs a block was left out),
// so that a failure can name the skips taken in the tick that made the states differ.
bool isSkipCounter(const std::string& name) {
    const std::string last = name.substr(name.rfind('.') == std::string::npos ? 0 : name.rfind('.') + 1);
    for (const char* word : {"skip", "Skip", "kept", "followed", "unchanged", "Passes"})
        if (last.find(word) != std::string::npos) return true;
    return false;
}

// Two models driven alike: one evaluates with the pass, the other with the reference pass.
class ModelPair {
public:
    ModelPair() {
        fast_ = std::make_unique<Vtestbench>("FAST");
        reference_ = std::make_unique<Vtestbench>("REFERENCE");
        reference_->__VlSymsp->runAllBlocks = true;
        // The pass model takes the busy-hart step (hart/hart_step.h) wherever its case holds, so every
        // run here compares the step with the blocks; TLSIM_HART_STEP=0 compares the blocks alone.
        const char* step = std::getenv("TLSIM_HART_STEP");
        fast_->__VlSymsp->hartStep = !(step && std::strcmp(step, "0") == 0);
        layout_ = std::make_unique<StateLayout>(*fast_, *reference_);
        watched_ = std::make_unique<vt_state::WatchedState>(*layout_, *fast_, *reference_);
        for (const vt_state::MemberTable::Entry& e : vt_state::memberTable().bookkeeping())
            if (isSkipCounter(e.name)) counters_.push_back(&e);
        countersBefore_.resize(counters_.size());
    }

    Vtestbench& fast() { return *fast_; }
    Vtestbench& reference() { return *reference_; }
    const StateLayout& layout() const { return *layout_; }

    // Inputs as the host sets them (both models alike), then one evaluation of each.
    template <typename SetInputs>
    void tick(SetInputs&& set) {
        const auto* syms = reinterpret_cast<const unsigned char*>(fast_->__VlSymsp);
        for (std::size_t i = 0; i < counters_.size(); ++i)
            std::memcpy(countersBefore_[i].bytes, syms + counters_[i]->begin, bytes_of(*counters_[i]));
        set(*fast_);
        set(*reference_);
        fast_->eval();
        vt::eval_model(reference_->__VlSymsp, vt_reference::pass);
    }

    // The whole states compared (the ROM and RAM arrays' pages that either model wrote since the last
    // comparison, every other byte whole).
    bool differ(Difference& d) { return watched_->firstDifference(d); }

    // The fast model's skip counters that moved in the last tick: the blocks it left out there.
    std::string skipsInLastTick() const {
        std::string out;
        const auto* syms = reinterpret_cast<const unsigned char*>(fast_->__VlSymsp);
        for (std::size_t i = 0; i < counters_.size(); ++i) {
            const vt_state::MemberTable::Entry& e = *counters_[i];
            for (std::size_t at = 0; at + e.element <= bytes_of(e); at += e.element)
                if (std::memcmp(syms + e.begin + at, countersBefore_[i].bytes + at, e.element) != 0) {
                    std::string name = vt_state::memberTable().name(false, e.begin + at);
                    out += (out.empty() ? "" : ", ") + name.substr(0, name.find(" (byte"));
                }
        }
        return out.empty() ? "none" : out;
    }

private:
    std::unique_ptr<Vtestbench> fast_;
    std::unique_ptr<Vtestbench> reference_;
    std::unique_ptr<StateLayout> layout_;
    static std::size_t bytes_of(const vt_state::MemberTable::Entry& e) {
        return e.end - e.begin < sizeof(Counter::bytes) ? e.end - e.begin : sizeof(Counter::bytes);
    }
    struct Counter {
        unsigned char bytes[64];
    };
    std::vector<const vt_state::MemberTable::Entry*> counters_;
    std::vector<Counter> countersBefore_;
    std::unique_ptr<vt_state::WatchedState> watched_;  // last: its pages are released before the models go
};

struct FirmwareRun {
    std::string image;
    std::uint64_t ticks;  // clock-loop ticks after the reset ticks
};

// What the pass did with each correlator unit during a run: it skipped the unit on some clock edge,
// and it ran the unit's blocks again on a later clock edge (the unit woke).
struct UnitSkips {
    bool skipped[8] = {};
    bool woke[8] = {};
    std::uint64_t edges[8] = {};  // rising clock edges on which the unit was skipped
};

// The same for a block skipped as a whole (the FPUs' cycles, hart 0's FFT engine): skipped on some rising
// clock edge, and run again on a later one.
struct CycleSkips {
    std::uint64_t skipped = 0;  // rising clock edges whose cycle was skipped
    bool woke = false;
};

// What the pass did with the blocks of each hart held in reset (memory-access controller, pipeline
// registers, decode, execute and the memory stage's combinational blocks): it skipped them on some clock edge after the reset ticks, and it ran them again on
// a later clock edge (the hart woke).
struct HartSkips {
    bool skipped[4] = {};
    bool woke[4] = {};
};

// The host's inputs, given to both models alike after every tick in the order of the simulator's
// clock loop: bytes for the UART channels' receive lines (a channel's bytes from its start tick on,
// one per request and acknowledge, as UART::Handle::serviceTx offers them), then a debug client's
// commands on the debug channel (one byte at most every 32 ticks from tick 64, the request held until
// the acknowledge, as serviceDebugInput offers them; a command goes once the reply to the one before
// it is complete, as a client that waits for its answers sends them). Every decision is taken on
// the pass model's ports and stored into both models' ports, so both get the same bytes at the same
// ticks. What the chip sends back (UART output and debug replies) is collected from the pass model.
struct HostInputs {
    struct Uart {
        std::string bytes;       // to send, in order
        std::uint64_t from = 0;  // first tick (of the clock loop) at which a byte is offered
        std::size_t sent = 0;
        std::string received;    // what the chip sent on the channel
        bool high = false;
    };
    struct Command {
        std::vector<std::uint8_t> bytes;
        std::size_t reply = 0;  // reply bytes the debugger answers it with
    };
    Uart uart[3];
    std::vector<Command> commands;
    std::size_t command = 0, commandSent = 0, replyNeeded = 0;
    std::vector<std::uint8_t> replies;
    bool replyHigh = false;
    int holdoff = 0;
    std::uint64_t replyDoneAt = 0;  // tick at which the last command's reply was complete
    static constexpr std::uint64_t kReplyQuiet = 400;

    // The host's service after the clock loop's tick `loopTick` (0 for its first tick).
    void service(Vtestbench& fast, Vtestbench& reference, std::uint64_t loopTick) {
        Vtestbench* const models[2] = {&fast, &reference};
        const Vtestbench__Syms& s = *fast.__VlSymsp;
        const Vtestbench_amba_ux_console* consoles[3] = {&s.console0, &s.console1, &s.console2};
        for (int k = 0; k < 3; ++k) {
            Uart& u = uart[k];
            if (consoles[k]->rx_ready && !u.high) u.received.push_back(static_cast<char>(consoles[k]->rx_data));
            u.high = consoles[k]->rx_ready;
        }
        for (int k = 0; k < 3; ++k) {
            Uart& u = uart[k];
            const bool request = *txRequest(fast, k), ack = *txAck(fast, k);
            if (request && ack) {
                for (Vtestbench* m : models) *txRequest(*m, k) = 0;
            } else if (!request && !ack && loopTick >= u.from && u.sent < u.bytes.size()) {
                const CData byte = static_cast<CData>(u.bytes[u.sent++]);
                for (Vtestbench* m : models) {
                    *txData(*m, k) = byte;
                    *txRequest(*m, k) = 1;
                }
            }
        }
        if (s.dbgcon.rx_ready && !replyHigh) replies.push_back(s.dbgcon.rx_data);
        replyHigh = s.dbgcon.rx_ready;
        if (!fast.dbg_tx_request && holdoff == 0) {
            if (loopTick % 32 == 0 && loopTick >= 64 && nextDebugByte(loopTick)) {
                const CData byte = commands[command].bytes[commandSent++];
                for (Vtestbench* m : models) {
                    m->dbg_tx_data = byte;
                    m->dbg_tx_request = 1;
                }
            }
            return;
        }
        if (!fast.dbg_tx_request) --holdoff;
        if (fast.dbg_tx_ack) {
            for (Vtestbench* m : models) m->dbg_tx_request = 0;
            holdoff = 1;
        }
    }

    // Whether the client has a byte to send now: the rest of its command, or the next command once
    // the last one's reply is complete and the link has been quiet for a while (as a client that
    // reads the reply before it writes again: a byte offered while the debugger still sends is not
    // taken).
    bool nextDebugByte(std::uint64_t loopTick) {
        if (command < commands.size() && commandSent == commands[command].bytes.size()) {
            if (replies.size() < replyNeeded) return false;
            if (replyDoneAt == 0) replyDoneAt = loopTick;
            if (loopTick < replyDoneAt + kReplyQuiet) return false;
            replyDoneAt = 0;
            ++command;
            commandSent = 0;
        }
        if (command >= commands.size()) return false;
        if (commandSent == 0) replyNeeded += commands[command].reply;
        return true;
    }

    bool commandsDone() const {
        const bool sent = command >= commands.size()
                          || (command + 1 == commands.size() && commandSent == commands[command].bytes.size());
        return sent && replies.size() >= replyNeeded;
    }

    static CData* txRequest(Vtestbench& m, int k) {
        return k == 0 ? &m.uart_tx_request_0 : k == 1 ? &m.uart_tx_request_1 : &m.uart_tx_request_2;
    }
    static CData* txData(Vtestbench& m, int k) {
        return k == 0 ? &m.uart_tx_data_0 : k == 1 ? &m.uart_tx_data_1 : &m.uart_tx_data_2;
    }
    static const CData* txAck(const Vtestbench& m, int k) {
        return k == 0 ? &m.uart_tx_ack_0 : k == 1 ? &m.uart_tx_ack_1 : &m.uart_tx_ack_2;
    }
};

// The records of hart k's held blocks among the activity layer's (found by their names,
// "layer.<block>" and "layer.hart<k>_mem", the family change counts and the idle records of the FFT
// engine and the Viterbi decoder apart): each a vt_layer_rt::HeldRecord, whose skip count is its last word
// (with vt_layer::skips, its run's skips too, when it lies among held units side by side).
const std::vector<const vt_state::MemberTable::Entry*>& heldHartRecords(int k) {
    static std::vector<const vt_state::MemberTable::Entry*> found[4];
    static bool searched[4] = {};
    std::vector<const vt_state::MemberTable::Entry*>& out = found[k];
    if (searched[k]) return out;
    searched[k] = true;
    const std::string copy = "hart" + std::to_string(k) + "_";
    for (const vt_state::MemberTable::Entry& e : vt_state::memberTable().bookkeeping())
        if (e.name.rfind("layer.", 0) == 0 && e.name.rfind("layer.held_changes_", 0) != 0 &&
            e.name.find(copy) != std::string::npos && e.name.find(copy + "fft") == std::string::npos &&
            e.name.find(copy + "viterbi") == std::string::npos)
            out.push_back(&e);
    return out;
}

using AnyHeldRecord = vt_layer_rt::HeldRecord<1, 1>;
static_assert(offsetof(AnyHeldRecord, skipped) + sizeof(std::uint64_t) == sizeof(AnyHeldRecord),
              "a held record's skip count is its last word");

std::uint64_t heldSkips(const Vtestbench& m, const vt_state::MemberTable::Entry& e) {
    const auto* count = reinterpret_cast<const std::uint64_t*>(reinterpret_cast<const unsigned char*>(m.__VlSymsp) +
                                                                e.end - sizeof(std::uint64_t));
    return vt_layer::skips(m.__VlSymsp->layer, *count);
}

std::uint64_t hartSkipCount(const Vtestbench& m, int k) {
    std::uint64_t n = 0;
    for (const vt_state::MemberTable::Entry* e : heldHartRecords(k)) n += heldSkips(m, *e);
    return n;
}

// The host's sequence: first evaluation and 100 ticks with reset held, ROM image, then clock ticks
// with the pad loop-backs until the run ends or the tick count is reached. Returns the ticks run
// after reset; fails at the first tick after which the two states differ.
std::uint64_t runBoth(ModelPair& pair, const FirmwareRun& run, UnitSkips* skips = nullptr,
                      CycleSkips* fpuSkips = nullptr, CycleSkips* fftSkips = nullptr,
                      HartSkips* harts = nullptr, HostInputs* host = nullptr) {
    std::uint64_t tick = 0;
    Difference d;
    auto check = [&](const char* phase) {
        if (!pair.differ(d)) return true;
        ADD_FAILURE() << run.image << ": states differ after " << phase << " tick " << tick << " in "
                      << describe(d) << "; skipped in that tick: " << pair.skipsInLastTick();
        return false;
    };
    pair.tick([](Vtestbench& m) {
        m.rstn = 0;
        m.clk = 0;
    });
    if (!check("reset")) return 0;
    for (tick = 1; tick <= 100; ++tick) {
        pair.tick([](Vtestbench& m) { m.clk = !m.clk; });
        if (!check("reset")) return 0;
    }
    pair.fast().rstn = 1;
    pair.reference().rstn = 1;
    loadRom(pair.fast(), run.image);
    loadRom(pair.reference(), run.image);
    const Vtestbench__Syms& syms = *pair.fast().__VlSymsp;
    const FpuQuiet& fpuQuiet = pair.fast().__VlSymsp->fpuQuiet;
    for (tick = 1; tick <= run.ticks; ++tick) {
        std::uint64_t before[8];
        for (int u = 0; u < 8; ++u) before[u] = vt_unit_quiet::skipped(syms, u);
        const std::uint64_t fpuBefore = fpuQuiet.parts.kept;
        const std::uint64_t fftBefore = pair.fast().__VlSymsp->layer.sequent__core__hart0_fft.skipped;
        std::uint64_t hartBefore[4];
        for (int k = 0; harts && k < 4; ++k) hartBefore[k] = hartSkipCount(pair.fast(), k);
        pair.tick([](Vtestbench& m) { m.clk = !m.clk; });
        if (!check("clock")) return tick;
        if (fpuSkips && pair.fast().clk) {
            if (fpuQuiet.parts.kept != fpuBefore) ++fpuSkips->skipped;
            else if (fpuSkips->skipped) fpuSkips->woke = true;
        }
        if (fftSkips && pair.fast().clk) {
            if (pair.fast().__VlSymsp->layer.sequent__core__hart0_fft.skipped != fftBefore) ++fftSkips->skipped;
            else if (fftSkips->skipped) fftSkips->woke = true;
        }
        for (int u = 0; skips && pair.fast().clk && u < 8; ++u) {
            if (vt_unit_quiet::skipped(syms, u) != before[u]) {
                skips->skipped[u] = true;
                ++skips->edges[u];
            } else if (skips->skipped[u]) skips->woke[u] = true;
        }
        for (int k = 0; harts && pair.fast().clk && k < 4; ++k) {
            if (hartSkipCount(pair.fast(), k) != hartBefore[k]) harts->skipped[k] = true;
            else if (harts->skipped[k]) harts->woke[k] = true;
        }
        if (host) host->service(pair.fast(), pair.reference(), tick - 1);
        loopbackGpio(pair.fast());
        loopbackPins(pair.fast());
        loopbackGpio(pair.reference());
        loopbackPins(pair.reference());
        if (pair.fast().sim_finish) break;
    }
    return tick;
}

// The firmware runs: every image of the build's firmware manifest (written by add_firmware,
// cmake/firmware.cmake) with a differential budget, run until it ends or for that many ticks:
// `differential=TICKS` runs its S-record file, `differential_ihex=TICKS` its Intel HEX file.
std::vector<FirmwareRun> readManifestRuns() {
    const std::string path = std::string(FIRMWARE_DIR) + "/manifest.txt";
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read the firmware manifest %s\n", path.c_str());
        std::exit(2);
    }
    std::vector<FirmwareRun> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, field;
        if (!(fields >> name) || name[0] == '#') continue;
        while (fields >> field) {
            const std::size_t eq = field.find('=');
            const std::string key = field.substr(0, eq);
            if (eq == std::string::npos || (key != "differential" && key != "differential_ihex")) continue;
            const std::string ext = key == "differential" ? ".srec" : ".ihex";
            const std::uint64_t ticks = std::strtoull(field.c_str() + eq + 1, nullptr, 10);
            out.push_back({std::string(FIRMWARE_DIR) + "/" + name + ext, ticks});
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "the firmware manifest %s names no differential run\n", path.c_str());
        std::exit(2);
    }
    return out;
}

const std::vector<FirmwareRun>& manifestRuns() {
    static const std::vector<FirmwareRun> runs = readManifestRuns();
    return runs;
}

void PrintTo(const FirmwareRun& run, std::ostream* os) { *os << run.image << " (" << run.ticks << " ticks)"; }

std::vector<FirmwareRun> runs() {
    std::vector<FirmwareRun> out = manifestRuns();
    const char* image = std::getenv("TLSIM_DIFF_IMAGE");
    const char* ticks = std::getenv("TLSIM_DIFF_TICKS");
    if (image && *image) out.push_back({image, ticks ? std::strtoull(ticks, nullptr, 10) : 10000});
    return out;
}

class DifferentialRun : public ::testing::TestWithParam<FirmwareRun> {};

TEST_P(DifferentialRun, PassAndReferencePassKeepEqualStatesEveryTick) {
    const FirmwareRun& run = GetParam();
    ModelPair pair;
    // The comparison covers the state, not the pointers: every instance holds its symbol-table
    // pointer, and the cell pointers of the instance tree are eleven more.
    EXPECT_EQ(pair.layout().pointerCount(), 12u + 11u);
    // The pass compares the sampled copies as one block of this many bytes.
    EXPECT_EQ(&pair.fast().__Vclklast__finish_flag - &pair.fast().__VinpClk__finish_flag,
              static_cast<std::ptrdiff_t>(Vtestbench::kSampledCopyBytes));
    EXPECT_GT(pair.layout().bytes(), sizeof(Vtestbench__Syms) * 9 / 10);
    const std::uint64_t ran = runBoth(pair, run);
    EXPECT_EQ(pair.fast().sim_finish, pair.reference().sim_finish);
    if (!pair.fast().sim_finish) { EXPECT_EQ(ran, run.ticks + 1) << "the run stopped early"; }
}

INSTANTIATE_TEST_SUITE_P(Firmware, DifferentialRun, ::testing::ValuesIn(runs()),
                         [](const ::testing::TestParamInfo<FirmwareRun>& info) {
                             std::string name = info.param.image.substr(info.param.image.rfind('/') + 1);
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return info.index == manifestRuns().size() ? "environment_" + name : name;
                         });

// The skip of quiet correlator units is taken: units that no firmware touches are skipped, all eight
// at once on nearly every clock edge, and a unit that gets commands is skipped between them and runs
// again when one arrives.
TEST(Differential, QuietUnitsAreSkippedAndWakeOnCommands) {
    ModelPair pair;
    UnitSkips busy;
    const std::uint64_t ran = runBoth(pair, {std::string(FIRMWARE_DIR) + "/bench_busy4.srec", 4000}, &busy);
    for (int u = 0; u < 8; ++u) EXPECT_TRUE(busy.skipped[u]) << "unit " << u;
    EXPECT_GT(pair.fast().__VlSymsp->unitQuiet.shared.allQuietPasses, ran / 2 - 50);

    ModelPair commanded;
    UnitSkips regs;
    runBoth(commanded, {std::string(FIRMWARE_DIR) + "/gnss_regs.srec", 8000}, &regs);
    EXPECT_TRUE(commanded.fast().sim_finish);
    EXPECT_TRUE(regs.skipped[0]);
    EXPECT_TRUE(regs.woke[0]);
    EXPECT_GT(commanded.fast().__VlSymsp->unitQuiet.shared.allQuietPasses, 0u);
}

// Units held in reset are skipped while their samples move: the playback moves every unit's streams
// on nearly every clock, and the units of the harts that never start copy their stream into their
// sample registers, which nothing reads in reset; their other blocks are left out.
TEST(Differential, UnitsHeldInResetAreSkippedWhileTheirSamplesMove) {
    ModelPair pair;
    UnitSkips skips;
    const std::uint64_t ran = runBoth(pair, {std::string(FIRMWARE_DIR) + "/held_units.srec", 12000}, &skips);
    for (int u = 2; u < 8; ++u) EXPECT_GT(skips.edges[u], ran / 2 - 50) << "unit " << u;
}

// The FPUs' skip is taken: with no floating-point work (the benchmark's integer loops) nearly every
// clock's cycle is skipped; the floating-point check runs operations between skipped stretches, so
// the FPUs wake for them. The reference model never skips.
TEST(Differential, QuietFpusAreSkippedAndWakeOnOperations) {
    ModelPair pair;
    CycleSkips busy;
    const std::uint64_t ran = runBoth(pair, {std::string(FIRMWARE_DIR) + "/bench_busy4.srec", 4000}, nullptr, &busy);
    EXPECT_GT(busy.skipped, ran / 2 - 50);
    EXPECT_EQ(pair.reference().__VlSymsp->fpuQuiet.parts.kept, 0u);

    ModelPair fp;
    CycleSkips ops;
    runBoth(fp, {std::string(FIRMWARE_DIR) + "/fp_check.srec", 20000}, nullptr, &ops);
    EXPECT_TRUE(fp.fast().sim_finish);
    EXPECT_GT(ops.skipped, 100u);
    EXPECT_TRUE(ops.woke);
}

// Hart 0's FFT engine is skipped while it waits for a command (the idle firmware never gives one),
// and the transform firmware wakes it with its register writes and runs its transfers and
// transforms; the reference model never skips.
TEST(Differential, IdleFftEngineIsSkippedAndWakesOnCommands) {
    ModelPair idle;
    CycleSkips waiting;
    const std::uint64_t ran = runBoth(idle, {std::string(FIRMWARE_DIR) + "/bench_idle.srec", 3000}, nullptr, nullptr,
                                      &waiting);
    EXPECT_GT(waiting.skipped, ran / 2 - 100);
    EXPECT_EQ(idle.reference().__VlSymsp->layer.sequent__core__hart0_fft.skipped, 0u);

    ModelPair fft;
    CycleSkips commanded;
    runBoth(fft, {std::string(FIRMWARE_DIR) + "/gnss_fft.srec", 50000}, nullptr, nullptr, &commanded);
    EXPECT_TRUE(fft.fast().sim_finish);
    EXPECT_GT(commanded.skipped, 100u);
    EXPECT_TRUE(commanded.woke);
}

// The sample capture unit's edge is skipped while the unit idles and runs again when a hart
// writes its registers: the status image programs it and starts and stops captures, the transfer
// image moves samples through master 4. The reference model never skips it.
TEST(Differential, IdleSampleCaptureIsSkippedAndWakesOnRegisterWrites) {
    for (const char* image : {"sample_status.srec", "sample_transfer.srec"}) {
        ModelPair pair;
        runBoth(pair, {std::string(FIRMWARE_DIR) + "/" + image, 40000});
        EXPECT_TRUE(pair.fast().sim_finish) << image;
        const auto& fast = pair.fast().__VlSymsp->apbQuiet.sample_capture;
        EXPECT_GT(fast.parts.kept, 1000u) << image;
        EXPECT_GT(fast.woke, 0u) << image;
        EXPECT_EQ(pair.reference().__VlSymsp->apbQuiet.sample_capture.parts.kept, 0u) << image;
    }
}

// A reset that comes while the sample capture unit and the I2C slave idle (their records armed
// and skipping) writes their registers outside their edges: the records must not skip the first
// edges after it. GPIO pin 0 and the slave's lines are held high, so before the reset the unit's
// GPIO synchroniser and the slave's line synchronisers hold 1s, which the reset clears while the
// pins stay as they were; the edges after the release must load them again. The reference model
// never skips; both models' states stay equal every tick.
TEST(Differential, IdleSampleCaptureAndI2cSlaveWakeAfterAReset) {
    ModelPair pair;
    runBoth(pair, {std::string(FIRMWARE_DIR) + "/bench_idle.srec", 600});
    const ApbQuiet& quiet = pair.fast().__VlSymsp->apbQuiet;
    const Vtestbench_processor_core& core = pair.fast().__VlSymsp->core;
    const Vtestbench_amba_apb0_peripherals& apb0 = pair.fast().__VlSymsp->apb0;
    Difference d;
    auto run = [&](unsigned ticks, CData rstn) {
        for (unsigned t = 0; t < ticks; ++t) {
            pair.tick([rstn](Vtestbench& m) {
                m.clk = !m.clk;
                m.rstn = rstn;
                m.gpio_in |= 1;
                m.i2c_slave_scl_in = 1;
                m.i2c_slave_sda_in = 1;
            });
            if (pair.differ(d)) {
                ADD_FAILURE() << "states differ in " << describe(d) << "; skipped in that tick: "
                              << pair.skipsInLastTick();
                return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(run(200, 1));
    EXPECT_EQ(core.cap_gpio_in, 1);
    EXPECT_EQ(apb0.i2c_slave_scl_s2, 1);
    const std::uint64_t captureSkipped = quiet.sample_capture.parts.kept;
    const std::uint64_t slaveSkipped = vt_layer::skips(pair.fast().__VlSymsp->layer, pair.fast().__VlSymsp->layer.sequent__apb0__i2c_slave.skipped);
    ASSERT_TRUE(run(40, 1));
    EXPECT_GE(quiet.sample_capture.parts.kept, captureSkipped + 19) << "the idle unit skips its edges";
    EXPECT_GE(vt_layer::skips(pair.fast().__VlSymsp->layer, pair.fast().__VlSymsp->layer.sequent__apb0__i2c_slave.skipped), slaveSkipped + 19)
        << "the idle slave skips its edges";

    ASSERT_TRUE(run(20, 0));
    EXPECT_EQ(core.cap_gpio_in, 0) << "the reset clears the synchroniser";
    EXPECT_EQ(apb0.i2c_slave_scl_s2, 0) << "the reset clears the synchroniser";
    ASSERT_TRUE(run(200, 1));
    EXPECT_EQ(core.cap_gpio_in, 1) << "the unit's edges run again after the reset";
    EXPECT_EQ(apb0.i2c_slave_scl_s2, 1) << "the slave's edges run again after the reset";
    EXPECT_EQ(pair.reference().__VlSymsp->apbQuiet.sample_capture.parts.kept, 0u);
    EXPECT_EQ(vt_layer::skips(pair.reference().__VlSymsp->layer, pair.reference().__VlSymsp->layer.sequent__apb0__i2c_slave.skipped), 0u);
}

// The run of the serial peripherals' and timers' clocked blocks skips as a whole while all of them
// idle: on the idle firmware nearly every rising edge; the images that use a peripheral skip the run
// between their accesses and run that peripheral's block again when one comes. The glue after the
// run (group outputs, read-word copies, ready bits) skips with the blocks it reads, and the six
// register ports skip while their peripherals' blocks skip and the bus stays as it was; an access
// wakes them. The reference model never skips; both models' states stay equal every tick.
TEST(Differential, IdleSerialAndTimerRunIsSkippedAsOneAndWakesOnAccesses) {
    // The fifteen glue steps that follow the run's blocks with no reads of their own.
    const auto glueSkipped = [](const VtLayer& l) {
        return vt_layer::skips(l, l.sequent__apb0__i2c_master_rdata_to_decoder_skipped) + vt_layer::skips(l, l.sequent__apb0__i2c_master_ready_skipped) +
               l.sequent__apb0__uart0_txd_ready.skipped + l.sequent__apb0__uart1_txd_ready.skipped +
               l.sequent__apb0__uart2_txd_ready.skipped + vt_layer::skips(l, l.sequent__apb0__spi0_ready_skipped) +
               vt_layer::skips(l, l.sequent__apb0__spi1_ready_skipped) + vt_layer::skips(l, l.multiclk__apb0__uart_group_outputs_skipped) +
               vt_layer::skips(l, l.multiclk__apb0__uart_rdata_to_decoder_skipped) + vt_layer::skips(l, l.multiclk__apb0__spi_group_outputs_skipped) +
               vt_layer::skips(l, l.multiclk__apb0__spi_rdata_to_decoder_skipped) + vt_layer::skips(l, l.multiclk__apb0__timer32_group_outputs_skipped) +
               vt_layer::skips(l, l.multiclk__apb0__timer32_rdata_to_decoder_skipped) + vt_layer::skips(l, l.multiclk__apb0__timer16_group_outputs_skipped) +
               vt_layer::skips(l, l.multiclk__apb0__timer16_rdata_to_decoder_skipped);
    };
    ModelPair idle;
    const std::uint64_t ran = runBoth(idle, {std::string(FIRMWARE_DIR) + "/bench_idle.srec", 3000});
    const VtLayer& idleLayer = idle.fast().__VlSymsp->layer;
    EXPECT_GT(vt_layer::skips(idleLayer, idleLayer.apb_run.skipped), ran / 2 - 100);
    EXPECT_GT(glueSkipped(idleLayer), 15 * (ran / 2 - 100)) << "fifteen glue blocks per rising edge";
    EXPECT_GT(idleLayer.apb_ports.skipped, ran / 2 - 100);
    EXPECT_GT(idleLayer.multiclk__apb0__dma_request_vectors.skipped, ran / 2 - 100);
    EXPECT_GT(idleLayer.multiclk__apb0__irq_or.skipped, ran / 2 - 100);
    EXPECT_GT(idleLayer.sequent__apb0__dma_status.skipped, ran / 2 - 100);
    const VtLayer& idleFull = idle.reference().__VlSymsp->layer;
    EXPECT_EQ(vt_layer::skips(idleFull, idleFull.apb_run.skipped), 0u);
    EXPECT_EQ(glueSkipped(idleFull), 0u);
    EXPECT_EQ(idleFull.apb_ports.skipped, 0u);
    EXPECT_EQ(idleFull.multiclk__apb0__dma_request_vectors.skipped + idleFull.multiclk__apb0__irq_or.skipped +
                  idleFull.sequent__apb0__dma_status.skipped,
              0u);

    const struct {
        const char* image;
        std::uint64_t ticks;
        std::uint64_t (*woke)(const VtLayer&);
    } cases[] = {
        {"spi_loop.srec", 12000, [](const VtLayer& l) { return l.sequent__apb0__spi0.woke; }},
        {"dma_uart.srec", 12000, [](const VtLayer& l) { return l.sequent__apb0__uart0_frame.woke; }},
        {"apb_timer_irq.srec", 12000, [](const VtLayer& l) { return l.sequent__apb0__timer32_0.woke; }},
    };
    for (const auto& c : cases) {
        ModelPair pair;
        runBoth(pair, {std::string(FIRMWARE_DIR) + "/" + c.image, c.ticks});
        const VtLayer& fast = pair.fast().__VlSymsp->layer;
        EXPECT_GT(vt_layer::skips(fast, fast.apb_run.skipped), 100u) << c.image;
        EXPECT_GT(c.woke(fast), 0u) << c.image;
        EXPECT_GT(glueSkipped(fast), 100u) << c.image;
        EXPECT_GT(fast.apb_ports.skipped, 100u) << c.image;
        EXPECT_GT(fast.apb_ports.woke, 0u) << c.image;
        EXPECT_GT(fast.multiclk__apb0__irq_or.skipped, 100u) << c.image;
        const VtLayer& full = pair.reference().__VlSymsp->layer;
        EXPECT_EQ(vt_layer::skips(full, full.apb_run.skipped), 0u) << c.image;
        EXPECT_EQ(glueSkipped(full), 0u) << c.image;
        EXPECT_EQ(full.apb_ports.skipped, 0u) << c.image;
    }
}

// The GPIO, counter, watchdog, I2C slave and DMA master steps skip as one while all of them idle,
// and the comparisons, per-pin fields and pin cells after them with them: on the idle firmware nearly
// every rising edge; the GPIO loop-back and watchdog images skip them between their accesses, and the
// step that an access or a pin reaches runs again. The reference model never skips; both models'
// states stay equal every tick.
TEST(Differential, IdleGpioCounterWatchdogAndI2cSlaveStepsSkipAsOneAndWakeOnAccesses) {
    const auto glueSkipped = [](const VtLayer& l) {
        return vt_layer::skips(l, l.sequent__apb0__counter_watchdog_compares_skipped) + vt_layer::skips(l, l.sequent__apb0__gpio_fields_skipped) +
               vt_layer::skips(l, l.multiclk__apb0__gpio_pin_cells_skipped);
    };
    ModelPair idle;
    const std::uint64_t ran = runBoth(idle, {std::string(FIRMWARE_DIR) + "/bench_idle.srec", 3000});
    EXPECT_GT(vt_layer::skips(idle.fast().__VlSymsp->layer, idle.fast().__VlSymsp->layer.periph_steps.skipped), ran / 2 - 100);
    EXPECT_GT(glueSkipped(idle.fast().__VlSymsp->layer), 3 * (ran / 2 - 100)) << "three glue steps per rising edge";
    EXPECT_EQ(vt_layer::skips(idle.reference().__VlSymsp->layer, idle.reference().__VlSymsp->layer.periph_steps.skipped), 0u);
    EXPECT_EQ(glueSkipped(idle.reference().__VlSymsp->layer), 0u);

    const struct {
        const char* image;
        std::uint64_t ticks;
        std::uint64_t (*woke)(const VtLayer&);
    } cases[] = {
        {"gpio_loop.srec", 12000, [](const VtLayer& l) { return l.sequent__apb0__gpio.woke; }},
        {"wdt_reset.srec", 12000, [](const VtLayer& l) { return l.sequent__apb0__watchdog.woke; }},
    };
    for (const auto& c : cases) {
        ModelPair pair;
        runBoth(pair, {std::string(FIRMWARE_DIR) + "/" + c.image, c.ticks});
        const VtLayer& fast = pair.fast().__VlSymsp->layer;
        EXPECT_GT(vt_layer::skips(fast, fast.periph_steps.skipped), 100u) << c.image;
        EXPECT_GT(c.woke(fast), 0u) << c.image;
        EXPECT_GT(vt_layer::skips(fast, fast.sequent__apb0__gpio_fields_skipped), 100u) << c.image;
        EXPECT_EQ(vt_layer::skips(pair.reference().__VlSymsp->layer, pair.reference().__VlSymsp->layer.periph_steps.skipped), 0u) << c.image;
    }
}

// Timer 0's pin routing follows the timer's clocked block: it is left out at the edges the block skips
// and runs at the edges it runs: the timer image starts 32-bit timer 0, whose channel enables rise with
// its run bit and fall when it stops; pins 4-7's alternate-function enables follow them at the same edge,
// and once the stopped timer rests the routing is left out again. The reference model never leaves it
// out; both models' states stay equal every tick.
TEST(Differential, TimerPinRoutingIsLeftOutWhileItsChannelsHoldAndFollowsThem) {
    ModelPair pair;
    runBoth(pair, {std::string(FIRMWARE_DIR) + "/apb_timer_irq.srec", 200});
    const VtLayer& layer = pair.fast().__VlSymsp->layer;
    const auto routingSkipped = [&layer] { return vt_layer::skips(layer, layer.sequent__simtop__timer32_0_pin_outputs_skipped); };
    const auto timerSkipped = [&layer] { return vt_layer::skips(layer, layer.sequent__apb0__timer32_0.skipped); };
    const Vtestbench_amba_apb0_peripherals& apb0 = pair.fast().__VlSymsp->apb0;
    const Vtestbench_tlproc_simulator_top& top = pair.fast().__VlSymsp->simtop;
    const std::uint64_t skippedAtBoot = routingSkipped();
    EXPECT_GT(skippedAtBoot, 0u);
    std::uint64_t skippedBeforeStart = 0, skippedAtStop = 0;
    bool started = false, stopped = false;
    int afterStop = 0;
    Difference d;
    for (int t = 0; t < 24000 && !pair.fast().sim_finish && afterStop < 400; ++t) {
        const std::uint64_t timerBefore = timerSkipped(), routingBefore = routingSkipped();
        pair.tick([](Vtestbench& m) { m.clk = !m.clk; });
        ASSERT_FALSE(pair.differ(d)) << "states differ in " << describe(d) << "; skipped in that tick: "
                                     << pair.skipsInLastTick();
        if (pair.fast().clk) {
            // The pins follow the enables as the edge leaves them (all four or none).
            const unsigned oe = apb0.timer32_ch_oe & 0xF;
            const unsigned pins = (top.pin_alt_oe[0] >> 12) & 0xFFF;  // pins 4-7: function 1 in bits 0, 3, 6, 9
            EXPECT_EQ(pins, oe == 0xF ? 0x249u : 0u) << "tick " << t;
            // Left out exactly when the timer's block is.
            EXPECT_EQ(routingSkipped() - routingBefore, timerSkipped() - timerBefore) << "tick " << t;
            if (!started && oe == 0xF) {
                started = true;
                skippedBeforeStart = routingSkipped();
            } else if (started && !stopped && oe == 0) {
                stopped = true;
                skippedAtStop = routingSkipped();
            }
        }
        if (stopped) ++afterStop;
        loopbackGpio(pair.fast());
        loopbackPins(pair.fast());
        loopbackGpio(pair.reference());
        loopbackPins(pair.reference());
    }
    ASSERT_TRUE(started && stopped);
    EXPECT_GT(skippedBeforeStart, skippedAtBoot) << "left out before the start";
    EXPECT_GT(routingSkipped(), skippedAtStop + 50) << "left out again once the stopped timer rests";
    EXPECT_EQ(pair.reference().__VlSymsp->layer.sequent__simtop__timer32_0_pin_outputs_skipped, 0u);
}

// The harts' engines held in reset keep their reset values without writing them again, and the
// first edge after the release ends the hold: on the benchmark, hart 0's engines leave reset when
// the chip starts and the other harts' engines stay in reset (the FFT engines and Viterbi decoders
// as declared steps whose edges are skipped). The reference model writes them at every edge; both
// models' states stay equal every tick.
TEST(Differential, EnginesHeldInResetKeepTheirValuesUntilReleased) {
    ModelPair pair;
    runBoth(pair, {std::string(FIRMWARE_DIR) + "/bench_busy4.srec", 2000});
    const EngineResetHolds& fast = pair.fast().__VlSymsp->engineResetHolds;
    const EngineResetHolds& full = pair.reference().__VlSymsp->engineResetHolds;
    const struct {
        const char* engine;
        const EngineResetHold& fast;
        const EngineResetHold& full;
    } engines[] = {{"ise", fast.ise, full.ise}};
    for (const auto& e : engines) {
        // Hart 0's extension control keeps its reset values while it is held; those of harts 1-3 are
        // declared held steps (below), whose edges in reset are skipped after the first.
        EXPECT_GT(e.fast.parts.kept, 10u) << e.engine;
        EXPECT_EQ(e.full.parts.kept, 0u) << e.engine;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ((e.fast.parts.armed >> k) & 1, k != 0 ? 1u : 0u) << e.engine << " of hart " << k;
            EXPECT_EQ(e.full.parts.armed, 0u) << e.engine;
        }
    }
    // The FFT engines, the Viterbi decoders and the extension controls of harts 1-3 are declared
    // steps: held in reset, their edges are skipped but the first.
    const VtLayer& layer = pair.fast().__VlSymsp->layer;
    const VtLayer& reference = pair.reference().__VlSymsp->layer;
    const struct {
        const char* engine;
        std::uint64_t fast[4], full[4];
    } declared[] = {
        {"fft",
         {layer.sequent__core__hart0_fft.skipped, vt_layer::skips(layer, layer.sequent__core__hart1_fft.skipped),
          vt_layer::skips(layer, layer.sequent__core__hart2_fft.skipped), vt_layer::skips(layer, layer.sequent__core__hart3_fft.skipped)},
         {reference.sequent__core__hart0_fft.skipped, vt_layer::skips(reference, reference.sequent__core__hart1_fft.skipped),
          vt_layer::skips(reference, reference.sequent__core__hart2_fft.skipped), vt_layer::skips(reference, reference.sequent__core__hart3_fft.skipped)}},
        {"viterbi",
         {layer.sequent__core__hart0_viterbi.skipped, vt_layer::skips(layer, layer.sequent__core__hart1_viterbi.skipped),
          vt_layer::skips(layer, layer.sequent__core__hart2_viterbi.skipped), vt_layer::skips(layer, layer.sequent__core__hart3_viterbi.skipped)},
         {reference.sequent__core__hart0_viterbi.skipped, vt_layer::skips(reference, reference.sequent__core__hart1_viterbi.skipped),
          vt_layer::skips(reference, reference.sequent__core__hart2_viterbi.skipped), vt_layer::skips(reference, reference.sequent__core__hart3_viterbi.skipped)}},
        {"ise",
         {0, vt_layer::skips(layer, layer.sequent__core__hart1_gnss_extension_control.skipped),
          vt_layer::skips(layer, layer.sequent__core__hart2_gnss_extension_control.skipped),
          vt_layer::skips(layer, layer.sequent__core__hart3_gnss_extension_control.skipped)},
         {0, vt_layer::skips(reference, reference.sequent__core__hart1_gnss_extension_control.skipped),
          vt_layer::skips(reference, reference.sequent__core__hart2_gnss_extension_control.skipped),
          vt_layer::skips(reference, reference.sequent__core__hart3_gnss_extension_control.skipped)}}};
    for (const auto& e : declared) {
        for (int k = 1; k < 4; ++k) EXPECT_GT(e.fast[k], 500u) << e.engine << " of hart " << k;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(e.full[k], 0u) << e.engine << " of hart " << k;
    }
}

// The blocks of harts held in reset are skipped: on the idle firmware, harts 1-3 are never started and
// their blocks are skipped on every clock edge but the first; on the firmware that starts them, they
// are skipped until hart 0 starts them through device 1, and run from the edge of their start on. The
// reference model runs them at every edge; both models' states stay equal every tick.
TEST(Differential, HartsHeldInResetAreSkippedAndWakeOnTheirStart) {
    ModelPair idle;
    HartSkips held;
    runBoth(idle, {std::string(FIRMWARE_DIR) + "/bench_idle.srec", 3000}, nullptr, nullptr, nullptr, &held);
    for (int k = 1; k < 4; ++k) {
        EXPECT_TRUE(held.skipped[k]) << "hart " << k;
        EXPECT_FALSE(held.woke[k]) << "hart " << k;
        // 1500 rising edges after the reset ticks, and 50 in them: all but the first few are skipped
        // (a held step arms after a run in reset that changed nothing; the steps reading what another
        // writes follow its change count).
        const std::vector<const vt_state::MemberTable::Entry*>& records = heldHartRecords(k);
        // Among them the datapath with its post stage, and the sample streams' delay lines once they
        // hold their sources (the auxiliary channels and the playback sample stay at 0 on this firmware).
        EXPECT_GE(records.size(), k == 3 ? 13u : 14u) << "hart " << k << ": the layer's held steps (hart 3 has no request export)";
        for (const vt_state::MemberTable::Entry* e : records) EXPECT_GE(heldSkips(idle.fast(), *e), 1500u) << e->name;
    }
    // Hart 0 leaves reset first and runs in every workload: its blocks are plain, with no held records.
    EXPECT_TRUE(heldHartRecords(0).empty());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(hartSkipCount(idle.reference(), k), 0u) << "the reference runs every block";

    // Set to run every block while its records are armed, the fast model skips nothing from its next
    // pass on (the layer's inline tests rest on no record being armed in such a model).
    idle.fast().__VlSymsp->runAllBlocks = true;
    std::uint64_t before[4];
    for (int k = 1; k < 4; ++k) before[k] = hartSkipCount(idle.fast(), k);
    for (int i = 0; i < 8; ++i) {
        idle.tick([](Vtestbench& m) { m.clk = !m.clk; });
        Difference d;
        ASSERT_FALSE(idle.differ(d)) << "tick " << i << " after the switch: " << describe(d);
    }
    for (int k = 1; k < 4; ++k) EXPECT_EQ(hartSkipCount(idle.fast(), k), before[k]) << "hart " << k;

    ModelPair started;
    HartSkips woken;
    runBoth(started, {std::string(FIRMWARE_DIR) + "/multihart.srec", 12000}, nullptr, nullptr, nullptr, &woken);
    for (int k = 1; k < 4; ++k) {
        EXPECT_TRUE(woken.skipped[k]) << "hart " << k;
        EXPECT_TRUE(woken.woke[k]) << "hart " << k;
        EXPECT_TRUE(started.fast().__VlSymsp->core.hart_rstn[k]) << "hart " << k;
    }
}

// The sample streams' delay lines of a held hart are left out while their last step left them as they
// were and their sources keep their values; a source that moves (an auxiliary channel's byte or valid
// bit, the playback sample, set alike in both models as a channel's or the playback's own edge would)
// steps them again from the next edge, until they hold the new values. The states stay equal every
// tick. (The playback's valid bit is left alone here: the idle capture unit's own skip keeps it.)
TEST(Differential, HeldHartsSampleLinesWakeWhenASourceMoves) {
    ModelPair pair;
    runBoth(pair, {std::string(FIRMWARE_DIR) + "/bench_idle.srec", 400});
    const VtLayer& layer = pair.fast().__VlSymsp->layer;
    const decltype(layer.sequent__core__hart1_sample_lines)* const lines[4] = {
        nullptr, &layer.sequent__core__hart1_sample_lines,
        &layer.sequent__core__hart2_sample_lines, &layer.sequent__core__hart3_sample_lines};
    const struct {
        const char* source;
        void (*set)(Vtestbench_processor_core&);
    } moves[] = {
        {"channel 3's byte", [](Vtestbench_processor_core& c) { c.aux_chan_data[3] = 0x5A; }},
        {"channel 6's valid bit", [](Vtestbench_processor_core& c) { c.aux_chan_valid |= 1u << 6; }},
        {"playback sample", [](Vtestbench_processor_core& c) { c.play_sample = 0xC3; }},
    };
    Difference d;
    for (const auto& m : moves) {
        SCOPED_TRACE(m.source);
        for (int k = 1; k < 4; ++k) ASSERT_TRUE(lines[k]->armed) << "hart " << k;
        m.set(pair.fast().__VlSymsp->core);
        m.set(pair.reference().__VlSymsp->core);
        std::uint64_t before[4];
        for (int k = 1; k < 4; ++k) before[k] = vt_layer::skips(layer, lines[k]->skipped);
        // Two ticks: the next rising edge steps the lines.
        for (int t = 0; t < 2; ++t) {
            pair.tick([](Vtestbench& top) { top.clk = !top.clk; });
            ASSERT_FALSE(pair.differ(d)) << describe(d) << "; skipped in that tick: " << pair.skipsInLastTick();
        }
        for (int k = 1; k < 4; ++k) EXPECT_EQ(vt_layer::skips(layer, lines[k]->skipped), before[k]) << "hart " << k;
        // Three more edges fill the lines with the new values; the next ones leave them out again.
        for (int t = 0; t < 12; ++t) {
            pair.tick([](Vtestbench& top) { top.clk = !top.clk; });
            ASSERT_FALSE(pair.differ(d)) << describe(d) << "; skipped in that tick: " << pair.skipsInLastTick();
        }
        for (int k = 1; k < 4; ++k) EXPECT_GT(vt_layer::skips(layer, lines[k]->skipped), before[k]) << "hart " << k;
    }
}

// On a pass with no edge (the falling half of every clock) the harts' hazards block and the read-index
// unpacking after it are skipped while the bytes that can move after their runs keep their values:
// on the idle firmware nearly every falling pass skips them. A reset falling while clk is low is an
// edge: that pass runs them. The instruction-set check's atomic minimum and maximum operations move
// the atomic result word on falling passes (it follows the comparison bit of the pass before): those
// passes run them too. The reference
// model never skips; both models' states stay equal every tick.
TEST(Differential, FallingPassesSkipTheHazardsBlockAndWakeOnEdgesAndMovedInputs) {
    ModelPair idle;
    const std::uint64_t ran = runBoth(idle, {std::string(FIRMWARE_DIR) + "/bench_idle.srec", 3000});
    const auto& quiet = idle.fast().__VlSymsp->layer.combo__core__hazards_bus_arbiter;
    EXPECT_GT(quiet.skipped, ran / 2 - 50);
    EXPECT_EQ(idle.reference().__VlSymsp->layer.combo__core__hazards_bus_arbiter.skipped, 0u);

    // Bring clk low, then a pass with nothing changed (skipped), then the reset falling (run).
    Difference d;
    if (idle.fast().clk) idle.tick([](Vtestbench& m) { m.clk = 0; });
    std::uint64_t before = quiet.skipped;
    idle.tick([](Vtestbench&) {});
    EXPECT_EQ(quiet.skipped, before + 1) << "a pass with no edge and nothing moved";
    before = quiet.skipped;
    const std::uint64_t wokenBefore = quiet.woke;
    idle.tick([](Vtestbench& m) { m.rstn = 0; });
    EXPECT_EQ(quiet.skipped, before) << "the reset's edge runs the block";
    EXPECT_EQ(quiet.woke, wokenBefore) << "an edge runs the block without a check";
    EXPECT_FALSE(idle.differ(d)) << describe(d);

    ModelPair amo;
    runBoth(amo, {std::string(FIRMWARE_DIR) + "/isa_check.srec", 20000});
    EXPECT_TRUE(amo.fast().sim_finish);
    EXPECT_GT(amo.fast().__VlSymsp->layer.combo__core__hazards_bus_arbiter.skipped, 1000u);
    EXPECT_GT(amo.fast().__VlSymsp->layer.combo__core__hazards_bus_arbiter.woke, 0u);
}

// The bank ports' unpacking steps are left out while the packed request words they read stay as
// their last run took them, and the banks' read words are packed and captured only for the banks
// whose read registers moved: on the idle firmware (hart 0 in a loop, the others held) nearly every
// step and three banks of four are left out; the busy harts' fetches, loads and stores move the words
// and wake the steps. The reference model never skips; both models' states stay equal every tick.
// The six unpacking steps' memo records (the activity layer's), summed: calls skipped and calls run with
// a moved word.
std::pair<std::uint64_t, std::uint64_t> bankUnpackSkips(const Vtestbench__Syms& s) {
    const VtLayer& l = s.layer;
    std::pair<std::uint64_t, std::uint64_t> out{0, 0};
    const auto add = [&out](const auto& record) {
        out.first += record.skipped;
        out.second += record.woke;
    };
    add(l.sequent__sim__bank_22b_and_1024w_wdata_unpack);
    add(l.multiclk__sim__bank_ctrl_unpack);
    add(l.multiclk__sim__bank_lmem_addr_be_unpack);
    add(l.multiclk__sim__bank_22b_index_data_unpack);
    add(l.combo__sim__bank_rf_index_unpack);
    add(l.multiclk__sim__bank_512e_addr_be_unpack);
    return out;
}

TEST(Differential, BankPortStepsSkipUnmovedWordsAndWakeOnRequests) {
    ModelPair idle;
    const std::uint64_t ran = runBoth(idle, {std::string(FIRMWARE_DIR) + "/bench_idle.srec", 3000});
    const BankReadRecord& read = idle.fast().__VlSymsp->bankRead;
    const std::uint64_t rising = ran / 2;
    EXPECT_GT(bankUnpackSkips(*idle.fast().__VlSymsp).first, 5 * rising);  // five of six on nearly every edge
    EXPECT_GT(read.pack.kept, 3 * rising);
    EXPECT_GT(read.capture.kept, 3 * rising);
    const Vtestbench__Syms& ref = *idle.reference().__VlSymsp;
    EXPECT_EQ(bankUnpackSkips(ref).first + ref.bankRead.pack.kept + ref.bankRead.capture.kept, 0u);

    ModelPair busy;
    runBoth(busy, {std::string(FIRMWARE_DIR) + "/amo_lrsc_cached.srec", 20000});
    const Vtestbench__Syms& fast = *busy.fast().__VlSymsp;
    EXPECT_GT(bankUnpackSkips(fast).first, 1000u);
    EXPECT_GT(bankUnpackSkips(fast).second, 100u);
    EXPECT_GT(fast.bankRead.pack.kept, 1000u);
}

// The system bus's next-state logic is left out while the bus rests: on the idle firmware, whose hart
// runs from its instruction store, nearly every rising pass leaves it out. The busy benchmark's
// stores and loads go over the bus: a request wakes it, and it rests again between them. A reset
// unarms the record: the first rising pass after it runs the logic. The reference model never skips.
TEST(Differential, RestingSystemBusIsSkippedAndWakesOnRequests) {
    ModelPair idle;
    const std::uint64_t ran = runBoth(idle, {std::string(FIRMWARE_DIR) + "/bench_idle.srec", 3000});
    const SysBusRest& rest = idle.fast().__VlSymsp->sysBusRest;
    EXPECT_GT(rest.parts.kept, ran / 2 - 100);
    EXPECT_EQ(idle.reference().__VlSymsp->sysBusRest.parts.kept, 0u);

    // A reset: the loads of its rising passes unarm the record, so every rising pass in reset runs
    // the logic.
    Difference d;
    if (idle.fast().clk) idle.tick([](Vtestbench& m) { m.clk = 0; });
    ASSERT_TRUE(rest.parts.armed & 1);
    idle.tick([](Vtestbench& m) { m.rstn = 0; });
    for (int i = 0; i < 6; ++i) {
        const std::uint64_t before = rest.parts.kept;
        idle.tick([](Vtestbench& m) { m.clk = !m.clk; });
        if (idle.fast().clk) { EXPECT_EQ(rest.parts.kept, before) << "a rising pass in reset runs the logic"; }
    }
    EXPECT_FALSE(idle.differ(d)) << describe(d);

    ModelPair busy;
    runBoth(busy, {std::string(FIRMWARE_DIR) + "/bench_busy1.srec", 4000});
    const SysBusRest& woken = busy.fast().__VlSymsp->sysBusRest;
    EXPECT_GT(woken.parts.kept, 100u);
    EXPECT_GT(woken.woken, 10u);
}

// Bytes from the host on every UART channel's receive line (through the testbench's serial
// transmitters, as the simulator sends a channel's input file): the README's receive-by-interrupt
// example, a polled echo, and a firmware that sleeps in WFI until a receive interrupt brings a byte.
// Both models get the same bytes at the same ticks and keep equal states every tick; each firmware
// echoes what it received and ends with the count, so the bytes did arrive.
TEST(Differential, UartBytesFromTheHostKeepEqualStates) {
    const struct {
        const char* image;
        int channel;
        std::uint64_t from;  // tick of the first byte: the firmware has set its UART up by then
        std::string bytes;
        std::string echo;  // what the firmware sends back
        std::uint64_t ticks;
    } cases[] = {
        {"uart_rx_irq.srec", 0, 6000, "differential#", "differential#", 60000},
        {"echo1.srec", 1, 2000, "echo#", "hello\necho#", 40000},
        {"uart_rx_wfi.srec", 2, 2000, "wfi wakes#", "wfi wakes#", 40000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        ModelPair pair;
        HostInputs host;
        host.uart[c.channel].bytes = c.bytes;
        host.uart[c.channel].from = c.from;
        runBoth(pair, {std::string(FIRMWARE_DIR) + "/" + c.image, c.ticks}, nullptr, nullptr, nullptr, nullptr, &host);
        EXPECT_TRUE(pair.fast().sim_finish && pair.reference().sim_finish) << "the run did not end";
        EXPECT_EQ(host.uart[c.channel].sent, c.bytes.size());
        EXPECT_EQ(pair.fast().__VlSymsp->core.exit_code, c.bytes.size());
        EXPECT_EQ(host.uart[c.channel].received, c.echo);
    }
}

// A debug client's command sequence on the debug channel while the firmware runs (the mailbox
// image waits for a word in RAM): identification, stop with its status dump, a ROM word read, the
// mailbox word written, go; the firmware then ends with the word the debugger wrote. Both models get
// the same bytes at the same ticks and keep equal states every tick.
TEST(Differential, DebugClientBytesKeepEqualStates) {
    using Bytes = std::vector<std::uint8_t>;
    const auto word = [](std::uint8_t command, std::uint32_t w) {
        return Bytes{command, static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16),
                     static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)};
    };
    ModelPair pair;
    HostInputs host;
    host.commands = {{{0x76}, 4},  {{0x62}, 32},   {word(0x61, 0x00000100), 1}, {{0x6D}, 4},
                     {word(0x61, 0x40000100), 1}, {word(0x77, 42), 1}, {{0x66}, 1}};
    runBoth(pair, {std::string(FIRMWARE_DIR) + "/ocd_mailbox.srec", 60000}, nullptr, nullptr, nullptr, nullptr, &host);
    EXPECT_TRUE(host.commandsDone());
    EXPECT_TRUE(pair.fast().sim_finish && pair.reference().sim_finish) << "the run did not end";
    EXPECT_EQ(pair.fast().__VlSymsp->core.exit_code, 42u);
    ASSERT_EQ(host.replies.size(), 4u + 32u + 1u + 4u + 1u + 1u + 1u);
    EXPECT_EQ(Bytes(host.replies.begin(), host.replies.begin() + 4), Bytes({0x0C, 0xD0, 0xB0, 0x01}));
    EXPECT_EQ(host.replies[4], 0x7E);  // hart 0's record of the dump
    // The start-up code's jump over the trap vector (j +8), then four acknowledges.
    EXPECT_EQ(Bytes(host.replies.begin() + 37, host.replies.begin() + 41), Bytes({0x00, 0x80, 0x00, 0x6F}));
    for (std::size_t i : {36u, 41u, 42u, 43u}) EXPECT_EQ(host.replies[i], 0x06) << "reply byte " << i;
}

// Every clock and reset of the schedule toggled at random (the same sequence in both models), so
// that every trigger term and many combinations of them occur while the built blocks run: the
// firmware runs alone reach only the edge combinations their own code produces.
TEST(Differential, RandomEdgesOnEveryClockAndResetKeepEqualStates) {
    ModelPair pair;
    const unsigned n = vt_reference::edge_count();
    std::vector<unsigned char> values(n, 0);
    // The finish flag stays low: its only block prints the end-of-run report.
    unsigned finish = 0;
    while (finish < n && std::strcmp(vt_reference::edge_name(finish), "finish_flag") != 0) ++finish;
    ASSERT_LT(finish, n);
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    Difference d;
    for (unsigned tick = 0; tick < 3000; ++tick) {
        // Clocks toggle often, resets now and then (a quarter of the ticks change anything).
        const bool change = (next() & 3) == 0 || tick < 50;
        for (unsigned i = 0; i < n && change; ++i)
            if ((next() & 7) == 0 && i != finish) values[i] ^= 1;
        pair.tick([&](Vtestbench& m) { vt_reference::set_edge_signals(m.__VlSymsp, values.data()); });
        if (pair.differ(d)) {
            ADD_FAILURE() << "states differ after tick " << tick << " in " << describe(d)
                          << "; skipped in that tick: " << pair.skipsInLastTick();
            return;
        }
    }
}

// A console receiver's bit clock acts through its sampled copy: a pass in which the clock moved takes
// it into the copy at its end, and change detection starts another pass for its edge. That pass must
// do all that a whole pass does there: the receivers whose clock rose, every always-run block on what
// the pass before left it (an input that a block later in that pass moved is taken now), and every
// block of another edge that comes with it. Each case takes the state of a run with UART 0 set up,
// moves a receiver's clock, runs a pass of each model, moves what the case names (as a block later in
// that pass would), runs the second pass, then the passes until stable; all in both models alike. The
// states must be equal after each, and the case's effect must be there (the fixture reaches the block
// it names).
TEST(Differential, PassesOfTheConsoleBitClocksRunWhatAWholePassRuns) {
    struct Case {
        const char* what;
        int console;  // whose clock moves
        bool rises;
        bool periphReset;                              // the peripherals' reset falls with it
        void (*move)(Vtestbench& m);                   // between the passes, in both models
        std::uint64_t (*effect)(const Vtestbench& m);  // the second pass changes it
    };
    const Case cases[] = {
        {"the receiver takes the line", 0, true, false,
         [](Vtestbench& m) { m.__VlSymsp->apb0.uart_txd_vec &= static_cast<CData>(~1u); },
         [](const Vtestbench& m) -> std::uint64_t { return m.__VlSymsp->console0.rx_sync0; }},
        {"the host's transmit start on a falling clock", 0, false, false,
         [](Vtestbench& m) {
             m.__VlSymsp->tb.tx_request_prev[2] = 0;
             m.uart_tx_request_2 = 1;
         },
         [](const Vtestbench& m) -> std::uint64_t { return m.__VlSymsp->tb.tx_start[2]; }},
        {"the DMA's handshake selections", 1, true, false,
         [](Vtestbench& m) { m.__VlSymsp->apb0.dma_tx_cand = 1; },
         [](const Vtestbench& m) -> std::uint64_t {
             std::uint64_t carry;
             std::memcpy(&carry, m.__VlSymsp->apb0.dma_first_carry, sizeof carry);
             return carry;
         }},
        {"the peripherals' reset falls with it", 2, true, true,
         [](Vtestbench& m) { m.__VlSymsp->apb0.uart[1].uart_baud_div = 5; },
         [](const Vtestbench& m) -> std::uint64_t { return m.__VlSymsp->apb0.uart[1].uart_baud_div; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelPair pair;
        runBoth(pair, {std::string(FIRMWARE_DIR) + "/bench_idle_uart.srec", 1500});
        ASSERT_NE(pair.fast().__VlSymsp->apb0.uart[0].uart_baud_div, 0) << "UART 0 is set up";
        Difference d;
        const auto pass = [&pair, &d](const char* which) {
            Vtestbench::_eval(pair.fast().__VlSymsp);
            vt_reference::pass(pair.reference().__VlSymsp);
            const QData fast = vtestbench_change_detect_after_pass(pair.fast().__VlSymsp);
            const QData reference = vtestbench_change_detect_after_pass(pair.reference().__VlSymsp);
            EXPECT_FALSE(pair.differ(d)) << "after " << which << ": " << describe(d);
            EXPECT_EQ(fast, reference) << which;
            return reference;
        };
        const auto setClock = [&pair, &c](CData v) {
            for (Vtestbench* m : {&pair.fast(), &pair.reference()}) m->__VlSymsp->tb.console_rx_clk[c.console] = v;
        };
        if (pair.fast().__Vclklast__console_rx_clk[c.console] == c.rises) {  // first the other way
            setClock(!c.rises);
            pass("the pass that moves the copy back");
            pass("the pass of the edge back");
        }
        setClock(c.rises);
        for (Vtestbench* m : {&pair.fast(), &pair.reference()})
            if (c.periphReset) m->__VlSymsp->periph.periph_rstn = 0;
        EXPECT_NE(pass("the pass that moves the copy"), 0u) << "the copy's move starts another pass";
        for (Vtestbench* m : {&pair.fast(), &pair.reference()}) c.move(*m);
        const std::uint64_t before = c.effect(pair.reference());
        pass("the pass of the edge");
        EXPECT_NE(c.effect(pair.reference()), before) << "the case's block did not act";
        vt::eval_until_stable([&pass] { return pass("a pass until stable"); });
    }
}

// The comparison sees a one-byte difference wherever it is in the state, and names its member: in
// the pages of the ROM and RAM arrays that it watches for writes as well (the middle of each, a page
// no tick has written), twice in a row (the second time the page is already noted).
TEST(Differential, ComparisonSeesAOneByteDifferenceAnywhereAndNamesItsMember) {
    using Byte = unsigned char* (*)(Vtestbench&);
    struct Case {
        const char* where;
        std::string member;
        Byte byte;
    };
    const Case cases[] = {
        {"top", "top.__Vclklast__console_tx_clk[2]", [](Vtestbench& m) { return &m.__Vclklast__console_tx_clk[2]; }},
        {"top", "top.rstn", [](Vtestbench& m) { return &m.rstn; }},
        {"core", "core.refill_state", [](Vtestbench& m) { return reinterpret_cast<unsigned char*>(&m.__VlSymsp->core.refill_state); }},
        {"sim", "sim.bank_clk[3]", [](Vtestbench& m) { return &m.__VlSymsp->sim.bank_clk[3]; }},
        {"rom", "rom.mem[" + std::to_string(kRomWords - 1) + "] (byte 3 of 4)",
         [](Vtestbench& m) { return reinterpret_cast<unsigned char*>(&m.__VlSymsp->rom.mem[kRomWords - 1]) + 3; }},
        {"apb0", "apb0.uart[1].uart_baud_div (byte 1 of 2)",
         [](Vtestbench& m) { return reinterpret_cast<unsigned char*>(&m.__VlSymsp->apb0.uart[1].uart_baud_div) + 1; }},
        {"apb0", "apb0.timer16[1].count (byte 2 of 4)",
         [](Vtestbench& m) { return reinterpret_cast<unsigned char*>(&m.__VlSymsp->apb0.timer16[1].count) + 2; }},
        {"core", "core.hart_clk[2]", [](Vtestbench& m) { return &m.__VlSymsp->core.hart_clk[2]; }},
        {"rom", "rom.mem[" + std::to_string(kRomWords / 2) + "] (byte 1 of 4)",
         [](Vtestbench& m) { return reinterpret_cast<unsigned char*>(&m.__VlSymsp->rom.mem[kRomWords / 2]) + 1; }},
        {"sim", "sim.ram_lane[2][524288]", [](Vtestbench& m) { return &m.__VlSymsp->sim.ram_lane[2][524288]; }},
        {"sim", "sim.ram_lane[2][524288]", [](Vtestbench& m) { return &m.__VlSymsp->sim.ram_lane[2][524288]; }},
        {"dbgcon", "dbgcon.rx_data", [](Vtestbench& m) { return &m.__VlSymsp->dbgcon.rx_data; }},
        {"symbol table", "__Vm_didInit", [](Vtestbench& m) { return reinterpret_cast<unsigned char*>(&m.__VlSymsp->__Vm_didInit); }},
    };
    ModelPair pair;
    pair.tick([](Vtestbench& m) {
        m.rstn = 0;
        m.clk = 0;
    });
    Difference d;
    ASSERT_FALSE(pair.differ(d)) << describe(d);
    for (const Case& c : cases) {
        unsigned char* b = c.byte(pair.reference());
        *b ^= 0x10;
        EXPECT_TRUE(pair.differ(d)) << c.where;
        EXPECT_EQ(d.where, c.where);
        EXPECT_EQ(d.member, c.member);
        EXPECT_EQ(d.fast ^ d.reference, 0x10u) << c.where;
        *b ^= 0x10;
        EXPECT_FALSE(pair.differ(d)) << c.where;
    }
}

// A failure names the skips taken in its tick: the skip counters of the records that moved. On the
// idle firmware a rising edge skips the idle peripherals' run and the resting units; the reference
// model skips nothing.
TEST(Differential, SkipsOfATickAreNamed) {
    ModelPair pair;
    runBoth(pair, {std::string(FIRMWARE_DIR) + "/bench_idle.srec", 600});
    if (pair.fast().clk) pair.tick([](Vtestbench& m) { m.clk = 0; });
    pair.tick([](Vtestbench& m) { m.clk = 1; });
    const std::string skipped = pair.skipsInLastTick();
    EXPECT_NE(skipped.find("layer.apb_run_clock_skipped"), std::string::npos) << skipped;
    EXPECT_NE(skipped.find("unitQuiet.shared.allQuietPasses"), std::string::npos) << skipped;
}

// The member table names every byte of an instance's members, in order and without overlaps, and
// finds a member's bytes from its path.
TEST(Differential, MemberTableCoversTheStateAndFindsPaths) {
    const vt_state::MemberTable& table = vt_state::memberTable();
    const auto& entries = table.entries();
    ASSERT_GT(entries.size(), 1000u);
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (entries[i].top == entries[i - 1].top) {
            EXPECT_LE(entries[i - 1].end, entries[i].begin) << entries[i - 1].name << " and " << entries[i].name;
        }
    ModelPair pair;
    const Vtestbench__Syms& syms = *pair.fast().__VlSymsp;
    const auto at = [&syms](const void* p) {
        return static_cast<std::size_t>(static_cast<const char*>(p) - reinterpret_cast<const char*>(&syms));
    };
    std::vector<std::pair<std::size_t, std::size_t>> r;
    ASSERT_TRUE(table.ranges("apb0.uart[2].uart_baud_div", r));
    EXPECT_EQ(r.back(), std::make_pair(at(&syms.apb0.uart[2].uart_baud_div), at(&syms.apb0.uart[2].uart_baud_div) + 2));
    ASSERT_TRUE(table.ranges("apb0.uart_psel[1]", r));
    EXPECT_EQ(r.back(), std::make_pair(at(&syms.apb0.uart_psel[1]), at(&syms.apb0.uart_psel[1]) + 1));
    r.clear();
    ASSERT_TRUE(table.ranges("apb0.uart[1]", r));
    std::size_t bytes = 0;
    for (const auto& x : r) bytes += x.second - x.first;
    EXPECT_GT(bytes, sizeof(UartRegs) * 9 / 10);
    EXPECT_LE(bytes, sizeof(UartRegs));
    EXPECT_FALSE(table.ranges("apb0.no_such_member", r));
    EXPECT_FALSE(table.ranges("apb0.uart_psel[9]", r));
}

}  // namespace
