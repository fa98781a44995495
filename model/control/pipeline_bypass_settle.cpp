// Time-zero settle of the core's operand-bypass network.
//
// Before the first clock edge the start-up loop evaluates, on every pass, the combinational
// network between the harts' pipeline registers, the memory banks and the system bus: bank read
// words, master requests, operand forwarding and selection, the execute datapath, stage advance
// and hazards, register-file read indices, the bus masters' next states, tag matches and bank
// request fields. Each of these signals is also computed by a per-cycle block of the core; the
// settle evaluates those same blocks, in the order below, so that a step sees what the steps
// before it produced and reads the previous pass's value of anything a later step writes.
//
// Every block called here is a function of registers and of the earlier steps' values and writes
// only combinational signals. A block that computes several steps (the execute stage, the fetch
// tag compare, the master-request assembly) is evaluated again at each of its places: the later
// evaluation takes in what the steps in between produced and leaves its earlier results as they
// were, since none of its inputs is written by those steps.
#include "Vtestbench__Syms.h"
#include "hart/hart_hazards.h"
#include "system/sys_bus.h"

namespace {

using Core = Vtestbench_processor_core;

void harts_fp_operand_bypass(Vtestbench__Syms* __restrict vlSymsp) {
    Core::_multiclk__core__hart0_fp_operand_bypass(vlSymsp);
    Core::_multiclk__core__hart1_fp_operand_bypass(vlSymsp);
    Core::_multiclk__core__hart2_fp_operand_bypass(vlSymsp);
    Core::_multiclk__core__hart3_fp_operand_bypass(vlSymsp);
}

void harts_execute(Vtestbench__Syms* __restrict vlSymsp) {
    Core::_multiclk__core__hart0_execute(vlSymsp);
    Core::_multiclk__core__hart1_execute(vlSymsp);
    Core::_multiclk__core__hart2_execute(vlSymsp);
    Core::_multiclk__core__hart3_execute(vlSymsp);
}

void harts_rs_bypass(Vtestbench__Syms* __restrict vlSymsp) {
    Core::_multiclk__core__hart0_rs_bypass(vlSymsp);
    Core::_multiclk__core__hart1_rs_bypass(vlSymsp);
    Core::_multiclk__core__hart2_rs_bypass(vlSymsp);
    Core::_multiclk__core__hart3_rs_bypass(vlSymsp);
}

void harts_mem_block_tags(Vtestbench__Syms* __restrict vlSymsp) {
    Core::_multiclk__core__hart0_mem_block_tags(vlSymsp);
    Core::_multiclk__core__hart1_mem_block_tags(vlSymsp);
    Core::_multiclk__core__hart2_mem_block_tags(vlSymsp);
    Core::_multiclk__core__hart3_mem_block_tags(vlSymsp);
}

void harts_mem_tag_hit(Vtestbench__Syms* __restrict vlSymsp) {
    Core::_multiclk__core__hart0_mem_tag_hit(vlSymsp);
    Core::_multiclk__core__hart1_mem_tag_hit(vlSymsp);
    Core::_multiclk__core__hart2_mem_tag_hit(vlSymsp);
    Core::_multiclk__core__hart3_mem_tag_hit(vlSymsp);
}

}  // namespace

void Core::_settle__core__pipeline_bypass(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;

    // 1. Bank read words into the core's per-hart vectors; the system bus's master requests.
    _multiclk__core__bank_read_capture(vlSymsp);
    _multiclk__core__sys_bus_masters(vlSymsp);
    _multiclk__core__sys_bus_req_fields(vlSymsp);
    // The two DMA byte-enable halves are loaded at every rising clk; until the first edge they
    // follow the DMA master's byte enables.
    _sequent__core__dma_request_split(vlSymsp);

    // 2. Second floating-point source of each hart.
    harts_fp_operand_bypass(vlSymsp);

    // 3. Second integer source: forwarding, then operand B.
    harts_execute(vlSymsp);

    // 4. Write-through of the integer register file's first read port.
    harts_rs_bypass(vlSymsp);

    // 5. The harts read the data-array words that step 1 captured; there is no further copy.

    // 6. Fetch-tag hits and their masked forms.
    _multiclk__core__hart_block_match(vlSymsp);

    // 7. Data block tags, with the tag written in the previous cycle forwarded.
    harts_mem_block_tags(vlSymsp);

    // 8. Live and pending request masks of the bus masters.
    _multiclk__core__sys_bus_masters(vlSymsp);

    // 9, 10. Store data, range flags, shift amount and inverted operand B; then the first
    // integer source (it takes step 4's write-through word) and operand A.
    harts_execute(vlSymsp);

    // 11. Fetch-hit summaries.
    _multiclk__core__hart_block_match(vlSymsp);

    // 12. Data-tag hits.
    harts_mem_tag_hit(vlSymsp);

    // 13. Next states of the system bus's masters and of its data phase. The settle may have written
    // the bus registers anywhere: the next pass computes the next values in full (sys_bus.h).
    sys_bus_next_state(c, !vt_kept::may_rest(vlSymsp));
    vt_kept::invalidate(vlSymsp->sysBusRest.parts);

    // 14. Execute datapath: first floating-point source, adder, shifter, compares, address
    // class, byte enables and write data.
    harts_execute(vlSymsp);

    // 15. Bank request fields: tag-array set indices (from step 14's address sum), data-array
    // lanes and word indices, with the debugger's take-over.
    _multiclk__core__bank_rf_index(vlSymsp);
    _multiclk__core__bank_512e_request(vlSymsp);
    _multiclk__core__bank_22b_b_index(vlSymsp);

    // 16. Stage advance and hazards, register-file read indices and read enables.
    hart_hazards_eval(c);
}
