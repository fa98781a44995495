/* A C++ program's global objects through the kit: constructors that cannot be folded away (they open
   a UART, print, and note their order), a 64-bit division and printf. Objects of one file are built
   in the order they are defined; main prints the order and the objects' values and returns 0 (start.S
   ends the run: the destructors, registered with __cxa_atexit, run only through exit()). */
#include <stdio.h>

#include "uart.h"

static int order[3];
static int built;

struct Uart {
    explicit Uart(unsigned n) : number(n) { uart_init(n, 4); order[built++] = 1; }
    unsigned number;
};

struct Account {
    Account(const char *n, long long c) : name(n), cents(c)
    {
        order[built++] = 2 + (c < 0);
        printf("opened %s\n", name);
    }
    ~Account() { printf("closed %s\n", name); }
    const char *name;
    long long cents;
};

Uart console(0);
Account savings("savings", 123456789012345LL);
Account loan("loan", -98765432109LL);

int main()
{
    printf("built %d: %d %d %d on UART %u\n", built, order[0], order[1], order[2], console.number);
    printf("%s %lld.%02lld, %s %lld.%02lld\n", savings.name, savings.cents / 100, savings.cents % 100, loan.name,
           loan.cents / 100, -(loan.cents % 100));
    return 0;
}
