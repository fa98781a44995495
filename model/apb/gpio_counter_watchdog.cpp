// The peripherals' shared clocked block (rising clk, falling periph_rstn): the interrupt-line
// register.
#include "Vtestbench__Syms.h"

void Vtestbench_amba_apb0_peripherals::_sequent__apb0__gpio_counter_watchdog_i2c_slave(
    Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const bool rstn = vlSymsp->periph.periph_rstn & 1;
    // The lines as the core receives them: irq_or of the previous pass, registered.
    a.irq_lines = rstn ? static_cast<SData>(a.irq_or & 0x7FFF) : SData{0};
}
