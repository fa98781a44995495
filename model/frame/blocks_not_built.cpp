// Blocks of the chip that are not built yet.
//
// Every block the evaluation pass or the time-zero settle calls is declared in its module
// class. Until the block is built it is defined here with an empty body, one line each;
// building a block means deleting its line here and defining it in its area's source.
// This list is the record of what the model still lacks.

#include "Vtestbench_testbench.h"
#include "Vtestbench_amba_ux_console.h"
#include "Vtestbench_dbg_console.h"
#include "Vtestbench_tlproc_simulator_top.h"
#include "Vtestbench_tlproc_simulator.h"
#include "Vtestbench_amba_peripherals.h"
#include "Vtestbench_amba_apb0_peripherals.h"
#include "Vtestbench_amba_apb0_decoder.h"
#include "Vtestbench_processor_core.h"
#include "Vtestbench_rom_memory.h"

void Vtestbench_processor_core::_sequent__core__unit0_accum_dump(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit1_accum_dump(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit2_accum_dump(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit3_accum_dump(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit4_accum_dump(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit5_accum_dump(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit6_accum_dump(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit7_accum_dump(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit0_code_fetch_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit1_code_fetch_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit2_code_fetch_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit3_code_fetch_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit4_code_fetch_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit5_code_fetch_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit6_code_fetch_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit7_code_fetch_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit0_dump_publish(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit1_dump_publish(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit2_dump_publish(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit3_dump_publish(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit4_dump_publish(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit5_dump_publish(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit6_dump_publish(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit7_dump_publish(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit0_code_array_commit(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit1_code_array_commit(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit2_code_array_commit(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit3_code_array_commit(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit4_code_array_commit(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit5_code_array_commit(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit6_code_array_commit(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit7_code_array_commit(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_settle__core__comb_logic(Vtestbench__Syms* __restrict) {}
