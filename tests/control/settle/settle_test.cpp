// The core's time-zero settle: the values the firmware and the host see before the first clock,
// start-up convergence, and agreement with the per-cycle blocks.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "Driver.h"
#include "RomLoader.h"
#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "verilated.h"

namespace {

using Core = Vtestbench_processor_core;

// The core's bytes, for comparing two moments of one model.
std::vector<unsigned char> coreBytes(const Core& c) {
    const auto* p = reinterpret_cast<const unsigned char*>(&c);
    return {p, p + sizeof(Core)};
}

std::vector<std::size_t> changedOffsets(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) out.push_back(i);
    return out;
}

// The host's sequence: first evaluation, 100 ticks with reset held, the ROM image, then ticks.
class HostRun {
public:
    explicit HostRun(const std::string& image) {
        top->eval();
        for (int i = 0; i < 100; ++i) tick();
        top->rstn = 1;
        EXPECT_TRUE(loadRom(*top, image));
    }
    void tick() {
        top->clk = !top->clk;
        top->eval();
        loopbackGpio(*top);
        loopbackPins(*top);
    }
    std::unique_ptr<Vtestbench> top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* syms = top->__VlSymsp;
};

// On a chip that has run for a while, the settle computes every signal it writes to the value
// the per-cycle blocks left: from one state, both evaluations agree.
TEST(CoreSettle, AgreesWithThePerCycleBlocksOnARunningChip) {
    const struct {
        const char* image;
        int ticks;
    } cases[] = {
        {"example.ihex", 400}, {"example.ihex", 1201}, {"multihart.ihex", 3000}, {"multihart.ihex", 6001},
        {"bench_busy4.ihex", 5000}, {"isa_check.ihex", 4001}, {"traps.ihex", 3000}, {"cdata.ihex", 2500},
    };
    for (const auto& t : cases) {
        HostRun run(std::string(FIRMWARE_DIR) + "/" + t.image);
        for (int i = 0; i < t.ticks; ++i) run.tick();
        Core& c = run.syms->core;
        const auto before = coreBytes(c);
        Core::_settle__core__comb_logic(run.syms);
        auto diff = changedOffsets(before, coreBytes(c));
        // The debugger's copy of the write-back words is made by a block that runs before the
        // pipelines load those words in the pass, so on a running chip it trails them by an edge;
        // the settle copies the current words. Only the time-zero value is the settle's to give.
        const auto wb = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&c.ocd_wb_word)
                                                - reinterpret_cast<const unsigned char*>(&c));
        diff.erase(std::remove_if(diff.begin(), diff.end(),
                                  [&](std::size_t o) { return o >= wb && o < wb + sizeof c.ocd_wb_word; }),
                   diff.end());
        EXPECT_TRUE(diff.empty()) << t.image << " after " << t.ticks << " ticks: " << diff.size()
                                  << " bytes differ, the first at offset " << (diff.empty() ? 0 : diff[0]);
    }
}

constexpr IData kCpuInfo[3] = {0x5FBF66D6, 0x22102897, 0x122};

// Hart k's CSR read through the core-local read path (device 3, address four times the CSR).
IData readCsr(Vtestbench__Syms* syms, unsigned k, unsigned csr) {
    Core& c = syms->core;
    const IData a = 0xF0030000U | (csr << 2);
    c.local_bus_addr[k] = a;
    c.csr_win_addr[k] = a;
    c.local_dev_addr[k] = a;
    c.hart_local_rd = static_cast<CData>(1U << k);
    Core::_multiclk__core__local_bus_read(syms);
    return c.csr_rword[k];
}

// The public identification words, as the host finds them by name.
const IData* publicWord(int n) {
    const VerilatedScope* s = Verilated::threadContextp()->scopeFind(
        "TOP.testbench.tlproc_simulator_top_u.tlproc_simulator_u.processor_core_u");
    const std::string name = "cpu_info_" + std::to_string(n);
    return s ? static_cast<const IData*>(s->varFind(name.c_str())->datap()) : nullptr;
}

