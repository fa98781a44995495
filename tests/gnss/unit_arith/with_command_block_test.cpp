// The engines driven by the unit's real command block: software-mode commands from the hart's
// extension outputs to the unit's result word, with the arithmetic block and the result commit at
// their places before the command block in every edge.
#include "gnss/gnss_fixture.h"

namespace {

class EnginesThroughCommands : public Units {
protected:
    // One edge of the whole main clock domain of every unit.
    void full_edge() {
        for (Block b : kArith) b(syms);
        for (Block b : kCommit) b(syms);
        edge();
    }
    // A command presented for one clock; returns the result word once the unit is ready again,
    // with the number of edges from the edge that executes the command to the one that answers.
    IData command_and_wait(int u, unsigned word, IData op1, IData op2, int& edges_taken) {
        present(u, word, op1, op2);
        full_edge();  // latched
        withdraw(u);
        full_edge();  // executed
        edges_taken = 0;
        while (!ready(u) && edges_taken < 200) {
            full_edge();
            ++edges_taken;
        }
        return c.unit_result[u];
    }
};

TEST_F(EnginesThroughCommands, AngleAndRatioCommandsReturnTheEnginesResults) {
    // The units went through their reset with the command blocks alone: give the arithmetic
    // blocks their reset evaluation too, then release.
    for (int u = 0; u < 8; ++u) c.unit_rstn[u] = 0;
    full_edge();
    full_edge();  // the command latch and unit resets release them again
    int n = 0;
    EXPECT_EQ(command_and_wait(0, 0x100, 1000, 500, n), 0x0D400000U);
    EXPECT_EQ(n, 32);
    EXPECT_EQ(command_and_wait(5, 0x101, 0, static_cast<IData>(-5), n), 0xD2FFFFFFU);
    EXPECT_EQ(n, 33);
    command_and_wait(2, 0x005, 1000, 2000, n);
    EXPECT_EQ(command_and_wait(2, 0x105, 300, 400, n), 0x39E79E79U);
    EXPECT_EQ(n, 82);
}

}  // namespace
