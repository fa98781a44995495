/* The sequences of mem_sequences.c with the data cache turned off. */
#define DCACHE_OFF
#include "mem_sequences.c"
