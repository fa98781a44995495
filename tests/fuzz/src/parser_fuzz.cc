// Fuzz target for the S-record and Intel HEX parsers. Every input is parsed by
// both. A parse may only end quietly or with a line-numbered Error (or, on a
// stream told to throw, with the stream's own failure); any other exception,
// crash or an image that breaks the chunk rules is a finding.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <memory>
#include <sstream>
#include <string>

#include "file/Error.h"
#include "file/FileParser.h"
#include "file/MemoryImage.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isLineNumberedError(const char* what, const char* format)
{
    // "invalid SREC ... in line N" / "invalid IHEX ... in line N"
    std::string text(what);
    std::string::size_type at = text.rfind(" in line ");
    if (text.compare(0, std::strlen(format), format) != 0 || at == std::string::npos)
        return false;
    std::string number = text.substr(at + 9);
    return !number.empty() && number.find_first_not_of("0123456789") == std::string::npos && number[0] != '0';
}

void checkImage(const MemoryImage& image)
{
    std::uint64_t total = 0;
    for (const Chunk& chunk : image) {
        check(chunk.length() > 0 && chunk.length() <= Chunk::kCapacity);
        for (std::uint32_t i = chunk.length(); i < Chunk::kCapacity; ++i)
            check(chunk.data()[i] == 0);
        total += chunk.length();
    }
    check(std::uint32_t(total) == image.totalLength());
}

void run(const char* path, const char* prefix, const std::string& text, bool throwing)
{
    std::unique_ptr<FileParser> parser = FileParser::create(path);
    std::istringstream in(text);
    if (throwing)
        in.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    MemoryImage image;
    try {
        parser->parse(in, image);
    } catch (const Error& e) {
        check(isLineNumberedError(e.what(), prefix));
    } catch (const std::ios_base::failure&) {
        check(throwing);
    }
    checkImage(image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks whether the stream throws on failure, as the ROM
    // loader's does.
    bool throwing = data[0] & 1;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    run("fuzz.srec", "invalid SREC ", text, throwing);
    run("fuzz.ihex", "invalid IHEX ", text, throwing);
    return 0;
}
