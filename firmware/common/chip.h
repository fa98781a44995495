/* The chip's memory map for firmware: addresses, register offsets and bit names, as the README's
   "Memory map" and register tables give them. Every register is a 32-bit word; REG32(address) is
   the word at an address. */
#pragma once
#include <stdint.h>

#define REG32(address) (*(volatile uint32_t *)(uintptr_t)(address))

/* ---- Memories ------------------------------------------------------------------------------ */
#define ROM_BASE 0x00000000u        /* 4 MiB, filled from the image */
#define ROM_SIZE 0x00400000u
#define RESET_PC 0x00000100u        /* every hart starts here */
#define RESET_TRAP_VECTOR 0x00000104u
#define RAM_BASE 0x40000000u        /* data RAM, 4 MiB */
#define RAM_SIZE 0x00400000u
#define EXIT_WORD_ADDR 0x40000000u  /* hart 0's store here ends the run */
#define BANK_BASE 0xD0000000u       /* the hart's own bank memory */
#define APB_BASE 0xE0000000u        /* APB peripherals */
#define LOCAL_BASE 0xF0000000u      /* core-local devices */
#define LOCAL_DEV(n) (LOCAL_BASE + ((uint32_t)(n) << 16))

/* ---- APB peripherals ----------------------------------------------------------------------- */

/* UART 0, 1, 2 */
#define UART_BASE(n) (APB_BASE + 0x0100u + 0x100u * (n))
#define UART_REG(n, off) REG32(UART_BASE(n) + (off))
#define UART_STATUS 0x00      /* read only */
#define UART_BAUD 0x04        /* bits 15:0 clocks per bit phase (16 phases a bit), 19:16 sample select */
#define UART_CTRL 0x08
#define UART_FORMAT 0x0C      /* 0: 8 data bits, one stop bit, no parity */
#define UART_TXDATA 0x10
#define UART_RXDATA 0x14      /* a read takes the byte from the receive FIFO */
#define UART_IRQ_ENABLE 0x18
#define UART_IRQ_FLAGS 0x1C   /* write 1 to clear */
#define UART_IRQ_MASK 0x20    /* interrupt lines, bits 15:1 */
#define UART_GAPS 0x24
#define UART_STATUS_RX_FULL (1u << 0)
#define UART_STATUS_TX_DONE (1u << 1)
#define UART_STATUS_TX_EMPTY (1u << 2)
#define UART_STATUS_RX_PARITY_ERR (1u << 3)
#define UART_STATUS_RX_FRAME_ERR (1u << 4)
#define UART_STATUS_RX_OVERRUN (1u << 5)
#define UART_STATUS_RX_BREAK (1u << 6)
#define UART_CTRL_TX_EN (1u << 0)
#define UART_CTRL_RX_EN (1u << 1)
#define UART_CTRL_TX_GAPS (1u << 2)
#define UART_CTRL_SEND_BREAK (1u << 4)
#define UART_CTRL_LOOPBACK (1u << 5)
/* Interrupt flags (UART_IRQ_FLAGS) and their enables (UART_IRQ_ENABLE): bit i enables flag i. While
   an enable is 0 its flag stays 0; a set flag raises the UART's interrupt lines until it is cleared. */
#define UART_IRQ_RX (1u << 0)          /* a byte reached the receive register */
#define UART_IRQ_TX_DONE (1u << 1)     /* "transmit done" rose */
#define UART_IRQ_TX_EMPTY (1u << 2)    /* the holding register is empty (a level: set again each clock) */
#define UART_IRQ_RX_PARITY (1u << 3)   /* a byte with a parity error arrived */
#define UART_IRQ_RX_FRAME (1u << 4)    /* a byte with a framing error arrived */
#define UART_IRQ_RX_OVERRUN (1u << 5)  /* a byte was lost */
#define UART_IRQ_BREAK (1u << 6)       /* a break reached the receive register */
#define UART_IRQ_BREAK_END (1u << 7)   /* the break ended */

