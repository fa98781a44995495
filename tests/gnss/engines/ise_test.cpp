// The RAZE-DAV control of one hart, with two model correlator units behind it: each unit takes
// the command latched at the clock of its strobe, executes it at the next clock (its result
// register then holds op1 + its command count, so every answer is distinct) and stays ready.

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "gnss/gnss_fixture.h"

namespace {

class Extension : public GnssModel {
public:
    explicit Extension(int hart) : k(hart) {
        // The chain's stage-0 tie-offs come from the time-zero settle.
        Core::_settle__core__comb_logic(syms);
        c.unit_cmd_ready[k] = 3;
        c.hart_ise_rstn[k] = 0;
        clock();
        c.hart_ise_rstn[k] = 1;
    }

    // One rising hart clock: the control, the issue select, then the units' command latch and units.
    void clock() {
        // The hart datapath's burst buffer: its next contents from the values before the clock,
        // taking effect after the control has read element 0.
        IData next[10];
        for (int i = 0; i < 10; ++i) next[i] = c.ise_result_array[k][i];
        const bool step = c.ise_burst_rx_count[k] != 0
                              ? c.ise_burst_push[k]
                              : (c.ise_burst_rd_count[k] != 0 &&
                                 (c.ise_start[k] || (c.ise_burst_push[k] && !c.ise_ready[k])));
        if (step) {
            for (int i = 0; i < 9; ++i) next[i] = next[i + 1];
            const unsigned pos = c.ise_burst_index[k] & 0xF;
            if (pos <= 9) next[pos] = c.ise_unit_rsp_data[k];
        }
        kExtensionControl[k](syms);
        kIssueSelect[k](syms);
        for (int i = 0; i < 10; ++i) c.ise_result_array[k][i] = next[i];
        for (int n = 0; n < 2; ++n) {
            if (countdown[n] > 0 && --countdown[n] == 0) {
                c.unit_result[2 * k + n] = 0xD0 + n;
                c.unit_cmd_ready[k] |= 1 << n;
                rise_cycle[n] = cycle;
            }
            if (latched[n]) {
                ++count[n];
                c.unit_result[2 * k + n] = latched_op1[n] + count[n];
                strobes[n].push_back(cycle);
                if (busy_for[n] > 0) {
                    c.unit_cmd_ready[k] &= ~(1 << n);
                    countdown[n] = busy_for[n];
                }
            }
            latched[n] = c.ise_cmd_valid[k][n];
            latched_op1[n] = c.ise_cmd_op1[k][n];
        }
        c.valid_flag_q[k] = 0;
        ++cycle;
    }

    // Presents a custom instruction at this clock (decoded at the next one).
    void issue(unsigned opcode, IData rs1 = 0, IData rs2 = 0) {
        c.ise_pipe_opcode[k] = static_cast<SData>(opcode);
        c.ise_pipe_rs1[k] = rs1;
        c.ise_pipe_rs2[k] = rs2;
        c.valid_flag_q[k] = 1;
        clock();
    }

