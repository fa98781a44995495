#define BUSY_HARTS 4
#include "busy.c"
