/* The cases of fetch_fault_handlers.c with the instruction and data caches turned off. */
#define CACHES_OFF
#include "fetch_fault_handlers.c"
