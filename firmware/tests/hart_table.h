/* The four-hart driver of the test images that run one table of cases on every hart: hart 0 runs the
   table, then starts harts 1, 2 and 3 one after another, each running the same table and waiting for
   it to end; then every failed case is named on UART 0. Exit code 0 when every case held on every
   hart, else 1 + the number of the first failing case (hart x 1000 + case). Built with CACHES_OFF,
   each hart turns its instruction and data caches off before its table.

   The image defines, before including this header, TABLE_CASES (case numbers 0 to TABLE_CASES - 1),
   and after it
     static void run_table(uint32_t hart);
       runs the table on that hart, calling table_failed(hart, case) for every case that does not hold;
     static void name_failed_case(uint32_t hart, unsigned c, int first);
       prints the line (or lines) of a failed case on UART 0; `first` is 1 for the case that gives
       the exit code. */
#pragma once

#include <stdint.h>

#include "chip.h"
#include "print.h"

#ifndef TABLE_CASES
#error "define TABLE_CASES (the number of case numbers) before including hart_table.h"
#endif

static volatile uint32_t table_failures[4][(TABLE_CASES + 31) / 32];
static volatile uint32_t table_done[4];

static void run_table(uint32_t hart);
static void name_failed_case(uint32_t hart, unsigned c, int first);

static inline void table_failed(uint32_t hart, unsigned c)
{
    table_failures[hart][c / 32] |= 1u << (c % 32);
}

static void run_table_on(uint32_t hart)
{
#ifdef CACHES_OFF
    REG32(LOCAL_DEV(7) + ICACHE_DISABLE) = 1;
    REG32(LOCAL_DEV(7) + DCACHE_CTRL) = 0;
#endif
    run_table(hart);
}

void secondary_main(uint32_t hart)
{
    run_table_on(hart);
    table_done[hart] = 1;
    for (;;) { }
}

int main(void)
{
    uart_init(0, 4);
    run_table_on(0);
    for (uint32_t k = 1; k < 4; ++k) {
        REG32(HART_BOOT_BASE + HART_START(k)) = GUARD_BYTE;
        while (!table_done[k]) { }
    }
    int result = 0;
    for (uint32_t k = 0; k < 4; ++k)
        for (unsigned c = 0; c < TABLE_CASES; ++c) {
            if (!((table_failures[k][c / 32] >> (c % 32)) & 1)) continue;
            name_failed_case(k, c, !result);
            if (!result) result = (int)(k * 1000u + c) + 1;
        }
    if (result) uart_flush(0);
    return result;
}
