// The pipeline-register function's stage registers: reset values, start-up, fetch, and the load
// enable of every stage latch.
#include <cstdint>
#include <vector>

#include "hart_fixture.h"

namespace {

using Core = Vtestbench_processor_core;

class StageRegisters : public HartFixture {
protected:
    // Leaves the start-up sequence behind (three edges).
    void past_startup() { pipeline_edges(3); }
};

TEST_F(StageRegisters, ResetValues) {
    // Dirty a selection of registers, then reset.
    CData* regs[] = {c.ex_link, c.ex_csr, c.ex_fma_hold, c.mem_valid, c.mem_load_type, c.mem_req_be, c.mem_plain,
                     c.mem_fence_i, c.mem_fp_write, c.mem_bank_ok, c.mem_branch_resolved, c.fpu_req_pending, c.wb_valid,
                     c.wb_rd, c.wb_fault, c.wb_bus_error, c.hart_go_seen, c.trap_park_q, c.step_flag_q, c.commit_gate_q,
                     c.mem_req_done, c.irq_entry_q, c.exc_entry_q, c.id_valid_q, c.ctl_q_a, c.alu_flag_q, c.rf_wr_index,
                     c.rf_commit, c.rf_ld_type, c.fp_wb_en, c.trap_pc_hold, c.if_tag_hit, c.mul_state, c.div_run};
    for (CData* r : regs) r[0] = 1;
    c.if_pc[0] = 0x1234;
    c.mem_store_data[0] = ~0ull;
    c.trap_cause[0] = 5;
    c.wb_result_q[0] = 0x55;
    c.id_load_q[0] = 0;
    c.pipe_hold_q[0] = 0;
    c.adv_hist0[0] = 0;
    c.adv_hist1[0] = 0;
    c.hart_rstn[0] = 0;
    pipeline_edge();
    for (CData* r : regs) EXPECT_EQ(r[0], 0);
    EXPECT_EQ(c.mem_store_data[0], 0u);
    EXPECT_EQ(c.trap_cause[0], 0u);
    EXPECT_EQ(c.if_pc[0], 0x80u);
    EXPECT_EQ(c.fetch_pc_out[0], 0x80u);
    EXPECT_EQ(c.startup_seq[0], 7);
    EXPECT_EQ(c.id_load_q[0], 1);
    EXPECT_EQ(c.pipe_hold_q[0], 1);
    EXPECT_EQ(c.adv_hist[0], 3);
    EXPECT_EQ(c.mul_idle[0], 1);
    EXPECT_EQ(c.div_idle[0], 1);
    EXPECT_EQ(c.if_word0[0], 0u);
    EXPECT_EQ(c.rf_wr_en[0], 0);
    EXPECT_EQ(c.rf_wr_data[0], 0xFFFFFFFF00000000ull);
    EXPECT_EQ(c.accel_rst_vec[0] & 1, 0);
    EXPECT_EQ(c.accel_rst_vec[1] & 1, 0);
}

TEST_F(StageRegisters, StartUpOfHartZeroAndOfAHartWithAStartAddress) {
    // Hart 0 starts at the reset PC whatever the start address says.
    c.hart_start_pc[0] = 0x7777;
    pipeline_edge();
    EXPECT_EQ(c.if_pc[0], 0x80u);
    EXPECT_EQ(c.startup_seq[0], 6);
    EXPECT_EQ(c.startup_rf_init[0], 1);
    // The start-up write of register 0 with 0.
    EXPECT_EQ(c.rf_wr_en[0], 1);
    EXPECT_EQ(c.rf_wr_index[0], 0);
    EXPECT_EQ(c.rf_wr_data[0] & 0xFFFFFFFFu, 0u);
    EXPECT_EQ(c.hart_rf32_wr_en & 1, 1);
    pipeline_edge();
    EXPECT_EQ(c.id_pc[0], 0x80u);
    EXPECT_EQ(c.startup_seq[0], 4);
    EXPECT_EQ(c.startup_rf_init[0], 0);
    EXPECT_EQ(c.rf_wr_en[0], 0);
    pipeline_edge();
    EXPECT_EQ(c.startup_seq[0], 0);
    pipeline_edges(5);
    EXPECT_EQ(c.startup_seq[0], 0);
    EXPECT_EQ(c.if_pc[0], 0x80u);

    // Hart 1 takes its start address at the first edge.
    c.hart_rstn[1] = 0;
    Core::_sequent__core__hart1_pipeline(syms_);
    c.hart_rstn[1] = 1;
    c.hart_start_pc[1] = 0x12345;
    Core::_sequent__core__hart1_pipeline(syms_);
    EXPECT_EQ(c.if_pc[1], 0x12345u);
    EXPECT_EQ(c.fetch_pc_out[1], 0x12345u);
    c.hart_start_pc[1] = 0x5555;  // only the first edge takes it
    Core::_sequent__core__hart1_pipeline(syms_);
    EXPECT_EQ(c.id_pc[1], 0x12345u);
    EXPECT_EQ(c.if_pc[1], 0x12345u);
}

TEST_F(StageRegisters, AStartBitSetBeforeTheResetReleaseLeavesTheStartUpAddresses) {
    // The system block starts a hart before its reset is released: the start bit is already set at
    // the first edge, when the start gate is still open. Hart 0 still begins at the reset PC and a
    // hart with a start address at that address.
    c.hart_start_vec = 0x3;
    c.next_pc[0] = 0x82;
    c.next_pc[1] = 0x4444;
    c.hart_start_pc[1] = 0x12345;
    c.hart_rstn[1] = 0;
    Core::_sequent__core__hart1_pipeline(syms_);
    c.hart_rstn[1] = 1;
    c.hart_start_gate[0] = c.hart_start_gate[1] = 1;
    pipeline_edge();
    Core::_sequent__core__hart1_pipeline(syms_);
    EXPECT_EQ(c.if_pc[0], 0x80u);
    EXPECT_EQ(c.if_pc[1], 0x12345u);
    EXPECT_EQ(c.hart_go_seen[0], 1);
    c.hart_start_gate[0] = c.hart_start_gate[1] = 0;
    pipeline_edge();
    Core::_sequent__core__hart1_pipeline(syms_);
    EXPECT_EQ(c.id_pc[0], 0x80u);
    EXPECT_EQ(c.id_pc[1], 0x12345u);
    EXPECT_EQ(c.if_pc[0], 0x80u);
}

TEST_F(StageRegisters, AcceleratorResetsReleaseAtTheFourthEdge) {
    c.accel_rst_vec[0] = 0xE;  // other harts' bits
    c.accel_rst_vec[1] = 0x4;
    for (int edge = 1; edge <= 3; ++edge) {
        pipeline_edge();
        EXPECT_EQ(c.accel_rst_vec[0], 0xE) << edge;
        EXPECT_EQ(c.accel_rst_vec[1], 0x4) << edge;
    }
    pipeline_edge();
    EXPECT_EQ(c.accel_rst_vec[0], 0xF);
    EXPECT_EQ(c.accel_rst_vec[1], 0x5);
}

TEST_F(StageRegisters, FetchAddressAdvanceAndStartRequest) {
    past_startup();
    c.next_pc[0] = 0x1000;
    pipeline_edge();
    EXPECT_EQ(c.if_pc[0], 0x80u);  // no advance
    c.id_step[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.if_pc[0], 0x1000u);
    c.id_step[0] = 0;
    c.next_pc[0] = 0x2000;
    c.hart_start_vec = 0x1;  // a start request of the system block loads the next fetch address
    pipeline_edge();
    EXPECT_EQ(c.if_pc[0], 0x2000u);
    c.hart_start_gate[0] = 1;  // once taken, the request no longer moves the fetch address
    pipeline_edge();
    EXPECT_EQ(c.hart_go_seen[0], 1);
    c.next_pc[0] = 0x3000;
    pipeline_edge();
    EXPECT_EQ(c.if_pc[0], 0x2000u);
}

TEST_F(StageRegisters, FetchCaptureAndTrapNops) {
    past_startup();
    c.core_bank_1024w_rdata[0] = 0x0000006F00100073ull;
    c.ifetch_way[0] = 2;
    pipeline_edge();
    EXPECT_EQ(c.if_word0[0], 0u);  // no capture enable
    c.fetch_hold[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.if_word0[0], 0x00100073u);
    EXPECT_EQ(c.if_word1[0], 0x0000006Fu);
    EXPECT_EQ(c.if_tag_hit[0], 2);
    c.trap_entry[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.if_word0[0], 0x00000013u);
    EXPECT_EQ(c.if_word1[0], 0x00000013u);
}

TEST_F(StageRegisters, DecodePcFollowsTheDecodeLoadEnable) {
    past_startup();
    c.id_step[0] = 1;
    c.next_pc[0] = 0x200;
    pipeline_edge();  // if_pc 0x200
    c.id_step[0] = 0;
    pipeline_edge();
    EXPECT_EQ(c.id_pc[0], 0x80u);
    c.id_step_b[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.id_pc[0], 0x200u);
    c.id_step_b[0] = 0;
    c.id_to_ex[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.ex_pc[0], 0x200u);
}

TEST_F(StageRegisters, Rs1ValueForDecode) {
    past_startup();
    c.id_instr[0] = 7u << 15;  // rs1 = x7
    c.rf_rs1_wt[0] = 0x1111;
    pipeline_edge();
    EXPECT_EQ(c.id_rs1_value[0], 0x1111u);
    // The register-write stage's word wins when it writes the same register.
    c.rf_wr_en[0] = 1;
    c.rf_wr_index[0] = 7;
    c.rf_wr_data[0] = 0xFFFFFFFF00002222ull;
    pipeline_edge();
    EXPECT_EQ(c.id_rs1_value[0], 0x2222u);
    // Held while the fetch term lets a JALR whose rs1 was found clear go ...
    c.rf_rs1_wt[0] = 0x3333;
    c.id_ready[0] = 1;
    c.jalr_rs1_clear_q[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.id_rs1_value[0], 0x2222u);
    // ... unless the hart is held by the debug engine while a register jump is in decode.
    c.id_jump_reg[0] = 1;
    c.hart_halted = 0xE;
    c.id_rs1_clear[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.id_rs1_value[0], 0x3333u);
}

// A plain latch: dest takes src when en is 1 and holds otherwise.
struct Latch {
    const char* name;
    CData* en;
    CData* src;
    CData* dest;
    CData value;
};

TEST_F(StageRegisters, EveryLatchLoadsOnlyOnItsEnable) {
    const std::vector<Latch> latches = {
        {"ex_link", c.id_to_ex, c.id_link, c.ex_link, 1},
        {"ex_mul", c.id_to_ex, c.id_mul, c.ex_mul, 1},
        {"ex_div", c.id_to_ex, c.id_div, c.ex_div, 1},
        {"ex_muldiv", c.id_to_ex, c.id_muldiv, c.ex_muldiv, 1},
        {"ex_branch", c.id_to_ex, c.id_branch, c.ex_branch, 1},
        {"ex_fence", c.id_to_ex, c.id_fence, c.ex_fence, 1},
        {"ex_fence_i", c.id_to_ex, c.id_fence_i, c.ex_fence_i, 1},
        {"ex_csr", c.id_to_ex, c.id_csr, c.ex_csr, 1},
        {"ex_custom", c.id_to_ex, c.id_custom, c.ex_custom, 1},
        {"ex_mret", c.id_to_ex, c.id_mret, c.ex_mret, 1},
        {"ex_wfi", c.id_to_ex, c.id_wfi, c.ex_wfi, 1},
        {"ex_amo_op", c.id_to_ex, c.id_amo_op, c.ex_amo_op, 9},
        {"ex_fetch_fault", c.id_to_ex, c.id_fetch_fault, c.ex_fetch_fault, 1},
        {"ex_jump_reg", c.id_to_ex, c.id_jump_reg, c.ex_jump_reg, 1},
        {"ex_fstore_data", c.id_to_ex, c.id_fstore_data, c.ex_fstore_data, 1},
        {"ex_fp_src", c.id_to_ex, c.id_fp_src, c.ex_fp_src, 1},
        {"ex_fpu_op", c.id_to_ex, c.id_fpu_op, c.ex_fpu_op, 0x47},
        {"ex_fpu", c.id_to_ex, c.id_fpu, c.ex_fpu, 1},
        {"ex_fma_hold", c.id_busy, c.id_fma_hold, c.ex_fma_hold, 1},
        {"rf_rd_index_a", c.id_read_new, c.rf32_port_a_idx, c.rf_rd_index_a, 17},
        {"rf_rd_index_b", c.id_read_new, c.rf32_port_b_idx, c.rf_rd_index_b, 18},
        {"fp_rd_index_a_q", c.id_read_a, c.rf_rd_idx_a, c.fp_rd_index_a_q, 19},
        {"fp_rd_index_b_q", c.id_read_a, c.rf_rd_idx_b, c.fp_rd_index_b_q, 20},
        {"mem_valid", c.mem_stage_load, c.ex_to_mem_valid, c.mem_valid, 1},
        {"mem_load_type", c.ex_to_mem, c.ex_load_type, c.mem_load_type, 6},
        {"mem_store_type", c.ex_to_mem, c.ex_store_type, c.mem_store_type, 7},
        {"mem_ecall", c.ex_to_mem, c.ex_ecall, c.mem_ecall, 1},
        {"mem_ebreak", c.ex_to_mem, c.ex_ebreak, c.mem_ebreak, 1},
        {"mem_csr", c.ex_to_mem, c.ex_csr, c.mem_csr, 1},
        {"mem_custom", c.ex_to_mem, c.ex_custom, c.mem_custom, 1},
        {"mem_mret", c.ex_to_mem, c.ex_mret, c.mem_mret, 1},
        {"mem_wfi", c.ex_to_mem, c.ex_wfi, c.mem_wfi, 1},
        {"mem_fence", c.ex_to_mem, c.ex_fence, c.mem_fence, 1},
        {"mem_fetch_fault", c.ex_to_mem, c.ex_fetch_fault, c.mem_fetch_fault, 1},
        {"mem_pmp_fetch_fault", c.ex_to_mem, c.pmp_fetch_fault, c.mem_pmp_fetch_fault, 1},
        {"mem_pmp_fetch_lock_fault", c.ex_to_mem, c.pmp_fetch_lock_fault, c.mem_pmp_fetch_lock_fault, 1},
        {"mem_fp_state_use", c.ex_to_mem, c.ex_fp_state_use, c.mem_fp_state_use, 1},
        {"mem_fence_i", c.m_aux_en, c.ex_fence_i, c.mem_fence_i, 1},
        {"mem_fpu_rm", c.m_fp_en, c.ex_fp_rm, c.mem_fpu_rm, 5},
        {"mem_fp_write", &c.fpu_done_vec, c.fpu_pending_next, c.mem_fp_write, 1},
        {"mem_bank_ok", c.run_permit, c.fp_mem_first_next, c.mem_bank_ok, 1},
        {"wb_valid", c.run_permit, c.mem_valid, c.wb_valid, 1},
        {"wb_amo", c.retire, c.mem_amo_op, c.wb_amo, 1},
        {"wb_rd", c.retire, c.alu_int_rd, c.wb_rd, 23},
        {"rf_ld_type", c.resp_stage_load, c.wb_load_type, c.rf_ld_type, 5},
        {"fp_wb_index", c.fp_load_wb, c.cm_fp_rd, c.fp_wb_index, 29},
        {"jalr_rs1_clear_q", c.id_jump_reg, c.id_rs1_clear, c.jalr_rs1_clear_q, 1},
        {"mem_req_done", c.id_to_ex_b, c.ex_advance_b, c.mem_req_done, 1},
        {"sys_rdata_sel", &c.mem_ctl_flags, c.hart_export_refill_way, c.sys_rdata_sel, 2},
    };
    for (const Latch& l : latches) {
        SCOPED_TRACE(l.name);
        reset_hart0();
        past_startup();
        const CData before = l.dest[0];
        l.src[0] = l.value;
        pipeline_edge();
        EXPECT_EQ(l.dest[0], before) << "loaded without its enable";
        l.en[0] = 1;
        pipeline_edge();
        EXPECT_EQ(l.dest[0], l.value) << "not loaded with its enable";
        l.en[0] = 0;
        l.src[0] = 0;
        pipeline_edge();
        EXPECT_EQ(l.dest[0], l.value) << "did not hold";
        l.en[0] = 1;
        pipeline_edge();
        EXPECT_EQ(l.dest[0], 0) << "not reloaded";
        l.en[0] = 0;
    }
}

TEST_F(StageRegisters, EveryCycleFlagsFollowTheirSources) {
    const std::vector<std::pair<CData*, CData*>> copies = {
        {c.fp_flag_next_a, c.irq_entry_q}, {c.fp_flag_next_b, c.exc_entry_q}, {c.apb_idle_next, c.pipe_hold_q},
        {c.apb_ack_next, c.hold_flag_q}, {c.fetch_started_next, c.id_valid_q}, {c.ise_issue, c.valid_flag_q},
        {c.rf_wr_conflict, c.rf_rw_clash_q}, {c.fp_wr_en, c.fp_wr_en_q}, {c.fp_wr_rs3_hit, c.fp_rs3_hit_q},
        {c.mul_pend_next, c.ctl_q_a}, {c.div_pend_next, c.ctl_q_b}, {c.ise_pend_next, c.ctl_q_c},
        {c.fpu_wait_next, c.alu_flag_q}, {c.ex_fma_hold, c.ex_fma_hold_q},
    };
    for (auto [src, dest] : copies) {
        src[0] = 1;
        pipeline_edge();
        EXPECT_EQ(dest[0], 1);
        src[0] = 0;
        pipeline_edge();
        EXPECT_EQ(dest[0], 0);
    }
    c.fpu_busy[0] = 2;  // bit 1 of the FPU datapath's state field
    pipeline_edge();
    EXPECT_EQ(c.fpu_state_q[0], 1);
    c.fpu_busy[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.fpu_state_q[0], 0);
}

TEST_F(StageRegisters, ExecuteStageInstructionBitsAndZeroRegisters) {
    past_startup();
    c.id_instr[0] = (1u << 30) | (1u << 14) | (1u << 5);
    c.id_to_ex[0] = 1;
    c.ex_to_mem[0] = 1;
    c.retire[0] = 1;
    for (int i = 0; i < 3; ++i) {
        pipeline_edge();
        EXPECT_EQ(c.ex_zero_a[0] | c.ex_zero_b[0] | c.ex_zero_c[0] | c.mem_zero_a[0] | c.mem_zero_b[0]
                      | c.wb_zero_a[0] | c.wb_zero_b[0] | c.wb_zero_c[0], 0);
    }
    EXPECT_EQ(c.ex_instr_bits[0], 7);
    c.id_instr[0] = 1u << 14;
    pipeline_edge();
    EXPECT_EQ(c.ex_instr_bits[0], 2);
}

TEST_F(StageRegisters, MemoryStageAddressClass) {
    const struct {
        uint32_t addr;
        uint8_t csr, lt, st;
        uint8_t bank, local, unmapped, width_fault, sys_load, sys_be;
    } cases[] = {
        {0x30000000, 0, 3, 0, 0, 0, 1, 0, 0, 0x0},
        {0x8C000000, 0, 0, 3, 0, 0, 1, 0, 0, 0x0},
        {0xF0000004, 0, 2, 0, 0, 1, 0, 1, 0, 0x0},
        {0xF0000004, 0, 3, 0, 0, 1, 0, 0, 0, 0x0},
        {0xF0000004, 0, 0, 1, 0, 1, 0, 1, 0, 0x0},
        {0x12345678, 1, 3, 3, 0, 1, 0, 0, 0, 0x0},  // a CSR access counts as core-local only
        {0x00001000, 1, 3, 0, 0, 1, 0, 0, 0, 0x0},
        {0xD0000100, 0, 3, 0, 1, 0, 0, 0, 0, 0x0},
        {0x1FFFFFFC, 0, 3, 0, 0, 0, 0, 0, 1, 0xF},  // ROM
        {0x40000000, 0, 0, 3, 0, 0, 0, 0, 0, 0xF},  // system RAM store: byte enables only
        {0x70000000, 0, 1, 0, 0, 0, 0, 0, 1, 0xF},
        {0xE0000000, 0, 3, 0, 0, 0, 0, 0, 0, 0x0},  // APB
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << t.addr << " csr " << int(t.csr));
        reset_hart0();
        past_startup();
        // The class is that of the entering access's own address, not of the next request address
        // (the second word's while a doubleword access to the bank memory issues its first word).
        c.ex_mem_addr[0] = t.addr;
        c.ex_next_addr[0] = 0xD0000104;
        c.ex_csr[0] = t.csr;
        c.ex_load_type[0] = t.lt;
        c.ex_store_type[0] = t.st;
        c.ex_req_be[0] = 0xF;
        c.ex_to_mem_valid[0] = 1;
        c.ex_to_mem[0] = 1;
        pipeline_edge();
        c.ex_to_mem[0] = 0;
        EXPECT_EQ(c.mem_bank[0], t.bank);
        EXPECT_EQ(c.mem_local[0], t.local);
        EXPECT_EQ(c.mem_addr_unmapped[0], t.unmapped);
        EXPECT_EQ(c.mem_unmapped_access[0], t.unmapped);
        EXPECT_EQ(c.mem_local_width_fault[0], t.width_fault);
        EXPECT_EQ(c.mem_sys_load[0], t.sys_load);
        EXPECT_EQ(c.mem_sys_be[0], t.sys_be);
    }
}

