// Datapath registers, commit control, exception flags, issue control and hart 3's PMP check.
#include "fixture.h"

#include <vector>

#include "hart/pmp.h"

// The all-copies calls of the handshake pairs and the FPU pending flag (model/hart/hart_issue.cpp),
// which the pass makes on a clock pass.
namespace vt_each {
void _multiclk__core__hart_mem_flag_pair(Vtestbench__Syms* __restrict vlSymsp);
void _multiclk__core__hart_fft_flag_pair(Vtestbench__Syms* __restrict vlSymsp);
void _multiclk__core__hart_fpu_issue_ok(Vtestbench__Syms* __restrict vlSymsp);
}

namespace {

using Core = Vtestbench_processor_core;

class DatapathTest : public HartBlockTest {};

TEST_F(DatapathTest, ExecuteImmediateRulesAndKillFlags) {
    Core& c = core();
    c.id_to_ex[0] = 1;
    c.id_instr[0] = 0xFFF2A303;  // I form, negative
    c.id_rs2_index[0] = 0x1F;
    c.id_rd[0] = 6;
    Core::_sequent__core__hart0_datapath(syms());
    EXPECT_EQ(c.ex_imm[0], 0xFFFFFFFFu);
    EXPECT_EQ(c.ex_instr[0], 0xFFF2A303u);

    c.id_amo_op[0] = 2;  // atomics have no offset
    c.ex_zero_b[0] = 1;  // a kill flag turns the word into a NOP but the fields still load
    Core::_sequent__core__hart0_datapath(syms());
    EXPECT_EQ(c.ex_imm[0], 0u);
    EXPECT_EQ(c.ex_instr[0], 0x13u);
    EXPECT_EQ(c.ex_rd_idx[0], 6);

    c.id_amo_op[0] = 0;
    c.ex_zero_b[0] = 0;
    c.target_misaligned[0] = 1;  // the precomputed target rides in the immediate
    c.id_target[0] = 0x00001002;
    Core::_sequent__core__hart0_datapath(syms());
    EXPECT_EQ(c.ex_imm[0], 0x00001002u);

    c.target_misaligned[0] = 0;
    c.id_imm_s[0] = 1;  // store form takes bits 4:0 from the rd field
    Core::_sequent__core__hart0_datapath(syms());
    EXPECT_EQ(c.ex_imm[0], 0xFFFFFFE6u);
}

TEST_F(DatapathTest, CsrInstructionSumIsTheWindowAddress) {
    Core& c = core();
    c.ex_to_mem[0] = 1;
    c.ex_csr[0] = 1;
    c.ex_funct7[0] = 0x300 >> 5;
    c.ex_rs2_idx[0] = 0x300 & 0x1F;
    c.ex_sum33[0] = 0x1FFFFFFFFULL;
    Core::_sequent__core__hart0_datapath(syms());
    EXPECT_EQ(c.alu_sum[0], 0x1F0030C00ULL);
}

TEST_F(DatapathTest, PostValuesUseTheValuesFromBeforeTheEdge) {
    Core& c = core();
    c.ex_to_mem[0] = 1;
    c.ex_wb_class[0] = 1;
    c.ex_rd_field[0] = 9;
    c.retire[0] = 1;
    c.wb_data[0] = 0x77;
    c.mem_permit[0] = 1;
    Core::_sequent__core__hart0_datapath(syms());
    EXPECT_EQ(c.alu_int_rd[0], 0);   // committed by the post function
    EXPECT_EQ(c.cm_result[0], 0u);
    c.wb_data[0] = 0x99;             // a later block of the same edge changes its input
    Core::_sequent__core__hart0_datapath_post(syms());
    EXPECT_EQ(c.alu_int_rd[0], 9);
    EXPECT_EQ(c.cm_result[0], 0x77u);
    EXPECT_EQ(c.hart_export_result[0], 0x77u);
}

TEST_F(DatapathTest, LastInstructionIsKeptWhileTheHartIsHeld) {
    Core& c = core();
    c.retire[0] = 1;
    c.alu_instr[0] = 0x00100073;
    c.hart_halted = 0xE;
    Core::_sequent__core__hart0_datapath(syms());
    EXPECT_EQ(c.cm_last_instr[0], 0u);
    c.hart_halted = 0xF;
    Core::_sequent__core__hart0_datapath(syms());
    EXPECT_EQ(c.cm_last_instr[0], 0x00100073u);
}

// A core-local load takes the read word at its first clock in the response stage and keeps it while
// it waits there (an APB access behind it holds it, and the read select then follows the APB
// address); a load behind it, or one that follows it at once, takes its own word.
TEST_F(DatapathTest, CoreLocalWordIsTakenOnceWhileTheLoadWaits) {
    Core& c = core();
    struct Edge {
        unsigned load_type;  // the response stage's load type (0: no load waits)
        IData addr;          // cm_addr: the waiting load's address
        bool retire;         // the response stage moves on at this edge
        IData word;          // the read select's word before the edge
        IData expected;      // ld_local_word after the edge
    };
    const Edge edges[] = {
        {3, 0xF0010004, false, 4, 4},           // first clock: taken
        {3, 0xF0010004, false, 0, 4},           // waiting: the select has moved on, kept
        {3, 0xF0010004, true, 0, 4},            // leaves at this edge: kept for the write
        {3, 0xF0072008, true, 0x060A965A, 0x060A965A},  // a second load right behind: its own
        {3, 0xF003C188, false, 0x003F0000, 0x003F0000}, // and a third, which waits
        {3, 0xF003C188, true, 0, 0x003F0000},
        {0, 0x40000010, false, 0x1234, 0x003F0000},     // no core-local load: untouched
        {3, 0xE0000E20, false, 0x5678, 0x003F0000},     // an APB load: untouched
        {3, 0xF0010000, false, 1, 1},           // a core-local load after them: taken at once
    };
    for (const Edge& e : edges) {
        c.wb_load_type[0] = static_cast<CData>(e.load_type);
        c.cm_addr[0] = e.addr;
        c.retire[0] = e.retire;
        c.hart_local_rdata[0] = e.word;
        Core::_sequent__core__hart0_datapath(syms());
        EXPECT_EQ(c.ld_local_word[0], e.expected) << std::hex << e.addr << " word " << e.word;
    }
}

TEST_F(DatapathTest, CommitAndExceptionFlags) {
    Core& c = core();
    c.mem_valid[1] = 1;
    c.adv_hist[1] = 3;
    c.run_permit[1] = c.multicycle_idle[1] = c.ise_permit[1] = 1;
    Core::_multiclk__core__hart1_commit_ctrl(syms());
    EXPECT_EQ(c.retire[1], 1);
    EXPECT_EQ(c.retire_vec, 0x2);

    // ECALL under an accepted interrupt raises no exception; a store access fault does.
    c.mem_ecall[1] = 1;
    c.irq_accept[1] = 1;
    Core::_multiclk__core__hart_exception_flags(syms());
    EXPECT_EQ(c.exc_pending[1], 0);
    c.mem_store_type[1] = 3;
    c.data_access_fault[1] = 1;
    Core::_multiclk__core__hart_exception_flags(syms());
    EXPECT_EQ(c.exc_pending[1], 1);
    EXPECT_EQ(c.exc_valid[1], 1);
    EXPECT_EQ(c.exc_pending[0] | c.exc_pending[2] | c.exc_pending[3], 0);
    Core::_multiclk__core__hart1_commit_ctrl(syms());
    EXPECT_EQ(c.irq_commit[1], 1);

    // A hart held by the debug engine does not load its memory or response stage.
    c.hart_gate_vec = 0xF;
    c.mem_permit[1] = c.pipe_hold_q[1] = c.resp_permit[1] = 1;
    c.hart_halted = 0xF;
    Core::_multiclk__core__hart1_commit_ctrl(syms());
    EXPECT_EQ(c.mem_stage_load[1], 1);
    EXPECT_EQ(c.resp_stage_load[1], 1);
    c.hart_halted = 0xD;
    Core::_multiclk__core__hart1_commit_ctrl(syms());
    EXPECT_EQ(c.mem_stage_load[1], 0);
    EXPECT_EQ(c.resp_stage_load[1], 0);
    // Nor does one whose start the system block has not committed (or has taken back by a stop)
    // while the debug engine lets it run.
    c.hart_halted = 0xF;
    c.hart_gate_vec = 0xD;
    Core::_multiclk__core__hart1_commit_ctrl(syms());
    EXPECT_EQ(c.mem_stage_load[1], 0);
    EXPECT_EQ(c.mem_stage_load_b[1], 0);
    c.hart_gate_vec = 0xF;

    // MRET never reaches the CSR file from user mode.
    c.mem_mret[1] = 1;
    c.user_mode = 0x2;
    Core::_multiclk__core__hart1_commit_ctrl(syms());
    EXPECT_EQ(c.mret_vec, 0);
}

// An accepted interrupt is committed with the instruction it is taken on, at the edge that
// instruction leaves the memory stage: not on an empty stage, not while the stage waits, and not
// on a bus error coming back (that traps as an exception).
TEST_F(DatapathTest, InterruptCommitsOnlyWithTheRetiringInstruction) {
    using Field = CData (Core::*)[4];
    struct Case {
        const char* what;
        Field field;  // the one input the case changes from a retiring instruction under an interrupt
        CData value;
        bool retire;
        bool irqCommit;
        bool done;  // mem_stage_done: the stage may complete, whether or not it holds an instruction
    };
    const Case cases[] = {
        {"retiring instruction", nullptr, 0, true, true, true},
        {"memory stage empty", &Core::mem_valid, 0, false, false, true},
        {"multicycle unit busy", &Core::multicycle_idle, 0, false, false, false},
        {"extension unit not ready", &Core::ise_permit, 0, false, false, false},
        {"run not permitted", &Core::run_permit, 0, false, false, false},
        {"completion not allowed", &Core::adv_hist, 1, false, false, false},
        {"bus error coming back", &Core::bus_access_error, 1, true, false, true},
        {"no interrupt accepted", &Core::irq_accept, 0, true, false, true},
    };
    Core& c = core();
    for (const Case& t : cases) {
        c.mem_valid[1] = 1;
        c.adv_hist[1] = 3;
        c.run_permit[1] = c.multicycle_idle[1] = c.ise_permit[1] = 1;
        c.bus_access_error[1] = 0;
        c.irq_accept[1] = 1;
        if (t.field) (c.*t.field)[1] = t.value;
        Core::_multiclk__core__hart1_commit_ctrl(syms());
        EXPECT_EQ(c.retire[1], t.retire) << t.what;
        EXPECT_EQ(c.irq_commit[1], t.irqCommit) << t.what;
        EXPECT_EQ(c.mem_stage_done[1], t.done) << t.what;
        EXPECT_EQ(c.retire_vec, t.retire ? 0x2 : 0x0) << t.what;
    }
}

// A command that the extension unit issues through its register interface leaves a pending flag
// that selects the unit's result for the write-back: the flag's next value is set by the unit's
// request bit of its own hart, and once set it stays until the memory stage's instruction retires
// (a request arriving meanwhile does not keep it). The other harts' request bits are the opposite
// of hart 2's in every row.
TEST_F(DatapathTest, RegisterIssuedCommandPendsUntilTheInstructionRetires) {
    struct Step {
        const char* what;
        bool pending;  // ise_reg_req_pending before the edge
        bool request;  // the unit's request bit of hart 2
        bool retire;   // the memory stage's instruction retires
        bool next;
    };
    const Step steps[] = {
        {"idle, no request", false, false, false, false},
        {"request", false, true, false, true},
        {"pending, waiting", true, false, false, true},
        {"pending, retiring with a new request", true, true, true, false},
        {"idle, request while an instruction retires", false, true, true, true},
        {"pending, retiring", true, false, true, false},
        {"pending, waiting with a request", true, true, false, true},
        {"idle, no request, retiring", false, false, true, false},
    };
    Core& c = core();
    for (const Step& t : steps) {
        c.adv_hist[2] = 3;
        c.run_permit[2] = c.multicycle_idle[2] = c.ise_permit[2] = 1;
        c.mem_valid[2] = t.retire;
        c.ise_reg_req_pending[2] = t.pending;
        c.ise_reg_req_vec = t.request ? 0x4 : 0xB;
        Core::_multiclk__core__hart2_commit_ctrl(syms());
        EXPECT_EQ(c.retire[2], t.retire) << t.what;
        EXPECT_EQ(c.ise_reg_pending_next[2], t.next) << t.what;
    }
}

// The write-back stage's instruction moves to the register-write stage (and an FP load's word to its
// register) only when the stage may move: held by an APB access in the memory stage, by the
// extension unit, by the debug engine or by a start not committed, it stays, and its register is
// not written before the hold ends. A load whose bus error comes back moves on without writing its
// FP register.
TEST_F(DatapathTest, ResponseStageLoadsOnlyWhileNothingHoldsThePipeline) {
    struct Case {
        const char* what;
        void (*change)(Core&);  // the one input the case changes from a stage free to move
        bool loads;
        bool fpLoads;  // fp_load_wb: the FP load's word goes to its register
    };
    const Case cases[] = {
        {"free to move", [](Core&) {}, true, true},
        {"APB access holding the pipeline", [](Core& c) { c.pipe_hold_q[1] = 0; }, false, false},
        {"write-back stage empty", [](Core& c) { c.wb_valid[1] = 0; }, false, false},
        {"extension unit not ready", [](Core& c) { c.ise_ready[1] = 0; }, false, false},
        {"extension command issuing", [](Core& c) { c.ise_issue[1] = 1; }, false, false},
        {"extension command valid", [](Core& c) { c.valid_flag_q[1] = 1; }, false, false},
        {"start not committed", [](Core& c) { c.hart_gate_vec = 0xD; }, false, false},
        {"held by the debug engine", [](Core& c) { c.hart_halted = 0xD; }, false, false},
        {"memory controller busy", [](Core& c) { c.mem_permit[1] = 0; }, false, false},
        {"bus error on the load", [](Core& c) { c.bus_access_error[1] = 1; }, true, false},
        {"not an FP load", [](Core& c) { c.wb_fp_write[1] = 0; }, true, false},
    };
    Core& c = core();
    for (const Case& t : cases) {
        c.ise_ready[1] = 1;
        c.ise_issue[1] = c.valid_flag_q[1] = 0;
        c.wb_valid[1] = c.pipe_hold_q[1] = c.mem_permit[1] = 1;
        c.wb_fp_write[1] = 1;
        c.bus_access_error[1] = 0;
        c.hart_gate_vec = c.hart_halted = 0xF;
        t.change(c);
        Core::_multiclk__core__hart1_issue_valid(syms());
        Core::_multiclk__core__hart1_commit_ctrl(syms());
        EXPECT_EQ(c.resp_stage_load[1], t.loads) << t.what;
        EXPECT_EQ(c.fp_load_wb[1], t.fpLoads) << t.what;
    }
}

// The memory stage takes the next instruction (both copies of its load strobe) only while the
// multi-cycle units are idle, the extension unit permits, the controller is ready, the hart may run
// and its start is committed, and no APB access holds the pipeline; the stage's own completion does
// not enter.
TEST_F(DatapathTest, MemoryStageLoadsOnlyWhenEveryPermitHolds) {
    struct Case {
        const char* what;
        void (*change)(Core&);  // the one input the case changes from a stage free to load
        bool loads;
    };
    const Case cases[] = {
        {"free to load", [](Core&) {}, true},
        {"multicycle unit busy", [](Core& c) { c.multicycle_idle[3] = 0; }, false},
        {"extension unit not ready", [](Core& c) { c.ise_permit[3] = 0; }, false},
        {"memory controller busy", [](Core& c) { c.mem_permit[3] = 0; }, false},
        {"held by the debug engine", [](Core& c) { c.hart_halted = 0x7; }, false},
        {"start not committed", [](Core& c) { c.hart_gate_vec = 0x7; }, false},
        {"APB access holding the pipeline", [](Core& c) { c.pipe_hold_q[3] = 0; }, false},
        {"completion not allowed", [](Core& c) { c.adv_hist[3] = 1; }, true},
        {"run not permitted", [](Core& c) { c.run_permit[3] = 0; }, true},
    };
    Core& c = core();
    for (const Case& t : cases) {
        c.multicycle_idle[3] = c.ise_permit[3] = c.mem_permit[3] = c.pipe_hold_q[3] = c.run_permit[3] = 1;
        c.adv_hist[3] = 3;
        c.hart_halted = c.hart_gate_vec = 0xF;
        t.change(c);
        Core::_multiclk__core__hart3_commit_ctrl(syms());
        EXPECT_EQ(c.mem_stage_load[3], t.loads) << t.what;
        EXPECT_EQ(c.mem_stage_load_b[3], t.loads) << t.what;
    }
}

// A retiring MRET asks the CSR file for its trap return only when it traps on nothing of its own:
// a fault of its fetch (a locked region without execute in machine mode, or the fetch's bus
// error), a bus error coming back, or user mode keep the return from the CSR file, which then
// takes the trap instead.
TEST_F(DatapathTest, MretReturnsOnlyWhenItsFetchDidNotFault) {
    using Field = CData (Core::*)[4];
    struct Case {
        const char* what;
        Field field;  // the one input the case changes from a retiring MRET in machine mode
        CData value;
        bool returns;
    };
    const Case cases[] = {
        {"plain MRET", nullptr, 0, true},
        {"locked region without execute", &Core::mem_pmp_fetch_lock_fault, 1, false},
        {"fetch fault", &Core::mem_fetch_fault, 1, false},
        {"bus error coming back", &Core::bus_access_error, 1, false},
        {"not retiring", &Core::run_permit, 0, false},
    };
    Core& c = core();
    for (const Case& t : cases) {
        c.mem_valid[1] = 1;
        c.adv_hist[1] = 3;
        c.run_permit[1] = c.multicycle_idle[1] = c.ise_permit[1] = 1;
        c.mem_mret[1] = 1;
        c.user_mode = 0;
        c.mret_vec = 0;
        c.mem_pmp_fetch_lock_fault[1] = c.mem_fetch_fault[1] = c.bus_access_error[1] = 0;
        if (t.field) (c.*t.field)[1] = t.value;
        Core::_multiclk__core__hart1_commit_ctrl(syms());
        EXPECT_EQ(c.mret_vec, t.returns ? 0x2 : 0) << t.what;
    }
}

// Each hart's exception flags follow its own causes only: a case is set on one hart while the
// others hold a case of the opposite outcome.
TEST_F(DatapathTest, ExceptionFlagsCausesAndPrecedencePerHart) {
    using Field = CData (Core::*)[4];
    struct Cause {
        Field field;
        CData value;
    };
    struct Case {
        const char* what;
        std::vector<Cause> causes;
        bool memValid;
        bool pending;
    };
    const Field cleared[] = {&Core::bus_access_error, &Core::data_access_fault, &Core::mem_store_type,
                             &Core::mem_load_type, &Core::wb_store, &Core::wb_load_type, &Core::irq_accept,
                             &Core::mem_target_misaligned, &Core::mem_fetch_fault, &Core::fetch_access_fault,
                             &Core::wb_bus_error, &Core::mem_illegal_access, &Core::bound_fault, &Core::alu_illegal,
                             &Core::mem_unmapped_access, &Core::csr_illegal, &Core::user_access_fault,
                             &Core::wfi_user_fault, &Core::fp_disabled_fault, &Core::mem_ebreak,
                             &Core::mem_load_misaligned, &Core::mem_store_misaligned, &Core::mem_ecall,
                             &Core::mem_valid};
    const Case cases[] = {
        {"no cause", {}, true, false},
        {"ecall", {{&Core::mem_ecall, 1}}, true, true},
        {"ecall, stage empty", {{&Core::mem_ecall, 1}}, false, true},
        {"misaligned store", {{&Core::mem_store_misaligned, 1}}, true, true},
        {"FP disabled", {{&Core::fp_disabled_fault, 1}}, true, true},
        {"CSR illegal", {{&Core::csr_illegal, 1}}, true, true},
        {"user access to the APB or a core-local device", {{&Core::user_access_fault, 1}}, true, true},
        {"illegal access under an interrupt", {{&Core::mem_illegal_access, 1}, {&Core::irq_accept, 1}}, true, false},
        {"user WFI under an interrupt", {{&Core::wfi_user_fault, 1}, {&Core::irq_accept, 1}}, true, false},
        {"data fault, no access", {{&Core::data_access_fault, 1}}, true, false},
        {"data fault on a halfword load", {{&Core::data_access_fault, 1}, {&Core::mem_load_type, 2}}, true, true},
        {"data fault on a store under an interrupt",
         {{&Core::data_access_fault, 1}, {&Core::mem_store_type, 3}, {&Core::irq_accept, 1}},
         true,
         true},
        {"bus error, no response", {{&Core::bus_access_error, 1}}, true, false},
        {"bus error on a byte load under an interrupt",
         {{&Core::bus_access_error, 1}, {&Core::wb_load_type, 5}, {&Core::irq_accept, 1}},
         true,
         true},
        {"bus error on a store", {{&Core::bus_access_error, 1}, {&Core::wb_store, 1}}, true, true},
    };
    Core& c = core();
    for (const Case& t : cases) {
        for (int k = 0; k < 4; ++k) {
            for (Field f : cleared)
                for (int h = 0; h < 4; ++h) (c.*f)[h] = 0;
            for (int h = 0; h < 4; ++h) {
                if (h == k) {
                    for (const Cause& x : t.causes) (c.*x.field)[h] = x.value;
                    c.mem_valid[h] = t.memValid;
                } else {
                    // The opposite outcome: a misaligned load where the case raises nothing, else none.
                    c.mem_load_misaligned[h] = !t.pending;
                    c.mem_valid[h] = 1;
                }
            }
            Core::_multiclk__core__hart_exception_flags(syms());
            for (int h = 0; h < 4; ++h) {
                const bool pending = h == k ? t.pending : !t.pending;
                const bool valid = pending && (h == k ? t.memValid : true);
                EXPECT_EQ(c.exc_pending[h], pending) << t.what << ", case on hart " << k << ", hart " << h;
                EXPECT_EQ(c.exc_valid[h], valid) << t.what << ", case on hart " << k << ", hart " << h;
            }
        }
    }
}

// The memory-access controller's error flag is a level: it stays set after the done strobe of the
// failed access until the controller takes its next request. The response stage sees a bus error
// at the strobe, and afterwards only while the trap's hold flag keeps it; an access that never
// reached the controller (an AMO killed by its own fault waits there as well) is not taken for a
// failed one because the flag is still set.
TEST_F(DatapathTest, BusErrorComesOnlyWithTheDoneStrobeOrTheHold) {
    struct Case {
        const char* what;
        bool strobe, error, hold, romRam;
        CData loadType, amo;
        bool busError, next;  // bus_access_error, and bus_error_next (the hold's next value)
    };
    const Case cases[] = {
        {"failed load at its strobe", true, true, false, true, 3, 0, true, true},
        {"good load at its strobe", true, false, false, true, 3, 0, false, false},
        {"flag left set, killed AMO waiting, hold clear", false, true, false, true, 0, 1, false, false},
        {"flag left set, a load code there, hold clear", false, true, false, true, 3, 0, false, false},
        {"flag left set, hold set", false, true, true, true, 0, 1, true, true},
        {"failed access outside the ROM and RAM", true, true, false, false, 3, 0, false, true},
        {"failed strobe with no access waiting", true, true, false, true, 0, 0, false, true},
    };
    Core& c = core();
    for (const Case& t : cases) {
        c.mac_load_done_out = t.strobe ? 0x4 : 0x0;
        c.mac_error_out = t.error ? 0x4 : 0x0;
        c.trap_pc_hold[2] = t.hold;
        c.exc_entry_q[2] = 0;
        c.cm_rom_ram[2] = t.romRam;
        c.wb_load_type[2] = t.loadType;
        c.wb_amo[2] = t.amo;
        c.wb_store[2] = 0;
        Core::_multiclk__core__hart2_issue_enable(syms());
        EXPECT_EQ(c.bus_access_error[2], t.busError) << t.what;
        EXPECT_EQ(c.bus_error_next[2], t.next) << t.what;
    }
}

// The memory stage may go on (mem_permit) only while the hart's memory-access controller is ready
// and the stage is not at the upper word of a doubleword load or store.
TEST_F(DatapathTest, MemoryPermitNeedsTheControllerReadyAndNoDoublewordUpperWord) {
    struct Case {
        const char* what;
        CData readyVec;  // mac_ready_out
        CData ldHi, stHi;
        bool permit;
    };
    const Case cases[] = {
        {"controller ready", 0x4, 0, 0, true},
        {"controller busy, the others ready", 0xB, 0, 0, false},
        {"doubleword load, upper word", 0xF, 1, 0, false},
        {"doubleword store, upper word", 0xF, 0, 1, false},
        {"ready again", 0xF, 0, 0, true},
    };
    Core& c = core();
    for (const Case& t : cases) {
        c.mac_ready_out = t.readyVec;
        c.mem_dword_ld_hi[2] = t.ldHi;
        c.mem_dword_st_hi[2] = t.stHi;
        Core::_multiclk__core__hart2_issue_enable(syms());
        EXPECT_EQ(c.mem_permit[2], t.permit) << t.what;
    }
}

TEST_F(DatapathTest, IssueControlCancelsAndPacks) {
    Core& c = core();
    c.mem_load_misaligned[2] = 1;
    Core::_multiclk__core__hart2_issue_ctrl(syms());
    EXPECT_EQ(c.mem_ld_cancel, 0x4);
    EXPECT_EQ(c.mem_st_cancel, 0x0);

    // An interrupt on a multiply still starts the unit but drops the FPU request bit.
    c.mem_load_misaligned[2] = 0;
    c.irq_accept[2] = 1;
    c.adv_hist[2] = 2;
    c.mem_permit[2] = 1;
    c.ctl_q_a[2] = 1;
    c.mem_fpu_op[2] = 0x21;
    c.fpu_req_pending[2] = 1;
    Core::_multiclk__core__hart2_issue_ctrl(syms());
    EXPECT_EQ(c.muldiv_go[2], 1);
    EXPECT_EQ(c.mem_ld_cancel, 0x4);
    EXPECT_EQ(c.hart_fpu_op[2], 0x42);
    c.hart_fpu_op[3] = 0x13;
    Core::_multiclk__core__fpu_op_pack(syms());
    EXPECT_EQ(c.fpu_req_op[1][0], 0x42);
    EXPECT_EQ(c.fpu_req_op[1][1], 0x13);
    EXPECT_EQ(c.fpu_req_op[0][0], 0);
}

// The multiply or divide unit starts (and an extension command issues) for the memory stage's
// pending operation only when the stage may complete: its completion allowed, the memory-access
// controller ready, and no trap entry or fault of the instruction (a fault of its fetch, a bus
// error coming back, floating point disabled). An accepted interrupt does not hold it back.
TEST_F(DatapathTest, MultiplyDivideAndExtensionStartOnlyWithoutAFaultOrTrap) {
    using Field = CData (Core::*)[4];
    struct Case {
        const char* what;
        Field field;  // the one input the case changes from a stage free to complete
        CData value;
        bool go;
    };
    const Case cases[] = {
        {"free to complete", nullptr, 0, true},
        {"completion not allowed", &Core::adv_hist, 1, false},
        {"controller busy", &Core::mem_permit, 0, false},
        {"trap entry", &Core::trap_entry, 1, false},
        {"fetch access fault", &Core::fetch_access_fault, 1, false},
        {"fetch fault in the memory stage", &Core::mem_fetch_fault, 1, false},
        {"bus access error", &Core::bus_access_error, 1, false},
        {"floating point disabled", &Core::fp_disabled_fault, 1, false},
        {"interrupt accepted", &Core::irq_accept, 1, true},
    };
    Core& c = core();
    c.mul_idle[1] = c.div_idle[1] = 1;
    for (const Case& t : cases) {
        for (Field pend : {&Core::ctl_q_a, &Core::ctl_q_b, &Core::ctl_q_c}) {
            c.adv_hist[1] = 2;
            c.mem_permit[1] = 1;
            c.trap_entry[1] = c.irq_accept[1] = 0;
            c.fetch_access_fault[1] = c.mem_fetch_fault[1] = c.bus_access_error[1] = c.fp_disabled_fault[1] = 0;
            c.ctl_q_a[1] = c.ctl_q_b[1] = c.ctl_q_c[1] = 0;
            (c.*pend)[1] = 1;
            if (t.field) (c.*t.field)[1] = t.value;
            Core::_multiclk__core__hart1_issue_ctrl(syms());
            const bool muldiv = pend != &Core::ctl_q_c;
            EXPECT_EQ(c.muldiv_go[1], t.go && muldiv) << t.what;
            EXPECT_EQ(c.ise_issue[1], t.go && !muldiv) << t.what;
            // A unit that starts is no longer idle in this clock.
            EXPECT_EQ(c.multicycle_idle[1], !(t.go && muldiv)) << t.what;
        }
    }
}

// The multi-cycle units count as idle only while the multiplier and the divider are both idle,
// neither busy flag is set, and no FPU result for an integer register is asked for or awaited.
TEST_F(DatapathTest, MulticycleIdleNeedsBothUnitsIdleAndNoFpuIntegerResult) {
    using Field = CData (Core::*)[4];
    struct Case {
        const char* what;
        Field field;  // the one input the case changes from both units at rest
        CData value;
        bool idle;
    };
    const Case cases[] = {
        {"both units at rest", nullptr, 0, true},
        {"multiplier not idle", &Core::mul_idle, 0, false},
        {"divider not idle", &Core::div_idle, 0, false},
        {"multiplier busy flag", &Core::mul_busy_q, 1, false},
        {"divider busy flag", &Core::div_busy_q, 1, false},
        {"FPU integer result asked for", &Core::mem_fpu_int_req, 1, false},
        {"FPU integer result awaited", &Core::alu_flag_q, 1, false},
    };
    Core& c = core();
    for (const Case& t : cases) {
        c.mul_idle[0] = c.div_idle[0] = 1;
        c.mul_busy_q[0] = c.div_busy_q[0] = c.mem_fpu_int_req[0] = c.alu_flag_q[0] = 0;
        if (t.field) (c.*t.field)[0] = t.value;
        Core::_multiclk__core__hart0_issue_ctrl(syms());
        EXPECT_EQ(c.multicycle_idle[0], t.idle) << t.what;
    }
}

// The memory stage's FPU request word is the operation code above the request bit; the request bit
// goes only while the controller is ready and nothing kills the instruction (a fault of its fetch, a
// bus error coming back, floating point disabled, an accepted interrupt, a trap entry). A data
// access fault or a misaligned access does not drop it.
TEST_F(DatapathTest, FpuRequestBitDroppedByEveryKillAndABusyController) {
    using Field = CData (Core::*)[4];
    struct Case {
        const char* what;
        Field field;  // the one input the case changes from a request free to go
        CData value;
        bool sent;
    };
    const Case cases[] = {
        {"free to go", nullptr, 0, true},
        {"controller busy", &Core::mem_permit, 0, false},
        {"fetch access fault", &Core::fetch_access_fault, 1, false},
        {"fetch fault in the memory stage", &Core::mem_fetch_fault, 1, false},
        {"bus access error", &Core::bus_access_error, 1, false},
        {"floating point disabled", &Core::fp_disabled_fault, 1, false},
        {"interrupt accepted", &Core::irq_accept, 1, false},
        {"trap entry", &Core::trap_entry, 1, false},
        {"data access fault", &Core::data_access_fault, 1, true},
        {"misaligned load", &Core::mem_load_misaligned, 1, true},
    };
    Core& c = core();
    for (const Case& t : cases) {
        c.mem_permit[1] = 1;
        c.fetch_access_fault[1] = c.mem_fetch_fault[1] = c.bus_access_error[1] = c.fp_disabled_fault[1] = 0;
        c.irq_accept[1] = c.trap_entry[1] = c.data_access_fault[1] = c.mem_load_misaligned[1] = 0;
        c.mem_fpu_op[1] = 0x2D;
        c.fpu_req_pending[1] = 1;
        if (t.field) (c.*t.field)[1] = t.value;
        Core::_multiclk__core__hart1_issue_ctrl(syms());
        EXPECT_EQ(c.hart_fpu_op[1], t.sent ? 0x5B : 0x5A) << t.what;
        EXPECT_EQ(c.fault_kill[1], t.field == &Core::fetch_access_fault || t.field == &Core::mem_fetch_fault
                                       || t.field == &Core::bus_access_error || t.field == &Core::fp_disabled_fault)
            << t.what;
    }
    // With no request pending the word is the code alone.
    c.fpu_req_pending[1] = 0;
    Core::_multiclk__core__hart1_issue_ctrl(syms());
    EXPECT_EQ(c.hart_fpu_op[1], 0x5A);
}

TEST_F(DatapathTest, EveryFaultAndKillHoldsBackBothTheLoadAndTheStore) {
    // The memory stage's access reaches the controller only through the cancels: a faulting
    // access (here hart 2's) must neither read nor write, a misaligned one only loses its own kind.
    Core& c = core();
    struct Row {
        const char* what;
        CData* term;
        CData ld, st;
    } rows[] = {
        {"fetch access fault", &c.fetch_access_fault[2], 0x4, 0x4},
        {"fetch fault in the memory stage", &c.mem_fetch_fault[2], 0x4, 0x4},
        {"bus access error", &c.bus_access_error[2], 0x4, 0x4},
        {"floating point disabled", &c.fp_disabled_fault[2], 0x4, 0x4},
        {"interrupt accepted", &c.irq_accept[2], 0x4, 0x4},
        {"trap entry", &c.trap_entry[2], 0x4, 0x4},
        {"data access fault", &c.data_access_fault[2], 0x4, 0x4},
        {"stack bound fault", &c.bound_fault[2], 0x4, 0x4},
        {"misaligned load", &c.mem_load_misaligned[2], 0x4, 0x0},
        {"misaligned store", &c.mem_store_misaligned[2], 0x0, 0x4},
    };
    Core::_multiclk__core__hart2_issue_ctrl(syms());
    EXPECT_EQ(c.mem_ld_cancel, 0x0);
    EXPECT_EQ(c.mem_st_cancel, 0x0);
    for (const Row& r : rows) {
        *r.term = 1;
        Core::_multiclk__core__hart2_issue_ctrl(syms());
        EXPECT_EQ(c.mem_ld_cancel, r.ld) << r.what;
        EXPECT_EQ(c.mem_st_cancel, r.st) << r.what;
        *r.term = 0;
    }
}

// The hart's data-cache word port: the write word and index are the memory-access controller's
// while it fills a line or writes a doubleword store's ways, else the request's store word at the
// request's word index; the read index is the controller's address while it ends a fill or reads a
// doubleword's upper word, else the request's. Word indices are address bits 10:2.
TEST_F(DatapathTest, DataCacheWordPortFollowsTheControllerOrTheRequest) {
    struct Case {
        const char* what;
        CData store64Ways, fillActive, fillDone, load64Hi;
        bool refillWrite, controllerRead;
    };
    const Case cases[] = {
        {"request only", 0, 0, 0, 0, false, false},
        {"line fill running", 0, 1, 0, 0, true, false},
        {"doubleword store, way 0", 1, 0, 0, 0, true, false},
        {"doubleword store, way 1", 2, 0, 0, 0, true, false},
        {"doubleword store, both ways", 3, 0, 0, 0, true, false},
        {"line fill ending", 0, 0, 1, 0, false, true},
        {"doubleword load, upper word", 0, 0, 0, 1, false, true},
        {"fill ending while it writes", 0, 1, 1, 0, true, true},
    };
    Core& c = core();
    for (const Case& t : cases) {
        for (int k = 0; k < 4; ++k) {
            c.ldst_req_addr[k] = 0xFFFFFE5Cu ^ (k << 2);  // word index 0x197 ^ k
            c.ldst_req_wdata[k] = 0x11110000u + k;
            c.mac_addr[k] = 0x12345678u ^ (k << 3);       // word index 0x19E ^ 2k
            c.mac_data_word[k] = 0x22220000u + k;
            c.mac_data_index[k] = static_cast<SData>(0x15A + k);
            const bool own = k == 3;
            c.mac_store64_ways[k] = own ? t.store64Ways : 0;
            c.mac_fill_active[k] = own ? t.fillActive : 0;
            c.mac_fill_done[k] = own ? t.fillDone : 0;
            c.mac_load64_hi[k] = own ? t.load64Hi : 0;
        }
        Core::_multiclk__core__hart3_local_ram_index(syms());
        EXPECT_EQ(c.hart_dcache_wdata[3], t.refillWrite ? 0x22220003u : 0x11110003u) << t.what;
        EXPECT_EQ(c.hart_dcache_widx[3], t.refillWrite ? 0x15D : (0x197 ^ 3)) << t.what;
        EXPECT_EQ(c.hart_dcache_ridx[3], t.controllerRead ? (0x19E ^ 6) : (0x197 ^ 3)) << t.what;
    }
}

// The memory stage's FP-write pending flag (next value): an FPU instruction entering from the
// execute stage sets it unless it was redirected; otherwise it is kept. A trap keeps it only for an
// operation whose request the FPU has already taken (its captured request word's valid bit), and
// the FPU's completion for the hart clears it in every case.
TEST_F(DatapathTest, FpuPendingFlagFollowsTheIssueTheTrapAndTheCompletion) {
    struct Case {
        const char* what;
        bool trap, exFpu, redirect, memFpWrite, taken;
        CData doneVec;
        bool next;
    };
    const Case cases[] = {
        {"FPU instruction entering", false, true, false, false, false, 0x0, true},
        {"FPU instruction redirected", false, true, true, true, true, 0x0, false},
        {"no FPU instruction, flag set", false, false, false, true, false, 0x0, true},
        {"no FPU instruction, flag clear", false, false, true, false, true, 0x0, false},
        {"FPU instruction, completion", false, true, false, false, false, 0x2, false},
        {"flag set, another hart's completion", false, false, false, true, false, 0xD, true},
        {"trap, request taken", true, false, false, true, true, 0x0, true},
        {"trap, request not taken", true, true, false, true, false, 0x0, false},
        {"trap, taken but no flag", true, true, false, false, true, 0x0, false},
        {"trap, taken, completion", true, false, false, true, true, 0x2, false},
    };
    Core& c = core();
    for (const Case& t : cases) {
        c.trap_entry[1] = t.trap;
        c.ex_fpu[1] = t.exFpu;
        c.mem_redirect[1] = t.redirect;
        c.mem_fp_write[1] = t.memFpWrite;
        c.fpu_done_vec = t.doneVec;
        // Hart 1 is the second requester of the first FPU; the other requesters' words are the opposite.
        for (int j = 0; j < 2; ++j)
            for (int r = 0; r < 2; ++r) c.fpu_arb_req_op[j][r] = static_cast<CData>(0x40 | ((j == 0 && r == 1) == t.taken));
        Core::_multiclk__core__hart1_fpu_issue_ok(syms());
        EXPECT_EQ(c.fpu_pending_next[1], t.next) << t.what;
    }
}

TEST_F(DatapathTest, DecodeValidFlagFollowsTheStartAndTheStartUp) {
    // The next value of the decode stage's valid flag (the pipeline loads it into id_valid_q, which
    // the hazard step's fetch go and fetch start read). The start gate is the committed start bit,
    // so the two are set together in every row.
    struct Case {
        const char* what;
        CData startup;  // start-up sequence: bit 2 set while it runs
        CData valid;    // id_valid_q
        bool started;   // start bit (and gate) of the hart
        bool fetchFlag;
        CData permit;
        CData idle;     // peripheral port idle (pipe_hold_q)
        CData next;
    };
    const Case cases[] = {
        {"start-up still running", 4, 1, true, true, 1, 1, 0},
        {"started, start-up over, first line still filling", 0, 0, true, false, 1, 1, 1},
        {"started, fetch served, memory stage busy", 0, 0, true, true, 0, 1, 1},
        {"valid, fetch flag low", 0, 1, true, false, 0, 0, 1},
        {"valid, start bit just cleared by a stop (its reset follows)", 0, 1, false, true, 1, 1, 1},
        {"never started", 0, 0, false, true, 1, 1, 0},
    };
    Core& c = core();
    for (const Case& t : cases) {
        c.startup_seq[2] = t.startup;
        c.id_valid_q[2] = t.valid;
        c.hart_start_vec = t.started ? 0x5 : 0x1;
        c.hart_gate_vec = c.hart_start_vec;
        c.hart_flag_vec = t.fetchFlag ? 0xF : 0xB;
        c.mem_permit[2] = t.permit;
        c.pipe_hold_q[2] = t.idle;
        Core::_multiclk__core__hart2_issue_ctrl(syms());
        EXPECT_EQ(c.fetch_started_next[2], t.next) << t.what;
    }
}

TEST_F(DatapathTest, DeviceHandshakeRepeatsEveryOtherCycle) {
    // A debugger access held on a device's select: the new-request flag rises at the select's first
    // clock, the busy flop behind it (loaded with the flag while the request is active) holds it off
    // at the next, and the two alternate while the select stays up. A select that drops with the flop
    // set still keeps the request active for one clock, which clears the flop, so the next access
    // raises the flag at its first clock again. Both devices' pairs: the control registers (device 7)
    // and the FFT engine (device 8, whose busy flop is its acknowledge), each hart's own copy of them.
    using Flags = CData (Core::*)[4];
    struct Pair {
        const char* name;
        void (*step[4])(Vtestbench__Syms*);
        Flags sel, busy, fresh, active;
    };
    const Pair pairs[] = {
        {"device 7",
         {&Core::_multiclk__core__hart0_mem_flag_pair, &Core::_multiclk__core__hart1_mem_flag_pair,
          &Core::_multiclk__core__hart2_mem_flag_pair, &Core::_multiclk__core__hart3_mem_flag_pair},
         &Core::hart_ocd_dev7_sel, &Core::hart_ctrl_busy, &Core::hart_ctrl_req_new, &Core::hart_ctrl_req_active},
        {"device 8",
         {&Core::_multiclk__core__hart0_fft_flag_pair, &Core::_multiclk__core__hart1_fft_flag_pair,
          &Core::_multiclk__core__hart2_fft_flag_pair, &Core::_multiclk__core__hart3_fft_flag_pair},
         &Core::hart_ocd_dev8_sel, &Core::fft_req_busy, &Core::fft_req_new, &Core::fft_req_active},
    };
    Core& c = core();
    for (const Pair& p : pairs) {
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << p.name << ", hart " << k);
            (c.*p.sel)[k] = 1;
            CData seen[3];
            for (int cycle = 0; cycle < 3; ++cycle) {
                p.step[k](syms());
                seen[cycle] = (c.*p.fresh)[k];
                if ((c.*p.active)[k]) (c.*p.busy)[k] = (c.*p.fresh)[k];  // the busy flop
            }
            EXPECT_EQ(seen[0], 1);
            EXPECT_EQ(seen[1], 0);
            EXPECT_EQ(seen[2], 1);
            (c.*p.sel)[k] = 0;  // dropped after three clocks, the flop set by the last
            p.step[k](syms());
            EXPECT_EQ((c.*p.fresh)[k], 0);
            EXPECT_EQ((c.*p.active)[k], 1);
            if ((c.*p.active)[k]) (c.*p.busy)[k] = (c.*p.fresh)[k];
            EXPECT_EQ((c.*p.busy)[k], 0);
            (c.*p.sel)[k] = 1;  // the next access
            p.step[k](syms());
            EXPECT_EQ((c.*p.fresh)[k], 1);
            (c.*p.sel)[k] = 0;
        }
    }
}

