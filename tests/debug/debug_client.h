// A debug client on the simulator binary's pipes: writes command bytes to <id>.in and reads the
// replies from <id>.out, as the README tells a client author to.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <poll.h>
#include <thread>
#include <vector>

#include "../host/Helpers.h"
#include "resync.h"

namespace debugclient {

class Client {
public:
    explicit Client(const hosttest::TempDir& dir)
    {
        toSimulator = ::open((dir / "dbg.in").c_str(), O_WRONLY);
        fromSimulator = ::open((dir / "dbg.out").c_str(), O_RDONLY);
    }
    ~Client()
    {
        if (toSimulator >= 0)
            ::close(toSimulator);
        if (fromSimulator >= 0)
            ::close(fromSimulator);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return toSimulator >= 0 && fromSimulator >= 0; }

    void send(const std::vector<std::uint8_t>& bytes)
    {
        EXPECT_EQ(static_cast<ssize_t>(bytes.size()), ::write(toSimulator, bytes.data(), bytes.size()));
    }

    // Reads n reply bytes (fewer if none come for a few seconds).
    std::vector<std::uint8_t> receive(size_t n)
    {
        std::vector<std::uint8_t> reply;
        while (reply.size() < n) {
            pollfd p{fromSimulator, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                break;
            std::uint8_t buffer[128];
            const ssize_t got = ::read(fromSimulator, buffer, std::min(sizeof buffer, n - reply.size()));
            if (got <= 0)
                break;
            reply.insert(reply.end(), buffer, buffer + got);
        }
        return reply;
    }

    // Reads n reply bytes like receive(), reading on after an end of file on <id>.out: a client that
    // connects again right after closing may meet one while the simulator notices the old client's
    // end and opens its ends of the FIFOs again.
    std::vector<std::uint8_t> receiveAcrossHangUp(size_t n)
    {
        std::vector<std::uint8_t> reply;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (reply.size() < n && std::chrono::steady_clock::now() < end) {
            pollfd p{fromSimulator, POLLIN, 0};
            if (::poll(&p, 1, 100) < 0)
                break;
            std::uint8_t buffer[128];
            const ssize_t got = (p.revents & (POLLIN | POLLHUP))
                                    ? ::read(fromSimulator, buffer, std::min(sizeof buffer, n - reply.size()))
                                    : 0;
            if (got < 0)
                break;
            if (got == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            reply.insert(reply.end(), buffer, buffer + got);
        }
        return reply;
    }

    // Brings the link back to a known state wherever the client left it (README.md, "Writing a
    // debug client"): sends the resynchronisation bytes and `v`, and reads until the identification
    // word has come last and nothing follows for a while. False when it does not come.
    bool resynchronise()
    {
        std::vector<std::uint8_t> bytes = debugresync::sequence();
        bytes.push_back(0x76);
        send(bytes);
        const std::vector<std::uint8_t> identification = {0x0C, 0xD0, 0xB0, 0x01};
        std::vector<std::uint8_t> tail;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fromSimulator, POLLIN, 0};
            if (::poll(&p, 1, 300) < 0)
                return false;
            if ((p.revents & (POLLIN | POLLHUP)) == 0) {
                if (tail == identification)
                    return true;
                continue;
            }
            std::uint8_t buffer[256];
            const ssize_t got = ::read(fromSimulator, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            tail.insert(tail.end(), buffer, buffer + got);
            if (tail.size() > 4)
                tail.erase(tail.begin(), tail.end() - 4);
        }
        return false;
    }

    // Sends the bytes and reads n reply bytes.
    std::vector<std::uint8_t> transact(const std::vector<std::uint8_t>& bytes, size_t n)
    {
        send(bytes);
        return receive(n);
    }

private:
    int toSimulator = -1;
    int fromSimulator = -1;
};

// A command byte followed by a 32-bit operand, most significant byte first.
inline std::vector<std::uint8_t> word(std::uint8_t command, std::uint32_t w)
{
    return {command, static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16),
            static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)};
}

// Reads the word at an address through the debugger ('a', then 'm'); 0xDEADDEAD when a reply is cut.
inline std::uint32_t readWord(Client& client, std::uint32_t address)
{
    const std::vector<std::uint8_t> ack = {0x06};
    if (client.transact(word(0x61, address), 1) != ack)
        return 0xDEADDEAD;
    const auto bytes = client.transact({0x6D}, 4);
    if (bytes.size() != 4)
        return 0xDEADDEAD;
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           bytes[3];
}

// Writes a word at an address through the debugger ('a', then 'w'); whether both were acknowledged.
inline bool writeWord(Client& client, std::uint32_t address, std::uint32_t value)
{
    const std::vector<std::uint8_t> ack = {0x06};
    return client.transact(word(0x61, address), 1) == ack && client.transact(word(0x77, value), 1) == ack;
}

// One record of a status dump: a hart that was running gives its six debug words.
struct HartRecord {
    unsigned hart = 0;
    bool running = false;
    std::uint32_t words[6] = {};
};

// Reads a whole status dump (four records); false when it is cut short or malformed.
inline bool receiveDump(Client& client, std::vector<HartRecord>& records)
{
    records.clear();
    for (unsigned k = 0; k < 4; ++k) {
        const auto head = client.receive(2);
        if (head.size() != 2 || head[0] != 0x7E || (head[1] & 7) != k)
            return false;
        HartRecord record;
        record.hart = k;
        record.running = (head[1] & 0x80) == 0;
        if (record.running) {
            const auto body = client.receive(24);
            if (body.size() != 24)
                return false;
            for (int w = 0; w < 6; ++w)
                record.words[w] = (std::uint32_t{body[4 * w]} << 24) | (std::uint32_t{body[4 * w + 1]} << 16)
                                  | (std::uint32_t{body[4 * w + 2]} << 8) | body[4 * w + 3];
        }
        records.push_back(record);
    }
    return true;
}

} // namespace debugclient
