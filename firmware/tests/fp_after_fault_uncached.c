/* The cases of fp_after_fault.c with the instruction and data caches turned off. */
#define CACHES_OFF
#include "fp_after_fault.c"