TEST_F(StageRegisters, RequestFieldsAreDroppedForCancelledAccesses) {
    const struct {
        uint8_t valid, redirect, done;
        uint8_t want_load, want_be;
    } cases[] = {{1, 0, 0, 3, 0xC}, {1, 1, 0, 0, 0xC}, {1, 0, 1, 0, 0}, {0, 0, 0, 0, 0}};
    for (const auto& t : cases) {
        reset_hart0();
        past_startup();
        c.ex_load_type[0] = 3;
        c.ex_store_type[0] = 0;
        c.ex_req_be[0] = 0xC;
        c.ex_to_mem_valid[0] = t.valid;
        c.mem_redirect[0] = t.redirect;
        c.mem_req_done[0] = t.done;
        c.ex_to_mem[0] = 1;  // not the enable of the request fields
        pipeline_edge();
        EXPECT_EQ(c.mem_req_load_type[0], 0);
        c.ex_to_mem[0] = 0;
        c.m_load_en[0] = 1;
        pipeline_edge();
        c.m_load_en[0] = 0;
        EXPECT_EQ(c.mem_req_load_type[0], t.want_load);
        EXPECT_EQ(c.mem_req_be[0], t.want_be);
        EXPECT_EQ(c.mem_load_req[0], t.want_load != 0);
        EXPECT_EQ(c.mem_load_vec & 1, t.want_load != 0);
        EXPECT_EQ(c.mem_be_vec & 1, t.want_be != 0);
    }
    // A fetch fault suppresses the request outputs.
    c.mem_req_done[0] = 0;
    c.mem_redirect[0] = 0;
    c.ex_to_mem_valid[0] = 1;
    c.ex_fetch_fault[0] = 1;
    c.ex_to_mem[0] = 1;
    c.m_load_en[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.mem_req_load_type[0], 3);
    EXPECT_EQ(c.mem_load_req[0], 0);
}

