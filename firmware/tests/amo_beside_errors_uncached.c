/* The AMOs and faulting accesses of amo_beside_errors.c with the instruction and data caches off. */
#define CACHES_OFF
#include "amo_beside_errors.c"
