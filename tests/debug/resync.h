// The bytes that bring the debug link back to a known state from wherever a client left it
// (README.md, "Writing a debug client"): 4160 bytes 0xFF end any write that is under way, however
// long (and are no command when none is), then four groups of three words 0x00000004, each group
// one byte later than the one before, end the write of the length register that every word
// rewrites. None of the bytes is a command; `v` after them answers the identification word.
#pragma once

#include <cstdint>
#include <vector>

namespace debugresync {

constexpr std::size_t kFill = 4160;

inline std::vector<std::uint8_t> sequence()
{
    std::vector<std::uint8_t> bytes(kFill, 0xFF);
    for (int group = 0; group < 4; ++group) {
        if (group > 0)
            bytes.push_back(0x00);
        for (int word = 0; word < 3; ++word)
            bytes.insert(bytes.end(), {0x00, 0x00, 0x00, 0x04});
    }
    return bytes;
}

} // namespace debugresync
