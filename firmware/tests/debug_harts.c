/* For the debug client session test: four harts, each waiting in a different way when hart 0's
   EBREAK stops them all, so that a client meets a hart in a trap, one in WFI and one in a loop:

   - hart 1 sleeps in WFI with its software interrupt enabled (mie.MSIE, mstatus.MIE) and counts
     its wake-ups; the client raises its software interrupt (device 3, MSIP of hart 1);
   - hart 2 takes an ECALL and waits inside its trap handler until the word RELEASE is non-zero (the
     client writes it through the system bus); the handler copies the word and returns past the ECALL;
   - hart 3 loops loading SHARED (a line its data cache holds) until s3 is non-zero (the client writes
     hart 3's register file); it then stores the last SHARED it loaded and its s3;
   - hart 0 publishes the address of its EBREAK, sets s4 to 0 and stops everything with the EBREAK;
     after the client's go it takes the breakpoint trap, returns past it and stores s4 (the client
     writes hart 0's s4 while the harts are held).

   Every hart k holds 0x5EED0000 + k in s2 while it waits, for the client's reads of x18.

   Exit code: 0 when every hart did what the client asked; else bit 0 hart 1 did not wake exactly
   once, bit 1 hart 2's handler did not return with the released word, bit 2 hart 3 saw SHARED's old
   value, bit 3 hart 3's s3 is not the client's value, bit 4 hart 0's s4 is not the client's value,
   bit 5 hart 0 took its breakpoint trap other than once, bit 6 an unexpected trap, bit 7 a hart did
   not get ready or did not finish. */
#include <stdint.h>

#include "chip.h"

#define WORD(n) (*(volatile uint32_t *)(RAM_BASE + 0x200u + 4u * (n)))
#define READY(k) WORD(k)        /* hart k: 0x600D0000 + k once it waits */
#define RELEASE WORD(4)         /* the client's word for hart 2 */
#define SHARED WORD(5)          /* read by hart 3 through its data cache; the client changes it */
#define SEEN WORD(6)            /* hart 3: the last SHARED it loaded */
#define S3_SEEN WORD(7)         /* hart 3: its s3 when it left the loop */
#define WOKEN WORD(8)           /* hart 1: its software interrupts */
#define RELEASED WORD(9)        /* hart 2: the word its handler saw */
#define EBREAK_AT WORD(10)      /* hart 0: the address of its EBREAK */
#define BREAKPOINTS WORD(11)    /* hart 0: breakpoint traps */
#define UNEXPECTED WORD(12)     /* 0xBAD00000 + hart << 8 + cause of a trap nobody asked for */
#define DONE(k) WORD(12 + (k))  /* harts 1 to 3: 1 when finished */

#define SHARED_BEFORE 0x0DDBA11u

void __attribute__((interrupt("machine"))) trap_entry(void)
{
    uint32_t cause, epc, hart;
    __asm__ volatile("csrr %0, mcause\n csrr %1, mepc\n csrr %2, mhartid" : "=r"(cause), "=r"(epc), "=r"(hart));
    if (cause == 3u && hart == 0) {
        BREAKPOINTS = BREAKPOINTS + 1;
        __asm__ volatile("csrw mepc, %0" ::"r"(epc + 4));
    } else if (cause == 11u && hart == 2) {
        READY(2) = 0x600D0002u;
        uint32_t word;
        while ((word = RELEASE) == 0)
            ;
        RELEASED = word;
        __asm__ volatile("csrw mepc, %0" ::"r"(epc + 4));
    } else if (cause == 0x80000003u && hart == 1) {
        REG32(SYS_BASE + MSIP_REG(1)) = 0;
        WOKEN = WOKEN + 1;
    } else {
        UNEXPECTED = 0xBAD00000u + (hart << 8) + (cause & 0xFFu);
        __asm__ volatile("csrw mepc, %0" ::"r"(epc + 4));
    }
}

void secondary_main(uint32_t hart)
{
    if (hart == 1) {
        __asm__ volatile("li s2, 0x5EED0001\n"
                         "csrs mie, %0\n"
                         "csrs mstatus, %1\n" ::"r"(1u << 3), "r"(1u << 3) : "s2");
        READY(1) = 0x600D0001u;
        while (WOKEN == 0)
            __asm__ volatile("wfi");
        __asm__ volatile("csrc mstatus, %0" ::"r"(1u << 3));
        DONE(1) = 1;
    } else if (hart == 2) {
        __asm__ volatile("li s2, 0x5EED0002\n ecall" ::: "s2", "memory");
        DONE(2) = 1;
    } else {
        uint32_t seen, s3;
        READY(3) = 0x600D0003u;
        __asm__ volatile("    li   s2, 0x5EED0003\n"
                         "    li   s3, 0\n"
                         "1:  lw   %0, 0(%2)\n"
                         "    beqz s3, 1b\n"
                         "    mv   %1, s3\n"
                         : "=&r"(seen), "=&r"(s3) : "r"(&SHARED) : "s2", "s3", "memory");
        SEEN = seen;
        S3_SEEN = s3;
        DONE(3) = 1;
    }
    for (;;)
        ;
}

static int wait_for(volatile uint32_t *word, uint32_t value)
{
    for (uint32_t n = 0; n < 200000u; ++n)
        if (*word == value)
            return 1;
    return 0;
}

int main(void)
{
    SHARED = SHARED_BEFORE;
    for (uint32_t k = 1; k < 4; ++k)
        REG32(HART_BOOT_BASE + HART_START(k)) = GUARD_BYTE;
    int code = 0;
    for (uint32_t k = 1; k < 4; ++k)
        if (!wait_for(&READY(k), 0x600D0000u + k))
            code |= 0x80;
    /* Hart 3 has loaded SHARED into its data cache by now: it signals before its loop, so give it a
       few rounds. */
    for (volatile int n = 0; n < 200; ++n)
        ;

    uint32_t ebreak_at, s4;
    __asm__ volatile("la %0, 1f" : "=r"(ebreak_at));
    EBREAK_AT = ebreak_at;
    __asm__ volatile("    li   s2, 0x5EED0000\n"
                     "    li   s4, 0\n"
                     "1:  ebreak\n"
                     "    mv   %0, s4\n"
                     : "=r"(s4) : : "s2", "s4", "memory");

    for (uint32_t k = 1; k < 4; ++k)
        if (!wait_for(&DONE(k), 1))
            code |= 0x80;
    if (WOKEN != 1)
        code |= 0x01;
    if (RELEASED != 0x2E1EA5E2u)
        code |= 0x02;
    if (SEEN != 0xC0FFEE03u)
        code |= 0x04;
    if (S3_SEEN != 0x5E7B0003u)
        code |= 0x08;
    if (s4 != 0x5E7B0000u)
        code |= 0x10;
    if (BREAKPOINTS != 1)
        code |= 0x20;
    if (UNEXPECTED != 0)
        code |= 0x40;
    return code;
}
