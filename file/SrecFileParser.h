#pragma once

#include "file/FileParser.h"

// Motorola S-record parser: data records S1, S2 and S3 are added to the
// image; S0, S5 and S6 are skipped; S7, S8 and S9 end parsing.
class SrecFileParser : public FileParser {
public:
    void parse(std::istream& in, ImageSink& image) override;
};
