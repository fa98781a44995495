#include "RomLoader.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <ios>
#include <iostream>

#include "file/FileParser.h"
#include "file/MemoryImage.h"

namespace {

// Stores the bytes of one chunk, a word at a time. A word the chunk covers
// only in part keeps the bytes it already holds in the lanes the chunk does
// not reach.
void storeChunk(std::uint32_t* mem, const Chunk& chunk)
{
    const int order = chunk.endianness();
    if (order != kLittleEndian && order != kBigEndian)
        throw std::ios_base::failure("Unknown endianess.");

    const std::uint64_t begin = chunk.address();
    const std::uint64_t end = begin + chunk.length();
    const std::uint8_t* data = chunk.data();

    for (std::uint64_t wordAddress = begin & ~std::uint64_t(3); wordAddress < end; wordAddress += 4) {
        std::uint8_t bytes[4] = {0, 0, 0, 0};
        std::uint8_t lanes[4] = {0, 0, 0, 0};
        for (unsigned lane = 0; lane < 4; ++lane) {
            std::uint64_t a = wordAddress + lane;
            if (a >= begin && a < end) {
                bytes[lane] = data[a - begin];
                lanes[lane] = 0xFF;
            }
        }
        std::uint32_t rawValue;
        std::uint32_t rawMask;
        std::memcpy(&rawValue, bytes, 4);
        std::memcpy(&rawMask, lanes, 4);
        std::uint32_t value, mask;
        if (order == kLittleEndian) {
            value = littleEndianToHost(rawValue);
            mask = littleEndianToHost(rawMask);
        } else {
            value = bigEndianToHost(rawValue);
            mask = bigEndianToHost(rawMask);
        }
        std::uint32_t& word = mem[wordAddress / 4];
        word = (word & ~mask) | (value & mask);
    }
}

} // namespace

void loadRomImage(std::uint32_t* mem, std::size_t words, const std::string& path)
{
    std::printf("Loading %s...\n", path.c_str());

    // The parser is chosen by extension before the file is opened.
    std::unique_ptr<FileParser> parser = FileParser::create(path);

    std::ifstream in(path);
    if (!in.is_open())
        throw std::ios_base::failure("Cannot open input file");
    in.exceptions(std::ios_base::failbit | std::ios_base::badbit);

    MemoryImage image;
    parser->parse(in, image);
    parser.reset();

    const std::uint64_t romBytes = std::uint64_t(words) * 4;
    for (const Chunk& chunk : image) {
        if (std::uint64_t(chunk.address()) + chunk.length() > romBytes)
            throw std::ios_base::failure("ROM is too small");
        storeChunk(mem, chunk);
    }
}
