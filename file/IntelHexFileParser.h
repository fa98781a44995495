#pragma once

#include "file/FileParser.h"

// Intel HEX parser: data records (00) are added at the current base address,
// which extended segment (02) and extended linear (04) records set; 01 ends
// parsing; 03 and 05 are ignored.
class IntelHexFileParser : public FileParser {
public:
    void parse(std::istream& in, ImageSink& image) override;
};
