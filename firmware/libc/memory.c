/* The C library's memory and integer helpers as an application uses them: malloc, calloc,
   realloc and free in patterns that reuse, grow, shrink and exhaust the heap; qsort and bsearch;
   setjmp and longjmp out of nested calls; memcpy, memmove, memset, memcmp, strlen, strcmp and
   strncpy at every alignment and on overlapping buffers; 64-bit division, remainder, shifts and
   multiplication with overflow checks; and the library's conversions between 64-bit integers and
   the floating-point formats. Each line gives what the program found; the exit code counts the
   checks that failed. */
#include <limits.h>
#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "digest.h"
#include "float_bits.h"
#include "uart.h"

/* Exercises the C library's heap, sorting, non-local jumps, string functions and 64-bit arithmetic
   in five independent groups that main runs in turn. Findings take two routes: check() prints a
   line and raises the shared failure count, which becomes the exit code, while tallies such as
   intact, kept or copies appear only in each group's summary line. A wrong tally therefore shows
   in the output text without changing the exit code. Buffers are filled from a seed and compared
   through a hash, so expected contents can be regenerated instead of stored. */
static int failures;

static void check(const char *what, int ok)
{
    if (!ok) {
        ++failures;
        printf("FAILED %s\n", what);
    }
}

/* The same seed always gives the same bytes, which lets heap() and strings() recreate a pattern.
   Each byte is taken from the top of the state, because the low bits of such a generator repeat
   after very few steps. */
static uint32_t fill(unsigned char *p, size_t n, uint32_t seed)
{
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        p[i] = (unsigned char)(seed >> 24);
    }
    return seed;
}

/* The multiplier is odd, so no step loses information: changing one byte of a block always changes
   the result. The position of a byte matters too, so swapped bytes are normally noticed. */
static uint32_t sum(const unsigned char *p, size_t n)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

static void heap(void)
{
    /* Blocks of many sizes, each filled; every second freed, the holes refilled, all checked. */
    enum { N = 48 };
    unsigned char *blocks[N];
    size_t sizes[N];
    uint32_t sums[N];
    for (int i = 0; i < N; ++i) {
        /* Sizes stay within 1 to 300, for example 297 for i = 8 and 34 for i = 9. The 300-byte
           copy used in the realloc test relies on this upper limit. */
        sizes[i] = (size_t)(1 + (i * 37) % 300);
        blocks[i] = malloc(sizes[i]);
        check("malloc", blocks[i] != NULL && ((uintptr_t)blocks[i] & 7) == 0);
        fill(blocks[i], sizes[i], (uint32_t)i);
        sums[i] = sum(blocks[i], sizes[i]);
    }
    for (int i = 0; i < N; i += 2)
        free(blocks[i]);
    /* The holes are refilled with the seed used the first time, so sums[i] remains the expected
       value for refilled and untouched blocks alike. The zero test must come before fill(), since
       a reused hole may still hold old pattern bytes. */
    for (int i = 0; i < N; i += 2) {
        blocks[i] = calloc(sizes[i], 1);
        int zero = 1;
        for (size_t k = 0; k < sizes[i]; ++k)
            zero &= blocks[i][k] == 0;
        check("calloc zero", blocks[i] != NULL && zero);
        fill(blocks[i], sizes[i], (uint32_t)i);
    }
    int intact = 0;
    for (int i = 0; i < N; ++i)
        intact += sum(blocks[i], sizes[i]) == sums[i];
    /* realloc keeps the contents when it grows and when it shrinks a block. */
    int kept = 0;
    for (int i = 0; i < N; ++i) {
        const size_t grown = sizes[i] * 3 + 17;
        unsigned char *p = realloc(blocks[i], grown);
        check("realloc grow", p != NULL);
        kept += sum(p, sizes[i]) == sums[i];
        memset(p + sizes[i], 0xEE, grown - sizes[i]);
        /* The new size is never 0 and never above the original one: 300 bytes grow to 917 and then
           shrink to 151, while a 1-byte block grows to 20 and returns to 1. */
        unsigned char *q = realloc(p, sizes[i] / 2 + 1);
        /* No sum was recorded for the shortened prefix, so the whole pattern is regenerated on the
           stack and only its first part hashed. With the test after growing, each block can add 2
           to kept. */
        kept += sum(q, sizes[i] / 2 + 1) == ({
                    unsigned char copy[300];
                    fill(copy, sizes[i], (uint32_t)i);
                    sum(copy, sizes[i] / 2 + 1);
                });
        blocks[i] = q;
    }
    for (int i = N - 1; i >= 0; --i)
        free(blocks[i]);
    /* Exhaustion: a request larger than the heap fails and leaves the heap usable. */
    void *volatile huge = malloc(64u << 20);
    /* The product is 2^32 + 65536, which wraps to 65536 in a 32-bit size_t. A calloc without an
       overflow check would hand out a 64 KiB block here. The volatile pointers keep the compiler
       from dropping the allocations or assuming that they succeed. */
    void *volatile wrap = calloc(0x10000u, 0x10001u);
    size_t got = 0;
    void *chain = NULL;
    for (;;) {
        /* Each block stores the address of the previous one in its first word, so no separate
           table is needed to free them all. got counts KiB, and the accepted range corresponds to
           12 to 15 blocks. */
        void **p = malloc(256 * 1024);
        if (!p)
            break;
        *p = chain;
        chain = p;
        got += 256;
    }
    while (chain) {
        void *next = *(void **)chain;
        free(chain);
        chain = next;
    }
    /* No free piece of 256 KiB was left when the loop ended, so this request can succeed only if
       the freed neighbours were joined again. */
    void *volatile after = malloc(1024 * 1024);
    printf("heap: %d of %d intact, %d of %d kept by realloc, huge %s, overflowing calloc %s, filled %s, after %s\n",
           intact, N, kept, 2 * N, huge ? "given" : "refused", wrap ? "given" : "refused",
           got > 3000 && got < 4096 ? "about 3.5 MiB" : "an unexpected amount", after ? "given" : "refused");
    free(after);
    free(huge);
    free(wrap);
    /* malloc(0) may return NULL or a unique pointer, and free accepts both, so the result is not
       checked. */
    void *z = malloc(0);
    free(z);
    free(NULL);
    void *r = realloc(NULL, 10);
    check("realloc null", r != NULL);
    free(r);
}

