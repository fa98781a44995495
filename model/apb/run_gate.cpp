// The gate of the serial peripherals' and timers' run of clocked blocks (see ApbRunGate in
// apb/apb_quiet.h).
#include "apb/run_gate.h"

#include "Vtestbench__Syms.h"
#include "apb/apb_quiet.h"

namespace {

constexpr unsigned kAllBlocks = (1u << kRunBlocks) - 1;

// Every byte that one of the run's blocks compares outside its own stretches, taken as it lies
// (a block's set passes some of them normalised: a function of these bytes), from the lists beside
// the blocks (uart_clocked_set, spi_clocked_set, i2c_master_clocked_set, timer_block_set). None of
// them is written by the glue between the run's blocks (the I2C master's read-word copy, the pin
// copies of the port and the timers' pin routing). The stretches that only the run's blocks and the
// glue that skips with them (apb_quiet::glue_skips) write are the run's own: the skip test leaves
// them out, since every block and that glue skipped every edge since the record was taken.
template <typename V>
APB_QUIET_INLINE inline void run_gate_inputs(Vtestbench__Syms* __restrict vlSymsp, V& v) {
    const Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    // The reset, the debugger's freeze, the pins and the timers' capture inputs.
    v(vlSymsp->periph.periph_rstn);
    v(vlSymsp->core.ocd_freeze);
    v(vlSymsp->tb.uart_rxd);
    v(vlSymsp->TOPp->i2c_master_scl_in);
    v(vlSymsp->TOPp->i2c_master_sda_in);
    v(vlSymsp->simtop.timer32_capture_in);
    v(vlSymsp->simtop.timer16_capture_in);
    // The I2C master's and SPI masters' line outputs (the run's own), the bus, the slave selects and
    // strobes.
    APB_QUIET_OWN_STRETCH(v, Apb0State, a, i2c_master_sda_out, spi_mosi);
    APB_QUIET_STRETCH(v, Apb0State, a, apb_psel, apb_pwdata);
    APB_QUIET_STRETCH(v, Apb0State, a, uart_psel, dma_reg_strobe);
    // The groups' request, flag and handshake vectors and DMA read words, read words and lines (the
    // run's and its group outputs' own).
    APB_QUIET_OWN_STRETCH(v, Apb0State, a, uart_irq_vec, uart_dma_rdata);
    APB_QUIET_OWN_STRETCH(v, Apb0State, a, i2c_master_prdata_vec, i2c_master_irq_lines);
    APB_QUIET_OWN_STRETCH(v, Apb0State, a, spi_irq_any, spi_dma_rdata);
    APB_QUIET_OWN_STRETCH(v, Apb0State, a, i2c_master_dma_tx_req, i2c_master_dma_rdata);
    APB_QUIET_OWN_STRETCH(v, Apb0State, a, timer32_irq_or_vec, timer16_irq_vec);
    APB_QUIET_OWN_STRETCH(v, Apb0State, a, timer32_ch_out, timer16_ch_oe);
    // The DMA's word, its selects, grants and acknowledges, and the SPI masters' data in.
    APB_QUIET_STRETCH(v, Apb0State, a, dma_wdata, spi_miso_in);
    // Timer 0's channel status and read word (its channel blocks write them); timer 1 has no channel
    // blocks, so only its own block writes its (the run's own).
    APB_QUIET_STRETCH(v, TimerRegs, a.timer32[0], cap_event, ch_rdata);
    APB_QUIET_STRETCH(v, TimerRegs, a.timer16[0], cap_event, ch_rdata);
    APB_QUIET_OWN_STRETCH(v, TimerRegs, a.timer32[1], cap_event, ch_rdata);
    APB_QUIET_OWN_STRETCH(v, TimerRegs, a.timer16[1], cap_event, ch_rdata);
}

// The register ports' fields, which the six register ports write (outside their runs, only the
// run's blocks' resets and the time-zero settle, which marks the ports as run, do): compared only
// when the ports ran at an edge since the record was taken.
template <typename V>
APB_QUIET_INLINE inline void run_gate_port_fields(const Vtestbench_amba_apb0_peripherals& a, V& v) {
    for (const UartRegs& u : a.uart) {
        APB_QUIET_STRETCH(v, UartRegs, u, uart_reg_index, uart_reg_wdata);
        v(u.uart_dma_rx_word);
    }
    for (const SpiRegs& u : a.spi) {
        APB_QUIET_STRETCH(v, SpiRegs, u, spi_reg_index, spi_reg_wdata);
        v(u.spi_dma_rx_word);
    }
    APB_QUIET_STRETCH(v, I2cMasterRegs, a.i2cm, i2c_master_reg_index, i2c_master_reg_wdata);
    APB_QUIET_STRETCH(v, I2cMasterRegs, a.i2cm, i2c_master_status_read, i2c_master_tx_write);
    v(a.i2cm.i2c_master_dma_rd_capture);
}

// The bus as the six register ports read it: direction, enable, address, word and their selects.
template <typename V>
APB_QUIET_INLINE inline void port_bus(const Vtestbench_amba_apb0_peripherals& a, V& v) {
    v(a.apb_penable);
    v(a.apb_pwrite);
    v(a.apb_paddr);
    v(a.apb_pwdata);
    APB_QUIET_STRETCH(v, Apb0State, a, uart_psel, i2c_master_psel);
}

}  // namespace

