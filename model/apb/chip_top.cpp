// The chip top's glue: the combined reset request, the routing of timer 0's channel outputs onto
// the pin multiplexer's alternate functions, and the timers' capture inputs from the same pads.
#include "Vtestbench__Syms.h"

namespace {

// Timer channel c drives alternate function 1 of pin first_pin + c (bit 3 * pin of the vectors);
// the pin's functions 2 and 3 are 0 there; the channel vectors' bit 4 reaches no pin.
QData channel_fields(CData ch) {
    const unsigned c = ch & 0xF;
    return (c & 1) | (c & 2) << 2 | (c & 4) << 4 | (c & 8) << 6;
}

// The twelve bits of the four pins from first_pin (4 or 20) replaced in a 72-bit vector.
void set_pin_fields(IData* words, unsigned first_pin, QData fields) {
    const unsigned lsb = 3 * first_pin;
    const unsigned w = lsb >> 5, sh = lsb & 31;  // the twelve bits lie in words w and w + 1
    QData v = words[w] | static_cast<QData>(words[w + 1]) << 32;
    v = (v & ~(QData{0xFFF} << sh)) | (fields << sh);
    words[w] = static_cast<IData>(v);
    words[w + 1] = static_cast<IData>(v >> 32);
}

void route_timer_channels(Vtestbench_tlproc_simulator_top& top, unsigned first_pin, CData ch_out, CData ch_oe) {
    set_pin_fields(top.pin_alt_out, first_pin, channel_fields(ch_out));
    set_pin_fields(top.pin_alt_oe, first_pin, channel_fields(ch_oe));
}

void timer32_0_pins(Vtestbench__Syms* __restrict vlSymsp) {
    route_timer_channels(vlSymsp->simtop, 4, vlSymsp->apb0.timer32_ch_out, vlSymsp->apb0.timer32_ch_oe);
}

void timer16_0_pins(Vtestbench__Syms* __restrict vlSymsp) {
    route_timer_channels(vlSymsp->simtop, 20, vlSymsp->apb0.timer16_ch_out, vlSymsp->apb0.timer16_ch_oe);
}

// Capture input c follows pad first_pin + c while that pin's whole alternate-input field is 2
// (alternate function 2 selected and not driving the pin).
CData capture_inputs(const Vtestbench_amba_apb0_peripherals& apb0, unsigned first_pin) {
    const unsigned lsb = 3 * first_pin;
    const unsigned w = lsb >> 5, sh = lsb & 31;
    const unsigned fields =
        static_cast<unsigned>(((apb0.pin_func_sel[w] | static_cast<QData>(apb0.pin_func_sel[w + 1]) << 32) >> sh) & 0xFFF);
    // Bit 3c: field c is 2 (its bits 0 and 2 clear, bit 1 set); then gathered into bit c.
    const unsigned two = ~fields & (fields >> 1) & (~fields >> 2) & 0x249;
    if (two == 0) return 0;
    const unsigned selected = (two & 1) | ((two >> 2) & 2) | ((two >> 4) & 4) | ((two >> 6) & 8);
    return static_cast<CData>(selected & (apb0.gpio_pin_in >> first_pin));
}

void timer_capture_inputs(Vtestbench__Syms* __restrict vlSymsp) {
    // The eight pins' fields side by side first: pins 4-7 (bits 12-23 of the vector) in bits 0-11,
    // pins 20-23 (bits 60-71) in bits 12-23; with no field 2 among them both inputs are 0.
    const IData* f = vlSymsp->apb0.pin_func_sel;
    const unsigned fields = ((f[0] >> 12) & 0xFFF) | (((f[1] >> 28) | (f[2] << 4)) & 0xFFF) << 12;
    if ((~fields & (fields >> 1) & (~fields >> 2) & 0x249249) == 0) {
        vlSymsp->simtop.timer32_capture_in = 0;
        vlSymsp->simtop.timer16_capture_in = 0;
        return;
    }
    vlSymsp->simtop.timer32_capture_in = capture_inputs(vlSymsp->apb0, 4);
    vlSymsp->simtop.timer16_capture_in = capture_inputs(vlSymsp->apb0, 20);
}

void reset_request(Vtestbench__Syms* __restrict vlSymsp) {
    const Vtestbench_processor_core& core = vlSymsp->core;
    vlSymsp->simtop.reset_req_n =
        !(core.reset_request || core.full_reset_request || core.ocd_reset_request || vlSymsp->apb0.wdt_reset_req);
}

}  // namespace

void Vtestbench_tlproc_simulator_top::_sequent__simtop__timer32_0_pin_outputs(Vtestbench__Syms* __restrict vlSymsp) {
    timer32_0_pins(vlSymsp);
}

void Vtestbench_tlproc_simulator_top::_sequent__simtop__timer16_0_pin_outputs(Vtestbench__Syms* __restrict vlSymsp) {
    timer16_0_pins(vlSymsp);
}

void Vtestbench_tlproc_simulator_top::_combo__simtop__timer_capture_inputs(Vtestbench__Syms* __restrict vlSymsp) {
    timer_capture_inputs(vlSymsp);
}

void Vtestbench_tlproc_simulator_top::_multiclk__simtop__reset_request(Vtestbench__Syms* __restrict vlSymsp) {
    reset_request(vlSymsp);
}

void Vtestbench_tlproc_simulator_top::_settle__simtop__pin_glue_reset_request(Vtestbench__Syms* __restrict vlSymsp) {
    timer32_0_pins(vlSymsp);
    timer16_0_pins(vlSymsp);
    timer_capture_inputs(vlSymsp);
    reset_request(vlSymsp);
}
