/* A preemptive two-task scheduler as a small RTOS does it: two user-mode tasks (one integer, one
   double-precision) run under a PMP region that opens all memory, the machine timer switches between
   them every few thousand clocks, and each makes system calls (ECALL) to yield and to end. The trap
   entry saves and restores every integer and FP register and fcsr. The results must equal those of
   the same work run without interruption in machine mode. */
#include <stdint.h>

#include "chip.h"
#include "print.h"
#include "uart.h"

#define SLICE 3000u
#define FRAME_WORDS 98      /* x0-x31, f0-f31 (64 words), mepc, fcsr */

struct task { uint32_t frame[FRAME_WORDS] __attribute__((aligned(8))); };
struct task tasks[2];
static uint8_t task_stack[2][2048] __attribute__((aligned(16)));
uint8_t kernel_stack[2048] __attribute__((aligned(16)));
static int current;
static int finished[2];
static uint32_t switches, calls;
static volatile uint32_t int_result;
static volatile double fp_result;

static uint32_t int_work(void)
{
    uint32_t h = 2166136261u;
    for (uint32_t i = 0; i < 3000; ++i) {
        h = (h ^ (i * 2654435761u)) * 16777619u;
        h ^= h >> 13;
        h += h % 1009u;
    }
    return h;
}

static double fp_work(void)
{
    double s = 0.0, p = 1.0;
    for (int i = 1; i <= 600; ++i) {
        s += 1.0 / (double)i - s / (double)(i + 3);
        p = p * 1.0001 + (double)(i % 5) / 7.0;
        s = s * 0.999 + p * 1e-6;
    }
    return s + p;
}

static void ecall(uint32_t number)
{
    register uint32_t a7 __asm__("a7") = number;
    __asm__ volatile("ecall" : : "r"(a7) : "memory");
}

static void task_int(void)
{
    ecall(0);                           /* a yield right away */
    int_result = int_work();
    ecall(1);                           /* done */
    for (;;) { }
}

static void task_fp(void)
{
    fp_result = fp_work();
    ecall(1);
    for (;;) { }
}

static uint64_t mtime(void)
{
    uint32_t hi, lo;
    do {
        hi = REG32(SYS_BASE + MTIME_HI);
        lo = REG32(SYS_BASE + MTIME_LO);
    } while (hi != REG32(SYS_BASE + MTIME_HI));
    return ((uint64_t)hi << 32) | lo;
}

static void next_slice(void)
{
    const uint64_t when = mtime() + SLICE;
    REG32(SYS_BASE + MTIMECMP_HI(0)) = 0x7FFFFFFFu;
    REG32(SYS_BASE + MTIMECMP_LO(0)) = (uint32_t)when;
    REG32(SYS_BASE + MTIMECMP_HI(0)) = (uint32_t)(when >> 32);
}

static uint32_t expected_int;
static double expected_fp;

static void finish(void)
{
    __asm__ volatile("csrc mie, %0" :: "r"(1u << 7));
    const int ok_int = int_result == expected_int;
    const int ok_fp = fp_result == expected_fp;
    uart_printf(0, "tasks done: integer %s, double %s, switched %s, %u calls\n", ok_int ? "same" : "differs",
                ok_fp ? "same" : "differs", switches > 10 ? "often" : "seldom", calls);
    uart_flush(0);
    REG32(EXIT_WORD_ADDR) = ok_int && ok_fp && switches > 10 ? 0 : 1;
    for (;;) { }
}

/* Called by the trap entry with the interrupted task's frame; returns the frame to resume. */
uint32_t *handle_trap(uint32_t *frame)
{
    uint32_t cause;
    __asm__ volatile("csrr %0, mcause" : "=r"(cause));
    if (cause == 8u) {                  /* ECALL from user mode */
        frame[96] += 4;
        ++calls;
        if (frame[17] == 1u)
            finished[current] = 1;
    } else if (cause == 0x80000007u) {
        ++switches;
    } else {
        REG32(EXIT_WORD_ADDR) = 0xBAD0u + cause;
        for (;;) { }
    }
    if (finished[0] && finished[1])
        finish();
    if (!finished[current ^ 1])
        current ^= 1;
    next_slice();
    return tasks[current].frame;
}

__attribute__((naked)) void trap_entry(void)
{
    __asm__ volatile(
        "csrrw sp, mscratch, sp\n"
        ".irp r,1,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31\n"
        "sw x\\r, (\\r*4)(sp)\n"
        ".endr\n"
        "csrr t0, mscratch\n sw t0, 8(sp)\n"
        ".irp r,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31\n"
        "fsd f\\r, (128+\\r*8)(sp)\n"
        ".endr\n"
        "csrr t0, mepc\n sw t0, 384(sp)\n"
        "csrr t0, fcsr\n sw t0, 388(sp)\n"
        "mv a0, sp\n"
        "la sp, kernel_stack + 2048\n"
        "call handle_trap\n"
        "mv sp, a0\n"
        "csrw mscratch, sp\n"
        "lw t0, 384(sp)\n csrw mepc, t0\n"
        "lw t0, 388(sp)\n fmv.x.w x0, f0\n csrw fcsr, t0\n"
        /* back to user mode with interrupts on there: MPP := 0, MIE := 1 (MRET keeps it) */
        "li t0, 0x1800\n csrc mstatus, t0\n"
        ".irp r,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31\n"
        "fld f\\r, (128+\\r*8)(sp)\n"
        ".endr\n"
        ".irp r,1,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31\n"
        "lw x\\r, (\\r*4)(sp)\n"
        ".endr\n"
        "csrsi mstatus, 8\n"
        "lw sp, 8(sp)\n"
        "mret\n");
}

int main(void)
{
    uart_init(0, 4);
    expected_int = int_work();
    expected_fp = fp_work();

    tasks[0].frame[96] = (uint32_t)task_int;
    tasks[0].frame[2] = (uint32_t)(task_stack[0] + sizeof task_stack[0]);
    tasks[1].frame[96] = (uint32_t)task_fp;
    tasks[1].frame[2] = (uint32_t)(task_stack[1] + sizeof task_stack[1]);
    __asm__ volatile("csrw pmpaddr0, %0\n csrw pmpcfg0, %1" :: "r"(0xFFFFFFFFu), "r"(0x1Fu));
    REG32(SYS_BASE + MTIME_CFG) = MTIME_CFG_EN;
    next_slice();
    __asm__ volatile("csrs mie, %0" :: "r"(1u << 7));
    /* enter the first task as if returning from a trap */
    current = 0;
    __asm__ volatile(
        "la t0, tasks\n"
        "csrw mscratch, t0\n"
        "lw t1, 384(t0)\n csrw mepc, t1\n"
        "li t1, 0x1800\n csrc mstatus, t1\n"
        "lw sp, 8(t0)\n"
        "csrsi mstatus, 8\n"
        "mret\n");
    return 99;
}