// The all-copies calls give each hart the values its own copy gives: the four harts hold the four
// combinations of a handshake's select and busy flop, and of the FPU flag's inputs.
TEST_F(DatapathTest, AllCopiesCallsGiveEachHartsHandshakesAndFpuPendingFlag) {
    Core& c = core();
    for (int k = 0; k < 4; ++k) {
        c.hart_ocd_dev7_sel[k] = k & 1;
        c.hart_ctrl_busy[k] = k >> 1;
        c.hart_ocd_dev8_sel[k] = k >> 1;
        c.fft_req_busy[k] = k & 1;
        c.ex_fpu[k] = k & 1;
        c.mem_redirect[k] = 0;
        c.mem_fp_write[k] = k >> 1;
    }
    c.fpu_done_vec = 0x2;
    void (*const perCopy[3][4])(Vtestbench__Syms*) = {
        {&Core::_multiclk__core__hart0_mem_flag_pair, &Core::_multiclk__core__hart1_mem_flag_pair,
         &Core::_multiclk__core__hart2_mem_flag_pair, &Core::_multiclk__core__hart3_mem_flag_pair},
        {&Core::_multiclk__core__hart0_fft_flag_pair, &Core::_multiclk__core__hart1_fft_flag_pair,
         &Core::_multiclk__core__hart2_fft_flag_pair, &Core::_multiclk__core__hart3_fft_flag_pair},
        {&Core::_multiclk__core__hart0_fpu_issue_ok, &Core::_multiclk__core__hart1_fpu_issue_ok,
         &Core::_multiclk__core__hart2_fpu_issue_ok, &Core::_multiclk__core__hart3_fpu_issue_ok},
    };
    void (*const allCopies[3])(Vtestbench__Syms*) = {&vt_each::_multiclk__core__hart_mem_flag_pair,
                                                       &vt_each::_multiclk__core__hart_fft_flag_pair,
                                                       &vt_each::_multiclk__core__hart_fpu_issue_ok};
    using Flags = CData (Core::*)[4];
    const std::vector<Flags> outputs[3] = {{&Core::hart_ctrl_req_new, &Core::hart_ctrl_req_active},
                                           {&Core::fft_req_new, &Core::fft_req_active},
                                           {&Core::fpu_pending_next}};
    for (int b = 0; b < 3; ++b) {
        for (int k = 0; k < 4; ++k) perCopy[b][k](syms());
        std::vector<CData> expected;
        for (Flags f : outputs[b])
            for (int k = 0; k < 4; ++k) {
                expected.push_back((c.*f)[k]);
                (c.*f)[k] = 0xA5;
            }
        allCopies[b](syms());
        std::size_t i = 0;
        for (Flags f : outputs[b])
            for (int k = 0; k < 4; ++k) EXPECT_EQ((c.*f)[k], expected[i++]) << "block " << b << ", hart " << k;
    }
    // The combinations' values themselves (hart 3: select and busy both set).
    EXPECT_EQ(c.hart_ctrl_req_new[3], 0);
    EXPECT_EQ(c.hart_ctrl_req_active[3], 1);
    EXPECT_EQ(c.fft_req_new[2], 1);
    EXPECT_EQ(c.fpu_pending_next[3], 1);
    EXPECT_EQ(c.fpu_pending_next[1], 0);  // its completion
}

