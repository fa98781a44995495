/*
 * Picks the record parser for an image file and supplies the text helpers for such parsers. Lines
 * come from readLine, which bounds the memory a line may take and watches the sink for a stop;
 * allHexDigits then vets the characters that hexField turns into numbers.
 */
#include "file/FileParser.h"

#include <cstdlib>
#include <cstring>
#include <istream>
#include <streambuf>

#include "file/Error.h"
#include "file/IntelHexFileParser.h"
#include "file/SrecFileParser.h"

std::unique_ptr<FileParser> FileParser::create(const std::string& path)
{
    // The whole path is searched, so "out.d/rom" gives the extension "d/rom" and is refused.
    std::string::size_type dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    if (extension == "srec")
        return std::make_unique<SrecFileParser>();
    if (extension == "ihex")
        return std::make_unique<IntelHexFileParser>();
    throw Error("unknown file extension '%s'", extension.c_str());
}

namespace fileparser_detail {

void trimRight(std::string& line)
{
    std::string::size_type last = line.find_last_not_of(" \n\r\t");
    line.erase(last == std::string::npos ? 0 : last + 1);
}

void readLine(std::istream& in, std::string& line, const ImageSink* sink)
{
    line.clear();
    std::ios_base::iostate state = std::ios_base::goodbit;
    // The true argument keeps leading white space, so blank lines are not swallowed and line
    // numbers stay right.
    const std::istream::sentry ready(in, true);
    if (ready) {
        std::streambuf* buffer = in.rdbuf();
        std::size_t extracted = 0;
        bool overlong = false;
        for (;;) {
            const int c = buffer->sbumpc();
            if (c == std::char_traits<char>::eof()) {
                state |= std::ios_base::eofbit;
                break;
            }
            // Counted before the line feed test, so an empty line is still a successful read and
            // sets no failbit.
            ++extracted;
            if (c == '\n')
                break;
            if (sink != nullptr && extracted % kStopCheckInterval == 0 && sink->stopped())
                break;
            if (overlong)
                continue;
            line.push_back(static_cast<char>(c));
            // Trimming only beyond twice the limit keeps it rare: after a trim to 1024 or fewer
            // characters, over 1024 more must arrive before the next. A line of 1500 characters
            // never gets here and is cut after the loop.
            if (line.size() > 2 * kLineLimit) {
                // Trailing blanks may still be trimmed away; anything else
                // past the limit makes the line longer than any record.
                trimRight(line);
                if (line.size() > kLineLimit) {
                    line.resize(kLineLimit);
                    overlong = true;
                }
            }
        }
        if (extracted == 0)
            state |= std::ios_base::failbit;
    }
    trimRight(line);
    if (line.size() > kLineLimit)
        line.resize(kLineLimit);
    // Comes last because setstate may throw, and line is complete by then.
    if (state != std::ios_base::goodbit)
        in.setstate(state); // throws when the stream is told to
}

namespace {

// The value of a hexadecimal digit, or -1 for any other character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

unsigned long hexField(const std::string& line, std::size_t pos, std::size_t count)
{
    unsigned long value = 0;
    for (std::size_t i = pos; i < line.size() && i < pos + count; ++i) {
        const int digit = hexDigit(line[i]);
        if (digit < 0)
            break;
        // For "1F" value goes from 0 to 1, then to 1 * 16 + 15 = 31.
        value = value * 16 + static_cast<unsigned long>(digit);
    }
    return value;
}

bool allHexDigits(const std::string& line, std::size_t pos)
{
    for (std::size_t i = pos; i < line.size(); ++i)
        if (hexDigit(line[i]) < 0)
            return false;
    return true;
}

} // namespace fileparser_detail
