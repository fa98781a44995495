/* Code that one hart writes and harts then run behind a FENCE.I.
   - Code written to the data RAM: every fetch comes from the ROM, so a call into RAM takes the
     instruction access fault (cause 1, mepc the RAM address, mtval 0), on the hart that wrote it
     (after its FENCE.I) and on another hart (after that hart's FENCE.I) alike. The handler returns
     to the caller.
   - Code stored to a ROM line no hart has fetched (the ROM takes stores while CSR 0x7CD bit 0 is
     1): hart 2 runs it as stored after its FENCE.I, and so does hart 0, which stored it.
   - Code stored over a ROM line that hart 0 has already run: FENCE.I does not drop the line from
     hart 0's line store, so hart 0 keeps running the old code, while hart 3, which never fetched
     the line, runs the new code.
   Exit code 0 when all holds, else the first failing check: 1-2 hart 0's RAM call, 3-4 hart 1's,
   5 hart 2's run of the new ROM code, 6 hart 0's, 7 hart 0's first run of the second function,
   8 its run after the store and FENCE.I, 9 hart 3's run of it. */
#include "smp.h"

struct trap_record { volatile uint32_t cause, epc, tval, count; };
struct trap_record trap_rec[NHARTS] SHARED;

/* Records the trap in the hart's record and returns to the caller of the faulting function. */
__asm__("    .section .text\n"
        "    .globl trap_entry\n"
        "    .balign 4\n"
        "trap_entry:\n"
        "    addi sp, sp, -16\n"
        "    sw   t0, 0(sp)\n"
        "    sw   t1, 4(sp)\n"
        "    sw   t2, 8(sp)\n"
        "    csrr t0, mhartid\n"
        "    slli t0, t0, 4\n"
        "    la   t1, trap_rec\n"
        "    add  t1, t1, t0\n"
        "    csrr t2, mcause\n"
        "    sw   t2, 0(t1)\n"
        "    csrr t2, mepc\n"
        "    sw   t2, 4(t1)\n"
        "    csrr t2, mtval\n"
        "    sw   t2, 8(t1)\n"
        "    lw   t2, 12(t1)\n"
        "    addi t2, t2, 1\n"
        "    sw   t2, 12(t1)\n"
        "    csrw mepc, ra\n"
        "    lw   t0, 0(sp)\n"
        "    lw   t1, 4(sp)\n"
        "    lw   t2, 8(sp)\n"
        "    addi sp, sp, 16\n"
        "    mret\n");

/* Two functions, each alone in its 32-byte ROM line: li a0, 1 / li a0, 2, then ret. A hart fetches
   ahead into the line after the one it runs, so an empty line stands before each. */
__asm__("    .section .text\n"
        "    .balign 32\n"
        "    .space 32\n"
        "rom_fresh:\n"
        "    li a0, 1\n"
        "    ret\n"
        "    .balign 32\n"
        "    .space 32\n"
        "rom_used:\n"
        "    li a0, 2\n"
        "    ret\n"
        "    .balign 32\n");
extern uint32_t rom_fresh(void);
extern uint32_t rom_used(void);

#define LI_A0(v) (((uint32_t)(v) << 20) | 0x00000513u)
#define RET 0x00008067u

typedef uint32_t (*fn)(void);
static volatile uint32_t ram_code[4] SHARED;
static volatile uint32_t go[NHARTS] SHARED;
static volatile uint32_t got[NHARTS] SHARED;

static inline void fence_i(void) { __asm__ volatile("fence.i" ::: "memory"); }

static int ram_call_faults(uint32_t hart)
{
    const uint32_t before = trap_rec[hart].count;
    fence_i();
    ((fn)(uintptr_t)ram_code)();
    if (trap_rec[hart].count != before + 1u || trap_rec[hart].cause != 1u) return 1;
    if (trap_rec[hart].epc != (uint32_t)(uintptr_t)ram_code || trap_rec[hart].tval != 0) return 2;
    return 0;
}

void secondary_main(uint32_t hart)
{
    while (!go[hart]) { }
    uint32_t r;
    if (hart == 1) {
        r = (uint32_t)ram_call_faults(1);
    } else {
        fence_i();
        r = hart == 2 ? rom_fresh() : rom_used();
    }
    got[hart] = r + 1u;   /* 0 until the hart has run */
    for (;;) { }
}

static uint32_t wait_for(uint32_t hart)
{
    go[hart] = 1;
    while (!got[hart]) { }
    return got[hart] - 1u;
}

int main(void)
{
    start_harts();
    ram_code[0] = LI_A0(5);
    ram_code[1] = RET;
    int bad = ram_call_faults(0);
    if (bad) return bad;
    if (wait_for(1) != 0) return 2 + (int)got[1] - 1;

    volatile uint32_t *fresh = (volatile uint32_t *)(uintptr_t)rom_fresh;
    fresh[0] = LI_A0(7);
    fence_i();
    if (wait_for(2) != 7) return 5;
    if (rom_fresh() != 7) return 6;

    if (rom_used() != 2) return 7;
    volatile uint32_t *used = (volatile uint32_t *)(uintptr_t)rom_used;
    used[0] = LI_A0(9);
    fence_i();
    if (rom_used() != 2) return 8;
    if (wait_for(3) != 9) return 9;
    return 0;
}
