/* memset, memcpy and memmove for firmware: clang calls them for ordinary C (a structure copied or
   cleared, an array initialised on the stack, a loop it recognises), and firmware has no C library.
   Add this file to an image's sources. Words are moved four bytes at a time where both addresses
   allow it. The functions are compiled without the compiler's own idea of them, so their loops
   never turn back into calls to themselves. */
#include <stddef.h>
#include <stdint.h>

#define MEM_FUNCTION __attribute__((no_builtin("memset", "memcpy", "memmove")))

MEM_FUNCTION void *memset(void *dest, int value, size_t count)
{
    uint8_t *d = dest;
    const uint8_t byte = (uint8_t)value;
    while (count > 0 && ((uintptr_t)d & 3)) {
        *d++ = byte;
        --count;
    }
    const uint32_t word = 0x01010101u * byte;
    for (; count >= 4; count -= 4, d += 4)
        *(uint32_t *)d = word;
    while (count-- > 0)
        *d++ = byte;
    return dest;
}

MEM_FUNCTION void *memcpy(void *restrict dest, const void *restrict src, size_t count)
{
    uint8_t *d = dest;
    const uint8_t *s = src;
    if ((((uintptr_t)d ^ (uintptr_t)s) & 3) == 0) {
        while (count > 0 && ((uintptr_t)d & 3)) {
            *d++ = *s++;
            --count;
        }
        for (; count >= 4; count -= 4, d += 4, s += 4)
            *(uint32_t *)d = *(const uint32_t *)s;
    }
    while (count-- > 0)
        *d++ = *s++;
    return dest;
}

/* The areas may overlap: a copy to a higher address runs from the end. */
MEM_FUNCTION void *memmove(void *dest, const void *src, size_t count)
{
    uint8_t *d = dest;
    const uint8_t *s = src;
    if (d <= s || d >= s + count)
        return memcpy(dest, src, count);
    d += count;
    s += count;
    while (count-- > 0)
        *--d = *--s;
    return dest;
}