TEST_F(StageRegisters, ApbRequestNeedsTheSelectBitAndAValidNonCsrAccess) {
    const struct {
        uint8_t sel, apb, csr, valid, want;
    } cases[] = {{0x1, 1, 0, 1, 2}, {0x2, 1, 0, 1, 0}, {0x1, 0, 0, 1, 0}, {0x1, 1, 1, 1, 0}, {0x1, 1, 0, 0, 0}};
    for (const auto& t : cases) {
        reset_hart0();
        past_startup();
        c.apb_req_ready = t.sel;
        c.ex_apb_req[0] = t.apb;
        c.ex_csr[0] = t.csr;
        c.ex_to_mem_valid[0] = t.valid;
        c.ex_load_type[0] = 2;
        c.ex_req_be[0] = 0x3;
        c.m_apb_en[0] = 1;
        pipeline_edge();
        c.m_apb_en[0] = 0;
        EXPECT_EQ(c.mem_apb_load_type[0], t.want);
        EXPECT_EQ(c.mem_apb_be[0], t.want ? 0x3 : 0);
    }
}

TEST_F(StageRegisters, FpuRequestIsPendingForOneCycleOnly) {
    past_startup();
    c.ex_fpu_op[0] = 0x09;  // FADD.S
    c.ex_to_mem[0] = 1;
    const uint8_t expected[] = {1, 0, 1, 0, 1};
    for (uint8_t want : expected) {
        pipeline_edge();
        EXPECT_EQ(c.fpu_req_pending[0], want);
        EXPECT_EQ(c.mem_fpu_req_word[0], 0x08 | want);
    }
    c.mem_redirect[0] = 1;  // squashed: no request
    pipeline_edge();
    pipeline_edge();
    EXPECT_EQ(c.fpu_req_pending[0], 0);
    c.mem_redirect[0] = 0;
    c.ex_fpu_op[0] = 0x49;  // FEQ.S: an integer-result operation
    pipeline_edge();
    EXPECT_EQ(c.mem_fpu_int_op[0], 1);
    EXPECT_EQ(c.mem_fpu_int_req[0], 1);
}

