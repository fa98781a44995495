// Whether each memory-access controller's staging copies hold its registers.
//
// The memory-access block ends every run by committing the staging copies into the registers (or
// by writing both with their reset values), so right after it the copies equal the registers, the
// store-queue entries included, and nothing but the controller's two blocks writes either. (The
// request state machine's own registers are committed only when the machine may have moved: in
// state 0 with no request, invalidation or fence it writes none of their copies, which then still
// equal the registers.) The next
// entry select then starts from the copies as they are instead of loading them again (only the
// queue's write flags start at zero). Every run of the entry select uses the record up, since its
// changes to the copies wait for the memory-access block's commit: an entry select with no
// memory-access run after it loads in full the next time.
//
// A controller at rest is left as it is. A memory-access run that ends with no queue entry, request,
// fill, invalidation, snoop or device-7 action in progress, and with every register the two blocks
// write at rest already holding what such a run writes (`mac_at_rest`, mem_access.cpp, lists them),
// marks it at rest; the next entry select that finds its few inputs quiet (no read response, no
// load, no RAM write by another master to snoop) is skipped, and so is the memory-access run after
// it when its own inputs are quiet too (no response, load, store, fence, device-7 select or
// core-local write): such runs would write every register with the value it holds. A reset run
// ends the rest; an entry select that runs ends the skip of its edge, and the rest, which the
// memory-access run after it forms again.
//
// This record lives beside the model instances, not in them; it is a kept record of the activity
// layer (frame/kept_records.h), so a model that runs every block in full arms none of its parts: it
// loads the copies at every entry select and skips nothing.
#pragma once

#include "frame/kept_records.h"

struct MacStageRecord {
    KeptParts copies;  // bit k: hart k's staging copies equal its registers
    KeptParts rest;    // bit k: hart k's controller is at rest (its last memory-access run said so)
    KeptParts entry;   // bit k: hart k's entry select of this edge was skipped; kept: memory-access runs
                       // skipped after it
};
