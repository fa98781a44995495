/* The stop-and-go loops of ocd_stop_go.c on harts 1 to 3, stopped and released by hart 0's own
   debugger hart commands instead of a debug client. */
#define HART_COMMANDS 150
#include "ocd_stop_go.c"
