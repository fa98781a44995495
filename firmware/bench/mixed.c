/* Benchmark load, a mixed integer loop of the project's own: insertion into a sorted list, an 8x8
   matrix multiply-accumulate, CRC-16 over the results and a switch-driven state machine over a
   string. MIXED_HARTS harts run MIXED_ROUNDS rounds each and count their clocks and instructions
   with mcycle and minstret around the loop. Hart 0 starts the others through device 1, waits for
   them, and leaves the sums of the counts in the words after the exit word (0x40000004 clocks,
   0x40000008 instructions) and its checksum at 0x4000000C. Exit code 0 when every hart's checksum is the expected one.
   With MIXED_EXIT_CPI the exit code carries the clocks per instruction instead, so that a run of the
   simulator alone shows it: 100 times the CPI (rounded, at most 255), or 1 when a checksum is wrong.
   With MIXED_ROUNDS_ONLY only the rounds (`run`) are defined, for an image with its own main. */
#include <stdint.h>

#ifndef MIXED_HARTS
#define MIXED_HARTS 1
#endif
#ifndef MIXED_ROUNDS
#define MIXED_ROUNDS 8
#endif
#define DEV1(off) (*(volatile uint32_t *)(0xF0010000u + (off)))
#define RESULT(n) (*(volatile uint32_t *)(0x40000004u + 4u * (n)))
#ifndef EXPECTED_SUM
#define EXPECTED_SUM 0x15b8u  /* the same loop compiled for the host, MIXED_ROUNDS 8 */
#endif

struct node { int32_t value; int32_t next; };
struct hart_work {
    struct node list[32];
    int32_t a[8][8], b[8][8], c[8][8];
};
static struct hart_work work[MIXED_HARTS];

static const char text[] = "state 12, go: 7+35 -> 42; stop. Loop x9 [ok] end 0xff, again 3*4=12!";

static uint16_t crc16(uint16_t crc, uint32_t word)
{
    for (int i = 0; i < 32; i += 8) {
        crc ^= (uint16_t)(((word >> i) & 0xFF) << 8);
        for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? (uint16_t)((crc << 1) ^ 0x1021) : (uint16_t)(crc << 1);
    }
    return crc;
}

/* Sorted insertion of pseudo-random values into an index-linked list; returns the sum of the first
   eight values in order. */
static int32_t list_round(struct hart_work *w, uint32_t seed)
{
    int32_t head = -1;
    for (int i = 0; i < 32; ++i) {
        seed = seed * 1103515245u + 12345u;
        int32_t v = (int32_t)((seed >> 16) & 0x3FF);
        w->list[i].value = v;
        int32_t *link = &head;
        while (*link >= 0 && w->list[*link].value < v) link = &w->list[*link].next;
        w->list[i].next = *link;
        *link = i;
    }
    int32_t sum = 0;
    for (int i = 0, p = head; i < 8 && p >= 0; ++i, p = w->list[p].next) sum += w->list[p].value;
    return sum;
}

static void matrix_round(struct hart_work *w, int32_t k)
{
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            w->a[i][j] = (i + 1) * (j + k) & 0xFF;
            w->b[i][j] = (i ^ j ^ k) & 0x7F;
        }
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            int32_t s = w->c[i][j];
            for (int m = 0; m < 8; ++m) s += w->a[i][m] * w->b[m][j];
            w->c[i][j] = s & 0xFFFFF;
        }
}

enum { S_SPACE, S_WORD, S_NUMBER, S_OPERATOR, S_OTHER };

static uint32_t state_round(void)
{
    uint32_t counts[5] = {0, 0, 0, 0, 0};
    int state = S_SPACE;
    for (const char *p = text; *p; ++p) {
        const char ch = *p;
        switch (state) {
        case S_SPACE:
        case S_OTHER:
            if (ch >= '0' && ch <= '9') state = S_NUMBER;
            else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) state = S_WORD;
            else if (ch == '+' || ch == '-' || ch == '*' || ch == '=' || ch == '>') state = S_OPERATOR;
            else if (ch != ' ') state = S_OTHER;
            break;
        case S_WORD:
            if (ch == ' ') state = S_SPACE;
            else if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) state = S_OTHER;
            break;
        case S_NUMBER:
            if (ch == 'x') state = S_WORD;
            else if (ch == ' ') state = S_SPACE;
            else if (ch < '0' || ch > '9') state = S_OPERATOR;
            break;
        default:
            if (ch == ' ') state = S_SPACE;
            else if (ch >= '0' && ch <= '9') state = S_NUMBER;
            else state = S_OTHER;
            break;
        }
        counts[state]++;
    }
    return counts[0] | (counts[1] << 6) | (counts[2] << 12) | (counts[3] << 18) | (counts[4] << 24);
}

static uint32_t run(uint32_t hartid)
{
    struct hart_work *w = &work[hartid];
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) w->c[i][j] = 0;
    uint16_t crc = 0xFFFF;
    for (int r = 0; r < MIXED_ROUNDS; ++r) {
        crc = crc16(crc, (uint32_t)list_round(w, 7u + (uint32_t)r));
        matrix_round(w, r);
        for (int i = 0; i < 8; ++i) crc = crc16(crc, (uint32_t)w->c[i][i]);
        crc = crc16(crc, state_round());
    }
    return crc;
}

#ifndef MIXED_ROUNDS_ONLY
static volatile uint32_t result_cycles[MIXED_HARTS], result_instret[MIXED_HARTS], result_sum[MIXED_HARTS];
static volatile uint32_t result_done[MIXED_HARTS];

static void measure(uint32_t hartid)
{
    uint32_t c0, i0, c1, i1;
    __asm__ volatile("csrr %0, mcycle\n\tcsrr %1, minstret" : "=r"(c0), "=r"(i0));
    const uint32_t sum = run(hartid);
    __asm__ volatile("csrr %0, mcycle\n\tcsrr %1, minstret" : "=r"(c1), "=r"(i1));
    result_cycles[hartid] = c1 - c0;
    result_instret[hartid] = i1 - i0;
    result_sum[hartid] = sum;
    result_done[hartid] = 1;
}

void secondary_main(uint32_t hartid)
{
    if (hartid < MIXED_HARTS) measure(hartid);
    for (;;) { }
}

int main(void)
{
    for (uint32_t k = 1; k < MIXED_HARTS; ++k) DEV1(0xd8 + 4 * k) = 0xA5u;
    measure(0);
    uint32_t cycles = 0, instret = 0;
    int bad = 0;
    for (uint32_t k = 0; k < MIXED_HARTS; ++k) {
        while (!result_done[k]) { }
        cycles += result_cycles[k];
        instret += result_instret[k];
        if (result_sum[k] != EXPECTED_SUM) bad = (int)k + 1;
    }
    RESULT(0) = cycles;
    RESULT(1) = instret;
    RESULT(2) = result_sum[0];
#ifdef MIXED_EXIT_CPI
    if (bad) return 1;
    const uint32_t cpi100 = (cycles * 100u + instret / 2u) / instret;  /* below 2^32 for these rounds */
    return cpi100 > 255u ? 255 : (int)cpi100;
#else
    return bad;
#endif
}
#endif
