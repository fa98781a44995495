// The gate of the serial peripherals' and timers' run of clocked blocks (see ApbRunGate in
// apb/apb_quiet.h).
#pragma once

class Vtestbench__Syms;

namespace apb_run_gate {

// Opens the run at its first block: the whole run skips at this edge when every block skipped its
// last edge and the run's inputs are what they were when that edge opened it.
void open(Vtestbench__Syms* __restrict vlSymsp);

// Opens the six register ports at the first of them: they skip at this edge when their peripherals'
// clocked blocks all skipped it and the bus is as they last found it (see ApbPortGate).
void open_ports(Vtestbench__Syms* __restrict vlSymsp);

}  // namespace apb_run_gate
