/* Ends the simulation: hart 0 stores its exit code to the exit word. sim_exit stores at once, so a
   frame a UART is still sending is cut off (flush the UARTs first: uart_flush in uart.h); _exit,
   in start.S, first waits until every UART whose transmitter is on has sent its last frame. */
#pragma once
#include "chip.h"

#define EXIT_WORD ((volatile unsigned int *)EXIT_WORD_ADDR)
static inline void sim_exit(unsigned int code) { *EXIT_WORD = code; for (;;) { } }

#ifdef __cplusplus
extern "C"
#endif
void _exit(int code) __attribute__((noreturn));

/* In a trap handler: a trap of another cause than `expected` ends the run as the start-up code's
   default handler does, with 0xBAD0 plus the cause. */
static inline void expect_trap(unsigned int expected)
{
    unsigned int cause;
    __asm__ volatile("csrr %0, mcause" : "=r"(cause));
    if (cause != expected)
        sim_exit(0xBAD0u + cause);
}
