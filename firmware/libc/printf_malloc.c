/* A program built with Debian's picolibc (see the README's "Building an image with a C library"):
   printf on UART 0 through stdout, malloc and free, a constructor that runs before main, a
   thread-local variable with an initial value and one without, and 64-bit division (from libgcc).
   It prints what it computed; the exit code is 0 when every value is right. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "uart.h"

static int constructed;
__attribute__((constructor)) static void construct(void) { constructed = 42; }

static __thread int tls_counter = 7;
static __thread int tls_zero;

int main(void)
{
    uart_init(0, 4);
    int failures = 0;

    char *text = malloc(64);
    int *numbers = malloc(100 * sizeof *numbers);
    if (!text || !numbers)
        return 100;
    for (int i = 0; i < 100; ++i)
        numbers[i] = i * i;
    strcpy(text, "heap");
    failures += numbers[99] != 9801;
    free(numbers);
    char *again = malloc(32);
    failures += again == NULL;

    volatile uint64_t big = 1000000000000ull;
    const uint64_t quotient = big / 7u, remainder = big % 7u;
    failures += quotient != 142857142857ull || remainder != 1u;

    tls_counter += 1;
    failures += tls_counter != 8 || tls_zero != 0 || constructed != 42;

    printf("%s %d %s %llu r %llu tls %d ctor %d %5.2f\n", text, 9801, again ? "again" : "none",
           (unsigned long long)quotient, (unsigned long long)remainder, tls_counter, constructed, 3.25);
    free(again);
    free(text);
    uart_flush(0);
    return failures;
}
