/* The store-then-load rounds and Peterson's lock of smp_fence.c with the data caches turned off. */
#define DCACHE_OFF
#include "smp_fence.c"
