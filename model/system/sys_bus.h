// The core system bus: next-state logic and the register loads made at the places of the pass
// where the bus's registers change.
//
// One rising clk edge of the bus, in pass order:
//   sys_bus_capture_stage      register stage at the top of the pass (ROM/RAM read words, bus word),
//                              called by _sequent__core__soc_capture
//   system block               per-master registers, reservations, transaction registers
//   system block post stage    ROM and RAM port registers
//   sys_bus_write_word_stage   commit half of the register stage (port write word), called by
//                              _sequent__core__soc_capture_post
//   sys_bus_response_stage     CSR file's block: arbitration, grant, response vectors, read words
//   sys_bus_next_state         every pass, after the harts: next values from the requests
#pragma once

#include <cstdint>
#include <cstring>

#include "frame/bits.h"
#include "frame/kept_records.h"

class Vtestbench__Syms;
class Vtestbench_processor_core;

// Next values of the bus registers (combinational; every pass). `full` (a model that runs every block
// in full) steps every master, idle or not.
void sys_bus_next_state(Vtestbench_processor_core& core, bool full);

// The bus at rest. Every register the next-state logic reads is loaded from its next values (at the
// system block, its post stage, the register stage and the response stage), or by a reset. A run that
// finds no master in a transaction, none requesting, no capture, and next values that leave the
// active, waiting, busy, hold and reservation bits as they are, computes next values equal to the
// registers: the loads that follow keep them, so while no request comes and no return from a trap
// ends a reservation, a run would compute the same next values again. Declared reads at rest: the
// request bits and byte enables of the eight masters (`sys_bus_req`, `sys_bus_master_be`), the
// harts' trap returns (`mret_vec`, against `resv_valid`). Every reset branch of the loads, and the
// time-zero settle, unarms the record. Not model state: it lives beside the instances
// (Vtestbench__Syms::sysBusRest), a kept record of the activity layer (frame/kept_records.h), so a
// model that runs every block never skips.
struct SysBusRest {
    KeptParts parts;         // bit 0: the last run found the bus at rest, and no reset has come since;
                             // kept: runs left out
    std::uint64_t woken;     // runs made while armed: a request or a trap return came
};

// The next-state logic at its place in the pass: left out while the bus rests (above).
void sys_bus_next_state_gated(Vtestbench__Syms* vlSymsp);

// Register stage at the top of a rising clk: rom_rdata_q, ram_rdata_q, sys_bus_word.
void sys_bus_capture_stage(Vtestbench__Syms* vlSymsp);

// Commit half of the register stage at a rising clk: mem_wdata.
void sys_bus_write_word_stage(Vtestbench__Syms* vlSymsp);

// Response side of the bus, at the CSR file's place of a rising clk or a sys_rstn fall:
// round-robin arbitration, sys_req_grant, accept/done/read-done/response vectors, read words.
void sys_bus_response_stage(Vtestbench__Syms* vlSymsp);

// The eight per-master bytes as one word, byte m in bits 8m+7..8m.
inline std::uint64_t sys_bus_lanes(const unsigned char (&bytes)[8]) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte m is bits 8m+7..8m of the host word");
    std::uint64_t x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

// Bit m set where byte m of the eight per-master bytes is not 0.
inline unsigned char sys_bus_nonzero_bytes(const unsigned char (&bytes)[8]) {
    return static_cast<unsigned char>(nonzero_bytes(sys_bus_lanes(bytes)));
}
