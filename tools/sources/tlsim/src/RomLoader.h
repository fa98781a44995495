#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Vtestbench;

// Number of 32-bit words of the chip's ROM array.
constexpr std::size_t kRomWords = 1048576;

// Prints the loading line, parses the S-record or Intel HEX image at path and
// stores its bytes into mem, an array of words 32-bit words holding byte
// address a in word a / 4, bits 8 * (a % 4) + 7 down to 8 * (a % 4), record
// by record as they are read. Bytes the image does not cover keep their
// value. Returns false when the run is stopped during the load (the ROM then
// holds part of the image). Throws std::ios_base::failure for an unreadable
// file or a record that does not fit (as soon as it is read), and the
// parsers' Error for a malformed one.
bool loadRomImage(std::uint32_t* mem, std::size_t words, const std::string& path);

// Loads the image at path into the model's ROM array; false when stopped.
bool loadRom(Vtestbench& model, const std::string& path);
