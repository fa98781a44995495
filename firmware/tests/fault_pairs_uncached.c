/* The pairs of fault_pairs.c with the instruction and data caches turned off. */
#define CACHES_OFF
#include "fault_pairs.c"
