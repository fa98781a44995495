// Hart 0's blocks chained in their pass order: the hand-over enables of the pipeline registers
// come from the real hazard and commit-control blocks, not from values set by hand. The decode
// stage's outputs are presented by hand (as the decoder would after each edge), and so are the
// issue permits and operand-ready flags of blocks outside the chain.
#include "hart_fixture.h"

namespace {

constexpr IData kNop = 0x00000013;       // addi x0, x0, 0
constexpr IData kAddiFromX2 = 0x00410293;  // addi x5, x2, 4
constexpr IData kEcall = 0x00000073;

class BlockChain : public HartFixture {
protected:
    BlockChain() {
        c.hart_gate_vec = 0xF;   // the system block lets the hart run
        c.hart_step_vec = 0xF;   // no single-stepping
        c.fetch_started_next[0] = 1;
        c.multicycle_idle[0] = 1;
        c.ise_permit[0] = 1;
        c.mem_permit[0] = 1;
        c.run_permit[0] = 1;
        c.resp_permit[0] = 1;
        c.ex_rs1_ready[0] = c.ex_rs2_ready[0] = 1;
        c.ex_frs1_ready[0] = c.ex_frs2_ready[0] = c.ex_frs3_ready[0] = 1;
        present(kNop, false);
        combinational();
        for (int i = 0; i < 3; ++i) edge();  // start-up sequence; NOPs fill the stages
    }

    // The decoder's outputs for the instruction in decode.
    void present(IData word, bool ecall) {
        c.id_instr[0] = word;
        c.id_ecall[0] = ecall;
    }
    // The per-pass combinational blocks that feed the pipeline's enables, in pass order.
    void combinational() {
        Core::_multiclk__core__hart0_commit_ctrl(syms_);
        Core::_combo__core__hazards_bus_arbiter(syms_);
    }
    // One rising hart clock: the clocked blocks in pass order, then the combinational ones.
    void edge() {
        Core::_sequent__core__hart0_datapath(syms_);
        Core::_sequent__core__hart0_pipeline(syms_);
        Core::_sequent__core__hart0_datapath_post(syms_);
        combinational();
    }
};

TEST_F(BlockChain, AnInstructionMovesThroughTheStagesWithItsOwnFields) {
    present(kAddiFromX2, false);
    combinational();
    ASSERT_EQ(c.id_to_ex[0], 1);
    edge();  // the ADDI enters execute
    EXPECT_EQ(c.commit_gate_q[0], 1);
    EXPECT_EQ(c.ex_rs1_idx[0], 2);

    present(kEcall, true);
    combinational();
    ASSERT_EQ(c.ex_to_mem[0], 1);
    ASSERT_EQ(c.id_to_ex[0], 1);
    edge();  // the ADDI moves to memory while the ECALL enters execute
    EXPECT_EQ(c.mem_rs1_is_x2[0], 1) << "memory stage took the entering instruction's rs1";
    EXPECT_EQ(c.mem_ecall[0], 0) << "memory stage took the entering instruction's ECALL flag";
    EXPECT_EQ(c.ex_ecall[0], 1);
    EXPECT_EQ(c.ex_rs1_idx[0], 0);
    EXPECT_EQ(c.mem_valid[0], 1);
    EXPECT_EQ(c.retire[0], 1);

    present(kNop, false);
    combinational();
    edge();  // the ADDI retires into the response stage, the ECALL reaches memory
    EXPECT_EQ(c.mem_ecall[0], 1);
    EXPECT_EQ(c.mem_rs1_is_x2[0], 0);
    EXPECT_EQ(c.wb_valid[0], 1);
}

TEST_F(BlockChain, ABranchCorrectionKillsTheTwoInstructionsBehindIt) {
    ASSERT_EQ(c.commit_gate_q[0], 1);
    c.branch_not_taken[0] = 1;  // the branch ahead resolved not taken
    combinational();
    EXPECT_EQ(c.ex_advance_b[0], 1);
    EXPECT_EQ(c.id_to_ex[0], 0) << "the instruction in decode is on the wrong path";
    edge();
    EXPECT_EQ(c.commit_gate_q[0], 0);
    EXPECT_EQ(c.mem_req_done[0], 1);

    c.branch_not_taken[0] = 0;
    combinational();
    EXPECT_EQ(c.id_to_ex[0], 0) << "the fetched instruction behind it is on the wrong path too";
    edge();
    EXPECT_EQ(c.commit_gate_q[0], 0);
    EXPECT_EQ(c.mem_req_done[0], 0);

    combinational();
    EXPECT_EQ(c.id_to_ex[0], 1);
    edge();
    EXPECT_EQ(c.commit_gate_q[0], 1);
}

TEST_F(BlockChain, AStalledExecuteStageKeepsItsInstruction) {
    present(kEcall, true);
    combinational();
    edge();
    ASSERT_EQ(c.commit_gate_q[0], 1);
    ASSERT_EQ(c.ex_ecall[0], 1);
    c.ex_rs1_ready[0] = 0;  // operand not ready: execute holds
    present(kNop, false);
    for (int i = 0; i < 3; ++i) {
        combinational();
        EXPECT_EQ(c.id_to_ex[0], 0);
        edge();
        EXPECT_EQ(c.commit_gate_q[0], 1);
        EXPECT_EQ(c.ex_ecall[0], 1);
    }
    c.ex_rs1_ready[0] = 1;
    combinational();
    edge();
    EXPECT_EQ(c.mem_ecall[0], 1);
}

}  // namespace
