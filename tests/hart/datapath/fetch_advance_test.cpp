// The hazards block's fetch advance (id_step) against each hart's start-up sequence: with the hart
// allowed to run and every stage free, the fetch advances only once the sequence has reached 0,
// hart by hart.
#include "fixture.h"

namespace {

using Core = Vtestbench_processor_core;

class FetchAdvanceTest : public HartBlockTest {};

TEST_F(FetchAdvanceTest, WaitsForTheStartUpSequenceOfItsOwnHart) {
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
