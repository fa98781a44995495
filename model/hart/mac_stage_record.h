// Whether each memory-access controller's staging copies hold its registers.
//
// The memory-access block ends every run by committing the staging copies into the registers (or
// by writing both with their reset values), so right after it the copies equal the registers, the
// store-queue entries included, and nothing but the controller's two blocks writes either. The next
// entry select then starts from the copies as they are instead of loading them again (only the
// queue's write flags start at zero). Every run of the entry select uses the record up, since its
// changes to the copies wait for the memory-access block's commit: an entry select with no
// memory-access run after it loads in full the next time.
//
// This bookkeeping lives beside the model instances, not in them. A model that runs every block in
// full loads the copies at every entry select.
#pragma once

struct MacStageRecord {
    bool current[4];  // hart k's staging copies equal its registers
};
