// The atomic memory operations' ALU: the word written back for each operation code.
#include <gtest/gtest.h>

#include <cstdint>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

namespace {

struct AmoCase {
    CData code;
    IData old_value;
    IData operand;
    IData expected;
};

// Runs the datapath function until the comparison's extension bit holds still, as the
// evaluation loop's change detection does.
IData settle_amo(Vtestbench& top, const AmoCase& a) {
    Vtestbench_processor_core& c = top.__VlSymsp->core;
    c.sys_bus_tag = a.code;
    c.sys_bus_word = a.old_value;
    c.mem_wdata = a.operand;
    for (int pass = 0; pass < 4; ++pass) {
        const CData ext = c.amo_cmp_ext;
        Vtestbench_processor_core::_combo__core__fpu_datapath(top.__VlSymsp);
        if (ext == c.amo_cmp_ext) break;
    }
    return c.amo_result;
}

TEST(AmoAlu, WriteBackWordPerOperationCode) {
    const AmoCase cases[] = {
        {0, 0x12345678, 0x9ABCDEF0, 0},
        {1, 0x12345678, 0x9ABCDEF0, 0x9ABCDEF0},           // swap
        {2, 0xFFFFFFFF, 1, 0},                             // add wraps
        {2, 0x7FFFFFFF, 1, 0x80000000},
        {3, 0xF0F0FFFF, 0x0FF0F00F, 0x00F0F00F},           // and
        {4, 0xF0F00000, 0x0F000001, 0xFFF00001},           // or
        {5, 0xFF00FF00, 0x0FF00FF0, 0xF0F0F0F0},           // xor
        {6, 0x80000000, 1, 1},                             // max: negative old value loses
        {6, 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF},
        {6, 5, 0x80000000, 5},                             // negative operand
        {7, 0x80000000, 1, 0x80000000},                    // min
        {7, 3, 0xFFFFFFFF, 0xFFFFFFFF},
        {8, 0x80000000, 1, 0x80000000},                    // max unsigned
        {9, 0xFFFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},           // min unsigned
        {9, 0x7FFFFFFF, 0xFFFFFFFF, 0x7FFFFFFF},
        {6, 42, 42, 42}, {7, 42, 42, 42}, {8, 42, 42, 42}, {9, 42, 42, 42},
        {10, 1, 2, 0}, {15, 1, 2, 0},                      // no operation
        {16 + 2, 40, 2, 42},                               // bit 4 is ignored
    };
    Vtestbench top;
    for (const AmoCase& a : cases) {
        EXPECT_EQ(settle_amo(top, a), a.expected)
            << "code " << int(a.code) << " old 0x" << std::hex << a.old_value << " operand 0x" << a.operand;
    }
}

TEST(AmoAlu, UnsignedComparisonAfterASignedOneSettles) {
    // A signed operation with a negative operand leaves the extension bit set; the next unsigned
    // operation must compare zero-extended words once the loop has settled.
    Vtestbench top;
    EXPECT_EQ(settle_amo(top, {6, 1, 0x80000000, 1}), 1u);
    EXPECT_EQ(top.__VlSymsp->core.amo_cmp_ext, 1);
    EXPECT_EQ(settle_amo(top, {8, 1, 0x80000000, 0x80000000}), 0x80000000u);
    EXPECT_EQ(top.__VlSymsp->core.amo_cmp_ext, 0);
}

TEST(AmoAlu, ComparisonFlagOfAPassWithoutOperationReadsThePreviousExtensionBit) {
    // After a signed operation with a negative operand the extension bit is set: the next pass, with
    // no operation, compares against the operand made negative by it (greater whatever the words), and
    // clears the bit, so that the pass after it compares the zero-extended words.
    struct Step {
        IData old_value, operand;
        CData gt_first, gt_second;
    };
    const Step steps[] = {{0, 5, 1, 0}, {7, 5, 1, 1}, {5, 5, 1, 0}, {0xFFFFFFFF, 0xFFFFFFFE, 1, 1}};
    Vtestbench top;
    Vtestbench_processor_core& c = top.__VlSymsp->core;
    for (const Step& s : steps) {
        settle_amo(top, {6, 1, 0x80000000, 1});
        ASSERT_EQ(c.amo_cmp_ext, 1);
        c.sys_bus_tag = 0;
        c.sys_bus_word = s.old_value;
        c.mem_wdata = s.operand;
        Vtestbench_processor_core::_combo__core__fpu_datapath(top.__VlSymsp);
        EXPECT_EQ(c.amo_gt, s.gt_first) << "old 0x" << std::hex << s.old_value << " operand 0x" << s.operand;
        EXPECT_EQ(c.amo_cmp_ext, 0);
        EXPECT_EQ(c.amo_result, 0u);
        Vtestbench_processor_core::_combo__core__fpu_datapath(top.__VlSymsp);
        EXPECT_EQ(c.amo_gt, s.gt_second) << "old 0x" << std::hex << s.old_value << " operand 0x" << s.operand;
    }
}

TEST(AmoAlu, HartMemoryFlagStaysZero) {
    Vtestbench top;
    Vtestbench_processor_core& c = top.__VlSymsp->core;
    for (int k = 0; k < 4; ++k) {
        c.ex_load_type[k] = 1;
        c.ex_store_type[k] = 2;
    }
    Vtestbench_processor_core::_combo__core__fpu_datapath(top.__VlSymsp);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c.fpu_busy[k], 0) << "hart " << k;
}

}  // namespace
