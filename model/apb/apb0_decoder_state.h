// State of the APB address decoder.
#pragma once

#include "verilated.h"

struct Apb0DecoderState {
    IData amba_info_0;  // information word at APB offset 0x000
    IData amba_info_1;  // information word at APB offset 0x004
    // Read-data slots copied in from the serial peripherals' group vectors.
    IData dec_uart_rdata[4];
    IData dec_spi_rdata[3];
    IData dec_i2c_master_rdata[2];
};
