#define PRINT_HARTS 4
#include "printing.c"