// The six ports' selects lie side by side: three UARTs', two SPI masters', the I2C master's.
static_assert(offsetof(Apb0State, i2c_master_psel) - offsetof(Apb0State, uart_psel) == 5);

void apb_run_gate::open_ports(Vtestbench__Syms* __restrict vlSymsp) {
    ApbPortGate& p = vlSymsp->apbQuiet.ports;
    p.quiet = false;
    if (vlSymsp->runAllBlocks) {
        vlSymsp->apbQuiet.run_gate.portsRanSince = true;
        p.armed = false;
        return;
    }
    const Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    if (p.armed) {
        if ((vlSymsp->apbQuiet.run_gate.skippedLast & kRunPortBlocks) == kRunPortBlocks) {
            apb_quiet::Same<kApbPortBusBytes> now(p.bus);
            port_bus(a, now);
            if (now.same(p.bytes)) {
                p.quiet = true;
                ++p.skipped;
                return;
            }
        }
        ++p.woke;
    }
    vlSymsp->apbQuiet.run_gate.portsRanSince = true;
    apb_quiet::Store<kApbPortBusBytes> record(p.bus);
    port_bus(a, record);
    p.bytes = record.size();
    p.armed = p.bytes != 0;
}

void apb_run_gate::open(Vtestbench__Syms* __restrict vlSymsp) {
    ApbRunGate& g = vlSymsp->apbQuiet.run_gate;
    g.quiet = 0;
    if (vlSymsp->runAllBlocks) {
        g.armed = false;
        return;
    }
    const Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    if (g.armed && g.skippedLast == kAllBlocks) {
        apb_quiet::Same<kApbRunGateBytes, true> now(g.set);
        run_gate_inputs(vlSymsp, now);
        bool same = now.same(g.bytes);
        if (same && g.portsRanSince) {
            apb_quiet::Same<kApbRunGatePortBytes> ports(g.portSet);
            run_gate_port_fields(a, ports);
            same = ports.same(g.portBytes);
        }
        if (same) {
            g.quiet = kAllBlocks;
            ++g.skipped;
            return;
        }
    }
    apb_quiet::Store<kApbRunGateBytes> record(g.set);
    run_gate_inputs(vlSymsp, record);
    apb_quiet::Store<kApbRunGatePortBytes> ports(g.portSet);
    run_gate_port_fields(a, ports);
    g.bytes = record.size();
    g.portBytes = ports.size();
    g.armed = g.bytes != 0 && g.portBytes != 0;
    g.portsRanSince = false;
}