// What the host and the firmware see at time zero: the public words are 0 until the first
// evaluation and the identification constants after it; each hart reads its number and the
// identification words in its CSRs before any clock edge.
TEST(CoreSettle, TimeZeroValuesSeenByTheHostAndTheFirmware) {
    auto top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* syms = top->__VlSymsp;
    for (int n = 0; n < 3; ++n) {
        const IData* w = publicWord(n);
        ASSERT_NE(w, nullptr);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(w[k], 0u) << "cpu_info_" << n << "[" << k << "] before eval";
    }
    top->eval();
    for (int n = 0; n < 3; ++n) {
        const IData* w = publicWord(n);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(w[k], kCpuInfo[n]) << "cpu_info_" << n << "[" << k << "]";
    }
    const struct {
        unsigned csr;
        bool perHart;  // the value is the hart's number
        IData value;
    } csrs[] = {
        {0xF14, true, 0}, {0x7C0, false, kCpuInfo[0]}, {0x7C1, false, kCpuInfo[1]}, {0x7C2, false, kCpuInfo[2]},
    };
    for (unsigned k = 0; k < 4; ++k) {
        for (const auto& r : csrs) {
            EXPECT_EQ(readCsr(syms, k, r.csr), r.perHart ? k : r.value) << "hart " << k << " CSR " << std::hex << r.csr;
        }
    }
    // The FFT engines' request code and the extension chain's always-ready first stage.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(syms->core.fft_req_field[k], 7) << k;
        EXPECT_EQ(syms->core.ise_stage_ready[k] & 1, 1) << k;
    }
}

// The first settle call on the all-zero core: every gated clock low and every computed reset
// asserted with clk at 0; with clk at 1 every gated clock follows it.
TEST(CoreSettle, GatedClocksAndResetsAtTheFirstCall) {
    auto top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* syms = top->__VlSymsp;
    Core& c = syms->core;
    for (const CData clk : {0, 1}) {
        top->clk = clk;
        Core::_settle__core__comb_logic(syms);
        EXPECT_EQ(c.bank_clk_vec, clk ? 0xF : 0);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(c.hart_clk[k], clk) << "hart " << k;
            EXPECT_EQ(c.hart_fft_rstn[k], 0) << "hart " << k;
            EXPECT_EQ(c.hart_viterbi_rstn[k], 0) << "hart " << k;
        }
        for (int u = 0; u < 8; ++u) {
            EXPECT_EQ(c.unit_clk[u], clk) << "unit " << u;
            EXPECT_EQ(c.unit_rstn[u], 0) << "unit " << u;
        }
        for (int f = 0; f < 2; ++f) EXPECT_EQ(c.fpu_clk[f], clk) << "fpu " << f;
    }
    // The peripherals' interrupt lines reach the core one bit up; bit 0 is always 0.
    syms->apb0.irq_lines = 0x7FFF;
    c.core_irq_lines = 1;
    Core::_settle__core__comb_logic(syms);
    EXPECT_EQ(c.core_irq_lines, 0xFFFE);
}

// Repeated settle calls on an unchanged state reach a fixed point within a few calls (only the
// FPUs' loop signals still move after the first), and the start-up loop ends well inside its
// bound.
TEST(CoreSettle, StartUpConverges) {
    auto top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* syms = top->__VlSymsp;
    Core& c = syms->core;
    int calls = 0;
    for (auto before = coreBytes(c);; before = coreBytes(c)) {
        Core::_settle__core__comb_logic(syms);
        ++calls;
        if (coreBytes(c) == before || calls > 10) break;
    }
    EXPECT_LE(calls, 7);

    auto fresh = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* s = fresh->__VlSymsp;
    s->__Vm_didInit = true;
    Vtestbench::_eval_initial(s);
    int passes = 0;
    QData change;
    do {
        Vtestbench::_eval_settle(s);
        Vtestbench::_eval(s);
        change = Vtestbench::_change_request(s);
        ++passes;
    } while (change && passes < 1000);
    EXPECT_EQ(change, 0u);
    EXPECT_LE(passes, 10);
    std::printf("start-up passes: %d, settle calls to a fixed point: %d\n", passes, calls);
}

