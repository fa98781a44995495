// Per-hart lanes of the hazards and issue blocks: the fetch advance (id_step) against each hart's
// start-up sequence (with the hart allowed to run and every stage free, the fetch advances only
// once the sequence has reached 0, hart by hart), and the FPU request words' packing.
#include "fixture.h"

namespace {

using Core = Vtestbench_processor_core;

class HartLanesTest : public HartBlockTest {};

TEST_F(HartLanesTest, FetchAdvanceWaitsForTheStartUpSequenceOfItsOwnHart) {
    Core& c = core();
    c.hart_halted = 0xF;  // every hart may run
    for (int k = 0; k < 4; ++k) {
        c.multicycle_idle[k] = c.ise_permit[k] = c.run_permit[k] = c.step_flag_q[k] = 1;
        c.commit_gate_q[k] = 0;
    }
    for (int k = 0; k < 4; ++k) {
        for (CData seq = 0; seq < 8; ++seq) {
            for (int j = 0; j < 4; ++j) c.startup_seq[j] = j == k ? seq : 0;
            Core::_combo__core__hazards_bus_arbiter(syms());
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(c.id_step[j], j != k || seq == 0) << "hart " << k << " at step " << int(seq) << ", hart " << j;
        }
    }
}

}  // namespace

namespace {

// The FPU request words of the four harts packed for the two FPUs (requester r of FPU j is hart
// 2j + r) and closed up into one 28-bit vector, every bit of every hart's 7-bit word in its place.
TEST_F(HartLanesTest, FpuRequestWordsReachTheirFpuAndTheirPlaceInTheVector) {
    Core& c = core();
    for (int k = 0; k < 4; ++k) {
        for (int b = 0; b < 8; ++b) {
            for (int j = 0; j < 4; ++j) c.hart_fpu_op[j] = j == k ? static_cast<CData>(1u << b) : 0;
            Core::_multiclk__core__fpu_op_pack(syms());
            const unsigned word = b < 7 ? 1u << b : 0;  // bit 7 is not part of the word
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(c.fpu_req_op[j / 2][j % 2], j == k ? word : 0u) << "hart " << k << " bit " << b << ", FPU word of hart " << j;
            EXPECT_EQ(c.fpu_op_vec, word << (7 * k)) << "hart " << k << " bit " << b;
        }
    }
}

}  // namespace
