// Console events: the notice, the run flag, and the way out of a stuck process;
// the stop event's waits.

#include <gtest/gtest.h>

#include "Helpers.h"
#include "Signals.h"
#include "platform/ConsoleEvents.h"
#include "platform/Stop.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace hosttest;

namespace {

// Ctrl-C prints the notice and ends the run; so it does with a handler installed again after the
// first one was removed.
TEST(ConsoleEvents, CtrlCPrintsTheNoticeAndEndsTheRun)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first handler" : "handler installed again");
        SignalData sigdata;
        initSignalData(&sigdata);
        EXPECT_FALSE(platform::stopRaised());
        testing::internal::CaptureStdout();
        ::kill(::getpid(), SIGINT);
        // The clock loop reads the flag without the lock and sees the stop too.
        EXPECT_TRUE(waitFor([&] { return !runningNow(&sigdata); }));
        EXPECT_FALSE(isRunning(&sigdata));
        EXPECT_TRUE(platform::stopRaised());
        destroySignalData(&sigdata);
        EXPECT_EQ("\nuser interrupt, cleaning up\n\n", testing::internal::GetCapturedStdout());
    }
}

// A shutdown request, then Ctrl-C twice (the second later than a repeat of
// the same key press), then a shutdown request again, each handled with its
// notice (sent to the standard error here, where the death test sees it); then
// the process hangs. The last two signals are read in the order sent even when
// both are pending at once (the lower number first).
[[noreturn]] void shutdownInterruptTwiceShutdownAgainAndHang()
{
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    SignalData sigdata;
    initSignalData(&sigdata);
    ::kill(::getpid(), SIGTERM);
    waitFor([&] { return !isRunning(&sigdata); });
    ::kill(::getpid(), SIGINT);
    // Later than a repeat of the same key press.
    std::this_thread::sleep_for(std::chrono::milliseconds(platform::kSameEventMilliseconds + 100));
    ::kill(::getpid(), SIGINT);
    ::kill(::getpid(), SIGTERM);
    std::this_thread::sleep_for(std::chrono::seconds(60));
    std::exit(0);
}

// A process that does not end after a second event is ended once the grace
// period is over, by the signal of that second event (the first event alone
// starts no grace period, and the events after the second do not give it their
// signal); a repeat of Ctrl-C after the same-event time is an event of its own.
TEST(ConsoleEvents, SecondEventEndsAStuckProcess)
{
    EXPECT_EXIT(shutdownInterruptTwiceShutdownAgainAndHang(), testing::KilledBySignal(SIGINT),
                "(user interrupt, cleaning up.*){4}");
}

[[noreturn]] void interruptAfterTearDown()
{
    std::signal(SIGINT, SIG_DFL);
    SignalData sigdata;
    initSignalData(&sigdata);
    destroySignalData(&sigdata);
    ::raise(SIGINT);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    std::exit(0);
}

TEST(ConsoleEvents, NoHandlerAfterTearDown)
{
    EXPECT_EXIT(interruptAfterTearDown(), testing::KilledBySignal(SIGINT), "");
}

bool handleNothing(int)
{
    return true;
}

// A handler that cannot be installed (no descriptors left for the wake pipe) gives back what it had
// taken, descriptor 0 among them when that was the one free, and leaves the signals as they were.
// The child has closed its standard input and may open one descriptor only, so the signal
// descriptor takes 0 and the pipe fails.
TEST(ConsoleEvents, AFailedInstallGivesBackItsDescriptors)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(STDIN_FILENO);
        if (!limitDescriptors(1))
            ::_exit(4);
        platform::installConsoleHandler(handleNothing);
        if (::fcntl(STDIN_FILENO, F_GETFD) != -1)
            ::_exit(1);
        sigset_t blocked;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &blocked);
        ::_exit(sigismember(&blocked, SIGINT) ? 2 : 0);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: descriptor 0 left open, 2: SIGINT left blocked, 4: no limit set";
}

std::atomic<int> g_eventsSeen{0};

bool countEvent(int)
{
    ++g_eventsSeen;
    return true;
}

// A handler installed while descriptor 0 is the free one (a process started without standard
// input): the signal descriptor takes 0 and is watched like any other, so Ctrl-C reaches the
// handler instead of ending the process, and removing the handler lets descriptor 0 go again.
TEST(ConsoleEvents, AHandlerWatchesASignalDescriptorOnDescriptorZero)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(10);
        ::close(STDIN_FILENO);
        platform::installConsoleHandler(countEvent);
        if (::fcntl(STDIN_FILENO, F_GETFD) == -1)
            ::_exit(3); // the signal descriptor is not on 0
        ::kill(::getpid(), SIGINT);
        if (!waitFor([] { return g_eventsSeen > 0; }, std::chrono::seconds(5)))
            ::_exit(1);
        platform::removeConsoleHandler();
        ::_exit(::fcntl(STDIN_FILENO, F_GETFD) == -1 ? 0 : 2);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: the handler saw no event, 2: descriptor 0 left open, "
                                         "3: descriptor 0 not taken";
}

std::atomic<int> g_firstHandlerEvents{0};

bool countFirstHandlerEvent(int)
{
    ++g_firstHandlerEvents;
    return true;
}

