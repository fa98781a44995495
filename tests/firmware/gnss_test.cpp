// GNSS custom instructions issued by firmware, run through the real simulator binary: each image checks
// the units and engines from inside and exits with the number of the first failing check (0: all pass).
#include <gtest/gtest.h>

#include "FirmwareImages.h"

using namespace firmwaretest;

// Register writes to unit 0 (channel index, grouping, enables, scan masks, stream selects; unit 1 through
// the unit select) read back through the read commands; channel index load and post-increment; the
// extension's status and select opcodes.
TEST(GnssFirmware, UnitRegistersReadBack)
{
    const std::string out = runImage("gnss_regs");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// The angle engine of unit 0 in software mode gives the expected angles for all quadrants, the axes,
// equal magnitudes and the largest inputs; unit 1 through the unit select; select 2 reaches no unit.
TEST(GnssFirmware, AngleEngine)
{
    const std::string out = runImage("gnss_angle");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// A channel of unit 0 armed to start, then to stop, at times of the core-local counter: off until
// the start time, on from it until the stop time, off after it.
TEST(GnssFirmware, TimedChannelStartAndStop)
{
    const std::string out = runImage("gnss_timed");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// The FFT engine of hart 0: register reset values and stage-count mapping, a one-stage transform of a
// small input written through the RAM window, then the conjugate and power phases.
TEST(GnssFirmware, FftEngine)
{
    const std::string out = runImage("gnss_fft");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// The Viterbi decoder of hart 0: register reset values and configuration read-back, then 64-bit
// blocks encoded by the firmware decoded without error, with and without the decoder's inversion of
// the second code bits, and with one corrupted symbol.
TEST(GnssFirmware, ViterbiDecoder)
{
    const std::string out = runImage("gnss_viterbi");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// The FFT engines' load and store with their buffers in the data RAM, over the system bus: page-aligned
// and unaligned loads and stores, a transform through the data RAM equal to the same one through the
// bank, a load and a store that wait for a sample playback on the same bus master, and the engines
// of harts 0 and 1 taking the bus in turn while both run.
TEST(GnssFirmware, FftEngineOverTheSystemBus)
{
    const std::string out = runImage("gnss_fft_bus");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// The FFT engines' load and store with the halves apart, in the data RAM (at a page boundary, so a
// half ends with a burst, and at offsets where it starts or ends with single words) and in the
// bank, in every pairing: each memory word of a store comes from its own RAM word, once; then the
// split store and load on all four harts' engines at once.
TEST(GnssFirmware, FftHalvesInTheDataRamAndTheBank)
{
    const std::string out = runImage("fft_split");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// A channel correlating a 63-chip m-sequence in the unit memory against the same code played back
// through the sample capture unit: over all start chips exactly five peak, each on one tap, the next
// tap for the next chip, with every other tap near zero.
TEST(GnssFirmware, ChannelCorrelatesAPseudoRandomCodePlayedBack)
{
    const std::string out = runImage("gnss_code");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// The worked example of docs/correlator.md, written from that page alone: a channel on a generated
// 127-chip code played at two samples a chip peaks on each tap at the start the page gives, with its
// gain and carrier signs, finds nothing half a code away, reads 0 on the outer taps while they are
// off and doubles its dumps with an epoch divider of 2.
TEST(GnssFirmware, ChannelSetUpFromTheReferenceTracksAGeneratedCode)
{
    const std::string out = runImage("gnss_track");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// The corner cases docs/correlator.md gives, each as the page states it: the epoch bit of the
// channel status read (once a period under single steps, mostly missed during a playback, where
// device 4's event bit counts every epoch), the single step of a status read while every channel
// is disabled, the alignment at half the code rate by the start's phase, the carrier's sign in
// mixing modes 0 and 1, the record's code position as a snapshot, the lock detector's reference
// mode, and a playback from a const array in the ROM.
TEST(GnssFirmware, CorrelatorReferenceCornerCases)
{
    const std::string out = runImage("gnss_reference");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}
