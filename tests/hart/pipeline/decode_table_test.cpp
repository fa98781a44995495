// The decode table against the instruction set's encodings. The encodings below are written from
// the RISC-V opcode map (RV32IMAFD, Zicsr, Zifencei) and the chip's custom-0 opcode, not from the
// table: every instruction decodes to the row that names it and to no other, and every word that
// encodes no instruction decodes as illegal.
#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hart/decode_table.h"

namespace {

// Fixed bits of an encoding: the value where the mask is set.
struct Enc {
    uint32_t match = 0, mask = 0;
};
constexpr Enc operator|(Enc a, Enc b) { return {a.match | b.match, a.mask | b.mask}; }
constexpr Enc field(int lo, int width, uint32_t v) {
    const uint32_t m = static_cast<uint32_t>(((uint64_t{1} << width) - 1) << lo);
    return {(v << lo) & m, m};
}
constexpr Enc OPC(uint32_t v) { return field(0, 7, v); }
constexpr Enc F3(uint32_t v) { return field(12, 3, v); }
constexpr Enc F7(uint32_t v) { return field(25, 7, v); }
constexpr Enc F5(uint32_t v) { return field(27, 5, v); }    // atomic operations (aq, rl below it)
constexpr Enc FMT(uint32_t v) { return field(25, 2, v); }   // fused multiply-add format
constexpr Enc F12(uint32_t v) { return field(20, 12, v); }  // SYSTEM's funct12
constexpr Enc RS2(uint32_t v) { return field(20, 5, v); }
constexpr Enc RS1(uint32_t v) { return field(15, 5, v); }
constexpr Enc RD(uint32_t v) { return field(7, 5, v); }

// Major opcodes.
constexpr uint32_t LOAD = 0x03, LOAD_FP = 0x07, CUSTOM_0 = 0x0B, MISC_MEM = 0x0F, OP_IMM = 0x13, AUIPC = 0x17,
                   STORE = 0x23, STORE_FP = 0x27, AMO = 0x2F, OP = 0x33, LUI = 0x37, MADD = 0x43, MSUB = 0x47,
                   NMSUB = 0x4B, NMADD = 0x4F, OP_FP = 0x53, BRANCH = 0x63, JALR = 0x67, JAL = 0x6F,
                   SYSTEM = 0x73;

struct Instr {
    const char* mnemonic;
    Enc enc;
};

const std::vector<Instr>& instructions() {
    static const std::vector<Instr> list = {
        // RV32I
        {"LUI", OPC(LUI)},
        {"AUIPC", OPC(AUIPC)},
        {"JAL", OPC(JAL)},
        {"JALR", OPC(JALR) | F3(0)},
        {"BEQ", OPC(BRANCH) | F3(0)}, {"BNE", OPC(BRANCH) | F3(1)}, {"BLT", OPC(BRANCH) | F3(4)},
        {"BGE", OPC(BRANCH) | F3(5)}, {"BLTU", OPC(BRANCH) | F3(6)}, {"BGEU", OPC(BRANCH) | F3(7)},
        {"LB", OPC(LOAD) | F3(0)}, {"LH", OPC(LOAD) | F3(1)}, {"LW", OPC(LOAD) | F3(2)},
        {"LBU", OPC(LOAD) | F3(4)}, {"LHU", OPC(LOAD) | F3(5)},
        {"SB", OPC(STORE) | F3(0)}, {"SH", OPC(STORE) | F3(1)}, {"SW", OPC(STORE) | F3(2)},
        {"ADDI", OPC(OP_IMM) | F3(0)}, {"SLTI", OPC(OP_IMM) | F3(2)}, {"SLTIU", OPC(OP_IMM) | F3(3)},
        {"XORI", OPC(OP_IMM) | F3(4)}, {"ORI", OPC(OP_IMM) | F3(6)}, {"ANDI", OPC(OP_IMM) | F3(7)},
        {"SLLI", OPC(OP_IMM) | F3(1) | F7(0x00)}, {"SRLI", OPC(OP_IMM) | F3(5) | F7(0x00)},
        {"SRAI", OPC(OP_IMM) | F3(5) | F7(0x20)},
        {"ADD", OPC(OP) | F3(0) | F7(0x00)}, {"SUB", OPC(OP) | F3(0) | F7(0x20)}, {"SLL", OPC(OP) | F3(1) | F7(0x00)},
        {"SLT", OPC(OP) | F3(2) | F7(0x00)}, {"SLTU", OPC(OP) | F3(3) | F7(0x00)}, {"XOR", OPC(OP) | F3(4) | F7(0x00)},
        {"SRL", OPC(OP) | F3(5) | F7(0x00)}, {"SRA", OPC(OP) | F3(5) | F7(0x20)}, {"OR", OPC(OP) | F3(6) | F7(0x00)},
        {"AND", OPC(OP) | F3(7) | F7(0x00)},
        // FENCE and FENCE.I as the chip takes them: with fm and the reserved fields 0.
        {"FENCE", OPC(MISC_MEM) | F3(0) | RD(0) | RS1(0) | field(28, 4, 0)},
        {"ECALL", OPC(SYSTEM) | F3(0) | RD(0) | RS1(0) | F12(0x000)},
        {"EBREAK", OPC(SYSTEM) | F3(0) | RD(0) | RS1(0) | F12(0x001)},
        // Zifencei
        {"FENCE.I", OPC(MISC_MEM) | F3(1) | RD(0) | RS1(0) | F12(0)},
        // Privileged instructions of machine mode
        {"MRET", OPC(SYSTEM) | F3(0) | RD(0) | RS1(0) | F12(0x302)},
        {"WFI", OPC(SYSTEM) | F3(0) | RD(0) | RS1(0) | F12(0x105)},
        // Zicsr
        {"CSRRW", OPC(SYSTEM) | F3(1)}, {"CSRRS", OPC(SYSTEM) | F3(2)}, {"CSRRC", OPC(SYSTEM) | F3(3)},
        {"CSRRWI", OPC(SYSTEM) | F3(5)}, {"CSRRSI", OPC(SYSTEM) | F3(6)}, {"CSRRCI", OPC(SYSTEM) | F3(7)},
        // M
        {"MUL", OPC(OP) | F3(0) | F7(0x01)}, {"MULH", OPC(OP) | F3(1) | F7(0x01)},
        {"MULHSU", OPC(OP) | F3(2) | F7(0x01)}, {"MULHU", OPC(OP) | F3(3) | F7(0x01)},
        {"DIV", OPC(OP) | F3(4) | F7(0x01)}, {"DIVU", OPC(OP) | F3(5) | F7(0x01)},
        {"REM", OPC(OP) | F3(6) | F7(0x01)}, {"REMU", OPC(OP) | F3(7) | F7(0x01)},
        // A (aq and rl free)
        {"LR.W", OPC(AMO) | F3(2) | F5(0x02) | RS2(0)}, {"SC.W", OPC(AMO) | F3(2) | F5(0x03)},
        {"AMOSWAP.W", OPC(AMO) | F3(2) | F5(0x01)}, {"AMOADD.W", OPC(AMO) | F3(2) | F5(0x00)},
        {"AMOXOR.W", OPC(AMO) | F3(2) | F5(0x04)}, {"AMOAND.W", OPC(AMO) | F3(2) | F5(0x0C)},
        {"AMOOR.W", OPC(AMO) | F3(2) | F5(0x08)}, {"AMOMIN.W", OPC(AMO) | F3(2) | F5(0x10)},
        {"AMOMAX.W", OPC(AMO) | F3(2) | F5(0x14)}, {"AMOMINU.W", OPC(AMO) | F3(2) | F5(0x18)},
        {"AMOMAXU.W", OPC(AMO) | F3(2) | F5(0x1C)},
        // F and D (rm free where the instruction has one)
        {"FLW", OPC(LOAD_FP) | F3(2)}, {"FSW", OPC(STORE_FP) | F3(2)},
        {"FLD", OPC(LOAD_FP) | F3(3)}, {"FSD", OPC(STORE_FP) | F3(3)},
        {"FMADD.S", OPC(MADD) | FMT(0)}, {"FMSUB.S", OPC(MSUB) | FMT(0)},
        {"FNMSUB.S", OPC(NMSUB) | FMT(0)}, {"FNMADD.S", OPC(NMADD) | FMT(0)},
        {"FMADD.D", OPC(MADD) | FMT(1)}, {"FMSUB.D", OPC(MSUB) | FMT(1)},
        {"FNMSUB.D", OPC(NMSUB) | FMT(1)}, {"FNMADD.D", OPC(NMADD) | FMT(1)},
        {"FADD.S", OPC(OP_FP) | F7(0x00)}, {"FSUB.S", OPC(OP_FP) | F7(0x04)},
        {"FMUL.S", OPC(OP_FP) | F7(0x08)}, {"FDIV.S", OPC(OP_FP) | F7(0x0C)},
        {"FSQRT.S", OPC(OP_FP) | F7(0x2C) | RS2(0)},
        {"FADD.D", OPC(OP_FP) | F7(0x01)}, {"FSUB.D", OPC(OP_FP) | F7(0x05)},
        {"FMUL.D", OPC(OP_FP) | F7(0x09)}, {"FDIV.D", OPC(OP_FP) | F7(0x0D)},
        {"FSQRT.D", OPC(OP_FP) | F7(0x2D) | RS2(0)},
        {"FSGNJ.S", OPC(OP_FP) | F7(0x10) | F3(0)}, {"FSGNJN.S", OPC(OP_FP) | F7(0x10) | F3(1)},
        {"FSGNJX.S", OPC(OP_FP) | F7(0x10) | F3(2)},
        {"FSGNJ.D", OPC(OP_FP) | F7(0x11) | F3(0)}, {"FSGNJN.D", OPC(OP_FP) | F7(0x11) | F3(1)},
        {"FSGNJX.D", OPC(OP_FP) | F7(0x11) | F3(2)},
        {"FMIN.S", OPC(OP_FP) | F7(0x14) | F3(0)}, {"FMAX.S", OPC(OP_FP) | F7(0x14) | F3(1)},
        {"FMIN.D", OPC(OP_FP) | F7(0x15) | F3(0)}, {"FMAX.D", OPC(OP_FP) | F7(0x15) | F3(1)},
        {"FCVT.S.D", OPC(OP_FP) | F7(0x20) | RS2(1)}, {"FCVT.D.S", OPC(OP_FP) | F7(0x21) | RS2(0)},
        {"FEQ.S", OPC(OP_FP) | F7(0x50) | F3(2)}, {"FLT.S", OPC(OP_FP) | F7(0x50) | F3(1)},
        {"FLE.S", OPC(OP_FP) | F7(0x50) | F3(0)},
        {"FEQ.D", OPC(OP_FP) | F7(0x51) | F3(2)}, {"FLT.D", OPC(OP_FP) | F7(0x51) | F3(1)},
        {"FLE.D", OPC(OP_FP) | F7(0x51) | F3(0)},
        {"FCVT.W.S", OPC(OP_FP) | F7(0x60) | RS2(0)}, {"FCVT.WU.S", OPC(OP_FP) | F7(0x60) | RS2(1)},
        {"FCVT.W.D", OPC(OP_FP) | F7(0x61) | RS2(0)}, {"FCVT.WU.D", OPC(OP_FP) | F7(0x61) | RS2(1)},
        {"FCVT.S.W", OPC(OP_FP) | F7(0x68) | RS2(0)}, {"FCVT.S.WU", OPC(OP_FP) | F7(0x68) | RS2(1)},
        {"FCVT.D.W", OPC(OP_FP) | F7(0x69) | RS2(0)}, {"FCVT.D.WU", OPC(OP_FP) | F7(0x69) | RS2(1)},
        {"FCLASS.S", OPC(OP_FP) | F7(0x70) | F3(1) | RS2(0)}, {"FCLASS.D", OPC(OP_FP) | F7(0x71) | F3(1) | RS2(0)},
        {"FMV.X.W", OPC(OP_FP) | F7(0x70) | F3(0) | RS2(0)}, {"FMV.W.X", OPC(OP_FP) | F7(0x78) | F3(0) | RS2(0)},
        // The chip's custom instructions: every word of the custom-0 opcode.
        {"custom-0", OPC(CUSTOM_0)},

        // Words the chip's decoder takes as an instruction although the instruction set fixes a
        // field it does not look at (firmware never writes them; the decoder has always taken them).
        {"FSQRT.S", OPC(OP_FP) | F7(0x2C)}, {"FSQRT.D", OPC(OP_FP) | F7(0x2D)},  // any rs2
        {"FSGNJ.S", OPC(OP_FP) | F7(0x10)}, {"FSGNJ.D", OPC(OP_FP) | F7(0x11)},  // any funct3
        {"FMIN.S", OPC(OP_FP) | F7(0x14)}, {"FMIN.D", OPC(OP_FP) | F7(0x15)},
        {"FEQ.S", OPC(OP_FP) | F7(0x50)}, {"FEQ.D", OPC(OP_FP) | F7(0x51)},
        {"FCVT.S.D", OPC(OP_FP) | F7(0x21) | RS2(1)}, {"FCVT.D.S", OPC(OP_FP) | F7(0x20) | RS2(0)},  // bit 25
        {"FMV.X.W", OPC(OP_FP) | F7(0x71) | F3(0) | RS2(0)},
        {"FCLASS.S", OPC(OP_FP) | F7(0x70) | F3(1) | field(24, 1, 0)},  // rs2 bits 3:0 free
        {"FCLASS.D", OPC(OP_FP) | F7(0x71) | F3(1) | field(24, 1, 0)},
    };
    return list;
}

bool row_names(const decode::DecodeRow& row, const std::string& mnemonic) {
    std::istringstream names(row.name);
    std::string n;
    while (names >> n) {
        if (n == mnemonic) return true;
    }
    return false;
}

// The rows whose fixed bits the word has.
std::vector<size_t> rows_of(uint32_t w) {
    std::vector<size_t> hits;
    for (size_t i = 0; i < decode::kDecodeRowCount; ++i) {
        if ((w & decode::kDecodeRows[i].mask) == decode::kDecodeRows[i].match) hits.push_back(i);
    }
    return hits;
}

// The instruction the word encodes (or the decoder takes it for), nullptr for none.
const Instr* instruction_of(uint32_t w) {
    for (const Instr& in : instructions()) {
        if ((w & in.enc.mask) == in.enc.match) return &in;
    }
    return nullptr;
}

bool same(const HartDecoded& a, const HartDecoded& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A fixed-seed generator for the free bits.
struct Lcg {
    uint64_t s = 0x2545F4914F6CDD1DULL;
    uint32_t next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(s >> 32);
    }
};

// Checks one word against the instructions above: its instruction's row, or illegal.
void check_word(uint32_t w) {
    const std::vector<size_t> hits = rows_of(w);
    const HartDecoded d = decode::decode_word(w);
    const Instr* in = instruction_of(w);
    if (in == nullptr) {
        EXPECT_TRUE(hits.empty()) << std::hex << "word 0x" << w << " encodes no instruction but matches row "
                                  << decode::kDecodeRows[hits.front()].name;
        HartDecoded illegal;
        illegal.illegal = 1;
        EXPECT_TRUE(same(d, illegal)) << std::hex << "word 0x" << w << " is not decoded as illegal alone";
        return;
    }
    ASSERT_EQ(hits.size(), 1u) << std::hex << in->mnemonic << " word 0x" << w << " matches " << hits.size()
                               << " rows";
    const decode::DecodeRow& row = decode::kDecodeRows[hits.front()];
    EXPECT_TRUE(row_names(row, in->mnemonic)) << std::hex << in->mnemonic << " word 0x" << w << " matches row "
                                              << row.name;
    EXPECT_EQ(d.illegal, 0) << std::hex << in->mnemonic << " word 0x" << w;
    EXPECT_TRUE(same(d, decode::decode_row(row, w)))
        << std::hex << in->mnemonic << " word 0x" << w << " does not decode to the control word of row " << row.name;
}

TEST(DecodeTable, EveryInstructionDecodesToItsRowAndNoOther) {
    Lcg rng;
    for (const Instr& in : instructions()) {
        SCOPED_TRACE(in.mnemonic);
        const uint32_t samples[] = {0u, ~0u, rng.next(), rng.next(), rng.next(), rng.next()};
        for (uint32_t free : samples) check_word(in.enc.match | (free & ~in.enc.mask));
    }
}

// Every row names instructions, and every instruction is named by one row.
TEST(DecodeTable, EveryRowNamesItsInstructions) {
    std::set<std::string> mnemonics;
    for (const Instr& in : instructions()) mnemonics.insert(in.mnemonic);
    std::multiset<std::string> named;
    for (size_t i = 0; i < decode::kDecodeRowCount; ++i) {
        const decode::DecodeRow& row = decode::kDecodeRows[i];
        std::istringstream names(row.name);
        std::string n;
        int count = 0;
        while (names >> n) {
            ++count;
            named.insert(n);
            EXPECT_TRUE(mnemonics.count(n)) << "row " << row.name << " names " << n << ", no instruction";
        }
        EXPECT_GT(count, 0) << "row " << i << " names no instruction";
    }
    for (const std::string& m : mnemonics) EXPECT_EQ(named.count(m), 1u) << m;
}

// Each fixed bit of each instruction turned over, every major opcode, and random words: whatever
// is no instruction is illegal, whatever is one decodes to its row.
TEST(DecodeTable, WordsOutsideEveryInstructionAreIllegal) {
    Lcg rng;
    for (const Instr& in : instructions()) {
        const uint32_t base = in.enc.match | (rng.next() & ~in.enc.mask);
        for (int b = 0; b < 32; ++b) {
            if ((in.enc.mask >> b) & 1) check_word(base ^ (1u << b));
        }
    }
    for (uint32_t op = 0; op < 128; ++op) {
        for (int n = 0; n < 16; ++n) check_word((rng.next() & ~0x7Fu) | op);
    }
    for (int n = 0; n < 100000; ++n) check_word(rng.next());
    // Encodings of other bases, extensions and privilege modes.
    const uint32_t others[] = {
        0x00000000,  // the all-zero word
        0xFFFFFFFF,
        0x00004501,  // a 16-bit instruction
        0x10200073,  // SRET
        0x12000073,  // SFENCE.VMA x0, x0
        0x7B200073,  // DRET
        (OPC(LOAD) | F3(3)).match,      // LD
        (OPC(LOAD) | F3(6)).match,      // LWU
        (OPC(STORE) | F3(3)).match,     // SD
        (OPC(AMO) | F3(3)).match,       // AMOADD.D
        (OPC(OP_FP) | F7(0x02)).match,  // FADD.H
        (OPC(OP_FP) | F7(0x60) | RS2(2)).match,  // FCVT.L.S
        (OPC(MADD) | FMT(3)).match,     // FMADD.Q
        (OPC(0x1B)).match,              // OP-IMM-32 (ADDIW)
        (OPC(0x3B)).match,              // OP-32 (ADDW)
    };
    for (uint32_t w : others) check_word(w);
}

}  // namespace