static int compare(const void *a, const void *b)
{
    const int x = *(const int *)a, y = *(const int *)b;
    /* Gives -1, 0 or 1 without subtracting the values, which could overflow for operands far
       apart. */
    return (x > y) - (x < y);
}

struct record {
    char key[6];
    short order;
};

static int by_key(const void *a, const void *b) { return strcmp(((const struct record *)a)->key, ((const struct record *)b)->key); }

static void sorting(void)
{
    enum { N = 200 };
    static int v[N];
    uint32_t s = 99;
    for (int i = 0; i < N; ++i) {
        s = s * 1103515245u + 12345u;
        /* The shift leaves 24 bits, so the cast cannot turn negative and the values lie between
           -500 and 499, the same span the search keys cover. */
        v[i] = (int)(s >> 8) % 1000 - 500;
    }
    qsort(v, N, sizeof v[0], compare);
    int sorted = 1;
    for (int i = 1; i < N; ++i)
        sorted &= v[i - 1] <= v[i];
    int found = 0;
    for (int key = -500; key < 500; key += 7) {
        /* Values may repeat and bsearch may return any equal element, so only the value found is
           checked, not its index. */
        const int *p = bsearch(&key, v, N, sizeof v[0], compare);
        found += p != NULL;
        if (p)
            check("bsearch key", *p == key);
    }
    struct record r[7] = {{"pear", 0}, {"fig", 1}, {"apple", 2}, {"kiwi", 3}, {"date", 4}, {"lime", 5}, {"fig", 6}};
    /* The two "fig" records compare equal and qsort may leave them in either order; printing only
       the keys keeps the output independent of that. */
    qsort(r, 7, sizeof r[0], by_key);
    printf("qsort: sorted %d, first %d last %d, bsearch found %d;", sorted, v[0], v[N - 1], found);
    for (int i = 0; i < 7; ++i)
        printf(" %s", r[i].key);
    /* "plum" sorts after "pear", the last key, so the search has to run off the upper end of the
       array. */
    const struct record missing = {"plum", 0};
    printf(", plum %s\n", bsearch(&missing, r, 7, sizeof r[0], by_key) ? "found" : "absent");
}

