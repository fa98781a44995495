/* The identification CSRs as the harts read them: mvendorid 0, marchid 0x80000211, mimpid 0,
   mhartid the hart's number, misa 0x40901129. Hart 0 checks its own and starts hart 3, which
   stores its mhartid and mvendorid for hart 0 to check. Exit code 0 when every check holds, else
   the number of the first failing check. */
#include <stdint.h>

#define GUARD 0xA5u
#define DEV1(off) (*(volatile uint32_t *)(0xF0010000u + (off)))

static volatile uint32_t hart3_words[3] __attribute__((aligned(64)));

#define CSR(name) ({ uint32_t v_; __asm__ volatile("csrr %0, " #name : "=r"(v_)); v_; })

void secondary_main(uint32_t hartid)
{
    (void)hartid;
    hart3_words[0] = CSR(mhartid);
    hart3_words[1] = CSR(mvendorid);
    hart3_words[2] = 1;
    for (;;) { }
}

int main(void)
{
    int n = 0;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)
    CHECK(CSR(mvendorid) == 0);
    CHECK(CSR(marchid) == 0x80000211u);
    CHECK(CSR(mimpid) == 0);
    CHECK(CSR(mhartid) == 0);
    CHECK(CSR(misa) == 0x40901129u);
    DEV1(0xe4) = GUARD;  /* start hart 3 */
    while (hart3_words[2] == 0) { }
    CHECK(hart3_words[0] == 3);
    CHECK(hart3_words[1] == 0);
    return 0;
}
