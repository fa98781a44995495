// Simulation speed: ticks (half clock periods: one clock toggle and one evaluation) per wall-clock
// second of the whole model, run as the host runs it: the first evaluation and 100 ticks with reset
// held, the ROM image loaded, then clock ticks with the pad loop-backs. Prints one line per workload
// with its ticks_per_second (wall clock, so a loaded machine shows in the figure; compare builds by
// running them interleaved).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "Driver.h"
#include "RomLoader.h"
#include "Vtestbench.h"
#include "bench_model.h"

namespace {

struct Workload {
    const char* name;
    const char* image;  // ROM image under the firmware directory; none for an empty ROM
};

// Idle: the firmware's hart 0 waits in a jump-to-itself loop, the other harts are never started.
// No image: an empty ROM, so hart 0 takes an illegal-instruction trap every few clocks. One and four
// busy harts: the benchmark firmware that keeps that many harts in a loop of arithmetic, loads and
// stores.
const Workload kWorkloads[] = {
    {"idle", "bench_idle.srec"},
    {"no_image", nullptr},
    {"one_busy_hart", "bench_busy1.srec"},
    {"four_busy_harts", "bench_busy4.srec"},
};

void modelTicks(benchmark::State& state, const Workload& workload) {
    auto top = modelOutOfReset();
    if (workload.image) loadRom(*top, std::string(FIRMWARE_DIR) + "/" + workload.image);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        top->clk ^= 1;
        top->eval();
        loopbackGpio(*top);
        loopbackPins(*top);
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    state.counters["ticks_per_second"] = static_cast<double>(state.iterations()) / wall.count();
}

const bool kRegistered = [] {
    for (const Workload& w : kWorkloads)
        benchmark::RegisterBenchmark((std::string("ModelTicks/") + w.name).c_str(), modelTicks, w)
            ->MinTime(1.0)
            ->UseRealTime();
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
