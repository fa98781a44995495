// Top class of the chip model: ports, edge bookkeeping and the evaluation entry.
#pragma once

#include "verilated.h"

class Vtestbench__Syms;
class Vtestbench_testbench;

class alignas(128) Vtestbench final : public VerilatedModule {
public:
    // Root of the instance tree.
    Vtestbench_testbench* testbench = nullptr;

    // Ports (inputs are written by the host, outputs by the model).
    CData rstn;                 // in: external reset, active low
    CData clk;                  // in: main clock
    CData uart_tx_request_0;    // in: host offers uart_tx_data_0 to channel 0's transmitter
    CData uart_tx_data_0;       // in
    CData uart_tx_ack_0;        // out: channel 0's transmitter is sending a frame
    CData uart_tx_request_1;
    CData uart_tx_data_1;
    CData uart_tx_ack_1;
    CData uart_tx_request_2;
    CData uart_tx_data_2;
    CData uart_tx_ack_2;
    CData dbg_tx_request;       // in: host offers dbg_tx_data to the debug input
    CData dbg_tx_data;          // in
    CData dbg_tx_ack;           // out: the debug input took the byte
    CData sim_finish;           // out: the firmware ended the run
    CData spi_miso;             // in: bit k feeds SPI master k
    CData spi_sck;              // out
    CData spi_mosi;             // out
    CData i2c_master_sda_in;    // in: looped back from i2c_master_sda_out by the host
    CData i2c_master_scl_in;    // in
    CData i2c_master_sda_out;   // out
    CData i2c_master_scl_out;   // out
    CData i2c_slave_scl_in;     // in: looped back from i2c_slave_scl_out by the host
    CData i2c_slave_sda_in;     // in
    CData i2c_slave_scl_out;    // out
    CData i2c_slave_sda_out;    // out
    IData gpio_in;              // in: 24 pad levels
    IData gpio_out;             // out: 24 pad output values
    IData gpio_oe;              // out: 24 pad output enables
    IData gpio_pad_cfg3;        // out
    IData gpio_pad_cfg2;        // out: level of pins whose output is not enabled
    IData gpio_reg16_out;       // out
    IData gpio_pad_cfg1;        // out
    IData gpio_pad_cfg0;        // out
    IData gpio_reg15_out;       // out

    // Sampled copies of the clocks and resets that logic computes; their edges act one pass later.
    CData __VinpClk__finish_flag;
    CData __VinpClk__sys_rstn;
    CData __VinpClk__ext_rstn;
    CData __VinpClk__dma_rstn;
    CData __VinpClk__periph_rstn;
    CData __VinpClk__fpu_rstn[2];
    CData __VinpClk__hart_rstn[4];
    CData __VinpClk__aux_chan_rstn[7];
    CData __VinpClk__hart_mem_rstn[4];
    CData __VinpClk__hart_fft_rstn[4];
    CData __VinpClk__hart_ise_rstn[4];
    CData __VinpClk__hart_viterbi_rstn[4];
    CData __VinpClk__unit_rstn[8];
    CData __VinpClk__unit_chan_rstn[8];
    CData __VinpClk__console_rx_clk[3];
    // Bytes of the sampled copies, which lie side by side from the first.
    static constexpr unsigned kSampledCopyBytes =
        sizeof __VinpClk__finish_flag + sizeof __VinpClk__sys_rstn + sizeof __VinpClk__ext_rstn
        + sizeof __VinpClk__dma_rstn + sizeof __VinpClk__periph_rstn + sizeof __VinpClk__fpu_rstn
        + sizeof __VinpClk__hart_rstn + sizeof __VinpClk__aux_chan_rstn + sizeof __VinpClk__hart_mem_rstn
        + sizeof __VinpClk__hart_fft_rstn + sizeof __VinpClk__hart_ise_rstn + sizeof __VinpClk__hart_viterbi_rstn
        + sizeof __VinpClk__unit_rstn + sizeof __VinpClk__unit_chan_rstn + sizeof __VinpClk__console_rx_clk;
    const CData* sampled_copies() const { return &__VinpClk__finish_flag; }

