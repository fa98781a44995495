// Combinational pieces of the APB bus that run both in the per-pass blocks and in the time-zero
// settle of the peripheral set (one definition each).
#pragma once

class Vtestbench__Syms;

// Every slave's psel but dma_psel: apb_psel AND the decoder's select.
void apb_slave_selects(Vtestbench__Syms* __restrict vlSymsp);
// dma_psel and the register access strobes of the slaves without a register port, from apb_psel,
// apb_penable and apb_pwrite as they stand.
void apb_access_strobes(Vtestbench__Syms* __restrict vlSymsp);

// The decoder's read-data slots: plain copies of the groups' packed read-data vectors.
void apb_decoder_copy_uart_rdata(Vtestbench__Syms* __restrict vlSymsp);
void apb_decoder_copy_spi_rdata(Vtestbench__Syms* __restrict vlSymsp);
void apb_decoder_copy_i2c_master_rdata(Vtestbench__Syms* __restrict vlSymsp);
void apb_decoder_copy_timer32_rdata(Vtestbench__Syms* __restrict vlSymsp);
void apb_decoder_copy_timer16_rdata(Vtestbench__Syms* __restrict vlSymsp);
