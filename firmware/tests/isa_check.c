/* Instruction self-check for RV32I, M and A. Every check has a number; the exit code is the number
   of the first check that fails, or 0 when all pass. Operands go through registers the compiler
   cannot see into, so every result is computed by the chip. */
#include <stdint.h>

static int n;  /* number of the check being made */
/* Returns 1 from the enclosing check function, not the number; main() then returns n, which still
   holds the failing check. A CHECK inside a loop takes a new number on each pass. */
#define CHECK(cond) do { ++n; if (!(cond)) return 1; } while (0)

#define RR(op, a, b, expect) do { uint32_t r_; \
    __asm__ volatile(op " %0, %1, %2" : "=r"(r_) : "r"((uint32_t)(a)), "r"((uint32_t)(b))); \
    CHECK(r_ == (uint32_t)(expect)); } while (0)

/* The immediate is pasted into the instruction text, so it must be a literal that fits the
   instruction: -2048 to 2047 for addi and the logical ones, 0 to 31 for shifts. */
#define RI(op, a, imm, expect) do { uint32_t r_; \
    __asm__ volatile(op " %0, %1, " #imm : "=r"(r_) : "r"((uint32_t)(a))); \
    CHECK(r_ == (uint32_t)(expect)); } while (0)

/* t_ becomes 1 when the branch jumps to label 1 and 0 when it falls through, so both outcomes are
   checked by value. */
#define BR(op, a, b, taken) do { uint32_t t_; \
    __asm__ volatile(op " %1, %2, 1f\n\tli %0, 0\n\tj 2f\n1:\tli %0, 1\n2:" \
                     : "=r"(t_) : "r"((uint32_t)(a)), "r"((uint32_t)(b))); \
    CHECK(t_ == (taken)); } while (0)

/* Uses two numbers: the first for the old value returned in the register, the second for what
   memory holds afterwards. */
#define AMO(op, init, operand, expect_old, expect_new) do { uint32_t old_; word = (init); \
    __asm__ volatile(op " %0, %2, (%1)" : "=r"(old_) : "r"(&word), "r"((uint32_t)(operand)) : "memory"); \
    CHECK(old_ == (uint32_t)(expect_old)); CHECK(word == (uint32_t)(expect_new)); } while (0)

static volatile uint32_t word;
static volatile uint32_t buf[2];

static int check_alu(void)
{
    RR("add", 5, 7, 12);
    RR("add", 0x7FFFFFFF, 1, 0x80000000);
    RR("add", 0xFFFFFFFF, 1, 0);
    RR("sub", 5, 7, 0xFFFFFFFE);
    RR("sub", 0x80000000, 1, 0x7FFFFFFF);
    RR("sll", 1, 31, 0x80000000);
    RR("sll", 3, 33, 6);                 /* only the low five bits of the amount count */
    RR("srl", 0x80000000, 31, 1);
    RR("sra", 0x80000000, 31, 0xFFFFFFFF);
    RR("sra", 0x40000000, 30, 1);
    RR("slt", 0xFFFFFFFF, 0, 1);
    RR("slt", 0, 0xFFFFFFFF, 0);
    RR("sltu", 0xFFFFFFFF, 0, 0);
    RR("sltu", 0, 0xFFFFFFFF, 1);
    RR("xor", 0xFF00FF00, 0x0FF00FF0, 0xF0F0F0F0);
    RR("or", 0xFF00FF00, 0x0FF00FF0, 0xFFF0FFF0);
    RR("and", 0xFF00FF00, 0x0FF00FF0, 0x0F000F00);
    RI("addi", 5, -7, 0xFFFFFFFE);
    RI("addi", 0x7FFFFFFF, 1, 0x80000000);
    RI("slti", 0xFFFFFFFE, -1, 1);
    RI("sltiu", 5, -1, 1);               /* the immediate is sign-extended, then compared unsigned */
    RI("xori", 0x0F, -1, 0xFFFFFFF0);
    RI("ori", 0x100, 0x0FF, 0x1FF);
    RI("andi", 0xFFFF, -256, 0xFF00);
    RI("slli", 0x1, 12, 0x1000);
    RI("srli", 0xF0000000, 28, 0xF);
    RI("srai", 0xF0000000, 28, 0xFFFFFFFF);
    uint32_t r;
    __asm__ volatile("lui %0, 0xABCDE" : "=r"(r));
    CHECK(r == 0xABCDE000);
    uint32_t pc1, pc2;
    __asm__ volatile("auipc %0, 0\n\tauipc %1, 1" : "=r"(pc1), "=r"(pc2));
    /* The second auipc sits 4 bytes after the first and adds 1 << 12, so the difference is 0x1000
       + 4. */
    CHECK(pc2 - pc1 == 0x1004);
    return 0;
}

