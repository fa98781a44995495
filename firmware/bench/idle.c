/* Benchmark load: every hart waits in a jump-to-itself loop. */
int main(void)
{
    for (;;) { }
}
