// The floating-point register write port with rs3 forwarding, and the hart enable and start gate.
#include <cstdint>

#include "hart_fixture.h"

namespace {

using Core = Vtestbench_processor_core;

class FpWritePort : public HartFixture {
protected:
    // Hart 1's copy, so that the per-hart vectors show which bit a copy writes.
    void eval() { Core::_multiclk__core__hart1_fpu_wb_bypass(syms_); }
    void rs3(uint8_t reg) { c.ex_funct7[1] = static_cast<CData>(reg << 2 | 1); }  // fmt bits must not matter

    static constexpr uint64_t kFpu = 0x4000000000000000ull;
    static constexpr uint64_t kLate = 0xFFFFFFFF3F800000ull;
    static constexpr uint64_t kFile = 0x1111222233334444ull;

    void SetUp() override {
        c.fpu_wb_data[1] = kFpu;
        c.rf_wr_data[1] = kLate;
        c.fp_rf_word[1] = kFile;
        c.cm_result[1] = 0x40490FDB;
        c.alu_fp_rd[1] = 4;
        c.fp_wb_index[1] = 5;
        c.cm_fp_rd[1] = 6;
        c.hart_rf64_wr_en = 0x5;  // bits of harts 0 and 2
    }
};

TEST_F(FpWritePort, PortShowsTheRegisterWriteStageEvenWhenIdle) {
    rs3(9);
    eval();
    EXPECT_EQ(c.hart_rf64_wr_en, 0x5);
    EXPECT_EQ(c.fp_wr_en[1], 0);
    EXPECT_EQ(c.hart_rf64_wr_index[1], 5);
    EXPECT_EQ(c.hart_rf64_wr_data[1], kLate);
    EXPECT_EQ(c.fp_wr_index[1], 5);
    EXPECT_EQ(c.fp_wr_data[1], kLate);
    // No match anywhere: the latched register-file word, ready.
    EXPECT_EQ(c.fp_wr_rs3_hit[1], 0);
    EXPECT_EQ(c.ex_frs3_value[1], kFile);
    EXPECT_EQ(c.ex_frs3_ready[1], 1);
    c.fp_wb_en[1] = 1;
    eval();
    EXPECT_EQ(c.hart_rf64_wr_en, 0x7);
}

TEST_F(FpWritePort, FpuResultWinsThePort) {
    c.fpu_wb_valid = 0x2;
    c.fp_wb_en[1] = 1;
    rs3(4);
    eval();
    EXPECT_EQ(c.hart_rf64_wr_en, 0x7);
    EXPECT_EQ(c.hart_rf64_wr_index[1], 4);
    EXPECT_EQ(c.hart_rf64_wr_data[1], kFpu);
    EXPECT_EQ(c.fp_wr_rs3_hit[1], 1);
    EXPECT_EQ(c.ex_frs3_value[1], kFpu);  // forwarded from the port
    EXPECT_EQ(c.ex_frs3_ready[1], 1);
    c.fpu_wb_valid = 0x1;  // hart 0's result is not hart 1's
    eval();
    EXPECT_EQ(c.hart_rf64_wr_index[1], 5);
}

TEST_F(FpWritePort, OutstandingFpuResultHoldsTheInstruction) {
    rs3(4);
    c.ex_fpu[1] = 1;
    c.mem_fp_wr[1] = 1;
    c.fpu_wb_valid = 0x2;  // even when the FPU delivers that very result now
    eval();
    EXPECT_EQ(c.fp_wr_rs3_hit[1], 1);
    EXPECT_EQ(c.ex_frs3_ready[1], 0);
    EXPECT_EQ(c.ex_frs3_value[1], kFile);
    c.ex_fpu[1] = 0;  // not an FPU operation in execute: forwarded
    eval();
    EXPECT_EQ(c.ex_frs3_ready[1], 1);
    EXPECT_EQ(c.ex_frs3_value[1], kFpu);
}

TEST_F(FpWritePort, RegisterWriteStageIsForwarded) {
    rs3(5);
    c.fp_wb_en[1] = 1;
    c.cm_fp_rd[1] = 5;
    c.wb_fp_wr[1] = 1;  // the port outranks the pending result
    eval();
    EXPECT_EQ(c.ex_frs3_value[1], kLate);
    EXPECT_EQ(c.ex_frs3_ready[1], 1);
}

TEST_F(FpWritePort, PendingResultIsNanBoxedAndWaitsForALoad) {
    rs3(6);
    c.wb_fp_wr[1] = 1;
    eval();
    EXPECT_EQ(c.ex_frs3_value[1], 0xFFFFFFFF40490FDBull);
    EXPECT_EQ(c.ex_frs3_ready[1], 1);
    c.wb_load[1] = 1;
    eval();
    EXPECT_EQ(c.ex_frs3_value[1], 0xFFFFFFFF40490FDBull);
    EXPECT_EQ(c.ex_frs3_ready[1], 0);
    c.wb_fp_wr[1] = 0;
    eval();
    EXPECT_EQ(c.ex_frs3_value[1], kFile);
    EXPECT_EQ(c.ex_frs3_ready[1], 1);
}

TEST_F(FpWritePort, RegisterZeroIsAnOrdinaryRegister) {
    rs3(0);
    c.fp_wb_index[1] = 0;
    c.fp_wb_en[1] = 1;
    eval();
    EXPECT_EQ(c.fp_wr_rs3_hit[1], 1);
    EXPECT_EQ(c.ex_frs3_value[1], kLate);
}

class HartEnable : public HartFixture {
protected:
    // A rising main clock through the four harts' enable registers.
    void clk_edge() {
        Core::_sequent__core__hart0_enable(syms_);
        Core::_sequent__core__hart1_enable(syms_);
        Core::_sequent__core__hart2_enable(syms_);
        Core::_sequent__core__hart3_enable(syms_);
    }
};

TEST_F(HartEnable, ActiveFollowsTheEnableBitsOutOfReset) {
    c.hart_enable = 0xF;
    c.hart_rstn[1] = 0;
    clk_edge();
    EXPECT_EQ(c.hart_active, 0xD);
    c.hart_rstn[1] = 1;
    clk_edge();
    EXPECT_EQ(c.hart_active, 0xF);
    c.hart_enable = 0xB;
    clk_edge();
    EXPECT_EQ(c.hart_active, 0xB);
    c.hart_enable = 0xF;
    c.hart_rstn[2] = 0;  // a reset of hart 2 alone
    Core::_sequent__core__hart2_enable(syms_);
    EXPECT_EQ(c.hart_active, 0xB);
    Core::_sequent__core__hart3_enable(syms_);
    EXPECT_EQ(c.hart_active, 0xB);
}

TEST_F(HartEnable, StartGateOpensUntilTheStartIsTaken) {
    c.hart_start_vec = 0x4;
    Core::_multiclk__core__hart2_enable_gate(syms_);
    Core::_multiclk__core__hart3_enable_gate(syms_);
    EXPECT_EQ(c.hart_start_gate[2], 1);
    EXPECT_EQ(c.hart_start_gate[3], 0);
    c.hart_go_seen[2] = 1;
    Core::_multiclk__core__hart2_enable_gate(syms_);
    EXPECT_EQ(c.hart_start_gate[2], 0);
    c.hart_start_vec = 0;
    Core::_multiclk__core__hart2_enable_gate(syms_);
    EXPECT_EQ(c.hart_start_gate[2], 0);
}

}  // namespace
