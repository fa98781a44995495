// The sample capture unit (device 4) driven by firmware through the real simulator binary: each image
// exits with the number of the first failing check (0: all pass).
#include <gtest/gtest.h>

#include "FirmwareImages.h"

using namespace firmwaretest;

// The status word: reset value, busy while a playback or capture runs, the error bit of a playback
// from outside memory and its clearing by the next start, the full flags of a capture into full RAMs.
TEST(SampleCaptureFirmware, StatusWord)
{
    const std::string out = runImage("sample_status");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// The transfer engine's memory side: a capture of pushed words into two buffers, one starting near a
// page end (single words there, 16-word bursts after), with exactly those words written and fewer
// clocks than single writes would take; a playback whose second group crosses a page end replays
// every sample.
TEST(SampleCaptureFirmware, TransfersInBurstsAndSingleWords)
{
    const std::string out = runImage("sample_transfer");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// A capture after an FFT load over the system bus, and a capture waiting for words while an FFT load
// and store over the bus starts and ends: master 4's port goes back to the capture, which writes
// exactly the pushed words and ends without error; the engine's transfers complete.
TEST(SampleCaptureFirmware, CaptureAndFftEngineShareTheBusMaster)
{
    const std::string out = runImage("capture_fft");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}
