// Time-zero settle of the operand-bypass network: one evaluation settles every chain of the
// network in order, and the values it leaves before the first clock edge are those the same
// per-cycle blocks produce.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

namespace {

using Core = Vtestbench_processor_core;

unsigned field5(IData word, int k) { return (word >> (5 * k)) & 0x1F; }

class PipelineSettle : public ::testing::Test {
protected:
    void SetUp() override {
        top_ = std::make_unique<Vtestbench>("TOP");
        syms_ = top_->__VlSymsp;
    }

    Core& core() { return syms_->core; }
    void settle() { Core::_settle__core__pipeline_bypass(syms_); }

    std::vector<unsigned char> snapshot() {
        const auto* p = reinterpret_cast<const unsigned char*>(&core());
        return std::vector<unsigned char>(p, p + sizeof(Core));
    }

    // Offset of the first byte of the core that differs from `before`, or -1.
    long firstChange(const std::vector<unsigned char>& before) {
        const auto now = snapshot();
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i] != before[i]) return static_cast<long>(i);
        return -1;
    }

    // Hart 1: the registered write port feeds the first read port's write-through word, which
    // becomes operand A, whose address sum selects the data-tag set of the next lookup.
    void setOperandChain() {
        Core& c = core();
        c.rf_wr_en_q[1] = 1;
        c.rf_wr_index_q[1] = 5;
        c.rf_wr_data_q[1] = 0x140;
        c.rf_rd_index_a[1] = 5;
        c.rf_rd_index_b[1] = 6;
        c.ex_rs1_idx[1] = 5;
        c.ex_imm[1] = 0x80;
    }

    // Hart 2: an execute-stage instruction with all sources free may advance, and the decoded
    // instruction's register fields go to the register-file ports.
    void setAdvanceChain() {
        Core& c = core();
        c.commit_gate_q[2] = 1;
        c.ex_frs3_ready[2] = 1;
        c.mem_stage_load_b[2] = 1;
        c.id_instr[2] = (9u << 15) | (10u << 20);
        c.id_rs2_index[2] = 10;
    }

    // Hart 3: the tag read on port A (bank level and core copy) matches the request address,
    // so the store's byte mask goes to the lanes of way 0.
    void setDataTagChain() {
        Core& c = core();
        const IData addr = 0x40001000;
        const IData tag = ((addr >> 11) << 1) | 1;
        syms_->sim.bank_22b_rdata_a[4] = tag << 4;  // hart 3's way 0 starts at bit 132
        c.hart_tag_rdata_a0[3] = tag;
        c.ldst_req_addr[3] = addr;
        c.mac_cache_enable[3] = 1;
        c.mem_req_code[3] = 1;
        c.hart_mem_be[3] = 0xC;
    }

    // The DMA master (bus masters 5 and 6) presents two writes (system level and core copies).
    void setDmaRequest() {
        Core& c = core();
        syms_->sim.dma_bus_be = 0xA3;
        syms_->sim.dma_bus_addr = 0x40000010;
        c.sys_bus_master_be[5] = 0x3;
        c.sys_bus_master_be[6] = 0xA;
        c.sys_bus_master_addr[5] = 0x40000010;
    }

    std::unique_ptr<Vtestbench> top_;
    Vtestbench__Syms* syms_ = nullptr;
};

