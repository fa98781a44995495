// The hart decoder: every accepted encoding class with its control word, a sample of illegal
// words, targets, the redirect shadow, trap entry and the decode stage's memory-stage checks.
#include <cstdint>
#include <string>
#include <vector>

#include "hart_fixture.h"

namespace {

// Instruction encoders.
constexpr uint32_t R(uint32_t op, uint32_t rd, uint32_t f3, uint32_t rs1, uint32_t rs2, uint32_t f7) {
    // Fields are not masked, so an argument wider than its field would spill into the next one.
    // R(0x33, 5, 0, 1, 2, 0x20) gives 0x402082B3, the SUB of the table.
    return f7 << 25 | rs2 << 20 | rs1 << 15 | f3 << 12 | rd << 7 | op;
}
// The mask lets a negative immediate be written either as 0xFFF or as a full 32-bit value. The
// FENCE rows use the same field for fm, pred and succ: 0xFF sets pred and succ fully with fm 0,
// and 0x8FF also sets bit 31.
constexpr uint32_t I(uint32_t op, uint32_t rd, uint32_t f3, uint32_t rs1, uint32_t imm) {
    return (imm & 0xFFF) << 20 | rs1 << 15 | f3 << 12 | rd << 7 | op;
}
// The immediate is split around the register fields: bits 11:5 go to 31:25 and bits 4:0 take the
// place of rd.
constexpr uint32_t S(uint32_t op, uint32_t f3, uint32_t rs1, uint32_t rs2, uint32_t imm) {
    return ((imm >> 5) & 0x7F) << 25 | rs2 << 20 | rs1 << 15 | f3 << 12 | (imm & 0x1F) << 7 | op;
}
// Takes a byte offset, not the encoded field. Bit 0 has no place in the encoding and is dropped,
// and the masks cut a sign-extended offset to its 13 bits, so 0xFFFFFFF0 encodes a branch 16 bytes
// back.
constexpr uint32_t B(uint32_t f3, uint32_t rs1, uint32_t rs2, uint32_t imm) {
    return ((imm >> 12) & 1) << 31 | ((imm >> 5) & 0x3F) << 25 | rs2 << 20 | rs1 << 15 | f3 << 12 |
           ((imm >> 1) & 0xF) << 8 | ((imm >> 11) & 1) << 7 | 0x63;
}
// Takes the upper 20 bits as a plain number, not the shifted value: U(0x37, 5, 0x12345) is
// 0x123452B7.
constexpr uint32_t U(uint32_t op, uint32_t rd, uint32_t imm20) { return imm20 << 12 | rd << 7 | op; }
// Byte offset as in B, scattered in the J order 20, 10:1, 11, 19:12. An offset of 0x100 lands as
// 0x80 in bits 30:21.
constexpr uint32_t J(uint32_t rd, uint32_t imm) {
    return ((imm >> 20) & 1) << 31 | ((imm >> 1) & 0x3FF) << 21 | ((imm >> 11) & 1) << 20 |
           ((imm >> 12) & 0xFF) << 12 | rd << 7 | 0x6F;
}
// The third source and the format share the place of funct7: rs3 in bits 31:27, fmt in 26:25.
constexpr uint32_t R4(uint32_t op, uint32_t rd, uint32_t rm, uint32_t rs1, uint32_t rs2, uint32_t rs3, uint32_t fmt) {
    return rs3 << 27 | fmt << 25 | rs2 << 20 | rs1 << 15 | rm << 12 | rd << 7 | op;
}
// rd is fixed at x5 and rs1 at x1. The low two bits of funct7 are aq and rl, so AMO(0x02, 2, 0, 3)
// has funct7 0x0B: LR.W with both ordering bits set.
constexpr uint32_t AMO(uint32_t funct5, uint32_t f3, uint32_t rs2, uint32_t aqrl) {
    return R(0x2F, 5, f3, 1, rs2, funct5 << 2 | aqrl);
}

// One-bit decoder outputs, as a mask.
enum : uint64_t {
    // The bit numbers are a contract with kFlagNames and with the pointer list in flags(): entry i
    // of both must stand for bit i here. The 64-bit underlying type is needed because FENCE and
    // the flags after it lie above bit 31.
    RDW = 1ull << 0, IMM = 1ull << 1, IMMS = 1ull << 2, IMMU = 1ull << 3, UNS = 1ull << 4, MUL = 1ull << 5,
    DIV = 1ull << 6, MDHI = 1ull << 7, MSU = 1ull << 8, MD = 1ull << 9, LR = 1ull << 10, SC = 1ull << 11,
    FPU = 1ull << 12, FRDW = 1ull << 13, FPSRC = 1ull << 14, FPRS3 = 1ull << 15, FMAH = 1ull << 16,
    FST = 1ull << 17, FSTD = 1ull << 18, BR = 1ull << 19, JMP = 1ull << 20, JREG = 1ull << 21,
    LINK = 1ull << 22, CTRL = 1ull << 23, REDIR = 1ull << 24, CSR = 1ull << 25, CSET = 1ull << 26,
    CCLR = 1ull << 27, ECALL = 1ull << 28, EBRK = 1ull << 29, MRET = 1ull << 30, WFI = 1ull << 31,
    FENCE = 1ull << 32, FENCEI = 1ull << 33, CUST = 1ull << 34, ILL = 1ull << 35,
};
// Indexed by flag bit number, so a new flag must go in at the same position here, in the enum and
// in flags().
const char* const kFlagNames[] = {"rd_write", "use_imm", "imm_s", "imm_u", "unsigned", "mul", "div",
    "muldiv_hi", "mul_su", "muldiv", "lr", "sc", "fpu", "frd_write", "fp_src", "fp_rs3", "fma_hold",
    "fstore", "fstore_data", "branch", "jump", "jump_reg", "link", "ctrl_xfer", "redirect", "csr",
    "csr_set", "csr_clear", "ecall", "ebreak", "mret", "wfi", "fence", "fence_i", "custom", "illegal"};

// One expected decode. Rows are filled by position, so fields may be left off only from the end: a
// branch row spells out 0x1E and five zeros to reach cond.
struct Row {
    const char* name;
    uint32_t word;
    uint64_t flags;
    // The value expected of words that select no ALU operation, such as loads, jumps and illegal
    // words. A default of 0 would not do, since 0 is the operation expected of ADD and ADDI.
    uint8_t alu = 0x1E;
    // For CSR instructions ld and st tell whether the register is read and written: CSRRW to x0
    // expects ld 0 and st 3, while CSRRS from x0 expects ld 3 and st 0, without the set flag.
    uint8_t ld = 0, st = 0, amo = 0, fpu_op = 0, rm = 0, cond = 0;
};

// Shared by the plain decode test and the memo test. The latter takes the first row as a word
// whose upper bits can change without changing its control word, so LUI has to stay first.
const std::vector<Row>& rows() {
    // Built once and kept, so references to rows stay valid for a whole test. The formula for FPU
    // operation words holds for the OP-FP rows too: FMSUB.D is 9 x 4 + 2 + 1 = 0x27 and FDIV.D is
    // 5 x 4 + 2 + 1 = 0x17. FMV rows leave that word 0 and do not set the FPU flag, since they use
    // ALU operations 0x18 and 0x19.
    static const std::vector<Row> table = {
        // RV32I
        {"LUI", U(0x37, 5, 0x12345), RDW | IMM | IMMU, 8},
        {"AUIPC", U(0x17, 5, 1), RDW | IMM | IMMU, 0},
        {"JAL", J(1, 0x100), RDW | JMP | LINK | CTRL | REDIR},
        {"JALR", I(0x67, 1, 0, 2, 4), RDW | JMP | JREG | LINK | CTRL | REDIR},
        {"BEQ", B(0, 1, 2, 8), BR | CTRL | REDIR, 0x1E, 0, 0, 0, 0, 0, 3},
        {"BNE", B(1, 1, 2, 8), BR | CTRL | REDIR, 0x1E, 0, 0, 0, 0, 0, 6},
        {"BLT", B(4, 1, 2, 8), BR | CTRL | REDIR, 0x1E, 0, 0, 0, 0, 0, 4},
        {"BGE", B(5, 1, 2, 8), BR | CTRL | REDIR, 0x1E, 0, 0, 0, 0, 0, 1},
        {"BLTU", B(6, 1, 2, 8), BR | CTRL | REDIR, 0x1E, 0, 0, 0, 0, 0, 5},
        {"BGEU", B(7, 1, 2, 8), BR | CTRL | REDIR, 0x1E, 0, 0, 0, 0, 0, 2},
        {"LB", I(0x03, 5, 0, 1, 4), RDW | IMM, 0x1E, 1},
        {"LH", I(0x03, 5, 1, 1, 4), RDW | IMM, 0x1E, 2},
        {"LW", I(0x03, 5, 2, 1, 4), RDW | IMM, 0x1E, 3},
        {"LBU", I(0x03, 5, 4, 1, 4), RDW | IMM, 0x1E, 5},
        {"LHU", I(0x03, 5, 5, 1, 4), RDW | IMM, 0x1E, 6},
        {"SB", S(0x23, 0, 1, 2, 4), IMM | IMMS, 0x1E, 0, 1},
        {"SH", S(0x23, 1, 1, 2, 4), IMM | IMMS, 0x1E, 0, 2},
        {"SW", S(0x23, 2, 1, 2, 4), IMM | IMMS, 0x1E, 0, 3},
        {"ADDI x0,x0,0", 0x00000013, RDW | IMM, 0},
        {"SLTI", I(0x13, 5, 2, 1, 0xFFF), RDW | IMM, 7},
        {"SLTIU", I(0x13, 5, 3, 1, 1), RDW | IMM | UNS, 7},
        {"XORI", I(0x13, 5, 4, 1, 1), RDW | IMM, 4},
        {"ORI", I(0x13, 5, 6, 1, 1), RDW | IMM, 2},
        {"ANDI", I(0x13, 5, 7, 1, 1), RDW | IMM, 3},
        {"SLLI", R(0x13, 5, 1, 1, 3, 0x00), RDW, 5},
        {"SRLI", R(0x13, 5, 5, 1, 3, 0x00), RDW, 6},
        {"SRAI", R(0x13, 5, 5, 1, 3, 0x20), RDW, 6},
        {"ADD", R(0x33, 5, 0, 1, 2, 0x00), RDW, 0},
        {"SUB", R(0x33, 5, 0, 1, 2, 0x20), RDW, 1},
        {"SLL", R(0x33, 5, 1, 1, 2, 0x00), RDW, 5},
        {"SLT", R(0x33, 5, 2, 1, 2, 0x00), RDW, 7},
        {"SLTU", R(0x33, 5, 3, 1, 2, 0x00), RDW | UNS, 7},
        {"XOR", R(0x33, 5, 4, 1, 2, 0x00), RDW, 4},
        {"SRL", R(0x33, 5, 5, 1, 2, 0x00), RDW, 6},
        {"SRA", R(0x33, 5, 5, 1, 2, 0x20), RDW, 6},
        {"OR", R(0x33, 5, 6, 1, 2, 0x00), RDW, 2},
        {"AND", R(0x33, 5, 7, 1, 2, 0x00), RDW, 3},
        {"FENCE iorw,iorw", I(0x0F, 0, 0, 0, 0xFF), FENCE},
        {"FENCE.I", 0x0000100F, BR | CTRL | REDIR | FENCE | FENCEI, 0x1E, 0, 0, 0, 0, 0, 7},
        // M
        {"MUL", R(0x33, 5, 0, 1, 2, 0x01), RDW | MD | MUL, 9},
        {"MULH", R(0x33, 5, 1, 1, 2, 0x01), RDW | MD | MUL | MDHI, 9},
        {"MULHSU", R(0x33, 5, 2, 1, 2, 0x01), RDW | MD | MUL | MDHI | MSU, 9},
        {"MULHU", R(0x33, 5, 3, 1, 2, 0x01), RDW | MD | MUL | MDHI | UNS, 9},
        {"DIV", R(0x33, 5, 4, 1, 2, 0x01), RDW | MD | DIV, 10},
        {"DIVU", R(0x33, 5, 5, 1, 2, 0x01), RDW | MD | DIV | UNS, 10},
        {"REM", R(0x33, 5, 6, 1, 2, 0x01), RDW | MD | DIV | MDHI, 10},
        {"REMU", R(0x33, 5, 7, 1, 2, 0x01), RDW | MD | DIV | MDHI | UNS, 10},
        // A (aq/rl bits ignored, rs2 free except for LR)
        {"LR.W", AMO(0x02, 2, 0, 3), RDW | IMM | LR, 0x1E, 3},
        {"SC.W", AMO(0x03, 2, 7, 1), RDW | IMM | SC, 0x1E, 0, 3},
        {"AMOSWAP.W", AMO(0x01, 2, 2, 2), RDW | IMM, 0x1E, 3, 0, 1},
        {"AMOADD.W", AMO(0x00, 2, 2, 0), RDW | IMM, 0x1E, 3, 0, 2},
        {"AMOAND.W", AMO(0x0C, 2, 2, 0), RDW | IMM, 0x1E, 3, 0, 3},
        {"AMOOR.W", AMO(0x08, 2, 2, 0), RDW | IMM, 0x1E, 3, 0, 4},
        {"AMOXOR.W", AMO(0x04, 2, 2, 0), RDW | IMM, 0x1E, 3, 0, 5},
        {"AMOMAX.W", AMO(0x14, 2, 2, 0), RDW | IMM, 0x1E, 3, 0, 6},
        {"AMOMIN.W", AMO(0x10, 2, 2, 0), RDW | IMM, 0x1E, 3, 0, 7},
        {"AMOMAXU.W", AMO(0x1C, 2, 2, 0), RDW | IMM, 0x1E, 3, 0, 8},
        {"AMOMINU.W", AMO(0x18, 2, 2, 0), RDW | IMM, 0x1E, 3, 0, 9},
        // System, Zicsr
        {"ECALL", 0x00000073, ECALL},
        {"EBREAK", 0x00100073, EBRK},
        {"WFI", 0x10500073, WFI | IMM | RDW, 0},
        {"MRET", 0x30200073, MRET | JMP | JREG | CTRL | REDIR},
        {"CSRRW x0", I(0x73, 0, 1, 5, 0x300), CSR, 0x1E, 0, 3},
        {"CSRRW x5", I(0x73, 5, 1, 6, 0x300), CSR | RDW, 0x1E, 3, 3},
        {"CSRRS rs1=x0", I(0x73, 5, 2, 0, 0x300), CSR | RDW, 0x1E, 3},
        {"CSRRS", I(0x73, 5, 2, 6, 0x300), CSR | RDW | CSET, 0x1E, 3, 3},
        {"CSRRC rs1=x0", I(0x73, 5, 3, 0, 0x300), CSR | RDW, 0x1E, 3},
        {"CSRRC", I(0x73, 5, 3, 6, 0x300), CSR | RDW | CCLR, 0x1E, 3, 3},
        {"CSRRWI x0", I(0x73, 0, 5, 3, 0x340), CSR | IMM, 0x1E, 0, 3},
        {"CSRRWI", I(0x73, 5, 5, 3, 0x340), CSR | IMM | RDW, 0x1E, 3, 3},
        {"CSRRSI zimm=0", I(0x73, 5, 6, 0, 0x340), CSR | IMM | RDW, 0x1E, 3},
        {"CSRRSI", I(0x73, 5, 6, 4, 0x340), CSR | IMM | RDW | CSET, 0x1E, 3, 3},
        {"CSRRCI", I(0x73, 5, 7, 1, 0x340), CSR | IMM | RDW | CCLR, 0x1E, 3, 3},
        // GNSS custom-0
        {"custom-0", R(0x0B, 3, 5, 1, 2, 0x7F), CUST | RDW},
        // F, D loads and stores (no FPU operation)
        {"FLW", I(0x07, 1, 2, 2, 8), IMM | FRDW, 0x1E, 3},
        {"FLD", I(0x07, 1, 3, 2, 8), IMM | FRDW, 0x1E, 7},
        {"FSW", S(0x27, 2, 2, 3, 8), IMM | IMMS | FST | FSTD | FPSRC, 0x1E, 0, 3},
        {"FSD", S(0x27, 3, 2, 3, 8), IMM | IMMS | FST | FSTD | FPSRC, 0x1E, 0, 7},
        // Fused multiply-add: operation word = number x 4 + double x 2 + 1, rm = funct3
        {"FMADD.S", R4(0x43, 1, 7, 2, 3, 4, 0), FPU | FRDW | FPSRC | FPRS3 | FMAH, 0x1E, 0, 0, 0, 0x21, 7},
        {"FMSUB.D", R4(0x47, 1, 0, 2, 3, 4, 1), FPU | FRDW | FPSRC | FPRS3 | FMAH, 0x1E, 0, 0, 0, 0x27, 0},
        {"FNMADD.S", R4(0x4F, 1, 1, 2, 3, 4, 0), FPU | FRDW | FPSRC | FPRS3 | FMAH, 0x1E, 0, 0, 0, 0x29, 1},
        {"FNMSUB.D", R4(0x4B, 1, 2, 2, 3, 4, 1), FPU | FRDW | FPSRC | FPRS3 | FMAH, 0x1E, 0, 0, 0, 0x2F, 2},
        // OP-FP
        {"FADD.S rm=5", R(0x53, 1, 5, 2, 3, 0x00), FPU | FRDW | FPSRC, 0x1E, 0, 0, 0, 0x09, 5},
        {"FSUB.D", R(0x53, 1, 0, 2, 3, 0x05), FPU | FRDW | FPSRC, 0x1E, 0, 0, 0, 0x0F, 0},
        {"FMUL.S rm=7", R(0x53, 1, 7, 2, 3, 0x08), FPU | FRDW | FPSRC, 0x1E, 0, 0, 0, 0x11, 7},
        {"FDIV.D", R(0x53, 1, 3, 2, 3, 0x0D), FPU | FRDW | FPSRC, 0x1E, 0, 0, 0, 0x17, 3},
        {"FSGNJN.S", R(0x53, 1, 1, 2, 3, 0x10), FPU | FRDW | FPSRC, 0x1E, 0, 0, 0, 0x05, 1},
        {"FMAX.D", R(0x53, 1, 1, 2, 3, 0x15), FPU | FRDW | FPSRC, 0x1E, 0, 0, 0, 0x1B, 1},
        {"FSQRT.S rs2=3", R(0x53, 1, 0, 2, 3, 0x2C), FPU | FRDW | FPSRC, 0x1E, 0, 0, 0, 0x1D, 0},
        {"FCVT.D.S", R(0x53, 1, 0, 2, 0, 0x21), FPU | FRDW | FPSRC, 0x1E, 0, 0, 0, 0x43, 0},
        {"FCVT.S.D", R(0x53, 1, 0, 2, 1, 0x20), FPU | FRDW | FPSRC, 0x1E, 0, 0, 0, 0x41, 0},
        {"FCVT.S.D as 0x21", R(0x53, 1, 0, 2, 1, 0x21), FPU | FRDW | FPSRC, 0x1E, 0, 0, 0, 0x41, 0},
        {"FCVT.D.S as 0x20", R(0x53, 1, 0, 2, 0, 0x20), FPU | FRDW | FPSRC, 0x1E, 0, 0, 0, 0x43, 0},
        {"FEQ.S", R(0x53, 5, 2, 2, 3, 0x50), FPU | FPSRC | RDW, 0x1A, 0, 0, 0, 0x49, 2},
        {"FLT.D", R(0x53, 5, 1, 2, 3, 0x51), FPU | FPSRC | RDW, 0x1A, 0, 0, 0, 0x4B, 1},
        {"FCVT.W.S", R(0x53, 5, 1, 2, 0, 0x60), FPU | FPSRC | RDW, 0x1A, 0, 0, 0, 0x31, 1},
        {"FCVT.WU.D", R(0x53, 5, 1, 2, 1, 0x61), FPU | FPSRC | RDW, 0x1A, 0, 0, 0, 0x37, 1},
        {"FCVT.S.W", R(0x53, 1, 0, 5, 0, 0x68), FPU | FRDW, 0x1E, 0, 0, 0, 0x39, 0},
        {"FCVT.D.WU", R(0x53, 1, 0, 5, 1, 0x69), FPU | FRDW, 0x1E, 0, 0, 0, 0x3F, 0},
        {"FCLASS.S rs2=5", R(0x53, 5, 1, 2, 5, 0x70), FPU | FPSRC | RDW, 0x1A, 0, 0, 0, 0x45, 1},
        {"FCLASS.D", R(0x53, 5, 1, 2, 0, 0x71), FPU | FPSRC | RDW, 0x1A, 0, 0, 0, 0x47, 1},
        {"FMV.X.W", R(0x53, 5, 0, 2, 0, 0x70), FPSRC | RDW, 0x18},
        {"FMV.X.W as 0x71", R(0x53, 5, 0, 2, 0, 0x71), FPSRC | RDW, 0x18},
        {"FMV.W.X", R(0x53, 1, 0, 5, 0, 0x78), FRDW, 0x19},
        // Illegal: the decoder sets id_illegal and nothing else
        {"zero word", 0x00000000, ILL},
        {"all ones", 0xFFFFFFFF, ILL},
        {"16-bit form", 0x00004501, ILL},
        {"SLLI funct7 0x20", R(0x13, 5, 1, 1, 3, 0x20), ILL},
        {"SRLI funct7 0x01", R(0x13, 5, 5, 1, 3, 0x01), ILL},
        {"OP funct7 0x02", R(0x33, 5, 0, 1, 2, 0x02), ILL},
        {"OP funct7 0x20 funct3 1", R(0x33, 5, 1, 1, 2, 0x20), ILL},
        {"LD", I(0x03, 5, 3, 1, 0), ILL},
        {"LWU", I(0x03, 5, 6, 1, 0), ILL},
        {"SD", S(0x23, 3, 1, 2, 0), ILL},
        {"branch funct3 2", B(2, 1, 2, 8), ILL},
        {"branch funct3 3", B(3, 1, 2, 8), ILL},
        {"JALR funct3 1", I(0x67, 1, 1, 2, 4), ILL},
        {"FENCE rd=1", I(0x0F, 1, 0, 0, 0xFF), ILL},
        {"FENCE rs1=1", I(0x0F, 0, 0, 1, 0xFF), ILL},
        {"FENCE bits 31:28", I(0x0F, 0, 0, 0, 0x8FF), ILL},
        {"FENCE.I imm bit", 0x0010100F, ILL},
        {"FENCE.I rd=1", 0x0000108F, ILL},
        {"ECALL rs1=1", 0x00008073, ILL},
        {"EBREAK rd=1", 0x001000F3, ILL},
        {"SRET", 0x10200073, ILL},
        {"URET", 0x00200073, ILL},
        {"SYSTEM funct3 4", I(0x73, 5, 4, 1, 0x300), ILL},
        {"LR.W rs2=1", AMO(0x02, 2, 1, 0), ILL},
        {"AMOADD.D", AMO(0x00, 3, 2, 0), ILL},
        {"LR.D", AMO(0x02, 3, 0, 0), ILL},
        {"AMO funct5 0x05", AMO(0x05, 2, 2, 0), ILL},
        {"FLH", I(0x07, 1, 1, 2, 8), ILL},
        {"FSQ", S(0x27, 4, 2, 3, 8), ILL},
        {"FMADD fmt 2", R4(0x43, 1, 0, 2, 3, 4, 2), ILL},
        {"FNMSUB fmt 3", R4(0x4B, 1, 0, 2, 3, 4, 3), ILL},
        {"FADD.H", R(0x53, 1, 0, 2, 3, 0x02), ILL},
        {"FCVT.S.D rs2=2", R(0x53, 1, 0, 2, 2, 0x20), ILL},
        {"FCVT.W.S rs2=2", R(0x53, 5, 0, 2, 2, 0x60), ILL},
        {"FCVT.S.W rs2=3", R(0x53, 1, 0, 2, 3, 0x68), ILL},
        {"FCLASS rs2=16", R(0x53, 5, 1, 2, 16, 0x70), ILL},
        {"FMV.X.W rs2=1", R(0x53, 5, 0, 2, 1, 0x70), ILL},
        {"FMV.X.W funct3 2", R(0x53, 5, 2, 2, 0, 0x70), ILL},
        {"FMV.W.X funct7 0x79", R(0x53, 1, 0, 5, 0, 0x79), ILL},
        {"custom-1", R(0x2B, 1, 0, 2, 3, 0), ILL},
        {"custom-2", R(0x5B, 1, 0, 2, 3, 0), ILL},
        {"custom-3", R(0x7B, 1, 0, 2, 3, 0), ILL},
    };
    return table;
}

// Drives hart 0's decode step one clock at a time and reads its registered outputs back as one
// mask that can be compared with a table row. Inputs a test sets stay set between decodes, so each
// test must clear what it no longer wants.
class Decoder : public HartFixture {
protected:
    // Presents the word as the first of the fetched pair and clocks once, after which the id_
    // outputs describe it. The tag hit is cleared because its bit 1 would select the second word
    // instead.
    void decode(uint32_t word) {
        c.if_word0[0] = word;
        c.if_tag_hit[0] = 0;
        decode_edge();
    }
    // Packs the one-bit outputs of hart 0 into the mask layout of the flag enum. Comparing the
    // whole mask also catches flags that are set but should not be.
    uint64_t flags() const {
        // Same order as the enum: the position in this list becomes the bit number.
        const uint8_t* bits[] = {c.id_rd_write, c.id_use_imm, c.id_imm_s, c.id_imm_u, c.id_unsigned, c.id_mul,
            c.id_div, c.id_muldiv_hi, c.id_mul_su, c.id_muldiv, c.id_lr, c.id_sc, c.id_fpu, c.id_frd_write,
            c.id_fp_src, c.id_fp_rs3, c.id_fma_hold, c.id_fstore, c.id_fstore_data, c.id_branch, c.id_jump,
            c.id_jump_reg, c.id_link, c.id_ctrl_xfer, c.id_redirect, c.id_csr, c.id_csr_set, c.id_csr_clear,
            c.id_ecall, c.id_ebreak, c.id_mret, c.id_wfi, c.id_fence, c.id_fence_i, c.id_custom, c.id_illegal};
        uint64_t m = 0;
        for (unsigned i = 0; i < sizeof bits / sizeof bits[0]; ++i) {
            // The mask keeps just zero or nonzero, so an output of 2 would pass for a set flag
            // without this check. The failure is recorded and the remaining flags are still
            // gathered.
            if (bits[i][0] > 1) ADD_FAILURE() << kFlagNames[i] << " is not a single bit";
            if (bits[i][0]) m |= 1ull << i;
        }
        return m;
    }
    // The control word of a table row: its flags, operation fields and condition.
    void expectRow(const Row& r) {
        // Read once so that the comparison and its message show the same outputs.
        const uint64_t got = flags();
        EXPECT_EQ(got, r.flags) << "set: " << names(got) << "| expected: " << names(r.flags);
        EXPECT_EQ(c.id_alu_op[0], r.alu);
        EXPECT_EQ(c.id_load_type[0], r.ld);
        EXPECT_EQ(c.id_store_type[0], r.st);
        EXPECT_EQ(c.id_amo_op[0], r.amo);
        EXPECT_EQ(c.id_fpu_op[0], r.fpu_op);
        EXPECT_EQ(c.id_fpu_rm[0], r.rm);
        EXPECT_EQ(c.id_branch_cond[0], r.cond);
    }
    // Turns a mask into readable failure text, lowest bit first. RDW | IMM becomes "rd_write
    // use_imm ".
    static std::string names(uint64_t m) {
        std::string s;
        // The bound is the number of flags and of entries in kFlagNames; it must grow with them.
        for (unsigned i = 0; i < 36; ++i)
            if (m >> i & 1) s += std::string(kFlagNames[i]) + " ";
        return s.empty() ? "(none)" : s;
    }
};

// Each row is decoded straight after the one before, so a flag or operation field left over from
// the previous instruction also shows up as a mismatch.
TEST_F(Decoder, ControlWordOfEveryEncodingClass) {
    for (const Row& r : rows()) {
        SCOPED_TRACE(r.name);
        decode(r.word);
        expectRow(r);
        // The raw word must come through whole for illegal encodings as well.
        EXPECT_EQ(c.id_instr[0], r.word);
        // The index is bits 11:7 whatever the format, even where they hold an immediate: the
        // branches with offset 8 give 8 here although they write no register.
        EXPECT_EQ(c.id_rd[0], (r.word >> 7) & 0x1F);
        // The SYSTEM opcode reads its CSR write value through the second index.
        const uint32_t rs2 = (r.word & 0x7F) == 0x73 ? (r.word >> 15) & 0x1F : (r.word >> 20) & 0x1F;
        // CSRRW x0 shows the difference: its rs1 field is 5, while bits 24:20, part of the CSR
        // number 0x300, are 0. The expected index is 5.
        EXPECT_EQ(c.id_rs2_index[0], rs2);
    }
}

// The decoder's memo (beside the instances): a word decoded again takes the kept control word, a
// word whose entry another word took is decoded anew, a trap entry leaves the memo alone, and a
// model that runs every block in full decodes every word. Every outcome equals the table's.
TEST_F(Decoder, KeptControlWordsEqualAFreshDecode) {
    // A reference, so that later reads of the counter see the live value. The count goes up by one
    // for each decode answered from the memo.
    const HartDecodeMemo& memo = syms_->decodeMemo;
    for (const Row& r : rows()) {
        SCOPED_TRACE(r.name);
        decode(r.word);
        expectRow(r);
        // Sampled between the two decodes: the assertion concerns the second one, whatever the
        // first one found in the memo.
        const std::uint64_t hits = memo.parts.kept;
        decode(r.word);  // the same word again: from the memo
        EXPECT_EQ(memo.parts.kept, hits + 1);
        expectRow(r);
    }

    // Two words of one entry take it in turn: each decode of the other word is a fresh one.
    const Row& add = rows().front();  // LUI: the upper bits are its immediate
    // A copy of the LUI row whose word is replaced below; its expected flags and fields still
    // apply.
    Row other = add;
    // Looks for another LUI word that falls in the same memo entry. Starting at 1 guarantees a
    // different word, and the shift by 15 changes bits 15 to 30, all inside the immediate, leaving
    // opcode and rd alone.
    for (uint32_t i = 1; i < 0x10000; ++i) {
        other.word = add.word ^ (i << 15);
        if (HartDecodeMemo::slot(other.word) == HartDecodeMemo::slot(add.word)) break;
    }
    // If the search ran out, the last candidate would map to a different entry and the steps below
    // would prove nothing, so the test stops here.
    ASSERT_EQ(HartDecodeMemo::slot(other.word), HartDecodeMemo::slot(add.word));
    ASSERT_NE(other.word, add.word);
    std::uint64_t hits = memo.parts.kept;
    // The cast gives the list a single element type, as &other alone would be a pointer to a
    // non-const Row.
    for (const Row* r : {&add, static_cast<const Row*>(&other), &add, static_cast<const Row*>(&other)}) {
        decode(r->word);
        expectRow(*r);
    }
    // An unchanged count means that none of the four decodes was answered from the memo.
    EXPECT_EQ(memo.parts.kept, hits);

    // A trap entry neither reads nor changes the kept words.
    c.exc_entry_q[0] = 1;
    // The entry holds the other word at this point. Decoding the LUI word under a trap must yield
    // the forced jump and not a control word from the memo.
    decode(add.word);
    EXPECT_EQ(flags(), JMP);
    c.exc_entry_q[0] = 0;
    decode(other.word);
    // This hit proves that the trap decode did not store its own word: that word maps to the same
    // entry and would have pushed the other one out.
    EXPECT_EQ(memo.parts.kept, hits + 1);
    expectRow(other);

    // A model that runs every block in full decodes every word and keeps nothing.
    hits = memo.parts.kept;
    // Stays set to the end of the test, so this part has to come last.
    syms_->runAllBlocks = true;
    for (const Row& r : rows()) {
        SCOPED_TRACE(r.name);
        decode(r.word);
        // The repeat is the case that would be answered from the memo in the normal mode, so it is
        // the one that shows the memo is bypassed.
        decode(r.word);
        expectRow(r);
    }
    EXPECT_EQ(memo.parts.kept, hits);
}

// Two different instructions are offered at once, a NOP and an ECALL, so the instruction register
// tells which one was taken.
TEST_F(Decoder, SecondWordOfThePairIsSelectedByTagHitBitOne) {
    c.if_word0[0] = 0x00000013;
    c.if_word1[0] = 0x00000073;
    // All four values are tried to show that bit 0 has no say: 0 and 1 take the first word, 2 and
    // 3 the second.
    for (uint8_t hit : {0, 1, 2, 3}) {
        c.if_tag_hit[0] = hit;
        decode_edge();
        EXPECT_EQ(c.id_instr[0], (hit & 2) ? 0x00000073u : 0x00000013u) << int(hit);
    }
}

TEST_F(Decoder, TargetsOfJumpsAndBranches) {
    // The base is twice id_pc, so 0x80 here stands for byte address 0x100. The relative targets
    // below are all counted from there.
    c.id_pc[0] = 0x80;
    decode(J(1, 0x1000));
    EXPECT_EQ(c.id_target_base[0], 0x100u);
    EXPECT_EQ(c.id_target_offset[0], 0x1000u);
    EXPECT_EQ(c.id_target[0], 0x1100u);

    decode(J(0, 0xFFFFFFF8u));  // backwards
    // 0x100 - 8 = 0xF8: the immediate must be sign-extended before the addition.
    EXPECT_EQ(c.id_target[0], 0xF8u);

    decode(B(0, 1, 2, 0xFFFFFFF0u));
    // 0x100 - 16 = 0xF0.
    EXPECT_EQ(c.id_target[0], 0xF0u);

    // FENCE.I is a branch to its own address.
    decode(0x0000100F);
    // The offset is 0, so the target is the base itself.
    EXPECT_EQ(c.id_target[0], 0x100u);

    // JALR: rs1 value plus the I immediate, bit 0 kept.
    c.id_rs1_value[0] = 0x1001;
    // An immediate of 0 lets the register value show through unchanged. The base is now the rs1
    // value, and id_pc no longer takes part.
    decode(I(0x67, 1, 0, 2, 0));
    EXPECT_EQ(c.id_target[0], 0x1001u);
    decode(I(0x67, 1, 0, 2, 0xFFC));
    // 0xFFC is -4, so 0x1001 - 4 = 0xFFD.
    EXPECT_EQ(c.id_target[0], 0xFFDu);

    // MRET takes the same form; the next-PC logic uses the CSR file's return address instead.
    decode(0x30200073);
    EXPECT_EQ(c.id_target_base[0], 0x1001u);

    // Every other instruction has no target.
    decode(I(0x13, 5, 0, 1, 0x7FF));
    // The ADDI carries the immediate 0x7FF, which would show up here if the offset were not gated
    // by the kind of instruction.
    EXPECT_EQ(c.id_target[0], 0u);
    EXPECT_EQ(c.id_target_offset[0], 0u);
}

// With a redirect under way in execute, the instruction in decode must not start one of its own.
// The two requests are withheld, while the fields describing the instruction keep their normal
// values.
TEST_F(Decoder, RedirectShadowDropsBranchAndJumpOnly) {
    c.id_pc[0] = 0x80;
    c.ex_redirect[0] = 1;
    decode(B(1, 1, 2, 8));
    EXPECT_EQ(c.id_branch[0], 0);
    EXPECT_EQ(c.id_redirect[0], 0);
    EXPECT_EQ(c.id_ctrl_xfer[0], 1);
    EXPECT_EQ(c.id_branch_cond[0], 6);
    // 0x100 + 8: the target is still computed in the shadow.
    EXPECT_EQ(c.id_target[0], 0x108u);

    decode(I(0x67, 1, 0, 2, 4));
    // The register-jump and link flags stay set below, so id_jump alone shows that the jump was
    // dropped.
    EXPECT_EQ(c.id_jump[0], 0);
    EXPECT_EQ(c.id_jump_reg[0], 1);
    EXPECT_EQ(c.id_link[0], 1);
    EXPECT_EQ(c.id_redirect[0], 0);
}

// Whatever word sits in decode during a trap entry, the control word is reduced to the jump flag,
// so nothing of the displaced instruction can take effect.
TEST_F(Decoder, TrapEntryTurnsAnyWordIntoAForcedJump) {
    c.id_pc[0] = 0x40;
    c.exc_entry_q[0] = 1;
    // An illegal word, a multiply, a fused multiply-add and a JAL. The JAL has to come last,
    // because the target check after the loop uses the word decoded last: 2 x 0x40 + 0x20 = 0xA0.
    for (uint32_t w : {0x00000000u, R(0x33, 5, 0, 1, 2, 0x01), R4(0x43, 1, 7, 2, 3, 4, 0), J(1, 0x20)}) {
        SCOPED_TRACE(w);
        decode(w);
        EXPECT_EQ(c.trap_entry[0], 1);
        // For the zero word this also means that no illegal flag is raised, and for the multiply
        // that no register write is.
        EXPECT_EQ(flags(), JMP) << names(flags());
        EXPECT_EQ(c.id_alu_op[0], 0x1E);
        EXPECT_EQ(c.id_fpu_op[0], 0);
        // The register index is not blanked; what keeps the register file unchanged is the missing
        // write flag.
        EXPECT_EQ(c.id_rd[0], (w >> 7) & 0x1F);
    }
    EXPECT_EQ(c.id_target[0], 0xA0u);  // JAL form: 2 x id_pc + J immediate of the word

    // Cleared first, so that the interrupt entry alone must produce the same result.
    c.exc_entry_q[0] = 0;
    c.irq_entry_q[0] = 1;
    decode(0x00000000);
    EXPECT_EQ(c.trap_entry[0], 1);
    EXPECT_EQ(flags(), JMP);
}

// The hold request has to drop once execute reports that it is holding, or the same instruction
// would ask for the extra cycle again.
TEST_F(Decoder, FusedMultiplyAddRequestsOneExtraCycle) {
    decode(R4(0x43, 1, 0, 2, 3, 4, 0));
    EXPECT_EQ(c.id_fma_hold[0], 1);
    c.ex_fma_hold[0] = 1;
    decode(R4(0x43, 1, 0, 2, 3, 4, 0));
    EXPECT_EQ(c.id_fma_hold[0], 0);
    // The third operand is still selected in the second cycle; the request flag is what changes.
    EXPECT_EQ(c.id_fp_rs3[0], 1);
}

TEST_F(Decoder, Rs1ClearFlag) {
    // Each case places a destination index in one or more later stages and says whether rs1 of the
    // instruction in decode is free of them.
    struct Case {
        uint32_t rs1;
        // A matching index counts just when its stage is live: the commit gate for execute, the
        // valid bits for memory and write-back.
        uint8_t gate, ex_src2, mem_valid, mem_rd, wb_valid, wb_rd;
        uint8_t clear;
    };
    // The cases come in pairs that differ in the live bit. With rs1 = x3 and execute index 3, gate
    // 1 gives 0 and gate 0 gives 1. In the first case all three stages are live with index 0, and
    // x0 is still clear.
    const Case cases[] = {
        {0, 1, 0, 1, 0, 1, 0, 1},   // x0 never waits
        {2, 0, 0, 0, 0, 1, 2, 0},   // write-back stage writes x2
        {2, 0, 0, 0, 0, 0, 2, 1},   // ... but is not valid
        {3, 1, 3, 0, 0, 0, 0, 0},   // execute stage, gated
        {3, 0, 3, 0, 0, 0, 0, 1},   // ... gate closed
        {4, 0, 0, 1, 4, 0, 0, 0},   // memory stage
        {4, 0, 0, 0, 4, 0, 0, 1},
        {5, 1, 6, 1, 7, 1, 8, 1},   // no stage writes x5
    };
    for (const Case& t : cases) {
        c.commit_gate_q[0] = t.gate;
        // This is the index compared for the execute stage, whatever its name suggests.
        c.ex_src2_idx[0] = t.ex_src2;
        c.mem_valid[0] = t.mem_valid;
        c.alu_int_rd[0] = t.mem_rd;
        c.wb_valid[0] = t.wb_valid;
        c.wb_rd[0] = t.wb_rd;
        // A JALR with the rs1 under test; the stage inputs are set before the edge so that the
        // flag reflects them.
        decode(I(0x67, 1, 0, t.rs1, 0));
        EXPECT_EQ(c.id_rs1_clear[0], t.clear) << "rs1 x" << t.rs1;
    }
}

TEST_F(Decoder, MemoryStageAlignmentAndBankWindow) {
    struct Case {
        uint8_t lt, st;
        uint32_t addr;
        uint8_t load_mis, store_mis;
    };
    // The types are those of the decode table: 1 and 5 bytes, 2 and 6 halfwords, 3 words, 7
    // doublewords. Bytes are aligned at any address. A doubleword needs a multiple of 8, so
    // 0x40000004 is misaligned for type 7 but fine for type 3.
    const Case cases[] = {
        {2, 0, 0x40000001, 1, 0}, {6, 0, 0x40000003, 1, 0}, {3, 0, 0x40000002, 1, 0}, {3, 0, 0x40000004, 0, 0},
        {1, 0, 0x40000003, 0, 0}, {5, 0, 0x40000003, 0, 0}, {7, 0, 0x40000004, 1, 0}, {7, 0, 0x40000008, 0, 0},
        {0, 2, 0x40000001, 0, 1}, {0, 3, 0x40000002, 0, 1}, {0, 7, 0x40000004, 0, 1}, {0, 1, 0x40000001, 0, 0},
    };
    for (const Case& t : cases) {
        // The alignment verdict comes from the memory stage's types. The execute type set further
        // down merely marks an access, so that the address register loads.
        c.mem_load_type[0] = t.lt;
        c.mem_store_type[0] = t.st;
        c.ex_to_mem[0] = 1;
        c.ex_next_addr[0] = t.addr;
        c.ex_load_type[0] = 1;  // the address loads with the execute-to-memory advance of an access
        decode_edge();
        // Asserted first, because the two flags would say nothing about this case if the address
        // had not been loaded.
        ASSERT_EQ(c.mem_addr[0], t.addr);
        EXPECT_EQ(c.mem_load_misaligned[0], t.load_mis) << int(t.lt) << " @" << std::hex << t.addr;
        EXPECT_EQ(c.mem_store_misaligned[0], t.store_mis) << int(t.st) << " @" << std::hex << t.addr;
    }

    // A word load, with the store type left by the last case cleared. The enables that load the
    // address are still set from the loop above.
    c.mem_load_type[0] = 3;
    c.mem_store_type[0] = 0;
    c.mem_bank[0] = 1;
    c.mem_load_req[0] = 1;
    // The last word inside the window and the first one past it: 0xD0000000 + 0x8000 is the end.
    for (uint32_t addr : {0xD0007FFCu, 0xD0008000u}) {
        c.ex_next_addr[0] = addr;
        decode_edge();
        const uint8_t fault = addr >= 0xD0008000u;
        EXPECT_EQ(c.mem_bank_range_fault[0], fault) << std::hex << addr;
        EXPECT_EQ(c.mem_illegal_access[0], fault) << std::hex << addr;
    }
    // The address still lies past the end, so the missing request is what clears the fault.
    c.mem_load_req[0] = 0;  // no request: no fault
    decode_edge();
    EXPECT_EQ(c.mem_bank_range_fault[0], 0);
}

TEST_F(Decoder, MemoryAddressLoadsOnlyForAccessesAndDoublewordPhases) {
    c.ex_next_addr[0] = 0x1234;
    // The advance on its own must not load the address register; the other tests pair it with an
    // execute load or store type.
    c.ex_to_mem[0] = 1;  // an advance of an instruction that is no access
    decode_edge();
    EXPECT_EQ(c.mem_addr[0], 0u);
    c.ex_to_mem[0] = 0;
    // The first phase loads the address without any stage advance and raises the flag that marks
    // the second word as due.
    c.bank_ld64_next[0] = 1;  // first word of a doubleword load
    decode_edge();
    EXPECT_EQ(c.mem_addr[0], 0x1234u);
    EXPECT_EQ(c.mem_dword_ld_hi[0], 1);
    c.bank_ld64_next[0] = 0;
    c.ex_next_addr[0] = 0x1238;  // the second word's address
    // The enable is already low again. The flag left by the previous edge is what lets the second
    // address in, and it drops in the same step.
    decode_edge();
    EXPECT_EQ(c.mem_addr[0], 0x1238u);
    EXPECT_EQ(c.mem_dword_ld_hi[0], 0);
    c.ex_next_addr[0] = 0x5000;
    decode_edge();
    // Both phases are over, so 0x5000 is ignored and the second word's address is held.
    EXPECT_EQ(c.mem_addr[0], 0x1238u);
}

TEST_F(Decoder, StoreConditionalBehindARedirectIsDropped) {
    // A store-conditional moves from execute to memory in the same cycle in which the instruction
    // ahead of it redirects fetch. It is on the wrong path and must not arrive.
    c.ex_sc[0] = 1;
    c.ex_to_mem[0] = 1;
    c.ex_to_mem_valid[0] = 1;
    c.mem_redirect[0] = 1;  // the instruction ahead redirected fetch
    decode_edge();
    EXPECT_EQ(c.mem_sc[0], 0);
    c.ex_redirect[0] = 0;
    c.mem_redirect[0] = 0;
    // The store-conditional is still offered by execute, so this edge shows the normal advance
    // without a redirect.
    decode_edge();
    EXPECT_EQ(c.mem_sc[0], 1);
    // The advance is closed and retire opened, so the flag moves on from memory to write-back.
    c.ex_to_mem[0] = 0;
    c.retire[0] = 1;
    decode_edge();
    EXPECT_EQ(c.wb_sc[0], 1);
}

TEST_F(Decoder, ExecuteStageTakesTheDecoderOutputsOnItsLoadEnable) {
    decode(AMO(0x03, 2, 2, 0));  // SC.W
    c.target_misaligned[0] = 1;
    // With the load enable still low, execute must ignore the decoded SC.W.
    decode_edge();
    EXPECT_EQ(c.ex_sc[0], 0);
    // Enabling the load is the one change; the values that follow match the SC.W row of the table,
    // with store type 3 and ALU operation 0x1E.
    c.id_to_ex[0] = 1;
    decode_edge();
    EXPECT_EQ(c.ex_sc[0], 1);
    EXPECT_EQ(c.ex_store_type[0], 3);
    EXPECT_EQ(c.ex_alu_op[0], 0x1E);
    // The misalignment flag was set by hand and has to travel with the instruction.
    EXPECT_EQ(c.ex_target_misaligned[0], 1);
}

TEST_F(Decoder, WriteBackAddressClass) {
    // One address per class and two that belong to none; exactly the listed flag may be set.
    const struct {
        uint32_t addr;
        uint8_t bank, apb, local;
    } cases[] = {{0xD0000010, 1, 0, 0}, {0xE0001000, 0, 1, 0}, {0xF0030C00, 0, 0, 1}, {0x40000000, 0, 0, 0},
                 {0x00000100, 0, 0, 0}};
    for (const auto& t : cases) {
        c.cm_addr[0] = t.addr;
        // Any load type other than 0 would do as a sign that a load is in write-back.
        c.wb_load_type[0] = 3;
        decode_edge();
        EXPECT_EQ(c.wb_ld_bank[0], t.bank) << std::hex << t.addr;
        EXPECT_EQ(c.wb_ld_apb[0], t.apb) << std::hex << t.addr;
        EXPECT_EQ(c.wb_ld_local[0], t.local) << std::hex << t.addr;
        c.wb_load_type[0] = 0;
        decode_edge();
        // The address is unchanged, so this shows that without a load no class is reported. The OR
        // checks all three flags at once.
        EXPECT_EQ(c.wb_ld_bank[0] | c.wb_ld_apb[0] | c.wb_ld_local[0], 0);
    }
}

TEST_F(Decoder, TrapValueSourcesInPriorityOrder) {
    // Each candidate source gets a different value, so the trap value tells which one was picked.
    // Conditions are then removed or added one by one, and the next source in the order must take
    // over.
    c.cm_rom_ram_addr[0] = 0x40000010;
    c.cm_addr[0] = 0xD0008000;
    c.cm_last_instr[0] = 0xFFFFFFFF;  // the word of the retired instruction, not the memory stage's
    c.alu_instr[0] = 0x00000013;
    c.pipe_trap_pc[0] = 0x00000200;
    c.trap_cause[0] = 2;
    c.wb_fault[0] = 1;
    c.trap_pc_hold[0] = 1;
    decode_edge();
    // The hold wins although a write-back fault is pending too, and it also shows as hart 0's bit
    // of the debug mode.
    EXPECT_EQ(c.hart_trap_value[0], 0x40000010u);
    EXPECT_EQ(c.hart_debug_mode & 1, 1);
    c.trap_pc_hold[0] = 0;
    decode_edge();
    // Without the hold, the pending fault selects the data address.
    EXPECT_EQ(c.hart_trap_value[0], 0xD0008000u);
    EXPECT_EQ(c.hart_debug_mode & 1, 0);
    c.mem_fetch_fault[0] = 1;  // a faulting fetch reports no data address
    decode_edge();
    // With the data address ruled out, cause 2 selects the instruction word. The other instruction
    // register holds 0x13 and would be noticed.
    EXPECT_EQ(c.hart_trap_value[0], 0xFFFFFFFFu);
    c.trap_cause[0] = 0x80000002u;  // only the low byte is looked at
    decode_edge();
    EXPECT_EQ(c.hart_trap_value[0], 0xFFFFFFFFu);
    // Again low byte 2, this time with bit 8 set, so the same word is expected.
    c.trap_cause[0] = 0x102;
    decode_edge();
    EXPECT_EQ(c.hart_trap_value[0], 0xFFFFFFFFu);
    c.trap_cause[0] = 3;
    decode_edge();
    // Cause 3 selects the trap PC.
    EXPECT_EQ(c.hart_trap_value[0], 0x200u);
}

// Asserting reset takes effect at the next edge, whereas releasing it must be seen at four edges
// in a row before the derived resets go high.
TEST_F(Decoder, ResetSynchronisersReleaseAtTheFourthEdge) {
    c.hart_rstn[0] = 0;
    decode_edge();
    EXPECT_EQ(c.hart_mem_rstn[0], 0);
    EXPECT_EQ(c.hart_ise_rstn[0], 0);
    c.hart_rstn[0] = 1;
    // Three edges after release both outputs must still be low; a shorter chain would fail here.
    for (int edge = 1; edge <= 3; ++edge) {
        decode_edge();
        EXPECT_EQ(c.hart_mem_rstn[0], 0) << "edge " << edge;
        EXPECT_EQ(c.hart_ise_rstn[0], 0) << "edge " << edge;
    }
    decode_edge();
    EXPECT_EQ(c.hart_mem_rstn[0], 1);
    EXPECT_EQ(c.hart_ise_rstn[0], 1);
    // Asserted again from the released state: a single edge is enough, with no four-edge delay in
    // this direction.
    c.hart_rstn[0] = 0;
    decode_edge();
    EXPECT_EQ(c.hart_mem_rstn[0], 0);
    EXPECT_EQ(c.hart_ise_rstn[0], 0);
}

TEST_F(Decoder, FetchErrorMarksTheLoadedInstructionUnlessItFollowsATrap) {
    // Bit 0 belongs to hart 0. It stays raised for the whole test, so the flag can clear only
    // because of the trap.
    c.hart_fetch_error = 0x1;
    // Lets decode load an instruction at each edge; the fault mark is taken with that load.
    c.id_step_b[0] = 1;
    decode_edge();
    EXPECT_EQ(c.id_fetch_fault[0], 1);
    c.exc_entry_q[0] = 1;  // trap_entry now 1: the next load records it
    decode_edge();          // trap_entry becomes 1 after this edge
    decode_edge();          // trap_entry_q := 1
    EXPECT_EQ(c.trap_entry_q[0], 1);
    // This load happens with trap_entry_q already 1, so the instruction is not marked although the
    // error bit is still up.
    decode_edge();
    EXPECT_EQ(c.id_fetch_fault[0], 0);
}

// The request signals are shared by all harts, either as one element or as one bit per hart. Hart
// 3 must fill in its own part and leave the rest as it was.
TEST_F(Decoder, HartThreeExportsItsRequest) {
    Vtestbench_processor_core::_sequent__core__hart3_decode(syms_);
    c.ldst_req_addr[2] = 0xAAAA;
    // Hart 2's bit, set beforehand: the expected 0xC is this 0x4 with hart 3's 0x8 added, so
    // overwriting the whole vector would be caught.
    c.ldst_req_sc = 0x4;
    c.mem_lr[3] = 1;
    c.mem_amo_op[3] = 9;
    c.mem_store_data[3] = 0x1122334455667788ull;
    // The doubleword type sets hart 3's bit of ldst_req_dword. It is separate from the execute
    // type below, which marks the advancing instruction as an access so that its address loads.
    c.mem_store_type[3] = 7;
    c.ex_sc[3] = 1;
    c.ex_to_mem[3] = 1;
    c.ex_to_mem_valid[3] = 1;
    c.ex_next_addr[3] = 0xD0000040;
    c.ex_store_type[3] = 3;
    // One call both moves the store-conditional and its address into the memory stage and exports
    // them, so the request shows the new address without a further edge.
    Vtestbench_processor_core::_sequent__core__hart3_decode(syms_);
    EXPECT_EQ(c.ldst_req_addr[3], 0xD0000040u);
    EXPECT_EQ(c.ldst_req_sc, 0xC);
    EXPECT_EQ(c.ldst_req_lr, 0x8);
    // For an atomic operation this field carries the operation number, here 9, AMOMINU.W in the
    // decode table.
    EXPECT_EQ(c.ldst_req_be[3], 9);
    // The 64-bit store value is split in two: the low word goes here and the high word to the
    // companion signal.
    EXPECT_EQ(c.ldst_req_wdata[3], 0x55667788u);
    EXPECT_EQ(c.ldst_req_wdata_hi[3], 0x11223344u);
    EXPECT_EQ(c.ldst_req_dword, 0x8);
    EXPECT_EQ(c.ldst_req_addr[2], 0xAAAAu);  // other harts' elements untouched
    // Hart 0's decode does not export.
    c.mem_addr[0] = 0x77;
    decode_edge();
    // Had hart 0's decode exported its address, its element would not have stayed 0.
    EXPECT_EQ(c.ldst_req_addr[0], 0u);
}

}  // namespace
