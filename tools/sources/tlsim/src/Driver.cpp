/*
 * Holds the tick counter and feeds the model's outputs back into its inputs.
 */
#include "Driver.h"

#include "Vtestbench.h"

std::uint64_t g_ticks = 0;

// Selects per bit by XOR: pad 0, out 1, enable 1 gives 0 ^ ((1 ^ 0) & 1) = 1.
void loopbackGpio(Vtestbench& model)
{
    // The driven pins' outputs, the pad levels elsewhere.
    model.gpio_in = model.gpio_pad_cfg2 ^ ((model.gpio_out ^ model.gpio_pad_cfg2) & model.gpio_oe);
}

void loopbackPins(Vtestbench& model)
{
    model.i2c_master_sda_in = model.i2c_master_sda_out;
    model.i2c_master_scl_in = model.i2c_master_scl_out;
    model.i2c_slave_scl_in = model.i2c_slave_scl_out;
    model.i2c_slave_sda_in = model.i2c_slave_sda_out;
}

double sc_time_stamp()
{
    return static_cast<double>(g_ticks);
}