TEST_F(PipelineSettle, OneEvaluationSettlesEachChainInOrder) {
    setOperandChain();
    setAdvanceChain();
    setDataTagChain();
    setDmaRequest();
    settle();
    const Core& c = core();

    // Write-through, then operand A, then the address sum, then the tag set index.
    EXPECT_EQ(c.rf_rs1_wt[1], 0x140u);
    EXPECT_EQ(c.ex_rs1_fwd[1], 0x140u);
    EXPECT_EQ(c.ex_op_a[1], 0x140u);
    EXPECT_EQ(c.ex_addr_sum[1], 0x1C0u);
    EXPECT_EQ(c.hart_dset[1], 7);
    EXPECT_EQ(field5(c.bank_22b_b_index, 1), 7u);

    // Ready bits of all four sources, then the stage advance, then the read ports.
    EXPECT_EQ(c.ex_rs1_ready[2], 1);
    EXPECT_EQ(c.ex_rs2_ready[2], 1);
    EXPECT_EQ(c.ex_frs1_ready[2], 1);
    EXPECT_EQ(c.ex_frs2_ready[2], 1);
    EXPECT_EQ(c.ex_advance[2], 1);
    EXPECT_EQ(c.id_read_new[2], 1);
    EXPECT_EQ(c.rf32_port_a_idx[2], 9);
    EXPECT_EQ(c.rf32_port_b_idx[2], 10);
    EXPECT_EQ(field5(c.bank_rf_rd_index[0], 2), 9u);
    EXPECT_EQ(field5(c.bank_rf_rd_index[1], 2), 10u);
    EXPECT_EQ(field5(c.bank_rf_rd_index[2], 2), 9u);
    EXPECT_EQ((c.bank_rf_rd_en[0] >> 2) & 1, 1);

    // Block tag, then tag hit, then the data-array lanes.
    EXPECT_EQ(c.mem_block_tag0[3], ((0x40001000u >> 11) << 1) | 1);
    EXPECT_EQ(c.mem_tag_hit[3], 1);
    EXPECT_EQ(c.hart_dlane_we[3], 0x0C);
    EXPECT_EQ((c.bank_512e_req[0] >> 24) & 0xFF, 0x0Cu);

    // DMA byte-enable halves and the bus masters' next states.
    EXPECT_EQ(c.dma_be_lo, 0x3);
    EXPECT_EQ(c.dma_be_hi, 0xA);
    EXPECT_EQ(c.sys_bus_nx.mst_state[5], 1);
    EXPECT_EQ(c.sys_bus_nx.mst_be[5], 0x3);
    EXPECT_EQ(c.sys_bus_nx.mst_addr[5], 0x40000010u);
    EXPECT_EQ((c.sys_bus_nx.mst_ram >> 5) & 1, 1);
    EXPECT_EQ(c.sys_bus_nx.mst_state[6], 1);
    EXPECT_EQ(c.sys_bus_nx.wait, 0x60);

    // A second evaluation finds nothing left to settle.
    const auto settled = snapshot();
    settle();
    EXPECT_EQ(firstChange(settled), -1);
}

TEST_F(PipelineSettle, ConstructionStateSettlesToFreeOperandsAndIdleMasters) {
    settle();
    const Core& c = core();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(c.ex_rs1_ready[k], 1);
        EXPECT_EQ(c.ex_rs2_ready[k], 1);
        EXPECT_EQ(c.ex_frs1_ready[k], 1);
        EXPECT_EQ(c.ex_frs2_ready[k], 1);
        EXPECT_EQ(c.ex_op_a[k], 0u);
        EXPECT_EQ(c.ex_op_b[k], 0u);
        EXPECT_EQ(c.ex_addr_sum[k], 0u);
        // An empty execute stage advances.
        EXPECT_EQ(c.ex_advance[k], 1);
    }
    for (int m = 0; m < 8; ++m) EXPECT_EQ(c.sys_bus_nx.mst_state[m], 0) << m;
    EXPECT_EQ(c.sys_bus_nx.wait, 0);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(c.bank_rf_rd_index[p], 0u) << p;
    EXPECT_EQ(c.bank_22b_b_index, 0u);
    EXPECT_EQ(c.bank_512e_req[0], 0u);
    EXPECT_EQ(c.dma_be_lo, 0);
    EXPECT_EQ(c.dma_be_hi, 0);

    const auto settled = snapshot();
    settle();
    EXPECT_EQ(firstChange(settled), -1);
}

TEST_F(PipelineSettle, FirstEvalLeavesWhatTheBlocksProduceOnePassLater) {
    top_->eval();
    const auto afterEval = snapshot();
    settle();
    EXPECT_EQ(firstChange(afterEval), -1);
    // The next pass, with no edge, runs the always-run blocks over the same state.
    top_->eval();
    EXPECT_EQ(firstChange(afterEval), -1);
}

TEST_F(PipelineSettle, RegistersSetBeforeTheFirstEvalShowInSettledSignals) {
    // Execute-stage operand registers (datapath registers without reset). The DMA controller's
    // memory master is reset in the first pass, so the DMA's bus slot stays idle.
    Core& c = core();
    c.ex_imm[0] = 0x123;
    c.ex_imm_op[0] = 1;
    c.ex_rs2_idx[0] = 7;
    top_->eval();

    EXPECT_EQ(c.ex_op_b[0], 0x123u);
    EXPECT_EQ(c.ex_addr_sum[0], 0x123u);
    EXPECT_EQ(c.ex_shamt[0], 7);   // immediate shift: the instruction's field
    EXPECT_EQ(c.hart_dset[0], 4);  // bits 10:6 of the address sum
    EXPECT_EQ(field5(c.bank_22b_b_index, 0), 4u);
    EXPECT_EQ(c.dma_be_lo, 0);  // the memory master's port after its reset
    EXPECT_EQ(c.dma_be_hi, 0);  // the DMA bus's second slot is unconnected
    EXPECT_EQ(c.sys_bus_nx.mst_state[5], 0);
    EXPECT_EQ(c.sys_bus_nx.mst_be[5], 0);
}

}  // namespace
