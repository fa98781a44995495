/* Ends the simulation: hart 0 stores its exit code to the exit word. */
#pragma once
#include "chip.h"

#define EXIT_WORD ((volatile unsigned int *)EXIT_WORD_ADDR)
static inline void sim_exit(unsigned int code) { *EXIT_WORD = code; for (;;) { } }
