// The I2C slave's register port: owner arbitration, held read, replay and APB ready, stepped in
// the APB bridge's clocked block.
#include "Vtestbench__Syms.h"
#include "apb/i2c_slave.h"

void i2c_slave_port_reset(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    a.i2c_slave_port_state = 0;
    a.i2c_slave_port_apb = 1;
    a.i2c_slave_port_rx_grant = 0;
    a.i2c_slave_port_tx_grant = 0;
    a.i2c_slave_read_held = 0;
    a.i2c_slave_read_replay = 0;
    a.i2c_slave_pready = 1;
}

void i2c_slave_port_step(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    // Values before the edge.
    const unsigned owner = a.i2c_slave_port_state & 3;
    const bool held = a.i2c_slave_read_held & 1;
    const bool replay = a.i2c_slave_read_replay & 1;
    const bool psel = a.i2c_slave_psel & 1;
    const bool pwrite = a.apb_pwrite & 1;
    const bool penable = a.apb_penable & 1;
    const bool rx_want = a.i2c_slave_dma_rx_want & 1;
    const bool tx_want = a.i2c_slave_dma_tx_want & 1;
    const bool rx = rx_want && ((a.dma_rx_sel >> 6) & 1);
    const bool tx = tx_want && ((a.dma_sel >> 6) & 1);

    unsigned next = 0;
    switch (owner) {
    case 0: next = (rx && !psel) ? 1 : (tx && !psel) ? 2 : 0; break;
    case 1: next = rx_want ? 1 : (tx && !psel) ? 2 : 0; break;
    case 2: next = tx_want ? 2 : (rx && !psel) ? 1 : 0; break;
    default: next = 0; break;
    }
    bool ready = true;
    if (psel) {
        if (held) {
            ready = false;
        } else {
            switch (owner) {
            case 0: ready = !replay && (pwrite || penable); break;
            case 1: ready = pwrite && !rx_want; break;
            case 2: ready = pwrite && !tx_want; break;
            default: ready = false; break;
            }
        }
    }
    a.i2c_slave_port_state = static_cast<CData>(next);
    a.i2c_slave_port_apb = next == 0;
    a.i2c_slave_port_rx_grant = next == 1;
    a.i2c_slave_port_tx_grant = next == 2;
    a.i2c_slave_read_held = owner != 0 && (held || (psel && !pwrite));
    a.i2c_slave_read_replay = held && owner == 0;
    a.i2c_slave_pready = ready;
}
