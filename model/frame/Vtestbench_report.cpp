// Output-port settle and the end-of-run report.
#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

// Copies registered state from the core, the APB0 peripherals and the testbench out to the top
// object's ports, and prints the exit code once the core's finish flag is up. The settle only
// reads the submodules and writes the ports, so its assignments do not depend on each other's
// order.
void Vtestbench::_settle__top__output_ports(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench* const __restrict t = vlSymsp->TOPp;
    const Vtestbench_amba_apb0_peripherals& apb0 = vlSymsp->apb0;
    const Vtestbench_testbench& tb = vlSymsp->tb;
    t->sim_finish = vlSymsp->core.finish_flag;
    // The complement also sets the bits above bit 0, so the mask keeps one bit: idle 1 gives ack
    // 0, idle 0 gives 1.
    t->uart_tx_ack_0 = 1U & ~tb.tx_idle[0];
    t->uart_tx_ack_1 = 1U & ~tb.tx_idle[1];
    t->uart_tx_ack_2 = 1U & ~tb.tx_idle[2];
    t->i2c_slave_scl_out = apb0.i2c_slave_scl_out;
    t->i2c_slave_sda_out = apb0.i2c_slave_sda_out;
    t->i2c_master_sda_out = apb0.i2c_master_sda_out;
    t->i2c_master_scl_out = apb0.i2c_master_scl_out;
    t->dbg_tx_ack = tb.dbg_in_ack;
    t->gpio_pad_cfg0 = apb0.gpio_pad_cfg0;
    t->gpio_pad_cfg1 = apb0.gpio_pad_cfg1;
    t->gpio_pad_cfg2 = apb0.gpio_pad_cfg2;
    t->gpio_pad_cfg3 = apb0.gpio_pad_cfg3;
    t->spi_sck = apb0.spi_sck;
    t->gpio_reg16_out = apb0.gpio_reg16_out;
    t->gpio_reg15_out = apb0.gpio_reg15_out;
    t->spi_mosi = apb0.spi_mosi;
}

// Runs when the sampled finish flag rises: reports the code hart 0 stored to the exit word.
void Vtestbench_processor_core::_sequent__core__print_exit_code(Vtestbench__Syms* __restrict vlSymsp) {
    const Vtestbench_processor_core& core = vlSymsp->core;
    if (core.finish_flag) {
        // The 32 is the bit width of the value after it, which the format call needs to read its
        // argument.
        VL_WRITEF("\nTERMINATING WITH CODE: %10#\n", 32, core.exit_code);
    }
}
