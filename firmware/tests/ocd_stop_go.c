/* For the debug client's stop-and-go test: all four harts run the same loop of loads, stores, ALU
   instructions and taken branches until a debug client writes a non-zero word to FINISH (the client
   stops and releases the harts many times before that). Each round of the loop checks itself, so an
   instruction whose result is lost, or a taken branch that falls through, shows in the counts the
   loop leaves behind.

   Exit code: 0 when every hart's counts agree; else, for hart k, bit 4k + 0: the load of the finish
   word lost its result (the poison value 0x55 was left); 4k + 1: the inner loop's sum is not 8 per
   round (an ALU result or a taken branch lost, or an extra round run); 4k + 2: the round counter kept
   in memory (a load, an add and a store per round) differs from the register count; 4k + 3: the hart
   ran no round or did not finish.

   Built with HART_COMMANDS defined (ocd_hart_commands.c), hart 0 runs no loop: it stops and releases
   all four harts itself, HART_COMMANDS times, through the debugger's hart commands (device 11), each
   a read of the ROM word at 0x100, then writes the finish word. Bit 0 then says that a hart command
   returned a wrong word. */
#include <stdint.h>

#define FINISH ((volatile uint32_t *)0x40010000u)
#define GUARD 0xA5u
#define DEV1(off) (*(volatile uint32_t *)(0xF0010000u + (off)))

struct counts {
    uint32_t seen;   /* the finish word as the loop's last load returned it */
    uint32_t rounds; /* outer rounds, counted in a register */
    uint32_t sum;    /* inner additions: 8 per round */
    uint32_t memory; /* outer rounds, counted in memory */
    uint32_t done;
};

#ifdef HART_COMMANDS
#define DEV11(off) (*(volatile uint32_t *)(0xF00B0000u + (off)))
#define RESET_WORD 0x0080006Fu /* j reset, the start-up code's first instruction at 0x100 */

/* One hart read: the debugger stops all harts, reads the word and releases them. */
static uint32_t hart_read(uint32_t addr)
{
    DEV11(0x204) = addr;
    DEV11(0x200) = 0x6D;
    while (DEV11(0x200) != 0) { }
    return DEV11(0x20C);
}
#endif

static volatile struct counts counts[4] __attribute__((aligned(64)));

/* void stop_go_loop(volatile uint32_t *finish, volatile struct counts *out) */
__asm__(".text\n"
        ".globl stop_go_loop\n"
        "stop_go_loop:\n"
        "    li   t1, 0\n"            /* rounds */
        "    li   t2, 0\n"            /* sum */
        "    li   t4, 8\n"
        "    sw   zero, 12(a1)\n"
        "1:  li   t0, 0x55\n"         /* poison: a lost load leaves it */
        "    lw   t0, 0(a0)\n"
        "    bnez t0, 3f\n"
        "    li   t3, 0\n"
        "2:  addi t2, t2, 1\n"
        "    addi t3, t3, 1\n"
        "    blt  t3, t4, 2b\n"       /* taken seven times in eight */
        "    lw   t5, 12(a1)\n"
        "    addi t5, t5, 1\n"
        "    sw   t5, 12(a1)\n"
        "    addi t1, t1, 1\n"
        "    j    1b\n"
        "3:  sw   t0, 0(a1)\n"
        "    sw   t1, 4(a1)\n"
        "    sw   t2, 8(a1)\n"
        "    ret\n");

void stop_go_loop(volatile uint32_t *finish, volatile struct counts *out);

static uint32_t verdict(int k, uint32_t finish)
{
    const volatile struct counts *c = &counts[k];
    uint32_t bits = 0;
    if (!c->done || c->rounds == 0) return 8;
    if (c->seen != finish) bits |= 1;
    if (c->sum != 8 * c->rounds) bits |= 2;
    if (c->memory != c->rounds) bits |= 4;
    return bits;
}

void secondary_main(uint32_t hartid)
{
    stop_go_loop(FINISH, &counts[hartid]);
    counts[hartid].done = 1;
    for (;;) { }
}

int main(void)
{
    /* The data caches stay on: a hart sees the client's write of the finish word, and hart 0 the
       other harts' counts, because a data cache drops a line that another master writes. */
    DEV1(0xdc) = GUARD;
    DEV1(0xe0) = GUARD;
    DEV1(0xe4) = GUARD;
#ifdef HART_COMMANDS
    for (int k = 1; k < 4; ++k) {
        for (uint32_t wait = 0; wait < 100000 && counts[k].memory == 0; ++wait) { }
    }
    uint32_t wrong = 0;
    for (int i = 0; i < HART_COMMANDS; ++i) {
        if (hart_read(0x100) != RESET_WORD) wrong = 1;
    }
    *FINISH = 1;
    const int first = 1;
#else
    stop_go_loop(FINISH, &counts[0]);
    counts[0].done = 1;
    const uint32_t wrong = 0;
    const int first = 0;
#endif
    for (int k = 1; k < 4; ++k) {
        for (uint32_t wait = 0; wait < 100000 && !counts[k].done; ++wait) { }
    }
    const uint32_t finish = *FINISH;
    uint32_t code = wrong;
    for (int k = first; k < 4; ++k) code |= verdict(k, finish) << (4 * k);
    return (int)code;
}
