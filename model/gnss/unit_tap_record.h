// The values from which the correlator units' tap products were last formed.
//
// A channel's five tap products follow from its tap codes and its two 6-bit sample values alone, and
// only the tap-products step writes them. The step keeps here, per unit, the codes and values of
// each channel as it last formed the products, and forms again only the channels whose codes or
// values differ. No unit has a record at first (its part unarmed: every channel formed once). This
// bookkeeping lives beside the model instances, not in them; it is a kept record of the activity layer
// (frame/kept_records.h), so a model that runs every block in full forms every channel at every edge.
#pragma once

#include <cstdint>

#include "frame/kept_records.h"
#include "verilated.h"

struct UnitTapRecord {
    struct Values {
        SData codes[8];    // 10 bits each
        CData i[8], q[8];  // 6 bits each
    } unit[8];
    KeptParts parts;  // bit u: unit u's record holds its channels' values (not counted: a count per unit and
                      // edge costs the active units' clock measurably)
};
