#pragma once

#include <istream>
#include <memory>
#include <string>

#include "file/MemoryImage.h"

// Reads an image file's text and hands the bytes of its data records to a
// sink (a MemoryImage, or a writer that stores them at once) as each record is
// read. Every refused line throws Error naming the line number. The parse ends
// quietly when the sink reports itself stopped.
class FileParser {
public:
    virtual ~FileParser() = default;
    virtual void parse(std::istream& in, ImageSink& image) = 0;

    // Chooses the parser by the text after the last '.' of path: "srec" or
    // "ihex". Any other extension throws Error.
    static std::unique_ptr<FileParser> create(const std::string& path);
};

namespace fileparser_detail {

// Removes trailing spaces, tabs, carriage returns and line feeds.
void trimRight(std::string& line);

// The value of count characters of line from pos on, read as a base-16
// number. Characters past the end of line are treated as absent; the caller
// has checked with allHexDigits that the present ones are hexadecimal digits.
unsigned long hexField(const std::string& line, std::size_t pos, std::size_t count);

// True when every character of line from pos on is a hexadecimal digit: no
// blank, sign or other character may stand in a record's numeric fields.
bool allHexDigits(const std::string& line, std::size_t pos);

// Longest line kept: longer than any record, so that a longer line is refused
// as its first kLineLimit characters are. The rest of it is read and dropped,
// so that one huge line costs no memory.
constexpr std::size_t kLineLimit = 1024;

// How many characters the line reader takes between two looks at the sink's
// stop, so that a line that never ends (a device that never runs dry) still
// gives way to a stop.
constexpr std::size_t kStopCheckInterval = 4096;

// Reads one line as std::getline does (the line feed is removed; no character
// read sets failbit; the end of the input sets eofbit), right-trims it, and
// keeps at most kLineLimit characters of it. Every kStopCheckInterval
// characters it asks sink (when given) whether the parse is stopped, and ends
// the line there if so.
void readLine(std::istream& in, std::string& line, const ImageSink* sink = nullptr);

// Runs handle(line, lineNumber) for every non-empty, right-trimmed line until
// handle returns false, the stream fails or the sink reports itself stopped.
template <typename Handler>
void forEachLine(std::istream& in, const ImageSink& sink, Handler handle)
{
    if (in.fail())
        return;
    unsigned lineNumber = 1;
    std::string line;
    for (;;) {
        readLine(in, line, &sink);
        if (sink.stopped())
            return;
        if (!line.empty() && !handle(line, lineNumber))
            return;
        ++lineNumber;
        if (in.fail())
            return;
    }
}

} // namespace fileparser_detail
