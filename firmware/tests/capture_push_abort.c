/* Device 4 as a firmware writer drives it (chip.h names): with no sample source, words written to the
   push register enter both sample RAMs, and a capture moves them to two buffers in data RAM. It moves
   a word only while a RAM holds more than 16, so a capture of N words ends once N + 16 words have
   entered the RAMs; the 16 left over are dropped when it ends.
   A capture that waits for samples that never come stays busy; writing the control word again with
   the capture direction does not stop it, writing it with the playback direction (and no start)
   does. The exit code is the number of the first check that fails, or 0 when all pass. */
#include <stdint.h>
#include "chip.h"
#include "exit.h"

#define WORDS 8
static volatile uint32_t buf0[WORDS + 1], buf1[WORDS + 1];

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

/* Polls the control word until busy clears; returns the last word read, or 0xFFFFFFFF. */
static uint32_t wait_idle(int polls)
{
    for (int i = 0; i < polls; ++i) {
        const uint32_t ctrl = CAP_REG(CAP_CTRL);
        if (!(ctrl & CAP_CTRL_BUSY))
            return ctrl;
    }
    return 0xFFFFFFFFu;
}

static int run(void)
{
    CHECK(CAP_REG(CAP_CTRL) == (0x7u | CAP_CTRL_SRC(1)));   /* after reset: source 1, idle */
    CAP_REG(CAP_CTRL) = CAP_CTRL_SRC(CAP_SRC_NONE);
    for (int i = 0; i < WORDS + 16; ++i)
        CAP_REG(CAP_PUSH) = 0xC0DE0000u + (uint32_t)i;
    for (int i = 0; i <= WORDS; ++i)
        buf0[i] = buf1[i] = 0xEEEEEEEEu;
    CAP_REG(CAP_LEN) = WORDS;
    CAP_REG(CAP_ADDR0) = (uint32_t)buf0;
    CAP_REG(CAP_ADDR1) = (uint32_t)buf1;
    CAP_REG(CAP_CTRL) = CAP_CTRL_SRC(CAP_SRC_NONE) | CAP_CTRL_START;
    CHECK(wait_idle(20000) == (0x7u | CAP_CTRL_SRC(CAP_SRC_NONE)));
    for (int i = 0; i < WORDS; ++i)
        CHECK(buf0[i] == 0xC0DE0000u + (uint32_t)i && buf1[i] == buf0[i]);
    CHECK(buf0[WORDS] == 0xEEEEEEEEu);
    CHECK(CAP_REG(CAP_LEFT0) == 0 && CAP_REG(CAP_LEFT1) == 0);

    /* nothing pushed: the capture waits */
    CAP_REG(CAP_CTRL) = CAP_CTRL_SRC(CAP_SRC_NONE) | CAP_CTRL_START;
    CHECK(wait_idle(200) == 0xFFFFFFFFu);
    CAP_REG(CAP_CTRL) = CAP_CTRL_SRC(CAP_SRC_NONE);               /* no start bit: keeps running */
    CHECK(wait_idle(200) == 0xFFFFFFFFu);
    CAP_REG(CAP_CTRL) = CAP_CTRL_SRC(CAP_SRC_NONE) | CAP_CTRL_PLAY;   /* the other direction: stops */
    CHECK(wait_idle(50) != 0xFFFFFFFFu);
    CHECK(CAP_REG(CAP_LEFT0) == WORDS);                            /* nothing was moved */
    CAP_REG(CAP_CTRL) = CAP_CTRL_SRC(CAP_SRC_NONE);
    CHECK(wait_idle(10) == (0x7u | CAP_CTRL_SRC(CAP_SRC_NONE)));
    return 0;
}

int main(void)
{
    sim_exit(run());
    return 0;
}
