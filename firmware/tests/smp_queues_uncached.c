/* The queues and hand-offs of smp_queues.c with every hart's data cache turned off. */
#define DCACHE_OFF
#include "smp_queues.c"
