// Simulation speed: ticks (half clock periods: one clock toggle and one evaluation) per wall-clock
// second of the whole model, run as the host runs it: the first evaluation and 100 ticks with reset
// held, the ROM image loaded, then clock ticks with the pad loop-backs. Prints one line per workload
// with its ticks_per_second (wall clock, so a loaded machine shows in the figure; compare builds by
// running them interleaved).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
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
    long warmup;        // ticks run before the measurement (the firmware's set-up)
};

// Idle: the firmware's hart 0 waits in a jump-to-itself loop, the other harts are never started.
// No image: an empty ROM, so hart 0 takes an illegal-instruction trap every few clocks. One and four
// busy harts: the benchmark firmware that keeps that many harts in a loop of arithmetic, loads and
// stores. The four-hart loop (`four_hart_loop`, `firmware/bench/loop4.c`): the mixed integer loop on
// four harts, caches on. Units at work (`units_active`): hart 0 plays a code back into every
// correlator unit's sample inputs, over and over, while one channel of unit 0 correlates it; the
// samples move at every clock, so none of the eight units rests (the other harts' units are held in
// reset). All units tracking (`all_units_active`): the same playback, and every hart drives its own
// two units, channel 0 of each of the eight correlating the code, the dumps read and the channels
// restarted after every playback.
// As programs are written, with UART 0 set up to print (its divisor written, transmit and receive
// on): the mixed loop on one hart (`one_hart_printing`) and on four (`four_harts_printing`,
// `firmware/bench/printing.c`), hart 0 printing a line after each of its runs of the loop; the units
// at work with a line printed after each playback (`units_printing`); hart 0 in WFI after one line,
// the UART left set up (`idle_uart`).
// Every measurement starts in steady state: the warm-up runs past the ROM load, the start-up code and
// the start of the other harts (and their first fills of the caches), into the loop the workload
// measures.
const Workload kWorkloads[] = {
    {"idle", "bench_idle.srec", 20000},
    {"no_image", nullptr, 20000},
    {"one_busy_hart", "bench_busy1.srec", 100000},
    {"four_busy_harts", "bench_busy4.srec", 100000},
    {"four_hart_loop", "bench_loop4.srec", 100000},
    {"units_active", "bench_gnss.srec", 100000},
    {"all_units_active", "bench_gnss_all.srec", 100000},
    {"one_hart_printing", "bench_print1.srec", 100000},
    {"four_harts_printing", "bench_print4.srec", 100000},
    {"units_printing", "bench_gnss_print.srec", 100000},
    {"idle_uart", "bench_idle_uart.srec", 20000},
};

// One tick of the measurement, and the measurement's ticks (out of line: `scripts/host-instructions`
// counts the host instructions inside the latter and the calls of the former).
[[gnu::noinline]] void measuredTick(Vtestbench& top) {
    top.clk ^= 1;
    top.eval();
    loopbackGpio(top);
    loopbackPins(top);
}

[[gnu::noinline]] void measuredTicks(benchmark::State& state, Vtestbench& top) {
    for (auto _ : state) measuredTick(top);
}

void modelTicks(benchmark::State& state, const Workload& workload) {
    auto top = modelOutOfReset();
    if (workload.image) loadRom(*top, std::string(FIRMWARE_DIR) + "/" + workload.image);
    for (long i = 0; i < workload.warmup; ++i) {
        top->clk ^= 1;
        top->eval();
        loopbackGpio(*top);
        loopbackPins(*top);
    }
    const auto start = std::chrono::steady_clock::now();
    measuredTicks(state, *top);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    state.counters["ticks_per_second"] = static_cast<double>(state.iterations()) / wall.count();
}

// TLSIM_BENCH_TICKS=n: every workload runs exactly n ticks after its warm-up (a fixed window for
// `scripts/host-instructions`), instead of for a second.
const bool kRegistered = [] {
    const char* ticks = std::getenv("TLSIM_BENCH_TICKS");
    const long fixed = ticks ? std::atol(ticks) : 0;
    for (const Workload& w : kWorkloads) {
        auto* b = benchmark::RegisterBenchmark((std::string("ModelTicks/") + w.name).c_str(), modelTicks, w);
        if (fixed > 0)
            b->Iterations(fixed);
        else
            b->MinTime(1.0);
        b->UseRealTime();
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
