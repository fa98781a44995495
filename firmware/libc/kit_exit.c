/* A C program's start and end through the kit (start.S, common/picolibc.c): three constructors
   with side effects, run in priority order before main (each notes its letter; the second prints);
   then main reads one byte from UART 0 and ends as it says, each path printing a last line that
   nothing flushes, so the line comes out whole only if the exit drains the UARTs:
     'r' returns 7 from main after a last line on UART 0 and then one on UART 1 (start.S's path:
         no destructor, no atexit handler);
     'e' calls exit(5): the atexit handler, then the destructor, then the end;
     'a' calls abort(): the run ends with code 1;
     'f' fails an assert: its message on stderr (UART 0), then code 1.
   Any other byte: exit code 99. The 64-bit division and printf beside constructors that cannot be
   folded away are what the link must take. */
#include <assert.h>
#include <stdio.h>
#include <stdlib.h>

#include "uart.h"

static char order[4];
static volatile int noted;

static void note(char c) { order[noted++] = c; }

__attribute__((constructor(101))) static void open_uarts(void)
{
    uart_init(0, 4);
    uart_init(1, 4);
    note('a');
}

__attribute__((constructor(102))) static void second(void)
{
    note('b');
    printf("constructor b after %c\n", order[0]);
}

__attribute__((constructor)) static void last(void) { note('c'); }

__attribute__((destructor)) static void destructor(void) { printf("destructor\n"); }

static void at_exit(void) { printf("atexit handler\n"); }

int main(void)
{
    printf("constructors %.*s\n", noted, order);
    atexit(at_exit);
    volatile unsigned long long big = 0x123456789ABCDEFull;
    const char how = (char)uart_getc(0);
    switch (how) {
    case 'r':
        printf("return: %llu / 1000 = %llu\n", big, big / 1000u);
        uart_puts(1, "last line on UART 1\n");
        return 7;
    case 'e':
        printf("exit: %llu %% 97 = %llu\n", big, big % 97u);
        exit(5);
    case 'a':
        printf("abort\n");
        abort();
    case 'f':
        assert(noted == 2);
        return 98;
    default:
        return 99;
    }
}
