/* What the README tells a firmware writer about traps, timers and the FFT engine, each checked on
   the chip: the mtval of every kind of cause-2 trap (a narrow load or store to a device-3 register
   gives the data address, as narrow accesses to the other core-local devices and bank accesses past
   the window do; a load or store to an address no device answers gives the instruction word; an
   illegal CSR access, a write to a read-only CSR among them, gives the CSR's bus address); FS as it
   was at a trap behind an FP load (Initial stays Initial); a 32-bit and a 16-bit timer with period N
   wrap every N + 1 clocks; a 256-point FFT takes about 40 000 clocks with its data in the RAM or in
   the bank. The measured clocks are printed on UART 0. Exit code: the number of the first check
   that fails (group g: 10 g + k), or 0. */
#include <stdint.h>

#include "chip.h"
#include "print.h"

struct trap_seen { uint32_t cause, tval, epc, status, count; };
extern volatile struct trap_seen seen;

/* Records the trap and steps over the trapping instruction (every one here is 32 bits). */
__asm__(
    "    .section .bss\n"
    "    .balign 4\n"
    "    .globl seen\n"
    "seen: .space 20\n"
    "    .section .text\n"
    "    .globl trap_entry\n"
    "    .balign 4\n"
    "trap_entry:\n"
    "    csrw mscratch, t0\n"
    "    csrr t0, mstatus\n"
    "    addi sp, sp, -8\n"
    "    sw   t1, 0(sp)\n"
    "    la   t1, seen\n"
    "    sw   t0, 12(t1)\n"
    "    csrr t0, mcause\n"
    "    sw   t0, 0(t1)\n"
    "    csrr t0, mtval\n"
    "    sw   t0, 4(t1)\n"
    "    csrr t0, mepc\n"
    "    sw   t0, 8(t1)\n"
    "    addi t0, t0, 4\n"
    "    csrw mepc, t0\n"
    "    lw   t0, 16(t1)\n"
    "    addi t0, t0, 1\n"
    "    sw   t0, 16(t1)\n"
    "    lw   t1, 0(sp)\n"
    "    addi sp, sp, 8\n"
    "    csrr t0, mscratch\n"
    "    mret\n");

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)
#define GROUP(g) (n = 10 * (g))

static uint32_t cycles(void)
{
    uint32_t c;
    __asm__ volatile("csrr %0, mcycle" : "=r"(c) :: "memory");
    return c;
}

/* One access that must take cause 2; word_out gets its instruction word (read at mepc). */
#define TRAPS_WITH(insn, addr, word_out)                                                           \
    do {                                                                                           \
        uint32_t before = seen.count, v;                                                           \
        __asm__ volatile(insn : "=&r"(v) : "r"(addr) : "memory");                                  \
        (void)v;                                                                                   \
        word_out = *(volatile uint32_t *)seen.epc;                                                 \
        CHECK(seen.count == before + 1 && seen.cause == 2);                                        \
    } while (0)

static int traps(void)
{
    uint32_t word;
    /* 1: a narrow load or store to a device-3 register: cause 2, mtval the data address (not a CSR's
       bus address: decode by the instruction at mepc) */
    GROUP(1);
    const uint32_t mstatus_reg = CSR_ADDR(0x300);
    TRAPS_WITH("lb %0, 0(%1)", mstatus_reg, word);
    CHECK(seen.tval == mstatus_reg);
    TRAPS_WITH("lhu %0, 2(%1)", mstatus_reg, word);
    CHECK(seen.tval == mstatus_reg + 2u);
    TRAPS_WITH("sb zero, 1(%1)", mstatus_reg, word);
    CHECK(seen.tval == mstatus_reg + 1u);
    /* 2: narrow accesses to another core-local device, and the bank past its 32 KiB window:
       mtval the address */
    GROUP(2);
    TRAPS_WITH("lbu %0, 0(%1)", LOCAL_DEV(7), word);
    CHECK(seen.tval == LOCAL_DEV(7));
    TRAPS_WITH("lw %0, 0(%1)", BANK_BASE + 0x8000u, word);
    CHECK(seen.tval == BANK_BASE + 0x8000u);
    TRAPS_WITH("sw zero, 4(%1)", BANK_BASE + 0x8000u, word);
    CHECK(seen.tval == BANK_BASE + 0x8004u);
    /* 3: a load or store where no device answers: mtval the instruction word */
    GROUP(3);
    TRAPS_WITH("lw %0, 8(%1)", 0x20000000u, word);
    CHECK(seen.tval == word);
    TRAPS_WITH("sw zero, 0(%1)", 0x80000000u, word);
    CHECK(seen.tval == word);
    /* 4: illegal CSR accesses, a write to a read-only CSR among them: mtval the CSR's bus address */
    GROUP(4);
    uint32_t before = seen.count;
    __asm__ volatile("csrw mhartid, zero" ::: "memory");
    CHECK(seen.count == before + 1 && seen.cause == 2);
    CHECK(seen.tval == CSR_ADDR(0xF14));
    __asm__ volatile("csrs mvendorid, %0" :: "r"(1u) : "memory");
    CHECK(seen.count == before + 2 && seen.cause == 2);
    CHECK(seen.tval == CSR_ADDR(0xF11));
    /* 5: FS stays as it was at a trap behind an FP load: Initial stays Initial */
    GROUP(5);
    static volatile float one = 1.0f;
    __asm__ volatile("csrc mstatus, %0\n\tcsrs mstatus, %1" :: "r"(3u << 13), "r"(1u << 13));
    before = seen.count;
    __asm__ volatile("flw ft0, 0(%0)\n\tecall" :: "r"(&one) : "ft0", "memory");
    CHECK(seen.count == before + 1 && seen.cause == 11);
    CHECK(((seen.status >> 13) & 3u) == 1u);
    return 0;
}

