#pragma once

#include <istream>
#include <memory>
#include <string>

#include "file/MemoryImage.h"

// Reads an image file's text and adds the bytes of its data records to a
// MemoryImage. Every refused line throws Error naming the line number.
class FileParser {
public:
    virtual ~FileParser() = default;
    virtual void parse(std::istream& in, MemoryImage& image) = 0;

    // Chooses the parser by the text after the last '.' of path: "srec" or
    // "ihex". Any other extension throws Error.
    static std::unique_ptr<FileParser> create(const std::string& path);
};

namespace fileparser_detail {

// Removes trailing spaces, tabs, carriage returns and line feeds.
void trimRight(std::string& line);

// The value of count characters of line from pos on, read as a base-16
// number the way strtoul reads it: conversion stops at the first character
// that does not belong to the number. Characters past the end of line are
// treated as absent.
unsigned long hexField(const std::string& line, std::size_t pos, std::size_t count);

// Runs handle(line, lineNumber) for every non-empty, right-trimmed line until
// handle returns false or the stream fails.
template <typename Handler>
void forEachLine(std::istream& in, Handler handle)
{
    if (in.fail())
        return;
    unsigned lineNumber = 1;
    std::string line;
    for (;;) {
        std::getline(in, line);
        trimRight(line);
        if (!line.empty() && !handle(line, lineNumber))
            return;
        ++lineNumber;
        if (in.fail())
            return;
    }
}

} // namespace fileparser_detail
