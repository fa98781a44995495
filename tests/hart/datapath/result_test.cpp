// Result select, write-back select and the execute-stage arithmetic it relies on.
#include "fixture.h"

namespace {

using Core = Vtestbench_processor_core;

class ResultTest : public HartBlockTest {
protected:
    // Runs the execute stage on two register operands (no immediate) with operation `op`.
    QData executeSum(CData op, IData a, IData b, bool unsignedA) {
        Core& c = core();
        c.ex_alu_op[0] = op;
        c.ex_unsigned[0] = unsignedA;
        c.ex_rs1_idx[0] = 1;
        c.ex_src2_idx[0] = 2;
        c.rf_rs1_wt[0] = a;
        c.core_bank_rf32_rdata_b[0] = b;
        Core::_multiclk__core__hart0_execute(syms());
        return c.ex_sum33[0];
    }
    IData select(CData op) {
        core().alu_op[0] = op;
        Core::_multiclk__core__hart0_alu_result(syms());
        return core().alu_result[0];
    }
};

TEST_F(ResultTest, SetLessThanFromTheExecuteStageSum) {
    const struct {
        IData a, b;
        bool isUnsigned;
        IData expect;
    } cases[] = {
        {0, 0xFFFFFFFF, true, 1},   // SLTU 0 < all ones
        {0, 0xFFFFFFFF, false, 0},  // SLT 0 < -1 is false
        {0xFFFFFFFF, 0, false, 1},
        {0x80000000, 1, false, 1},
        {5, 5, false, 0},
        {5, 5, true, 0},
    };
    for (const auto& tc : cases) {
        core().alu_sum[0] = executeSum(7, tc.a, tc.b, tc.isUnsigned);
        core().alu_unsigned[0] = tc.isUnsigned;
        EXPECT_EQ(select(7), tc.expect) << tc.a << " " << tc.b << " " << tc.isUnsigned;
    }
}

TEST_F(ResultTest, SelectByOperationCode) {
    Core& c = core();
    c.alu_sum[0] = 0x1DEADBEEFULL;
    c.alu_a[0] = 0xF0F0F0F0;
    c.alu_b[0] = 0x0FF00FF0;
    c.muldiv_out_hi[0] = 0x0000A1A1;
    c.muldiv_out_lo[0] = 0x0000B2B2;
    c.fp_rs1_value[0] = 0x123456789ABCDEF0ULL;
    c.fpu_wb_data[0] = 0xFFFFFFFF00000001ULL;
    const struct {
        CData op;
        IData expect;
    } cases[] = {
        {0, 0xDEADBEEF}, {1, 0xDEADBEEF}, {2, 0xFFF0FFF0}, {3, 0x00F000F0}, {4, 0xFF00FF00},
        {5, 0xDEADBEEF}, {6, 0xDEADBEEF}, {8, 0x0FF00FF0}, {9, 0x0000B2B2}, {10, 0x0000B2B2},
        {24, 0x9ABCDEF0}, {25, 0xF0F0F0F0}, {26, 0x00000001},
        {11, 0xDEADBEEF}, {23, 0xDEADBEEF}, {27, 0xDEADBEEF}, {30, 0xDEADBEEF}, {31, 0xDEADBEEF},
    };
    for (const auto& tc : cases) EXPECT_EQ(select(tc.op), tc.expect) << int(tc.op);
    c.muldiv_hi_sel[0] = 1;
    EXPECT_EQ(select(10), 0x0000A1A1u);
}

TEST_F(ResultTest, StoreConditionalReadsOneWhateverTheCode) {
    core().mem_sc[0] = 1;
    core().alu_sum[0] = 0x1234;
    EXPECT_EQ(select(0), 1u);
    EXPECT_EQ(select(26), 1u);
}

TEST_F(ResultTest, MultiplyAndDivideStartOnlyForTheirCodes) {
    Core& c = core();
    c.muldiv_go[0] = 1;
    select(9);
    EXPECT_EQ(c.mul_start[0], 1);
    EXPECT_EQ(c.div_start[0], 0);
    select(10);
    EXPECT_EQ(c.mul_start[0], 0);
    EXPECT_EQ(c.div_start[0], 1);
    select(7);
    EXPECT_EQ(c.mul_start[0] | c.div_start[0], 0);
}

// The multiply unit's single-step form is chosen as the multiply leaves the execute stage: both
// operands below 0x8000, or both signed and each within the signed 16-bit range.
TEST_F(ResultTest, MultiplyTakesTheShortFormOnlyForSixteenBitOperands) {
    Core& c = core();
    const struct {
        CData op;
        IData a, b;
        bool unsignedA, unsignedB;
        CData expect;
    } cases[] = {
        {9, 3, 5, false, false, 1},                    // MUL
        {9, 0x7FFF, 0x7FFF, true, false, 1},           // MULHU
        {9, 0x7FFF, 0x7FFF, false, true, 1},           // MULHSU
        {9, 0xFFFF8000, 0x7FFF, false, false, 1},      // MULH -0x8000 x 0x7FFF
        {9, 0xFFFFFFFF, 0xFFFF8000, false, false, 1},
        {9, 0x8000, 1, false, false, 0},
        {9, 1, 0x8000, false, false, 0},
        {9, 0xFFFF7FFF, 1, false, false, 0},
        {9, 0xFFFFFFFF, 2, true, false, 0},            // MULHU: 0xFFFFFFFF is no small value
        {9, 2, 0xFFFFFFFF, false, true, 0},            // MULHSU: nor is an unsigned second operand
        {10, 3, 5, false, false, 0},                   // a division of small operands
        {0, 3, 5, false, false, 0},
    };
    for (const auto& tc : cases) {
        c.ex_unsigned_b[0] = tc.unsignedB;
        executeSum(tc.op, tc.a, tc.b, tc.unsignedA);
        c.ex_to_mem[0] = 1;
        Core::_sequent__core__hart0_datapath(syms());
        Core::_sequent__core__hart0_datapath_post(syms());
        EXPECT_EQ(c.alu_mul_short[0], tc.expect) << std::hex << int(tc.op) << " " << tc.a << " x " << tc.b << " "
                                                 << tc.unsignedA << tc.unsignedB;
    }
    // While the multiply waits in the memory stage its form is kept, whatever execute holds.
    c.ex_unsigned_b[0] = 0;
    executeSum(9, 3, 5, false);
    Core::_sequent__core__hart0_datapath(syms());
    Core::_sequent__core__hart0_datapath_post(syms());
    executeSum(9, 0x12345678, 0x9ABCDEF, false);
    c.ex_to_mem[0] = 0;
    Core::_sequent__core__hart0_datapath(syms());
    Core::_sequent__core__hart0_datapath_post(syms());
    EXPECT_EQ(c.alu_mul_short[0], 1);
}

TEST_F(ResultTest, WaitForFpuEndsOnCompletionEvenWithANewIssue) {
    Core& c = core();
    c.alu_flag_q[0] = 1;
    c.mem_fpu_int_req[0] = 1;
    select(0);
    EXPECT_EQ(c.fpu_wait_next[0], 1);
    c.fpu_done_vec = 1;
    select(0);
    EXPECT_EQ(c.fpu_wait_next[0], 0);
    c.fpu_done_vec = 2;  // another hart's completion does not end hart 0's wait
    select(0);
    EXPECT_EQ(c.fpu_wait_next[0], 1);
    c.alu_flag_q[0] = 0;
    select(0);
    EXPECT_EQ(c.fpu_wait_next[0], 1);  // the issue flag sets it
}

// The wait for an FPU result that goes to an integer register also ends when the instruction is
// killed (a fault, an accepted interrupt, a trap entry); a wait begins only with the issue flag,
// which no kill term holds back.
TEST_F(ResultTest, WaitForFpuEndsOnAKillAndBeginsWithTheIssue) {
    using Field = CData (Core::*)[4];
    struct Case {
        const char* what;
        bool waiting;  // alu_flag_q
        Field field;   // the one term set besides (none: nullptr)
        bool next;
    };
    const Case cases[] = {
        {"waiting", true, nullptr, true},
        {"waiting, fault kill", true, &Core::fault_kill, false},
        {"waiting, interrupt accepted", true, &Core::irq_accept, false},
        {"waiting, trap entry", true, &Core::trap_entry, false},
        {"waiting, a new issue", true, &Core::mem_fpu_int_req, true},
        {"not waiting", false, nullptr, false},
        {"not waiting, issue", false, &Core::mem_fpu_int_req, true},
        {"not waiting, issue under a fault kill", false, &Core::fault_kill, true},
    };
    Core& c = core();
    for (const Case& t : cases) {
        c.alu_flag_q[0] = t.waiting;
        c.fault_kill[0] = c.irq_accept[0] = c.trap_entry[0] = c.mem_fpu_int_req[0] = 0;
        if (t.field) (c.*t.field)[0] = 1;
        if (t.field == &Core::fault_kill) c.mem_fpu_int_req[0] = t.waiting ? 0 : 1;
        select(0);
        EXPECT_EQ(c.fpu_wait_next[0], t.next) << t.what;
    }
}

TEST_F(ResultTest, WriteBackTakesTheRazeDavResultForCustomOrRegisterIssuedCommands) {
    Core& c = core();
    c.alu_result[0] = 0x1111;
    c.ise_result[0] = 0x2222;
    Core::_multiclk__core__hart0_wb_select(syms());
    EXPECT_EQ(c.wb_data[0], 0x1111u);
    c.mem_custom[0] = 1;
    Core::_multiclk__core__hart0_wb_select(syms());
    EXPECT_EQ(c.wb_data[0], 0x2222u);
    c.mem_custom[0] = 0;
    c.ise_reg_req_pending[0] = 1;
    Core::_multiclk__core__hart0_wb_select(syms());
    EXPECT_EQ(c.wb_data[0], 0x2222u);
}

TEST_F(ResultTest, Shifter) {
    Core& c = core();
    const struct {
        CData ctl;  // bit 0 arithmetic, bit 1 right, bit 2 amount from operand B
        IData a, b;
        IData right, left;
    } cases[] = {
        {7, 0x80000000, 31, 0xFFFFFFFF, 0},
        {6, 0x80000000, 31, 0x00000001, 0},
        {4, 0x00000001, 31, 0, 0x80000000},
        {4, 0x00000001, 33, 0, 0x00000002},  // amount bits 4:0 only
        {4, 0x12345678, 0, 0, 0x12345678},
        {7, 0x7FFFFFFF, 4, 0x07FFFFFF, 0},
    };
    for (const auto& tc : cases) {
        c.ex_instr_bits[0] = tc.ctl;
        executeSum(5, tc.a, tc.b, false);
        if (tc.ctl & 2) EXPECT_EQ(static_cast<IData>(c.ex_shift64[0]), tc.right) << tc.a << ">>" << tc.b;
        else EXPECT_EQ(c.ex_shl_result[0], tc.left) << tc.a << "<<" << tc.b;
    }
}

TEST_F(ResultTest, AddressClassByteEnablesAndStoreData) {
    Core& c = core();
    c.ex_imm_op[0] = 1;
    c.ex_src2_idx[0] = 2;
    c.core_bank_rf32_rdata_b[0] = 0x5A5AFFAB;
    const struct {
        IData base;
        IData imm;
        CData storeType;
        CData be;
        IData low;
    } cases[] = {
        {0x40000000, 3, 1, 0x8, 0xABABABAB},
        {0x40000000, 0, 1, 0x1, 0xABABABAB},
        {0x40000000, 1, 1, 0x2, 0xABABABAB},
        {0x40000000, 2, 1, 0x4, 0xABABABAB},
        {0x40000000, 1, 2, 0x3, 0xFFABFFAB},
        {0x40000000, 2, 2, 0xC, 0xFFABFFAB},
        {0x40000000, 0, 2, 0x3, 0xFFABFFAB},
        {0x40000000, 3, 2, 0xC, 0xFFABFFAB},
        {0x40000000, 4, 3, 0xF, 0x5A5AFFAB},
        {0x40000000, 1, 3, 0xF, 0x5A5AFFAB},
        {0x40000000, 2, 3, 0xF, 0x5A5AFFAB},
        {0x40000000, 3, 3, 0xF, 0x5A5AFFAB},
        {0x40000000, 0, 7, 0xF, 0x5A5AFFAB},  // a doubleword's first word
        {0x40000000, 3, 7, 0xF, 0x5A5AFFAB},
        {0x40000000, 0, 0, 0x0, 0x5A5AFFAB},
        {0x40000000, 3, 0, 0x0, 0x5A5AFFAB},
    };
    for (const auto& tc : cases) {
        c.rf_rs1_wt[0] = tc.base;
        c.ex_imm[0] = tc.imm;
        c.ex_store_type[0] = tc.storeType;
        Core::_multiclk__core__hart0_execute(syms());
        EXPECT_EQ(c.ex_req_be[0], tc.be) << "type " << int(tc.storeType) << " at offset " << tc.imm;
        EXPECT_EQ(c.ex_store_be[0], tc.be) << "type " << int(tc.storeType) << " at offset " << tc.imm;
        EXPECT_EQ(c.ex_store_data[0], 0xFFFFFFFF00000000ULL | tc.low) << "type " << int(tc.storeType);
        EXPECT_EQ(c.ex_in_ram[0], 1);
    }
    c.ex_store_type[0] = 3;
    c.mem_redirect[0] = 1;  // a suppressed access has no byte enables
    Core::_multiclk__core__hart0_execute(syms());
    EXPECT_EQ(c.ex_req_be[0], 0);
    EXPECT_EQ(c.ex_store_be[0], 0xF);

    // CSR 0x300: core-local window address, whatever the operands add up to.
    c.ex_csr[0] = 1;
    c.ex_rs2_idx[0] = 0x300 & 0x1F;
    c.ex_funct7[0] = 0x300 >> 5;
    c.rf_rs1_wt[0] = 0xE0000000;
    Core::_multiclk__core__hart0_execute(syms());
    EXPECT_EQ(c.ex_mem_addr[0], 0xF0030000u + 0xC00u);
    EXPECT_EQ(c.ex_in_local[0], 1);
    EXPECT_EQ(c.ex_in_apb[0], 0);
    EXPECT_EQ(c.ex_apb_req[0], 0);
}

// The bus word and address of the access in flight: a bank doubleword's second word (the memory
// stage's store data's upper word on both halves, at its address's second word), a doubleword's
// second half through the load/store unit (its own word and address), else the execute stage's
// own store data and access address.
TEST_F(ResultTest, BusWordAndAddressOfTheAccessInFlight) {
    Core& c = core();
    c.ex_imm_op[0] = 1;
    c.ex_imm[0] = 8;
    c.ex_src2_idx[0] = 2;
    c.ex_store_type[0] = 3;
    c.rf_rs1_wt[0] = 0x40000100;
    c.core_bank_rf32_rdata_b[0] = 0x13579BDF;
    c.mem_store_data[0] = 0x0123456789ABCDEFULL;
    c.mem_addr[0] = 0xD0000208;
    c.ls_store_data[0] = 0xFEDCBA9876543210ULL;
    c.ls_addr[0] = 0x4000300C;
    const struct {
        const char* what;
        CData bankDword, loadHi, storeHi;
        QData word;
        IData addr;
    } cases[] = {
        {"the execute stage's own access", 0, 0, 0, 0xFFFFFFFF13579BDFULL, 0x40000108},
        {"a bank doubleword's second word", 1, 0, 0, 0x0123456701234567ULL, 0xD000020C},
        {"a doubleword load's second half", 0, 1, 0, 0xFEDCBA9876543210ULL, 0x4000300C},
        {"a doubleword store's second half", 0, 0, 1, 0xFEDCBA9876543210ULL, 0x4000300C},
    };
    for (const auto& tc : cases) {
        c.mem_bank_dword[0] = tc.bankDword;
        c.mem_dword_ld_hi[0] = tc.loadHi;
        c.mem_dword_st_hi[0] = tc.storeHi;
        Core::_multiclk__core__hart0_execute(syms());
        EXPECT_EQ(c.ex_req_wdata[0], tc.word) << tc.what;
        EXPECT_EQ(c.ex_next_addr[0], tc.addr) << tc.what;
        EXPECT_EQ(c.ex_mem_addr[0], 0x40000108u) << tc.what;
    }
}

TEST_F(ResultTest, AddressRegionOfEachTopNibble) {
    Core& c = core();
    c.ex_imm_op[0] = 1;
    c.ex_imm[0] = 4;
    const struct {
        IData base;  // the access is base + 4
        CData rom, ram, bank, local, apb;
    } cases[] = {
        {0x00000000, 1, 0, 0, 0, 0}, {0x1FFFFFF8, 1, 0, 0, 0, 0}, {0x2FFFFFF8, 0, 0, 0, 0, 0},
        {0x3FFFFFF8, 0, 0, 0, 0, 0}, {0x40000000, 0, 1, 0, 0, 0}, {0x50000000, 0, 1, 0, 0, 0},
        {0x5FFFFFF8, 0, 1, 0, 0, 0}, {0x60000000, 0, 1, 0, 0, 0}, {0x7FFFFFF8, 0, 1, 0, 0, 0},
        {0x80000000, 0, 0, 0, 0, 0}, {0x90000000, 0, 0, 0, 0, 0}, {0xA0000000, 0, 0, 0, 0, 0},
        {0xB0000000, 0, 0, 0, 0, 0}, {0xC0000000, 0, 0, 0, 0, 0}, {0xD0000000, 0, 0, 1, 0, 0},
        {0xE0000000, 0, 0, 0, 0, 1}, {0xEFFFFFF8, 0, 0, 0, 0, 1}, {0xF0000000, 0, 0, 0, 1, 0},
        {0x0FFFFFFC, 1, 0, 0, 0, 0},  // base + 4 crosses into region 1: still the ROM
        {0x4FFFFFFC, 0, 1, 0, 0, 0},  // into region 5: RAM, no APB request
        {0xDFFFFFFC, 0, 0, 0, 0, 1},  // into region E: the APB
    };
    for (const auto& tc : cases) {
        c.rf_rs1_wt[0] = tc.base;
        Core::_multiclk__core__hart0_execute(syms());
        const IData addr = tc.base + 4;
        EXPECT_EQ(c.ex_in_rom[0], tc.rom) << std::hex << addr;
        EXPECT_EQ(c.ex_in_ram[0], tc.ram) << std::hex << addr;
        EXPECT_EQ(c.ex_in_bank[0], tc.bank) << std::hex << addr;
        EXPECT_EQ(c.ex_in_local[0], tc.local) << std::hex << addr;
        EXPECT_EQ(c.ex_in_apb[0], tc.apb) << std::hex << addr;
        EXPECT_EQ(c.ex_apb_req[0], tc.apb) << std::hex << addr;  // what the bridge's requester sees
    }
    // A redirected (squashed) access to the APB region requests nothing.
    c.mem_redirect[0] = 1;
    c.rf_rs1_wt[0] = 0xE0000000;
    Core::_multiclk__core__hart0_execute(syms());
    EXPECT_EQ(c.ex_in_apb[0], 1);
    EXPECT_EQ(c.ex_apb_req[0], 0);
}

}  // namespace
