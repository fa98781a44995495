// The register-write stage: write control, load-data selection and formatting, NaN-boxing, the
// trap cause and the trap PC.
#include <cstdint>
#include <vector>

#include "hart_fixture.h"

namespace {

// Clocks hart 0's register-write stage with hand-set inputs and checks what it writes back and
// which trap cause and PC it records. The tests set fields of the core, call pipeline_edge and
// read the registers; inputs keep their values until changed, so later steps in a test build on
// earlier ones. RegisterWrite::load presents one load per call and returns the formatted 64-bit
// write data. TrapCause builds on the same fixture, and its take method resets the hart, applies a
// list of conditions and commits one trap.
enum class Src { sys_lo, sys_hi, bank, local, apb, result };

class RegisterWrite : public HartFixture {
protected:
    // Without these edges the start-up write would still be in the stage when a test checks the
    // write enable or index.
    RegisterWrite() { pipeline_edges(3); }  // past the start-up write of x0

    // One edge that presents a load of the given type from the given source at byte offset a.
    uint64_t load(Src src, uint8_t type, uint8_t a) {
        // The source selects are all rewritten on each call, so no earlier source stays selected.
        // The two system-bus sources share one select and are told apart by the refill way below.
        c.wb_ld_sys[0] = src == Src::sys_lo || src == Src::sys_hi;
        c.wb_ld_bank[0] = src == Src::bank;
        c.wb_ld_local[0] = src == Src::local;
        c.wb_ld_apb[0] = src == Src::apb;
        c.wb_load_type[0] = type;
        // This enable makes the stage take the new load type; without it the previous type stays
        // in force.
        c.resp_stage_load[0] = 1;
        // The low two address bits pick the byte or halfword within the word.
        c.cm_addr[0] = 0x40000000u | a;
        c.mem_ctl_flags = 0x1;
        c.hart_export_refill_way[0] = src == Src::sys_hi ? 2 : 1;
        pipeline_edge();
        return c.rf_wr_data[0];
    }
};

// A 32-bit value in a 64-bit floating-point register carries ones in its upper half; or-ing a word
// into this constant gives the expected boxed form.
constexpr uint64_t kBox = 0xFFFFFFFF00000000ull;

TEST_F(RegisterWrite, LoadFormattingAndNanBoxing) {
    // The field names do not match the sources one to one: the system-bus cases read the ld_bank
    // words, while Src::bank reads the ld_lmem words. Each word has distinct bytes, so a wrong
    // source or offset shows in the result.
    c.ld_bank_lo[0] = 0x123480CD;
    c.ld_bank_hi[0] = 0xAB00FF7F;
    c.ld_bank_word[0] = 0x0BADF00D;
    c.ld_lmem_word[0] = 0x80011234;
    c.ld_lmem_word2[0] = 0x22222222;
    c.ld_local_word[0] = 0x87654321;
    c.ld_apb_word[0] = 0x12345678;
    // Types 1 and 2 are the signed byte and halfword, 5 and 6 the unsigned ones, 3 a word and 7 a
    // doubleword. Byte 1 of 0x123480CD is 0x80, which type 1 extends to 0xFFFFFF80. A doubleword
    // is not boxed: the bank's first word 0x80011234 forms the upper half and 0x22222222 the
    // lower.
    const struct {
        const char* name;
        Src src;
        uint8_t type, addr;
        uint64_t want;
    } cases[] = {
        {"signed byte, offset 1", Src::sys_lo, 1, 1, kBox | 0xFFFFFF80},
        {"signed byte, offset 0", Src::sys_lo, 1, 0, kBox | 0xFFFFFFCD},
        {"signed byte, offset 2", Src::sys_lo, 1, 2, kBox | 0x34},
        {"unsigned byte, offset 3", Src::sys_hi, 5, 3, kBox | 0xAB},
        {"unsigned byte, offset 0", Src::sys_hi, 5, 0, kBox | 0x7F},
        {"signed half, offset 2", Src::bank, 2, 2, kBox | 0xFFFF8001},
        {"signed half, offset 0", Src::bank, 2, 0, kBox | 0x1234},
        {"signed half, offset 3 (bit 1 decides)", Src::bank, 2, 3, kBox | 0xFFFF8001},
        {"unsigned half, offset 2", Src::bank, 6, 2, kBox | 0x8001},
        {"word from the system bus, second word", Src::sys_hi, 3, 0, kBox | 0xAB00FF7F},
        {"doubleword from the bank", Src::bank, 7, 0, 0x8001123422222222ull},
        {"doubleword from the system bus", Src::sys_lo, 7, 0, 0x123480CD0BADF00Dull},
        {"word from the APB window", Src::apb, 3, 0, kBox | 0x12345678},
        {"byte type from the APB window is not aligned", Src::apb, 1, 1, kBox | 0x12345678},
        {"doubleword type from the APB window is boxed", Src::apb, 7, 0, kBox | 0x12345678},
        {"core-local halfword is not aligned", Src::local, 6, 2, kBox | 0x87654321},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(load(t.src, t.type, t.addr), t.want) << t.name;
        // The integer port carries the low word, without the boxing.
        EXPECT_EQ(c.hart_rf32_wr_data[0], static_cast<uint32_t>(t.want)) << t.name;
    }
}

TEST_F(RegisterWrite, LoadTypeIsTakenOnlyWithItsEnable) {
    c.ld_lmem_word[0] = 0x000000F0;
    load(Src::bank, 1, 0);
    EXPECT_EQ(c.rf_wr_data[0], kBox | 0xFFFFFFF0);
    c.resp_stage_load[0] = 0;
    // Type 5 would zero-extend 0xF0 to 0x000000F0; the sign-extended value below shows that type 1
    // is still in use.
    c.wb_load_type[0] = 5;
    pipeline_edge();
    EXPECT_EQ(c.rf_ld_type[0], 1);
    EXPECT_EQ(c.rf_wr_data[0], kBox | 0xFFFFFFF0);
}

TEST_F(RegisterWrite, ResultWordIsCapturedAtCommitExceptForAnApbLoad) {
    // No load source is selected here, so the write data comes from the captured result word.
    c.cm_result[0] = 0xCAFE0001;
    c.wb_rd[0] = 4;
    c.resp_stage_load[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.rf_wr_data[0], kBox | 0xCAFE0001);
    EXPECT_EQ(c.rf_wr_en[0], 1);
    EXPECT_EQ(c.rf_wr_index[0], 4);
    EXPECT_EQ(c.hart_rf32_wr_en & 1, 1);
    EXPECT_EQ(c.hart_rf32_wr_index[0], 4);
    c.cm_result[0] = 0x11111111;
    // The commit enable is still set, so it is the APB select alone that keeps 0x11111111 out of
    // the result register.
    c.wb_ld_apb[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.wb_result_q[0], 0xCAFE0001u);
    c.cm_result[0] = 0x22222222;
    c.wb_ld_apb[0] = 0;
    c.resp_stage_load[0] = 0;
    pipeline_edge();
    EXPECT_EQ(c.wb_result_q[0], 0xCAFE0001u);  // no commit: holds
    EXPECT_EQ(c.rf_wr_en[0], 0);
}

TEST_F(RegisterWrite, CommitWithAResponseFaultWritesNothing) {
    c.wb_rd[0] = 6;
    c.resp_stage_load[0] = 1;
    // The fault turns the destination into register 0, and with it the commit and both write
    // enables go away.
    c.bus_access_error[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.rf_wr_index[0], 0);
    EXPECT_EQ(c.rf_commit[0], 0);
    EXPECT_EQ(c.rf_wr_en[0], 0);
    EXPECT_EQ(c.hart_rf32_wr_en & 1, 0);
    // Register 0 is never committed either.
    c.bus_access_error[0] = 0;
    c.wb_rd[0] = 0;
    pipeline_edge();
    EXPECT_EQ(c.rf_wr_en[0], 0);
}

TEST_F(RegisterWrite, PreviousWriteIsKeptForTheReadWriteThrough) {
    c.cm_result[0] = 0x5A5A0000;
    c.wb_rd[0] = 12;
    c.resp_stage_load[0] = 1;
    pipeline_edge();
    c.resp_stage_load[0] = 0;
    // The _q copies run one edge behind the write port, so the first edge shows the write on the
    // port but not yet in them.
    EXPECT_EQ(c.rf_wr_en_q[0], 0);
    pipeline_edge();
    EXPECT_EQ(c.rf_wr_en_q[0], 1);
    EXPECT_EQ(c.rf_wr_index_q[0], 12);
    EXPECT_EQ(c.rf_wr_data_q[0], 0x5A5A0000u);
    // A new result without a commit: the enable copy falls while index and data must keep the last
    // real write.
    c.cm_result[0] = 0x1;
    pipeline_edge();
    EXPECT_EQ(c.rf_wr_en_q[0], 0);
    EXPECT_EQ(c.rf_wr_index_q[0], 12);  // held when no write
    EXPECT_EQ(c.rf_wr_data_q[0], 0x5A5A0000u);
}

TEST_F(RegisterWrite, FloatingPointWriteBackCommit) {
    c.cm_fp_rd[0] = 17;
    c.fp_load_wb[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.fp_wb_en[0], 1);
    EXPECT_EQ(c.fp_wb_index[0], 17);
    c.fp_load_wb[0] = 0;
    // The index is changed together with dropping the enable, to show that it is captured only
    // with fp_load_wb.
    c.cm_fp_rd[0] = 3;
    pipeline_edge();
    EXPECT_EQ(c.fp_wb_en[0], 0);
    EXPECT_EQ(c.fp_wb_index[0], 17);
}

// ---- Trap cause ----

struct Cond {
    // Points at hart 0's entry of a per-hart array, or at a whole vector such as user_mode, where
    // the value 1 sets hart 0's bit.
    CData* flag;
    CData value;
};

class TrapCause : public RegisterWrite {
protected:
    IData take(const std::vector<Cond>& conds, bool interrupt = false) {
        // Each case starts from a reset hart, so a cause left by the previous case cannot pass for
        // this one's.
        reset_hart0();
        pipeline_edges(3);
        for (CData* f : all_) f[0] = 0;
        // These three are not in all_ and are cleared by hand. A condition added to the cases
        // belongs in one of the two places, or it may leak into the next case.
        c.csr_illegal[0] = 0;
        c.user_access_fault[0] = 0;
        c.user_mode = 0;
        // Applied after the clearing, which would otherwise wipe the conditions; the commit strobe
        // is in all_ too and so is also raised afterwards.
        for (const Cond& k : conds) k.flag[0] = k.value;
        (interrupt ? c.irq_commit : c.exc_commit)[0] = 1;
        pipeline_edge();
        (interrupt ? c.irq_commit : c.exc_commit)[0] = 0;
        return c.trap_cause[0];
    }