TEST_F(DatapathTest, Hart3DataPmpCheck) {
    Core& c = core();
    // A table written here counts as a load of the register stage, its one writer: the check's memo
    // compares the count (hart/pmp_memo.h).
    auto setSlot = [&](int s, IData lo, IData hi, CData perm) {
        pmp_region_set(c.pmp_region[3][PMP_DATA_COPY][s], lo, hi, perm);
        ++syms()->pmpTables.loads[3];
    };
    auto check = [&](IData addr, bool rd, bool wr) {
        c.mem_addr[3] = addr;
        c.mem_sys_req[3] = rd;
        c.mem_sys_be_any[3] = wr;
        Core::_multiclk__core__hart3_pmp_data_check(syms());
        return std::make_pair(c.pmp_data_fault[3], c.pmp_data_lock_fault[3]);
    };
    EXPECT_EQ(check(0x1000, false, false), std::make_pair(CData{0}, CData{0}));
    EXPECT_EQ(check(0x1000, true, false), std::make_pair(CData{1}, CData{0}));  // no matching slot
    setSlot(2, 0x1000, 0x2000, 0x3);           // R W
    EXPECT_EQ(check(0x1000, true, true).first, 0);
    EXPECT_EQ(check(0x1FFF, true, false).first, 0);
    EXPECT_EQ(check(0x2000, true, false).first, 1);
    EXPECT_EQ(check(0x0FFF, true, false).first, 1);
    setSlot(5, 0x1800, 0x1900, 0x8 | 0x1);     // L R: the higher slot decides
    EXPECT_EQ(check(0x1800, false, true), std::make_pair(CData{1}, CData{1}));
    EXPECT_EQ(check(0x1700, false, true).first, 0);
    // An atomic memory operation (a read request without byte enables) needs W as well as R.
    const auto amo = [&](IData addr) {
        c.mem_amo_op[3] = 2;  // AMOADD
        const auto r = check(addr, true, false);
        c.mem_amo_op[3] = 0;
        return r;
    };
    EXPECT_EQ(amo(0x1800), std::make_pair(CData{1}, CData{1}));  // locked R only
    EXPECT_EQ(amo(0x1000), std::make_pair(CData{0}, CData{0}));  // R W
    setSlot(7, 0, 0, 0x1);                     // with the flag set it covers everything
    c.pmp_region_flags[3][PMP_DATA_COPY] = 0x80;
    ++syms()->pmpTables.loads[3];
    EXPECT_EQ(check(0xFFFFFFFF, true, false).first, 0);
    EXPECT_EQ(check(0xFFFFFFFF, true, true).first, 1);
    EXPECT_EQ(amo(0xFFFFFFFF), std::make_pair(CData{1}, CData{0}));  // R only
}

}  // namespace

