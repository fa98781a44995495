/* For the debugger's held-start test: hart 0 starts no other hart. A debug client stops the harts,
   starts harts 1 to 3 through device 1 while it holds them (their resets end while they are held),
   writes a non-zero word to GO and releases the harts. Each started hart then runs a short check
   from its first instruction on (a loop of taken branches whose counter lives on the stack, so
   loads and stores too) and leaves its result; hart 0 waits for GO, then for the three results.

   Exit code: 0 when every started hart left its result; else bit k (k = 1 to 3): hart k left none
   within hart 0's wait (it did not run, or trapped), or a wrong one. */
#include <stdint.h>
#include "chip.h"

#define GO ((volatile uint32_t *)(RAM_BASE + 0x10000u))

static volatile uint32_t results[4];

static uint32_t expected(uint32_t hartid) { return 55u + 0x100u * hartid; }

void secondary_main(uint32_t hartid)
{
    uint32_t sum = 0;
    for (volatile uint32_t i = 1; i <= 10; ++i) sum += i;
    results[hartid] = sum + 0x100u * hartid;
    for (;;) { }
}

int main(void)
{
    while (*GO == 0) { }
    uint32_t code = 0;
    for (uint32_t k = 1; k < 4; ++k) {
        for (uint32_t wait = 0; wait < 20000 && results[k] == 0; ++wait) { }
        if (results[k] != expected(k)) code |= 1u << k;
    }
    return (int)code;
}
