// Operand forwarding of the execute stage and the register-file bypasses.
#include "fixture.h"

#include "hart/control_codes.h"

namespace {

using Core = Vtestbench_processor_core;

constexpr int kHart = 2;

// Which producers hold register `reg` in one case of the table.
struct ForwardCase {
    const char* name;
    bool mem, wb, late, port;   // memory stage, write-back stage, register-write stage, file write port
    CData reg;                  // source register read by the execute-stage instruction
    IData expect;
};

class ForwardingTest : public HartBlockTest {
protected:
    // Every producer holds a distinct value; `reg` selects which of them target the source.
    void setProducers(const ForwardCase& fc) {
        Core& c = core();
        c.ex_src2_idx[kHart] = fc.reg;
        c.ex_rs1_idx[kHart] = fc.reg;
        c.core_bank_rf32_rdata_b[kHart] = 0xF11E0000;
        c.core_bank_rf32_rdata_a[kHart] = 0xF11E0001;
        c.alu_int_rd[kHart] = fc.mem ? fc.reg : 9;
        c.mem_valid[kHart] = 1;
        c.wb_data[kHart] = 0x11111111;
        c.wb_rd[kHart] = fc.wb ? fc.reg : 9;
        c.wb_valid[kHart] = 1;
        c.cm_result[kHart] = 0x22222222;
        c.rf_wr_index[kHart] = fc.late ? fc.reg : 9;
        c.rf_wr_en[kHart] = 1;
        c.rf_wr_data[kHart] = 0xFFFFFFFF33333333ULL;
        c.rf_wr_index_q[kHart] = fc.port ? 6 : 7;
        c.rf_wr_en_q[kHart] = 1;
        c.rf_wr_data_q[kHart] = 0x44444444;
        c.rf_rd_index_a[kHart] = 6;  // the registered read indices the file write port compares with
        c.rf_rd_index_b[kHart] = 6;
    }
};

TEST_F(ForwardingTest, SecondSourcePriorityMemoryThenWriteBackThenLateThenPort) {
    const ForwardCase cases[] = {
        {"all four", true, true, true, true, 5, 0x11111111},
        {"write-back over late", false, true, true, true, 5, 0x22222222},
        {"late over port", false, false, true, true, 5, 0x33333333},
        {"port only", false, false, false, true, 5, 0x44444444},
        {"none", false, false, false, false, 5, 0xF11E0000},
        // Register 0 is never taken from the three stages, only from the file write port.
        {"x0 with all stages", true, true, true, false, 0, 0xF11E0000},
        {"x0 through the port", true, true, true, true, 0, 0x44444444},
    };
    for (const auto& fc : cases) {
        setProducers(fc);
        Core::_multiclk__core__hart2_execute(syms());
        EXPECT_EQ(core().ex_rs2_fwd[kHart], fc.expect) << fc.name;
        EXPECT_EQ(core().ex_rs2_ready[kHart], 1) << fc.name;
    }
}

// A CSR instruction with an immediate source carries its immediate as the second source and the
// store-data word (which the memory stage passes on to the commit's data register and the
// debugger's dump); its register form, and any other immediate instruction, the second register.
TEST_F(ForwardingTest, ACsrImmediateInstructionTakesItsImmediateAsTheSecondSource) {
    struct Row {
        const char* name;
        bool csr, imm_op;
        IData expect;
    };
    const Row rows[] = {
        {"CSR, immediate source", true, true, 0x345},
        {"CSR, register source", true, false, 0xF11E0000},
        {"other immediate instruction", false, true, 0xF11E0000},
    };
    for (const Row& r : rows) {
        setProducers({"", false, false, false, false, 5, 0});
        Core& c = core();
        c.ex_csr[kHart] = r.csr;
        c.ex_imm_op[kHart] = r.imm_op;
        c.ex_imm[kHart] = 0x345;
        c.ex_store_type[kHart] = 0;
        c.ex_fstore_data[kHart] = 0;
        Core::_multiclk__core__hart2_execute(syms());
        EXPECT_EQ(c.ex_rs2_fwd[kHart], r.expect) << r.name;
        EXPECT_EQ(static_cast<IData>(c.ex_store_data[kHart]), r.expect) << r.name;
    }
}

TEST_F(ForwardingTest, FirstSourceTakesTheWriteThroughWordWhenNoStageMatches) {
    const ForwardCase cases[] = {
        {"all four", true, true, true, true, 5, 0x11111111},
        {"write-back over late", false, true, true, true, 5, 0x22222222},
        {"late over port", false, false, true, true, 5, 0x33333333},
        {"port only", false, false, false, true, 5, 0x44444444},
        {"none", false, false, false, false, 5, 0xF11E0001},
        {"x0 with all stages", true, true, true, false, 0, 0xF11E0001},
    };
    for (const auto& fc : cases) {
        setProducers(fc);
        Core::_multiclk__core__hart2_rs_bypass(syms());
        Core::_multiclk__core__hart2_execute(syms());
        EXPECT_EQ(core().ex_rs1_fwd[kHart], fc.expect) << fc.name;
        EXPECT_EQ(core().ex_op_a[kHart], fc.expect) << fc.name;
    }
}

TEST_F(ForwardingTest, MemoryStageMatchRequiresItsValidBit) {
    setProducers({"", true, false, false, false, 5, 0});
    core().mem_valid[kHart] = 0;
    Core::_multiclk__core__hart2_execute(syms());
    EXPECT_EQ(core().ex_rs2_fwd[kHart], 0xF11E0000u);
}

// A load in the memory stage writing x5 while the execute stage reads x5.
TEST_F(ForwardingTest, LoadUseHoldsTheFirstSourceAndTheStage) {
    Core& c = core();
    setProducers({"", true, false, false, false, 5, 0});
    c.mem_req_load_type[kHart] = 3;
    c.ex_src2_idx[kHart] = 8;
    c.commit_gate_q[kHart] = 1;
    c.mem_stage_load[kHart] = c.mem_stage_load_b[kHart] = 1;
    for (int k = 0; k < 4; ++k) {
        c.ex_frs1_ready[k] = c.ex_frs2_ready[k] = c.ex_frs3_ready[k] = 1;
        c.ex_rs1_ready[k] = c.ex_rs2_ready[k] = 1;
    }
    Core::_multiclk__core__hart2_execute(syms());
    EXPECT_EQ(c.ex_rs1_ready[kHart], 0);
    EXPECT_EQ(c.ex_rs2_ready[kHart], 1);
    Core::_combo__core__hazards_bus_arbiter(syms());
    EXPECT_EQ(c.ex_advance[kHart], 0);
    EXPECT_EQ(c.ex_to_mem[kHart], 0);
    EXPECT_EQ(c.id_to_ex[kHart], 0);

    // The load's data arrives: the same instruction now advances.
    c.mem_req_load_type[kHart] = 0;
    Core::_multiclk__core__hart2_execute(syms());
    Core::_combo__core__hazards_bus_arbiter(syms());
    EXPECT_EQ(c.ex_advance[kHart], 1);
    EXPECT_EQ(c.ex_to_mem[kHart], 1);
}

TEST_F(ForwardingTest, LoadInExecuteIsNotHeldByItsSecondSourceButIsByTheFirst) {
    Core& c = core();
    setProducers({"", true, false, false, false, 5, 0});
    c.mem_req_load_type[kHart] = 3;
    c.ex_load_type[kHart] = 3;
    Core::_multiclk__core__hart2_execute(syms());
    EXPECT_EQ(c.ex_rs2_ready[kHart], 1);
    EXPECT_EQ(c.ex_rs1_ready[kHart], 0);

    // A pending write-back load holds a non-load's second source, not a load's.
    setProducers({"", false, true, false, false, 5, 0});
    c.wb_load[kHart] = 1;
    c.ex_load_type[kHart] = 0;
    Core::_multiclk__core__hart2_execute(syms());
    EXPECT_EQ(c.ex_rs2_ready[kHart], 0);
    c.ex_load_type[kHart] = 1;
    Core::_multiclk__core__hart2_execute(syms());
    EXPECT_EQ(c.ex_rs2_ready[kHart], 1);
    EXPECT_EQ(c.ex_rs1_ready[kHart], 0);
}

// An atomic operation in execute writes its second source: it waits for a load or an atomic ahead
// of it in the memory or write-back stage, as any instruction does.
TEST_F(ForwardingTest, AtomicInExecuteWaitsForItsSecondSource) {
    Core& c = core();
    setProducers({"", true, false, false, false, 5, 0});
    c.mem_req_load_type[kHart] = 3;
    c.ex_load_type[kHart] = 3;
    c.ex_amo_op[kHart] = 1;
    Core::_multiclk__core__hart2_execute(syms());
    EXPECT_EQ(c.ex_rs2_ready[kHart], 0);
    setProducers({"", false, true, false, false, 5, 0});
    c.wb_load[kHart] = 1;
    Core::_multiclk__core__hart2_execute(syms());
    EXPECT_EQ(c.ex_rs2_ready[kHart], 0);
    c.wb_load[kHart] = 0;
    Core::_multiclk__core__hart2_execute(syms());
    EXPECT_EQ(c.ex_rs2_ready[kHart], 1);
    EXPECT_EQ(c.ex_rs2_fwd[kHart], 0x22222222u);
}

TEST_F(ForwardingTest, StoreConditionalAheadHoldsBothSources) {
    Core& c = core();
    setProducers({"", true, false, false, false, 5, 0});
    c.mem_sc[kHart] = 1;
    Core::_multiclk__core__hart2_execute(syms());
    EXPECT_EQ(c.ex_rs1_ready[kHart], 0);
    EXPECT_EQ(c.ex_rs2_ready[kHart], 0);
    EXPECT_EQ(c.ex_rs2_fwd[kHart], 0x11111111u);  // still forwards the not yet final word
}

TEST_F(ForwardingTest, RegisterFileWriteThroughHasNoRegisterZeroTest) {
    Core& c = core();
    c.core_bank_rf32_rdata_a[kHart] = 0xAAAA0000;
    c.rf_rd_index_a[kHart] = 0;
    c.rf_wr_index_q[kHart] = 0;
    c.rf_wr_data_q[kHart] = 0x5;
    c.rf_wr_en_q[kHart] = 1;
    Core::_multiclk__core__hart2_rs_bypass(syms());
    EXPECT_EQ(c.rf_rs1_wt[kHart], 0x5u);
    c.rf_wr_en_q[kHart] = 0;
    Core::_multiclk__core__hart2_rs_bypass(syms());
    EXPECT_EQ(c.rf_rs1_wt[kHart], 0xAAAA0000u);
}

TEST_F(ForwardingTest, FloatingPointSecondOperandPriority) {
    Core& c = core();
    c.core_bank_rf64_rdata_b[kHart] = 0x1234;
    c.ex_rs2_port_idx[kHart] = 7;
    c.fp_wr_en[kHart] = 1;
    c.fp_wr_index[kHart] = 7;
    c.fp_wr_data[kHart] = 0x4000000000000000ULL;
    c.cm_fp_rd[kHart] = 7;
    c.wb_fp_wr[kHart] = 1;
    c.cm_result[kHart] = 0x3F800000;

    // The unit's pending result for f7 holds an FPU operation even though the port writes f7.
    c.alu_fp_rd[kHart] = 7;
    c.ex_fpu[kHart] = 1;
    c.mem_fp_wr[kHart] = 1;
    Core::_multiclk__core__hart2_fp_operand_bypass(syms());
    EXPECT_EQ(c.ex_frs2_ready[kHart], 0);
    EXPECT_EQ(c.ex_frs2_value[kHart], 0x1234u);

    // A pending result for another register holds nothing: the write port's f7 is taken.
    c.alu_fp_rd[kHart] = 8;
    Core::_multiclk__core__hart2_fp_operand_bypass(syms());
    EXPECT_EQ(c.ex_frs2_ready[kHart], 1);
    EXPECT_EQ(c.ex_frs2_value[kHart], 0x4000000000000000ULL);
    c.alu_fp_rd[kHart] = 7;

    // A floating-point store is not held by that row: the write port wins over write-back.
    c.ex_fpu[kHart] = 0;
    Core::_multiclk__core__hart2_fp_operand_bypass(syms());
    EXPECT_EQ(c.ex_frs2_ready[kHart], 1);
    EXPECT_EQ(c.ex_frs2_value[kHart], 0x4000000000000000ULL);

    // Write-back result, NaN-boxed; f0 is an ordinary register.
    c.fp_wr_en[kHart] = 0;
    c.ex_rs2_port_idx[kHart] = 0;
    c.cm_fp_rd[kHart] = 0;
    c.wb_load[kHart] = 1;
    Core::_multiclk__core__hart2_fp_operand_bypass(syms());
    EXPECT_EQ(c.ex_frs2_value[kHart], 0xFFFFFFFF3F800000ULL);
    EXPECT_EQ(c.ex_frs2_ready[kHart], 0);
}

// The execute stage's first floating-point operand: an FPU operation and an FP instruction taking a
// source past the FPU (not the data of an FP store) wait for the unit's pending result for their
// register; anything else takes the write port's word. A conversion from an integer takes operand
// A, NaN-boxed, in place of the register.
TEST_F(ForwardingTest, FirstFloatingPointOperandWaitsAndConversionsFromAnInteger) {
    struct Row {
        const char* what;
        bool fpu, fp_src, fstore;
        CData fpu_op;
        CData ready;
        QData value;
    };
    const QData file = 0x1234, port = 0x4000000000000000ULL, boxed = 0xFFFFFFFF87654321ULL;
    const Row rows[] = {
        {"FPU operation", true, false, false, decode::fpu_word(decode::kFpuAdd, 0), 0, file},
        {"FP source past the FPU", false, true, false, 0, 0, file},
        {"FP store data", false, true, true, 0, 1, port},
        {"integer instruction", false, false, false, 0, 1, port},
        {"from a signed integer", true, false, false, decode::fpu_word(decode::kFpuFromInt, 0), 0, boxed},
        {"from an unsigned integer", true, false, false, decode::fpu_word(decode::kFpuFromUint, 1), 0, boxed},
        {"to an integer", true, false, false, decode::fpu_word(decode::kFpuToInt, 0), 0, file},
    };
    for (const Row& r : rows) {
        setProducers({"", false, false, false, false, 5, 0});
        Core& c = core();
        c.rf_rs1_wt[kHart] = 0x87654321;
        c.core_bank_rf64_rdata_a[kHart] = file;
        c.ex_rs1_port_idx[kHart] = 7;
        c.fp_wr_en[kHart] = 1;
        c.fp_wr_index[kHart] = 7;
        c.fp_wr_data[kHart] = port;
        c.mem_fp_wr[kHart] = 1;
        c.alu_fp_rd[kHart] = 7;
        c.ex_fpu[kHart] = r.fpu;
        c.ex_fp_src[kHart] = r.fp_src;
        c.ex_fstore_data[kHart] = r.fstore;
        c.ex_fpu_op[kHart] = r.fpu_op;
        Core::_multiclk__core__hart2_execute(syms());
        EXPECT_EQ(c.ex_frs1_ready[kHart], r.ready) << r.what;
        EXPECT_EQ(c.ex_frs1_value[kHart], r.value) << r.what;
    }
}

// A reset that falls between clocks (another hart's memory-access reset, an FPU reset) makes the pass
// evaluate the operand bypass and the execute stage again without the pipeline registers before
// them: the floating-point operands wait for the memory stage's pending result exactly as at the
// clock, whatever address the execute stage's sum forms.
TEST_F(ForwardingTest, FloatingPointWaitsHoldWhenTheExecuteStageIsEvaluatedAgainBetweenClocks) {
    struct Row {
        const char* what;
        CData mem_fp_wr;
        IData rs1;  // the integer source, the address sum with an immediate of 0
        CData ready;
    };
    const Row rows[] = {
        {"pending result, aligned sum", 1, 0x1000, 0},
        {"pending result, unaligned sum", 1, 0x1003, 0},
        {"no FP write in the memory stage, aligned sum", 0, 0x1000, 1},
        {"no FP write in the memory stage, unaligned sum", 0, 0x1003, 1},
    };
    for (const Row& r : rows) {
        setProducers({"", false, false, false, false, 5, 0});
        Core& c = core();
        c.rf_rs1_wt[kHart] = r.rs1;
        c.ex_imm[kHart] = 0;
        c.ex_rs1_port_idx[kHart] = 7;
        c.ex_rs2_port_idx[kHart] = 7;
        c.alu_fp_rd[kHart] = 7;
        c.mem_fp_wr[kHart] = r.mem_fp_wr;
        c.ex_fpu[kHart] = 1;
        c.ex_fp_src[kHart] = 0;
        c.ex_fstore_data[kHart] = 0;
        c.ex_fpu_op[kHart] = decode::fpu_word(decode::kFpuAdd, 0);
        for (int evaluation = 0; evaluation < 2; ++evaluation) {
            Core::_multiclk__core__hart2_fp_operand_bypass(syms());
            Core::_multiclk__core__hart2_execute(syms());
            EXPECT_EQ(c.ex_frs1_ready[kHart], r.ready) << r.what << ", evaluation " << evaluation;
            EXPECT_EQ(c.ex_frs2_ready[kHart], r.ready) << r.what << ", evaluation " << evaluation;
        }
    }
}

// Each hart's copy of the floating-point operand bypass works on its own hart's operand alone.
TEST_F(ForwardingTest, EachHartsFloatingPointBypassTakesItsOwnOperand) {
    Core& c = core();
    void (*const entries[4])(Vtestbench__Syms*) = {
        Core::_multiclk__core__hart0_fp_operand_bypass, Core::_multiclk__core__hart1_fp_operand_bypass,
        Core::_multiclk__core__hart2_fp_operand_bypass, Core::_multiclk__core__hart3_fp_operand_bypass};
    for (int k = 0; k < 4; ++k) {
        for (int j = 0; j < 4; ++j) {
            c.core_bank_rf64_rdata_b[j] = 0x1000u + static_cast<unsigned>(j);
            c.ex_frs2_value[j] = 0;
        }
        entries[k](syms());
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(c.ex_frs2_value[j], j == k ? 0x1000u + static_cast<unsigned>(j) : 0u) << "entry " << k << ", hart " << j;
    }
}

}  // namespace
