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

class Vtestbench__Syms;
class Vtestbench_processor_core;

// Next values of the bus registers (combinational; every pass).
void sys_bus_next_state(Vtestbench_processor_core& core);

// Register stage at the top of a rising clk: rom_rdata_q, ram_rdata_q, sys_bus_word.
void sys_bus_capture_stage(Vtestbench__Syms* vlSymsp);

// Commit half of the register stage at a rising clk: mem_wdata.
void sys_bus_write_word_stage(Vtestbench__Syms* vlSymsp);

// Response side of the bus, at the CSR file's place of a rising clk or a sys_rstn fall:
// round-robin arbitration, sys_req_grant, accept/done/read-done/response vectors, read words.
void sys_bus_response_stage(Vtestbench__Syms* vlSymsp);
