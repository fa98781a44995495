// Idle peripherals' clocked blocks are skipped while their last edge changed nothing and nothing
// they read changed; they wake on a register access or an input, and every state byte stays the
// one of a model that runs every block (runAllBlocks).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "apb/apb_bench.h"

namespace {

using P = Vtestbench_amba_apb0_peripherals;

// Two peripheral sets driven alike: `fast` may skip idle blocks, `full` runs every block.
struct Pair {
    ApbBench fast;
    ApbBench full;
    Pair() { full.s->runAllBlocks = true; }

    template <typename F>
    void both(F f) {
        f(fast);
        f(full);
    }
    // The serial peripherals' clocked blocks behind their idle tests, which the fixture's edge does
    // not call; the UARTs' bit-rate generators behind the test the pass takes in place.
    static void serial_edge(ApbBench& b) {
        vt_layer::_sequent__apb0__i2c_master(b.s);
        vt_layer::_sequent__apb0__spi1(b.s);
        vt_layer::_sequent__apb0__spi0(b.s);
        vt_layer::_sequent__apb0__uart0_frame(b.s);
        if (!vt_layer::restingSkips_sequent__apb0__uart0_bit_rate(b.s)) vt_layer::_sequent__apb0__uart0_bit_rate(b.s);
        vt_layer::_sequent__apb0__uart1_frame(b.s);
        if (!vt_layer::restingSkips_sequent__apb0__uart1_bit_rate(b.s)) vt_layer::_sequent__apb0__uart1_bit_rate(b.s);
        vt_layer::_sequent__apb0__uart2_frame(b.s);
        if (!vt_layer::restingSkips_sequent__apb0__uart2_bit_rate(b.s)) vt_layer::_sequent__apb0__uart2_bit_rate(b.s);
    }
    void edges(int n) {
        for (int i = 0; i < n; ++i) both([](ApbBench& b) {
                b.edge();
                serial_edge(b);
            });
    }
    void expect_same_state(const char* when) const {
        const P& a = fast.apb0;
        const P& r = full.apb0;
        EXPECT_EQ(std::memcmp(&a.timer32, &r.timer32, sizeof a.timer32), 0) << when;
        EXPECT_EQ(std::memcmp(&a.timer16, &r.timer16, sizeof a.timer16), 0) << when;
        EXPECT_EQ(std::memcmp(&a.uart, &r.uart, sizeof a.uart), 0) << when;
        EXPECT_EQ(std::memcmp(&a.spi, &r.spi, sizeof a.spi), 0) << when;
        EXPECT_EQ(std::memcmp(&a.i2cm, &r.i2cm, sizeof a.i2cm), 0) << when;
        EXPECT_EQ(a.timer32_ch_out, r.timer32_ch_out) << when;
        EXPECT_EQ(a.uart_flag_any, r.uart_flag_any) << when;
        EXPECT_EQ(a.irq_or, r.irq_or) << when;
    }
};

// Every byte of the state structs the peripherals' module class derives from.
template <typename... S>
bool same_state_structs(const P& a, const P& r) {
    return ((std::memcmp(static_cast<const S*>(&a), static_cast<const S*>(&r), sizeof(S)) == 0) && ...);
}
bool same_peripheral_state(const P& a, const P& r) {
    return same_state_structs<Apb0State, UartState, SpiState, I2cMasterState, I2cSlaveState>(a, r);
}

template <typename Record>
std::uint64_t skipped(const Record& q) {
    return q.skipped;
}

// One edge of one of the pair's models, serial blocks included.
void one_edge(ApbBench& b) {
    b.edge();
    Pair::serial_edge(b);
}

TEST(IdleSkip, IdleBlocksAreSkippedAndTheFullModelNeverSkips) {
    Pair p;
    p.edges(20);
    const VtLayer& q = p.fast.s->layer;
    const std::uint64_t counts[] = {
        skipped(q.sequent__apb0__timer32_0), skipped(q.sequent__apb0__timer32_1),
        skipped(q.sequent__apb0__timer16_0), skipped(q.sequent__apb0__timer16_1),
        skipped(q.sequent__apb0__uart0_frame), skipped(q.sequent__apb0__uart1_frame),
        skipped(q.sequent__apb0__uart2_frame), skipped(q.sequent__apb0__uart0_bit_rate),
        skipped(q.sequent__apb0__uart2_bit_rate), skipped(q.sequent__apb0__spi0),
        skipped(q.sequent__apb0__spi1),      skipped(q.sequent__apb0__i2c_master)};
    for (std::uint64_t n : counts) EXPECT_GE(n, 15u);
    const VtLayer& f = p.full.s->layer;
    const std::uint64_t full_counts[] = {skipped(f.sequent__apb0__timer32_0), skipped(f.sequent__apb0__timer16_1),
                                         skipped(f.sequent__apb0__uart2_frame), skipped(f.sequent__apb0__spi0)};
    for (std::uint64_t n : full_counts) EXPECT_EQ(n, 0u);
    p.expect_same_state("idle");
}

TEST(IdleSkip, TimerWakesOnItsRegisterWritesAndStaysAwakeWhileCounting) {
    Pair p;
    p.edges(10);
    const auto& q = p.fast.s->layer.sequent__apb0__timer32_0;
    // Period 5, prescale 1, enabled: the count steps every second edge.
    p.both([](ApbBench& b) {
        b.write(kTimer32Base[0] + 0x04, 5);
        b.write(kTimer32Base[0] + 0x0C, 1);
        b.write(kTimer32Base[0] + 0x00, 1);
    });
    const std::uint64_t before = q.skipped;
    p.edges(40);
    EXPECT_EQ(q.skipped, before);  // a running counter changes something at every edge
    EXPECT_NE(p.fast.apb0.timer32[0].count, 0u);
    p.expect_same_state("counting");
    // Disabled again: the timer settles and is skipped once more.
    p.both([](ApbBench& b) { b.write(kTimer32Base[0] + 0x00, 0); });
    p.edges(20);
    EXPECT_GT(q.skipped, before + 10);
    p.expect_same_state("disabled");
    EXPECT_EQ(p.fast.read(kTimer32Base[0] + 0x14), p.full.read(kTimer32Base[0] + 0x14));
}

TEST(IdleSkip, UartWakesWhenItsReceiveLineChanges) {
    Pair p;
    p.edges(10);
    const auto& q = p.fast.s->layer.sequent__apb0__uart1_frame;
    const std::uint64_t before = q.skipped;
    p.both([](ApbBench& b) { b.s->tb.uart_rxd ^= 2; });
    p.both([](ApbBench& b) { Pair::serial_edge(b); });
    EXPECT_EQ(q.skipped, before);  // the changed input ran the block
    p.edges(5);
    EXPECT_GT(q.skipped, before);  // and the block is idle again
    p.expect_same_state("receive line");
}

// An enabled UART with nothing to send and its receive line high: its bit-rate generator steps at
// every edge, and its clocked run rests beside it (it reads the generator's tick only while a frame
// moves or the line is low). A frame in on the line and one out wake it, each bit as in the full
// model, and it rests again after them. (The bench calls no register port: a register write is the
// port's fields set for one edge.)
void uart2_register_write(Pair& p, unsigned index, IData data) {
    p.both([&](ApbBench& b) {
        UartRegs& u = b.apb0.uart[2];
        u.uart_reg_index = static_cast<CData>(index);
        u.uart_reg_write = 1;
        u.uart_reg_strobe = 1;
        u.uart_reg_wdata = data;
        vt_layer::invalidate(b.s->layer);  // written outside the pass
        one_edge(b);
        u.uart_reg_index = u.uart_reg_write = u.uart_reg_strobe = 0;
        u.uart_reg_wdata = 0;
        vt_layer::invalidate(b.s->layer);
    });
}

TEST(IdleSkip, EnabledUartRestsBesideItsBitRateGeneratorUntilAFrameMoves) {
    Pair p;
    const VtLayer& l = p.fast.s->layer;
    const auto& frame = l.sequent__apb0__uart2_frame;
    const auto& rate = l.sequent__apb0__uart2_bit_rate;
    const UartRegs& u = p.fast.apb0.uart[2];
    p.both([](ApbBench& b) { b.s->tb.uart_rxd |= 4; });
    p.edges(5);
    uart2_register_write(p, 1, 3);      // three clocks a bit phase
    uart2_register_write(p, 2, 1 | 2);  // transmit and receive on
    p.edges(100);  // the receiver's false start (its synchroniser was low) over
    ASSERT_EQ(u.uart_rx_state, 0);
    const std::uint64_t rested = frame.skipped, stepped = rate.skipped;
    const unsigned phase = u.uart_baud_phase;
    p.edges(60);
    EXPECT_GE(frame.skipped, rested + 58);  // the ticks do not wake it
    EXPECT_EQ(rate.skipped, stepped);       // the generator moves at every edge
    EXPECT_NE(u.uart_baud_phase, phase);
    p.expect_same_state("enabled, at rest");

    // 0xA5 in, 8N1, a bit 48 edges long: start bit, data from bit 0, stop bit.
    const unsigned word = 0xA5;
    for (unsigned i = 0; i < 10; ++i) {
        const unsigned level = i == 0 ? 0 : i == 9 ? 1 : (word >> (i - 1)) & 1;
        p.both([level](ApbBench& b) {
            b.s->tb.uart_rxd = static_cast<CData>((b.s->tb.uart_rxd & ~4U) | (level << 2));
        });
        p.edges(48);
        p.expect_same_state("receiving");
    }
    p.edges(100);
    EXPECT_EQ(u.uart_rx_data, word);
    EXPECT_EQ(u.uart_rx_frame_err, 0);

    // 0x3C out, the bit-rate register written at the same edge as the control register turns the
    // transmitter off and on again, with a sample select that lengthens some bit phases by a clock.
    p.both([](ApbBench& b) {
        UartRegs& v = b.apb0.uart[2];
        v.uart_tx_hold = 0x3C;
        v.uart_tx_empty = 0;
        v.uart_dma_tx_empty = 0;
        vt_layer::invalidate(b.s->layer);
    });
    uart2_register_write(p, 1, 4 | (5u << 16));
    bool low = false;
    for (int i = 0; i < 18; ++i) {  // ten bits of up to 80 clocks
        p.edges(48);
        low = low || !u.uart_txd;
        p.expect_same_state("transmitting");
    }
    EXPECT_TRUE(low);
    EXPECT_EQ(u.uart_baud_div, 4);
    EXPECT_EQ(u.uart_sample_sel, 5);
    EXPECT_EQ(u.uart_tx_empty, 1);
    EXPECT_EQ(u.uart_tx_state, 0);
    const std::uint64_t after = frame.skipped;
    p.edges(30);
    EXPECT_GE(frame.skipped, after + 25);  // at rest again
    p.expect_same_state("after the frames");
}

// An armed record tests only what other blocks can change: a register of the block's own that code
// outside it writes (a fixture here) reaches the block once the records are unarmed, as the
// time-zero settle does; until then the idle timer keeps being skipped.
TEST(IdleSkip, OwnRegistersWrittenOutsideTheBlockReachItOnceTheRecordsAreUnarmed) {
    Pair p;
    p.edges(10);
    const auto& q = p.fast.s->layer.sequent__apb0__timer32_0;
    ASSERT_TRUE(q.armed);
    // Period 5, prescale 1, enabled, written straight into the registers: the fast model's first,
    // and an edge of each (the full model's an idle one) before the full model's.
    auto write = [](ApbBench& b) {
        TimerRegs& t = b.apb0.timer32[0];
        t.period = t.period_buf = 5;
        t.prescale = t.prescale_buf = 1;
        t.en = 1;
    };
    write(p.fast);
    const std::uint64_t before = q.skipped;
    one_edge(p.fast);
    EXPECT_EQ(q.skipped, before + 1);  // not seen: the record left the timer's own bytes out
    one_edge(p.full);
    write(p.full);
    vt_layer::invalidate(p.fast.s->layer);
    p.edges(30);
    EXPECT_NE(p.fast.apb0.timer32[0].count, 0u);
    p.expect_same_state("registers written outside the block");
}

// The I2C slave's step: skipped while idle, woken by a register write and by its bus lines (an
// enabled slave samples them through its filters), its whole register block and engine the same as
// the full model's all along.
TEST(IdleSkip, I2cSlaveWakesOnRegisterWritesAndLineChanges) {
    Pair p;
    const auto& q = p.fast.s->layer.sequent__apb0__i2c_slave;
    auto same = [&p](const char* when) {
        const P& a = p.fast.apb0;
        const P& r = p.full.apb0;
        const auto* first = reinterpret_cast<const unsigned char*>(&a.i2c_slave_en);
        const auto* last = reinterpret_cast<const unsigned char*>(&a.i2c_slave_dma_rx_active);
        const std::size_t n = static_cast<std::size_t>(last - first) + 1;
        EXPECT_EQ(std::memcmp(first, &r.i2c_slave_en, n), 0) << when;
        EXPECT_EQ(a.i2c_slave_irq, r.i2c_slave_irq) << when;
        EXPECT_EQ(a.i2c_slave_sda_out, r.i2c_slave_sda_out) << when;
        EXPECT_EQ(p.fast.apb0.irq_lines, p.full.apb0.irq_lines) << when;
    };
    p.edges(10);
    EXPECT_GE(q.skipped, 5u);
    EXPECT_EQ(p.full.s->layer.sequent__apb0__i2c_slave.skipped, 0u);
    // Enabled with the transmit-empty interrupt: the flag and line come up as in the full model.
    p.both([](ApbBench& b) {
        b.top.i2c_slave_scl_in = 1;
        b.top.i2c_slave_sda_in = 1;
        b.write(kI2cSlaveBase + 4 * 1, 1);
        b.write(kI2cSlaveBase + 4 * 9, 2);
    });
    p.edges(5);
    same("enabled");
    EXPECT_EQ(p.fast.apb0.i2c_slave_irq, 1);
    // A START on the lines (SDA falls while SCL is high), then both back high: the filters and
    // the engine move, and the slave is skipped again once they settle.
    const std::uint64_t before = q.skipped;
    p.both([](ApbBench& b) { b.top.i2c_slave_sda_in = 0; });
    p.edges(1);
    EXPECT_EQ(q.skipped, before);  // the changed line ran the step
    p.edges(12);
    same("start");
    EXPECT_EQ(p.fast.apb0.i2c_slave_sda, 0);
    p.both([](ApbBench& b) { b.top.i2c_slave_sda_in = 1; });
    p.edges(30);
    same("stop");
    EXPECT_GT(q.skipped, before + 5);
    EXPECT_EQ(p.fast.read(kI2cSlaveBase), p.full.read(kI2cSlaveBase));
}

// The GPIO, counter and watchdog steps and the DMA's memory-bus master: skipped while idle, each
// woken by its own register accesses, the GPIO by a pin, all of them by a reset, and the whole
// peripheral state the same as the full model's at every step.
TEST(IdleSkip, GpioCounterAndWatchdogWakeOnAccessesPinsAndReset) {
    Pair p;
    p.both([](ApbBench& b) { b.pad_loop = false; });
    const VtLayer& q = p.fast.s->layer;
    const auto records = [](const VtLayer& l) {
        return std::vector<std::uint64_t>{l.sequent__apb0__gpio.skipped, l.sequent__apb0__counter.skipped,
                                          l.sequent__apb0__watchdog.skipped, l.sequent__apb0__dma_master_lines.skipped};
    };
    const auto& unpack = p.fast.s->layer.multiclk__apb0__pin_mux_unpack;
    auto skips = [&] { return records(q); };
    auto same = [&p](const char* when) {
        EXPECT_TRUE(same_peripheral_state(p.fast.apb0, p.full.apb0)) << when;
    };
    // (The full model's first evaluation, before it was marked, may have skipped.)
    const std::vector<std::uint64_t> full_before = records(p.full.s->layer);
    const std::uint64_t full_unpack_before = p.full.s->layer.multiclk__apb0__pin_mux_unpack.skipped;
    p.edges(10);
    for (std::uint64_t n : skips()) EXPECT_GE(n, 5u);
    EXPECT_GE(unpack.skipped, 5u);
    EXPECT_EQ(records(p.full.s->layer), full_before);
    EXPECT_EQ(p.full.s->layer.multiclk__apb0__pin_mux_unpack.skipped, full_unpack_before);
    same("idle");

    // GPIO: outputs driven, a pin as an input with a rising-edge interrupt.
    p.both([](ApbBench& b) {
        b.write(kGpioBase + 4 * 4, 0x5);
        b.write(kGpioBase + 4 * 0, 0xF);
        b.write(kGpioBase + 4 * 17, 1u << 2 * 8);  // pin 8: rising edge
        b.write(kGpioBase + 4 * 9, 1u << 8);
    });
    p.edges(5);
    same("gpio written");
    EXPECT_EQ(p.fast.top.gpio_out & 0xF, 0x5u);
    const auto before_pin = skips();
    p.both([](ApbBench& b) { b.top.gpio_in |= 1u << 8; });
    p.edges(1);
    EXPECT_EQ(q.sequent__apb0__gpio.skipped, before_pin[0]);  // the pin ran the step
    p.edges(6);
    same("pin");
    EXPECT_EQ(p.fast.apb0.gpio_irq_flag0, 1);
    EXPECT_GT(q.sequent__apb0__gpio.skipped, before_pin[0]);  // and it is idle again

    // An alternate function of pin 9 drives it: the pin-mux unpack and the pin cells wake.
    p.both([](ApbBench& b) { b.write(kGpioBase + 4 * 25, 1u << 2 * 9); });  // pin 9: function 1
    const std::uint64_t unpack_woke = unpack.woke;
    const std::uint64_t unpack_skipped = unpack.skipped;
    p.both([](ApbBench& b) {
        b.s->simtop.pin_alt_oe[0] |= 1u << 3 * 9;
        b.s->simtop.pin_alt_out[0] |= 1u << 3 * 9;
    });
    p.edges(1);
    EXPECT_EQ(unpack.woke, unpack_woke + 1);  // the new vectors ran it
    p.edges(5);
    EXPECT_EQ((p.fast.top.gpio_out >> 9) & 1, 1u);
    EXPECT_GT(unpack.skipped, unpack_skipped);
    same("alternate function");

    // Counter and watchdog: counting wakes them at every edge; disabled, they are skipped again.
    p.both([](ApbBench& b) {
        b.write(kCounterBase + 0x08, 0xFFFFFF);
        b.write(kCounterBase + 0x00, 1);
        b.write(kWdtBase + 0x00, 0xF);
        b.write(kWdtBase + 0x04, 1);
    });
    const auto counting = skips();
    p.edges(20);
    EXPECT_EQ(q.sequent__apb0__counter.skipped, counting[1]);
    EXPECT_EQ(q.sequent__apb0__watchdog.skipped, counting[2]);
    EXPECT_NE(p.fast.apb0.counter_count, 0u);
    EXPECT_NE(p.fast.apb0.wdt_count, 0u);
    same("counting");
    p.both([](ApbBench& b) {
        b.write(kCounterBase + 0x00, 0);
        b.write(kWdtBase + 0x00, 0xF);
        b.write(kWdtBase + 0x04, 0);
    });
    p.edges(40);
    EXPECT_GT(q.sequent__apb0__counter.skipped, counting[1] + 10);
    EXPECT_GT(q.sequent__apb0__watchdog.skipped, counting[2] + 10);
    same("stopped");
    EXPECT_EQ(p.fast.read(kWdtBase + 0x08), p.full.read(kWdtBase + 0x08));

    // A peripheral reset puts every register back; the first edge after it runs every step whose
    // registers it changed or that reads the reset (all four here).
    p.both([](ApbBench& b) {
        b.s->periph.periph_rstn = 0;
        b.edge();
        b.s->periph.periph_rstn = 1;
    });
    same("reset");
    const auto after_reset = skips();
    p.edges(1);
    for (std::size_t i = 0; i < after_reset.size(); ++i) EXPECT_EQ(skips()[i], after_reset[i]) << "record " << i;
    p.edges(10);
    for (std::size_t i = 0; i < after_reset.size(); ++i) EXPECT_GT(skips()[i], after_reset[i]) << "record " << i;
    same("after reset");
    EXPECT_EQ(p.fast.top.gpio_out, 0u);
}

// A peripheral reset held for some clocks (a reset the debugger requested, say), the debugger's
// freeze rising in its last clock: the counter reads the freeze and wakes alone, while the DMA's
// memory-bus master and the interrupt lines stay skipped. The counter's reset touches nothing of
// theirs: the DMA request, the merged lines and, once the reset ends, the lines the core receives
// stay 0, every state byte as in the full model.
TEST(IdleSkip, CounterWokenByTheFreezeInAHeldResetLeavesTheInterruptLinesAlone) {
    Pair p;
    const VtLayer& q = p.fast.s->layer;
    auto same = [&p](const char* when) {
        EXPECT_TRUE(same_peripheral_state(p.fast.apb0, p.full.apb0)) << when;
        for (const ApbBench* b : {&p.fast, &p.full}) {
            EXPECT_EQ(b->apb0.dma_irq, 0) << when;
            EXPECT_EQ(b->apb0.irq_or, 0) << when;
            EXPECT_EQ(b->apb0.irq_lines, 0) << when;
        }
    };
    p.edges(5);
    p.both([](ApbBench& b) { b.s->periph.periph_rstn = 0; });
    p.edges(6);
    const std::uint64_t counter_skipped = q.sequent__apb0__counter.skipped;
    const std::uint64_t dma_skipped = q.sequent__apb0__dma_master_lines.skipped;
    p.both([](ApbBench& b) { b.core.ocd_freeze = 1; });
    p.edges(1);
    EXPECT_EQ(q.sequent__apb0__counter.skipped, counter_skipped);  // the freeze ran the counter
    EXPECT_EQ(q.sequent__apb0__dma_master_lines.skipped, dma_skipped + 1);
    same("freeze in reset");
    p.both([](ApbBench& b) { b.s->periph.periph_rstn = 1; });
    for (int i = 0; i < 3; ++i) {
        p.edges(1);
        same("after the reset");
    }
}

// The DMA controller's register block and engine: skipped while idle, woken by its register
// accesses (a read too: it clears sticky status bits) and by its reset, its whole state the same as
// the full model's. Transfers with peripherals run in the differential test's DMA image.
TEST(IdleSkip, DmaWakesOnRegisterAccessesAndReset) {
    Pair p;
    const auto& q = p.fast.s->layer.sequent__apb0__dma;
    auto same = [&p](const char* when) {
        EXPECT_TRUE(same_peripheral_state(p.fast.apb0, p.full.apb0)) << when;
    };
    // The channel side's status, request detection and port selects, and the slave selects.
    const VtLayer& fq = p.fast.s->layer;
    const auto side_skipped = [&fq] {
        return std::vector<std::uint64_t>{fq.sequent__apb0__dma_status.skipped, fq.multiclk__apb0__dma_arbiter.skipped,
                                          fq.sequent__apb0__dma_port_selects.skipped,
                                          fq.sequent__apb0dec__slave_select.skipped};
    };
    const auto side_woken = [&fq] {
        return std::vector<std::uint64_t>{fq.sequent__apb0__dma_status.woke, fq.multiclk__apb0__dma_arbiter.woke,
                                          fq.sequent__apb0__dma_port_selects.woke, fq.sequent__apb0dec__slave_select.woke};
    };
    const std::uint64_t full_before = p.full.s->layer.sequent__apb0__dma.skipped;
    p.edges(10);
    EXPECT_GE(q.skipped, 5u);
    for (std::uint64_t n : side_skipped()) EXPECT_GE(n, 5u);
    EXPECT_EQ(p.full.s->layer.sequent__apb0__dma.skipped, full_before);
    same("idle");
    const std::vector<std::uint64_t> side_woke = side_woken();
    // A transmit half without a peripheral runs and stays inert; the status read and the stop act.
    const std::uint64_t woke = q.woke;
    p.both([](ApbBench& b) {
        b.write(kDmaBase + 4 * 0x00, 1);
        b.write(kDmaBase + 4 * 0x0A, 7);
        b.write(kDmaBase + 4 * 0x0B, 0x40000000);
        b.write(kDmaBase + 4 * 0x0D, 4);
        b.write(kDmaBase + 4 * 0x09, 0x09);
    });
    EXPECT_GT(q.woke, woke);
    for (std::size_t i = 0; i < side_woke.size(); ++i) EXPECT_GT(side_woken()[i], side_woke[i]) << "record " << i;
    EXPECT_EQ(p.fast.read(kDmaBase + 4 * 0x08) & 1, 1u);
    EXPECT_EQ(p.full.read(kDmaBase + 4 * 0x08) & 1, 1u);
    same("running");
    p.both([](ApbBench& b) { b.write(kDmaBase + 4 * 0x09, 0x08); });
    p.edges(10);
    same("stopped");
    EXPECT_EQ(p.fast.read(kDmaBase + 4 * 0x08), p.full.read(kDmaBase + 4 * 0x08));
    // The DMA reset: the registers go back, the first edge after it runs the block.
    p.both([](ApbBench& b) {
        b.apb0.dma_rstn = 0;
        b.edge();
        b.apb0.dma_rstn = 1;
    });
    const std::uint64_t skipped = q.skipped;
    p.edges(1);
    EXPECT_EQ(q.skipped, skipped);
    p.edges(5);
    EXPECT_GT(q.skipped, skipped);
    same("reset");
    EXPECT_EQ(p.fast.read(kDmaBase), 0u);
}

}  // namespace
