// The engines driven by the unit's real command block: software-mode commands from the hart's
// extension outputs to the unit's result word, with the arithmetic block and the result commit at
// their places before the command block in every edge.
#include "gnss/units/fixture.h"

namespace {

class EnginesThroughCommands : public Units {
protected:
    static constexpr Block kArithBlocks[8] = {
        Core::_sequent__core__unit0_arith, Core::_sequent__core__unit1_arith, Core::_sequent__core__unit2_arith,
        Core::_sequent__core__unit3_arith, Core::_sequent__core__unit4_arith, Core::_sequent__core__unit5_arith,
        Core::_sequent__core__unit6_arith, Core::_sequent__core__unit7_arith};
    static constexpr Block kCommitBlocks[8] = {
        Core::_sequent__core__unit0_result_commit, Core::_sequent__core__unit1_result_commit,
        Core::_sequent__core__unit2_result_commit, Core::_sequent__core__unit3_result_commit,
        Core::_sequent__core__unit4_result_commit, Core::_sequent__core__unit5_result_commit,
        Core::_sequent__core__unit6_result_commit, Core::_sequent__core__unit7_result_commit};

    // One edge of the whole main clock domain of every unit.
    void fullEdge() {
        for (Block b : kArithBlocks) b(syms);
        for (Block b : kCommitBlocks) b(syms);
        edge();
    }
    // A command presented for one clock; returns the result word once the unit is ready again,
    // with the number of edges from the edge that executes the command to the one that answers.
    IData commandAndWait(int u, unsigned word, IData op1, IData op2, int& edges_taken) {
        present(u, word, op1, op2);
        fullEdge();  // latched
        withdraw(u);
        fullEdge();  // executed
        edges_taken = 0;
        while (!ready(u) && edges_taken < 200) {
            fullEdge();
            ++edges_taken;
        }
        return c.unit_result[u];
    }
};

TEST_F(EnginesThroughCommands, AngleAndRatioCommandsReturnTheEnginesResults) {
    // The units went through their reset with the command blocks alone: give the arithmetic
    // blocks their reset evaluation too, then release.
    for (int u = 0; u < 8; ++u) c.unit_rstn[u] = 0;
    fullEdge();
    fullEdge();  // the command latch and unit resets release them again
    int n = 0;
    EXPECT_EQ(commandAndWait(0, 0x100, 1000, 500, n), 0x0D400000U);
    EXPECT_EQ(n, 32);
    EXPECT_EQ(commandAndWait(5, 0x101, 0, static_cast<IData>(-5), n), 0xD2FFFFFFU);
    EXPECT_EQ(n, 33);
    commandAndWait(2, 0x005, 1000, 2000, n);
    EXPECT_EQ(commandAndWait(2, 0x105, 300, 400, n), 0x39E79E79U);
    EXPECT_EQ(n, 82);
}

}  // namespace
