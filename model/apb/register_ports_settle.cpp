// Time-zero settle of the slave selects, access strobes and register ports, and of the GPIO pin
// cells: evaluated once per start-up pass from the construction state (every port owned by the
// APB, no strobe).
#include "Vtestbench__Syms.h"
#include "apb/apb_bus.h"
#include "apb/gpio_block.h"
#include "serial/i2c_slave.h"
#include "serial/serial_bits.h"

void Vtestbench_amba_apb0_peripherals::_settle__apb0__register_ports(Vtestbench__Syms* __restrict vlSymsp) {
    // The ports' values come from the bus as it stands here, not as the activity layer's records hold it.
    vt_layer::invalidate(vlSymsp->layer);
    apb_slave_selects(vlSymsp);
    apb_access_strobes(vlSymsp);
    for (int k = 0; k < 2; ++k) serial::spi_register_port(vlSymsp, k);
    for (int k = 0; k < 3; ++k) serial::uart_register_port(vlSymsp, k);
    i2c_slave_register_port(vlSymsp);
    serial::i2c_master_register_port(vlSymsp);
    // The GPIO pin cells, after the chip top's settle has formed the alternate-function vectors.
    gpio_pin_mux_unpack(vlSymsp);
    gpio_pin_cells(vlSymsp);
}
