// Exit word and stop flag; hart and FPU release from reset; device-1 start and stop requests.
#include <gtest/gtest.h>

#include "system/guard.h"
#include "fixture.h"

namespace {

constexpr IData kExitWord = 0x40000000U;

TEST(Exit, Hart0StoreRaisesTheFinishFlagOnTheNextEdgeAndTheReportPrintsTheCode) {
    Chip chip;
    chip.core.hart_halted = 0xF;
    chip.submit(0, single_write(kExitWord, 42));
    int recorded_at = -1;
    for (int i = 0; i < 10 && recorded_at < 0; ++i) {
        chip.edge();
        EXPECT_EQ(chip.core.finish_flag, 0);
        if (chip.core.exit_pending) recorded_at = i;
    }
    ASSERT_GE(recorded_at, 0);
    EXPECT_EQ(chip.ram[0], 42u);  // an ordinary RAM write all the same
    chip.edge();
    EXPECT_EQ(chip.core.finish_flag, 1);
    EXPECT_EQ(chip.core.exit_code, 42u);

    // The frame sees the rising flag, copies it to its port and prints the report.
    testing::internal::CaptureStdout();
    chip.top.eval();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nTERMINATING WITH CODE:         42\n");
    EXPECT_EQ(chip.top.sim_finish, 1);

    chip.edge();
    EXPECT_EQ(chip.core.finish_flag, 0);  // one clock period only
    EXPECT_EQ(chip.core.exit_code, 42u);
}

TEST(Exit, WhoStoresAndWhetherTheHartsAreHalted) {
    struct Case {
        const char* what;
        int master;
        IData addr;
        CData halted;
        bool pending;
        CData finish;
    };
    const Case cases[] = {
        {"hart 0, all halted", 0, kExitWord, 0xF, false, 1},
        {"hart 0, three halted", 0, kExitWord, 0x7, true, 0},
        {"hart 2: fires without a code", 2, kExitWord, 0xF, false, 0},
        {"debugger: fires without a code", 7, kExitWord, 0xF, false, 0},
        {"the next word", 0, kExitWord + 4, 0xF, false, 0},
    };
    for (const Case& c : cases) {
        Chip chip;
        chip.core.hart_halted = c.halted;
        chip.submit(c.master, single_write(c.addr, 0x1234));
        CData finish = 0;
        for (int i = 0; i < 20; ++i) {
            chip.edge();
            finish |= chip.core.finish_flag;
        }
        EXPECT_EQ(finish, c.finish) << c.what;
        EXPECT_EQ(bool(chip.core.exit_pending), c.pending) << c.what;
        EXPECT_EQ(chip.core.exit_code, c.finish ? 0x1234u : 0u) << c.what;
    }
}

TEST(Exit, TheLastHart0WordWinsAndAnotherMastersStoreKeepsIt) {
    Chip chip;
    chip.core.hart_halted = 0x7;  // the debugger holds hart 3 until the end
    chip.submit(0, single_write(kExitWord, 5));
    chip.run_until_idle(0);
    chip.submit(0, single_write(kExitWord, 6));
    chip.run_until_idle(0);
    chip.submit(2, single_write(kExitWord, 9));
    chip.run_until_idle(2);
    chip.run(3);
    EXPECT_EQ(chip.core.exit_hart_mask, 0x4);
    chip.core.hart_halted = 0xF;
    chip.run(1);
    EXPECT_EQ(chip.core.finish_flag, 1);
    EXPECT_EQ(chip.core.exit_code, 6u);
    EXPECT_EQ(chip.core.exit_fired_mask, 0x4);
}

TEST(HartStart, Hart0AndTheFpusLeaveResetInTheirOrder) {
    Chip chip;
    // Edge, hart 0 start, enable, synchroniser, out of reset; FPU synchroniser, out of reset.
    const int table[6][6] = {{1, 0, 0, 0, 1, 0}, {1, 1, 0, 0, 3, 0}, {1, 1, 1, 0, 7, 0},
                             {1, 1, 3, 0, 7, 1}, {1, 1, 7, 0, 7, 1}, {1, 1, 7, 1, 7, 1}};
    for (const auto& row : table) {
        chip.edge();
        EXPECT_EQ(chip.core.hart_start_vec & 1, row[0]);
        EXPECT_EQ(chip.core.hart_enable & 1, row[1]);
        EXPECT_EQ(chip.core.hart_rst_sync[0], row[2]);
        EXPECT_EQ(chip.core.hart_reset_vec & 1, row[3]);
        EXPECT_EQ(chip.core.fpu_rst_sync[1], row[4]);
        EXPECT_EQ(chip.core.fpu_rstn[0], row[5]);
        EXPECT_EQ(chip.core.fpu_rstn[1], row[5]);
    }
    EXPECT_EQ(chip.core.hart_enable, 0x1);  // harts 1 to 3 wait for a start request
    EXPECT_EQ(chip.core.hart_reset_vec, 0x1);
}

// Hart 0 stores a word to device 1 for one clock.
void dev1_store(Chip& chip, IData offset, IData data) {
    chip.core.dev1_bus_wr = 0x1;
    chip.core.local_bus_addr[0] = 0xF0010000U + offset;
    chip.core.local_bus_wdata[0] = data;
    chip.edge();
    chip.core.dev1_bus_wr = 0;
}

TEST(HartStart, Device1StartsAndStopsHarts1To3WithTheGuardByte) {
    Chip chip;
    chip.run(2);
    dev1_store(chip, 0x18, 0x2007);
    dev1_store(chip, 0xe0, 0x12345600U | kGuardByte);
    dev1_store(chip, 0xe4, 0x12345600U | (kGuardByte ^ 1));  // wrong guard: ignored
    chip.run(8);
    EXPECT_EQ(chip.core.hart_start_addr[2] << 1, 0x2004u);
    EXPECT_EQ(chip.core.hart_start_pc[2] << 1, 0x2004u);
    EXPECT_EQ(chip.core.hart_start_vec, 0x5);
    EXPECT_EQ(chip.core.hart_gate_vec, 0x5);  // the harts' gate follows the committed start vector
    EXPECT_EQ(chip.core.hart_enable, 0x5);
    EXPECT_EQ(chip.core.hart_reset_vec, 0x5);

    // A stop naming an inactive hart, or hart 0, is void.
    chip.core.hart_active = 0x5;
    dev1_store(chip, 0x08, (IData{kGuardByte} << 24) | 0x2);
    dev1_store(chip, 0x08, (IData{kGuardByte} << 24) | 0x5);
    chip.run(3);
    EXPECT_EQ(chip.core.hart_enable, 0x5);
    dev1_store(chip, 0x08, (IData{kGuardByte} << 24) | 0x4);
    chip.run(3);
    EXPECT_EQ(chip.core.hart_enable, 0x1);
    EXPECT_EQ(chip.core.hart_reset_vec, 0x1);
    EXPECT_EQ(chip.core.hart_gate_vec, chip.core.hart_start_vec);
}

TEST(HartStart, PendingStartWaitsWhileTheRefillHoldsTheRomPort) {
    Chip chip;
    chip.run(2);
    chip.core.hart_pc_half[0] = 0x100 >> 1;
    chip.core.hart_rstn[0] = 1;
    chip.core.fetch_seq_state[0] = kSeqCompare;
    chip.core.ifetch_miss = 1;  // the miss loads the fetch address and raises the request at this edge
    chip.run(1);
    chip.core.ifetch_miss = 0;
    chip.run(1);  // the engine takes the port
    ASSERT_EQ(chip.core.sys_bus_start_en, 0);
    dev1_store(chip, 0xdc, kGuardByte);
    int started_at = -1, released_at = -1;
    for (int i = 0; i < 20; ++i) {
        chip.edge();
        if (released_at < 0 && chip.core.sys_bus_start_en) released_at = i;
        if (started_at < 0 && (chip.core.hart_start_vec & 0x2)) started_at = i;
    }
    ASSERT_GE(released_at, 0);
    EXPECT_EQ(started_at, released_at + 1);
}

}  // namespace

namespace {

TEST(LocalAcknowledge, HeldRequestIsAcknowledgedEverySecondEdge) {
    Chip chip;
    const CData requests[] = {0x1, 0x1, 0x1, 0x1, 0x0, 0xF, 0x0};
    const CData expected[] = {0x1, 0x0, 0x1, 0x0, 0x0, 0xF, 0x0};
    for (size_t i = 0; i < sizeof(requests); ++i) {
        // The request vectors the core-local read path forms from the request and acknowledge.
        chip.core.dev7_req_new = requests[i] & ~chip.core.dev7_ack & 0xF;
        chip.core.dev7_req_busy = (requests[i] | chip.core.dev7_ack) & 0xF;
        chip.edge();
        EXPECT_EQ(chip.core.dev7_ack, expected[i]) << i;
    }
    chip.core.dev7_req_new = chip.core.dev7_req_busy = 0x2;
    chip.edge();
    chip.s->simtop.sys_rstn = 0;
    Vtestbench_processor_core::_sequent__core__system_block(chip.s);
    EXPECT_EQ(chip.core.dev7_ack, 0);
}

}  // namespace
