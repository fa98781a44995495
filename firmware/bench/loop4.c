/* The four-hart cached loop for wall-clock comparisons of simulator builds: the mixed integer loop on
   all four harts, caches on, long enough (about three million ticks) that start-up is a small part of a
   run, and the exit code carrying 100 times the clocks per instruction (1 when a checksum is wrong). */
#define MIXED_HARTS 4
#define MIXED_ROUNDS 96
#define EXPECTED_SUM 0xab11u  /* the same loop compiled for the host */
#define MIXED_EXIT_CPI 1
#include "mixed.c"