/* A timer with period p and prescaler 0 wraps every p + 1 clocks: 64 wraps timed on mcycle. */
static uint32_t timer_wraps(uint32_t base, uint32_t period)
{
    REG32(base + TIMER_CTRL) = 0;
    REG32(base + TIMER_PERIOD) = period;
    REG32(base + TIMER_PRESCALE) = 0;
    REG32(base + TIMER_CTRL) = TIMER_CTRL_EN | TIMER_CTRL_CMD(1);
    (void)REG32(base + TIMER_STATUS);
    while (!(REG32(base + TIMER_STATUS) & 1u)) { }
    const uint32_t start = cycles();
    for (int k = 0; k < 64; ++k)
        while (!(REG32(base + TIMER_STATUS) & 1u)) { }
    const uint32_t elapsed = cycles() - start;
    REG32(base + TIMER_CTRL) = 0;
    return elapsed;
}

static int32_t re[256], im[256];

static uint32_t fft_clocks(uint32_t ctrl, uint32_t load_re, uint32_t load_im, uint32_t store_re, uint32_t store_im)
{
    FFT_REG(FFT_LOAD_RE) = load_re;
    FFT_REG(FFT_LOAD_IM) = load_im;
    FFT_REG(FFT_STORE_RE) = store_re;
    FFT_REG(FFT_STORE_IM) = store_im;
    FFT_REG(FFT_STATUS) = 1u;
    const uint32_t start = cycles();
    FFT_REG(FFT_CTRL) = FFT_CTRL_START | FFT_CTRL_STATUS_EN | ctrl;
    while (!(FFT_REG(FFT_STATUS) & 1u)) { }
    const uint32_t elapsed = cycles() - start;
    FFT_REG(FFT_STATUS) = 1u;
    return elapsed;
}

static int timing(void)
{
    /* 6: timer periods */
    GROUP(6);
    const uint32_t t32 = timer_wraps(TIMER32_BASE(0), 99u);
    const uint32_t t16 = timer_wraps(TIMER16_BASE(0), 99u);
    uart_printf(0, "period 99: 64 wraps in %u clocks (32-bit timer), %u (16-bit timer)\n", t32, t16);
    CHECK(t32 >= 6400u - 16u && t32 <= 6400u + 16u);   /* a period of 99 clocks would give 6336 */
    CHECK(t16 >= 6400u - 16u && t16 <= 6400u + 16u);
    /* 7: the FFT engine */
    GROUP(7);
    for (int i = 0; i < 256; ++i) { re[i] = (i * 37) % 201 - 100; im[i] = 0; }
    const uint32_t all = FFT_CTRL_LOAD | FFT_CTRL_LOAD_BITREV | FFT_CTRL_FFT | FFT_CTRL_STORE;
    const uint32_t ram = fft_clocks(all, (uint32_t)re, (uint32_t)im, (uint32_t)re, (uint32_t)im);
    const uint32_t alone = fft_clocks(FFT_CTRL_FFT, 0, 0, 0, 0);
    const uint32_t bank = fft_clocks(all, BANK_BASE, BANK_BASE + 1024u, BANK_BASE + 2048u, BANK_BASE + 3072u);
    const uint32_t load = fft_clocks(FFT_CTRL_LOAD, (uint32_t)re, (uint32_t)im, 0, 0);
    uart_printf(0, "fft 256 points: load+fft+store RAM %u, bank %u, fft alone %u, load alone %u clocks\n", ram, bank,
                alone, load);
    CHECK(alone >= 36000u && alone <= 44000u);
    CHECK(ram >= alone && ram <= alone + 6000u);
    CHECK(bank >= alone && bank <= alone + 6000u);
    return 0;
}

int main(void)
{
    uart_init(0, 4);
    int r = traps();
    if (!r) r = timing();
    return r;
}
