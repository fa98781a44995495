#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class FileParser;
class Vtestbench;

// Number of 32-bit words of the chip's ROM array.
constexpr std::size_t kRomWords = 1048576;

// The ROM image of a run, checked before the run changes any file: its parser
// is chosen by extension and the file is opened for reading. Loading it then
// stores its bytes into an array of 32-bit words holding byte address a in
// word a / 4, bits 8 * (a % 4) + 7 down to 8 * (a % 4), record by record as
// they are read. Bytes the image does not cover keep their value.
class RomImage {
public:
    // Prints the loading line, chooses the parser and opens the file. Throws
    // the parsers' Error for an extension other than "srec" or "ihex" (before
    // the file is opened) and std::ios_base::failure "Cannot open input file
    // PATH: REASON" for a path that cannot be opened for reading or is a
    // directory.
    explicit RomImage(const std::string& path);
    ~RomImage();
    RomImage(const RomImage&) = delete;
    RomImage& operator=(const RomImage&) = delete;

    // Parses the image into mem, an array of words 32-bit words. Returns false
    // when the run is stopped during the load (the array then holds part of
    // the image). Throws std::ios_base::failure for a file that cannot be
    // read ("Cannot read input file PATH: REASON") or a record that does not
    // fit ("PATH: ROM is too small: ...", as soon as it is read), the parsers'
    // message after the path for a malformed one ("PATH: invalid SREC record
    // header in line 3"), and "PATH: the image ends without an end record"
    // (or "PATH: the image is empty: it has no end record"). Loads once.
    bool load(std::uint32_t* mem, std::size_t words);

private:
    class File;
    std::unique_ptr<FileParser> parser;
    std::unique_ptr<File> file;
    std::string path;
};

// Opens the image at path and loads it into mem; false when stopped.
bool loadRomImage(std::uint32_t* mem, std::size_t words, const std::string& path);

// Loads the image into the model's ROM array; false when stopped.
bool loadRom(Vtestbench& model, RomImage& image);
bool loadRom(Vtestbench& model, const std::string& path);
