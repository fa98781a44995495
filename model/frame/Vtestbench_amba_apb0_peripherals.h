// Module class: the APB bridge and peripherals.
#pragma once

#include "verilated.h"
#include "apb/apb0_state.h"
#include "serial/i2c_master_state.h"
#include "serial/i2c_slave_state.h"
#include "serial/spi_state.h"
#include "serial/uart_state.h"

// A forward declaration is enough because the table is used here only through pointers. Including
// its header instead would be circular, since that header includes this one and holds the instance
// by value.
class Vtestbench__Syms;
class Vtestbench_amba_apb0_decoder;

// Joins the state of the bus, UART, SPI and two I2C parts into one object by inheritance, so a
// block reaches all of it through the single apb0 member of the symbol table. The blocks are
// static: they have no this pointer and find their state, and that of other modules, only through
// the vlSymsp argument.
class alignas(128) Vtestbench_amba_apb0_peripherals final : public VerilatedModule, public Apb0State, public UartState, public SpiState, public I2cMasterState, public I2cSlaveState {
public:
    // Child instances.
    Vtestbench_amba_apb0_decoder* amba_apb0_decoder_u = nullptr;

    // Clocks and resets seen by the evaluation pass.
    CData dma_rstn;  // DMA reset (active low)
    // These ten clocks are not in the list that vtestbench_change_detect compares, while dma_rstn
    // is. A change of dma_rstn therefore asks for another pass, but a change of one of these
    // clocks alone does not. They also have no initializer here, unlike the pointers.
    CData i2c_master_pclk;
    CData spi1_pclk;
    CData spi0_pclk;
    CData uart0_pclk;
    CData uart1_pclk;
    CData uart2_pclk;
    CData timer32_1_pclk;
    CData timer32_0_pclk;
    CData timer16_1_pclk;
    CData timer16_0_pclk;

    // Null until the object is tied to its table. The blocks do not depend on it, as they are
    // handed the table directly.
    Vtestbench__Syms* __VlSymsp = nullptr;

    explicit Vtestbench_amba_apb0_peripherals(const char* name);
    ~Vtestbench_amba_apb0_peripherals();
    // Copying is barred because the wrapper module holds a pointer to this instance and the table
    // holds the instance itself. A copy would carry state that neither of them refers to.
    Vtestbench_amba_apb0_peripherals(const Vtestbench_amba_apb0_peripherals&) = delete;
    Vtestbench_amba_apb0_peripherals& operator=(const Vtestbench_amba_apb0_peripherals&) = delete;
    void __Vconfigure(Vtestbench__Syms* symsp, bool first);
    void _ctor_var_reset();

