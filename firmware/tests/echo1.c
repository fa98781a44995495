/* Runs the echo loop on UART 1; the define must precede the include, whose #ifndef otherwise picks
   UART 0. */
#define ECHO_UART 1
#include "echo.c"