namespace {

using Core = Vtestbench_processor_core;

class PortTest : public HartBlockTest {};

// The debugger's register read takes over all four index fields of its bank only; the integer
// ports follow its enable only for an integer read, the floating-point ports only for an FP read.
TEST_F(PortTest, DebuggerOverridesOneBanksReadPorts) {
    Core& c = core();
    for (int k = 0; k < 4; ++k) {
        c.id_instr[k] = (3u << 15) | (4u << 20);  // rs1 = 3, rs2 = 4
        c.rf_rd_index_a[k] = 1;
        c.rf_rd_index_b[k] = 2;
    }
    c.ocd_rf_index_d = 9;
    c.ocd_port_addr = 10u << 2;
    c.ocd_active = 1;
    c.ocd_bsel_rf = 0x4;
    Core::_combo__core__hazards_bus_arbiter(syms());
    EXPECT_EQ(c.bank_rf_rd_index[0], 1u | (1u << 5) | (9u << 10) | (1u << 15));  // integer A
    EXPECT_EQ(c.bank_rf_rd_index[1], 2u | (2u << 5) | (10u << 10) | (2u << 15)); // integer B
    EXPECT_EQ(c.bank_rf_rd_index[2], 3u | (3u << 5) | (9u << 10) | (3u << 15));  // floating-point A
    EXPECT_EQ(c.bank_rf_rd_index[3], 4u | (4u << 5) | (10u << 10) | (4u << 15)); // floating-point B
    EXPECT_EQ(c.rf32_idx_a_snap[2], 1);  // the snapshot sees the hart's own indices
    EXPECT_EQ(c.bank_rf_rd_en[0], 0x4);
    EXPECT_EQ(c.bank_rf_rd_en[1], 0x0);
    c.ocd_bsel_rf64 = 0x4;
    Core::_combo__core__hazards_bus_arbiter(syms());
    EXPECT_EQ(c.bank_rf_rd_en[0], 0x0);
    EXPECT_EQ(c.bank_rf_rd_en[1], 0x4);
}

TEST_F(PortTest, UnitStreamsReachUnitAAfterTwoEdgesAndUnitBAfterThree) {
    Core& c = core();
    CData seenA[4], seenB[4], validA[4], validB[4];
    for (int edge = 0; edge < 4; ++edge) {
        c.aux_chan_data[2] = edge == 0 ? 0x5A : 0x00;  // stream 3
        c.aux_chan_valid = edge == 0 ? 0x4 : 0x0;
        Core::_sequent__core__hart1_datapath(syms());
        Core::_sequent__core__hart1_unit_streams(syms());
        seenA[edge] = c.unit_sample_in[1][4];
        seenB[edge] = c.unit_sample_in[1][5];
        validA[edge] = c.unit_sample_valid[1][2] & 1;
        validB[edge] = (c.unit_sample_valid[1][2] >> 1) & 1;
    }
    EXPECT_EQ(seenA[1], 0x5A);
    EXPECT_EQ(seenA[0] | seenA[2], 0);
    EXPECT_EQ(seenB[2], 0x5A);
    EXPECT_EQ(seenB[1] | seenB[3], 0);
    EXPECT_EQ(validA[0] + validA[1] + validA[2] + validA[3], 1);
    EXPECT_EQ(validA[1], 1);
    EXPECT_EQ(validB[2], 1);
    EXPECT_EQ(validB[0] + validB[1] + validB[3], 0);
}

// Every stream's delay line on its own bytes: after each edge unit A sees the byte that arrived one
// edge before, unit B the byte of two edges before, and the valid pair the two valid bits the same
// way; the three stages hold the bytes of this edge, of one and of two edges before.
TEST_F(PortTest, EveryStreamDelaysItsOwnBytesAndValidBits) {
    Core& c = core();
    auto byteIn = [](int edge, int s) { return static_cast<CData>(0x10 * (edge + 1) + s); };
    auto validIn = [](int edge, int s) { return ((0xA5u >> ((edge + s) & 7)) & 1u) != 0; };
    for (int edge = 0; edge < 6; ++edge) {
        SCOPED_TRACE(edge);
        CData valid = 0;
        for (int s = 0; s < 7; ++s) {
            c.aux_chan_data[s] = byteIn(edge, s);
            valid |= static_cast<CData>(validIn(edge, s) << s);
        }
        c.aux_chan_valid = valid;
        c.play_sample = byteIn(edge, 7);
        c.play_sample_valid = validIn(edge, 7);
        Core::_sequent__core__hart2_datapath(syms());
        Core::_sequent__core__hart2_unit_streams(syms());
        for (int s = 0; s < 8; ++s) {
            SCOPED_TRACE(s);
            EXPECT_EQ(c.unit_sample_in[2][2 * s], edge >= 1 ? byteIn(edge - 1, s) : 0);
            EXPECT_EQ(c.unit_sample_in[2][2 * s + 1], edge >= 2 ? byteIn(edge - 2, s) : 0);
            EXPECT_EQ(c.unit_sample_dly[2][s][0], byteIn(edge, s));
            EXPECT_EQ(c.unit_sample_dly[2][s][2], edge >= 2 ? byteIn(edge - 2, s) : 0);
            const unsigned a = edge >= 1 && validIn(edge - 1, s);
            const unsigned b = edge >= 2 && validIn(edge - 2, s);
            EXPECT_EQ(c.unit_sample_valid[2][s], a | (b << 1));
        }
        // The other harts' delay lines do not move.
        EXPECT_EQ(c.unit_sample_dly[1][0][0], 0);
        EXPECT_EQ(c.unit_sample_dly[3][7][0], 0);
    }
}

}  // namespace
