// Reference evaluation pass: the schedule of the evaluation pass with every trigger term tested on
// the signal bytes, one test per block (generated with the pass from one schedule list).
#pragma once

class Vtestbench__Syms;

namespace vt_reference {

void pass(Vtestbench__Syms* __restrict vlSymsp);

// The edge signals of the schedule list, in its order: their number, names (as the list writes
// them) and a setter that writes values[i] into edge signal i (the signal itself, or the source of
// its sampled copy).
unsigned edge_count();
const char* edge_name(unsigned i);
void set_edge_signals(Vtestbench__Syms* __restrict vlSymsp, const unsigned char* values);

}  // namespace vt_reference
