#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Vtestbench;

// Number of 32-bit words of the chip's ROM array.
constexpr std::size_t kRomWords = 1048576;

// Prints the loading line, parses the S-record or Intel HEX image at path and
// copies its bytes into mem, an array of words 32-bit words holding byte
// address a in word a / 4, bits 8 * (a % 4) + 7 down to 8 * (a % 4). Bytes
// the image does not cover keep their value. Throws std::ios_base::failure
// for an unreadable file or an image that does not fit, and the parsers'
// Error for a malformed one.
void loadRomImage(std::uint32_t* mem, std::size_t words, const std::string& path);

// Loads the image at path into the model's ROM array.
void loadRom(Vtestbench& model, const std::string& path);
