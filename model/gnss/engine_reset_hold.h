// Skipping the reset writes of a hart's engine held in reset.
//
// While its reset is low, every clock edge of a hart's Viterbi decoder, FFT engine or extension
// control writes the same reset values into the engine's registers. Only the engine's own block
// writes those registers, so once one edge has written them, the next edges with the reset still
// low find them in place: the block then leaves them as they are and computes only what depends on
// its inputs. The first edge with the reset high ends the hold.
//
// This bookkeeping lives beside the model instances, not in them; a model that runs every block in
// full (Vtestbench__Syms::runAllBlocks) writes the reset values at every edge.
#pragma once

#include <cstdint>

struct EngineResetHold {
    bool held[4];            // the engine's reset values are in place
    std::uint64_t kept[4];   // edges that found them in place (for tests and measurements)
};

struct EngineResetHolds {
    EngineResetHold viterbi, fft, ise;
};

// True when the reset edge of engine k may leave the reset values in place; records the edge.
inline bool resetValuesInPlace(EngineResetHold& h, int k, bool runAllBlocks) {
    const bool inPlace = h.held[k] && !runAllBlocks;
    h.held[k] = true;
    h.kept[k] += inPlace;
    return inPlace;
}

// Skipping an idle FFT engine's edge.
//
// Out of reset, an FFT engine's edge is a function of its own registers (`FftEngine fft[k]`, which
// only its block writes) and of a short list of inputs: master 4's grant, acknowledge and response
// bits, the local RAM's store word and read word, the twiddle word, the hart's register and RAM
// requests (the address and data words only with a hit, the request word only while a request is
// active), and the load word the RAM write takes (only outside the transform and without a hart's
// RAM write). Its outputs are functions of its registers and that load word, and only its block
// writes them. When an edge left the registers as they were, the next edge with the same inputs
// would too, and would write the same outputs: the block then skips it, until an input differs or
// the reset falls. Beside the instances; a model that runs every block in full never skips.
struct FftQuietInputs {
    std::uint64_t words[5];
};

struct FftQuiet {
    bool armed[4];                // the engine's last edge left its registers as they were
    FftQuietInputs inputs[4];     // the inputs of that edge
    std::uint64_t skipped[4];     // edges skipped so far (for tests and measurements)
};
