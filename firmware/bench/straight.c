/* Benchmark load: straight-line code. Hart 0 runs a block of 512 independent additions (64 lines of
   the instruction store) 301 times, the first pass filling the lines, and counts the clocks and
   instructions of the last 300 passes with mcycle and minstret. The counts are left in the two
   words after the exit word (0x40000004 clocks, 0x40000008 instructions). Exit code 0. */
#include <stdint.h>

#define RESULT(n) (*(volatile uint32_t *)(0x40000004u + 4u * (n)))

__attribute__((noinline)) static void block(void)
{
    __asm__ volatile(".rept 128\n\taddi t0, t0, 1\n\taddi t1, t1, 2\n\taddi t2, t2, 3\n\taddi t3, t3, 4\n\t.endr"
                     ::: "t0", "t1", "t2", "t3");
}

int main(void)
{
    block();
    uint32_t c0, i0, c1, i1;
    __asm__ volatile("csrr %0, mcycle\n\tcsrr %1, minstret" : "=r"(c0), "=r"(i0));
    for (int i = 0; i < 300; ++i) block();
    __asm__ volatile("csrr %0, mcycle\n\tcsrr %1, minstret" : "=r"(c1), "=r"(i1));
    RESULT(0) = c1 - c0;
    RESULT(1) = i1 - i0;
    return 0;
}
