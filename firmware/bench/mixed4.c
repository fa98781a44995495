#define MIXED_HARTS 4
#include "mixed.c"
