// The testbench's serial side of the three UART channels: per channel a bit-rate generator
// that divides clk by the UART's own divisor, a serial transmitter that carries host bytes into
// the UART's receive input, and a console receiver that turns the UART's output back into bytes.
// One design each, three copies.
#include <cstddef>
#include <cstring>

#include "Vtestbench__Syms.h"
#include "frame/replicas.h"
#include "serial/serial_bits.h"

namespace {

using serial::bit;
using serial::put_bit;

CData host_request(const Vtestbench* t, int k) {
    return k == 0 ? t->uart_tx_request_0 : k == 1 ? t->uart_tx_request_1 : t->uart_tx_request_2;
}

CData host_data(const Vtestbench* t, int k) {
    return k == 0 ? t->uart_tx_data_0 : k == 1 ? t->uart_tx_data_1 : t->uart_tx_data_2;
}

Vtestbench_amba_ux_console& console(Vtestbench__Syms* s, int k) {
    return k == 0 ? s->console0 : k == 1 ? s->console1 : s->console2;
}

void frame_end(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_testbench& tb = vlSymsp->tb;
    tb.baud_stretch[k] = serial::stretch16(tb.baud_phase[k], vlSymsp->apb0.uart[k].uart_sample_sel);
}

// Transmitter k: start bit, eight data bits least significant first, stop bit; one bit per
// transmit clock edge.
void serial_tx(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench* const t = vlSymsp->TOPp;
    Vtestbench_testbench& tb = vlSymsp->tb;
    const CData rstn = t->rstn;
    tb.tx_request_prev[k] = host_request(t, k) & rstn;
    if (!rstn) {
        tb.tx_line[k] = 1;
        tb.tx_bit_count[k] = 0;
        tb.tx_idle[k] = 1;
        tb.tx_byte[k] = 0;
    } else if (tb.tx_idle[k] && !tb.tx_start[k]) {
        // nothing to send
    } else {
        const CData old_byte = tb.tx_byte[k];
        const bool was_idle = tb.tx_idle[k];
        if (tb.tx_start[k]) {
            tb.tx_byte[k] = host_data(t, k);
            tb.tx_idle[k] = 0;
        }
        if (!was_idle) {
            const unsigned count = tb.tx_bit_count[k];
            if (count == 0) {
                tb.tx_line[k] = 0;
            } else if (count <= 8) {
                tb.tx_line[k] = bit(old_byte, count - 1);
            } else {
                tb.tx_line[k] = 1;
                tb.tx_idle[k] = 1;
            }
            tb.tx_bit_count[k] = count >= 9 ? 0 : ((count + 1) & 0xF);
        }
    }
    put_bit(tb.uart_rxd, k, tb.tx_line[k]);
}

// Console receiver k: sixteen receive ticks per bit, 8N1, the bit decided seven ticks in.
void serial_rx(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_amba_ux_console& c = console(vlSymsp, k);
    const CData rstn = vlSymsp->TOPp->rstn;
    const CData finish = vlSymsp->core.finish_flag;
    const CData busy = c.rx_busy, sync0 = c.rx_sync0, sync1 = c.rx_sync1, samples = c.rx_sample_count,
                bits = c.rx_bit_count;
    c.rx_ready = rstn && bits == 9 && samples == 7;
    if (!rstn) {
        c.rx_data = 0xFF;
        c.rx_shift = 0;
        c.rx_bit_count = 0;
        c.rx_sample_count = 0;
        c.rx_sync0 = 1;
        c.rx_sync1 = 1;
        c.rx_busy = 0;
        c.log_armed = 0;
        return;
    }
    if (c.log_armed && finish) {
        // Only a descriptor something opened is handed to the runtime: descriptor 0 (never
        // opened) must not reach a close that could take the simulator's standard input.
        if (c.log_fd) VL_FCLOSE_I(c.log_fd);
        c.log_fd = 0;
        return;
    }
    if (!busy && !sync1) {
        c.rx_busy = 1;
        c.rx_bit_count = 0;
        c.rx_sample_count = 1;
    }
    if (busy) {
        c.rx_sample_count = (samples + 1) & 0xF;
        if (samples == 7) {
            if (bits == 0) {
                if (sync1) c.rx_busy = 0;
                else c.rx_bit_count = 1;
            } else if (bits <= 8) {
                put_bit(c.rx_shift, bits - 1, sync1);
                c.rx_bit_count = bits + 1;
            } else {
                c.rx_data = c.rx_shift;
                c.rx_bit_count = 0;
                c.rx_busy = 0;
            }
        }
    }
    c.rx_sync1 = sync0;
    c.rx_sync0 = bit(vlSymsp->apb0.uart_txd_vec, k);
    if (!finish) c.log_armed = 1;
}

}  // namespace

