// The debug byte channel between the host's debug client and the on-chip debugger: the
// testbench's input handshake (host to chip) and the debug console's mirror (chip to host).
#include "Vtestbench__Syms.h"

// Takes one byte from the host's debug port and presents it for one clock; the acknowledge
// follows three clocks after the take and stays until the host drops its request.
void Vtestbench_testbench::_sequent__tb__debug_input(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_testbench& tb = vlSymsp->tb;
    const Vtestbench* top = vlSymsp->TOPp;
    const bool request = top->dbg_tx_request & 1;
    const CData count = tb.dbg_in_count;
    tb.dbg_in_valid_n = 1;
    if ((count | static_cast<unsigned>(request)) == 0) {  // at rest: no byte taken, no acknowledge
        tb.dbg_in_ack = 0;
        return;
    }
    if (count == 0 && request) {
        tb.dbg_in_data = top->dbg_tx_data;
        tb.dbg_in_valid_n = 0;
        tb.dbg_in_count = 1;
    }
    if (count != 0) {
        if (request) {
            tb.dbg_in_count = static_cast<CData>((count + 1) & 3);
            if (count == 3) tb.dbg_in_ack = 1;
        } else {
            tb.dbg_in_count = 0;
            tb.dbg_in_ack = 0;
        }
    }
    if (count == 0 && !request) tb.dbg_in_ack = 0;
}

void Vtestbench_dbg_console::_sequent__dbgcon__rx_data(Vtestbench__Syms* __restrict vlSymsp) {
    vlSymsp->dbgcon.rx_data = vlSymsp->core.dbg_out_data;
}

void Vtestbench_dbg_console::_sequent__dbgcon__rx_ready(Vtestbench__Syms* __restrict vlSymsp) {
    vlSymsp->dbgcon.rx_ready = !vlSymsp->core.dbg_out_valid_n;
}

void Vtestbench_dbg_console::_settle__dbgcon__rx_outputs(Vtestbench__Syms* __restrict vlSymsp) {
    vlSymsp->dbgcon.rx_data = vlSymsp->core.dbg_out_data;
    vlSymsp->dbgcon.rx_ready = !vlSymsp->core.dbg_out_valid_n;
}
