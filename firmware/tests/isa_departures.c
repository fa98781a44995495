/* Where the harts depart from the RISC-V ISA, each shown in a numbered group of checks (the README's
   "Departures from the RISC-V ISA" lists them in this order): FS dirtiness, MRET and MPP, MPIE after
   a trap from user mode, mtval of an illegal CSR access, MRET in user mode, pmpaddr in bytes, WFI,
   misaligned FLD/FSD, a misaligned AMO, LR/SC on the bank memory, FS at reset and FP while it is Off,
   an FLW right behind an FMV.W.X to the same register.
   The exit code is the number of the first check that fails (group g: 10 g + k), or 0. */
#include <stdint.h>

#include "chip.h"
#include "exit.h"

/* What the trap handler saw at its last trap; resume != 0 makes it return there in machine mode (a
   trap from user mode), else it steps mepc over the trapping instruction. */
struct trap_seen { uint32_t cause, tval, epc, status, count, resume; };
extern volatile struct trap_seen seen;

__asm__(
    "    .section .bss\n"
    "    .balign 4\n"
    "    .globl seen\n"
    "seen: .space 24\n"
    "trap_scratch: .space 8\n"
    "    .section .text\n"
    "    .globl trap_entry\n"
    "trap_entry:\n"
    "    csrw mscratch, t0\n"
    "    csrr t0, mstatus\n"         /* first: an FP result may come back while the handler runs */
    "    sw   t2, -4(sp)\n"
    "    la   t2, seen\n"
    "    sw   t0, 12(t2)\n"
    "    la   t0, trap_scratch\n"
    "    sw   t1, 0(t0)\n"
    "    lw   t1, -4(sp)\n"
    "    sw   t1, 4(t0)\n"
    "    csrr t1, mcause\n"
    "    sw   t1, 0(t2)\n"
    "    csrr t1, mtval\n"
    "    sw   t1, 4(t2)\n"
    "    csrr t1, mepc\n"
    "    sw   t1, 8(t2)\n"
    "    lw   t1, 16(t2)\n"
    "    addi t1, t1, 1\n"
    "    sw   t1, 16(t2)\n"
    "    lw   t1, 20(t2)\n"
    "    bnez t1, 1f\n"
    "    csrr t1, mepc\n"
    "    addi t1, t1, 4\n"
    "    j    2f\n"
    "1:  sw   zero, 20(t2)\n"
    "    li   t0, 0x1800\n"
    "    csrs mstatus, t0\n"          /* back to machine mode */
    "2:  csrw mepc, t1\n"
    "    la   t0, trap_scratch\n"
    "    lw   t1, 0(t0)\n"
    "    lw   t2, 4(t0)\n"
    "    csrr t0, mscratch\n"
    "    mret\n"
    /* run_user(code, arg): runs code in user mode with a1 = arg until it traps; returns then, in
       machine mode, with the user code's a2 in a0. */
    "    .globl run_user\n"
    "run_user:\n"
    "    la   t0, 3f\n"
    "    la   t1, seen\n"
    "    sw   t0, 20(t1)\n"
    "    li   t0, 0x1800\n"
    "    csrc mstatus, t0\n"          /* MPP = 0: mret goes to user mode */
    "    csrw mepc, a0\n"
    "    nop\n"
    "    nop\n"
    "    mret\n"
    "3:  mv   a0, a2\n"
    "    ret\n"
    "user_ecall:\n"
    "    ecall\n"
    "user_mret:\n"
    "    mret\n"
    "user_load:\n"
    "    lw   a2, 0(a1)\n"
    "    ecall\n"
    "user_csr:\n"
    "    csrr a2, mstatus\n"
    "    ecall\n");
uint32_t run_user(void (*code)(void), uint32_t arg);
void user_ecall(void);
void user_mret(void);
void user_load(void);
void user_csr(void);

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)
#define GROUP(g) (n = 10 * (g))

