// The correlator units' blocks, one design for all eight units (unit u belongs to hart u / 2,
// side u % 2). The evaluation pass calls them through the per-unit entry points; the
// combinational parts are the functions the core's time-zero settle calls to give the same
// signals the same values before the first clock edge.
#pragma once

#include "Vtestbench__Syms.h"
#include "replicas.h"

// Command and register block: the signals it recomputes after its registers (views, masks,
// carrier sums, sample routing, engine starts and selections, scaled levels, angle inputs).
void unit_cmd_regs_outputs(Vtestbench_processor_core& c, int u);
// Its edge written plainly (the registers copied before the edge, every step tested, every value
// formed), the reference of the tests for the block's edge at rest; and whether unit u's next edge
// is one at rest. The pass calls neither.
void unit_cmd_regs_edge_plain(Vtestbench_processor_core& c, int u);
bool unit_cmd_regs_at_rest(const Vtestbench_processor_core& c, int u);

// Channel front end.
void unit_cmd_latch_eval(Vtestbench_processor_core& c, int k);   // hart k
void unit_resets_eval(Vtestbench_processor_core& c, int k);      // hart k
void unit_mask_merge_eval(Vtestbench_processor_core& c, int u);
void unit_sample_select_eval(Vtestbench_processor_core& c, int u);
void unit_tap_products_outputs(Vtestbench_processor_core& c, int u);
void unit_code_gen_eval(Vtestbench_processor_core& c, int u);

// Accumulate-and-dump block: running sums, lock level, dump arrays and prompt packs, code NCO
// sums, counter increments, code positions and read-back packs, memory port addresses.
void unit_accum_dump_outputs(Vtestbench_processor_core& c, int u);

// Accumulate-and-dump support blocks: the values they form from their registers and from the
// accumulate-and-dump block's state.
void unit_fetch_select_outputs(Vtestbench_processor_core& c, int u);  // fetch choice, epoch count + 1
void unit_dump_publish_outputs(Vtestbench_processor_core& c, int u);  // dumps, vectors, read-back words
void unit_array_commit_outputs(Vtestbench_processor_core& c, int u);  // tap_cnt_inc0, code_chip_idx_inc

// Arithmetic block and its companions: the combinational values recomputed after the registers
// (the same functions give the time-zero values).
void unit_arith_outputs(Vtestbench_processor_core& c, int u);
void unit_result_commit_outputs(Vtestbench_processor_core& c, int u);
void unit_event_line_select_eval(Vtestbench_processor_core& c, int u);
void unit_status_pack_eval(Vtestbench_processor_core& c, int k);  // hart k
