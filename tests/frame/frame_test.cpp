// The model frame: construction, scopes and public variables, edge rule, convergence bounds, report.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "Vtestbench_change.h"
#include "Vtestbench_converge.h"
#include "verilated_syms.h"

namespace {

std::unique_ptr<Vtestbench> makeModel(const char* name = "TOP") { return std::make_unique<Vtestbench>(name); }

bool allBytes(const void* p, std::size_t n, unsigned char v) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (b[i] != v) return false;
    return true;
}

TEST(Frame, ConstructionClearsPortsAndSetsRecordedEdgesToOne) {
    auto top = makeModel();
    const char* first = reinterpret_cast<const char*>(&top->rstn);
    const char* inp = reinterpret_cast<const char*>(&top->__VinpClk__finish_flag);
    EXPECT_TRUE(allBytes(first, inp - first, 0)) << "ports";
    const char* last = reinterpret_cast<const char*>(&top->__Vclklast__finish_flag);
    EXPECT_TRUE(allBytes(inp, last - inp, 0)) << "sampled copies";
    // The pass compares the copies as one block (frame/edge_copies.h): they are the 53 sampled copies
    // of the schedule, side by side, and fit its record.
    EXPECT_EQ(last - inp, 53);
    EXPECT_LE(static_cast<std::size_t>(last - inp), sizeof top->__VlSymsp->edgeCopies.seen);
    const char* lastEnd = reinterpret_cast<const char*>(&top->__Vclklast__console_tx_clk[3]);
    EXPECT_EQ(lastEnd - last, 87);
    EXPECT_TRUE(allBytes(last, lastEnd - last, 1)) << "recorded edge values";
    EXPECT_FALSE(top->__VlSymsp->__Vm_didInit);
}

// The evaluation loops' change detection compares the sampled copies the pass has just made with
// their detection copies as one block: both blocks hold the same 53 signals in the same order, and a
// reset source that moves before a pass (not one an always-run block computes) is seen once, as the
// full list sees it.
TEST(Frame, ChangeDetectionAfterAPassSeesEachSampledSource) {
    {
        auto top = makeModel();
        const char* chg = reinterpret_cast<const char*>(&top->__Vchglast__finish_flag);
        EXPECT_EQ(reinterpret_cast<const char*>(&top->__Vchglast__dma_first_carry[0]) - chg, 53);
    }
    using Source = CData* (*)(Vtestbench__Syms*);
    const Source sources[] = {
        [](Vtestbench__Syms* s) { return &s->core.finish_flag; },
        [](Vtestbench__Syms* s) { return &s->simtop.sys_rstn; },
        [](Vtestbench__Syms* s) { return &s->core.hart_rstn[2]; },
        [](Vtestbench__Syms* s) { return &s->core.unit_chan_rstn[7]; },
        [](Vtestbench__Syms* s) { return &s->core.hart_viterbi_rstn[3]; },
    };
    for (std::size_t i = 0; i < std::size(sources); ++i) {
        auto top = makeModel();
        top->eval();
        Vtestbench__Syms* s = top->__VlSymsp;
        CData* v = sources[i](s);
        *v = static_cast<CData>(*v ^ 1);
        Vtestbench::_eval(s);
        EXPECT_NE(vtestbench_change_detect_after_pass(s), 0U) << "source " << i;
        EXPECT_EQ(vtestbench_change_detect_after_pass(s), 0U) << "source " << i << ": the copies were refreshed";
        EXPECT_EQ(Vtestbench::_change_request(s), 0U) << "source " << i << ": the full list keeps the same copies";
    }
}

TEST(Frame, CellPointersFollowTheInstanceTree) {
    auto top = makeModel();
    Vtestbench__Syms* s = top->__VlSymsp;
    EXPECT_EQ(s->TOPp, top.get());
    EXPECT_EQ(top->testbench, &s->tb);
    EXPECT_EQ(s->tb.amba_ux_console_0, &s->console0);
    EXPECT_EQ(s->tb.amba_ux_console_1, &s->console1);
    EXPECT_EQ(s->tb.amba_ux_console_2, &s->console2);
    EXPECT_EQ(s->tb.dbg_u_console, &s->dbgcon);
    EXPECT_EQ(s->tb.tlproc_simulator_top_u, &s->simtop);
    EXPECT_EQ(s->simtop.tlproc_simulator_u, &s->sim);
    EXPECT_EQ(s->sim.processor_core_u, &s->core);
    EXPECT_EQ(s->sim.rom_memory, &s->rom);
    EXPECT_EQ(s->sim.amba_peripherals_u, &s->periph);
    EXPECT_EQ(s->periph.amba_apb0_peripherals_u, &s->apb0);
    EXPECT_EQ(s->apb0.amba_apb0_decoder_u, &s->apb0dec);
    EXPECT_STREQ(s->rom.name(), "TOP.testbench.tlproc_simulator_top_u.tlproc_simulator_u.rom_memory");
    EXPECT_STREQ(s->console1.name(), "TOP.testbench.amba_ux_console_1");
    EXPECT_EQ(s->core.__VlSymsp, s);
    EXPECT_TRUE(allBytes(s->rom.mem, sizeof(s->rom.mem), 0));
}