    // The arrays decay to pointers to hart 0's entries, so take clears that hart alone.
    std::vector<CData*> all_ = {c.bus_access_error, c.wb_store, c.wb_load_type, c.data_access_fault,
        c.mem_store_type, c.mem_load_type, c.irq_accept, c.mem_target_misaligned, c.mem_fetch_fault,
        c.fetch_access_fault, c.mem_illegal_access, c.wb_bus_error, c.bound_fault, c.mem_unmapped_access,
        c.alu_illegal, c.wfi_user_fault, c.fp_disabled_fault, c.mem_ebreak, c.mem_load_misaligned,
        c.mem_store_misaligned, c.mem_ecall, c.exc_commit, c.irq_commit, c.mem_amo_op};
};

TEST_F(TrapCause, FirstMatchingCauseIsRecorded) {
    // Most cases set a cause together with one of lower priority and expect the former's code. The
    // codes are the RISC-V ones, for example 5 for a load access fault and 7 for a store access
    // fault. A 0 is less telling: it stands for a misaligned target but also results when no cause
    // applies.
    const struct {
        const char* name;
        std::vector<Cond> conds;
        IData want;
    } cases[] = {
        {"store bus error beats ECALL", {{c.bus_access_error, 1}, {c.wb_store, 1}, {c.mem_ecall, 1}}, 7},
        {"store PMP fault", {{c.data_access_fault, 1}, {c.mem_store_type, 3}}, 7},
        {"store beats load", {{c.data_access_fault, 1}, {c.mem_store_type, 3}, {c.mem_load_type, 3}}, 7},
        {"load bus error beats misaligned target", {{c.bus_access_error, 1}, {c.wb_load_type, 3},
                                                    {c.mem_target_misaligned, 1}}, 5},
        {"load PMP fault", {{c.data_access_fault, 1}, {c.mem_load_type, 1}}, 5},
        {"AMO PMP fault is a store fault", {{c.data_access_fault, 1}, {c.mem_load_type, 3}, {c.mem_amo_op, 2}}, 7},
        // The response stage's access is the older one: its own cause, whatever faults behind it.
        {"load bus error beats a store fault behind it", {{c.bus_access_error, 1}, {c.wb_load_type, 5},
                                                          {c.data_access_fault, 1}, {c.mem_store_type, 3}}, 5},
        {"store bus error beats a load fault behind it", {{c.bus_access_error, 1}, {c.wb_store, 1},
                                                          {c.data_access_fault, 1}, {c.mem_load_type, 3}}, 7},
        {"response fault without an access", {{c.bus_access_error, 1}}, 0},
        {"accepted interrupt beats fetch fault", {{c.irq_accept, 1}, {c.mem_fetch_fault, 1}}, 0},
        {"misaligned target beats illegal", {{c.mem_target_misaligned, 1}, {c.mem_illegal_access, 1}}, 0},
        {"fetch error beats illegal", {{c.mem_fetch_fault, 1}, {c.alu_illegal, 1}}, 1},
        {"fetch PMP fault", {{c.fetch_access_fault, 1}, {c.mem_ebreak, 1}}, 1},
        {"bank window or core-local width", {{c.mem_illegal_access, 1}, {c.mem_ebreak, 1}}, 2},
        {"APB slave error", {{c.wb_bus_error, 1}}, 2},
        {"bound fault", {{c.bound_fault, 1}}, 2},
        {"unmapped address", {{c.mem_unmapped_access, 1}}, 2},
        {"illegal instruction", {{c.alu_illegal, 1}}, 2},
        {"WFI in user mode", {{c.wfi_user_fault, 1}}, 2},
        {"FP disabled", {{c.fp_disabled_fault, 1}, {c.mem_load_misaligned, 1}}, 2},
        {"CSR illegal", {{c.csr_illegal, 1}}, 2},
        {"user device access", {{c.user_access_fault, 1}}, 2},
        {"breakpoint beats misaligned load", {{c.mem_ebreak, 1}, {c.mem_load_misaligned, 1}}, 3},
        {"misaligned load beats misaligned store", {{c.mem_load_misaligned, 1}, {c.mem_store_misaligned, 1}}, 4},
        {"misaligned store beats ECALL", {{c.mem_store_misaligned, 1}, {c.mem_ecall, 1}}, 6},
        {"ECALL from machine mode", {{c.mem_ecall, 1}}, 11},
        {"ECALL from user mode", {{c.mem_ecall, 1}, {&c.user_mode, 1}}, 8},
        {"nothing", {}, 0},
    };
    for (const auto& t : cases) EXPECT_EQ(take(t.conds), t.want) << t.name;
}

TEST_F(TrapCause, InterruptSetsBitThirtyOne) {
    EXPECT_EQ(take({{c.irq_accept, 1}}, true), 0x80000000u);
    // The interrupt bit is added to whatever the same priority choice yields: the load fault gives
    // 5, hence 0x80000005.
    EXPECT_EQ(take({{c.irq_accept, 1}, {c.data_access_fault, 1}, {c.mem_load_type, 3}}, true), 0x80000005u);
    EXPECT_EQ(c.hart_trap_cause[0], 0x80000005u);
}

TEST_F(TrapCause, CauseHoldsWithoutATrap) {
    take({{c.mem_ecall, 1}});
    // A breakpoint outranks the ECALL that is still set, so a recording without a commit would
    // change 11 to 3.
    c.mem_ebreak[0] = 1;
    pipeline_edge();
    EXPECT_EQ(c.trap_cause[0], 11u);
}

TEST_F(RegisterWrite, TrapPcAndItsHoldFlag) {
    // The trap PC is the retired instruction's, whatever has entered the memory stage since.
    c.cm_pc_half[0] = 0x40000010;
    // Deliberately different from the retired PC: taken instead, it would give 0x80000024. PCs
    // here are held in halfwords, so 0x40000010 doubles to 0x80000020.
    c.alu_pc[0] = 0x40000012;
    c.cm_prev_pc[0] = 0x12340;
    c.bus_error_next[0] = 1;
    pipeline_edge();
    // bus_error_next was already set at this edge, but nothing loaded it into the hold flag, so
    // the retired PC is still shown.
    EXPECT_EQ(c.pipe_trap_pc[0], 0x80000020u);
    EXPECT_EQ(c.hart_trap_pc[0], 0x80000020u);
    c.mem_ctl_flags = 0x1;  // a controller response loads the hold flag
    pipeline_edge();
    EXPECT_EQ(c.trap_pc_hold[0], 1);
    // With the hold flag set the trap PC comes from cm_prev_pc, which is a byte address and is not
    // doubled.
    EXPECT_EQ(c.pipe_trap_pc[0], 0x12340u);
    c.mem_ctl_flags = 0;
    // The flag's input is now 0, so the next two edges tell holding from reloading.
    c.bus_error_next[0] = 0;
    pipeline_edge();
    EXPECT_EQ(c.trap_pc_hold[0], 1);  // holds
    c.exc_entry_q[0] = 1;  // an exception entry of a running hart reloads it
    pipeline_edge();
    EXPECT_EQ(c.trap_pc_hold[0], 0);
}

}  // namespace
