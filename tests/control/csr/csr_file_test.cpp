// The CSR file's reset values and write rules, read back as the harts see them.
#include "fixture.h"

#include <functional>
#include <iterator>

#include "system/guard.h"

namespace {

using namespace csr;

constexpr unsigned kHart = 2;

TEST_F(CsrFixture, ResetValues) {
    struct Row {
        unsigned n;
        IData value;
    };
    const Row rows[] = {
        {kMstatus, 0x00003800},  // MPP = 3, FS = 1
        {kMisa, 0x40901129},
        {kMie, 0},
        {kMtvec, 0x00000104},
        {kMcounteren, 0},
        {kMcountinhibit, 0},
        {kMscratch, 0},
        {kMepc, 0},
        {kMcause, 0},
        {kMtval, 0},
        {kFcsr, 0},
        {kBoundCtl, (kHart << 24) | 1},
        {kBoundLo, 0},
        {kShared7CB, 2},
        {kCacheBypass, 1},
        {kCpuInfo0, 0x5FBF66D6},
        {kCpuInfo1, 0x22102897},
        {kCpuInfo2, 0x122},
        {kMcycle, 0},
        {kMinstreth, 0},
        {kMvendorid, 0},
        {kMarchid, 0x80000211},
        {kMhartid, kHart},
    };
    for (const Row& r : rows) EXPECT_EQ(read(kHart, r.n), r.value) << std::hex << "CSR 0x" << r.n;

    EXPECT_EQ(c().fp_enabled, 0xF);
    EXPECT_EQ(c().user_mode, 0);
    EXPECT_EQ(c().csr_mtvec[kHart], 0x104u);
    EXPECT_EQ(c().cpu_info_1[3], 0x22102897u);
}

TEST_F(CsrFixture, WriteRules) {
    struct Row {
        const char* what;
        unsigned n;  // number written
        IData d;
        unsigned r;  // number read back
        IData value;
    };
    const IData guarded = static_cast<IData>(kGuardByte) << 24;
    const Row rows[] = {
        {"mstatus MPP = 1 is ignored, the rest taken", kMstatus, 0x0888, kMstatus, 0x1888},
        {"mstatus MPP = 2 is ignored", kMstatus, 0x1000, kMstatus, 0x1800},
        {"mstatus MPP = 0", kMstatus, 0, kMstatus, 0},
        {"mstatus FS dirty shows SD", kMstatus, 0x6000, kMstatus, 0x80006000},
        {"fflags makes FS dirty", kFflags, 0xFF, kMstatus, 0x80007800},
        {"fflags keeps 5 bits", kFflags, 0xFF, kFcsr, 0x1F},
        {"frm keeps 3 bits", kFrm, 0xFF, kFcsr, 0xE0},
        {"fcsr", kFcsr, 0xFFF, kFcsr, 0xFF},
        {"mie", kMie, 0xFFFFFFFF, kMie, 0x888},
        {"mtvec direct mode only", kMtvec, 0x00001001, kMtvec, 0x00001000},
        {"mepc even", kMepc, 0x12345677, kMepc, 0x12345676},
        {"mepc keeps every bit but bit 0", kMepc, 0xFFFFFFFF, kMepc, 0xFFFFFFFE},
        {"mtvec keeps every bit but the mode field", kMtvec, 0xFFFFFFFF, kMtvec, 0xFFFFFFFC},
        {"mcause not writable", kMcause, 0x55, kMcause, 0},
        {"mtval", kMtval, 0xDEADBEEF, kMtval, 0xDEADBEEF},
        {"mscratch", kMscratch, 0xCAFEF00D, kMscratch, 0xCAFEF00D},
        {"mcounteren", kMcounteren, 0xFF, kMcounteren, 7},
        {"mcounteren CY alone", kMcounteren, 1, kMcounteren, 1},
        {"mcounteren TM alone", kMcounteren, 2, kMcounteren, 2},
        {"mcounteren IR alone", kMcounteren, 4, kMcounteren, 4},
        {"mcountinhibit has no TM bit", kMcountinhibit, 0xFF, kMcountinhibit, 5},
        {"mcountinhibit CY alone", kMcountinhibit, 1, kMcountinhibit, 1},
        {"mcountinhibit IR alone", kMcountinhibit, 4, kMcountinhibit, 4},
        {"mcycleh holds 31 bits", kMcycleh, 0xFFFFFFFF, kMcycleh, 0x7FFFFFFF},
        {"minstreth holds 31 bits", kMinstreth, 0xFFFFFFFF, kInstreth, 0x7FFFFFFF},
        {"mcycle", kMcycle, 0x89ABCDEF, kCycle, 0x89ABCDEF},
        {"minstret", kMinstret, 0x76543210, kInstret, 0x76543210},
        {"minstret leaves mcycle", kMinstret, 0x76543210, kCycle, 0},
        {"bounds enable is bit 3", kBoundCtl, 0xFFFFFFFF, kBoundCtl, (kHart << 24) | 9},
        {"bounds enable from bit 3 alone", kBoundCtl, 0x8, kBoundCtl, (kHart << 24) | 9},
        {"bounds enable from no other bit", kBoundCtl, 0xFFFFFFF7, kBoundCtl, (kHart << 24) | 1},
        {"upper bound", kBoundHi, 0x40001FFF, kBoundHi, 0x40001FFF},
        {"lower bound", kBoundLo, 0x40000800, kBoundLo, 0x40000800},
        {"lower bound leaves the upper", kBoundLo, 0x40000800, kBoundHi, 0},
        {"0x7CB keeps 20 bits", kShared7CB, 0xFFFFFFFF, kShared7CB, 0xFFFFF},
        {"cache bypass with the guard", kCacheBypass, guarded | 0, kCacheBypass, 0},
        {"cache bypass without the guard", kCacheBypass, 0x00000000, kCacheBypass, 1},
        {"0x7C1 not writable", kCpuInfo1, 0, kCpuInfo1, 0x22102897},
        {"number 0x1300 is no CSR", 0x1300, 0, kMstatus, 0x3800},
    };
    for (const Row& r : rows) {
        reset();
        write(kHart, r.n, r.d);
        EXPECT_EQ(read(kHart, r.r), r.value) << r.what;
        EXPECT_EQ(c().csr_wr_data[kHart], r.d) << r.what;
        EXPECT_EQ(c().csr_wr_addr[kHart], csr_addr(r.n)) << r.what;
        for (unsigned k = 0; k < 4; ++k) {
            if (k != kHart) { EXPECT_EQ(read(k, kMstatus), 0x3800u) << r.what << ", hart " << k; }
        }
    }
    // The guarded write sets the bypass again as well as clearing it.
    reset();
    write(kHart, kCacheBypass, guarded | 0);
    write(kHart, kCacheBypass, guarded | 1);
    EXPECT_EQ(read(kHart, kCacheBypass), 1u) << "cache bypass set again with the guard";
}

// A system reset puts back every register the harts can write: after each hart has written all
// ones to each of them, every hart reads what it read at start-up.
TEST_F(CsrFixture, ResetPutsBackEveryWrittenRegister) {
    const unsigned numbers[] = {kMstatus,  kMie,     kMtvec,     kMcounteren, kMcountinhibit, kMscratch,
                                kMepc,     kMtval,   kFcsr,      kBoundCtl,   kBoundLo,       kBoundHi,
                                kShared7CB, kMcycle, kMcycleh,   kMinstret,   kMinstreth,     kCacheBypass};
    IData at_start[4][std::size(numbers)];
    for (unsigned k = 0; k < 4; ++k)
        for (std::size_t i = 0; i < std::size(numbers); ++i) at_start[k][i] = read(k, numbers[i]);
    for (unsigned k = 0; k < 4; ++k)
        for (const unsigned n : numbers) write(k, n, n == kCacheBypass ? static_cast<IData>(kGuardByte) << 24 : ~0u);
    ASSERT_EQ(read(kHart, kBoundCtl), (kHart << 24) | 9) << "the writes took effect";
    reset();
    for (unsigned k = 0; k < 4; ++k)
        for (std::size_t i = 0; i < std::size(numbers); ++i)
            EXPECT_EQ(read(k, numbers[i]), at_start[k][i]) << std::hex << "hart " << k << ", CSR 0x" << numbers[i];
}

// A hart's bound registers reach the window its x2-based loads and stores are checked against
// (csr_bound_lo, csr_bound_hi), as written, and only that hart's.
TEST_F(CsrFixture, BoundWritesReachTheHartsBoundCheck) {
    struct Row {
        const char* what;
        unsigned k;  // the hart that writes
        unsigned n;
        IData d;
        IData lo, hi;  // the written hart's window afterwards
    };
    const Row rows[] = {
        {"lower bound", kHart, kBoundLo, 0x40000800, 0x40000800, 0},
        {"upper bound", kHart, kBoundHi, 0x40001FFF, 0, 0x40001FFF},
        {"lower bound of hart 0", 0, kBoundLo, 0xFFFFFFFF, 0xFFFFFFFF, 0},
        {"upper bound of hart 3", 3, kBoundHi, 0x80000000, 0, 0x80000000},
        {"a counter write leaves both", kHart, kMcycleh, 0x12345678, 0, 0},
    };
    for (const Row& r : rows) {
        reset();
        write(r.k, r.n, r.d);
        for (unsigned k = 0; k < 4; ++k) {
            EXPECT_EQ(c().csr_bound_lo[k], k == r.k ? r.lo : 0u) << r.what << ", hart " << k;
            EXPECT_EQ(c().csr_bound_hi[k], k == r.k ? r.hi : 0u) << r.what << ", hart " << k;
        }
    }
}

// The four harts' floating-point flags and rounding modes are formed side by side: each hart's fcsr
// keeps all eight of its bits, and no other hart's.
TEST_F(CsrFixture, EachHartsFcsrKeepsItsOwnEightBits) {
    for (unsigned k = 0; k < 4; ++k) {
        reset();
        write(k, kFcsr, 0xFFF);
        for (unsigned j = 0; j < 4; ++j) {
            const IData want = j == k ? 0xFF : 0;
            EXPECT_EQ(read(j, kFcsr), want) << "written by hart " << k << ", read by hart " << j;
            EXPECT_EQ(c().csr_fcsr_out[j], want) << "written by hart " << k << ", hart " << j;
        }
    }
}

TEST_F(CsrFixture, FloatingPointOffFollowsFs) {
    write(kHart, kMstatus, 0);
    EXPECT_EQ(c().fp_enabled, 0xF & ~(1u << kHart));
    write(kHart, kFrm, 3);  // the CSR file itself takes it; the access check is what refuses it
    EXPECT_EQ(c().fp_enabled, 0xF);
    EXPECT_EQ(c().csr_fcsr_out[kHart], 3u << 5);
}

// The outputs that follow the CSR file's own registers are formed only at a run that may move those
// registers; a word put into one by hand shows whether a run formed them. A reset-request write
// takes the block's full edge (it latches, then acts) but moves none of those registers: both its
// edges leave the outputs as they are.
TEST_F(CsrFixture, RegisterFollowingOutputsAreFormedOnlyWhenTheirSourcesMayMove) {
    const CsrDerivedRecord& record = s_->csrDerived;
    write(kHart, kMtvec, 0x400);
    constexpr IData kByHand = 0xDEAD0000;
    std::uint64_t kept = 0;  // the record's count before a row's edges
    const auto run = [&](CData& request) {
        request = static_cast<CData>(1u << kHart);
        edge();
        request = 0;
    };
    struct Row {
        const char* what;
        std::function<void()> raise;
        bool forms = true;  // the edges of `raise` form the outputs
    };
    const Row rows[] = {
        {"CSR write", [&] { write(kHart, kMscratch, 1); }},
        {"trap request", [&] { run(c().irq_trap_vec); }},
        {"second trap request", [&] { run(c().hart_dbg_req); }},
        {"trap return", [&] { run(c().mret_vec); }},
        {"FPU completion", [&] { run(c().fpu_done_vec); }},
        {"every block in full", [&] {
             s_->runAllBlocks = true;
             edge();
             s_->runAllBlocks = false;
         }},
        {"reset-request write, latched and acting", [&] {
             c().dev2_port_addr[kHart] = 0xF0020008u;
             c().dev2_port_wdata[kHart] = 0x5A;  // not the guard: no reset
             run(c().dev2_wr);
             EXPECT_EQ(c().rstreg_wr_pending, 1u << kHart);
             edge();
             EXPECT_EQ(c().rstreg_wr_pending, 0);
             EXPECT_EQ(record.parts.kept, kept + 2);
         },
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        edge();  // the requests of the row before have dropped
        c().csr_mtvec[kHart] = kByHand;
        const std::uint64_t skipped = record.parts.kept;
        edge();
        EXPECT_EQ(record.parts.kept, skipped + 1);
        EXPECT_EQ(c().csr_mtvec[kHart], kByHand);
        kept = record.parts.kept;
        r.raise();
        EXPECT_EQ(c().csr_mtvec[kHart], r.forms ? 0x400u : kByHand);
    }
    c().csr_mtvec[kHart] = kByHand;
    reset();
    EXPECT_EQ(c().csr_mtvec[kHart], 0x104u);
}

TEST_F(CsrFixture, SharedRegistersTakeTheHighestHart) {
    c().csr_req_valid = 0b1010;
    for (unsigned k : {1u, 3u}) {
        c().local_bus_addr[k] = csr_addr(kShared7CB);
        c().csr_req_wdata[k] = 0x100 + k;
    }
    edge();
    for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(read(k, kShared7CB), 0x103u);
}

TEST_F(CsrFixture, PmpWritesPulseForOneClock) {
    struct Row {
        unsigned n;
        bool pulse;
    };
    for (const Row r : {Row{kPmpcfg0, true}, Row{kPmpcfg1, true}, Row{kPmpaddr0, true}, Row{kPmpaddr1, true},
                        Row{0x3B2, false}, Row{0x3B7, false}, Row{kMscratch, false}}) {
        write(1, r.n, 0x1234);
        EXPECT_EQ(c().pmp_csr_write, r.pulse ? 0b0010 : 0) << std::hex << r.n;
        EXPECT_EQ(c().csr_wr_addr[1], csr_addr(r.n));
        edge();
        EXPECT_EQ(c().pmp_csr_write, 0);
    }
}

TEST_F(CsrFixture, HartResetsFollowTheSystemBlock) {
    c().hart_reset_vec = 0b0101;
    edge();
    EXPECT_EQ(c().hart_rstn[0], 1);
    EXPECT_EQ(c().hart_rstn[1], 0);
    EXPECT_EQ(c().hart_rstn[2], 1);
    c().hart_reset_vec = 0b1000;
    reset();  // the copy is made in reset too
    EXPECT_EQ(c().hart_rstn[0], 0);
    EXPECT_EQ(c().hart_rstn[3], 1);
}

// The system block's line-store enable and fetch-error vectors of an edge (their high bits are not
// harts') reach the harts' fetch and memory stages at that same edge, in reset too.
TEST_F(CsrFixture, LineStoreAndFetchErrorVectorsTakeEffectAtTheirOwnEdge) {
    c().line_store_en = 0xA6;
    c().refill_error = 0x59;
    edge();
    EXPECT_EQ(c().icache_enable, 0x6);
    EXPECT_EQ(c().hart_fetch_error, 0x9);
    c().line_store_en = 0x08;
    c().refill_error = 0x02;
    edge();
    EXPECT_EQ(c().icache_enable, 0x8);
    EXPECT_EQ(c().hart_fetch_error, 0x2);
    c().line_store_en = 0x01;
    c().refill_error = 0;
    reset();
    EXPECT_EQ(c().icache_enable, 0x1);
    EXPECT_EQ(c().hart_fetch_error, 0);
}

TEST_F(CsrFixture, GuardedResetRequests) {
    struct Row {
        const char* what;
        IData offset, data;
        bool core, full;
    };
    const Row rows[] = {
        {"core reset", 0x8, kGuardByte, true, false},
        {"full reset", 0xC, 0x1200u | kGuardByte, false, true},
        {"wrong byte", 0x8, 0x5A, false, false},
        // The whole low byte is compared: the guard with one more bit set is not the guard.
        {"guard with bit 1 set", 0x8, kGuardByte | 0x02u, false, false},
        {"guard with bit 3 set", 0xC, kGuardByte | 0x08u, false, false},
        {"guard with bit 4 set", 0x8, kGuardByte | 0x10u, false, false},
        {"guard with bit 6 set", 0xC, kGuardByte | 0x40u, false, false},
        {"guard in the wrong byte", 0x8, static_cast<IData>(kGuardByte) << 24, false, false},
        {"offset 4 is latched, nothing more", 0x4, kGuardByte, false, false},
        // The whole 16-bit offset is compared: 0x2008 is not the core reset's 0x8.
        {"offset 0x2008 is latched, nothing more", 0x2008, kGuardByte, false, false},
    };
    for (unsigned k = 0; k < 4; ++k) {  // each hart's own write
        for (const Row& r : rows) {
            reset();
            c().dev2_wr = static_cast<CData>(1u << k);
            c().dev2_port_addr[k] = 0xF0020000u | r.offset;
            c().dev2_port_wdata[k] = r.data;
            edge();  // latched
            c().dev2_wr = 0;
            EXPECT_EQ(c().core_reset_strobe | c().full_reset_strobe, 0) << r.what << ", hart " << k;
            EXPECT_EQ(c().rstreg_wr_data[k], r.data) << r.what << ", hart " << k;
            edge();  // acts
            EXPECT_EQ(c().core_reset_strobe, r.core) << r.what << ", hart " << k;
            EXPECT_EQ(c().full_reset_strobe, r.full) << r.what << ", hart " << k;
            edge();  // for one clock
            EXPECT_EQ(c().core_reset_strobe | c().full_reset_strobe, 0) << r.what << ", hart " << k;
        }
    }
}

// A system reset drops a guarded reset request latched before it, and a strobe raised at the edge
// before it: nothing acts after the reset.
TEST_F(CsrFixture, ASystemResetDropsALatchedResetRequestAndItsStrobe) {
    for (const IData offset : {0x8u, 0xCu}) {
        reset();
        c().dev2_wr = 1u << kHart;
        c().dev2_port_addr[kHart] = 0xF0020000u | offset;
        c().dev2_port_wdata[kHart] = kGuardByte;
        edge();  // latched
        c().dev2_wr = 0;
        reset();
        edge();  // would act
        EXPECT_EQ(c().core_reset_strobe | c().full_reset_strobe, 0) << "offset " << offset;

        c().dev2_wr = 1u << kHart;
        edge();  // latched
        c().dev2_wr = 0;
        edge();  // acts
        EXPECT_EQ(c().core_reset_strobe | c().full_reset_strobe, 1) << "offset " << offset;
        reset();
        EXPECT_EQ(c().core_reset_strobe | c().full_reset_strobe, 0) << "offset " << offset;
    }
}

// The APB request registers load the selected requester's read code and write strobes whole, with
// its address and data, and the bridge judges them at its next edge: only the word read (3) and the
// word write (all four strobes) are taken; a hart's FLD of an APB register (7), its unsigned byte
// and halfword loads (5, 6) and a write of less than the word are refused with the two-cycle error,
// no select.
TEST_F(CsrFixture, ApbRequestKeepsTheWholeReadCodeForTheBridge) {
    struct Row {
        const char* what;
        CData rsize, wstrb;
        int state, psel, pslverr, pwrite;
    };
    const Row rows[] = {
        {"word read", 3, 0, 1, 1, 0, 0},
        {"doubleword read", 7, 0, 4, 0, 1, 0},
        {"unsigned byte read", 5, 0, 4, 0, 1, 0},
        {"unsigned halfword read", 6, 0, 4, 0, 1, 0},
        {"no request", 0, 0, 0, 0, 0, 0},
        {"word write", 0, 0xF, 1, 1, 0, 1},
        {"write of the low three bytes", 0, 0x7, 4, 0, 1, 0},
        {"write of the top byte", 0, 0x8, 4, 0, 1, 0},
    };
    s_->periph.periph_rstn = 1;
    for (const Row& r : rows) {
        Vtestbench_amba_apb0_peripherals& a = s_->apb0;
        load_apb_request(r.rsize, r.wstrb);
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__apb_bridge(s_);
        EXPECT_EQ(a.apb_bridge_state, r.state) << r.what;
        EXPECT_EQ(a.apb_psel, r.psel) << r.what;
        EXPECT_EQ(a.apb_pslverr, r.pslverr) << r.what;
        EXPECT_EQ(a.apb_pwrite_next, r.pwrite) << r.what;
        EXPECT_EQ(a.apb_paddr, r.psel ? kApbAddr : 0u) << r.what;
        EXPECT_EQ(a.apb_pwdata, r.pwrite ? kApbData : 0u) << r.what;
        EXPECT_EQ(c().apb_req_loaded, 1) << r.what;
    }
}

// A system reset drops an APB request loaded before it: with no new request the bridge, at its next
// edge, starts no transfer and refuses nothing, and the request register counts as free.
TEST_F(CsrFixture, ASystemResetDropsALoadedApbRequest) {
    struct Row {
        const char* what;
        CData rsize, wstrb;
    };
    const Row rows[] = {
        {"word read", 3, 0},
        {"word write", 0, 0xF},
        {"refused doubleword read", 7, 0},
        {"refused byte write", 0, 0x1},
    };
    s_->periph.periph_rstn = 1;
    for (const Row& r : rows) {
        Vtestbench_amba_apb0_peripherals& a = s_->apb0;
        load_apb_request(r.rsize, r.wstrb);
        ASSERT_EQ(c().apb_req_loaded, 1) << r.what;
        c().apb_next_rsize = c().apb_next_wstrb = c().apb_req_load = 0;
        reset();
        EXPECT_EQ(c().apb_req_loaded, 0) << r.what;
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__apb_bridge(s_);
        EXPECT_EQ(a.apb_bridge_state, 0) << r.what;
        EXPECT_EQ(a.apb_psel, 0) << r.what;
        EXPECT_EQ(a.apb_pslverr, 0) << r.what;
    }
}

}  // namespace
