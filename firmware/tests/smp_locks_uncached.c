/* The locks and barrier of smp_locks.c with every hart's data cache turned off (and fewer rounds:
   every load then takes a bus read). */
#define DCACHE_OFF
#define ROUNDS 24u
#include "smp_locks.c"
