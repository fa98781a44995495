// The banks' read registers as the steps after them last saw them (see memory/memory_bank.cpp): two
// kept records of the activity layer (frame/kept_records.h).
// - `pack`, bit k: the packed read outputs (`_multiclk__sim__bank_read_outputs`) hold bank k's read
//   registers; a bank edge with a port at work (the only edge that may move them) unarms it, the
//   packing step arms it. Bit 4 + k: bank k took no ported edge since its last packing that may have
//   moved more than its register-file and instruction-cache read registers (its data-cache, tag or
//   bank-memory read registers); an edge whose only ported work is those reads and register-file
//   writes leaves it armed, and the packing step then packs those fields of the bank alone.
// - `capture`, bit k: the core's copies (`_multiclk__core__bank_read_capture`) hold bank k's packed
//   read outputs; the packing step unarms the banks it packs, the capture arms them.
// The read registers are written by the bank edges and the settle only, the packed outputs by the
// packing step and the settle only, the core's copies by the capture only. Both start unarmed (every
// bank pending, packed wide) and the settle unarms them; a model that runs every block in full
// packs and captures every bank.
#pragma once

#include "frame/kept_records.h"

struct BankReadRecord {
    KeptParts pack;     // kept: banks left out by the packing step
    KeptParts capture;  // kept: banks left out by the capture
};
