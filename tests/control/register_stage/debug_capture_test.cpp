// The debugger's capture registers and bank snapshot indices in the register stage: computed from
// the inputs before the edge, visible to the debug engine after the stage's post block.
#include <cstring>
#include <memory>

#include "fixture.h"
#include "memory/packed_bits.h"

namespace {

class DebugCapture : public RegisterStageTest {
protected:
    // Distinct read words in every bank's packed read vectors.
    void fill_banks(IData base) {
        for (unsigned k = 0; k < 4; ++k) {
            sim.bank_1024w_rdata[k] = (static_cast<QData>(base + 0x10 * k + 1) << 32) | (base + 0x10 * k);
            sim.bank_512e_rdata[k] = (static_cast<QData>(base + 0x20 * k + 1) << 32) | (base + 0x20 * k);
            packed::set(sim.bank_128w_rdata, 42 * k, 21, (base + 0x30 * k) & 0x1FFFFF);
            packed::set(sim.bank_128w_rdata, 42 * k + 21, 21, (base + 0x30 * k + 1) & 0x1FFFFF);
            packed::set(sim.bank_22b_rdata_b, 44 * k, 22, (base + 0x40 * k) & 0x3FFFFF);
            packed::set(sim.bank_22b_rdata_b, 44 * k + 22, 22, (base + 0x40 * k + 1) & 0x3FFFFF);
            sim.bank_lmem_rdata_a[k] = base + 0x50 * k;
            sim.bank_rf32_rdata_b[k] = base + 0x60 * k;
            core.ocd_bank_rf64_b[k] = (static_cast<QData>(base + 0x70 * k + 1) << 32) | (base + 0x70 * k);
            core.ocd_local_rvec[k] = base + 0x80 * k;
        }
    }
    void strobes(CData first, CData second) {
        core.ocd_capture_req = first;
        core.ocd_bank_rd = second;
    }
    void enable_idle() {
        core.ocd_enable = 1;
        core.ocd_soft_reset = 0;
        core.ocd_read_req = 0;
    }
};

TEST_F(DebugCapture, ArrayWordsComeFromTheEarlierFirstStrobeAndTheAddressPicksTheHalf) {
    struct Case {
        IData addr;
        int w1024, w128, w512, w22;  // which word of each bank's pair: 0 or 1
        bool rf64_high;
    };
    const Case cases[] = {
        {0x0000, 0, 0, 0, 0, false},
        {0x1000, 1, 0, 0, 0, false},
        {0x0200, 0, 1, 0, 0, false},
        {0x0800, 0, 0, 1, 0, false},
        {0x0080, 0, 0, 0, 1, false},
        {0x0100, 0, 0, 0, 0, true},
        {0x1B80, 1, 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addr);
        fill_banks(0x100000);
        strobes(1, 0);
        register_stage_edge(syms);
        fill_banks(0x200000);  // the banks move on; the array words keep the first capture
        core.ocd_addr_word = c.addr;
        strobes(0, 1);
        register_stage_edge(syms);
        for (unsigned k = 0; k < 4; ++k) {
            EXPECT_EQ(core.ocd_cap_w1024[k], 0x100000u + 0x10 * k + c.w1024) << k;
            EXPECT_EQ(core.ocd_cap_w128[k], 0x100000u + 0x30 * k + c.w128) << k;
            EXPECT_EQ(core.ocd_cap_w512[k], 0x100000u + 0x20 * k + c.w512) << k;
            EXPECT_EQ(core.ocd_cap_w22[k], 0x100000u + 0x40 * k + c.w22) << k;
            EXPECT_EQ(core.ocd_cap_local[k], 0x100000u + 0x80 * k) << k;
            // The memory and register-file words are taken at the second strobe.
            EXPECT_EQ(core.ocd_cap_lmem[k], 0x200000u + 0x50 * k) << k;
            EXPECT_EQ(core.ocd_cap_rf32[k], 0x200000u + 0x60 * k) << k;
            EXPECT_EQ(core.ocd_cap_rf64[k], 0x200000ull + 0x70 * k + c.rf64_high) << k;
        }
    }
}

TEST_F(DebugCapture, BothStrobesInOneClockTakeTheArrayWordsOfThePreviousCapture) {
    fill_banks(0x300000);
    strobes(1, 1);  // no earlier first strobe: the capture is still 0
    register_stage_edge(syms);
    EXPECT_EQ(core.ocd_cap_w1024[2], 0u);
    EXPECT_EQ(core.ocd_cap_w22[3], 0u);
    fill_banks(0x400000);
    register_stage_edge(syms);  // both again: the words of the first clock's capture
    EXPECT_EQ(core.ocd_cap_w1024[2], 0x300020u);
    EXPECT_EQ(core.ocd_cap_w22[3], 0x3000C0u);
    EXPECT_EQ(core.ocd_cap_lmem[1], 0x400050u);
}

// Only the groups that load are computed and committed; the next values of the others must already
// hold the registers' words. A run of edges with every kind of load, side by side with a model that
// rebuilds and commits every group at every edge: after each edge both hold the same captures and
// next values, and the next values equal the registers.
TEST_F(DebugCapture, LoadingOnlyTheStrobedGroupsKeepsTheCapturesOfAFullReload) {
    auto full_top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* full = full_top->__VlSymsp;
    full->runAllBlocks = true;
    struct Step {
        CData first, second, bank_wr, enable, read_req, resp;
        IData base;
    };
    const Step steps[] = {
        {1, 0, 0, 0, 0, 0x00, 0x100000}, {0, 1, 0, 0, 0, 0x00, 0x200000}, {0, 0, 1, 1, 0, 0x80, 0x300000},
        {0, 0, 0, 1, 1, 0x80, 0x400000}, {1, 1, 0, 1, 0, 0x00, 0x500000}, {0, 0, 0, 0, 0, 0x00, 0x600000},
        {0, 0, 0, 1, 0, 0x80, 0x700000}, {0, 1, 1, 0, 0, 0x80, 0x800000},
    };
    auto drive = [&](Vtestbench__Syms* s, const Step& st) {
        Vtestbench_processor_core& c = s->core;
        Vtestbench_tlproc_simulator& m = s->sim;
        for (unsigned k = 0; k < 4; ++k) {
            m.bank_1024w_rdata[k] = (static_cast<QData>(st.base + k + 1) << 32) | (st.base + k);
            m.bank_512e_rdata[k] = (static_cast<QData>(st.base + 0x20 + k) << 32) | (st.base + 0x30 + k);
            m.bank_lmem_rdata_a[k] = st.base + 0x50 * k;
            m.bank_rf32_rdata_b[k] = st.base + 0x60 * k;
            c.ocd_local_rvec[k] = st.base + 0x80 * k;
            c.hart_ldst_addr_snap[k] = st.base + (k << 4);
            c.fetch_idx_w1024[k] = static_cast<SData>(st.base >> 20) + static_cast<SData>(k);
        }
        c.ocd_capture_req = st.first;
        c.ocd_bank_rd = st.second;
        c.ocd_bank_wr = st.bank_wr;
        c.ocd_rgn_regfile = 1;
        c.ocd_addr_bit8 = 1;
        c.ocd_data_word = st.base | 0xD;
        c.ocd_addr_word = st.base >> 8;
        c.ocd_enable = st.enable;
        c.ocd_soft_reset = 0;
        c.ocd_read_req = st.read_req;
        c.sys_bus_resp_valid = st.resp;
        c.sys_bus_rdata[7] = st.base | 0x7;
        c.bank_lmem_use = static_cast<CData>(st.base >> 20);
        c.bank_rf_rd_en[2] = static_cast<CData>(~st.base >> 20);
        register_stage_edge(s);
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.base);
        drive(syms, st);
        drive(full, st);
        const Vtestbench_processor_core& f = full->core;
        const OcdCaptureNext& n = core.ocd_cap_nx;
        EXPECT_EQ(std::memcmp(&n, &f.ocd_cap_nx, sizeof n), 0);
        EXPECT_EQ(std::memcmp(&n.bank_cap, &core.ocd_bank_cap, sizeof n.bank_cap), 0);
        EXPECT_EQ(std::memcmp(n.cap_local, f.ocd_cap_local, sizeof n.cap_local), 0);
        EXPECT_EQ(std::memcmp(n.cap_local, core.ocd_cap_local, sizeof n.cap_local), 0);
        EXPECT_EQ(std::memcmp(n.cap_lmem, core.ocd_cap_lmem, sizeof n.cap_lmem), 0);
        EXPECT_EQ(std::memcmp(n.cap_rf64, core.ocd_cap_rf64, sizeof n.cap_rf64), 0);
        EXPECT_EQ(std::memcmp(n.cap_w22, core.ocd_cap_w22, sizeof n.cap_w22), 0);
        EXPECT_EQ(n.cap_sysbus, core.ocd_cap_sysbus);
        EXPECT_EQ(n.wword_cap, core.ocd_wword_cap);
        EXPECT_EQ(std::memcmp(n.idx_lmem, core.ocd_idx_lmem, sizeof n.idx_lmem), 0);
        EXPECT_EQ(std::memcmp(n.idx_w1024, core.ocd_idx_w1024, sizeof n.idx_w1024), 0);
        EXPECT_EQ(core.ocd_cap_sysbus, f.ocd_cap_sysbus);
        EXPECT_EQ(std::memcmp(core.ocd_idx_lmem, f.ocd_idx_lmem, sizeof core.ocd_idx_lmem), 0);
    }
    EXPECT_EQ(core.ocd_cap_sysbus, 0x700007u);  // the last bus word taken while enabled
    EXPECT_EQ(core.ocd_wword_cap, 0x80000Du);
}

