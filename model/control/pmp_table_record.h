// Skipping the register stage's reload of a hart's PMP region tables while their source is unchanged.
//
// At every clock the register stage loads each hart's two region tables (fetch and load/store copy)
// and their wrap flags from the hart's packed region descriptors (`pmp_regions`, `pmp_hi_wrap`); no
// other block writes the tables. When the descriptors are the ones the last load used, the load
// would write the values the tables already hold, so it is left out.
//
// The descriptors' one writer (the system block's PMP expansion, at a PMP register write, a reset
// and the time-zero settle) marks the hart it wrote (`written`); the register stage compares a
// hart's descriptors with its record only when they are marked, and while all four harts' tables
// hold their loads and none is marked, one test covers the four.
//
// This record lives beside the model instances, not in them; it is a kept record of the activity
// layer (frame/kept_records.h), so a model that runs every block in full loads the tables at every clock.
#pragma once

#include <cstdint>

#include "frame/kept_records.h"
#include "verilated.h"

struct PmpTableRecord {
    IData regions[4][17];    // the packed descriptors of the hart's last load
    CData wrap[4];           // and its wrap vector (right after the descriptors, as in the model's state)
    KeptParts parts;         // bit k: hart k's tables hold the load of its descriptors above; kept: marked
                             // harts whose descriptors were found unchanged (the clocks that leave all
                             // four are not counted)
    bool written[4];         // the system block wrote the hart's descriptors since the register stage compared them
    std::uint64_t loads[4];  // loads of the hart's tables so far (the PMP checks' memos compare it, hart/pmp_memo.h)
};
