#include "Debug.h"

#include <cassert>
#include <cstdio>
#include <string>

#include "Driver.h"
#include "Signals.h"
#include "file/NamedPipePair.h"
#include "platform/Stop.h"
#include "verilated.h"

NamedPipePair* g_dbgPipe = nullptr;
std::atomic<bool> g_dbgConnected{false};
ByteQueue g_dbgQueue;
std::int32_t g_dbgHoldoff = 0;

// Ticks after a byte sent to the client before the next client byte is presented to the chip.
constexpr std::int32_t kDebugReplyHoldoff = 64;

// The first tick at which a client byte is presented: the chip's reset synchronisers hold the
// debugger in reset for a few clocks after the reset ends, and a byte presented then is lost.
constexpr std::uint64_t kDebugFirstOfferTick = 64;

void ByteQueue::init()
{
    std::lock_guard<std::mutex> lock(mutex);
    readIndex = 0;
    writeIndex = 0;
    closed = false;
}

void ByteQueue::push(std::uint8_t byte)
{
    std::unique_lock<std::mutex> lock(mutex);
    notFull.wait(lock, [this] { return closed || (writeIndex + 1) % kSlots != readIndex; });
    if (closed)
        return;
    buffer[writeIndex] = byte;
    writeIndex = (writeIndex + 1) % kSlots;
    notEmpty.notify_one();
}

bool ByteQueue::pop(std::uint8_t& byte)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (readIndex == writeIndex)
        return false;
    byte = buffer[readIndex];
    readIndex = (readIndex + 1) % kSlots;
    notFull.notify_one();
    return true;
}

void ByteQueue::close()
{
    std::lock_guard<std::mutex> lock(mutex);
    closed = true;
    notFull.notify_all();
}

namespace {

// Chip bytes lost since the last byte the pipe took (the main thread's alone),
// and the failure of the first of them.
std::uint64_t g_lostBytes = 0;
std::string g_lostReason;

// One notice for a stretch of lost bytes, once it has ended: the client takes
// a byte again, goes, or the run ends.
void reportLostBytes()
{
    if (g_lostBytes == 0)
        return;
    std::fprintf(stderr, "Error! Failed to write to debug pipe: %s (%llu %s lost)\n", g_lostReason.c_str(),
                 static_cast<unsigned long long>(g_lostBytes), g_lostBytes == 1 ? "byte" : "bytes");
    g_lostBytes = 0;
    g_lostReason.clear();
}

// Run by the model's runtime just before it aborts the process.
void removeDebugPipesAtAbort(void*)
{
    reportLostBytes();
    if (g_dbgPipe != nullptr)
        g_dbgPipe->removeMadePipes();
}

} // namespace

void openDebugLink(const std::string& identifier)
{
    const std::string inName = identifier + ".in";
    const std::string outName = identifier + ".out";
    g_dbgPipe = new NamedPipePair(inName.c_str(), outName.c_str(), false);
    Verilated::addExitCb(removeDebugPipesAtAbort, nullptr);
}

void sendDebugByte(std::uint8_t byte, SignalData* sigdata)
{
    if (g_dbgPipe == nullptr)
        return;
    if (!g_dbgConnected) {
        reportLostBytes();
        std::fprintf(stderr, "Received debug data from OCD. Waiting for a debug client connection...\n");
        while (!g_dbgConnected) {
            // A second's pause that the end of the run cuts short.
            platform::waitForStop(1000);
            if (!isRunning(sigdata))
                return;
        }
        std::fprintf(stderr, "Debug client connected.\n");
    }
    // The debugger drops a byte that arrives while it is still finishing a reply; a client answers
    // a reply within microseconds, far sooner than the chip's few clocks, so the next client byte
    // waits until the reply sequencer is surely idle.
    if (g_dbgHoldoff < kDebugReplyHoldoff)
        g_dbgHoldoff = kDebugReplyHoldoff;
    try {
        g_dbgPipe->write(&byte, 1);
    } catch (const std::exception& e) {
        // The byte is lost and the run goes on; the stretch of lost bytes is
        // reported once, with its count, when it ends.
        if (g_lostBytes++ == 0)
            g_lostReason = e.what();
        return;
    }
    reportLostBytes();
}

bool receiveDebugByte(std::uint8_t& byte)
{
    if (g_dbgPipe == nullptr)
        return false;
    return g_dbgQueue.pop(byte);
}

int debugThread(SignalData* sigdata)
{
    assert(NULL != sigdata);
    try {
        while (isRunning(sigdata)) {
            g_dbgConnected = g_dbgPipe->connect();
            if (!g_dbgConnected) {
                // Neither end could be opened; try again a little later.
                platform::waitForStop(1000);
                continue;
            }
            std::uint8_t byte;
            while (g_dbgPipe->read(&byte, 1) != 0)
                g_dbgQueue.push(byte);
            g_dbgConnected = false;
            g_dbgPipe->disconnect();
        }
    } catch (const std::exception& failure) {
        g_dbgConnected = false;
        reportWorkerFailure(sigdata, failure);
    }
    return 0;
}

void serviceDebugInput(std::uint8_t& request, std::uint8_t& data, std::uint8_t ack)
{
    if (request == 0 && g_dbgHoldoff == 0) {
        if (g_ticks % 32 == 0 && g_ticks >= kDebugFirstOfferTick && receiveDebugByte(data))
            request = 1;
        return;
    }
    if (request == 0)
        --g_dbgHoldoff;
    if (ack == 1) {
        request = 0;
        g_dbgHoldoff = 1;
    }
}

void closeDebugLink(std::thread& reader)
{
    g_dbgQueue.close();
    if (reader.joinable())
        reader.join();
    reportLostBytes();
    if (g_dbgPipe != nullptr)
        Verilated::removeExitCb(removeDebugPipesAtAbort, nullptr);
    delete g_dbgPipe;
    g_dbgPipe = nullptr;
}