TEST_F(StageRegisters, BranchResolutionAndTargetMisalignment) {
    past_startup();
    c.ex_branch[0] = 0;
    c.ex_branch_taken[0] = 1;
    c.ex_target_misaligned[0] = 1;
    c.ex_to_mem[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.mem_branch_taken[0], 0);  // loads only for a branch
    EXPECT_EQ(c.mem_branch_resolved[0], 0);
    EXPECT_EQ(c.mem_target_misaligned[0], 1);  // a jump's misaligned target always counts
    c.ex_branch[0] = 1;
    c.ex_branch_taken[0] = 0;
    pipeline_edge();
    EXPECT_EQ(c.mem_branch_resolved[0], 1);
    EXPECT_EQ(c.mem_branch_taken[0], 0);
    EXPECT_EQ(c.mem_target_misaligned[0], 0);  // a branch not taken does not fault
    c.ex_to_mem[0] = 0;
    c.trap_entry[0] = 1;  // a trap clears a resolved branch
    pipeline_edge();
    EXPECT_EQ(c.mem_branch_resolved[0], 0);
}

TEST_F(StageRegisters, WriteBackStageFaultsAndAcceptance) {
    past_startup();
    c.mem_load_type[0] = 3;
    c.mem_valid[0] = 1;
    c.alu_int_rd[0] = 9;
    c.ldst_issue[0] = 1;
    c.retire[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.wb_rd[0], 9);
    EXPECT_EQ(c.wb_load[0], 1);
    EXPECT_EQ(c.wb_load_type[0], 3);
    EXPECT_EQ(c.wb_fault[0], 0);

    c.bound_fault[0] = 1;  // a refused access is not outstanding, and the instruction faults
    pipeline_edge();
    EXPECT_EQ(c.wb_load_type[0], 0);
    EXPECT_EQ(c.wb_fault[0], 1);
    c.bound_fault[0] = 0;

    c.exc_pending[0] = 1;  // an excepting instruction writes no register
    pipeline_edge();
    EXPECT_EQ(c.wb_rd[0], 0);
    c.exc_pending[0] = 0;
    c.irq_accept[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.wb_rd[0], 0);
    c.irq_accept[0] = 0;

    c.mem_load_type[0] = 0;
    c.mem_store_type[0] = 2;
    c.ldst_issue[0] = 0;
    pipeline_edge();
    EXPECT_EQ(c.wb_store[0], 0);
    c.ldst_issue[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.wb_store[0], 1);

    // The valid flag drops for a trapped instruction.
    c.run_permit[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.wb_valid[0], 1);
    c.exc_commit[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.wb_valid[0], 0);
}