/* SPI masters 0 and 1 */
#define SPI_BASE(n) (APB_BASE + 0x0A00u + 0x100u * (n))
#define SPI_STATUS 0x00       /* a read clears done and overrun */
#define SPI_CTRL 0x04
#define SPI_TXDATA 0x08
#define SPI_RXDATA 0x0C       /* a read clears receive full */
#define SPI_IRQ_ENABLE 0x10
#define SPI_IRQ_MASK 0x14
#define SPI_INFO 0x18
#define SPI_STATUS_DONE (1u << 0)
#define SPI_STATUS_TX_EMPTY (1u << 1)
#define SPI_STATUS_RX_FULL (1u << 2)
#define SPI_STATUS_RX_OVERRUN (1u << 3)
#define SPI_STATUS_BUSY (1u << 4)
#define SPI_CTRL_ENABLE (1u << 0)
#define SPI_CTRL_MSB_FIRST (1u << 2)
#define SPI_CTRL_LOOPBACK (1u << 3)
#define SPI_CTRL_MODE(m) ((uint32_t)(m) << 4)      /* bit 4 CPHA, bit 5 CPOL */
#define SPI_CTRL_WORD_LEN(l) ((uint32_t)(l) << 6)  /* 0: 8, 1: 16, 2: 24, 3: 32 bits */
#define SPI_CTRL_CLK_DIV(d) ((uint32_t)(d) << 8)

/* GPIO: 24 pins, bit p = pin p */
#define GPIO_BASE (APB_BASE + 0x0E00u)
#define GPIO_OE 0x00
#define GPIO_OE_SET 0x04
#define GPIO_OE_CLEAR 0x08
#define GPIO_OE_TOGGLE 0x0C
#define GPIO_OUT 0x10
#define GPIO_OUT_SET 0x14
#define GPIO_OUT_CLEAR 0x18
#define GPIO_OUT_TOGGLE 0x1C
#define GPIO_IN 0x20
#define GPIO_IRQ_EN0 0x24
#define GPIO_IRQ_EN1 0x28
#define GPIO_IRQ_FLAGS 0x2C   /* write 1 to clear */
#define GPIO_INFO 0x30        /* reads 0x03180000 */
#define GPIO_IRQ_MASK 0x34
#define GPIO_POLARITY 0x38
#define GPIO_IRQ_MODE_LO 0x44 /* two bits a pin: pins 0-15 */
#define GPIO_IRQ_MODE_HI 0x48 /* pins 16-23 */
#define GPIO_PULL_LO 0x54     /* 0 none, 1 up, 2 down, 3 keeper */
#define GPIO_PULL_HI 0x58
#define GPIO_PAD_OPT_LO 0x5C
#define GPIO_PAD_OPT_HI 0x60
#define GPIO_FUNC_LO 0x64     /* 0 GPIO, 1-3 alternate functions */
#define GPIO_FUNC_HI 0x68

/* Timers: 32-bit timers 0 and 1, 16-bit timers 0 and 1, one register layout */
#define TIMER32_BASE(n) (APB_BASE + 0x0F00u + 0x100u * (n))
#define TIMER16_BASE(n) (APB_BASE + 0x1100u + 0x100u * (n))
#define TIMER_CTRL 0x00
#define TIMER_PERIOD 0x04
#define TIMER_PERIOD_BUF 0x08
#define TIMER_PRESCALE 0x0C
#define TIMER_PRESCALE_BUF 0x10
#define TIMER_COUNT 0x14
#define TIMER_IRQ_ENABLE 0x18
#define TIMER_STATUS 0x1C     /* a read clears; write 1 to clear */
#define TIMER_IRQ_MASK 0x20
#define TIMER_PENDING 0x24
#define TIMER_CTRL_EN (1u << 0)
#define TIMER_CTRL_DOWN (1u << 1)
#define TIMER_CTRL_CMD(c) ((uint32_t)(c) << 2)     /* 1 restart, 2 update, 3 soft reset */
#define TIMER_CTRL_FREEZE_EN (1u << 31)

/* 24-bit counter */
#define COUNTER_BASE (APB_BASE + 0x1300u)
#define COUNTER_CTRL 0x00     /* bit 0 enable, bit 1 interrupt enable, bit 31 freeze enable */
#define COUNTER_COUNT 0x04
#define COUNTER_COMPARE 0x08
#define COUNTER_PRESCALE 0x0C
#define COUNTER_FLAG 0x10     /* a read clears; write 1 to clear */
#define COUNTER_IRQ_MASK 0x14

/* Watchdog: registers 1, 3, 4 and 5 take a write only within 32 clocks of a WDT_WREN write that
   set their bit */
