// Skipping the register stage's reload of a hart's PMP region tables while their source is unchanged.
//
// At every clock the register stage loads each hart's two region tables (fetch and load/store copy)
// and their wrap flags from the hart's packed region descriptors (`pmp_regions`, `pmp_hi_wrap`); no
// other block writes the tables. When the descriptors are the ones the last load used, the load
// would write the values the tables already hold, so it is left out.
//
// This record lives beside the model instances, not in them; a model that runs every block in full
// (Vtestbench__Syms::runAllBlocks) loads the tables at every clock.
#pragma once

#include "verilated.h"

struct PmpTableRecord {
    bool valid[4];           // the hart's tables hold the load of the descriptors below
    IData regions[4][17];    // the packed descriptors of that load
    CData wrap[4];           // and its wrap vector
};
