// Simulation speed: half clock periods (ticks) per second of the whole model, as the host runs it.
#include <benchmark/benchmark.h>

#include <memory>

#include "Vtestbench.h"

static void BM_ModelTicks(benchmark::State& state) {
    auto top = std::make_unique<Vtestbench>("TOP");
    top->clk = 0;
    top->rstn = 0;
    top->eval();
    for (int i = 0; i < 100; ++i) {
        top->clk ^= 1;
        top->eval();
    }
    top->rstn = 1;
    for (auto _ : state) {
        top->clk ^= 1;
        top->eval();
    }
    state.counters["ticks_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ModelTicks)->MinTime(1.0);

BENCHMARK_MAIN();