    // Blocks of the schedule, in pass order (written by tools/schedule/gen_schedule.py; docs/blocks.md
    // names the source of each).
    static void _combo__apb0__peripheral_clocks(Vtestbench__Syms* __restrict vlSymsp);
    // In Verilator's naming, _sequent marks logic run on clock edges, _combo purely combinational
    // logic, and _multiclk logic that depends on more than one clock domain.
    static void _sequent__apb0__dma(Vtestbench__Syms* __restrict vlSymsp);
    // _sequent__apb0__gpio_counter_watchdog_i2c_slave: its steps, in order (the pass tests each step apart).
    static void _sequent__apb0__gpio_counter_watchdog_i2c_slave(Vtestbench__Syms* __restrict vlSymsp) {
        // The seven calls share one table, so a step sees what the steps before it have stored
        // there. Keep this order the same as that of the declarations below. A caller uses either
        // this wrapper or the separate steps for an edge; using both would run the steps twice.
        _sequent__apb0__gpio(vlSymsp);
        _sequent__apb0__counter(vlSymsp);
        _sequent__apb0__watchdog(vlSymsp);
        _sequent__apb0__i2c_slave(vlSymsp);
        _sequent__apb0__dma_master_lines(vlSymsp);
        _sequent__apb0__counter_watchdog_compares(vlSymsp);
        _sequent__apb0__gpio_fields(vlSymsp);
    }
    // A step added to this group must also be called in the wrapper above, or callers of the
    // wrapper would miss it.
    static void _sequent__apb0__gpio(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__counter(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__watchdog(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__i2c_slave(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__dma_master_lines(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__counter_watchdog_compares(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__gpio_fields(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__i2c_master(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__i2c_master_rdata_to_decoder(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__spi1(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__spi0(Vtestbench__Syms* __restrict vlSymsp);
    // _sequent__apb0__uart0: its steps, in order (the pass tests each step apart).
    static void _sequent__apb0__uart0(Vtestbench__Syms* __restrict vlSymsp) {
        // The frame step runs first, so whatever the bit rate step stores is seen by the frame
        // step only at the next call.
        _sequent__apb0__uart0_frame(vlSymsp);
        _sequent__apb0__uart0_bit_rate(vlSymsp);
    }
    static void _sequent__apb0__uart0_frame(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__uart0_bit_rate(Vtestbench__Syms* __restrict vlSymsp);
    // _sequent__apb0__uart1: its steps, in order (the pass tests each step apart).
    static void _sequent__apb0__uart1(Vtestbench__Syms* __restrict vlSymsp) {
        // Same order as for uart0; a change to the order in one UART wrapper normally belongs in
        // all three.
        _sequent__apb0__uart1_frame(vlSymsp);
        _sequent__apb0__uart1_bit_rate(vlSymsp);
    }
    static void _sequent__apb0__uart1_frame(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__uart1_bit_rate(Vtestbench__Syms* __restrict vlSymsp);
    // _sequent__apb0__uart2: its steps, in order (the pass tests each step apart).
    static void _sequent__apb0__uart2(Vtestbench__Syms* __restrict vlSymsp) {
        _sequent__apb0__uart2_frame(vlSymsp);
        _sequent__apb0__uart2_bit_rate(vlSymsp);
    }
    static void _sequent__apb0__uart2_frame(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__uart2_bit_rate(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__timer32_1(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__timer32_0(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__timer16_1(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__timer16_0(Vtestbench__Syms* __restrict vlSymsp);
    static void _combo__apb0__pin_inputs(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__dma_status(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__apb_bridge(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__slave_psel(Vtestbench__Syms* __restrict vlSymsp);
    // For the SPI, UART and both timer groups, the block for the group outputs comes before the
    // one that passes read data to the decoder. Swapping such a pair would let the second work on
    // values left from the previous pass.
    static void _multiclk__apb0__spi_group_outputs(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__spi_rdata_to_decoder(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__dma_request_vectors(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__uart_group_outputs(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__uart_rdata_to_decoder(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__timer32_group_outputs(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__timer32_rdata_to_decoder(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__timer16_group_outputs(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__timer16_rdata_to_decoder(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__pin_mux_unpack(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__uart0_txd_ready(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__uart1_txd_ready(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__uart2_txd_ready(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__timer32_0_channel_status(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__timer16_0_channel_status(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__dma_trigger_gate(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__dma_freeze_gate(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__i2c_master_ready(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__spi0_ready(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__spi1_ready(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__dma_port_selects(Vtestbench__Syms* __restrict vlSymsp);
    // Runs after the channel status blocks above, so it can use status formed in the same pass.
    static void _multiclk__apb0__timer32_0_channel_rdata(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__timer16_0_channel_rdata(Vtestbench__Syms* __restrict vlSymsp);
    // The dma_first_carry state of this module is compared after a pass, and a difference asks for
    // another one. A DMA selection may thus take several passes to settle, and combinational
    // blocks must give equal results for equal inputs or the loop would not come to rest.
    static void _multiclk__apb0__dma_arbiter(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__irq_or(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__gpio_pin_cells(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__apb0__access_strobes(Vtestbench__Syms* __restrict vlSymsp);
    static void _combo__apb0__dma_handshake_sync(Vtestbench__Syms* __restrict vlSymsp);
    // The register port blocks close this module's list, so an earlier block sees what they store
    // only in a later pass.
    static void _multiclk__apb0__uart0_register_port(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__uart1_register_port(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__uart2_register_port(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__spi0_register_port(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__spi1_register_port(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0__i2c_master_register_port(Vtestbench__Syms* __restrict vlSymsp);
    // End of the blocks of the schedule.

    // Start-up settles (run by the start-up loop before the pass).
    static void _settle__apb0__peripheral_outputs(Vtestbench__Syms* __restrict vlSymsp);
    // Counterpart at start-up of the register port blocks that end the pass. It gives the ports
    // consistent values before the first pass reads them.
    static void _settle__apb0__register_ports(Vtestbench__Syms* __restrict vlSymsp);
};
