/* The shared-word check of amo_lrsc.c with every hart's instruction and data caches turned on. */
#define CACHES_ON
#include "amo_lrsc.c"
