/* Globals of a C program: initialised data comes from the ROM image, .bss starts at zero. Exit code
   0 when both hold, else the number of the first wrong check. */
static volatile unsigned int counter = 7;
static volatile unsigned char bytes[5] = {1, 2, 3, 4, 5};
static volatile unsigned int zeros[64];
static volatile const char *greeting = "hi";

int main(void)
{
    if (counter != 7) return 1;
    for (unsigned i = 0; i < 5; ++i)
        if (bytes[i] != i + 1) return 2;
    for (unsigned i = 0; i < 64; ++i)
        if (zeros[i] != 0) return 3;
    if (greeting[0] != 'h' || greeting[1] != 'i' || greeting[2] != 0) return 4;
    counter += 1;
    zeros[10] = counter;
    if (zeros[10] != 8) return 5;
    return 0;
}
