// The peripherals' shared steps at the clock (rising clk, falling periph_rstn): the GPIO registers and
// pin-cell flip-flops, the 24-bit counter, the watchdog, the DMA memory-bus master, the DMA interrupt
// request and the interrupt-line register (the I2C slave's register block, a step at the same clock,
// is in serial/i2c_slave.cpp); and the glue after them: the counter's and watchdog's comparisons, the
// GPIO's per-pin fields, pin cells and pin multiplexer.
#include "Vtestbench__Syms.h"
#include "apb/dma.h"
#include "apb/gpio_block.h"
#include "apb/irq_mask.h"
#include "apb/pin_fields.h"
#include "memory/packed_bits.h"

namespace {

// One bit for each of the 24 pins. It also strips the upper byte that a complement sets in a
// 32-bit word.
constexpr IData kPins = 0xFFFFFF;

// One register access of a slave without a register port, as its strobe presents it at an edge.
struct Access {
    bool read;
    bool write;
    unsigned index;
    IData d;
};

// Turns the byte address into a register index and splits the strobe by direction, so read and
// write are never both true. Offset 0x2C gives index 11 with the GPIO's mask 0x1F, but 3 with the
// mask 7 of the counter and watchdog. The index is filled in even without a strobe, so test read
// or write first.
Access access_of(const Vtestbench_amba_apb0_peripherals& a, CData strobe, unsigned index_mask) {
    const bool s = strobe & 1;
    const bool w = a.apb_pwrite & 1;
    return {s && !w, s && w, (a.apb_paddr >> 2) & index_mask, a.apb_pwdata};
}

// ---- GPIO ----

void gpio_reset(Vtestbench_amba_apb0_peripherals& a) {
    a.gpio_oe_reg = 0;
    a.gpio_out_reg = 0;
    a.gpio_polarity = 0;
    a.gpio_irq_en0 = 0;
    a.gpio_irq_en1 = 0;
    a.gpio_irq_flag0 = 0;
    a.gpio_irq_flag1 = 0;
    a.gpio_irq = 0;
    a.gpio_irq_mask = irq_mask_reset::kGpio;
    a.gpio_spare_bit = 0;
    a.gpio_reg15 = 0;
    a.gpio_reg16 = 0;
    a.gpio_irq_mode_lo = a.gpio_irq_mode_hi = 0;
    a.gpio_pull_lo = a.gpio_pull_hi = 0;
    a.gpio_pad_opt_lo = a.gpio_pad_opt_hi = 0;
    a.gpio_func_lo = a.gpio_func_hi = 0;
    a.gpio_prdata = 0;
    a.pin_sync1 = 0;
    a.pin_sync2 = 0;
    // The edge detectors start with "was high" for rising and "was low" for falling, so that
    // leaving reset produces no edge by itself.
    a.pin_rise_prev = kPins;
    a.pin_fall_prev = 0;
    a.gpio_pad_cfg0 = a.gpio_pad_cfg1 = a.gpio_pad_cfg2 = a.gpio_pad_cfg3 = 0;
    a.pin_func_sel[0] = a.pin_func_sel[1] = a.pin_func_sel[2] = 0;
}

// The set, clear and toggle indices (1-3 and 5-7) have no value of their own and read as 0, like
// the unused ones.
IData gpio_read(const Vtestbench_amba_apb0_peripherals& a, unsigned index) {
    switch (index) {
    case 0: return a.gpio_oe_reg;
    case 4: return a.gpio_out_reg;
    case 8: return a.gpio_in_sync;
    case 9: return a.gpio_irq_en0;
    case 10: return a.gpio_irq_en1;
    case 11: return (a.gpio_irq_flag1 & 1u) << 1 | (a.gpio_irq_flag0 & 1u);
    case 12: return 0x03180000u | (a.gpio_spare_bit & 1u);
    case 13: return irq_mask_read(a.gpio_irq_mask);
    case 14: return a.gpio_polarity;
    case 15: return a.gpio_reg15;
    case 16: return a.gpio_reg16;
    case 17: return a.gpio_irq_mode_lo;
    case 18: return a.gpio_irq_mode_hi;
    case 21: return a.gpio_pull_lo;
    case 22: return a.gpio_pull_hi;
    case 23: return a.gpio_pad_opt_lo;
    case 24: return a.gpio_pad_opt_hi;
    case 25: return a.gpio_func_lo;
    case 26: return a.gpio_func_hi;
    default: return 0;
    }
}

// Each of the output-enable and output registers has four write forms: load, set, clear and
// toggle. With 0x0F in the register, writing 0x3C gives 0x3C, 0x3F, 0x03 and 0x33 in that order.
void gpio_write(Vtestbench_amba_apb0_peripherals& a, unsigned index, IData d) {
    const IData p = d & kPins;
    // The high words carry two bits for each of pins 16-23, hence 16 bits.
    const IData h = d & 0xFFFF;
    switch (index) {
    case 0: a.gpio_oe_reg = p; break;
    case 1: a.gpio_oe_reg |= p; break;
    case 2: a.gpio_oe_reg &= ~p; break;
    case 3: a.gpio_oe_reg ^= p; break;
    case 4: a.gpio_out_reg = p; break;
    case 5: a.gpio_out_reg |= p; break;
    case 6: a.gpio_out_reg &= ~p; break;
    case 7: a.gpio_out_reg ^= p; break;
    case 9: a.gpio_irq_en0 = p; break;
    case 10: a.gpio_irq_en1 = p; break;
    case 12: a.gpio_spare_bit = d & 1; break;
    case 13: a.gpio_irq_mask = irq_mask_write(d); break;
    case 14: a.gpio_polarity = p; break;
    case 15: a.gpio_reg15 = p; break;
    case 16: a.gpio_reg16 = p; break;
    case 17: a.gpio_irq_mode_lo = d; break;
    case 18: a.gpio_irq_mode_hi = h; break;
    case 21: a.gpio_pull_lo = d; break;
    case 22: a.gpio_pull_hi = h; break;
    case 23: a.gpio_pad_opt_lo = d; break;
    case 24: a.gpio_pad_opt_hi = h; break;
    case 25: a.gpio_func_lo = d; break;
    case 26: a.gpio_func_hi = h; break;
    default: break;  // register 11 is handled with the flags; 8, 19, 20, 27-31 ignore writes
    }
}

// One clock edge of the GPIO. Pin fields and events come from gpio_fields and gpio_pin_cells as
// they stood after the previous edge. A rising pin reaches pin_sync1 at edge 1, pin_sync2 at edge
// 2, its flag at edge 3 and gpio_irq at edge 4.
void gpio_step(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const Access acc = access_of(a, a.gpio_reg_strobe, 0x1F);
    // Values before the edge.
    const IData gpio_in = vlSymsp->TOPp->gpio_in & kPins;
    const IData event = a.gpio_event & kPins;
    const CData flag0 = a.gpio_irq_flag0 & 1;
    const CData flag1 = a.gpio_irq_flag1 & 1;
    // The enables and the polarity are copied here because gpio_write below may change them, and
    // the new values must not act until the next edge.
    const IData en0 = a.gpio_irq_en0;
    const IData en1 = a.gpio_irq_en1;
    const IData sync1 = a.pin_sync1;
    const IData sync2 = a.pin_sync2;
    const IData polarity = a.gpio_polarity;
    const IData rise_en = a.pin_rise_en;
    const IData fall_en = a.pin_fall_en;
    const IData pull_on = a.pin_pull_on;
    const IData pull_up = a.pin_pull_up;
    const IData keep = a.pin_keep;
    // The option's two bits cross over: bit 1 goes to gpio_pad_cfg0 and bit 0 to gpio_pad_cfg1.
    const IData opt0 = pin_fields::plane(a.gpio_pad_opt, 1);
    const IData opt1 = pin_fields::plane(a.gpio_pad_opt, 0);
    // Register access.
    a.gpio_prdata = acc.read ? gpio_read(a, acc.index) : 0;
    if (acc.write) gpio_write(a, acc.index, acc.d);
    // Interrupt flags: a write of register 11 clears, and sets nothing at that edge.
    if (acc.write && acc.index == 11) {
        // Writing 1 clears and writing 0 keeps: a write of 2 clears flag 1 and leaves flag 0. If a
        // level event is still present, the next edge sets the flag again.
        a.gpio_irq_flag0 = flag0 & !(acc.d & 1);
        a.gpio_irq_flag1 = flag1 & !((acc.d >> 1) & 1);
    } else {
        if (event & en0) a.gpio_irq_flag0 = 1;
        if (event & en1) a.gpio_irq_flag1 = 1;
    }
    // Built from the flags before the edge, so the request rises and falls one clock after them.
    a.gpio_irq = flag0 | flag1;
    // Pin-cell flip-flops.
    a.pin_sync1 = (gpio_in ^ polarity) & kPins;
    a.pin_sync2 = sync1;
    // A pin with rising detection off is recorded as high, and the next line records a pin with
    // falling detection off as low. Turning detection on therefore reports no edge for a level the
    // pin already had.
    a.pin_rise_prev = (~rise_en | sync2) & kPins;
    a.pin_fall_prev = fall_en & sync2;
    a.gpio_pad_cfg0 = opt0;
    a.gpio_pad_cfg1 = opt1;
    // With the pull on, exactly one of cfg2 and cfg3 is set for a pin. A keeper pin follows its
    // present raw level, so a high pin gets cfg2 = 1 and cfg3 = 0; other pins follow pin_pull_up.
    a.gpio_pad_cfg2 = pull_on & ((keep & gpio_in) | (~keep & pull_up)) & kPins;
    a.gpio_pad_cfg3 = pull_on & ((keep & ~gpio_in) | (~keep & ~pull_up)) & kPins;
    unsigned sel[3];
    // Eight pins with three select bits each make 24 bits, so three groups fill the 72-bit vector.
    for (unsigned g = 0; g < 3; ++g) sel[g] = pin_fields::gather3(pin_fields::load8(a.pin_alt_in_sel + 8 * g));
    pin_fields::join72(a.pin_func_sel, sel);
}

// ---- 24-bit counter ----

void counter_reset(Vtestbench_amba_apb0_peripherals& a) {
    a.counter_en = a.counter_irq_en = a.counter_freeze_en = 0;
    a.counter_count = 0;
    a.counter_compare = 0;
    a.counter_prescale = 0;
    a.counter_flag = 0;
    a.counter_irq_mask = irq_mask_reset::kCounter;
    a.counter_prescale_count = 0;
    a.counter_tick = 0;
    a.counter_tick_d = 0;
    // Count and compare are both 0 after reset, so the match must start as true.
    a.counter_match = 1;
    a.counter_irq_pending = 0;
    a.counter_irq = 0;
    a.counter_prdata = 0;
}

IData counter_read(const Vtestbench_amba_apb0_peripherals& a, unsigned index) {
    switch (index) {
    case 0: return (a.counter_en & 1u) | (a.counter_irq_en & 1u) << 1 | (a.counter_freeze_en & 1u) << 31;
    case 1: return a.counter_count;
    case 2: return a.counter_compare;
    case 3: return a.counter_prescale;
    case 4: return a.counter_flag & 1u;
    case 5: return irq_mask_read(a.counter_irq_mask);
    default: return 0;
    }
}

// One clock edge of the counter: the prescaler makes a tick, the tick moves the count, and a match
// soon after a tick raises the flag. Decisions use the values from before the edge, so a newly
// written enable or prescale acts from the next one.
void counter_step(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const Access acc = access_of(a, a.counter_reg_strobe, 7);
    // Values before the edge.
    const bool en = a.counter_en & 1;
    const bool irq_en = a.counter_irq_en & 1;
    const bool frozen = (a.counter_freeze_en & 1) && (vlSymsp->core.ocd_freeze & 1);
    const bool tick = a.counter_tick & 1;
    const bool tick_d = a.counter_tick_d & 1;
    const bool match = a.counter_match & 1;
    const bool pending = a.counter_irq_pending & 1;
    const SData prescale = a.counter_prescale;
    const SData prescale_count = a.counter_prescale_count;
    const IData count = a.counter_count;

    // Read before the flag is touched, because reading index 4 can clear it below and the reader
    // must still get the old value.
    a.counter_prdata = acc.read ? counter_read(a, acc.index) : 0;
    if (acc.write) {
        switch (acc.index) {
        case 0:
            a.counter_en = acc.d & 1;
            a.counter_irq_en = (acc.d >> 1) & 1;
            a.counter_freeze_en = (acc.d >> 31) & 1;
            break;
        case 2: a.counter_compare = acc.d & 0xFFFFFF; break;
        case 3: a.counter_prescale = static_cast<SData>(acc.d); break;
        case 5: a.counter_irq_mask = irq_mask_write(acc.d); break;
        default: break;
        }
    }
    // Prescaler.
    if (!en || frozen) {
        a.counter_tick = 0;
        a.counter_prescale_count = 0;
    } else if (prescale_count == prescale) {
        a.counter_tick = 1;
        a.counter_prescale_count = 0;
    } else {
        a.counter_tick = 0;
        a.counter_prescale_count = static_cast<SData>(prescale_count + 1);
    }
    a.counter_tick_d = tick;
    // Count: a write wins over counting.
    if (acc.write && acc.index == 1) {
        a.counter_count = acc.d & 0xFFFFFF;
    } else if (en && tick) {
        // The compare value is itself counted, so a period is compare + 1 ticks. Compare 3 gives
        // 0, 1, 2, 3, 0; with prescale 2 that is 4 * 3 = 12 clocks. A count above the compare
        // value runs on to 0xFFFFFF and wraps to 0.
        a.counter_count = match ? 0 : ((count + 1) & 0xFFFFFF);
    }
    // Uses the count and compare just written, so the next edge sees a match that fits both.
    a.counter_match = a.counter_count == a.counter_compare;
    // Flag and pending interrupt.
    const bool event = match && tick_d;
    // The order sets the priority: writing 1 clears the flag even against a new event, while a
    // read clears it only when no event arrives at the same edge, so that event is not lost.
    if (acc.write && acc.index == 4 && (acc.d & 1)) {
        a.counter_flag = 0;
        a.counter_irq_pending = 0;
    } else if (!en || (acc.read && acc.index == 4 && !event)) {
        a.counter_flag = 0;
        a.counter_irq_pending = 0;
    } else if (event) {
        a.counter_flag = 1;
        a.counter_irq_pending = irq_en;
    } else {
        // Turning the interrupt enable off drops the pending request but leaves the flag readable.
        a.counter_irq_pending = pending && irq_en;
    }
    a.counter_irq = pending;
}

// ---- Watchdog ----

void watchdog_reset(Vtestbench_amba_apb0_peripherals& a) {
    a.wdt_wren = 0;
    a.wdt_en = a.wdt_window_en = a.wdt_freeze_en = 0;
    a.wdt_count = 0;
    a.wdt_timeout = 0xFFFFF;
    a.wdt_window = 0;
    a.wdt_prescale = 0;
    a.wdt_wren_timer = 0;
    a.wdt_wren_active = 0;
    a.wdt_prescale_count = 0;
    a.wdt_tick = 0;
    // The watchdog starts in the closed part of its window. The two comparisons below agree with
    // count 0, timeout 0xFFFFF and window 0.
    a.wdt_closed = 1;
    a.wdt_timeout_reached = 0;
    a.wdt_window_reached = 1;
    a.wdt_reset_req = 0;
    a.wdt_prdata = 0;
}

IData watchdog_read(const Vtestbench_amba_apb0_peripherals& a, unsigned index) {
    switch (index) {
    case 0: return a.wdt_wren & 0xFu;
    case 1: return (a.wdt_en & 1u) | (a.wdt_window_en & 1u) << 1 | (a.wdt_freeze_en & 1u) << 31;
    case 2: return a.wdt_count;
    case 3: return a.wdt_timeout;
    case 4: return a.wdt_window;
    case 5: return a.wdt_prescale;
    default: return 0;
    }
}

// One clock edge of the watchdog. It uses the comparisons left by counter_watchdog_compares, which
// must run again after the count, timeout or window changes and before the next edge.
void watchdog_step(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const Access acc = access_of(a, a.wdt_reg_strobe, 7);
    // Values before the edge.
    const unsigned wren = a.wdt_wren & 0xF;
    const bool en = a.wdt_en & 1;
    const bool window_en = a.wdt_window_en & 1;
    const bool frozen = (a.wdt_freeze_en & 1) && (vlSymsp->core.ocd_freeze & 1);
    const bool tick = a.wdt_tick & 1;
    const bool closed = a.wdt_closed & 1;
    const bool timeout_reached = a.wdt_timeout_reached & 1;
    const bool window_reached = a.wdt_window_reached & 1;
    const SData prescale = a.wdt_prescale;
    const SData prescale_count = a.wdt_prescale_count;
    const IData count = a.wdt_count;

    // Read data: a read of index 6 or 7 leaves it as it was.
    if (acc.read) {
        if (acc.index < 6) a.wdt_prdata = watchdog_read(a, acc.index);
    } else {
        a.wdt_prdata = 0;
    }
    // Protected registers, each behind its bit of the write enables.
    if (acc.write) {
        switch (acc.index) {
        case 1:
            // The enables are those from before the edge, so unlocking takes an earlier write to
            // index 0. Bits 0 to 3 guard registers 1, 3, 4 and 5; the count at index 2 needs no
            // unlocking.
            if (wren & 1) {
                a.wdt_en = acc.d & 1;
                a.wdt_window_en = (acc.d >> 1) & 1;
                a.wdt_freeze_en = (acc.d >> 31) & 1;
            }
            break;
        case 3: if (wren & 2) a.wdt_timeout = acc.d & 0xFFFFF; break;
        case 4: if (wren & 4) a.wdt_window = acc.d & 0xFFFFF; break;
        case 5: if (wren & 8) a.wdt_prescale = static_cast<SData>(acc.d); break;
        default: break;
        }
    }
    // Write-enable window.
    if (acc.write && acc.index == 0) {
        // The timer falls from 31 to 0 in 31 edges and the next one clears the enables, so
        // protected writes pass at the 32 edges after this one. Another write to index 0 starts
        // the time again, and a freeze pauses it.
        a.wdt_wren = acc.d & 0xF;
        a.wdt_wren_timer = 0x1F;
        a.wdt_wren_active = 1;
    } else if ((a.wdt_wren_active & 1) && !frozen) {
        if (a.wdt_wren_timer == 0) {
            a.wdt_wren = 0;
            a.wdt_wren_active = 0;
        } else {
            a.wdt_wren_timer = static_cast<CData>(a.wdt_wren_timer - 1);
        }
    }
    // Prescaler.
    if (!en || frozen) {
        a.wdt_tick = 0;
    } else if (prescale_count == prescale) {
        a.wdt_tick = 1;
        a.wdt_prescale_count = 0;
    } else {
        a.wdt_tick = 0;
        a.wdt_prescale_count = static_cast<SData>(prescale_count + 1);
    }
    // Count and reset request.
    if (acc.write && acc.index == 2) {
        // Any write to the count is a feed, and the written value is where counting resumes. It
        // wins over a tick at the same edge.
        a.wdt_count = acc.d & 0xFFFFF;
        if (window_en && en && closed) {
            a.wdt_reset_req = 1;  // fed too early
        } else {
            // An accepted feed closes the window again and withdraws the reset request. After a
            // feed that came too early, the request stays until an accepted feed or until the
            // watchdog is disabled.
            a.wdt_closed = 1;
            a.wdt_reset_req = 0;
        }
    } else if (!en) {
        a.wdt_reset_req = 0;
    } else if (tick) {
        if (window_en && closed) {
            // The window is timed first and the timeout then starts from 0. With window 5 and
            // timeout 10, five ticks bring the count to 5, the sixth opens the window and zeroes
            // the count, ten more reach 10 and the next one requests the reset: 17 ticks without a
            // feed.
            if (window_reached) {
                a.wdt_count = 0;
                a.wdt_closed = 0;
            } else {
                a.wdt_count = (count + 1) & 0xFFFFF;
            }
        } else if (timeout_reached) {
            // The count stops here, so the timeout stays reached and the request holds.
            a.wdt_reset_req = 1;
        } else {
            a.wdt_count = (count + 1) & 0xFFFFF;
        }
    }
}

// The DMA's memory-bus master, the DMA interrupt request and the interrupt-line register.
void dma_master_and_lines(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    dma_master_step(vlSymsp);
    unsigned flags = 0;
    for (CData v : a.dma_flag_vec) flags |= v;
    // Bits 0-2 of any vector entry raise the interrupt; higher bits do not.
    a.dma_irq = (flags & 7) != 0;
    // The lines as the core receives them: irq_or of the previous pass, registered.
    a.irq_lines = static_cast<SData>(a.irq_or & 0x7FFF);
}

}  // namespace