#define WDT_BASE (APB_BASE + 0x1500u)
#define WDT_WREN 0x00         /* bit 0 control, 1 timeout, 2 window, 3 prescale */
#define WDT_CTRL 0x04         /* bit 0 enable, bit 1 windowed, bit 31 freeze enable */
#define WDT_COUNT 0x08        /* a write feeds */
#define WDT_TIMEOUT 0x0C
#define WDT_WINDOW 0x10
#define WDT_PRESCALE 0x14
#define WDT_WREN_CTRL (1u << 0)
#define WDT_WREN_TIMEOUT (1u << 1)
#define WDT_WREN_WINDOW (1u << 2)
#define WDT_WREN_PRESCALE (1u << 3)
#define WDT_CTRL_EN (1u << 0)
#define WDT_CTRL_WINDOW_EN (1u << 1)
#define WDT_CTRL_FREEZE_EN (1u << 31)

/* I2C master */
#define I2C_MASTER_BASE (APB_BASE + 0x1600u)
#define I2C_MASTER_STATUS 0x00
#define I2C_MASTER_CTRL 0x04
#define I2C_MASTER_CMD 0x08   /* 1 transfer, 2 stop, 3 soft reset */
#define I2C_MASTER_PRESCALE 0x0C
#define I2C_MASTER_TIMING 0x10
#define I2C_MASTER_COUNT 0x14
#define I2C_MASTER_ADDR 0x18  /* bit 0 read, bits 10:1 address */
#define I2C_MASTER_TXDATA 0x1C
#define I2C_MASTER_RXDATA 0x20
#define I2C_MASTER_IRQ_ENABLE 0x24
#define I2C_MASTER_IRQ_MASK 0x28
#define I2C_MASTER_FILTER 0x2C

/* I2C slave */
#define I2C_SLAVE_BASE (APB_BASE + 0x1800u)
#define I2C_SLAVE_STATUS 0x00
#define I2C_SLAVE_CTRL 0x04
#define I2C_SLAVE_CMD 0x08    /* 1 ACK, 2 NACK, 3 reset */
#define I2C_SLAVE_FILTER 0x0C
#define I2C_SLAVE_TIMING 0x10
#define I2C_SLAVE_COUNT 0x14
#define I2C_SLAVE_OWN_ADDR 0x18
#define I2C_SLAVE_TXDATA 0x1C
#define I2C_SLAVE_RXDATA 0x20
#define I2C_SLAVE_IRQ_ENABLE 0x24
#define I2C_SLAVE_IRQ_MASK 0x28

/* DMA controller: three channels, each a transmit (memory to peripheral) and a receive block */
#define DMA_BASE (APB_BASE + 0x8000u)
#define DMA_CTRL 0x00
#define DMA_IRQ_MASK 0x04
#define DMA_INFO 0x08         /* reads 0x00070303 */
#define DMA_TX(c) (0x20u + 0x20u * (c))
#define DMA_RX(c) (0x80u + 0x20u * (c))
#define DMA_STATUS 0x00       /* offsets within a block */
#define DMA_CONTROL 0x04
#define DMA_PERIPH 0x08
#define DMA_ADDR 0x0C
#define DMA_NEXT_ADDR 0x10
#define DMA_COUNT 0x14
#define DMA_NEXT_COUNT 0x18
#define DMA_IRQ_ENABLE 0x1C
#define DMA_REG(off) REG32(DMA_BASE + (off))     /* DMA_REG(DMA_RX(2) + DMA_COUNT) */
#define DMA_CTRL_TX_EN (1u << 0)      /* DMA_CTRL: the transmit halves may run */
#define DMA_CTRL_TX_ROUND (1u << 1)   /* transmit side serves the channels in turn (0: lowest first) */
#define DMA_CTRL_RX_EN (1u << 2)      /* the receive halves may run */
#define DMA_CTRL_RX_ROUND (1u << 3)
#define DMA_CTRL_FREEZE_EN (1u << 31)
#define DMA_STATUS_ACTIVE (1u << 0)     /* DMA_STATUS of a half; a read clears bits 3 and 4 */
#define DMA_STATUS_COUNT_ZERO (1u << 1)
#define DMA_STATUS_NEXT_ZERO (1u << 2)
#define DMA_STATUS_SWITCHED (1u << 3)   /* went on with the next buffer */
#define DMA_STATUS_MEM_ERROR (1u << 4)  /* a memory access failed; the half stopped */
#define DMA_RUN (1u << 0)               /* DMA_CONTROL of a half */
#define DMA_REPEAT (1u << 1)            /* keep the next buffer at every switch: never ends */
#define DMA_ADDR_DEC (1u << 2)
#define DMA_ADDR_INC (1u << 3)
#define DMA_SIZE_WORD (0u << 4)
#define DMA_SIZE_BYTE (1u << 4)
#define DMA_SIZE_HALF (2u << 4)
#define DMA_PERIPH_UART(n) (n)          /* DMA_PERIPH values */
#define DMA_PERIPH_SPI(n) (3u + (n))
#define DMA_PERIPH_I2C_MASTER 5u
#define DMA_PERIPH_I2C_SLAVE 6u
#define DMA_PERIPH_NONE 7u
#define DMA_IRQ_COUNT_ZERO (1u << 0)    /* DMA_IRQ_ENABLE of a half */
#define DMA_IRQ_NEXT_ZERO (1u << 1)
#define DMA_IRQ_SWITCHED (1u << 2)
#define DMA_IRQ_MEM_ERROR (1u << 3)

