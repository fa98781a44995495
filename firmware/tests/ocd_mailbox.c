/* For the debug client test: hart 0 waits until a word appears at 0x40000100 (the debugger writes
   it), then ends the run with that word as its exit code. The word is not cleared first: the data
   RAM starts at 0, and a client may write it before the firmware gets that far. */
#include <stdint.h>
#include "chip.h"

#define MAILBOX ((volatile uint32_t *)(RAM_BASE + 0x100u))

int main(void)
{
    uint32_t v;
    while ((v = *MAILBOX) == 0) { }
    return (int)v;
}