// The counter tests for equality, while the watchdog tests for "at least", so lowering a timeout
// below the running count still counts as reached.
void counter_watchdog_compares(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    a.counter_match = a.counter_count == a.counter_compare;
    a.wdt_timeout_reached = a.wdt_timeout <= a.wdt_count;
    a.wdt_window_reached = a.wdt_window <= a.wdt_count;
}

// Run this after gpio_step and before gpio_pin_cells, which reads the unpacked fields and the
// edges made here. Each pin has two bits in a low or high word: pin 17 is the second pin of the
// high word, so its field is bits 3:2 there.
void gpio_fields(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    // Pins 0-15 from the low words, pins 16-23 from the high ones, eight pins per step.
    auto unpack = [](CData* fields, IData lo, IData hi) {
        pin_fields::store8(fields, pin_fields::spread2(lo & 0xFFFF));
        pin_fields::store8(fields + 8, pin_fields::spread2(lo >> 16));
        pin_fields::store8(fields + 16, pin_fields::spread2(hi & 0xFFFF));
    };
    unpack(a.gpio_irq_mode, a.gpio_irq_mode_lo, a.gpio_irq_mode_hi);
    unpack(a.gpio_pull, a.gpio_pull_lo, a.gpio_pull_hi);
    unpack(a.gpio_pad_opt, a.gpio_pad_opt_lo, a.gpio_pad_opt_hi);
    unpack(a.gpio_func, a.gpio_func_lo, a.gpio_func_hi);
    const IData rise_en = pin_fields::plane(a.gpio_irq_mode, 0);
    const IData fall_en = pin_fields::plane(a.gpio_irq_mode, 1);
    a.pin_rise_en = rise_en;
    a.pin_fall_en = fall_en;
    a.gpio_in_sync = a.pin_sync2 & kPins;
    // An edge lasts one clock, since the next gpio_step copies the new level into the
    // previous-level register.
    a.pin_rise = a.pin_sync2 & rise_en & ~a.pin_rise_prev & kPins;
    a.pin_fall = ~a.pin_sync2 & fall_en & a.pin_fall_prev & kPins;
    a.gpio_reg15_out = a.gpio_reg15 & kPins;
    a.gpio_reg16_out = a.gpio_reg16 & kPins;
}