// The three bit-rate generators: receive ticks (console clocks) and the transmit bit pulses.
void Vtestbench_testbench::_sequent__tb__baud_dividers(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_testbench& tb = vlSymsp->tb;
    const SData divs[3] = {vlSymsp->apb0.uart[0].uart_baud_div, vlSymsp->apb0.uart[1].uart_baud_div,
                           vlSymsp->apb0.uart[2].uart_baud_div};
    // All three stopped (no divisor, not running, no receive tick): they stay so, with no transmit
    // pulse (a model that runs every block takes the steps below, which store the same). Their
    // counts' zero flags already hold: every run of the steps below and the console glue's settle
    // leave each flag as its count is, and nothing else writes either.
    // The three receive ticks and the three run flags each read as one word (the byte after each
    // array masked off).
    std::uint32_t rx_clk, run;
    std::memcpy(&rx_clk, tb.console_rx_clk, sizeof rx_clk);
    std::memcpy(&run, tb.baud_run, sizeof run);
    if (!(divs[0] | divs[1] | divs[2]) && ((rx_clk | run) & 0xFFFFFFu) == 0 && vt_kept::may_rest(vlSymsp)) {
        static_assert(sizeof tb.tx_div_clk == 3);
        std::memset(tb.tx_div_clk, 0, sizeof tb.tx_div_clk);
        return;
    }
    for (int k = 0; k < 3; ++k) {
        const SData div = divs[k];
        if (tb.console_rx_clk[k]) {
            tb.baud_phase[k] = (tb.baud_phase[k] + 1) & 0xF;
            tb.tx_div_count[k] = (tb.tx_div_count[k] - 1) & 0xF;
            tb.tx_div_clk[k] = tb.tx_div_count[k] == 0;
        } else {
            tb.tx_div_clk[k] = 0;
        }
        if (!tb.baud_run[k]) {
            tb.console_rx_clk[k] = 0;
            if (div) {
                tb.baud_count[k] = 0;
                tb.baud_run[k] = 1;
            }
        } else if (!div) {
            tb.console_rx_clk[k] = 1;
            tb.baud_run[k] = 0;
        } else if (!tb.baud_count_zero[k]) {
            tb.baud_count[k] = tb.baud_count[k] - 1;
            tb.console_rx_clk[k] = 0;
        } else {
            tb.console_rx_clk[k] = 1;
            tb.baud_count[k] = tb.baud_stretch[k] ? div : div - 1;
        }
        tb.baud_count_zero[k] = tb.baud_count[k] == 0;
    }
}

void Vtestbench_testbench::_combo__tb__tx_bit_clocks(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_testbench& tb = vlSymsp->tb;
    const Vtestbench* t = vlSymsp->TOPp;
    for (int k = 0; k < 3; ++k) tb.console_tx_clk[k] = t->rstn ? tb.tx_div_clk[k] : t->clk;
}

namespace {

// The host's three request ports lie three bytes apart (uart_tx_request_0, _1, _2, each followed by
// its data and acknowledge ports): one word from the first holds the three in bytes 0, 3 and 6.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(Vtestbench, uart_tx_request_1) == offsetof(Vtestbench, uart_tx_request_0) + 3 &&
                  offsetof(Vtestbench, uart_tx_request_2) == offsetof(Vtestbench, uart_tx_request_0) + 6 &&
                  offsetof(Vtestbench, uart_tx_data_2) == offsetof(Vtestbench, uart_tx_request_0) + 7,
              "the host's request ports three bytes apart");
#pragma GCC diagnostic pop
constexpr std::uint64_t kHostRequestBytes = 0x00FF0000FF0000FFull;

bool host_requests_none(const Vtestbench* t) {
    std::uint64_t w;
    std::memcpy(&w, &t->uart_tx_request_0, sizeof w);
    return (w & kHostRequestBytes) == 0;
}

}  // namespace

void Vtestbench_testbench::_combo__tb__tx_start(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_testbench& tb = vlSymsp->tb;
    const Vtestbench* t = vlSymsp->TOPp;
    if (host_requests_none(t)) {
        std::memset(tb.tx_start, 0, sizeof tb.tx_start);  // no host offers a byte
        return;
    }
    for (int k = 0; k < 3; ++k) tb.tx_start[k] = host_request(t, k) & !tb.tx_request_prev[k];
}

void Vtestbench_testbench::_settle__tb__console_glue(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_testbench& tb = vlSymsp->tb;
    _combo__tb__tx_bit_clocks(vlSymsp);
    for (int k = 0; k < 3; ++k) {
        tb.baud_count_zero[k] = tb.baud_count[k] == 0;
        put_bit(tb.uart_rxd, k, tb.tx_line[k]);
        frame_end(vlSymsp, k);
    }
    _combo__tb__tx_start(vlSymsp);
}

VT_ENTRY(Vtestbench_testbench, _multiclk__tb__console0_frame_end, frame_end, 0)
VT_ENTRY(Vtestbench_testbench, _multiclk__tb__console1_frame_end, frame_end, 1)
VT_ENTRY(Vtestbench_testbench, _multiclk__tb__console2_frame_end, frame_end, 2)
VT_ENTRY(Vtestbench_testbench, _sequent__tb__uart0_serial_tx, serial_tx, 0)
VT_ENTRY(Vtestbench_testbench, _sequent__tb__uart1_serial_tx, serial_tx, 1)
VT_ENTRY(Vtestbench_testbench, _sequent__tb__uart2_serial_tx, serial_tx, 2)
VT_ENTRY(Vtestbench_amba_ux_console, _sequent__console0__serial_rx, serial_rx, 0)
VT_ENTRY(Vtestbench_amba_ux_console, _sequent__console1__serial_rx, serial_rx, 1)
VT_ENTRY(Vtestbench_amba_ux_console, _sequent__console2__serial_rx, serial_rx, 2)