    int k;
    int cycle = 0;
    bool latched[2] = {false, false};
    IData latched_op1[2] = {0, 0};
    IData count[2] = {0, 0};
    std::vector<int> strobes[2];  // cycles at which each unit executed a command
    int busy_for[2] = {0, 0};      // a unit that starts an engine: clocks until its result is loaded
    int countdown[2] = {0, 0};
    int rise_cycle[2] = {-1, -1};
};

TEST(IseControl, ResetValuesAndUnitRelease) {
    Extension x(1);
    EXPECT_EQ(x.c.ise_ready[1], 1);
    EXPECT_EQ(x.c.ise_status_rd[1], 1);
    EXPECT_EQ(x.c.ise_burst_index[1], 9);
    EXPECT_EQ(x.c.ise_unit_en[1], 0);
    for (int i = 0; i < 3; ++i) {
        x.clock();
        EXPECT_EQ(x.c.ise_unit_en[1], 0) << i;
    }
    x.clock();
    EXPECT_EQ(x.c.ise_unit_en[1], 3);
}

TEST(IseControl, LocallyHandledOpcodes) {
    struct Case {
        std::vector<std::pair<unsigned, IData>> before;  // opcode, operand 1
        unsigned opcode;
        IData expected;
    };
    const Case cases[] = {
        {{{0x001, 1}}, 0x081, 0x02000001},
        {{{0x001, 0}}, 0x081, 0x02000000},
        {{{0x005, 7}}, 0x081, 0x02000001},  // a forwarded opcode that does not wait leaves the extension busy
        {{{0x08F, 0x1234}}, 0x090, 0x34},
        {{{0x28F, 0x01}}, 0x290, 0x01},     // bit 9 takes no part in the decode
    };
    for (const Case& t : cases) {
        Extension x(0);
        for (auto [op, rs1] : t.before) {
            x.issue(op, rs1);
            x.clock();
        }
        x.issue(t.opcode);
        x.clock();  // decode
        EXPECT_EQ(x.c.ise_ready[0], 1);
        EXPECT_EQ(x.c.ise_result[0], t.expected) << std::hex << t.opcode;
    }
}

TEST(IseControl, SingleWordReadFromEitherUnitOrNone) {
    struct Case {
        IData sel;
        int unit_seen;  // -1: no unit gets the command
        IData expected;
    };
    for (const Case t : {Case{0, 0, 0x101}, Case{1, 1, 0x101}, Case{2, -1, 0}}) {
        Extension x(2);
        x.issue(0x08F, t.sel);
        x.clock();
        x.issue(0x282, 0x100);
        const int d = x.cycle;
        for (int i = 0; i < 5; ++i) {
            x.clock();
            EXPECT_EQ(x.c.ise_ready[2], 0) << "D + " << i;
        }
        x.clock();
        EXPECT_EQ(x.cycle - 1, d + 5);
        EXPECT_EQ(x.c.ise_ready[2], 1);
        EXPECT_EQ(x.c.ise_result[2], t.expected);
        for (int n = 0; n < 2; ++n) EXPECT_EQ(x.strobes[n].size(), n == t.unit_seen ? 1u : 0u) << n;
        if (t.unit_seen >= 0) { EXPECT_EQ(x.c.ise_cmd_word[2][t.unit_seen], 0x282); }
    }
}

TEST(IseControl, ResultOfAUnitThatClearsItsReadyUntilItsEngineIsDone) {
    for (int n = 0; n < 2; ++n) {
        Extension x(1);
        x.busy_for[n] = 12;
        x.issue(0x08F, n);
        x.clock();
        x.issue(0x085);
        const int delay = n == 0 ? 3 : 2;  // unit b's word enters the chain one stage later
        while (x.rise_cycle[n] < 0 || x.cycle < x.rise_cycle[n] + delay) {
            x.clock();
            ASSERT_EQ(x.c.ise_ready[1], 0) << "unit " << n << " clock " << x.cycle - 1;
        }
        x.clock();  // three clocks after the rise of unit a's ready, two after unit b's
        EXPECT_EQ(x.c.ise_ready[1], 1) << n;
        EXPECT_EQ(x.c.ise_result[1], 0xD0u + n) << n;
    }
}

TEST(IseControl, ReadyOneClockLaterAndNoWait) {
    Extension x(0);
    x.c.ise_result[0] = 0x55;
    x.issue(0x080);
    x.clock();
    EXPECT_EQ(x.c.ise_ready[0], 0);
    x.clock();
    EXPECT_EQ(x.c.ise_ready[0], 1);
    x.issue(0x087);
    x.clock();
    EXPECT_EQ(x.c.ise_ready[0], 1);
    EXPECT_EQ(x.c.ise_result[0], 0x55u);
}

TEST(IseControl, BurstsOfElevenAndFour) {
    struct Case {
        unsigned opcode;
        unsigned words;  // answers of the unit, first word included
        int first_at;     // clock of the first result after the decode
        std::vector<int> strobe_offsets;
    };
    const Case cases[] = {
        {0x084, 11, 16, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {0x08C, 4, 9, {0, 2, 3, 4}},
    };
    for (const Case& t : cases) {
        Extension x(3);
        x.issue(t.opcode, 0x1000);
        const int d = x.cycle;
        while (x.cycle < d + t.first_at) {
            x.clock();  // clock D + i
            EXPECT_EQ(x.c.ise_ready[3], 0) << "clock D + " << x.cycle - 1 - d;
        }
        x.clock();
        ASSERT_EQ(x.c.ise_ready[3], 1);
        EXPECT_EQ(x.c.ise_result[3], 0x1001u);
        ASSERT_EQ(x.strobes[0].size(), t.words);
        EXPECT_TRUE(x.strobes[1].empty());
        for (unsigned i = 0; i < t.words; ++i) EXPECT_EQ(x.strobes[0][i] - x.strobes[0][0], t.strobe_offsets[i]);
        // The record words, each at its decode clock without a wait.
        for (unsigned i = 1; i < t.words; ++i) {
            x.issue(0x084);
            x.clock();
            EXPECT_EQ(x.c.ise_ready[3], 1);
            EXPECT_EQ(x.c.ise_result[3], 0x1000u + 1 + i) << i;
        }
        EXPECT_EQ(x.c.ise_burst_rd_count[3], 0);
        x.issue(t.opcode);
        x.clock();
        EXPECT_EQ(x.c.ise_ready[3], 0);  // a new burst
    }
}

TEST(IseControlDeath, UndefinedOpcodeStopsTheRun) {
    for (unsigned op : {0x098u, 0x0FFu, 0x103u, 0x1FFu}) {
        Extension x(0);
        x.issue(op);
        char expected[64];
        std::snprintf(expected, sizeof expected, "GNSS_ERROR: Unknown RAZE-DAV opcode: %3u!", op);
        EXPECT_DEATH({
            dup2(2, 1);  // the runtime prints on the standard output
            x.clock();
        }, expected);
    }
}

TEST(IseControl, IssueSelectPrefersTheSystemBlockCommand) {
    Extension x(1);
    x.c.ise_cmd_regs[0] = 0x081;
    x.c.ise_reg_opcode[1] = 0x081;
    x.c.ise_reg_req_vec = 2;
    x.c.ise_pipe_opcode[1] = 0x08F;
    x.c.valid_flag_q[1] = 1;
    x.clock();  // the extension latches the request and the system block's command
    x.c.ise_reg_req_vec = 0;
    EXPECT_EQ(x.c.ise_start[1], 1);
    EXPECT_EQ(x.c.ise_req_opcode[1], 0x081);
    x.clock();
    EXPECT_EQ(x.c.ise_start[1], 0);
    EXPECT_EQ(x.c.ise_result[1], 0x02000001u);  // the request itself counts as status
}

}  // namespace