void gpio_pin_inputs(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    a.gpio_pin_in = (vlSymsp->TOPp->gpio_in ^ a.gpio_polarity) & kPins;
    // The SPI masters' data in: their own data out in loop-back, else their pin.
    for (unsigned k = 0; k < 2; ++k) {
        const SpiRegs& spi = a.spi[k];
        a.spi_miso_in[k] = (spi.spi_loopback & 1) ? (spi.spi_mosi_out & 1) : ((vlSymsp->TOPp->spi_miso >> k) & 1);
    }
}

// Splits each vector into three groups of eight pins and gives every pin a byte holding its three
// bits. Pin 10 lies in group 1 at byte 2, as 8 * 1 + 2 = 10.
void gpio_pin_mux_unpack(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const Vtestbench_tlproc_simulator_top& top = vlSymsp->simtop;
    unsigned oe[3], out[3];
    pin_fields::split72(top.pin_alt_oe, oe);
    pin_fields::split72(top.pin_alt_out, out);
    for (unsigned g = 0; g < 3; ++g) {
        pin_fields::store8(a.pin_alt_en + 8 * g, pin_fields::spread3(oe[g]));
        pin_fields::store8(a.pin_alt_data + 8 * g, pin_fields::spread3(out[g]));
    }
}

// The pin cells, as bit planes (bit p = pin p): each pin's function selects the GPIO registers
// (function 0) or alternate function f's enable and data (bit f-1 of its alternate fields).
void gpio_pin_cells(Vtestbench__Syms* __restrict vlSymsp) {
    using pin_fields::kByteLsb;
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const IData f0 = pin_fields::plane(a.gpio_func, 0), f1 = pin_fields::plane(a.gpio_func, 1);
    // The four masks do not overlap, so for each pin exactly one source passes through select. The
    // complements also set bits above pin 23, which the final mask removes.
    const IData gpio = ~f0 & ~f1, alt1 = f0 & ~f1, alt2 = ~f0 & f1, alt3 = f0 & f1;
    auto select = [&](IData reg, const CData* alt) {
        return ((gpio & reg) | (alt1 & pin_fields::plane(alt, 0)) | (alt2 & pin_fields::plane(alt, 1)) |
                (alt3 & pin_fields::plane(alt, 2))) & kPins;
    };
    const IData oe = select(a.gpio_oe_reg, a.pin_alt_en);
    const IData data = select(a.gpio_out_reg, a.pin_alt_data);
    // Alternate-input selects: the one-hot bit of the function, where that function does not drive.
    for (unsigned g = 0; g < 3; ++g) {
        const std::uint64_t f = pin_fields::load8(a.gpio_func + 8 * g);
        const std::uint64_t b0 = f & kByteLsb, b1 = (f >> 1) & kByteLsb;
        // Works on eight pins at once, one per byte. Functions 1, 2 and 3 become 1, 2 and 4, and
        // function 0 becomes 0; no result exceeds 4, so nothing spills into the next pin's byte.
        // Function 3 with its own enable (bit 2) set ends as 4 & ~4 = 0.
        const std::uint64_t onehot = (b0 & ~b1) | ((b1 & ~b0) << 1) | ((b0 & b1) << 2);
        pin_fields::store8(&a.pin_alt_in_sel[8 * g], onehot & ~pin_fields::load8(a.pin_alt_en + 8 * g));
    }
    // Events by interrupt mode: 0 level low, 1 rising, 2 falling, 3 both edges.
    const IData m0 = pin_fields::plane(a.gpio_irq_mode, 0), m1 = pin_fields::plane(a.gpio_irq_mode, 1);
    // Mode 3 needs no term of its own: both mode bits are set, so the rising and falling terms
    // apply together.
    const IData ev = (~m0 & ~m1 & ~a.pin_sync2) | (m0 & a.pin_rise) | (m1 & a.pin_fall);
    // Pad mode: pull-up and pull-down only while undriven; the keeper always.
    const IData p0 = pin_fields::plane(a.gpio_pull, 0), p1 = pin_fields::plane(a.gpio_pull, 1);
    const IData keep = p0 & p1;
    a.pin_oe = oe;
    a.pin_data = data;
    // A driven pin raises no event, so the chip's own output cannot interrupt it.
    a.gpio_event = ev & ~oe & kPins;
    // Pull field 1 turns the pull on upwards, 2 turns it on with pin_pull_up at 0, and 3 is the
    // keeper. gpio_step registers the result into the pad configuration at the next edge.
    a.pin_pull_on = (keep | (~oe & (p0 | p1))) & kPins;
    a.pin_pull_up = ~oe & p0 & ~p1 & kPins;
    a.pin_keep = keep;
    a.gpio_oe = oe;
    // The polarity also inverts outputs, those of alternate functions included, because it is
    // applied after the selection. pin_data keeps the level before inversion.
    a.gpio_out = (data ^ a.gpio_polarity) & kPins;
}