// A handler installed while another one is installed takes its place: Ctrl-C reaches the new
// handler and not the old one, and removing the new one leaves the signals and the descriptors as
// they were before the first was installed (SIGINT no longer blocked, the lowest free descriptor the
// same), nothing of the first left behind. In a child, whose alarm ends it if the event never arrives.
TEST(ConsoleEvents, AHandlerInstalledOverAnotherTakesItsPlace)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(10);
        g_eventsSeen = 0;
        const int freeBefore = ::dup(STDERR_FILENO);
        ::close(freeBefore);
        platform::installConsoleHandler(countFirstHandlerEvent);
        platform::installConsoleHandler(countEvent);
        ::kill(::getpid(), SIGINT);
        if (!waitFor([] { return g_eventsSeen > 0; }, std::chrono::seconds(5)))
            ::_exit(1);
        if (g_firstHandlerEvents != 0)
            ::_exit(2);
        platform::removeConsoleHandler();
        sigset_t blocked;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &blocked);
        if (sigismember(&blocked, SIGINT))
            ::_exit(3);
        const int freeAfter = ::dup(STDERR_FILENO);
        ::_exit(freeAfter == freeBefore ? 0 : 4);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: the new handler saw no event, 2: the old handler saw it, "
                                         "3: SIGINT left blocked, 4: descriptors left open";
}

// One key press can come as the same signal twice in a row (to the process and to its process
// group): a repeat of the signal just handled, sent at once, is the same event and reaches the
// handler once; another signal sent as soon after is an event of its own. In a child, whose alarm
// ends it if an event never arrives. A child that was held up so long that the repeat may have come
// after the same-event window ends its try as undecided, and the try is made again.
TEST(ConsoleEvents, ARepeatOfTheSameSignalAtOnceIsOneEvent)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kUndecided = 4;
    int status = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(10);
            platform::installConsoleHandler(countEvent);
            const Clock::time_point sent = Clock::now();
            ::kill(::getpid(), SIGINT);
            if (!waitFor([] { return g_eventsSeen > 0; }, std::chrono::seconds(5)))
                ::_exit(1);
            ::kill(::getpid(), SIGINT);
            std::this_thread::sleep_for(std::chrono::milliseconds(platform::kSameEventMilliseconds / 3));
            // Every event counted by now was read before this point, so within the window of the
            // first one's handling when this point is.
            const int seen = g_eventsSeen;
            if (Clock::now() - sent >= std::chrono::milliseconds(platform::kSameEventMilliseconds - 10))
                ::_exit(kUndecided);
            if (seen != 1)
                ::_exit(2);
            ::kill(::getpid(), SIGTERM);
            if (!waitFor([] { return g_eventsSeen > 1; }, std::chrono::seconds(5)))
                ::_exit(3);
            ::_exit(0);
        }
        ASSERT_GT(pid, 0);
        ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        if (WEXITSTATUS(status) != kUndecided)
            break;
    }
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: the first Ctrl-C not seen, 2: its repeat seen as an event of "
                                         "its own, 3: the other signal not seen, 4: held up in every try";
}

// A process that had no descriptor free when its stop event was made has the event and the
// interrupt without their pipes (no descriptor for either, not even a closed one of its parent's):
// a timed wait (the waits for a FIFO's reader) still sees a raised stop and ends, rather than
// polling on until its time runs out. The child makes its event anew at the fork, under a limit of
// one descriptor.
TEST(StopEvent, ATimedWaitSeesARaisedStopWithoutThePipe)
{
    platform::clearStop(); // the parent's event is made before the fork (a run before may have raised it)
    rlimit saved{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &saved));
    rlimit one = saved;
    one.rlim_cur = 1;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &one));
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (platform::stopDescriptor() >= 0 || platform::interruptDescriptor() >= 0)
            ::_exit(2); // a pipe was made after all, or the parent's closed one is still named
        if (platform::waitForStop(0))
            ::_exit(3);
        platform::raiseStop();
        ::_exit(platform::waitForStop(0) ? 0 : 1);
    }
    ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &saved));
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: the raised stop was not seen, 2: the child had a descriptor, "
                                         "3: a stop seen before it was raised";
}

// A wait whose poll fails for a reason other than an interruption (a process whose descriptor
// limit was lowered to none after its stop event was made: the poll of one descriptor is then
// refused) does not try again and again: a timed wait ends with nothing raised, and an endless one
// sees the raised stop. In a child, whose alarm ends a call that goes on and on.
TEST(StopEvent, AWaitWhosePollIsRefusedEndsWithTheStopsState)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(5);
        platform::clearStop();
        if (platform::stopDescriptor() < 0)
            ::_exit(4);
        if (!limitDescriptors(0))
            ::_exit(4);
        if (platform::waitForStop(20))
            ::_exit(1);
        platform::raiseStop();
        ::_exit(platform::waitForStop(-1) ? 0 : 2);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: a stop seen before it was raised, 2: the raised stop not seen, "
                                         "4: no event or no limit to lower";
}

// The stop event's calls after an interrupted one (EINTR left in errno): a wait that finds nothing
// raised ends when its time is over, and one that finds the stop raised ends at once; raising the
// stop and the interrupt each write their wake-up once and return. In a child, whose alarm ends a
// call that goes on and on.
TEST(StopEvent, CallsAfterAnInterruptedOneEnd)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(5);
        platform::clearStop();
        errno = EINTR;
        if (platform::waitForStop(0))
            ::_exit(1);
        errno = EINTR;
        if (platform::waitForStop(20))
            ::_exit(1);
        errno = EINTR;
        platform::raiseStop();
        errno = EINTR;
        if (!platform::waitForStop(0) || !platform::stopRaised())
            ::_exit(2);
        errno = EINTR;
        platform::raiseInterrupt();
        ::_exit(platform::interruptRaised() ? 0 : 3);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: a stop seen before it was raised, 2: the raised stop not seen, "
                                         "3: the interrupt not raised";
}

} // namespace