const VerilatedScope* findScope(const std::string& name) {
    return Verilated::threadContextp()->scopeFind(name.c_str());
}

TEST(Frame, ScopesHoldThePublicVariables) {
    auto top = makeModel();
    const std::string rom = "TOP.testbench.tlproc_simulator_top_u.tlproc_simulator_u.rom_memory";
    const VerilatedScope* sp = findScope(rom);
    ASSERT_NE(sp, nullptr);
    VerilatedVar* mem = sp->varFind("mem");
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ(mem->datap(), top->__VlSymsp->rom.mem);
    EXPECT_EQ(mem->vltype(), VLVT_UINT32);
    EXPECT_EQ(mem->dims(), 2);
    EXPECT_EQ(mem->packed().left(), 31);
    EXPECT_EQ(mem->packed().right(), 0);
    EXPECT_EQ(mem->unpacked().left(), 1048575);
    EXPECT_EQ(mem->unpacked().right(), 0);
    EXPECT_TRUE(mem->isPublicRW());

    struct Expect { std::string scope; const char* var; };
    const std::string core = "TOP.testbench.tlproc_simulator_top_u.tlproc_simulator_u.processor_core_u";
    const std::string dec = "TOP.testbench.tlproc_simulator_top_u.tlproc_simulator_u.amba_peripherals_u."
                            "amba_apb0_peripherals_u.amba_apb0_decoder_u";
    const Expect table[] = {
        {"TOP.testbench", "dbg_en"},
        {"TOP.testbench.amba_ux_console_0", "rx_data"}, {"TOP.testbench.amba_ux_console_0", "rx_ready"},
        {"TOP.testbench.amba_ux_console_1", "rx_data"}, {"TOP.testbench.amba_ux_console_2", "rx_ready"},
        {dec, "amba_info_0"}, {dec, "amba_info_1"},
        {core, "cpu_info_0"}, {core, "cpu_info_2"},
        {"TOP.testbench.dbg_u_console", "rx_data"}, {"TOP.testbench.dbg_u_console", "rx_ready"},
    };
    for (const auto& e : table) {
        const VerilatedScope* s = findScope(e.scope);
        ASSERT_NE(s, nullptr) << e.scope;
        EXPECT_NE(s->varFind(e.var), nullptr) << e.scope << " " << e.var;
    }
    EXPECT_EQ(findScope("TOP.testbench")->varFind("mem"), nullptr);
    EXPECT_EQ(findScope("TOP.testbench.dbg_u_console")->varFind("rx_data")->datap(), &top->__VlSymsp->dbgcon.rx_data);
}

TEST(Frame, SecondModelHasScopesOfItsOwnName) {
    auto top = makeModel();
    auto other = makeModel("OTHER");
    const VerilatedScope* sp = findScope("OTHER.testbench.tlproc_simulator_top_u.tlproc_simulator_u.rom_memory");
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->varFind("mem")->datap(), other->__VlSymsp->rom.mem);
    EXPECT_NE(findScope("TOP.testbench"), nullptr);
}

TEST(Frame, FirstEvalRunsStartUpOnceAndRecordsEdges) {
    auto top = makeModel();
    top->eval();
    Vtestbench__Syms* s = top->__VlSymsp;
    EXPECT_TRUE(s->__Vm_didInit);
    // Initial blocks of the testbench.
    EXPECT_EQ(s->tb.dbg_en, 1);
    EXPECT_EQ(s->tb.dbg_in_valid_n, 1);
    // Every recorded edge value now follows its (still low) signal.
    EXPECT_EQ(top->__Vclklast__clk, 0);
    EXPECT_EQ(top->__Vclklast__rstn, 0);
    EXPECT_EQ(top->__Vclklast__sys_rstn, 0);
    EXPECT_EQ(top->__Vclklast__hart_rstn[3], 0);
    // A later call does not run the initial blocks again.
    s->tb.dbg_en = 0;
    top->eval();
    EXPECT_EQ(s->tb.dbg_en, 0);
}

