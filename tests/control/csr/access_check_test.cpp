// The CSR access check per mode, the user-mode request fault, the device request vectors and
// the bank array index select.
#include "fixture.h"

namespace {

using namespace csr;

// fault() tests bit 0 of the fault vector, which belongs to this hart only while the index is 0,
// so change the two together.
constexpr unsigned kHart = 0;

// Each test sets the core's signals, calls check() once and then reads the results; results read
// before check() do not reflect the new inputs.
class Access : public CsrFixture {
protected:
    // Hart kHart's memory stage holds a CSR instruction on CSR n.
    void csr_instr(unsigned n, bool rd, bool wr) {
        // The two load and store types are independent: both non-zero make a read-and-write
        // access, and both zero leave a CSR instruction that requests nothing, which must not
        // fault.
        c().mem_csr[kHart] = 1;
        c().mem_load_type[kHart] = rd ? 3 : 0;
        c().mem_store_type[kHart] = wr ? 3 : 0;
        c().local_bus_addr[kHart] = csr_addr(n);
    }
    // Evaluates the generated access check directly, without a clock edge.
    void check() { Vtestbench_processor_core::_multiclk__core__csr_access_check(s_); }
    bool fault() { return c().csr_access_fault & 1; }
};

TEST_F(Access, Legality) {
    struct Row {
        unsigned n;
        bool rd, wr, user;
        // The counteren bits are, from bit 0 up, cy, tm and ir. With 0b011 the ir bit is clear, so
        // a user read of kInstreth faults, while 0b010 is enough for kTime and kTimeh. An fs of 0
        // makes the floating-point CSRs fault in machine mode too.
        CData fs, counteren;
        bool fault;
    };
    const Row rows[] = {
        {kMcause, true, false, false, 1, 0, false},
        {kMcause, false, true, false, 1, 0, true},
        {kMcause, true, true, false, 1, 0, true},  // the write part is illegal
        {kMip, true, false, false, 1, 0, false},
        {kMip, false, true, false, 1, 0, true},
        {kMstatus, true, true, false, 1, 0, false},
        {kMstatus, true, false, true, 1, 0, true},
        {kFflags, true, true, false, 0, 0, true},
        {kFcsr, true, true, true, 0, 0, true},
        {kFrm, true, true, true, 2, 0, false},
        {kFcsr, true, true, false, 3, 0, false},
        {kTime, true, false, true, 1, 0b001, true},
        {kTime, true, false, true, 1, 0b010, false},
        {kTimeh, true, false, true, 1, 0b010, false},
        {kCycle, true, false, true, 1, 0b001, false},
        {kInstreth, true, false, true, 1, 0b011, true},
        {kCycle, false, true, false, 1, 0, true},
        {kMcycle, true, true, false, 1, 0, false},
        {kMhartid, true, false, false, 1, 0, false},
        {0x3B2, true, false, false, 1, 0, true},
        {0x3B7, false, true, false, 1, 0, true},
        {kPmpaddr1, true, true, false, 1, 0, false},
        {kCpuInfo1, false, true, false, 1, 0, true},
        {kCpuInfo0, false, true, false, 1, 0, false},
        {kSink7A2, true, false, false, 1, 0, true},
        {kSink7A2, false, true, false, 1, 0, false},
        {kSink7CC, false, true, false, 1, 0, false},
        {kSink7CC, true, false, false, 1, 0, true},
        {kZero7CE, true, false, false, 1, 0, false},
        {0x7C4, true, false, false, 1, 0, true},
        {0x2000, true, false, false, 1, 0, true},  // device offset 0x8000
        {kMstatus, false, false, false, 1, 0, false},  // no request
    };
    for (const Row& r : rows) {
        // Reset comes before the row's own values are set, so that each row is judged from the
        // same starting state.
        reset();
        c().mstatus_fs[kHart] = r.fs;
        c().user_mode = r.user;
        c().mcounteren_cy = r.counteren & 1;
        c().mcounteren_tm = (r.counteren >> 1) & 1;
        c().mcounteren_ir = (r.counteren >> 2) & 1;
        csr_instr(r.n, r.rd, r.wr);
        check();
        const std::string what = "CSR 0x" + std::to_string(r.n) + (r.user ? " user" : " machine");
        EXPECT_EQ(fault(), r.fault) << std::hex << what;
        EXPECT_EQ(c().csr_illegal[kHart], r.fault) << what;
        // A direction that was not requested must not be reported as permitted in either mode,
        // even when the other direction is legal.
        if (!r.rd) { EXPECT_EQ(c().csr_rd_ok_m | c().csr_rd_ok_u, 0) << what; }
        if (!r.wr) { EXPECT_EQ(c().csr_wr_ok_m | c().csr_wr_ok_u, 0) << what; }
    }
}

TEST_F(Access, AddressBitsAboveTheOffsetAreIgnored) {
    csr_instr(kMstatus, true, false);
    // Replaces the address csr_instr() has just set. The CSR number is the byte offset divided by
    // 4, so 0xC00 / 4 = 0x300 still selects mstatus with the upper address bits zero.
    c().local_bus_addr[kHart] = 0x00000C00;  // n = 0x300
    check();
    EXPECT_FALSE(fault());
    EXPECT_EQ(c().csr_rd_ok_m, 1);
}

TEST_F(Access, UserModeRequests) {
    struct Row {
        const char* what;
        bool user, csr, csr_legal;
        CData apb_ltype, apb_be, local_ltype;
        bool fault;
    };
    const Row rows[] = {
        {"user APB load", true, false, false, 3, 0, 0, true},
        {"user APB store", true, false, false, 0, 0xF, 0, true},
        {"user core-local load", true, false, false, 0, 0, 3, true},
        {"user legal CSR access", true, true, true, 0, 0, 3, false},
        {"user illegal CSR access", true, true, false, 0, 0, 3, true},
        {"user plain access", true, false, false, 0, 0, 0, false},
        {"machine APB load", false, false, false, 3, 0, 0, false},
    };
    for (const Row& r : rows) {
        reset();
        c().user_mode = r.user;
        // The legality table shows kFflags faulting when mstatus_fs is 0, and this test does not
        // set that field, so the legal row relies on reset() leaving it non-zero.
        if (r.csr) csr_instr(r.csr_legal ? kFflags : kMstatus, true, false);
        else c().mem_csr[kHart] = 0;
        c().mem_apb_load_type[kHart] = r.apb_ltype;
        c().mem_apb_be[kHart] = r.apb_be;
        c().mem_req_load_type[kHart] = r.local_ltype;
        // CSR rows raise the same core-local request as the plain core-local load; only a legal
        // CSR access is exempt from the user-mode fault.
        c().mem_local[kHart] = r.local_ltype != 0;
        check();
        EXPECT_EQ(c().user_access_fault[kHart], r.fault) << r.what;
    }
}

TEST_F(Access, DeviceFourBusyVector) {
    c().dev4_req = 0b0011;
    // Request and acknowledge overlap in bit 1 only, so the expected 0b0111 proves an OR: an AND
    // would give 0b0010 and an XOR 0b0101.
    c().dev4_ack = 0b0110;
    check();
    EXPECT_EQ(c().dev4_req_busy, 0b0111);
}

TEST_F(Access, BankIndices) {
    // The indices of the four banks are packed side by side, 10 bits each here and 7 bits each in
    // the 128-word vector, so bank 2 starts at bit 20 and bit 14 respectively.
    auto idx1024 = [&](unsigned k) { return static_cast<unsigned>((c().bank_1024w_index >> (10 * k)) & 0x3FF); };
    auto idx128 = [&](unsigned k) { return (c().bank_128w_index >> (7 * k)) & 0x7F; };
    for (unsigned k = 0; k < 4; ++k) {
        // Every bank gets a different fetch index, so an index routed to the wrong bank shows up.
        c().fetch_idx_w1024[k] = static_cast<SData>(0x10 + k);
        c().fetch_idx_w128[k] = static_cast<CData>(0x20 + k);
    }
    c().bank_fill_index = 0x155;
    c().bank_fill_set = 0x2A;
    // The data refill covers banks 1 and 2 but the tag refill only bank 2, so bank 1 takes the
    // fill index in the 1024-word array and keeps its fetch index in the 128-word array.
    c().refill_data_way[1] = 2;
    c().refill_data_way[2] = 1;
    c().refill_tag_way[2] = 1;
    // As a word index this is 0x1004 / 4 = 0x401; keeping the low 10 bits gives 0x001 and the low
    // 7 bits 0x01.
    c().ocd_port_addr = 0x1004;
    c().ocd_bsel_w1024 = 0b0100;  // the debugger's index wins over the fill on bank 2
    c().ocd_bsel_w128 = 0b0100;
    check();
    EXPECT_EQ(idx1024(0), 0x10u);
    EXPECT_EQ(idx1024(1), 0x155u);
    EXPECT_EQ(idx1024(2), 0x001u);
    EXPECT_EQ(idx128(2), 0x01u);
    EXPECT_EQ(idx128(1), 0x21u);
    // Bank 3 has neither a refill nor a debugger select, so both arrays keep the fetch index.
    EXPECT_EQ(idx1024(3), 0x13u);
    EXPECT_EQ(idx128(3), 0x23u);
}

}  // namespace
