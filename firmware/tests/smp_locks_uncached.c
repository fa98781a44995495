/* The locks and barrier of smp_locks.c with every hart's data cache turned off. */
#define DCACHE_OFF
#include "smp_locks.c"
