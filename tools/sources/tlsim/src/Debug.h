#pragma once

// The debug link: the chip's on-chip debugger and an external debug client,
// joined through a pair of named pipes (FIFOs): ID.in carries the client's
// bytes to the simulator, ID.out the chip's bytes to the client.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class NamedPipePair;
struct SignalData;

// A bounded byte queue between the pipe reader and the clock loop. It holds
// at most 999 bytes; push waits while it is full, pop never waits.
class ByteQueue {
public:
    static constexpr std::uint32_t kSlots = 1000;

    // Empties the queue and opens it for pushes.
    void init();
    void push(std::uint8_t byte);
    bool pop(std::uint8_t& byte);
    // Ends the queue's use at the end of the run: a waiting push returns, and
    // later pushes store nothing.
    void close();

private:
    std::uint8_t buffer[kSlots] = {};
    std::uint32_t readIndex = 0;
    std::uint32_t writeIndex = 0;
    std::mutex mutex;
    std::condition_variable notEmpty;
    std::condition_variable notFull;
    bool closed = false;
};

extern NamedPipePair* g_dbgPipe;        // null without a debug link
extern std::atomic<bool> g_dbgConnected; // written by the reader thread only
extern ByteQueue g_dbgQueue;
extern std::int32_t g_dbgHoldoff;

// Makes the link's pipe pair, the FIFOs identifier + ".in" and ".out", in
// g_dbgPipe (throws what making it throws), and has the model's runtime remove
// the FIFOs the pair made when a stop or a fatal error of the model ends the
// process: the abort leaves only what the run found.
void openDebugLink(const std::string& identifier);

// Chip to client; while no client is connected, waits for one (and drops the
// byte when the run ends meanwhile). A byte the pipe refuses is lost and the
// run goes on; a stretch of lost bytes gets one notice with their count,
// "Error! Failed to write to debug pipe: REASON (N bytes lost)", once it ends
// (the pipe takes a byte again, the client goes, the link closes).
void sendDebugByte(std::uint8_t byte, SignalData* sigdata);

// Takes the next byte of the client, if any.
bool receiveDebugByte(std::uint8_t& byte);

// Body of the pipe reader thread.
int debugThread(SignalData* sigdata);

// Client to chip, once per tick: offers a queued byte on the debug input ports
// on ticks whose count is a multiple of 32, from tick 64 on (once the chip's
// debugger is out of reset), and withdraws it when acknowledged.
void serviceDebugInput(std::uint8_t& request, std::uint8_t& data, std::uint8_t ack);

// Ends the link at the end of the run, after the run flag is cleared: wakes
// the reader thread, waits for it, reports a stretch of lost bytes and
// releases the pipe pair.
void closeDebugLink(std::thread& reader);
