// Time-zero settle of the register ports: the serial peripherals' port multiplexers evaluated
// once per start-up pass from the construction state (the port owned by the APB, no strobe),
// and the serial peripherals' group vectors with their constant ready bits.
#include "Vtestbench__Syms.h"
#include "apb/serial_bits.h"

void Vtestbench_amba_apb0_peripherals::_settle__apb0__register_ports(Vtestbench__Syms* __restrict vlSymsp) {
    for (int k = 0; k < 2; ++k) serial::spi_register_port(vlSymsp, k);
    for (int k = 0; k < 3; ++k) serial::uart_register_port(vlSymsp, k);
    serial::i2c_master_register_port(vlSymsp);
    serial::uart_settle_outputs(vlSymsp);
    serial::spi_settle_outputs(vlSymsp);
    serial::i2c_master_settle_outputs(vlSymsp);
}
