#include "file/FileParser.h"

#include <cstdlib>
#include <cstring>

#include "file/Error.h"
#include "file/IntelHexFileParser.h"
#include "file/SrecFileParser.h"

std::unique_ptr<FileParser> FileParser::create(const std::string& path)
{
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