// The first pass sees a falling edge on every reset (recorded values start at 1) and no rising clock.
TEST(Frame, FirstEvalRunsResetBranchesAndNoClockedBranch) {
    auto top = makeModel();
    Vtestbench__Syms* s = top->__VlSymsp;
    s->core.refill_state = 3;        // system block: reset by sys_rstn
    s->core.mac_state[2] = 5;        // hart 2's memory-access controller: reset by hart2_mem_rstn
    s->rom.rom_rdata = 0xDEADBEEF;   // ROM port: runs on the rising clock only
    top->eval();
    EXPECT_EQ(s->core.refill_state, 0);
    EXPECT_EQ(s->core.mac_state[2], 0);
    EXPECT_EQ(s->rom.rom_rdata, 0xDEADBEEFu);
}

// A reset that logic drops acts through its sampled copy one pass later, within the same call.
TEST(Frame, ComputedResetFallActsWithinTheSameCall) {
    auto top = makeModel();
    Vtestbench__Syms* s = top->__VlSymsp;
    top->eval();
    s->simtop.sys_rstn = 1;
    top->eval();
    s->core.refill_state = 3;
    top->eval();
    EXPECT_EQ(s->core.refill_state, 3) << "no edge, no reset";
    s->simtop.sys_rstn = 0;
    top->eval();
    EXPECT_EQ(s->core.refill_state, 0);
    EXPECT_EQ(top->__VinpClk__sys_rstn, 0);
}

TEST(Frame, ClockRaisedBeforeFirstEvalIsNoRisingEdge) {
    auto top = makeModel();
    top->clk = 1;
    top->eval();
    EXPECT_EQ(top->__Vclklast__clk, 1);
}

// The finish flag is sampled through a copy: a rise acts one pass later, within the same call,
// prints the report once and shows on sim_finish right after the call.
TEST(Frame, FinishFlagRisePrintsTheReportInTheSameCall) {
    auto top = makeModel();
    top->eval();
    Vtestbench__Syms* s = top->__VlSymsp;
    struct Case { IData code; const char* text; };
    const Case cases[] = {
        {0u, "\nTERMINATING WITH CODE:          0\n"},
        {55u, "\nTERMINATING WITH CODE:         55\n"},
        {0xFFFFFFFFu, "\nTERMINATING WITH CODE: 4294967295\n"},
    };
    for (const auto& c : cases) {
        s->core.exit_code = c.code;
        s->core.finish_flag = 1;
        testing::internal::CaptureStdout();
        top->eval();
        fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
        EXPECT_EQ(top->sim_finish, 1);
        testing::internal::CaptureStdout();
        top->eval();  // still high: no second report
        fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        s->core.finish_flag = 0;  // falls; the next rise prints again
        top->eval();
        EXPECT_EQ(top->sim_finish, 0);
    }
}

TEST(Frame, SettleCopiesOutputSourcesIntoPorts) {
    auto top = makeModel();
    Vtestbench__Syms* s = top->__VlSymsp;
    top->rstn = 1;  // no reset edge: the serial transmitters keep the idle flags set here
    s->tb.tx_idle[0] = 1;
    s->apb0.i2c_master_scl_out = 1;  // a released line, as after the I2C master's reset
    s->tb.dbg_in_ack = 1;
    top->eval();
    EXPECT_EQ(top->uart_tx_ack_0, 0);
    EXPECT_EQ(top->uart_tx_ack_1, 1);
    EXPECT_EQ(top->i2c_master_scl_out, 1);
    EXPECT_EQ(top->dbg_tx_ack, 1);
}

TEST(Converge, QuietPassRunsOnce) {
    int passes = 0;
    vt::eval_until_stable([&] { ++passes; return QData(0); });
    EXPECT_EQ(passes, 1);
}

TEST(Converge, ThousandPassesComplete) {
    int passes = 0;
    vt::eval_until_stable([&] { return QData(++passes < 1000); });
    EXPECT_EQ(passes, 1000);
    passes = 0;
    vt::settle_until_stable([&] { return QData(++passes < 1000); });
    EXPECT_EQ(passes, 1000);
}

TEST(Converge, ThousandAndFirstPassIsFatal) {
    // The message goes to standard output: run each loop in a child and read what it prints.
    for (int which = 0; which < 2; ++which) {
        fflush(stdout);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            int passes = 0;
            auto pass = [&] { ++passes; return QData(1); };
            if (which == 0) vt::eval_until_stable(pass); else vt::settle_until_stable(pass);
            _exit(0);
        }
        close(fds[1]);
        std::string out;
        char buf[256];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, n);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
        const char* expect = which == 0
            ? "%Error: Vtestbench_main:56: Verilated model didn't converge\nAborting...\n"
            : "%Error: Vtestbench_main:69: Verilated model didn't DC converge\nAborting...\n";
        EXPECT_EQ(out, expect);
    }
}

}  // namespace
