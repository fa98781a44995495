// Console events: the notice, the run flag, and the way out of a stuck process.

#include <gtest/gtest.h>

#include "Helpers.h"
#include "Signals.h"
#include "platform/ConsoleEvents.h"
#include "platform/Stop.h"

using namespace hosttest;

namespace {

TEST(ConsoleEvents, CtrlCPrintsTheNoticeAndEndsTheRun)
{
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

[[noreturn]] void interruptTwiceAndHang()
{
    SignalData sigdata;
    initSignalData(&sigdata);
    ::kill(::getpid(), SIGINT);
    waitFor([&] { return !isRunning(&sigdata); });
    // Later than a repeat of the same key press.
    std::this_thread::sleep_for(std::chrono::milliseconds(platform::kSameEventMilliseconds + 100));
    ::kill(::getpid(), SIGINT);
    std::this_thread::sleep_for(std::chrono::seconds(60));
    std::exit(0);
}

// A process that does not end after a second event is ended by it once the
// grace period is over.
TEST(ConsoleEvents, SecondEventEndsAStuckProcess)
{
    EXPECT_EXIT(interruptTwiceAndHang(), testing::KilledBySignal(SIGINT), "");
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

} // namespace
