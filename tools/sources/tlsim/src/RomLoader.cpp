#include "RomLoader.h"

#include <cstdio>
#include <ios>
#include <istream>
#include <streambuf>

#include "file/FileParser.h"
#include "file/RomWriter.h"
#include "platform/Io.h"
#include "platform/Stop.h"

namespace {

// The image file as the parser reads it. Its reads wait for data like any
// file's, and a FIFO's for its writer, but the end of the run cuts every wait
// short: the stream then ends.
class ImageFileBuffer : public std::streambuf {
public:
    explicit ImageFileBuffer(const std::string& path) : handle(platform::openExisting(path)) {}
    ~ImageFileBuffer() override { platform::close(handle); }
    ImageFileBuffer(const ImageFileBuffer&) = delete;
    ImageFileBuffer& operator=(const ImageFileBuffer&) = delete;

    bool isOpen() const { return handle != platform::kInvalidHandle; }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        const long got = platform::readStream(handle, buffer, sizeof buffer, true);
        if (got <= 0)
            return traits_type::eof();
        setg(buffer, buffer, buffer + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    platform::Handle handle;
    char buffer[65536];
};

// The ROM writer of the run: a console event ends the load.
class RunRomWriter : public RomWriter {
public:
    using RomWriter::RomWriter;
    bool stopped() const override { return platform::stopRaised(); }
};

} // namespace

bool loadRomImage(std::uint32_t* mem, std::size_t words, const std::string& path)
{
    std::printf("Loading %s...\n", path.c_str());
    std::fflush(stdout);

    // The parser is chosen by extension before the file is opened.
    std::unique_ptr<FileParser> parser = FileParser::create(path);

    ImageFileBuffer file(path);
    if (!file.isOpen())
        throw std::ios_base::failure("Cannot open input file");
    std::istream in(&file);
    in.exceptions(std::ios_base::failbit | std::ios_base::badbit);

    // Each record goes into the ROM as soon as it is read, so a record beyond
    // the ROM fails at once and the load holds no copy of the image.
    RunRomWriter rom(mem, words);
    try {
        parser->parse(in, rom);
    } catch (const std::ios_base::failure&) {
        if (rom.stopped())
            return false; // a read cut short by the end of the run
        throw;
    }
    return !rom.stopped();
}