static int check_muldiv(void)
{
    RR("mul", 7, 6, 42);
    RR("mul", 0xFFFFFFFF, 0xFFFFFFFF, 1);
    RR("mul", 0x10000, 0x10000, 0);
    RR("mulh", 0xFFFFFFFF, 0xFFFFFFFF, 0);
    RR("mulh", 0x80000000, 0x80000000, 0x40000000);
    RR("mulh", 0x80000000, 1, 0xFFFFFFFF);
    /* The full product is 2^64 - 2^33 + 1, whose upper word is 0xFFFFFFFE; mulh reads the same
       operands as -1 times -1 and gives 0. */
    RR("mulhu", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFE);
    RR("mulhu", 0x80000000, 2, 1);
    RR("mulhsu", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    /* The second operand counts as unsigned: 2 x 2^31 = 2^32, upper word 1. Taken as signed it
       would give 0xFFFFFFFF. */
    RR("mulhsu", 2, 0x80000000, 1);
    RR("div", 20, 6, 3);
    /* Division rounds toward zero and the remainder takes the dividend's sign: -20 = 6 x -3 - 2,
       matching the rem check below. */
    RR("div", -20, 6, -3);
    RR("div", 20, -6, -3);
    RR("div", 7, 0, 0xFFFFFFFF);         /* division by zero */
    RR("div", 0x80000000, 0xFFFFFFFF, 0x80000000);  /* overflow */
    RR("divu", 20, 6, 3);
    RR("divu", 0xFFFFFFFF, 2, 0x7FFFFFFF);
    RR("divu", 7, 0, 0xFFFFFFFF);
    RR("rem", 20, 6, 2);
    RR("rem", -20, 6, -2);
    RR("rem", 20, -6, 2);
    RR("rem", 7, 0, 7);
    RR("rem", 0x80000000, 0xFFFFFFFF, 0);
    RR("remu", 20, 6, 2);
    RR("remu", 0xFFFFFFFF, 0x10, 0xF);
    RR("remu", 7, 0, 7);
    return 0;
}

static int check_branches(void)
{
    BR("beq", 3, 3, 1);   BR("beq", 3, 4, 0);
    BR("bne", 3, 4, 1);   BR("bne", 3, 3, 0);
    BR("blt", -1, 0, 1);  BR("blt", 0, -1, 0);  BR("blt", 5, 5, 0);
    BR("bge", 0, -1, 1);  BR("bge", -1, 0, 0);  BR("bge", 5, 5, 1);
    /* Here -1 is 0xFFFFFFFF, the largest unsigned value, so the outcomes are the reverse of blt's. */
    BR("bltu", 0, -1, 1); BR("bltu", -1, 0, 0);
    BR("bgeu", -1, 0, 1); BR("bgeu", 0, -1, 0);
    uint32_t link, target;
    __asm__ volatile("jal %0, 1f\n1:\tauipc %1, 0" : "=r"(link), "=r"(target));
    CHECK(link == target);
    __asm__ volatile("la %1, 1f\n\tjalr %0, 0(%1)\n\tnop\n1:" : "=r"(link), "=&r"(target));
    /* The link is the address of the skipped nop, one instruction before the label. The 4 holds
       only while that nop is assembled as a four-byte instruction. */
    CHECK(link == target - 4);
    return 0;
}

static int check_memory(void)
{
    /* Every byte and both halfwords have their top bit set, so a load that extends the wrong way
       shows: byte 0 is 0xBB unsigned but 0xFFFFFFBB signed. */
    buf[0] = 0x8899AABBu;
    buf[1] = 0;
    volatile uint8_t *b = (volatile uint8_t *)buf;
    volatile int8_t *sb = (volatile int8_t *)buf;
    volatile uint16_t *h = (volatile uint16_t *)buf;
    volatile int16_t *sh = (volatile int16_t *)buf;
    static const uint8_t bytes[4] = {0xBB, 0xAA, 0x99, 0x88};
    for (int i = 0; i < 4; ++i) {
        CHECK(b[i] == bytes[i]);
        CHECK((uint32_t)(int32_t)sb[i] == (uint32_t)(int32_t)(int8_t)bytes[i]);
    }
    CHECK(h[0] == 0xAABB);
    CHECK(h[1] == 0x8899);
    CHECK((uint32_t)(int32_t)sh[0] == 0xFFFFAABBu);
    CHECK((uint32_t)(int32_t)sh[1] == 0xFFFF8899u);
    for (int i = 0; i < 4; ++i) {
        buf[0] = 0;
        b[i] = 0x5A;
        /* The whole word is compared, so a store that touches a neighbouring byte fails too; for i
           = 2 it must be 0x005A0000. */
        CHECK(buf[0] == (0x5Au << (8 * i)));
    }
    buf[0] = 0x11111111u;
    h[0] = 0x2233;
    CHECK(buf[0] == 0x11112233u);
    h[1] = 0x4455;
    CHECK(buf[0] == 0x44552233u);
    /* The second word was zeroed at the start and must still be 0 after all the narrow stores into
       the first. */
    CHECK(buf[1] == 0);
    return 0;
}

static int check_atomics(void)
{
    AMO("amoswap.w", 5, 9, 5, 9);
    AMO("amoadd.w", 5, 9, 5, 14);
    AMO("amoadd.w", 0xFFFFFFFF, 1, 0xFFFFFFFF, 0);
    AMO("amoxor.w", 0xF0, 0xFF, 0xF0, 0x0F);
    AMO("amoand.w", 0xF0, 0x3C, 0xF0, 0x30);
    AMO("amoor.w", 0xF0, 0x0F, 0xF0, 0xFF);
    /* 0xFFFFFFFF is -1 when signed, so it is the minimum here, while amominu below keeps 5. */
    AMO("amomin.w", 5, 0xFFFFFFFF, 5, 0xFFFFFFFF);
    AMO("amomax.w", 5, 0xFFFFFFFF, 5, 5);
    AMO("amominu.w", 5, 0xFFFFFFFF, 5, 5);
    AMO("amomaxu.w", 5, 0xFFFFFFFF, 5, 0xFFFFFFFF);
    uint32_t v, fail;
    word = 40;
    /* Load, add and store stay in one asm block so the compiler cannot put a memory access between
       them that might lose the reservation. The outputs are early-clobber because the address is
       still needed after v is written. */
    __asm__ volatile("lr.w %0, (%2)\n\taddi %0, %0, 2\n\tsc.w %1, %0, (%2)"
                     : "=&r"(v), "=&r"(fail) : "r"(&word) : "memory");
    CHECK(fail == 0);
    CHECK(word == 42);
    /* A store-conditional without a reservation fails and leaves memory alone. */
    __asm__ volatile("sc.w %0, %1, (%2)" : "=&r"(fail) : "r"(7u), "r"(&word) : "memory");
    /* The store-conditional above already used up the reservation. Any nonzero value counts as
       failure. */
    CHECK(fail != 0);
    CHECK(word == 42);
    return 0;
}

int main(void)
{
    /* The || stops at the first function that fails, so n is not advanced past the failing check. */
    if (check_alu() || check_muldiv() || check_branches() || check_memory() || check_atomics())
        return n;
    return 0;
}
