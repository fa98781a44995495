/* The sequences of local_then_apb.c with the instruction and data caches turned off. */
#define CACHES_OFF
#include "local_then_apb.c"
