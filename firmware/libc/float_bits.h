/* A double's and a float's bits, for the picolibc programs that print or compare them exactly. */
#pragma once

#include <stdint.h>
#include <string.h>

static inline uint64_t db(double d)
{
    uint64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}

static inline uint32_t fb(float f)
{
    uint32_t b;
    memcpy(&b, &f, sizeof b);
    return b;
}
