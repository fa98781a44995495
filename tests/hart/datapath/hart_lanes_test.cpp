// Per-hart lanes of the hazards and issue blocks: the fetch advance (id_step) against each hart's
// start-up sequence (with the hart allowed to run and every stage free, the fetch advances only
// once the sequence has reached 0, hart by hart), the FPU request words' packing, the debugger's
// read indices in the bank read ports, the memory stage's issue vector.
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

namespace {

// The debugger's register read takes over the read indices of the bank it selects: the A ports
// take its register index, the B ports the index in its port address, every bit of both.
TEST_F(HartLanesTest, DebuggerReadIndicesReachTheSelectedBankWhole) {
    Core& c = core();
    for (int k = 0; k < 4; ++k) {
        c.id_instr[k] = 0;
        c.rf_rd_index_a[k] = 0;
        c.rf_rd_index_b[k] = 0;
    }
    c.ocd_active = 1;
    for (unsigned bank = 0; bank < 4; ++bank) {
        for (IData index : {1u, 11u, 21u, 31u}) {
            c.ocd_bsel_rf = static_cast<CData>(1u << bank);
            c.ocd_rf_index_d = static_cast<CData>(index);
            c.ocd_port_addr = ((index + 2) & 0x1Fu) << 2;
            Core::_combo__core__hazards_bus_arbiter(syms());
            const unsigned shift = 5 * bank;
            EXPECT_EQ((c.bank_rf_rd_index[0] >> shift) & 0x1F, index) << "bank " << bank << ", A index " << index;
            EXPECT_EQ((c.bank_rf_rd_index[1] >> shift) & 0x1F, (index + 2) & 0x1Fu) << "bank " << bank << ", B index";
        }
    }
}

}  // namespace

namespace {

// The memory stage's issue vector: bit k when hart k's load or store (not a CSR access) goes from
// execute into the memory stage, formed in the same evaluation as the hand-over.
TEST_F(HartLanesTest, IssueVectorMarksTheHartWhoseAccessMovesOn) {
    Core& c = core();
    struct Case {
        const char* what;
        CData load, store, csr;
        bool issues;
    };
    const Case cases[] = {
        {"load", 2, 0, 0, true}, {"store", 0, 1, 0, true}, {"CSR access", 2, 0, 1, false}, {"no access", 0, 0, 0, false}};
    for (const Case& t : cases) {
        for (int k = 0; k < 4; ++k) {
            for (int j = 0; j < 4; ++j) {
                c.commit_gate_q[j] = c.mem_stage_load[j] = 1;
                c.ex_rs1_ready[j] = c.ex_rs2_ready[j] = c.ex_frs1_ready[j] = c.ex_frs2_ready[j] = c.ex_frs3_ready[j] = 1;
                c.ex_load_type[j] = j == k ? t.load : 0;
                c.ex_store_type[j] = j == k ? t.store : 0;
                c.ex_csr[j] = j == k ? t.csr : 0;
            }
            Core::_combo__core__hazards_bus_arbiter(syms());
            EXPECT_EQ(c.mem_issue_vec, t.issues ? 1u << k : 0u) << t.what << ", hart " << k;
        }
    }
}

}  // namespace
