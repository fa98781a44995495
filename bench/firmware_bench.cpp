// The firmware view of the simulation speed: a firmware image runs from reset to its exit word as the
// host runs it, and the benchmark prints what a firmware developer sees. The images count their own
// clocks and instructions with mcycle and minstret and leave the sums in the two words after the exit
// word; from them each workload prints its clocks per instruction (cpi), the simulated instructions
// per wall-clock second and hart (instructions_per_second_per_hart) and the ticks per wall-clock
// second (ticks_per_second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "Driver.h"
#include "RomLoader.h"
#include "Vtestbench.h"
#include "bench_model.h"
#include "Vtestbench__Syms.h"

namespace {

struct FirmwareWorkload {
    const char* name;
    const char* image;
    unsigned harts;  // harts that run the measured code
};

// Straight-line code on one hart; the mixed integer loop (sorted-list insertion, matrix
// multiply-accumulate, CRC-16, a switch-driven state machine) on one and on four harts. The
// start-up code turns both caches on.
const FirmwareWorkload kFirmware[] = {
    {"straight_line", "bench_straight.srec", 1},
    {"mixed_loop_one_hart", "bench_mixed1.srec", 1},
    {"mixed_loop_four_harts", "bench_mixed4.srec", 4},
};

constexpr long kTickLimit = 400'000'000;

IData ramWord(Vtestbench& top, IData addr) {
    const IData index = (addr - 0x40000000u) >> 2;
    const auto& lanes = top.__VlSymsp->sim.ram_lane;
    return lanes[0][index] | (lanes[1][index] << 8) | (lanes[2][index] << 16) | (IData{lanes[3][index]} << 24);
}

void firmwareRun(benchmark::State& state, const FirmwareWorkload& workload) {
    double ticks = 0, cycles = 0, instructions = 0, seconds = 0;
    long exitCode = 0;
    IData checksum = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto top = modelOutOfReset();
        loadRom(*top, std::string(FIRMWARE_DIR) + "/" + workload.image);
        long tick = 0;
        while (!top->sim_finish && tick < kTickLimit) {
            top->clk ^= 1;
            top->eval();
            loopbackGpio(*top);
            loopbackPins(*top);
            ++tick;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ticks += static_cast<double>(tick);
        cycles += ramWord(*top, 0x40000004u);
        instructions += ramWord(*top, 0x40000008u);
        checksum = ramWord(*top, 0x4000000Cu);
        exitCode = top->sim_finish ? static_cast<long>(top->__VlSymsp->core.exit_code) : -1;
    }
    if (exitCode != 0) state.SkipWithError(("exit code " + std::to_string(exitCode) + ", checksum "
                                            + std::to_string(checksum)).c_str());
    state.counters["cpi"] = benchmark::Counter(instructions > 0 ? cycles / instructions : 0);
    state.counters["instructions_per_second_per_hart"] =
        benchmark::Counter(seconds > 0 ? instructions / workload.harts / seconds : 0);
    state.counters["ticks_per_second"] = benchmark::Counter(seconds > 0 ? ticks / seconds : 0);
}

const bool kRegistered = [] {
    for (const FirmwareWorkload& w : kFirmware)
        benchmark::RegisterBenchmark((std::string("Firmware/") + w.name).c_str(), firmwareRun, w)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    return true;
}();

}  // namespace