/* ---- Core-local devices -------------------------------------------------------------------- */

/* The guard byte of the guarded registers (hart start and stop, reset requests, CSR 0x7CD) */
#define GUARD_BYTE 0xA5u

/* Device 1: hart start and stop */
#define HART_BOOT_BASE LOCAL_DEV(1)
#define HART_ACTIVE 0x00      /* bit k: hart k runs */
#define HART_COUNT 0x04       /* reads 4 */
#define HART_STOP 0x08        /* bits 3:1 harts to stop, guard byte in bits 31:24 */
#define HART_START_ADDR(k) (0x14u + 4u * ((k) - 1u))  /* harts 1-3 */
#define HART_START(k) (0xDCu + 4u * ((k) - 1u))       /* harts 1-3: write the guard byte */

/* Device 2: reset control */
#define RESET_CTRL_BASE LOCAL_DEV(2)
#define RESET_CAUSE_REG 0x04  /* 1 external, 2 debugger, 4 hart request, 8 watchdog */
#define RESET_CORE 0x08       /* guard byte in bits 7:0 */
#define RESET_FULL 0x0C       /* guard byte in bits 7:0 */

/* Device 3: CSR window, interrupt controller, inter-hart interrupts, timer */
#define SYS_BASE LOCAL_DEV(3)
#define CSR_ADDR(number) (SYS_BASE + 4u * (number))
#define IRQ_PRIORITY(i) (0x8000u + 4u * (i))   /* sources 1-15, priority 1-7 */
#define IRQ_PENDING_REG 0x8080
#define IRQ_ENABLE_REG 0x8084
#define IRQ_THRESHOLD_REG 0x8088
#define IRQ_CLAIM_REG 0x808C  /* read: claim; write the ID: complete */
#define IPI_SOURCES 0x8200    /* bits 15:1: sources the inter-hart interrupt raises (15 after reset) */
#define IPI_SEND 0x8204       /* bits 3:0: target harts */
#define IPI_SENDERS 0x8208    /* read: senders; write 1s: acknowledge */
#define MSIP_REG(j) (0xC000u + 4u * (j))
#define MTIMECMP_LO(j) (0xC080u + 8u * (j))
#define MTIMECMP_HI(j) (0xC084u + 8u * (j))
#define MTIME_LO 0xC180
#define MTIME_HI 0xC184
#define MTIME_CFG 0xC188      /* bit 0 count enable, bits 7:4 count source (0: every clock) */
#define MTIME_CFG_EN (1u << 0)
/* The registers of the interrupt controller that a hart sees as its own */
#define IRQ_PENDING REG32(SYS_BASE + IRQ_PENDING_REG)
#define IRQ_ENABLE REG32(SYS_BASE + IRQ_ENABLE_REG)
#define IRQ_THRESHOLD REG32(SYS_BASE + IRQ_THRESHOLD_REG)
#define IRQ_CLAIM REG32(SYS_BASE + IRQ_CLAIM_REG)
/* Interrupt sources (lines) at reset */
#define IRQ_SRC_UART(n) (1u + (n))
#define IRQ_SRC_SPI(n) (5u + (n))
#define IRQ_SRC_GPIO 7u
#define IRQ_SRC_DMA 8u
#define IRQ_SRC_TIMER32 9u
#define IRQ_SRC_TIMER16_0 10u
#define IRQ_SRC_COUNTER 11u
#define IRQ_SRC_I2C_MASTER 14u
#define IRQ_SRC_IPI 15u

