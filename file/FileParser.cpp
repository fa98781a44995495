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

unsigned long hexField(const std::string& line, std::size_t pos, std::size_t count)
{
    char field[16];
    std::size_t n = 0;
    if (pos < line.size())
        n = std::min(count, line.size() - pos);
    n = std::min(n, sizeof field - 1);
    std::memcpy(field, line.data() + (pos < line.size() ? pos : 0), n);
    field[n] = '\0';
    return std::strtoul(field, nullptr, 16);
}

} // namespace fileparser_detail
