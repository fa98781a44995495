// The banks' read registers as the steps after them last saw them (see memory/memory_bank.cpp): bit k
// of each mask is set while bank k's words downstream are known to follow its read registers.
// - `packClean`: the packed read outputs (`_multiclk__sim__bank_read_outputs`) hold bank k's read
//   registers; a bank edge with a port at work (the only edge that may move them) clears the bit,
//   the packing step sets it.
// - `captureClean`: the core's copies (`_multiclk__core__bank_read_capture`) hold bank k's packed read
//   outputs; the packing step clears the bits of the banks it packs, the capture sets them.
// - `packWide`: bank k took a ported edge since its last packing that may have moved more than its
//   register-file and instruction-cache read registers (its data-cache, tag or bank-memory read
//   registers); an edge whose only ported work is those reads and register-file writes leaves it
//   clear, and the packing step then packs those fields of the bank alone. Set from the start and by
//   the settle, cleared by the packing step.
// The read registers are written by the bank edges and the settle only, the packed outputs by the
// packing step and the settle only, the core's copies by the capture only. Both masks start clear (every
// bank pending) and the settle clears them; a model that runs every block in full (runAllBlocks)
// packs and captures every bank.
#pragma once

#include <cstdint>

struct BankReadRecord {
    std::uint8_t packClean;
    std::uint8_t captureClean;
    std::uint8_t packWide = 0xF;
    std::uint64_t packSkipped;     // banks left out by the packing step
    std::uint64_t captureSkipped;  // banks left out by the capture
};
