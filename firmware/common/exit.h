/* Ends the simulation: hart 0 stores its exit code to the exit word. */
#pragma once
#define EXIT_WORD ((volatile unsigned int *)0x40000000u)
static inline void sim_exit(unsigned int code) { *EXIT_WORD = code; for (;;) { } }
