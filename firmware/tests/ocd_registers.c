/* For the debug client test of the debugger's register view and its address-match registers: hart
   0 publishes the addresses of two instructions (words 0x40000104 and 0x40000108), holds known
   values in s2 and s3 (x18, x19) and loops at the first instruction until a word appears at
   0x40000100 (the client writes it); then it loads the ROM word at address 0 (the second
   instruction) and ends with the mailbox word as its exit code. */
#include <stdint.h>

#include "chip.h"

#define MAILBOX ((volatile uint32_t *)(RAM_BASE + 0x100u))
#define LOOP_ADDRESS ((volatile uint32_t *)(RAM_BASE + 0x104u))
#define LOAD_ADDRESS ((volatile uint32_t *)(RAM_BASE + 0x108u))

int main(void)
{
    uint32_t loop_at, load_at, word;
    __asm__ volatile("la %0, 1f\n la %1, 3f" : "=r"(loop_at), "=r"(load_at));
    *LOOP_ADDRESS = loop_at;
    *LOAD_ADDRESS = load_at;
    __asm__ volatile(
        "    li   s2, 0x5EED1234\n"
        "    li   s3, 0xA5A50019\n"
        "1:  lw   t0, 0(%1)\n"         /* the instruction a client matches */
        "    beqz t0, 1b\n"
        "3:  lw   %0, 0(zero)\n"       /* the load from address 0 */
        : "=r"(word) : "r"(MAILBOX) : "t0", "s2", "s3", "memory");
    (void)word;
    return (int)*MAILBOX;
}
