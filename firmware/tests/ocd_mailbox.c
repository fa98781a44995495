/* For the debug client test: hart 0 waits until a word appears at 0x40000100 (the debugger writes
   it), then ends the run with that word as its exit code. */
#include <stdint.h>

#define MAILBOX ((volatile uint32_t *)0x40000100u)

int main(void)
{
    *MAILBOX = 0;
    uint32_t v;
    while ((v = *MAILBOX) == 0) { }
    return (int)v;
}