static jmp_buf outer;
static volatile int depth;

/* Never returns normally: at n = 5 local is 7.5, and longjmp abandons all six frames and makes
   setjmp in jumps() return 7. */
static void dive(int n)
{
    volatile double local = n * 1.5;
    depth = n;
    if (n == 5)
        longjmp(outer, (int)local);
    dive(n + 1);
}

static void jumps(void)
{
    /* A local changed between setjmp and longjmp has a defined value afterwards only if it is
       volatile. The count reaches 2, once for the direct return and once for the jump. */
    volatile int passes = 0;
    register double kept = 2.75;
    volatile double fkept = kept;
    const int v = setjmp(outer);
    ++passes;
    if (v == 0)
        dive(0);
    jmp_buf zero;
    int z = setjmp(zero);
    /* longjmp turns a value of 0 into 1, so the second return skips this branch instead of looping
       forever. */
    if (z == 0)
        longjmp(zero, 0);
    printf("setjmp: returned %d after depth %d, passes %d, double %.2f, longjmp(0) gives %d\n", v, depth, passes,
           fkept, z);
}

static void strings(void)
{
    static unsigned char src[96], dst[96], ref[96];
    int copies = 0, moves = 0, sets = 0, lengths = 0, compares = 0;
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 8; ++b)
            for (int n = 0; n < 70; n += 23) {
                fill(src, sizeof src, (uint32_t)(a * 64 + b * 8 + n));
                /* Both buffers get the same background and are compared in full, so a byte written
                   before or after the copied range is caught as well. */
                memset(dst, 0x55, sizeof dst);
                memcpy(dst + b, src + a, (size_t)n);
                memset(ref, 0x55, sizeof ref);
                for (int i = 0; i < n; ++i)
                    ref[b + i] = src[a + i];
                copies += memcmp(dst, ref, sizeof dst) == 0;
                /* Overlapping moves, both directions, on one buffer. */
                memcpy(ref, src, sizeof src);
                /* With b above a the ranges must be copied from the end backwards, with b below a
                   forwards; ref holds the bytes from before the move. */
                memmove(src + b, src + a, (size_t)n);
                for (int i = 0; i < n; ++i)
                    moves += src[b + i] == ref[a + i];
                /* Taking n off and adding 1 makes a fully correct move count as one: with n = 23,
                   23 matching bytes add 1, but 22 add 0. */
                moves -= n;
                ++moves;
                memset(dst + a, b, (size_t)n);
                int ok = 1;
                for (int i = 0; i < n; ++i)
                    ok &= dst[a + i] == b;
                sets += ok;
                char text[100];
                memset(text, 'x', sizeof text);
                text[a + n] = 0;
                lengths += strlen(text + a) == (size_t)n;
                char other[100];
                memcpy(other + b, text + a, (size_t)n + 1);
                compares += strcmp(other + b, text + a) == 0;
                if (n > 0) {
                    /* Raising the last character from 'x' to 'y' makes the strings differ only at
                       their end. An empty string has no character to change, so that case is
                       credited and every round can reach 2, hence the halving when printed. */
                    other[b + n - 1] = 'y';
                    compares += strcmp(other + b, text + a) > 0 && memcmp(text + a, other + b, (size_t)n) < 0;
                } else {
                    ++compares;
                }
            }
    char pad[8];
    strncpy(pad, "ab", sizeof pad);
    int padded = pad[2] == 0 && pad[7] == 0;
    const int total = 8 * 8 * 4;
    printf("strings: memcpy %d memmove %d memset %d strlen %d strcmp %d of %d, strncpy pads %d, strchr %s, strstr %s\n",
           copies, moves, sets, lengths, compares / 2, total, padded, strchr("abcabc", 'c'), strstr("abcabc", "ca"));
}

/* Volatile operands force the arithmetic to happen at run time instead of being folded by the
   compiler. */
static volatile int64_t vi[] = {0, 1, -1, 7, -7, INT64_MAX, INT64_MIN, 1000000000000ll, -999999999999ll, 0x100000000ll};
static volatile uint64_t vu[] = {0, 1, 3, 0xFFFFFFFFull, 0x100000000ull, UINT64_MAX, 0x8000000000000000ull,
                                 12345678901234567890ull};

