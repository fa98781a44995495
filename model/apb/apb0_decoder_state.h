// State of the APB address decoder.
#pragma once

#include "verilated.h"

struct Apb0DecoderState {
    IData amba_info_0;  // information word at APB offset 0x000
    IData amba_info_1;  // information word at APB offset 0x004

    // Selects, one bit per slave; the top bit of each group vector is a spare that stays 0.
    CData dec_sel_uart;        // 4 bits
    CData dec_sel_spi;         // 3 bits
    CData dec_sel_i2c_master;  // 2 bits
    CData dec_sel_timer32;     // 3 bits
    CData dec_sel_timer16;     // 3 bits
    CData dec_sel_gpio;
    CData dec_sel_counter;
    CData dec_sel_wdt;
    CData dec_sel_i2c_slave;
    CData dec_sel_dma;

    // Read words of the grouped slaves, slot k = member k; the last slot is a spare.
    IData dec_uart_rdata[4];
    IData dec_spi_rdata[3];
    IData dec_i2c_master_rdata[2];
    IData dec_timer32_rdata[3];
    IData dec_timer16_rdata[3];

    IData dec_prdata;   // read word of the addressed slave or information word, else 0
    CData dec_pslverr;  // apb_psel while the address hits nothing
};
