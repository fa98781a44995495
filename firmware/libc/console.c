/* The C library's standard output and error on UART 0 (the program sets the UART up before its
   first print), for the images built with picolibc. */
#include <stdio.h>

#include "uart.h"

static int put(char c, FILE *file)
{
    (void)file;
    uart_putc(0, c);
    return (unsigned char)c;
}

static FILE console = FDEV_SETUP_STREAM(put, NULL, NULL, _FDEV_SETUP_WRITE);
FILE *const stdout = &console;
FILE *const stderr = &console;