static void integers(void)
{
    uint32_t h = 0;
    for (unsigned i = 0; i < sizeof vi / sizeof vi[0]; ++i)
        for (unsigned k = 0; k < sizeof vi / sizeof vi[0]; ++k) {
            const int64_t a = vi[i], b = vi[k];
            int64_t p;
            const int over = __builtin_mul_overflow(a, b, &p);
            int64_t q = 0, r = 0;
            /* Division by zero and INT64_MIN / -1, whose quotient 2^63 does not fit, are undefined
               in C. They are skipped, and q and r enter the hash as 0. */
            if (b != 0 && !(a == INT64_MIN && b == -1)) {
                q = a / b;
                r = a % b;
                check("signed division", q * b + r == a);
            }
            h = h * 31u + (uint32_t)q + (uint32_t)(q >> 32) * 7u + (uint32_t)r * 3u + (uint32_t)over + (uint32_t)p;
        }
    uint32_t hu = 0;
    for (unsigned i = 0; i < sizeof vu / sizeof vu[0]; ++i)
        for (unsigned k = 0; k < sizeof vu / sizeof vu[0]; ++k) {
            const uint64_t a = vu[i], b = vu[k];
            if (b != 0) {
                check("unsigned division", a / b * b + a % b == a);
                hu = hu * 31u + (uint32_t)(a / b) + (uint32_t)(a % b >> 1);
            }
            uint64_t s;
            hu += (uint32_t)__builtin_add_overflow(a, b, &s) + (uint32_t)(s >> 17);
        }
    printf("int64: signed %08lx unsigned %08lx", (unsigned long)h, (unsigned long)hu);
    /* The counts run from 0 to 63 and cross 32, where bits move entirely from one 32-bit half to
       the other. */
    for (int sh = 0; sh < 64; sh += 9) {
        const volatile int s = sh;
        printf(" %d:%llx/%llx/%llx", sh, (unsigned long long)(vu[7] << s), (unsigned long long)(vu[7] >> s),
               (unsigned long long)(vi[8] >> s));
    }
    /* C division truncates toward zero and the remainder takes the dividend's sign: 7 / -2 is -3
       remainder 1, and -7 / 2 is -3 remainder -1. */
    printf(" 7/-2=%lld r %lld, -7/2=%lld r %lld\n", (long long)(vi[3] / -2), (long long)(vi[3] % -2),
           (long long)(vi[4] / 2), (long long)(vi[4] % 2));
    /* The library's conversions (the compiler calls them for 64-bit integers on RV32). */
    static volatile double dv[] = {0.0, -0.5, 1.5, -2.5, 4294967296.5, 9.2233720368547748e18, -9.2233720368547758e18,
                                   1.8446744073709550e19, 1e30, -1e30};
    /* 16777217 is 2^24 + 1, one bit too long for a float, so the element already holds 16777216. */
    static volatile float fv[] = {0.0f, -0.5f, 1.5f, 16777217.0f, 9.2233720e18f, 1e30f, -1e30f};
    printf("to int64:");
    for (unsigned i = 0; i < sizeof dv / sizeof dv[0]; ++i)
        printf(" %lld/%llu", (long long)dv[i], (unsigned long long)dv[i]);
    for (unsigned i = 0; i < sizeof fv / sizeof fv[0]; ++i)
        printf(" f%lld/%llu", (long long)fv[i], (unsigned long long)fv[i]);
    printf("\nfrom int64:");
    for (unsigned i = 0; i < sizeof vi / sizeof vi[0]; ++i) {
        const double d = (double)vi[i];
        /* Converted straight from the integer, since going through double could round twice.
           INT64_MAX needs 63 bits and becomes 2^63 in both formats. */
        const float f = (float)vi[i];
        printf(" %llx/%lx", (unsigned long long)db(d), (unsigned long)fb(f));
    }
    for (unsigned i = 0; i < sizeof vu / sizeof vu[0]; ++i) {
        const double d = (double)vu[i];
        const float f = (float)vu[i];
        printf(" u%llx/%lx", (unsigned long long)db(d), (unsigned long)fb(f));
    }
    putchar('\n');
}

int main(void)
{
    uart_init(0, 2);
    heap();
    sorting();
    jumps();
    strings();
    integers();
    printf("failed checks: %d\n", failures);
    digest_end();
    return failures;
}
