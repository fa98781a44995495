#include "exit.h"

/* Sums 1..10 and stores the result to the exit word. */
int main(void)
{
    unsigned int sum = 0;
    for (unsigned int i = 1; i <= 10; ++i)
        sum += i;
    sim_exit(sum);
    return 0;
}