/* Device 4: sample capture, events, GNSS command mailbox */
#define CAPTURE_BASE LOCAL_DEV(4)
#define CAP_CTRL 0x00
#define CAP_LEN 0x04
#define CAP_ADDR0 0x08
#define CAP_ADDR1 0x0C
#define CAP_LEFT0 0x10
#define CAP_LEFT1 0x14
#define CAP_EVT_ENABLE 0x18
#define CAP_EVT_PENDING 0x1C
#define CAP_EVT_OVERRUN 0x20
#define CAP_EVT_AUX 0x24
#define CAP_IRQ_SEL 0x28
#define CAP_FILL_SET 0x2C     /* both sample-RAM fill counts := bits 7:0 */
#define CAP_PUSH 0x30         /* a word written here enters both sample RAMs */
#define CAP_TS_FIRST_LO 0x34
#define CAP_TS_FIRST_HI 0x38
#define CAP_SAMPLE 0x3C       /* the selected source's current sample, both components sign-extended */
#define CAP_RATE 0x40
#define CAP_TRIG_PERIOD 0x44
#define CAP_TS_TRIG_LO 0x4C
#define CAP_TS_TRIG_HI 0x50
#define CAP_STATUS_CLEAR 0x54
#define CAP_GPIO_SEL 0x58
#define CAP_WIN_START 0x5C
#define CAP_WIN_STOP 0x60
#define CAP_TRIG_LIMIT 0x64
#define CAP_TS_GPIO_LO 0x68
#define CAP_TS_GPIO_HI 0x6C
#define CAP_TS_WIN_LO 0x70
#define CAP_TS_WIN_HI 0x74
#define CAP_NCO_CTRL 0x78     /* bit 0 enable, bits 3:2 mixing mode */
#define CAP_NCO_STEP 0x7C
#define CAP_CMD_OPCODE 0x88   /* GNSS command mailbox: write the operands first, the opcode last */
#define CAP_CMD_OP1 0x8C
#define CAP_CMD_OP2 0x90
#define CAP_RESULT 0x94       /* the result word of the instruction the hart commits, not the command's */
#define CAP_RAM0_WINDOW 0x6000  /* hart 0 only */
#define CAP_RAM1_WINDOW 0x6400
#define CAP_REG(off) REG32(CAPTURE_BASE + (off))
#define CAP_CTRL_AUX0_EN (1u << 4)
#define CAP_CTRL_AUX12_EN (1u << 5)
#define CAP_CTRL_AUX34_EN (1u << 6)
#define CAP_CTRL_SRC(s) ((uint32_t)(s) << 8)    /* sample source, bits 11:8 */
#define CAP_SRC_NONE 0u            /* no channel: only words written to CAP_PUSH enter the RAMs */
#define CAP_SRC_AUX(k) ((k) < 5 ? (k) + 1u : (k) + 5u)  /* auxiliary channel k = 0..6; 1 after reset */
#define CAP_CTRL_WIDE (1u << 12)
#define CAP_CTRL_PLAY (1u << 13)   /* direction: 1 playback, 0 capture */
#define CAP_CTRL_BUSY (1u << 14)
#define CAP_CTRL_START (1u << 15)
#define CAP_CTRL_ERROR (1u << 16)
#define CAP_CTRL_FULL0 (1u << 17)
#define CAP_CTRL_FULL1 (1u << 18)
#define CAP_CTRL_DONE_IE (1u << 20)
#define CAP_CTRL_DONE (1u << 21)    /* write 1 to clear */
#define CAP_CTRL_TRIG_IE (1u << 22)
#define CAP_CTRL_TRIG (1u << 23)    /* write 1 to clear */
#define CAP_CTRL_ACC_LEN(l) ((uint32_t)(l) << 24)  /* 0-7: sum 2^l samples per stored sample */
#define CAP_CTRL_GAIN(g) ((uint32_t)(g) << 28)

/* Device 7: the hart's caches (each hart sees its own) */
#define HART_CTRL_BASE LOCAL_DEV(7)
#define ICACHE_ENABLE 0x0000  /* bit 0; cleared while the hart is stopped */
#define ICACHE_DISABLE 0x0004 /* any write clears the enable */
#define DCACHE_CTRL 0x2000    /* bit 0 enable; reads bit 1 invalidation running, bit 2 stores pending */
#define DCACHE_INVALIDATE 0x2004
#define DCACHE_ID 0x2008      /* reads 0x060A965A */

