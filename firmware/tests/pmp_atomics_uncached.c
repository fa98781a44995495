/* The cases of pmp_atomics.c with the instruction and data caches turned off. */
#define CACHES_OFF
#include "pmp_atomics.c"
