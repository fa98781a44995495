/* Benchmark load as a program is written: the mixed integer loop (mixed.c) for ever on PRINT_HARTS
   harts, with UART 0 set up to print and hart 0 printing a line now and then. Hart 0 sets the UART
   up, prints a banner, starts the other harts through device 1 and then, after each of its own runs
   of the loop (MIXED_ROUNDS rounds), prints its run count, every hart's count and its checksum; the
   other harts only count their runs. */
#include <stdint.h>

#include "print.h"

#ifndef PRINT_HARTS
#define PRINT_HARTS 1
#endif
#define MIXED_HARTS PRINT_HARTS
#define MIXED_ROUNDS_ONLY 1
#include "mixed.c"

static volatile uint32_t runs[PRINT_HARTS];

void secondary_main(uint32_t hartid)
{
    if (hartid < PRINT_HARTS)
        for (;;) {
            (void)run(hartid);
            runs[hartid] = runs[hartid] + 1;
        }
    for (;;) { }
}

int main(void)
{
    uart_init(0, 4);
    uart_printf(0, "mixed loop, harts: %u\n", (uint32_t)PRINT_HARTS);
    for (uint32_t k = 1; k < PRINT_HARTS; ++k) DEV1(0xd8 + 4 * k) = 0xA5u;
    for (uint32_t n = 1;; ++n) {
        const uint32_t crc = run(0);
        uart_printf(0, "run %u crc %04x", n, crc);
        for (uint32_t k = 1; k < PRINT_HARTS; ++k) uart_printf(0, " %u", runs[k]);
        uart_putc(0, '\n');
    }
}
