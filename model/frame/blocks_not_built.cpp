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

void Vtestbench_processor_core::_sequent__core__fpu0_arbiter(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__fpu1_arbiter(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__aux_chan_fifo_write_index(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__aux_chan_reset_sync_sample(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__aux_chan0_fifo_wptr(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__aux_chan1_fifo_wptr(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__aux_chan2_fifo_wptr(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__aux_chan3_fifo_wptr(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__aux_chan4_fifo_wptr(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__aux_chan5_fifo_wptr(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__aux_chan6_fifo_wptr(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__hart0_fft(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__hart0_gnss_extension_control(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__hart0_viterbi(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__hart1_fft(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__hart1_gnss_extension_control(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__hart1_viterbi(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__hart2_fft(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__hart2_gnss_extension_control(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__hart2_viterbi(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__hart3_fft(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__hart3_gnss_extension_control(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__hart3_viterbi(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__fpu0_op_queues(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__fpu0_result_hold(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__fpu1_op_queues(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__fpu1_result_hold(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit0_arith(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit0_event_flags(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit1_arith(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit1_event_flags(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit2_arith(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit2_event_flags(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit3_arith(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit3_event_flags(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit4_arith(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit4_event_flags(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit5_arith(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit5_event_flags(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit6_arith(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit6_event_flags(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit7_arith(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit7_event_flags(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_combo__core__fpu_iter_stages(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__fpu_dispatch(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__aux_chan_reset_sync(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart0_ise_issue_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart1_ise_issue_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart2_ise_issue_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart_fft_bus_pack(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart3_ise_issue_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart_ise_status_pack(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__viterbi_word_pack(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__fpu0_flags(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__fpu1_flags(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit0_result_commit(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__unit0_event_line_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart0_unit_status_pack(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit1_result_commit(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__unit1_event_line_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit2_result_commit(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__unit2_event_line_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart1_unit_status_pack(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit3_result_commit(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__unit3_event_line_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit4_result_commit(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__unit4_event_line_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart2_unit_status_pack(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit5_result_commit(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__unit5_event_line_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit6_result_commit(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__unit6_event_line_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart3_unit_status_pack(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__unit7_result_commit(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__unit7_event_line_select(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__hart0_fft_read_mux(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__hart1_fft_read_mux(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__hart2_fft_read_mux(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__hart3_fft_read_mux(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_sequent__core__aux_chan_fifo_write(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__fpu0_exec(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__fpu1_exec(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_combo__core__fpu_datapath(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__fpu_status_unpack(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart0_viterbi_regs(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart1_viterbi_regs(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart2_viterbi_regs(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart3_viterbi_regs(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart0_local_ram_addr(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart1_local_ram_addr(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart2_local_ram_addr(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_multiclk__core__hart3_local_ram_addr(Vtestbench__Syms* __restrict) {}
void Vtestbench_processor_core::_settle__core__comb_logic(Vtestbench__Syms* __restrict) {}