// The shared block's steps, each its own step of the pass (pos clk, neg periph_rstn), in the order
// the shared block ran them; the activity layer (tools/schedule/designs/periph.sets) skips them.
void Vtestbench_amba_apb0_peripherals::_sequent__apb0__gpio(Vtestbench__Syms* __restrict vlSymsp) {
    // Reset is active low and replaces the step entirely, so no register access or pin sample is
    // taken while it is held.
    if (!(vlSymsp->periph.periph_rstn & 1)) gpio_reset(vlSymsp->apb0);
    else gpio_step(vlSymsp);
}

void Vtestbench_amba_apb0_peripherals::_sequent__apb0__counter(Vtestbench__Syms* __restrict vlSymsp) {
    if (!(vlSymsp->periph.periph_rstn & 1)) counter_reset(vlSymsp->apb0);
    else counter_step(vlSymsp);
}

void Vtestbench_amba_apb0_peripherals::_sequent__apb0__watchdog(Vtestbench__Syms* __restrict vlSymsp) {
    if (!(vlSymsp->periph.periph_rstn & 1)) watchdog_reset(vlSymsp->apb0);
    else watchdog_step(vlSymsp);
}

void Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_master_lines(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    if (!(vlSymsp->periph.periph_rstn & 1)) {
        // The master's reset does not cover the interrupt request and the line register, so they
        // are cleared here.
        dma_master_reset(vlSymsp);
        a.dma_irq = 0;
        a.irq_lines = 0;
    } else {
        dma_master_and_lines(vlSymsp);
    }
}