// A run that starts from the settled state matches one that warmed up with extra start-up
// passes first: the settled state is already what the blocks compute.
TEST(CoreSettle, SettledStartMatchesAWarmedUpStart) {
    const std::string image = std::string(FIRMWARE_DIR) + "/multihart.ihex";
    HostRun plain(image);
    // The warmed-up run: start-up, then extra settle and pass rounds, then the host's sequence.
    auto top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* s = top->__VlSymsp;
    // The bytes that differ between two models from the start (their pointers) are not state.
    const auto pointers = changedOffsets(coreBytes(plain.syms->core), coreBytes(s->core));
    auto stateDiffers = [&] {
        auto diff = changedOffsets(coreBytes(plain.syms->core), coreBytes(s->core));
        std::vector<std::size_t> out;
        for (std::size_t o : diff)
            if (std::find(pointers.begin(), pointers.end(), o) == pointers.end()) out.push_back(o);
        return out;
    };
    top->eval();
    for (int i = 0; i < 5; ++i) {
        Vtestbench::_eval_settle(s);
        Vtestbench::_eval(s);
    }
    auto tick = [&] {
        top->clk = !top->clk;
        top->eval();
        loopbackGpio(*top);
        loopbackPins(*top);
    };
    for (int i = 0; i < 100; ++i) tick();
    top->rstn = 1;
    ASSERT_TRUE(loadRom(*top, image));
    for (int i = 1; i <= 3000; ++i) {
        plain.tick();
        tick();
        if (i % 100 == 0) {
            const auto diff = stateDiffers();
            ASSERT_TRUE(diff.empty()) << "tick " << i << ": " << diff.size() << " core bytes differ, the first at offset "
                                      << diff[0];
        }
    }
}

// Construction leaves every core member at 0 (clocks and resets included); the harts' twiddle
// table holds its fixed values, which the settle's lookup shows from time zero on.
TEST(CoreState, ConstructionZeroAndTwiddleTable) {
    auto top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* syms = top->__VlSymsp;
    Core& c = syms->core;
    EXPECT_EQ(c.finish_flag, 0);
    EXPECT_EQ(c.core_aux_clk, 0);
    EXPECT_EQ(c.exit_code, 0u);
    EXPECT_EQ(c.hart_halted, 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.ocd_break_addr[i], 0u) << i;
    for (int u = 0; u < 8; ++u)
        for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(c.units[u].unit_mem_lane[lane][4095], 0) << u << " " << lane;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c.fft_twiddle[k], 0) << k;

    top->eval();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(static_cast<int16_t>(c.fft_twiddle[k]), 32767) << "hart " << k;

    const struct {
        CData entry;
        int16_t value;
    } entries[] = {{0, 32767}, {32, 23170}, {63, 804}, {64, -804}, {127, -32768}};
    for (const auto& e : entries) {
        for (int k = 0; k < 4; ++k) c.fft_twiddle_addr[k] = e.entry;
        Core::_settle__core__comb_logic(syms);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(static_cast<int16_t>(c.fft_twiddle[k]), e.value) << "hart " << k << " entry " << int(e.entry);
    }
}

// Without any reset ticks before the image is loaded, the chip still fetches and runs its first
// instructions from the settled state: the image ends with the code that says every instruction
// ran once and in order, as after the host's usual reset ticks.
TEST(CoreSettle, FirstFetchNeedsNoWarmUp) {
    const std::string image = std::string(FIRMWARE_DIR) + "/fetch_lines.ihex";
    auto finish = [&](int resetTicks) {
        auto top = std::make_unique<Vtestbench>("TOP");
        top->eval();
        for (int i = 0; i < resetTicks; ++i) {
            top->clk = !top->clk;
            top->eval();
        }
        top->rstn = 1;
        EXPECT_TRUE(loadRom(*top, image));
        long ticks = 0;
        for (; ticks < 20000 && !top->sim_finish; ++ticks) {
            top->clk = !top->clk;
            top->eval();
            loopbackGpio(*top);
            loopbackPins(*top);
        }
        EXPECT_TRUE(top->sim_finish) << resetTicks << " reset ticks";
        return std::make_pair(top->__VlSymsp->core.exit_code, ticks);
    };
    const auto usual = finish(100);
    const auto cold = finish(0);
    EXPECT_EQ(usual.first, 215u);  // every instruction ran once and in order
    EXPECT_EQ(cold.first, 215u);
    std::printf("ticks to the end: %ld after 100 reset ticks, %ld after none\n", usual.second, cold.second);
}

}  // namespace
