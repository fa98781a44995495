/* The sequences of fp_trap_fence.c with the data cache turned off. */
#define DCACHE_OFF
#include "fp_trap_fence.c"