    // Value of every edge signal at the end of the previous pass (all start at 1).
    CData __Vclklast__finish_flag;
    CData __Vclklast__clk;
    CData __Vclklast__sys_rstn;
    CData __Vclklast__ext_rstn;
    CData __Vclklast__rstn;
    CData __Vclklast__dma_rstn;
    CData __Vclklast__periph_rstn;
    CData __Vclklast__fpu_rstn[2];
    CData __Vclklast__hart_rstn[4];
    CData __Vclklast__core_aux_clk;
    CData __Vclklast__aux_chan_rstn[7];
    CData __Vclklast__hart_mem_rstn[4];
    CData __Vclklast__hart_clk[4];
    CData __Vclklast__hart_fft_rstn[4];
    CData __Vclklast__hart_ise_rstn[4];
    CData __Vclklast__hart_viterbi_rstn[4];
    CData __Vclklast__fpu_clk[2];
    CData __Vclklast__unit_clk[8];
    CData __Vclklast__unit_rstn[8];
    CData __Vclklast__unit_chan_rstn[8];
    CData __Vclklast__i2c_master_pclk;
    CData __Vclklast__spi1_pclk;
    CData __Vclklast__spi0_pclk;
    CData __Vclklast__uart0_pclk;
    CData __Vclklast__uart1_pclk;
    CData __Vclklast__uart2_pclk;
    CData __Vclklast__timer32_1_pclk;
    CData __Vclklast__timer32_0_pclk;
    CData __Vclklast__timer16_1_pclk;
    CData __Vclklast__timer16_0_pclk;
    CData __Vclklast__bank_clk[4];
    CData __Vclklast__console_rx_clk[3];
    CData __Vclklast__console_tx_clk[3];

    // Change detection: copies of the watched variables.
    CData __Vchglast__finish_flag;
    CData __Vchglast__sys_rstn;
    CData __Vchglast__ext_rstn;
    CData __Vchglast__dma_rstn;
    CData __Vchglast__periph_rstn;
    CData __Vchglast__fpu_rstn[2];
    CData __Vchglast__hart_rstn[4];
    CData __Vchglast__aux_chan_rstn[7];
    CData __Vchglast__hart_mem_rstn[4];
    CData __Vchglast__hart_fft_rstn[4];
    CData __Vchglast__hart_ise_rstn[4];
    CData __Vchglast__hart_viterbi_rstn[4];
    CData __Vchglast__unit_rstn[8];
    CData __Vchglast__unit_chan_rstn[8];
    CData __Vchglast__console_rx_clk[3];
    CData __Vchglast__dma_first_carry[8];
    CData __Vchglast__amo_cmp_ext;
    QData __Vchglast__fpu_iter_stage[2][4];
    CData __Vchglast__divsqrt_stage_carry[2][4];
    QData __Vchglast__divsqrt_root_masked[2];

    Vtestbench__Syms* __VlSymsp = nullptr;

    explicit Vtestbench(const char* name = "TOP");
    ~Vtestbench();
    Vtestbench(const Vtestbench&) = delete;
    Vtestbench& operator=(const Vtestbench&) = delete;

    // Evaluates the model after the host changed its inputs.
    void eval();
    // End of simulation; the design has no final blocks.
    void final();

    void __Vconfigure(Vtestbench__Syms* symsp, bool first);
    void _ctor_var_reset();

    static void _eval_initial_loop(Vtestbench__Syms* __restrict vlSymsp);
    static void _eval_initial(Vtestbench__Syms* __restrict vlSymsp);
    static void _eval_settle(Vtestbench__Syms* __restrict vlSymsp);
    static void _eval(Vtestbench__Syms* __restrict vlSymsp);
    static QData _change_request(Vtestbench__Syms* __restrict vlSymsp);
    static void _settle__top__output_ports(Vtestbench__Syms* __restrict vlSymsp);
};