TEST_F(DebugCapture, TheDebugEngineSeesTheNewCapturesOnlyAfterThePostBlock) {
    fill_banks(0x500000);
    strobes(1, 1);
    Vtestbench_processor_core::_sequent__core__soc_capture(syms);
    EXPECT_EQ(core.ocd_cap_lmem[0], 0u);  // where the debug engine runs in the pass
    EXPECT_EQ(core.ocd_cap_local[0], 0u);
    Vtestbench_processor_core::_sequent__core__soc_capture_post(syms);
    EXPECT_EQ(core.ocd_cap_lmem[0], 0x500000u);
    EXPECT_EQ(core.ocd_cap_local[0], 0x500000u);
}

TEST_F(DebugCapture, RegisterFileWriteWordNeedsWriteRegionAndAddressBitEight) {
    const CData flags[][3] = {{1, 1, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
    for (const auto& f : flags) {
        core.ocd_wword_cap = 0;
        core.ocd_bank_wr = f[0];
        core.ocd_rgn_regfile = f[1];
        core.ocd_addr_bit8 = f[2];
        core.ocd_data_word = 0xF00DF00D;
        register_stage_edge(syms);
        EXPECT_EQ(core.ocd_wword_cap, f[0] && f[1] && f[2] ? 0xF00DF00Du : 0u);
    }
}

TEST_F(DebugCapture, BusWordLoadsOnlyWhileTheEngineIsEnabledAndNotResetting) {
    struct Case {
        CData enable, soft_reset, read_req, resp;
        IData expected;
    };
    const Case cases[] = {
        {1, 0, 0, 0x80, 0xB0500007},
        {1, 0, 1, 0x80, 0xB0500007},  // a pending read freezes the indices, not the bus word
        {1, 0, 0, 0x7F, 0x11111111},
        {0, 0, 0, 0x80, 0x11111111},
        {1, 1, 0, 0x80, 0x11111111},
    };
    for (const Case& c : cases) {
        core.ocd_cap_sysbus = 0x11111111;
        core.ocd_enable = c.enable;
        core.ocd_soft_reset = c.soft_reset;
        core.ocd_read_req = c.read_req;
        core.sys_bus_resp_valid = c.resp;
        for (int m = 0; m < 8; ++m) core.sys_bus_rdata[m] = 0xB0500000u + m;
        register_stage_edge(syms);
        EXPECT_EQ(core.ocd_cap_sysbus, c.expected) << int(c.enable) << int(c.soft_reset) << int(c.resp);
    }
}

TEST_F(DebugCapture, SnapshotIndicesFollowTheirEnablesWhileTheDebuggerIsIdle) {
    for (unsigned k = 0; k < 4; ++k) {
        core.hart_ldst_addr_snap[k] = 0xD0000000u | ((0x100u + k) << 2);
        core.fetch_idx_w1024[k] = static_cast<SData>(0x200 + k);
        core.fetch_idx_w128[k] = static_cast<CData>(0x40 + k);
        core.dcache_ridx_snap[k] = static_cast<SData>(0x180 + k);
        core.hart_w22_index[k] = static_cast<CData>(0x10 + k);
    }
    // The register files: the harts' own indices, from before the debugger's override of the bank
    // ports (which carry other indices here, as while the debugger writes a register).
    core.rf32_idx_a_snap[0] = 2;   // integer port A: hart 0 reads 2, hart 1 reads 1
    core.rf32_idx_a_snap[1] = 1;
    core.rf64_idx_b_snap[3] = 31;  // floating-point port B: hart 3 reads 31
    core.bank_rf_rd_index[0] = (12u << 5) | 12u;
    core.bank_rf_rd_index[3] = 5u << 15;
    core.bank_lmem_use = 0x5;
    core.bank_rf_rd_en[2] = 0x2;
    core.bank_rf_rd_en[3] = 0x8;
    core.bank_w512_use = 0x1;
    core.hart_w22_index_en = 0x4;
    core.bank_rf_rd_en[0] = 0x3;
    core.bank_rf_rd_en[1] = 0x8;
    enable_idle();
    core.ocd_read_req = 1;  // a pending read: nothing moves
    register_stage_edge(syms);
    for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(core.ocd_idx_lmem[k], 0u);
    core.ocd_read_req = 0;
    register_stage_edge(syms);
    const Vtestbench_processor_core& n = core;
    const SData lmem[4] = {0x100, 0, 0x102, 0};
    for (unsigned k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(n.ocd_idx_lmem[k], lmem[k]);
        EXPECT_EQ(n.ocd_idx_w1024[k], k == 1 ? 0x201 : 0);
        EXPECT_EQ(n.ocd_idx_w128[k], k == 3 ? 0x43 : 0);
        EXPECT_EQ(n.ocd_idx_w512[k], k == 0 ? 0x180 : 0);
        EXPECT_EQ(n.ocd_idx_w22[k], k == 2 ? 0x12 : 0);
    }
    EXPECT_EQ(n.ocd_idx_rf32[0][0], 2);
    EXPECT_EQ(n.ocd_idx_rf32[0][1], 1);
    EXPECT_EQ(n.ocd_idx_rf64[1][3], 31);
    EXPECT_EQ(n.ocd_idx_rf64[1][0], 0);
}

}  // namespace
