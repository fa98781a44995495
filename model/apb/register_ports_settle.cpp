// Time-zero settle of the slave selects, access strobes and register ports: evaluated once per
// start-up pass from the construction state (every port owned by the APB, no strobe).
#include "Vtestbench__Syms.h"
#include "apb/apb_bus.h"
#include "apb/serial_bits.h"

void Vtestbench_amba_apb0_peripherals::_settle__apb0__register_ports(Vtestbench__Syms* __restrict vlSymsp) {
    apb_slave_selects(vlSymsp);
    apb_access_strobes(vlSymsp);
    for (int k = 0; k < 2; ++k) serial::spi_register_port(vlSymsp, k);
    for (int k = 0; k < 3; ++k) serial::uart_register_port(vlSymsp, k);
    // The I2C slave's port and the GPIO pin cells join here when those blocks are built.
    serial::i2c_master_register_port(vlSymsp);
}