TEST_F(StageRegisters, BusErrorFlagOfThePeripheralAccess) {
    past_startup();
    syms_->apb0.apb_pslverr = 1;
    c.apb_req_ready = 0x1;  // APB path free: the flag holds
    pipeline_edge();
    EXPECT_EQ(c.wb_bus_error[0], 0);
    c.apb_req_ready = 0x0;  // the bridge serves this hart: the flag follows the slave error
    pipeline_edge();
    EXPECT_EQ(c.wb_bus_error[0], 1);
    c.retire[0] = 1;  // the write-back advance clears it
    pipeline_edge();
    EXPECT_EQ(c.wb_bus_error[0], 0);
}

TEST_F(StageRegisters, StartGateAndControlVectorRegisters) {
    past_startup();
    c.id_step_b[0] = 0;
    c.fetch_ctl_vec = 0x1;  // control vector A
    pipeline_edge();
    EXPECT_EQ(c.id_load_q[0], 1);  // no start seen yet: holds
    c.hart_start_gate[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.hart_go_seen[0], 1);
    c.hart_start_gate[0] = 0;
    pipeline_edge();
    EXPECT_EQ(c.hart_go_seen[0], 1);
    EXPECT_EQ(c.id_load_q[0], 0);
    c.trap_entry[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.trap_park_q[0], 1);
    c.hart_start_vec = 0x1;
    pipeline_edge();
    EXPECT_EQ(c.trap_park_q[0], 0);
}

