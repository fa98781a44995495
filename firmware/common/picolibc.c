/* What Debian's picolibc expects of the system beneath it, for the images built with the C library
 * (add it to the sources beside start.S, which provides _exit):
 *
 * - getpid() and kill(): abort() raises SIGABRT, which with the default action calls
 *   kill(getpid(), SIGABRT); there is no process to signal, so kill fails (EINVAL) and abort goes
 *   on to _exit(1). A failed assert() prints its message to stderr, then aborts.
 * - The library's locks (its retargetable locking, <sys/lock.h>): malloc, free, realloc, atexit,
 *   the environment, time zones and buffered files take them. Each lock is an owner word taken by
 *   load-reserved/store-conditional (0 free, else the owning hart's number + 1) and a depth, so a
 *   hart may take a lock it holds again (all the library's locks are recursive; the plain ones
 *   behave the same). A hart waiting for a lock spins on a plain load until the owner word reads 0;
 *   the release is a plain store of 0 behind a FENCE, so everything stored under the lock is written
 *   before another hart can take it. The library's one static lock, __lock___libc_recursive_mutex,
 *   has a 64-byte line of its own; the locks the library makes at run time come from malloc.
 */
#include <errno.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/lock.h>
#include <unistd.h>

pid_t getpid(void)
{
    return 1;
}

int kill(pid_t pid, int sig)
{
    (void)pid;
    (void)sig;
    errno = EINVAL;
    return -1;
}

struct __lock {
    volatile uint32_t owner;
    uint32_t depth;
};

struct __lock __lock___libc_recursive_mutex __attribute__((aligned(64)));

static uint32_t self(void)
{
    uint32_t hart;
    __asm__ volatile("csrr %0, mhartid" : "=r"(hart));
    return hart + 1u;
}

/* One attempt: 1 when this hart now holds the lock. A store-conditional that fails while the word
   still reads free is tried again, so only another owner makes the attempt fail. */
static int take(struct __lock *lock, uint32_t me)
{
    if (lock->owner == me) {
        ++lock->depth;
        return 1;
    }
    uint32_t old, fail;
    do {
        __asm__ volatile("lr.w.aq %0, (%1)" : "=r"(old) : "r"(&lock->owner) : "memory");
        if (old != 0)
            return 0;
        __asm__ volatile("sc.w %0, %2, (%1)" : "=&r"(fail) : "r"(&lock->owner), "r"(me) : "memory");
    } while (fail);
    lock->depth = 1;
    return 1;
}

void __retarget_lock_acquire_recursive(_LOCK_T lock)
{
    if (!lock)
        return;
    const uint32_t me = self();
    while (!take(lock, me))
        while (lock->owner != 0) { }
}

int __retarget_lock_try_acquire_recursive(_LOCK_T lock)
{
    return lock ? take(lock, self()) : 1;
}

void __retarget_lock_release_recursive(_LOCK_T lock)
{
    if (!lock || --lock->depth != 0)
        return;
    __asm__ volatile("fence rw, w" ::: "memory");
    lock->owner = 0;
}

void __retarget_lock_init_recursive(_LOCK_T *lock)
{
    *lock = calloc(1, sizeof(struct __lock));
}

void __retarget_lock_close_recursive(_LOCK_T lock)
{
    free(lock);
}

void __retarget_lock_acquire(_LOCK_T lock) { __retarget_lock_acquire_recursive(lock); }
int __retarget_lock_try_acquire(_LOCK_T lock) { return __retarget_lock_try_acquire_recursive(lock); }
void __retarget_lock_release(_LOCK_T lock) { __retarget_lock_release_recursive(lock); }
void __retarget_lock_init(_LOCK_T *lock) { __retarget_lock_init_recursive(lock); }
void __retarget_lock_close(_LOCK_T lock) { __retarget_lock_close_recursive(lock); }
