// The DMA controller's channel side: the port selects that register the vectors towards the
// peripherals and the DMA registers' ready.
#include "Vtestbench__Syms.h"

void Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_port_selects(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const bool rstn = a.dma_rstn & 1;
    a.dma_rx_ack = a.dma_rx_ack_next & 0x7F;
    // One wait state for every read of a DMA register: 0 after the setup cycle of a read.
    a.dma_pready = !(rstn && (a.dma_psel & 1) && !(a.apb_penable & 1) && !(a.apb_pwrite & 1));
    if (rstn) {
        a.dma_sel = a.dma_sel_next & 0x7F;
        a.dma_tx_grant = a.dma_tx_grant_or;
        a.dma_wdata = a.dma_twdata_or;
        a.dma_rx_sel = a.dma_rx_sel_next & 0x7F;
    } else {
        a.dma_sel = 0;
        a.dma_tx_grant = 0;
        a.dma_wdata = 0;
        a.dma_rx_sel = 0;
    }
    a.dma_tx_grant_or = (a.dma_ch_grant[0] | a.dma_ch_grant[1] | a.dma_ch_grant[2]) & 0x7F;
    a.dma_twdata_or = a.dma_ch_twdata[0] | a.dma_ch_twdata[1] | a.dma_ch_twdata[2];
    // The groups' copies: UARTs bits 2:0, SPI masters bits 4:3, the I2C master bit 5.
    a.uart_dma_sel = a.dma_sel & 7;
    a.uart_dma_tx_grant = a.dma_tx_grant & 7;
    a.uart_dma_rx_sel = a.dma_rx_sel & 7;
    a.uart_dma_rx_ack = a.dma_rx_ack & 7;
    a.spi_dma_sel = (a.dma_sel >> 3) & 3;
    a.spi_dma_tx_grant = (a.dma_tx_grant >> 3) & 3;
    a.spi_dma_rx_sel = (a.dma_rx_sel >> 3) & 3;
    a.spi_dma_rx_ack = (a.dma_rx_ack >> 3) & 3;
    a.i2c_master_dma_sel = (a.dma_sel >> 5) & 1;
    a.i2c_master_dma_tx_grant = (a.dma_tx_grant >> 5) & 1;
    a.i2c_master_dma_rx_sel = (a.dma_rx_sel >> 5) & 1;
    a.i2c_master_dma_rx_ack = (a.dma_rx_ack >> 5) & 1;
}
