// The hart decoder's rows and the walk that finds a word's row.
#include "hart/decode_table.h"

namespace decode {

namespace {

// The fixed bits of a row, field by field.
struct Bits {
    // A word belongs to a row when `(word & mask) == match`, so a match bit outside the mask would
    // make the row unreachable. `field()` keeps match inside mask. With both at zero nothing is
    // fixed yet.
    std::uint32_t match = 0, mask = 0;
    // Returns a new value and leaves the receiver as it was, so one opcode constant can start many
    // rows. BRANCH.funct3(4) goes from match 0x63, mask 0x7F to match 0x4063, mask 0x707F. Fixing
    // the same field twice keeps the later value. Bit positions are inclusive, with hi >= lo.
    constexpr Bits field(int hi, int lo, std::uint32_t v) const {
        // A 32-bit field needs its own case, because shifting a 32-bit one by 32 is undefined and
        // would not compile in a constant expression.
        const std::uint32_t m = (hi - lo == 31 ? 0xFFFFFFFFu : ((1u << (hi - lo + 1)) - 1u)) << lo;
        // The old match bits of the field are cleared first, and a value too wide for the field is
        // cut to it rather than spilling into its neighbours.
        return Bits{(match & ~m) | ((v << lo) & m), mask | m};
    }
    constexpr Bits funct3(std::uint32_t v) const { return field(14, 12, v); }
    constexpr Bits funct7(std::uint32_t v) const { return field(31, 25, v); }
    constexpr Bits rs2(std::uint32_t v) const { return field(24, 20, v); }
    constexpr Bits rs1(std::uint32_t v) const { return field(19, 15, v); }
    constexpr Bits rd(std::uint32_t v) const { return field(11, 7, v); }
    // These are the low two bits of funct7. The fused multiply-add rows fix only these, since bits
    // 31:27 hold their third source register.
    constexpr Bits fmt(std::uint32_t v) const { return field(26, 25, v); }
    // The upper five bits of funct7, for the atomic rows, which must leave bits 26:25 open.
    constexpr Bits funct5(std::uint32_t v) const { return field(31, 27, v); }
    // Covers funct7 and rs2 together, so a row that uses it needs neither of them.
    constexpr Bits funct12(std::uint32_t v) const { return field(31, 20, v); }
};
// Fixes all seven opcode bits. The opcode index below files each row under these bits and relies
// on none of them being free.
constexpr Bits opcode(std::uint32_t v) { return Bits{}.field(6, 0, v); }

// A row's control word, built from the codes and flags it sets.
struct Ctl : HartDecoded {
    // Like the other setters, this one works on a copy and returns a Ctl, so calls chain in
    // constant expressions and shared bases such as kLoad stay unchanged. Fields set earlier in
    // the chain survive, and a second call for the same field replaces the first.
    constexpr Ctl alu(AluOp v) const { Ctl c = *this; c.alu_op = v; return c; }
    // The CSR rows use this as well: there the load type stands for the CSR read, and decode_row
    // drops the read by clearing it.
    constexpr Ctl load(AccessType v) const { Ctl c = *this; c.load_type = v; return c; }
    constexpr Ctl store(AccessType v) const { Ctl c = *this; c.store_type = v; return c; }
    constexpr Ctl amo(AmoOp v) const { Ctl c = *this; c.amo_op = v; return c; }
    // Sets ctrl_xfer together with branch. jump_to() sets ctrl_xfer too, so that flag covers both
    // kinds of control transfer, while branch and jump tell them apart. FENCE.I is built on this
    // and therefore also counts as a branch.
    constexpr Ctl cond(BranchCond v) const { Ctl c = *this; c.branch = 1; c.ctrl_xfer = 1; c.branch_cond = v; return c; }
    // An FPU operation (the rounding mode comes from the word: kRmFromWord).
    constexpr Ctl fpu_op_word(FpuOp op, unsigned dbl) const { Ctl c = *this; c.fpu = 1; c.fpu_op = fpu_word(op, dbl); return c; }
    // Selects an immediate without naming its layout; the S and U layouts need imm_s_form() or
    // imm_u_form() on top, as in kStore and LUI. The branch rows, JAL and JALR do not set it.
    constexpr Ctl imm() const { Ctl c = *this; c.use_imm = 1; return c; }
    constexpr Ctl imm_s_form() const { Ctl c = *this; c.imm_s = 1; return c; }
    constexpr Ctl imm_u_form() const { Ctl c = *this; c.imm_u = 1; return c; }
    constexpr Ctl rd() const { Ctl c = *this; c.rd_write = 1; return c; }
    constexpr Ctl frd() const { Ctl c = *this; c.frd_write = 1; return c; }
    constexpr Ctl fsrc() const { Ctl c = *this; c.fp_src = 1; return c; }
    constexpr Ctl rs3() const { Ctl c = *this; c.fp_rs3 = 1; return c; }
    // Sets the register-file side of a floating-point store only. The access width still has to
    // come from store(), as in the FSW and FSD rows.
    constexpr Ctl fp_store() const { Ctl c = *this; c.fstore = 1; c.fstore_data = 1; c.fp_src = 1; return c; }
    // Tells apart the set-less, high multiply, divide and remainder variants. Unsigned branches
    // and zero-extending loads do not use this flag, because their own codes (kCondLtu,
    // kAccessByteU) carry the difference.
    constexpr Ctl unsig() const { Ctl c = *this; c.is_unsigned = 1; return c; }
    // `hi` asks for the upper word of the product and `su` for signed times unsigned. MULH is
    // (true, false), MULHSU is (true, true), and MULHU is (true, false) followed by unsig().
    // Starting from alu() keeps what the chain has set before, such as rd_write.
    constexpr Ctl mul_op(bool hi, bool su) const {
        Ctl c = alu(kAluMul); c.muldiv = 1; c.mul = 1; c.muldiv_hi = hi; c.mul_su = su; return c;
    }
    // The flag muldiv_hi has a second meaning here: for a division it selects the remainder. A
    // reader of it must look at mul or div first to know which meaning applies.
    constexpr Ctl div_op(bool rem) const { Ctl c = alu(kAluDiv); c.muldiv = 1; c.div = 1; c.muldiv_hi = rem; return c; }
    // `reg` is set for JALR and MRET and clear for JAL. MRET is the one row that jumps without a
    // link, so it leaves rd unwritten.
    constexpr Ctl jump_to(bool reg, bool lnk) const {
        Ctl c = *this; c.jump = 1; c.jump_reg = reg; c.link = lnk; c.ctrl_xfer = 1; return c;
    }
    // Only marks the load-reserved. The memory access comes from the load type in kAmo, and amo_op
    // stays kAmoNone.
    constexpr Ctl lr_op() const { Ctl c = *this; c.lr = 1; return c; }
    constexpr Ctl sc_op() const { Ctl c = *this; c.sc = 1; return c; }
    constexpr Ctl csr_op() const { Ctl c = *this; c.csr = 1; return c; }
    // With neither this flag nor csr_clear the access is a plain write, which is how CSRRW and
    // CSRRWI are expressed.
    constexpr Ctl csr_set_op() const { Ctl c = *this; c.csr_set = 1; return c; }
    constexpr Ctl csr_clear_op() const { Ctl c = *this; c.csr_clear = 1; return c; }
    constexpr Ctl ecall_op() const { Ctl c = *this; c.ecall = 1; return c; }
    constexpr Ctl ebreak_op() const { Ctl c = *this; c.ebreak = 1; return c; }
    constexpr Ctl mret_op() const { Ctl c = *this; c.mret = 1; return c; }
    constexpr Ctl wfi_op() const { Ctl c = *this; c.wfi = 1; return c; }
    constexpr Ctl fence_op() const { Ctl c = *this; c.fence = 1; return c; }
    // FENCE.I raises fence as well, so logic that tests fence alone sees both instructions;
    // fence_i singles this one out.
    constexpr Ctl fence_i_op() const { Ctl c = *this; c.fence = 1; c.fence_i = 1; return c; }
    constexpr Ctl custom_op() const { Ctl c = *this; c.custom = 1; return c; }
};

// Ctl adds setters but no data to HartDecoded, so nothing is lost when decode_row reads the row's
// word back as a HartDecoded. With word_fields left at 0, the row gives the same control word for
// every word it matches.
constexpr DecodeRow row(const char* name, Bits b, Ctl ctl, std::uint8_t word_fields = 0) {
    return DecodeRow{name, b.match, b.mask, ctl, word_fields};
}

// Major opcodes.
constexpr Bits LUI = opcode(0x37), AUIPC = opcode(0x17), JAL = opcode(0x6F), JALR = opcode(0x67);
constexpr Bits BRANCH = opcode(0x63), LOAD = opcode(0x03), STORE = opcode(0x23), OP_IMM = opcode(0x13);
constexpr Bits OP = opcode(0x33), MISC_MEM = opcode(0x0F), CUSTOM0 = opcode(0x0B), AMO = opcode(0x2F);
constexpr Bits SYSTEM = opcode(0x73), LOAD_FP = opcode(0x07), STORE_FP = opcode(0x27);
// The opcodes run NMSUB, then NMADD, while FpuOp numbers kFpuNegMulAdd before kFpuNegMulSub. The
// rows therefore pair them by name; an offset from the opcode would swap the two.
constexpr Bits MADD = opcode(0x43), MSUB = opcode(0x47), NMSUB = opcode(0x4B), NMADD = opcode(0x4F);
constexpr Bits OP_FP = opcode(0x53);

// The empty control word from which the rows and the shared words below are built. It takes its
// values from the defaults of HartDecoded, so changing a default there reaches every row that does
// not set that field.
constexpr Ctl C{};
// Common control words.
constexpr Ctl kLoad = C.imm().rd(), kStore = C.imm().imm_s_form(), kImmOp = C.imm().rd(), kRegOp = C.rd();
// The load type brings a memory word back for rd. The AMO rows set no store type, so amo_op alone
// says that memory is also modified. SC.W does not start from this word, because it stores and
// must carry no load type.
constexpr Ctl kAmo = C.imm().rd().load(kAccessWord);
// A CSR access: a read into rd and a write of the source, either dropped by the word-dependent rules.
constexpr Ctl kCsr = C.csr_op().load(kAccessWord).rd().store(kAccessWord);
// FPU operations with a floating-point result, with an integer result, from an integer source.
constexpr Ctl kFpArith = C.frd().fsrc();
// An integer result of the FPU travels through the ALU result path, hence the ALU code and
// rd_write instead of frd_write.
constexpr Ctl kFpToX = C.fsrc().alu(kAluFpuResult).rd();
// fp_src stays clear because the source is an integer register.
constexpr Ctl kXToFp = C.frd();
constexpr std::uint8_t RM = kRmFromWord;

}  // namespace

// One row per instruction; rows of one opcode stand together (the walk starts at the opcode's
// first row). Where the decoder ignores a field the instruction fixes, the row's mask leaves it out.
constexpr DecodeRow kDecodeRows[] = {
    row("LUI", LUI, C.alu(kAluPassB).imm().imm_u_form().rd()),
    row("AUIPC", AUIPC, C.alu(kAluAdd).imm().imm_u_form().rd()),
    row("JAL", JAL, C.jump_to(false, true).rd()),
    row("JALR", JALR.funct3(0), C.jump_to(true, true).rd()),

    row("BEQ", BRANCH.funct3(0), C.cond(kCondEq)),
    row("BNE", BRANCH.funct3(1), C.cond(kCondNe)),
    row("BLT", BRANCH.funct3(4), C.cond(kCondLt)),
    row("BGE", BRANCH.funct3(5), C.cond(kCondGe)),
    row("BLTU", BRANCH.funct3(6), C.cond(kCondLtu)),
    row("BGEU", BRANCH.funct3(7), C.cond(kCondGeu)),

    row("LB", LOAD.funct3(0), kLoad.load(kAccessByte)),
    row("LH", LOAD.funct3(1), kLoad.load(kAccessHalf)),
    row("LW", LOAD.funct3(2), kLoad.load(kAccessWord)),
    row("LBU", LOAD.funct3(4), kLoad.load(kAccessByteU)),
    row("LHU", LOAD.funct3(5), kLoad.load(kAccessHalfU)),

    row("SB", STORE.funct3(0), kStore.store(kAccessByte)),
    row("SH", STORE.funct3(1), kStore.store(kAccessHalf)),
    row("SW", STORE.funct3(2), kStore.store(kAccessWord)),

    row("ADDI", OP_IMM.funct3(0), kImmOp.alu(kAluAdd)),
    row("SLTI", OP_IMM.funct3(2), kImmOp.alu(kAluSetLess)),
    row("SLTIU", OP_IMM.funct3(3), kImmOp.alu(kAluSetLess).unsig()),
    row("XORI", OP_IMM.funct3(4), kImmOp.alu(kAluXor)),
    row("ORI", OP_IMM.funct3(6), kImmOp.alu(kAluOr)),
    row("ANDI", OP_IMM.funct3(7), kImmOp.alu(kAluAnd)),
    // The shifts by an immediate take the amount from the rs2 field, not from the immediate.
    row("SLLI", OP_IMM.funct3(1).funct7(0x00), kRegOp.alu(kAluShiftLeft)),
    row("SRLI", OP_IMM.funct3(5).funct7(0x00), kRegOp.alu(kAluShiftRight)),
    row("SRAI", OP_IMM.funct3(5).funct7(0x20), kRegOp.alu(kAluShiftRight)),

    row("ADD", OP.funct3(0).funct7(0x00), kRegOp.alu(kAluAdd)),
    row("SUB", OP.funct3(0).funct7(0x20), kRegOp.alu(kAluSub)),
    row("SLL", OP.funct3(1).funct7(0x00), kRegOp.alu(kAluShiftLeft)),
    row("SLT", OP.funct3(2).funct7(0x00), kRegOp.alu(kAluSetLess)),
    row("SLTU", OP.funct3(3).funct7(0x00), kRegOp.alu(kAluSetLess).unsig()),
    row("XOR", OP.funct3(4).funct7(0x00), kRegOp.alu(kAluXor)),
    row("SRL", OP.funct3(5).funct7(0x00), kRegOp.alu(kAluShiftRight)),
    row("SRA", OP.funct3(5).funct7(0x20), kRegOp.alu(kAluShiftRight)),
    row("OR", OP.funct3(6).funct7(0x00), kRegOp.alu(kAluOr)),
    row("AND", OP.funct3(7).funct7(0x00), kRegOp.alu(kAluAnd)),
    row("MUL", OP.funct3(0).funct7(0x01), kRegOp.mul_op(false, false)),
    row("MULH", OP.funct3(1).funct7(0x01), kRegOp.mul_op(true, false)),
    row("MULHSU", OP.funct3(2).funct7(0x01), kRegOp.mul_op(true, true)),
    row("MULHU", OP.funct3(3).funct7(0x01), kRegOp.mul_op(true, false).unsig()),
    row("DIV", OP.funct3(4).funct7(0x01), kRegOp.div_op(false)),
    row("DIVU", OP.funct3(5).funct7(0x01), kRegOp.div_op(false).unsig()),
    row("REM", OP.funct3(6).funct7(0x01), kRegOp.div_op(true)),
    row("REMU", OP.funct3(7).funct7(0x01), kRegOp.div_op(true).unsig()),

    row("FENCE", MISC_MEM.funct3(0).rd(0).rs1(0).field(31, 28, 0), C.fence_op()),
    row("FENCE.I", MISC_MEM.funct3(1).rd(0).field(31, 15, 0), C.cond(kCondFenceI).fence_i_op()),

    // The GNSS extension's instructions: every word of the opcode.
    row("custom-0", CUSTOM0, C.custom_op().rd()),

    // The ordering bits (aq, rl) are free.
    row("LR.W", AMO.funct3(2).funct5(0x02).rs2(0), kAmo.lr_op()),
    row("SC.W", AMO.funct3(2).funct5(0x03), C.imm().rd().store(kAccessWord).sc_op()),
    row("AMOSWAP.W", AMO.funct3(2).funct5(0x01), kAmo.amo(kAmoSwap)),
    row("AMOADD.W", AMO.funct3(2).funct5(0x00), kAmo.amo(kAmoAdd)),
    row("AMOAND.W", AMO.funct3(2).funct5(0x0C), kAmo.amo(kAmoAnd)),
    row("AMOOR.W", AMO.funct3(2).funct5(0x08), kAmo.amo(kAmoOr)),
    row("AMOXOR.W", AMO.funct3(2).funct5(0x04), kAmo.amo(kAmoXor)),
    row("AMOMAX.W", AMO.funct3(2).funct5(0x14), kAmo.amo(kAmoMax)),
    row("AMOMIN.W", AMO.funct3(2).funct5(0x10), kAmo.amo(kAmoMin)),
    row("AMOMAXU.W", AMO.funct3(2).funct5(0x1C), kAmo.amo(kAmoMaxu)),
    row("AMOMINU.W", AMO.funct3(2).funct5(0x18), kAmo.amo(kAmoMinu)),

    row("ECALL", SYSTEM.funct12(0x000).rs1(0).funct3(0).rd(0), C.ecall_op()),
    row("EBREAK", SYSTEM.funct12(0x001).rs1(0).funct3(0).rd(0), C.ebreak_op()),
    row("WFI", SYSTEM.funct12(0x105).rs1(0).funct3(0).rd(0), C.wfi_op().imm().alu(kAluAdd).rd()),
    row("MRET", SYSTEM.funct12(0x302).rs1(0).funct3(0).rd(0), C.mret_op().jump_to(true, false)),
    row("CSRRW", SYSTEM.funct3(1), kCsr, kNoReadIfRdZero),
    row("CSRRS", SYSTEM.funct3(2), kCsr.csr_set_op(), kNoWriteIfRs1Zero),
    row("CSRRC", SYSTEM.funct3(3), kCsr.csr_clear_op(), kNoWriteIfRs1Zero),
    row("CSRRWI", SYSTEM.funct3(5), kCsr.imm(), kNoReadIfRdZero),
    row("CSRRSI", SYSTEM.funct3(6), kCsr.imm().csr_set_op(), kNoWriteIfRs1Zero),
    row("CSRRCI", SYSTEM.funct3(7), kCsr.imm().csr_clear_op(), kNoWriteIfRs1Zero),

    row("FLW", LOAD_FP.funct3(2), C.imm().frd().load(kAccessWord)),
    row("FLD", LOAD_FP.funct3(3), C.imm().frd().load(kAccessDouble)),
    row("FSW", STORE_FP.funct3(2), kStore.fp_store().store(kAccessWord)),
    row("FSD", STORE_FP.funct3(3), kStore.fp_store().store(kAccessDouble)),

    row("FMADD.S", MADD.fmt(0), kFpArith.rs3().fpu_op_word(kFpuMulAdd, 0), RM),
    row("FMADD.D", MADD.fmt(1), kFpArith.rs3().fpu_op_word(kFpuMulAdd, 1), RM),
    row("FMSUB.S", MSUB.fmt(0), kFpArith.rs3().fpu_op_word(kFpuMulSub, 0), RM),
    row("FMSUB.D", MSUB.fmt(1), kFpArith.rs3().fpu_op_word(kFpuMulSub, 1), RM),
    row("FNMSUB.S", NMSUB.fmt(0), kFpArith.rs3().fpu_op_word(kFpuNegMulSub, 0), RM),
    row("FNMSUB.D", NMSUB.fmt(1), kFpArith.rs3().fpu_op_word(kFpuNegMulSub, 1), RM),
    row("FNMADD.S", NMADD.fmt(0), kFpArith.rs3().fpu_op_word(kFpuNegMulAdd, 0), RM),
    row("FNMADD.D", NMADD.fmt(1), kFpArith.rs3().fpu_op_word(kFpuNegMulAdd, 1), RM),

    row("FADD.S", OP_FP.funct7(0x00), kFpArith.fpu_op_word(kFpuAdd, 0), RM),
    row("FADD.D", OP_FP.funct7(0x01), kFpArith.fpu_op_word(kFpuAdd, 1), RM),
    row("FSUB.S", OP_FP.funct7(0x04), kFpArith.fpu_op_word(kFpuSub, 0), RM),
    row("FSUB.D", OP_FP.funct7(0x05), kFpArith.fpu_op_word(kFpuSub, 1), RM),
    row("FMUL.S", OP_FP.funct7(0x08), kFpArith.fpu_op_word(kFpuMul, 0), RM),
    row("FMUL.D", OP_FP.funct7(0x09), kFpArith.fpu_op_word(kFpuMul, 1), RM),
    row("FDIV.S", OP_FP.funct7(0x0C), kFpArith.fpu_op_word(kFpuDiv, 0), RM),
    row("FDIV.D", OP_FP.funct7(0x0D), kFpArith.fpu_op_word(kFpuDiv, 1), RM),
    // The square root ignores the rs2 field.
    row("FSQRT.S", OP_FP.funct7(0x2C), kFpArith.fpu_op_word(kFpuSqrt, 0), RM),
    row("FSQRT.D", OP_FP.funct7(0x2D), kFpArith.fpu_op_word(kFpuSqrt, 1), RM),
    // The variants of one operation travel in the rounding-mode field.
    row("FSGNJ.S FSGNJN.S FSGNJX.S", OP_FP.funct7(0x10), kFpArith.fpu_op_word(kFpuSignInject, 0), RM),
    row("FSGNJ.D FSGNJN.D FSGNJX.D", OP_FP.funct7(0x11), kFpArith.fpu_op_word(kFpuSignInject, 1), RM),
    row("FMIN.S FMAX.S", OP_FP.funct7(0x14), kFpArith.fpu_op_word(kFpuMinMax, 0), RM),
    row("FMIN.D FMAX.D", OP_FP.funct7(0x15), kFpArith.fpu_op_word(kFpuMinMax, 1), RM),
    // Between the formats the rs2 field gives the source format; bit 25 is ignored.
    row("FCVT.S.D", OP_FP.field(31, 26, 0x20 >> 1).rs2(1), kFpArith.fpu_op_word(kFpuConvertFormat, 0), RM),
    row("FCVT.D.S", OP_FP.field(31, 26, 0x20 >> 1).rs2(0), kFpArith.fpu_op_word(kFpuConvertFormat, 1), RM),
    row("FEQ.S FLT.S FLE.S", OP_FP.funct7(0x50), kFpToX.fpu_op_word(kFpuCompare, 0), RM),
    row("FEQ.D FLT.D FLE.D", OP_FP.funct7(0x51), kFpToX.fpu_op_word(kFpuCompare, 1), RM),
    row("FCVT.W.S", OP_FP.funct7(0x60).rs2(0), kFpToX.fpu_op_word(kFpuToInt, 0), RM),
    row("FCVT.WU.S", OP_FP.funct7(0x60).rs2(1), kFpToX.fpu_op_word(kFpuToUint, 0), RM),
    row("FCVT.W.D", OP_FP.funct7(0x61).rs2(0), kFpToX.fpu_op_word(kFpuToInt, 1), RM),
    row("FCVT.WU.D", OP_FP.funct7(0x61).rs2(1), kFpToX.fpu_op_word(kFpuToUint, 1), RM),
    row("FCVT.S.W", OP_FP.funct7(0x68).rs2(0), kXToFp.fpu_op_word(kFpuFromInt, 0), RM),
    row("FCVT.S.WU", OP_FP.funct7(0x68).rs2(1), kXToFp.fpu_op_word(kFpuFromUint, 0), RM),
    row("FCVT.D.W", OP_FP.funct7(0x69).rs2(0), kXToFp.fpu_op_word(kFpuFromInt, 1), RM),
    row("FCVT.D.WU", OP_FP.funct7(0x69).rs2(1), kXToFp.fpu_op_word(kFpuFromUint, 1), RM),
    // The classification looks at bit 4 of the rs2 field only.
    row("FCLASS.S", OP_FP.funct7(0x70).funct3(1).field(24, 24, 0), kFpToX.fpu_op_word(kFpuClassify, 0), RM),
    row("FCLASS.D", OP_FP.funct7(0x71).funct3(1).field(24, 24, 0), kFpToX.fpu_op_word(kFpuClassify, 1), RM),
    // The moves use no FPU operation; FMV.X.W ignores bit 25.
    row("FMV.X.W", OP_FP.field(31, 26, 0x70 >> 1).funct3(0).rs2(0), C.alu(kAluFpBits).rd().fsrc()),
    row("FMV.W.X", OP_FP.funct7(0x78).funct3(0).rs2(0), C.alu(kAluPassA).frd()),
};
// Taken from the array itself, so adding a row needs no second edit here.
constexpr std::size_t kDecodeRowCount = sizeof kDecodeRows / sizeof kDecodeRows[0];

namespace {

// The rows of each major opcode: [first, first + count).
constexpr struct OpcodeIndex {
    // A count of 0 means that no row has this opcode; the walk over such a span ends at once and
    // the word is illegal.
    struct Span {
        std::uint8_t first = 0, count = 0;
    } of[128];
    // Runs at compile time. Rows 4 to 9 are the six branches, so of[0x63] becomes {4, 6}. The
    // constructor only counts rows per opcode and does not notice a gap between them;
    // rows_grouped_by_opcode() checks that.
    constexpr OpcodeIndex() : of() {
        for (std::size_t i = 0; i < kDecodeRowCount; ++i) {
            Span& s = of[kDecodeRows[i].match & 0x7F];
            // A count of 0 marks the first row met for this opcode, so this test has to come
            // before the increment.
            if (s.count == 0) s.first = static_cast<std::uint8_t>(i);
            ++s.count;
        }
    }
} kIndex;

// Rows of one opcode at 4 and 6 with a stranger at 5 would give the span {4, 2}, which is [4, 6).
// Row 6 would lie outside it, and the stranger inside would fail its own span or be walked in
// vain.
constexpr bool rows_grouped_by_opcode() {
    for (std::size_t i = 0; i < kDecodeRowCount; ++i) {
        // A row with a free opcode bit would be filed under a single opcode, and words of the
        // other opcodes it covers would never find it.
        if ((kDecodeRows[i].mask & 0x7F) != 0x7F) return false;
        const auto& s = kIndex.of[kDecodeRows[i].match & 0x7F];
        if (i < s.first || i >= std::size_t{s.first} + s.count) return false;
    }
    return true;
}
// A row added away from its opcode's group stops the build here instead of silently never
// matching.
static_assert(rows_grouped_by_opcode(), "every row fixes the opcode, and the rows of an opcode stand together");
// Span keeps row numbers and counts in bytes, which would wrap from 256 rows on.
static_assert(kDecodeRowCount < 256);

}  // namespace

// Expects a word that already matched the row and does not test it again. The adjustments go into
// a copy, so the table stays constant.
HartDecoded decode_row(const DecodeRow& row, std::uint32_t word) {
    HartDecoded d = row.ctl;
    if (row.word_fields) {
        // Bits 14:12 pass through unchanged. For the rows that cover several variants these bits
        // name the variant: FEQ.S, with 2 there, yields fpu_rm 2.
        if (row.word_fields & kRmFromWord) d.fpu_rm = static_cast<std::uint8_t>((word >> 12) & 7);
        // 0x30001073 is a CSRRW with rd 0: load_type and rd_write are dropped, while store_type
        // stays a word, so only the write remains.
        if ((row.word_fields & kNoReadIfRdZero) && ((word >> 7) & 0x1F) == 0) {
            d.load_type = kAccessNone;
            d.rd_write = 0;
        }
        // The test is on the field, not on the register's content: a nonzero rs1 whose register
        // holds 0 still writes. In the immediate forms the same five bits are the immediate
        // itself, so CSRRSI with 0 drops its write too. 0x30002573, a CSRRS with rd 10 and rs1 0,
        // becomes a pure read.
        if ((row.word_fields & kNoWriteIfRs1Zero) && ((word >> 15) & 0x1F) == 0) {
            // Clearing the set and clear flags alone would leave the code of a plain write, so the
            // store type has to go with them.
            d.store_type = kAccessNone;
            d.csr_set = 0;
            d.csr_clear = 0;
        }
    }
    return d;
}

// The result depends on the word alone, which is what lets the decoder's memo keep control words
// by instruction word. For 0x40B50533 the low bits 0x33 pick the OP rows; under the mask
// 0xFE00707F the word gives 0x40000033, which fails ADD (0x33) and matches SUB.
HartDecoded decode_word(std::uint32_t word) {
    // Seven bits give at most 127, so the index stays within the 128 spans.
    const auto span = kIndex.of[word & 0x7F];
    for (const DecodeRow *r = kDecodeRows + span.first, *end = r + span.count; r != end; ++r) {
        // The first match ends the walk. The rows do not overlap, so their order within an opcode
        // does not matter as long as a new row keeps it that way.
        if ((word & r->mask) == r->match) return decode_row(*r, word);
    }
    // Reached for an opcode without rows and for one whose rows all fail, such as LOAD with funct3
    // 3. Every row's opcode ends in binary 11, so a word with other low bits always ends here. All
    // fields but illegal keep their defaults.
    HartDecoded d;
    d.illegal = 1;
    return d;
}

}  // namespace decode
