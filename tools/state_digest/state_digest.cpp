// Prints a digest of the whole model state after every tick of a firmware run, run as the host
// runs it (first evaluation and 100 ticks with reset held, the ROM image, then clock ticks with the
// pad loop-backs) until the firmware ends or the tick count is reached:
//   tlsim_state_digest <S-record or Intel HEX image> <ticks>
// One line per tick: "<phase> <tick> <digest>". Two builds whose outputs are equal kept the same
// state tick by tick (scripts/compare-state runs it for a set of firmware images).
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Driver.h"
#include "RomLoader.h"
#include "Vtestbench.h"
#include "state_layout.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <image> <ticks>\n", argv[0]);
        return 2;
    }
    const unsigned long long ticks = std::strtoull(argv[2], nullptr, 10);
    auto model = std::make_unique<Vtestbench>("TOP");
    const vt_state::StateLayout layout(*model, *model);  // taken while the state is all zero
    auto print = [&](const char* phase, unsigned long long tick) {
        std::printf("%s %llu %016" PRIx64 "\n", phase, tick, layout.digest(*model));
    };
    model->rstn = 0;
    model->clk = 0;
    model->eval();
    print("reset", 0);
    for (unsigned long long tick = 1; tick <= 100; ++tick) {
        model->clk = !model->clk;
        model->eval();
        print("reset", tick);
    }
    model->rstn = 1;
    loadRom(*model, argv[1]);
    for (unsigned long long tick = 1; tick <= ticks; ++tick) {
        model->clk = !model->clk;
        model->eval();
        print("clock", tick);
        loopbackGpio(*model);
        loopbackPins(*model);
        if (model->sim_finish) break;
    }
    return 0;
}
