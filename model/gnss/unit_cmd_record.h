// Tables the correlator units' blocks build from their command-written registers, kept beside the
// model instances (not in them) and rebuilt only when those registers move.
//
// Scaled lock levels: a channel's scaled lock level follows from its lock level and its scale shift
// alone, and only the command block's computed values write it. The block keeps here, per unit, the
// levels and shifts it last scaled, and scales again only the channels whose level or shift differs.
// No unit has a record at first (its part of `levels` unarmed: every channel scaled once); a unit's
// reset, which clears the scaled levels, unarms its part.
//
// Sample routing: the stream each channel takes its samples from follows from its select code
// alone (`chan_src_sel`, which the command block forms from its 0x014 word). The sample selection
// keeps here, per unit, the select codes it last routed and, built from them, each stream's
// channels (as a mask and as a row of bytes) and the streams that have channels; it rebuilds them when a code moves
// (its part of `routes` unarmed: selected without them and built at the first selection).
//
// Both are kept records of the activity layer (frame/kept_records.h): a model that runs every block
// in full scales every channel at every run and selects without the routing.
#pragma once

#include <cstdint>

#include "frame/kept_records.h"
#include "verilated.h"

struct UnitCmdRecord {
    struct Values {
        QData level[8];   // 36 bits each
        uint64_t shift;   // the eight scale shifts as a row (channel c in byte c)
    } unit[8];
    KeptParts levels;  // bit u: unit u's record holds its channels' values (not counted, as the tap
                       // products' record)

    struct Route {
        uint64_t src_sel;   // the select codes routed (channel c in byte c)
        uint64_t rows[8];   // stream n + 1: its channels as a row (0xFF in the byte of each)
        uint64_t channels;  // byte n: the channels of stream n + 1
        CData streams;      // bit n: stream n + 1 has channels
    } route[8];
    KeptParts routes;  // bit u: unit u's routing is built (not counted)
};
