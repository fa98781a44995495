#include "RomLoader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ios>
#include <istream>
#include <stdexcept>
#include <streambuf>

#include "file/Error.h"
#include "file/FileParser.h"
#include "file/RomWriter.h"
#include "platform/Io.h"
#include "platform/Stop.h"

// The image file as the parser reads it. Its reads wait for data like any
// file's, and a FIFO's for its writer, but the end of the run cuts every wait
// short, and stops reads of a file that always has data: the stream then ends.
class RomImage::File : public std::streambuf {
public:
    explicit File(const std::string& path) : path(path)
    {
        errno = 0;
        handle = platform::openExisting(path);
        openError = errno;
    }
    ~File() override { platform::close(handle); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Throws "Cannot open input file PATH: REASON" unless the file is open for
    // reading and not a directory (which opens, but reads nothing).
    void checkReadable() const
    {
        if (handle == platform::kInvalidHandle)
            throw std::ios_base::failure("Cannot open input file " + path + ": " +
                                         std::strerror(openError != 0 ? openError : EIO));
        if (platform::isDirectory(handle))
            throw std::ios_base::failure("Cannot open input file " + path + ": " + std::strerror(EISDIR));
    }

    // Bytes read so far.
    std::uint64_t bytesRead() const { return total; }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        errno = 0;
        const long got = platform::readStream(handle, buffer, sizeof buffer, true);
        if (got < 0 && !platform::stopRaised())
            throw std::ios_base::failure("Cannot read input file " + path + ": " +
                                         std::strerror(errno != 0 ? errno : EIO));
        if (got <= 0)
            return traits_type::eof();
        total += static_cast<std::uint64_t>(got);
        setg(buffer, buffer, buffer + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string path;
    platform::Handle handle = platform::kInvalidHandle;
    int openError = 0;
    std::uint64_t total = 0;
    char buffer[65536];
};

namespace {

// The ROM writer of the run: a console event ends the load, and a record beyond
// the ROM names the image before the writer's message.
class RunRomWriter : public RomWriter {
public:
    RunRomWriter(std::uint32_t* words, std::size_t count, const std::string& path)
        : RomWriter(words, count), path(path)
    {
    }
    bool stopped() const override { return platform::stopRaised(); }
    void add(std::uint32_t address, const std::uint8_t* bytes, std::uint32_t length) override
    {
        try {
            RomWriter::add(address, bytes, length);
        } catch (const std::ios_base::failure& e) {
            // what() ends with the category's ": iostream error", which the new failure adds again.
            std::string message = e.what();
            const std::string suffix = ": " + e.code().message();
            if (message.size() >= suffix.size() && message.compare(message.size() - suffix.size(), suffix.size(), suffix) == 0)
                message.erase(message.size() - suffix.size());
            throw std::ios_base::failure(path + ": " + message);
        }
    }

private:
    const std::string& path;
};

} // namespace

RomImage::RomImage(const std::string& path)
{
    platform::writeStandardOutput("Loading " + path + "...\n");

    // The parser is chosen by extension before the file is opened.
    parser = FileParser::create(path);
    file = std::make_unique<File>(path);
    file->checkReadable();
    this->path = path;
}

RomImage::~RomImage() = default;

bool RomImage::load(std::uint32_t* mem, std::size_t words)
{
    // The file is closed once the load is over, however it ends.
    const std::unique_ptr<File> reading = std::move(file);
    if (!reading)
        throw std::ios_base::failure("Cannot open input file");
    std::istream in(reading.get());
    in.exceptions(std::ios_base::failbit | std::ios_base::badbit);

    // Each record goes into the ROM as soon as it is read, so a record beyond
    // the ROM fails at once and the load holds no copy of the image.
    RunRomWriter rom(mem, words, path);
    try {
        parser->parse(in, rom);
    } catch (const Error& e) {
        // A malformed record: the parser's message, after the image's path.
        throw std::runtime_error(path + ": " + e.what());
    } catch (const std::ios_base::failure&) {
        if (rom.stopped())
            return false; // a read cut short by the end of the run
        // The line read that met the end of the file: the image has no end
        // record (both formats require one).
        if (in.eof())
            throw std::runtime_error(path + (reading->bytesRead() == 0 ? ": the image is empty: it has no end record"
                                                                       : ": the image ends without an end record"));
        throw;
    }
    return !rom.stopped();
}

bool loadRomImage(std::uint32_t* mem, std::size_t words, const std::string& path)
{
    RomImage image(path);
    return image.load(mem, words);
}