#define MSTATUS_MIE (1u << 3)
#define MSTATUS_MPIE (1u << 7)
#define MSTATUS_MPP (3u << 11)
#define MSTATUS_FS (3u << 13)
#define FS(v) ((uint32_t)(v) << 13)
#define FS_OF(status) (((status) >> 13) & 3u)
enum { FS_OFF, FS_INITIAL, FS_CLEAN, FS_DIRTY };

static uint32_t mstatus(void) { uint32_t v; __asm__ volatile("csrr %0, mstatus" : "=r"(v)); return v; }
static void set_fs(uint32_t fs)
{
    __asm__ volatile("csrc mstatus, %0" :: "r"(MSTATUS_FS));
    __asm__ volatile("csrs mstatus, %0" :: "r"(FS(fs)));
}
static uint32_t cycles(void) { uint32_t v; __asm__ volatile("csrr %0, mcycle" : "=r"(v)); return v; }
static uint32_t traps(void) { return seen.count; }

static volatile double pair[3] __attribute__((aligned(8))) = {1.5, 2.5, 0.0};
static volatile uint32_t words[4] __attribute__((aligned(16)));
static volatile uint32_t user_data[2];

static int run(uint32_t fs_at_reset)
{
    /* 1: FS becomes Dirty only when an FP result comes back or fcsr is written: not after FLW, FLD
       or FMV.W.X */
    GROUP(1);
    set_fs(FS_CLEAN);
    __asm__ volatile("flw ft0, 0(%0)\n fld ft1, 0(%0)\n fmv.w.x ft2, %1" :: "r"(pair), "r"(0x3F800000u));
    CHECK(FS_OF(mstatus()) == FS_CLEAN);
    uint32_t sum;
    __asm__ volatile("fadd.s ft3, ft0, ft2\n fmv.x.w %0, ft3" : "=r"(sum));
    CHECK(FS_OF(mstatus()) == FS_DIRTY);
    set_fs(FS_CLEAN);
    __asm__ volatile("csrw fcsr, zero");
    CHECK(FS_OF(mstatus()) == FS_DIRTY);
    /* a task that only loaded FP registers traps with FS Clean: a lazy save that trusts FS loses
       them */
    set_fs(FS_CLEAN);
    uint32_t before = traps();
    __asm__ volatile("fld ft4, 8(%0)\n ecall" :: "r"(pair) : "memory");
    CHECK(traps() == before + 1 && seen.cause == 11);
    CHECK(FS_OF(seen.status) == FS_CLEAN);
    /* an FP operation in flight at a trap completes; with an FP instruction right behind the
       trapping one (the FSD, which waits for the FDIV) the trap is taken once the FDIV has ended,
       so the handler finds FS Dirty (fp_trap_fs.c: without one, FS is Dirty only once the result
       is back) */
    set_fs(FS_CLEAN);
    __asm__ volatile("fld ft4, 0(%0)\n fld ft5, 8(%0)\n fdiv.d ft6, ft4, ft5\n ecall\n fsd ft6, 16(%0)"
                     :: "r"(pair) : "memory");
    CHECK(traps() == before + 2 && seen.cause == 11);
    CHECK(FS_OF(seen.status) == FS_DIRTY);
    CHECK(pair[2] == 1.5 / 2.5);

    /* 2: MRET leaves MPP as it is (it does not drop to user mode's 0) */
    GROUP(2);
    uint32_t after_mret;
    __asm__ volatile("la t0, 1f\n csrw mepc, t0\n li t1, 0x1800\n csrs mstatus, t1\n nop\n mret\n"
                     "1: csrr %0, mstatus" : "=r"(after_mret) :: "t0", "t1");
    CHECK((after_mret & MSTATUS_MPP) == MSTATUS_MPP);

    /* user mode needs a PMP region: all of memory, read, write, execute */
    __asm__ volatile("csrw pmpaddr0, %0\n csrw pmpcfg0, %1" :: "r"(0xFFFFFFFFu), "r"(0x1Fu));

    /* 3: a trap from user mode sets MPIE to 0, whatever MIE was */
    GROUP(3);
    __asm__ volatile("csrs mstatus, %0" :: "r"(MSTATUS_MIE | MSTATUS_MPIE)); /* mie is 0: no interrupt */
    before = traps();
    run_user(user_ecall, 0);
    CHECK(traps() == before + 1 && seen.cause == 8);
    CHECK((seen.status & (MSTATUS_MPIE | MSTATUS_MIE)) == 0);
    CHECK((seen.status & MSTATUS_MPP) == 0);
    __asm__ volatile("csrc mstatus, %0" :: "r"(MSTATUS_MIE | MSTATUS_MPIE));

    /* 4: mtval of an illegal CSR access is the CSR's bus address 0xF0030000 + 4 n */
    GROUP(4);
    before = traps();
    uint32_t dummy;
    __asm__ volatile("csrr %0, 0x3B2" : "=r"(dummy));  /* pmpaddr2: not there */
    CHECK(traps() == before + 1 && seen.cause == 2);
    CHECK(seen.tval == 0xF0030000u + 4 * 0x3B2);
    run_user(user_csr, 0);                             /* mstatus from user mode */
    CHECK(traps() == before + 2 && seen.cause == 2);
    CHECK(seen.tval == 0xF0030000u + 4 * 0x300);

    /* 5: MRET in user mode takes cause 1 (instruction access fault), not 2 */
    GROUP(5);
    before = traps();
    run_user(user_mret, 0);
    CHECK(traps() == before + 1 && seen.cause == 1);
    CHECK(seen.epc == (uint32_t)(uintptr_t)user_mret);

    /* 6: pmpaddr holds byte addresses: a TOR region [0, top) written as the byte address covers
       user_data; written the ISA's way (top >> 2) it ends below the data RAM */
    GROUP(6);
    const uint32_t top = ((uint32_t)(uintptr_t)&user_data[1] + 4) | 3u; /* past user_data */
    user_data[0] = 0x600D;
    __asm__ volatile("csrw pmpaddr0, %0\n csrw pmpcfg0, %1" :: "r"(top), "r"(0x0Fu)); /* TOR, RWX */
    for (int i = 0; i < 4; ++i)
        (void)mstatus(); /* the new region reaches the checks two clocks after the write */
    before = traps();
    CHECK(run_user(user_load, (uint32_t)(uintptr_t)&user_data[0]) == 0x600D);
    CHECK(traps() == before + 1 && seen.cause == 8);   /* the load passed, the ECALL trapped */
    __asm__ volatile("csrw pmpaddr0, %0" :: "r"(top >> 2));
    for (int i = 0; i < 4; ++i)
        (void)mstatus();
    run_user(user_load, (uint32_t)(uintptr_t)&user_data[0]);
    CHECK(traps() == before + 2 && seen.cause == 5);   /* load access fault */
    __asm__ volatile("csrw pmpaddr0, %0\n csrw pmpcfg0, %1" :: "r"(0xFFFFFFFFu), "r"(0x1Fu));

    /* 7: WFI does not wait: with the timer interrupt enabled (mie.MTIE) but not yet due, it
       returns at once */
    GROUP(7);
    REG32(LOCAL_DEV(3) + 0xC188) = 1;                           /* mtime counts */
    const uint32_t now = REG32(LOCAL_DEV(3) + 0xC180);
    REG32(LOCAL_DEV(3) + 0xC084) = 0x7FFFFFFFu;                 /* hart 0's compare, high first */
    REG32(LOCAL_DEV(3) + 0xC080) = now + 5000;
    REG32(LOCAL_DEV(3) + 0xC084) = 0;
    __asm__ volatile("csrs mie, %0" :: "r"(1u << 7));
    const uint32_t c0 = cycles();
    __asm__ volatile("wfi");
    const uint32_t c1 = cycles();
    uint32_t mip;
    __asm__ volatile("csrr %0, mip" : "=r"(mip));
    __asm__ volatile("csrc mie, %0" :: "r"(1u << 7));
    CHECK(c1 - c0 < 100);
    CHECK((mip & (1u << 7)) == 0);                              /* the interrupt had not come */

    /* 8: a misaligned FLD or FSD traps (load / store address misaligned), also at 4 mod 8 */
    GROUP(8);
    const uint32_t at4 = (uint32_t)(uintptr_t)&words[1];
    before = traps();
    __asm__ volatile("fld ft7, 0(%0)" :: "r"(at4));
    CHECK(traps() == before + 1 && seen.cause == 4 && seen.tval == at4);
    __asm__ volatile("fsd ft7, 0(%0)" :: "r"(at4) : "memory");
    CHECK(traps() == before + 2 && seen.cause == 6 && seen.tval == at4);

    /* 9: a misaligned AMO reports cause 4 (load address misaligned), not 6 */
    GROUP(9);
    const uint32_t at2 = (uint32_t)(uintptr_t)words + 2;
    before = traps();
    __asm__ volatile("amoadd.w %0, %1, (%2)" : "=r"(dummy) : "r"(1u), "r"(at2) : "memory");
    CHECK(traps() == before + 1 && seen.cause == 4 && seen.tval == at2);

    /* 10: LR/SC on the bank memory trap (LR cause 5, SC cause 7, mtval 0) */
    GROUP(10);
    before = traps();
    __asm__ volatile("lr.w %0, (%1)" : "=r"(dummy) : "r"(BANK_BASE) : "memory");
    CHECK(traps() == before + 1 && seen.cause == 5 && seen.tval == 0);
    __asm__ volatile("sc.w %0, %1, (%2)" : "=r"(dummy) : "r"(1u), "r"(BANK_BASE) : "memory");
    CHECK(traps() == before + 2 && seen.cause == 7 && seen.tval == 0);

    /* 11: FS is Initial (1) after reset; with FS Off an FP instruction, FP load or FP CSR access
       raises the illegal-instruction trap */
    GROUP(11);
    CHECK(fs_at_reset == FS_INITIAL);
    set_fs(FS_OFF);
    before = traps();
    __asm__ volatile("fadd.s ft3, ft0, ft2");
    CHECK(traps() == before + 1 && seen.cause == 2);
    __asm__ volatile("flw ft0, 0(%0)" :: "r"(pair));
    CHECK(traps() == before + 2 && seen.cause == 2);
    __asm__ volatile("csrr %0, fflags" : "=r"(dummy));
    CHECK(traps() == before + 3 && seen.cause == 2 && seen.tval == 0xF0030000u + 4 * 0x001);
    set_fs(FS_INITIAL);

    /* 12: an FLW right behind an FMV.W.X to the same register: an FP read of it one instruction
       after the FLW gets the FMV.W.X's value; with an instruction between the two writes, the
       FLW's (f2 = 2.0 moved, 3.0 loaded) */
    GROUP(12);
    static volatile uint32_t three = 0x40400000u;
    uint32_t got;
#define MOVE_THEN_LOAD(between)                                                                     \
    __asm__ volatile("li t1, 0x40000000\n\tfmv.w.x ft2, zero\n\tj 1f\n\t.balign 16\n1:\n\t"          \
                     "fmv.w.x ft2, t1\n\t" between "flw ft2, 0(%1)\n\tnop\n\tfmv.x.w %0, ft2"         \
                     : "=r"(got) : "r"(&three) : "t1", "ft2", "memory")
    MOVE_THEN_LOAD("");
    CHECK(got == 0x40000000u);
    MOVE_THEN_LOAD("nop\n\t");
    CHECK(got == 0x40400000u);
#undef MOVE_THEN_LOAD
    return 0;
}

int main(void)
{
    const uint32_t fs_at_reset = FS_OF(mstatus());
    sim_exit(run(fs_at_reset));
    return 0;
}
