/* The GNSS custom instructions: R-type on the custom-0 major opcode (0x0B). A 10-bit opcode sits in
   funct7 (opcode bits 9:3) and funct3 (opcode bits 2:0); rs1 is the first operand, rs2 the second,
   and rd receives the answer. The hart waits for the answer of an opcode that has one. */
#pragma once
#include <stdint.h>

#include "chip.h"

#define GNSS_OP(opcode, a, b) ({ uint32_t r_; \
    __asm__ volatile(".insn r 0x0b, %3, %4, %0, %1, %2" \
                     : "=r"(r_) : "r"((uint32_t)(a)), "r"((uint32_t)(b)), \
                       "i"((opcode) & 7), "i"(((opcode) >> 3) & 0x7f) : "memory"); \
    r_; })

/* Opcodes the extension answers itself */
#define GNSS_SET_STATUS 0x001   /* status bit := op1 bit 0 */
#define GNSS_GET_STATUS 0x081   /* 0x02000000 | busy/status bit 0 */
#define GNSS_SET_UNIT 0x08F     /* unit select := op1 bits 7:0: 0 the hart's first unit, 1 its second */
#define GNSS_GET_UNIT 0x090
/* Commands of the selected correlator unit (docs/correlator.md); ch is the unit's channel index */
#define GNSS_CARRIER_PHASE 0x003    /* carrier phase of ch := op1, mixing mode := op2 bits 1:0 */
#define GNSS_MANUAL_DUMP 0x004      /* op2 bit 31: dump the stopped channel ch once */
#define GNSS_CODE_START 0x00A       /* tap 0 of ch to chip op1 bits 15:0, sub-chip bits 27:24; code NCO phase op2 */
#define GNSS_CODE_WORD 0x00B        /* next code word of ch := op1 (chip 32w + i in bit i) */
#define GNSS_CODE_LENGTH 0x00C      /* code length of ch := op1 bits 15:0; op2 bits 20:16 epoch divider */
#define GNSS_CODE_RATE 0x00D        /* code NCO increment of ch := op1; op2 bits 6:0 toggles (0: none) */
#define GNSS_TAP_SPACING 0x00E      /* op1 bytes 0-3: lags of taps 1-4; op2 bits 3:0 advances per chip */
#define GNSS_SEC_POSITION 0x00F     /* secondary-code position of ch := op1 bits 6:0 */
#define GNSS_SEC_WORD 0x010         /* next 32 secondary chips of ch := op1 */
#define GNSS_SEC_LENGTH 0x011       /* secondary-code length of ch := op1 bits 6:0 (0: off) */
#define GNSS_CHAN_ENABLE 0x012      /* op2 = 0: enables := op1 bits 7:0, outer taps := bits 23:16 */
#define GNSS_STREAM_SELECT 0x014    /* input stream of channel c := op1 bits 4c+3:4c (0: the playback) */
#define GNSS_CARRIER_ADJUST 0x082   /* answer: carrier phase snapshot of ch; rate of ch := base + op1 */
#define GNSS_DUMP_READ 0x084        /* the dump record of ch: status, then I and Q of taps 2, 1, 3, 0, 4 */
#define GNSS_CHAN_ENABLE_READ 0x085 /* bits 23:16 outer taps, 7:0 enables */
#define GNSS_CHANNEL_READ 0x086     /* the channel index */
#define GNSS_CARRIER_RATE 0x087     /* carrier rate of ch := op1 (signed, 2^32 = one cycle per sample) */
#define GNSS_SET_CHANNEL 0x089      /* channel index := op1 bits 2:0; ends a dump readout */
#define GNSS_CHAN_STATUS 0x08A      /* tap codes of ch, bit 31 its epoch event once; all channels off: steps ch */
#define GNSS_RECORD_READ 0x08C      /* the four-word record of ch, one word per read */
#define GNSS_ATAN2 0x100        /* atan2(op2, op1) of two signed 24-bit values, degrees * 2^23 */
#define GNSS_ATAN 0x101         /* atan(op2 / op1), degrees * 2^23 */
#define GNSS_MEM_WRITE 0x01C    /* unit memory word op1 bits 11:0 := op2 */
#define GNSS_MEM_READ 0x102     /* unit memory word op1 bits 11:0 */
#define GNSS_POST_INC 0x200     /* opcode bit 9: step the unit's channel index after the command */

/* Plays `words` words of I and Q samples from memory into the units' sample inputs, waits for the
   playback to end, then for a few bus reads more, until its last samples have passed the units'
   front ends. */
static inline void gnss_play(const volatile uint32_t *i, const volatile uint32_t *q, uint32_t words)
{
    CAP_REG(CAP_LEN) = words;
    CAP_REG(CAP_ADDR0) = (uint32_t)i;
    CAP_REG(CAP_ADDR1) = (uint32_t)q;
    CAP_REG(CAP_CTRL) = CAP_CTRL_PLAY | CAP_CTRL_START;
    while (CAP_REG(CAP_CTRL) & CAP_CTRL_BUSY) { }
    for (int n = 0; n < 50; ++n)
        (void)CAP_REG(CAP_CTRL);
}

/* Waits a while for harts 1-3 to set their flag: 0 when all did, else 1 + the first that did not. */
static inline int gnss_wait_harts(const volatile uint32_t *finished)
{
    int code = 0;
    for (uint32_t k = 1; k <= 3; ++k) {
        int polls = 0;
        while (!finished[k] && ++polls < 20000) { }
        if (!finished[k] && code == 0)
            code = 1 + (int)k;
    }
    return code;
}

/* A playback that the four harts share: each hart sets its units up (the image's set_up), hart 0
   plays the samples once all four are set, then each hart reads its results back (read_back).
   Harts 1 to 3 run gnss_shared_part and stay there; hart 0 runs gnss_shared_start, then anything
   the image does before the playback, then gnss_shared_end, which returns gnss_wait_harts' code. */
struct gnss_shared {
    volatile uint32_t ready_count;
    volatile uint32_t played;
    volatile uint32_t finished[4];
};

static inline void gnss_shared_part(struct gnss_shared *s, uint32_t hart, void (*set_up)(uint32_t),
                                    void (*read_back)(uint32_t))
{
    set_up(hart);
    __atomic_fetch_add(&s->ready_count, 1, __ATOMIC_SEQ_CST);
    while (!s->played) { }
    read_back(hart);
    s->finished[hart] = 1;
    for (;;) { }
}

static inline void gnss_shared_start(struct gnss_shared *s, void (*set_up)(uint32_t))
{
    for (uint32_t k = 1; k <= 3; ++k)
        REG32(HART_BOOT_BASE + HART_START(k)) = GUARD_BYTE;
    set_up(0);
    while (s->ready_count != 3) { }
}

static inline int gnss_shared_end(struct gnss_shared *s, const volatile uint32_t *i, const volatile uint32_t *q,
                                  uint32_t words, void (*read_back)(uint32_t))
{
    gnss_play(i, q, words);
    s->played = 1;
    read_back(0);
    s->finished[0] = 1;
    return gnss_wait_harts(s->finished);
}