TEST_F(StageRegisters, CommitGateAndHistory) {
    past_startup();
    // The execute stage's valid flag loads when execute hands on (move-go): it takes whether a new
    // instruction enters (fetch-go and no-kill); the decode advance history shifts in the fetch term.
    c.id_ready_b[0] = 1;
    c.ex_free[0] = 1;
    c.id_ready[0] = 0;
    pipeline_edge();
    EXPECT_EQ(c.commit_gate_q[0], 0);
    EXPECT_EQ(c.adv_hist[0], 3);
    c.ex_advance_c[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.commit_gate_q[0], 1);
    EXPECT_EQ(c.adv_hist[0], 2);
    c.trap_entry_q[0] = 1;  // the instruction behind a trap entry does not count
    pipeline_edge();
    EXPECT_EQ(c.commit_gate_q[0], 0);
    EXPECT_EQ(c.adv_hist[0], 0);
    c.trap_entry_q[0] = 0;
    c.ex_free[0] = 0;  // a killed hand-over leaves the stage empty
    pipeline_edge();
    EXPECT_EQ(c.commit_gate_q[0], 0);
    c.hart_step_vec = 0x1;  // step_flag_q follows the step bit once the history is clear
    pipeline_edge();
    EXPECT_EQ(c.step_flag_q[0], 1);
    c.ex_advance_c[0] = 0;  // without a hand-over both hold
    c.ex_free[0] = 1;
    c.id_ready[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.commit_gate_q[0], 0);
    EXPECT_EQ(c.adv_hist[0], 0);
}

}  // namespace