/* Device 8: FFT engine (each hart has its own). Its RAM holds 256 complex samples as 32-bit
   integers: word i the real part of sample i, word 256 + i its imaginary part. */
#define FFT_BASE LOCAL_DEV(8)
#define FFT_REG(off) REG32(FFT_BASE + (off))
#define FFT_RAM_WINDOW 0x8000 /* 0x8000-0xBFFF: the 512 words, repeated */
#define FFT_RAM ((volatile int32_t *)(FFT_BASE + FFT_RAM_WINDOW))
#define FFT_CTRL 0x00
#define FFT_LOAD_RE 0x04      /* memory the load phase reads into words 0-255 */
#define FFT_LOAD_IM 0x08      /* ... into words 256-511 */
#define FFT_STORE_RE 0x0C     /* memory the store phase writes words 0-255 to */
#define FFT_STORE_IM 0x10     /* ... words 256-511 to */
#define FFT_STATUS 0x14       /* write 1 to clear */
#define FFT_IRQ_MASK 0x18     /* interrupt lines, bits 15:1 (line 4 after reset) */
#define FFT_STAGES 0x1C       /* 1-8: 2^n-point transforms (8 after reset) */
#define FFT_CTRL_BUSY (1u << 0)         /* read */
#define FFT_CTRL_START (1u << 1)
#define FFT_CTRL_FFT (1u << 2)          /* the phases, run in this order: load, FFT, power, conjugate, store */
#define FFT_CTRL_INVERSE (1u << 3)
#define FFT_CTRL_LOAD (1u << 4)
#define FFT_CTRL_LOAD_BITREV (1u << 5)  /* the load puts word i at the bit-reversed index of i */
#define FFT_CTRL_LOAD_SHIFT8 (1u << 6)  /* the load shifts each word right by 8 (arithmetic) */
#define FFT_CTRL_STORE (1u << 7)
#define FFT_CTRL_STORE_BITREV (1u << 8)
#define FFT_CTRL_STORE_SHIFT8 (1u << 9)
#define FFT_CTRL_POWER (1u << 10)
#define FFT_CTRL_CONJ (1u << 11)
#define FFT_CTRL_STATUS_EN (1u << 12)   /* completion and errors set FFT_STATUS (and the interrupt) */
#define FFT_CTRL_ERROR (1u << 13)       /* a bus error abandoned a command; stays until 0x00 is written */
#define FFT_CTRL_PHASE(ctrl) (((ctrl) >> 16) & 7u) /* running phase: 1 load, 2 store, 3 FFT, 4 power, 5 conjugate */
#define FFT_STATUS_DONE (1u << 0)
#define FFT_STATUS_ERROR (1u << 1)

/* Device 10: Viterbi decoder (each hart has its own): rate 1/2, constraint length 7, hard decisions */
#define VITERBI_BASE LOCAL_DEV(10)
#define VIT_REG(off) REG32(VITERBI_BASE + (off))
#define VIT_STATUS 0x0        /* 0x012C0002, bit 0 busy */
#define VIT_CONFIG 0x4
#define VIT_INPUT 0x8         /* one word of 16 symbols */
#define VIT_OUTPUT 0xC        /* a read takes one word of decoded bits (0 while busy) */
#define VIT_STATUS_BUSY (1u << 0)
#define VIT_CFG_START (1u << 31)
#define VIT_CFG_LOAD (1u << 19)         /* take the end state, inversion, start state and length */
#define VIT_CFG_END_STATE(s) ((uint32_t)(s) << 20)
#define VIT_CFG_INVERT_ODD (1u << 18)   /* the symbols carry the plain 133 bit (without it: the 133 bit inverted) */
#define VIT_CFG_START_STATE(s) ((uint32_t)(s) << 12)
#define VIT_CFG_LENGTH(n) ((uint32_t)(n))  /* 1-300 symbols */

/* Device 11: hart-side debug registers */
#define DEBUG_REGS_BASE LOCAL_DEV(11)

/* ---- CSRs of this chip --------------------------------------------------------------------- */
#define CSR_CACHE_BYPASS 0x7CD /* bit 0, 1 after reset; guard byte in bits 31:24 */
