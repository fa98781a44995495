// Skipping the bank ports' unpacking steps whose packed request words did not move.
//
// Each unpacking step of the bank wiring (`model/memory/bank_ports.cpp`) reads only the core's packed
// request words listed below and writes only its own fields of the banks' port copies
// (`sim.bank_port[k]`, the one-hot write selects): no other block, and no other step, writes those
// fields. Its outputs are a function of those words alone, so a run that finds the words as its last
// run left them would write what is already there: the step keeps a copy of the words it last
// unpacked and returns at once when they are the same.
//
// Declared reads (core members) and writes (bank port fields) per step:
// - `kWdata`     bank_1024w_wdata, bank_22b_b_wdata -> icache_wdata, dtag_b_wdata
// - `kCtrl`      bank_ctrl -> icache_data_ways, icache_tag_ways
// - `kLmemB`     bank_lmem_addr, bank_lmem_be -> lmem_b_addr, lmem_b_be
// - `kDtagA`     bank_22b_a_ctrl[0..1], bank_22b_a_index, bank_22b_a_wdata -> dtag_a_ways, dtag_b_ways,
//                dtag_b_index, dtag_a_wdata
// - `kRfRdIdx`   bank_rf_rd_index -> rf_rd_index
// - `kDcacheReq` bank_512e_req -> dcache_lanes, dcache_index
// The other steps always run: the four smallest copy one word per bank, about what a compare costs,
// and the register-file write selects and the instruction-array indices move on nearly every clock
// of a running hart, where the compare cost more than it saved.
//
// The time-zero settle unpacks every word outside these steps: it drops the records. This
// bookkeeping lives beside the model instances (Vtestbench__Syms::bankUnpack), not in them; a model
// that runs every block in full (Vtestbench__Syms::runAllBlocks) never skips.
#pragma once

#include <cstdint>

#include "verilated.h"

struct BankUnpackRecord {
    enum Step : unsigned { kWdata, kCtrl, kLmemB, kDtagA, kRfRdIdx, kDcacheReq };

    std::uint32_t valid;  // bit s: step s ran since the last settle and took the words below

    // The words each step last unpacked (the same types as the core's members).
    QData wdata1024[4];
    IData wdata22b[3];
    CData ctrl[2];
    QData lmemAddrB;
    SData lmemBeB;
    CData dtagCtrl[2];
    IData dtagIndex;
    IData dtagWdata[3];
    IData rfRdIdx[4];
    QData dcacheReq[2];

    std::uint64_t skipped;  // runs left out
    std::uint64_t woken;    // runs with a valid record that found a word moved
};

// The banks' read registers as the steps after them last saw them (see memory/memory_bank.cpp): bit k
// of each mask is set while bank k's words downstream are known to follow its read registers.
// - `packClean`: the packed read outputs (`_multiclk__sim__bank_read_outputs`) hold bank k's read
//   registers; a bank edge with a port at work (the only edge that may move them) clears the bit,
//   the packing step sets it.
// - `captureClean`: the core's copies (`_multiclk__core__bank_read_capture`) hold bank k's packed read
//   outputs; the packing step clears the bits of the banks it packs, the capture sets them.
// The read registers are written by the bank edges and the settle only, the packed outputs by the
// packing step and the settle only, the core's copies by the capture only. Both masks start clear (every
// bank pending) and the settle clears them; a model that runs every block in full (runAllBlocks)
// packs and captures every bank.
struct BankReadRecord {
    std::uint8_t packClean;
    std::uint8_t captureClean;
    std::uint64_t packSkipped;     // banks left out by the packing step
    std::uint64_t captureSkipped;  // banks left out by the capture
};