// Belongs after the counter and watchdog steps, so that their next edge finds comparisons of the
// new counts.
void Vtestbench_amba_apb0_peripherals::_sequent__apb0__counter_watchdog_compares(Vtestbench__Syms* __restrict vlSymsp) {
    counter_watchdog_compares(vlSymsp);
}

void Vtestbench_amba_apb0_peripherals::_sequent__apb0__gpio_fields(Vtestbench__Syms* __restrict vlSymsp) {
    gpio_fields(vlSymsp);
}

void Vtestbench_amba_apb0_peripherals::_combo__apb0__pin_inputs(Vtestbench__Syms* __restrict vlSymsp) {
    gpio_pin_inputs(vlSymsp);
    dma_fetch_selects(vlSymsp);
}

// The activity layer (tools/schedule/designs/gpio.sets) skips it while its vectors stay.
void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__pin_mux_unpack(Vtestbench__Syms* __restrict vlSymsp) {
    gpio_pin_mux_unpack(vlSymsp);
}

// Needs the results of both gpio_fields and gpio_pin_mux_unpack; with stale ones, the next
// gpio_step would register old events, pulls and input selects.
void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__gpio_pin_cells(Vtestbench__Syms* __restrict vlSymsp) {
    gpio_pin_cells(vlSymsp);
}
