// Simulation speed: ticks (half clock periods: one clock toggle and one evaluation) per second of
// the whole model, run as the host runs it: the first evaluation and 100 ticks with reset held, the
// ROM image loaded, then clock ticks with the pad loop-backs. Prints one line per workload with its
// ticks_per_second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Driver.h"
#include "RomLoader.h"
#include "Vtestbench.h"

namespace {

struct Workload {
    const char* name;
    const char* image;  // ROM image under the firmware directory; none for the idle chip
};

// The idle chip: no firmware, every block still evaluated on every tick. One and four busy harts:
// the benchmark firmware that keeps that many harts in a loop of arithmetic, loads and stores.
const Workload kWorkloads[] = {
    {"idle_chip", nullptr},
    {"one_busy_hart", "bench_busy1.srec"},
    {"four_busy_harts", "bench_busy4.srec"},
};

void modelTicks(benchmark::State& state, const Workload& workload) {
    auto top = std::make_unique<Vtestbench>("TOP");
    top->clk = 0;
    top->rstn = 0;
    top->eval();
    for (int i = 0; i < 100; ++i) {
        top->clk ^= 1;
        top->eval();
    }
    top->rstn = 1;
    if (workload.image) loadRom(*top, std::string(FIRMWARE_DIR) + "/" + workload.image);
    for (auto _ : state) {
        top->clk ^= 1;
        top->eval();
        loopbackGpio(*top);
        loopbackPins(*top);
    }
    state.counters["ticks_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

const bool kRegistered = [] {
    for (const Workload& w : kWorkloads)
        benchmark::RegisterBenchmark((std::string("ModelTicks/") + w.name).c_str(), modelTicks, w)->MinTime(1.0);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
