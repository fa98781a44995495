/* An RTOS port's shape (kit_rtos_port.S): main and two tasks on stacks of their own, switched by an
   ECALL that the aligned trap entry saves and restores in full. Each task prints its steps with
   printf and yields after each; main yields until both have finished, then returns 0. The lines
   come in round-robin order: main, task A, task B. */
#include <stdint.h>
#include <stdio.h>

#include "uart.h"

extern void port_trap(void);
extern const uint32_t port_frame_words;

#define TASKS 3
#define STACK_WORDS 512

static uint32_t stacks[TASKS - 1][STACK_WORDS] __attribute__((aligned(16)));
static uint32_t *task_sp[TASKS];
static volatile int finished[TASKS];
static int current;

static void yield(void) { __asm__ volatile("ecall" ::: "memory"); }

uint32_t *port_schedule(uint32_t *sp)
{
    task_sp[current] = sp;
    do
        current = (current + 1) % TASKS;
    while (finished[current]);
    return task_sp[current];
}

static void task(int self, const char *name, int steps)
{
    for (int i = 0; i < steps; ++i) {
        printf("task %s step %d\n", name, i);
        yield();
    }
    finished[self] = 1;
    for (;;) yield();
}

static void task_a(void) { task(1, "A", 3); }
static void task_b(void) { task(2, "B", 2); }

/* A new task's first frame: mepc its entry, tp the running one (the C library's thread-local
   block), every other register 0. */
static void create(int k, void (*entry)(void))
{
    uint32_t *sp = stacks[k - 1] + STACK_WORDS - port_frame_words;
    for (uint32_t i = 0; i < port_frame_words; ++i) sp[i] = 0;
    sp[0] = (uint32_t)(uintptr_t)entry;
    uint32_t tp;
    __asm__ volatile("mv %0, tp" : "=r"(tp));
    sp[4] = tp;
    task_sp[k] = sp;
}

int main(void)
{
    uart_init(0, 4);
    __asm__ volatile("csrw mtvec, %0" :: "r"(port_trap));
    create(1, task_a);
    create(2, task_b);
    int rounds = 0;
    while (!(finished[1] && finished[2])) {
        printf("main round %d\n", rounds++);
        yield();
    }
    printf("both tasks done after %d rounds\n", rounds);
    return 0;
}
