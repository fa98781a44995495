// The I2C master: register block, line synchronisers, glitch filters and bus monitor, the byte
// engine that moves bits on SCL and SDA, the register port with its owner arbitration and the
// two DMA handshakes. One clocked block updates everything from the values before the edge.
#include "Vtestbench__Syms.h"
#include "apb/apb_bus.h"
#include "serial/serial_bits.h"

namespace {

using serial::bit;
using serial::put_bit;

// A register's index is bits 5 to 2 of its APB address, so kByteCount, index 5, sits at byte
// offset 0x14. Indices 12 to 15 read as 0 and ignore writes.
enum : unsigned {
    kStatus = 0, kControl = 1, kCommand = 2, kPrescale = 3, kTiming = 4, kByteCount = 5, kAddress = 6,
    kTxData = 7, kRxData = 8, kIntEnable = 9, kIrqMask = 10, kFilter = 11,
};

// Byte engine states.
enum : unsigned {
    // The numeric order matters. 1 to 4 are tested as one range of hold states and 6 to 14 as one
    // range of bit states, and anything above kStart10 makes the engine release the bus. A state
    // added inside or beyond these ranges changes those tests.
    kIdle = 0, kHoldAddrNack = 1, kHoldWrite = 2, kHoldDataNack = 3, kHoldRead = 4, kStart = 5,
    kTxAddr10 = 6, kTxAddr = 7, kAckAddr10 = 8, kAckAddr = 9, kTxByte = 10, kAckByte = 11, kRxByte = 12,
    kSendAck = 13, kSendLastAck = 14, kStop = 15, kRepStart = 16, kTxAddr10Read = 17, kAckAddr10Read = 18,
    kRepStart10 = 19, kStart10 = 20,
};

// In these states the top bit of the shift register drives SDA. In the acknowledge and receive
// states SDA belongs to the other side or carries a single acknowledge bit.
bool transmit_state(unsigned s) { return s == kTxAddr10 || s == kTxAddr || s == kTxByte || s == kTxAddr10Read; }
// States 17 and 18 lie outside the 6 to 14 range and are named one by one.
bool bit_state(unsigned s) { return (s >= kTxAddr10 && s <= kSendLastAck) || s == kTxAddr10Read || s == kAckAddr10Read; }

// Phases each state may be in; any other phase releases the bus.
bool phase_used(unsigned s, unsigned p) {
    // Phase 3 of the idle state passes this test, but engine_body releases the bus on it
    // explicitly.
    if (s == kIdle) return p == 1 || p == 6 || p == 3;
    // Phase 2 times the SCL low period; phase 0 is the open-ended wait in which the decision is
    // repeated every clock.
    if (s >= kHoldAddrNack && s <= kHoldRead) return p == 2 || p == 0;
    if (s == kStart || s == kStart10) return p == 6 || p == 4;
    if (s == kStop) return p == 2 || p == 3 || p == 6;
    if (s == kRepStart || s == kRepStart10) return p == 2 || p == 6;
    // The phases run 2, 3, 5, 4 within a bit: SCL is low in 2 and 3, released in 5 and pulled low
    // again for 4.
    if (bit_state(s)) return p == 2 || p == 3 || p == 5 || p == 4;
    return false;
}

// Bits 1..0 hold the bus state, bits 9..8 the pending command and bit 7 is derived from the engine
// state. Straight after reset only tx_empty is set, so the word is 0x8. Building the word clears
// nothing; the status_read strobe does that on the clock edge.
IData status_word(const I2cMasterRegs& u) {
    const unsigned waiting = u.i2c_master_state >= kHoldAddrNack && u.i2c_master_state <= kHoldRead;
    return u.i2c_master_bus_state | (u.i2c_master_stop_done << 2) | (u.i2c_master_tx_empty << 3) |
           (u.i2c_master_rx_full << 4) | (u.i2c_master_bus_owner << 5) | (u.i2c_master_arb_lost << 6) |
           (waiting << 7) | (u.i2c_master_cmd << 8) | (u.i2c_master_nacked << 10) |
           (u.i2c_master_addr_acked << 11) | (u.i2c_master_data_acked << 12) |
           (u.i2c_master_addr_nacked << 13) | (u.i2c_master_data_nacked << 14);
}

// Called with the values from before the edge, so a read never sees a change made on the same
// edge. Fields come back in the layout they are written in: writing 0xA1 to kAddress stores rw 1
// and address 0x50, and reads back as 0xA1.
IData read_register(const I2cMasterRegs& u, unsigned index) {
    switch (index) {
    case kStatus: return status_word(u);
    case kControl:
        return u.i2c_master_enable | (u.i2c_master_addr10 << 1) | (u.i2c_master_count_down << 2) |
               (u.i2c_master_auto_ack << 3) | (u.i2c_master_auto_stop << 4);
    case kCommand: return u.i2c_master_cmd | (u.i2c_master_ack_next << 2) | (u.i2c_master_ack_last << 3);
    case kPrescale: return u.i2c_master_prescale;
    case kTiming: return u.i2c_master_timing;
    case kByteCount: return u.i2c_master_byte_count;
    case kAddress: return u.i2c_master_rw | (static_cast<IData>(u.i2c_master_addr) << 1);
    case kTxData: return u.i2c_master_tx_data;
    case kRxData: return u.i2c_master_rx_data;
    case kIntEnable: return u.i2c_master_int_enable;
    case kIrqMask: return static_cast<IData>(u.i2c_master_irq_mask) << 1;
    case kFilter: return u.i2c_master_filter_len;
    default: return 0;
    }
}

// Everything is cleared first, then the fields whose resting value is 1 are set. Both lines must
// start released and the previous levels high, or the bus monitor could take the first samples for
// a START or STOP.
void i2c_master_reset(I2cMasterRegs& u) {
    u = I2cMasterRegs{};
    u.i2c_master_sda_o = 1;
    u.i2c_master_scl_o = 1;
    u.i2c_master_tx_empty = 1;
    u.i2c_master_dma_tx_empty = 1;
    u.i2c_master_vote_one = 1;
    u.i2c_master_pready = 1;
    u.i2c_master_port_apb = 1;
    u.i2c_master_phase = 1;
    u.i2c_master_irq_mask = 0x2000;
    u.i2c_master_scl_hist = u.i2c_master_sda_hist = 0x3FF;
    u.i2c_master_scl_filt = u.i2c_master_sda_filt = 1;
    u.i2c_master_scl_filt_next = u.i2c_master_sda_filt_next = 1;
    u.i2c_master_scl_prev = u.i2c_master_sda_prev = 1;
    // Starting at 1 keeps the first clocks from counting as a rising edge of arb_seen, which is
    // what sets arb_lost.
    u.i2c_master_arb_prev = 1;
}

// The engine's release: both lines free, idle, the transfer forgotten.
void release(I2cMasterRegs& n) {
    // The pending flags for address, data and command are left alone. An address whose byte was
    // cut short by lost arbitration is therefore still pending, and the idle state starts it again
    // once the bus state returns to 1.
    n.i2c_master_sda_o = n.i2c_master_scl_o = 1;
    n.i2c_master_state = kIdle;
    n.i2c_master_phase = 1;
    n.i2c_master_phase_count = 0;
    n.i2c_master_level_ok = 0;
    n.i2c_master_arb_check = 0;
    n.i2c_master_bus_owner = 0;
    n.i2c_master_rx_pending = 0;
    n.i2c_master_bit_count = 0;
    n.i2c_master_read_dir = 0;
    n.i2c_master_addr_latch = 0;
}

// One filtered line: histories, registered output and the result for the next edge.
void filter_line(const I2cMasterRegs& o, I2cMasterRegs& n, SData o_hist, CData o_sync2, CData o_filt_next,
                 CData new_sync2, SData& hist, CData& filt, CData& filt_next) {
    // While the filter is off the history is held at all ones, so switching it on begins from a
    // high line instead of stale samples.
    hist = o.i2c_master_filter_on ? static_cast<SData>(((o_hist << 1) | o_sync2) & 0x3FF) : 0x3FF;
    filt = o.i2c_master_filter_on ? o_filt_next : 1;
    // The length comes from the new state, so a length written on this edge already counts. Values
    // 11 to 15 act as 10, the depth of the history.
    const unsigned len = n.i2c_master_filter_len > 10 ? 10 : n.i2c_master_filter_len;
    if (len == 0) {
        filt_next = 1;
        return;
    }
    // The newest sample enters at bit 0 and the mask keeps the last len samples. With len 3 the
    // output goes high on 111, low on 000 and keeps its value on a mix such as 010, so a pulse
    // shorter than three clocks does not get through.
    const unsigned window = (((hist & 0x1FF) << 1) | new_sync2) & ((1U << len) - 1);
    if (window == (1U << len) - 1) filt_next = 1;
    else if (window == 0) filt_next = 0;
    else filt_next = filt;
}

// Tick counts unpacked from the timing register, t0 in the lowest byte: 0x0A050814 gives t0 20, t1
// 8, t2 5 and t3 10. t0 is loaded for phase 2, t2 for phases 3 and 4, t1 for phase 5 and t3 for
// phase 6. A count of N lasts N + 1 ticks, because the phase ends on the tick that finds the count
// at 0.
struct Timing {
    unsigned t0, t1, t2, t3;
};

// The byte engine: phases, states and their end actions.
void engine_body(const I2cMasterRegs& o, I2cMasterRegs& n) {
    const unsigned s = o.i2c_master_state;
    const unsigned ph = o.i2c_master_phase;
    const Timing t{o.i2c_master_timing & 0xFF, (o.i2c_master_timing >> 8) & 0xFF, (o.i2c_master_timing >> 16) & 0xFF,
                   o.i2c_master_timing >> 24};
    // These are the synchronised and perhaps filtered lines, not the engine's own outputs, so
    // every wait below reacts to what the bus really shows.
    const bool scl_high = o.i2c_master_scl_level, sda_high = o.i2c_master_sda_level;
    const bool scl_low = !scl_high, both_low = !scl_high && !sda_high, both_high = scl_high && sda_high;
    const bool count_up = !o.i2c_master_count_down;
    // The counter must be in count-down mode and already at 0; in count-up mode an automatic STOP
    // never happens.
    const bool auto_stop = o.i2c_master_auto_stop && o.i2c_master_count_down && o.i2c_master_byte_count == 0;

    // Counter tick of the phase timing.
    if (!o.i2c_master_level_ok) {
        // Time stands still until the awaited line level has been seen. This is how a slave that
        // stretches SCL delays the engine without using up the phase.
        n.i2c_master_tick = 0;
        n.i2c_master_prescale_count = 0;
    } else if (o.i2c_master_prescale == 0 || o.i2c_master_prescale_count == o.i2c_master_prescale) {
        // A prescale of P gives one tick every P + 1 clocks: with 3, the count runs 0, 1, 2, 3 and
        // then ticks. With 0 the tick stays on while the level is good.
        n.i2c_master_tick = 1;
        n.i2c_master_prescale_count = 0;
    } else {
        n.i2c_master_prescale_count = o.i2c_master_prescale_count + 1;
        n.i2c_master_tick = 0;
    }

    const bool sampling_state = s == kAckAddr10 || s == kAckAddr || s == kAckByte || s == kRxByte || s == kAckAddr10Read;
    // The sample counts are cleared on every clock by default; only phase 5 of a sampling state
    // carries them on, so each bit starts its vote from zero.
    n.i2c_master_low_samples = n.i2c_master_high_samples = 0;
    n.i2c_master_vote_one = 1;
    n.i2c_master_vote_one_strong = 0;

    // The engine may act only while the bus state is 2, its own. A first START is the exception:
    // it begins in bus state 1 and becomes the owner when its own SDA edge has come back through
    // the synchronisers. Lost arbitration moves the bus state to 3, and the next edge ends up
    // here.
    if (!o.i2c_master_enable || s > kStart10 ||
        (s != kIdle && !(o.i2c_master_bus_state == 2 || (s == kStart && o.i2c_master_bus_state == 1))) ||
        !phase_used(s, ph) || (s == kIdle && ph == 3)) {
        // A STOP cut off in its last phase still reports its event, so stop_done is set even
        // though the normal end of the phase is not reached.
        if (s == kStop && ph == 6 && o.i2c_master_enable) n.i2c_master_ev_stop = 1;
        release(n);
        return;
    }

    // With level_ok set, the phase starts timing at once; with it clear, the awaited level must be
    // seen first.
    auto enter = [&](unsigned phase, unsigned count, bool level_ok) {
        n.i2c_master_phase = phase;
        n.i2c_master_phase_count = count;
        n.i2c_master_level_ok = level_ok;
    };
    // This only raises a pulse; byte_count itself moves on the following edge. Code that decides
    // on the same clock still sees the old count.
    auto count_step = [&]() {
        if (count_up) n.i2c_master_count_inc = 1;
        else n.i2c_master_count_dec = 1;
    };
    // The shift register is copied into rx_data one edge after rx_load, so it must hold still for
    // that clock. While rx_full is set the byte simply stays pending.
    auto deliver_waiting = [&]() {
        if (o.i2c_master_rx_pending && !o.i2c_master_rx_full) {
            n.i2c_master_rx_load = 1;
            n.i2c_master_rx_pending = 0;
            count_step();
        }
    };
    // Used where SCL has only just gone low, so the full low time of phase 2 is still to be
    // served.
    auto stop_now = [&]() {
        n.i2c_master_sda_o = 0;
        n.i2c_master_state = kStop;
        enter(2, t.t0, both_low);
    };
    // The byte is loaded unshifted and its top bit goes out immediately. Shifting happens at the
    // end of each SCL high phase, so the end of phase 2 drives the same bit 7 again without harm.
    auto send_tx = [&]() {
        n.i2c_master_sda_o = bit(o.i2c_master_tx_data, 7);
        n.i2c_master_shift = o.i2c_master_tx_data;
        n.i2c_master_tx_taken = 1;
        n.i2c_master_state = kTxByte;
    };
    // Used from a hold state, where the low time has already passed, so the STOP starts at phase
    // 3.
    auto hold_stop = [&]() {
        n.i2c_master_sda_o = 0;
        n.i2c_master_state = kStop;
        enter(3, t.t2, both_low);
    };
    auto rep_start = [&]() {
        n.i2c_master_sda_o = n.i2c_master_scl_o = 1;
        n.i2c_master_state = kRepStart;
        enter(6, t.t3, 0);
    };
    // Leaving a hold skips phase 2 for the same reason: SCL has been low long enough and only the
    // t2 setup time remains.
    auto bit_phase = [&](unsigned state) {
        n.i2c_master_state = state;
        enter(3, t.t2, 1);
    };
    // Clearing level_ok stops the tick, and phase 0 makes the decision code run again on every
    // clock.
    auto wait_here = [&]() { enter(0, o.i2c_master_phase_count, 0); };

    // Awaited condition of the current phase.
    bool awaited = true;
    // Each phase times from the moment its condition is first seen. Phase 5 waits for SCL to be
    // really high, phase 6 of a START for SDA to be really low, and the STOP's low phases for both
    // lines low.
    switch (ph) {
    case 2: awaited = s == kStop ? both_low : scl_low; break;
    case 3: awaited = s == kStop ? both_low : true; break;
    case 4: awaited = (s == kStart || s == kStart10) ? both_low : scl_low; break;
    case 5: awaited = scl_high; break;
    case 6:
        if (s == kStart || s == kStart10) awaited = !sda_high;
        else if (s == kIdle) awaited = both_high;
        else awaited = scl_high;
        break;
    default: break;
    }

    // Idle.
    if (s == kIdle) {
        n.i2c_master_sda_o = n.i2c_master_scl_o = 1;
        // Raised on every idle clock, so a continue or stop command written while no transfer runs
        // is dropped instead of acting on the next one. Command 3 still works, because soft reset
        // is detected before the pending flag is cleared.
        n.i2c_master_cmd_taken = 1;
        n.i2c_master_arb_check = 0;
        if (ph == 1) {
            deliver_waiting();
            // Bus states 0 and 3 hold the START back. bus_owner has to be set together with the
            // falling SDA, because the bus monitor uses it to tell this START from one made by
            // another master.
            if ((o.i2c_master_bus_state == 1 || o.i2c_master_bus_state == 2) && o.i2c_master_addr_pending) {
                n.i2c_master_sda_o = 0;
                n.i2c_master_bus_owner = 1;
                n.i2c_master_state = kStart;
                enter(6, t.t3, 0);
            }
            return;
        }
        // Phase 6: bus free time after a STOP.
        deliver_waiting();
        // The STOP enters this phase with level_ok already set. A pending address is not looked at
        // until the t3 count has run out and phase 1 is reached.
        if (!o.i2c_master_level_ok) {
            n.i2c_master_level_ok = both_high;
            n.i2c_master_bus_owner = 0;
            n.i2c_master_phase = 3;
        } else if (o.i2c_master_tick) {
            if (o.i2c_master_phase_count) n.i2c_master_phase_count = o.i2c_master_phase_count - 1;
            else enter(1, 0, 0);
        }
        return;
    }

    // Hold states: SCL low, software decides.
    if (s >= kHoldAddrNack && s <= kHoldRead) {
        // Holding SCL low stretches the clock, so nothing can move on the bus while software is
        // slow.
        n.i2c_master_scl_o = 0;
        n.i2c_master_arb_check = 0;
        if (s == kHoldRead) deliver_waiting();
        // Only the state changes; the running phase 2 and its remaining count carry over, so the
        // low time is not served twice.
        if (s == kHoldDataNack && ph == 2 && auto_stop) {
            n.i2c_master_sda_o = 0;
            n.i2c_master_state = kStop;
            return;
        }
        if (ph == 2) {
            n.i2c_master_sda_o = 1;
            if (!o.i2c_master_level_ok) {
                n.i2c_master_level_ok = awaited;
                return;
            }
            if (!o.i2c_master_tick) return;
            if (o.i2c_master_phase_count) {
                n.i2c_master_phase_count = o.i2c_master_phase_count - 1;
                return;
            }
        }
        // Decision (end of phase 2, every clock of phase 0).
        if (o.i2c_master_cmd_pending) {
            // The pending flag drops one edge after this pulse, so a hold that does not move on
            // sees the same command for one more clock. The waits below are harmless to repeat.
            n.i2c_master_cmd_taken = 1;
            const unsigned cmd = o.i2c_master_cmd;
            // Command 2 ends the transfer. A read must first answer the received byte with
            // ack_last, so it goes through kSendLastAck, whose end starts the STOP; a write can
            // stop straight away.
            if (cmd == 2) {
                if (s == kHoldRead) {
                    n.i2c_master_rx_pending = 0;
                    n.i2c_master_sda_o = o.i2c_master_ack_last;
                    bit_phase(kSendLastAck);
                } else {
                    hold_stop();
                }
            } else if (cmd == 1) {
                // Command 1 continues. After a refused address it presses on into the data phase
                // in the stored direction; after a refused data byte it sends the next one if
                // there is one.
                switch (s) {
                case kHoldAddrNack:
                    if (auto_stop) {
                        hold_stop();
                    } else if (!o.i2c_master_read_dir) {
                        if (o.i2c_master_tx_pending) {
                            if (count_up) n.i2c_master_count_clear = 1;
                            send_tx();
                            bit_phase(kTxByte);
                        } else {
                            n.i2c_master_state = kHoldWrite;
                            wait_here();
                        }
                    } else {
                        n.i2c_master_sda_o = 1;
                        n.i2c_master_shift = 0;
                        // In count-up mode the counter starts from 0 at the beginning of the data
                        // phase.
                        if (count_up) n.i2c_master_count_clear = 1;
                        bit_phase(kRxByte);
                    }
                    break;
                // Here the command is consumed without effect, since a write resumes by itself as
                // soon as a byte is in tx_data.
                case kHoldWrite: wait_here(); break;
                case kHoldDataNack:
                    if (o.i2c_master_tx_pending) {
                        send_tx();
                        bit_phase(kTxByte);
                    } else {
                        n.i2c_master_state = kHoldWrite;
                        wait_here();
                    }
                    break;
                default:
                    // A byte still waiting for a full receive register is given up, because the
                    // next byte will be shifted through the same register.
                    n.i2c_master_rx_pending = 0;
                    n.i2c_master_sda_o = o.i2c_master_ack_next;
                    bit_phase(kSendAck);
                    break;
                }
            } else {
                wait_here();
            }
            return;
        }
        if (s != kHoldRead) {
            // A new address wins over waiting data, so writing both registers in a hold leads to a
            // repeated START and not to one more byte of the old transfer.
            if (o.i2c_master_addr_pending) rep_start();
            else if (s == kHoldWrite && o.i2c_master_tx_pending) {
                send_tx();
                bit_phase(kTxByte);
            } else wait_here();
            return;
        }
        // State 4 without a command.
        auto cont = [&]() {
            n.i2c_master_sda_o = o.i2c_master_ack_next;
            bit_phase(kSendAck);
        };
        auto wait_with = [&](unsigned sda) {
            n.i2c_master_sda_o = sda;
            wait_here();
        };
        // Without automatic acknowledge the engine waits for a command, with SDA already showing
        // the answer that ack_next would give.
        if (!o.i2c_master_auto_ack) {
            wait_with(o.i2c_master_ack_next);
        } else if (!o.i2c_master_count_down || !o.i2c_master_auto_stop) {
            // This branch runs when counting up or without automatic stop. A counter that has
            // reached 0 keeps the bus held until software decides.
            if (o.i2c_master_count_down && o.i2c_master_byte_count == 0) wait_with(o.i2c_master_ack_last);
            else if (o.i2c_master_rx_pending) wait_with(o.i2c_master_ack_next);
            else cont();
        } else if (o.i2c_master_rx_pending || (ph == 0 && o.i2c_master_count_dec)) {
            // The decrement pulse is still on its way to byte_count. With one byte left, the count
            // still reads 1 on this clock, and going on would receive a byte too many; waiting one
            // clock lets it reach 0 and end the transfer.
            wait_with(o.i2c_master_ack_next);
        } else if (o.i2c_master_byte_count == 0) {
            n.i2c_master_sda_o = o.i2c_master_ack_last;
            bit_phase(kSendLastAck);
        } else {
            cont();
        }
        return;
    }

    // Timed phases of the START, STOP, repeated START and bit states. A clock that does not end
    // the phase delivers a finished received byte as soon as the receive register is free.
    const bool start_wait = (s == kStart || s == kStart10) && ph == 6;
    auto not_end = [&]() {
        if (s == kRxByte && ph == 4) deliver_waiting();
        // The bit counter must be 0 when the address byte begins. The direction and address
        // latches are filled from the registers when this phase ends.
        if (start_wait) {
            n.i2c_master_bit_count = 0;
            n.i2c_master_read_dir = 0;
            n.i2c_master_addr_latch = 0;
        }
    };
    if (!o.i2c_master_level_ok) {
        n.i2c_master_level_ok = awaited;
        // The count is reloaded for as long as the level is missing. In kStart this also covers
        // phase 4, so when SCL is not yet seen low there, the phase runs t3 and not the t2 it was
        // entered with.
        if (s == kStart || start_wait) n.i2c_master_phase_count = t.t3;
        // A 10-bit read keeps its address pending through the first two address bytes and lets go
        // of it here, as soon as SCL is high for the acknowledge of the repeated header.
        if (s == kAckAddr10Read && ph == 5 && awaited) n.i2c_master_addr_done = 1;
        not_end();
        return;
    }
    if (!o.i2c_master_tick) {
        not_end();
        if (ph == 5 && sampling_state) {
            // Between ticks the counts are carried over, undoing the default clear above;
            // otherwise a prescale above 0 would lose the samples.
            n.i2c_master_low_samples = o.i2c_master_low_samples;
            n.i2c_master_high_samples = o.i2c_master_high_samples;
            n.i2c_master_vote_one = o.i2c_master_low_samples <= o.i2c_master_high_samples;
            n.i2c_master_vote_one_strong = o.i2c_master_high_samples >= o.i2c_master_low_samples + 2;
        }
        return;
    }
    bool early = false;
    if (o.i2c_master_phase_count) {
        n.i2c_master_phase_count = o.i2c_master_phase_count - 1;
        if (ph == 5 && sampling_state) {
            // One sample is taken per tick, so t1 samples are counted before the tick that ends
            // the phase.
            n.i2c_master_low_samples = o.i2c_master_low_samples + !sda_high;
            n.i2c_master_high_samples = o.i2c_master_high_samples + sda_high;
            n.i2c_master_vote_one = n.i2c_master_low_samples <= n.i2c_master_high_samples;
            n.i2c_master_vote_one_strong = n.i2c_master_high_samples >= n.i2c_master_low_samples + 2;
        }
        // Another device pulling SCL low ends the high phase before its count is used up, which
        // keeps the clocks of two masters in step. Any other running count just goes on.
        if (!(ph == 5 && bit_state(s) && scl_low)) {
            not_end();
            return;
        }
        early = true;
    }

    // End of the phase.
    if (s == kStart || s == kStart10) {
        if (ph == 6) {
            // With SDA already low, pulling SCL low completes the START. Address and direction are
            // latched here for the whole transfer.
            n.i2c_master_scl_o = 0;
            enter(4, t.t2, scl_low);
            n.i2c_master_bit_count = 0;
            n.i2c_master_addr_latch = o.i2c_master_addr;
            n.i2c_master_read_dir = o.i2c_master_rw;
        } else {
            if (s == kStart10) {
                // The repeated header of a 10-bit read carries address bits 9 and 8 and the read
                // bit: address 0x2A5 gives 0xF5. The first header of the same transfer is 0xF4,
                // with the write direction.
                n.i2c_master_shift = 0xF1 | (((o.i2c_master_addr_latch >> 8) & 3) << 1);
                n.i2c_master_state = kTxAddr10Read;
            } else if (!o.i2c_master_addr10) {
                // Address 0x50 with rw 1 becomes the byte 0xA1.
                n.i2c_master_shift = ((o.i2c_master_addr & 0x7F) << 1) | o.i2c_master_rw;
                n.i2c_master_state = kTxAddr;
            } else {
                n.i2c_master_shift = 0xF0 | (((o.i2c_master_addr >> 8) & 3) << 1);
                n.i2c_master_state = kTxAddr10;
            }
            enter(2, t.t0, both_low);
        }
        return;
    }
    if (s == kStop) {
        // SDA is kept low until the last phase. It may rise only after SCL has been high for the
        // t3 time, since that rising edge is the STOP itself.
        n.i2c_master_sda_o = 0;
        if (ph == 2) {
            enter(3, t.t2, 0);
        } else if (ph == 3) {
            n.i2c_master_scl_o = 1;
            enter(6, t.t3, 0);
        } else {
            n.i2c_master_sda_o = 1;
            n.i2c_master_ev_stop = 1;
            n.i2c_master_state = kIdle;
            // The idle state is entered in phase 6, not 1, so the bus free time passes before
            // another START.
            enter(6, t.t3, 1);
            n.i2c_master_bus_owner = 0;
            n.i2c_master_bit_count = 0;
            n.i2c_master_read_dir = 0;
            n.i2c_master_addr_latch = 0;
        }
        return;
    }
    if (s == kRepStart || s == kRepStart10) {
        if (ph == 2) {
            // Both lines are released first. SDA may fall only after SCL has been seen high for
            // the t3 time; a fall while SCL is low would be an ordinary data change.
            n.i2c_master_sda_o = n.i2c_master_scl_o = 1;
            enter(6, t.t3, 0);
        } else {
            n.i2c_master_sda_o = 0;
            n.i2c_master_state = s == kRepStart ? kStart : kStart10;
            enter(6, t.t3, s == kRepStart);
        }
        return;
    }

    // Bit states: 2 -> 3 -> 5 -> 4 -> 2.
    switch (ph) {
    case 2:
        // Data changes here, while SCL is low. Other states keep the SDA value chosen at the end
        // of phase 4.
        if (transmit_state(s)) n.i2c_master_sda_o = bit(o.i2c_master_shift, 7);
        enter(3, t.t2, 1);
        return;
    case 3:
        n.i2c_master_scl_o = 1;
        // Releasing SCL does not make it high: level_ok is clear, so a slave can keep it low as
        // long as it needs.
        enter(5, t.t1, 0);
        return;
    case 5: {
        n.i2c_master_scl_o = 0;
        // After an early end the following low phase is one tick count shorter: a t2 of 5 loads 4,
        // and 0 stays 0.
        enter(4, early ? (t.t2 ? t.t2 - 1 : 0) : t.t2, 0);
        // A vote that includes the sample of this last clock: the bit is 1 only when highs
        // outnumber lows. Two of each before a high last sample give 3 to 2 and a 1; with a low
        // last sample the result is 0. With t1 at 0 the last sample decides alone.
        const unsigned sampled = sda_high ? (o.i2c_master_low_samples <= o.i2c_master_high_samples)
                                          : (o.i2c_master_high_samples >= o.i2c_master_low_samples + 2);
        if (transmit_state(s)) {
            n.i2c_master_shift = o.i2c_master_shift << 1;
            // The counter runs 0, 7, 6 down to 0 again, so it is back at 0 after exactly eight
            // bits.
            n.i2c_master_bit_count = (o.i2c_master_bit_count - 1) & 7;
        } else if (s == kRxByte) {
            n.i2c_master_shift = (o.i2c_master_shift << 1) | sampled;
            // A count of 1 before the decrement marks the eighth bit, so the byte is complete on
            // this edge.
            n.i2c_master_rx_pending = o.i2c_master_bit_count == 1;
            n.i2c_master_bit_count = (o.i2c_master_bit_count - 1) & 7;
        } else if (s == kAckAddr10 || s == kAckAddr) {
            // A refusal ends the address phase at once. An accepted address is reported only when
            // no further address byte follows, so the first byte of a 10-bit address and the
            // second byte of a 10-bit read raise nothing.
            n.i2c_master_nacked = sampled;
            if (sampled) {
                n.i2c_master_addr_done = 1;
                n.i2c_master_ev_addr_nack = 1;
            } else if (s == kAckAddr && !(o.i2c_master_addr10 && o.i2c_master_read_dir)) {
                n.i2c_master_addr_done = 1;
                n.i2c_master_ev_addr_ack = 1;
            }
        } else if (s == kAckByte) {
            n.i2c_master_nacked = sampled;
            if (sampled) n.i2c_master_ev_data_nack = 1;
            else n.i2c_master_ev_data_ack = 1;
            // Refused bytes are counted as well as accepted ones. The counter has moved by the end
            // of phase 4, where auto_stop tests it.
            count_step();
        } else if (s == kAckAddr10Read) {
            n.i2c_master_nacked = sampled;
            if (sampled) n.i2c_master_ev_addr_nack = 1;
            else n.i2c_master_ev_addr_ack = 1;
        }
        return;
    }
    default: break;  // phase 4
    }

    // Phase 4 end.
    enter(2, t.t0, scl_low);
    // SDA is released by default so that the other side can drive its acknowledge or data; the
    // cases below override this where the master drives.
    n.i2c_master_sda_o = 1;
    const bool nacked = o.i2c_master_nacked;
    // A waiting command or new address keeps the next byte back, and the engine enters a hold
    // state that serves them first.
    const bool send_ok = o.i2c_master_tx_pending && !o.i2c_master_cmd_pending && !o.i2c_master_addr_pending;
    switch (s) {
    case kTxAddr10:
    case kTxAddr:
    case kTxByte:
    case kTxAddr10Read:
        if (o.i2c_master_bit_count == 0) {
            n.i2c_master_state = s == kTxAddr10 ? kAckAddr10 : s == kTxAddr ? kAckAddr
                                 : s == kTxByte ? kAckByte : kAckAddr10Read;
        } else {
            n.i2c_master_sda_o = bit(o.i2c_master_shift, 7);
        }
        break;
    case kRxByte:
        if (o.i2c_master_bit_count != 0) break;
        // With a command waiting or the receive register full, the byte stays in the shift
        // register and the read hold keeps SCL low until it can be delivered.
        if (!o.i2c_master_cmd_pending && o.i2c_master_rx_pending && !o.i2c_master_rx_full) {
            n.i2c_master_rx_load = 1;
            n.i2c_master_rx_pending = 0;
            count_step();
            // The comparison is with 1 because the decrement just raised has not reached the
            // counter yet.
            const bool last = o.i2c_master_byte_count == 1;
            if (!o.i2c_master_auto_ack) {
                n.i2c_master_state = kHoldRead;
            } else if (count_up) {
                n.i2c_master_sda_o = o.i2c_master_ack_next;
                n.i2c_master_state = kSendAck;
            } else if (!o.i2c_master_auto_stop) {
                if (last) {
                    n.i2c_master_state = kHoldRead;
                } else {
                    n.i2c_master_sda_o = o.i2c_master_ack_next;
                    n.i2c_master_state = kSendAck;
                }
            } else if (last) {
                // The last byte is answered with ack_last, and the end of kSendLastAck goes
                // straight into a STOP.
                n.i2c_master_sda_o = o.i2c_master_ack_last;
                n.i2c_master_state = kSendLastAck;
            } else {
                n.i2c_master_sda_o = o.i2c_master_ack_next;
                n.i2c_master_state = kSendAck;
            }
        } else {
            n.i2c_master_state = kHoldRead;
        }
        break;
    case kAckAddr10:
        if (nacked) {
            n.i2c_master_state = kHoldAddrNack;
        } else {
            // The second byte of a 10-bit address is its low eight bits, 0xA5 for 0x2A5. It is
            // sent through the same state as a 7-bit address.
            n.i2c_master_shift = o.i2c_master_addr_latch & 0xFF;
            n.i2c_master_sda_o = bit(o.i2c_master_addr_latch, 7);
            n.i2c_master_state = kTxAddr;
        }
        break;
    case kAckAddr:
        if (nacked) {
            n.i2c_master_state = kHoldAddrNack;
        } else if (!o.i2c_master_read_dir) {
            // A byte count of 0 with automatic stop makes an address-only transfer: the STOP
            // follows the acknowledge directly.
            if (auto_stop) {
                stop_now();
            } else {
                if (count_up) n.i2c_master_count_clear = 1;
                if (send_ok) send_tx();
                else n.i2c_master_state = kHoldWrite;
            }
        } else if (!o.i2c_master_addr10) {
            if (auto_stop) {
                stop_now();
            } else {
                n.i2c_master_shift = 0;
                if (count_up) n.i2c_master_count_clear = 1;
                n.i2c_master_state = kRxByte;
            }
        } else {
            // A 10-bit address is sent in the write direction, so a read needs a repeated START
            // and the header once more with the read bit.
            n.i2c_master_state = kRepStart10;
        }
        break;
    case kAckByte:
        // The stop test comes before the acknowledge test, so a counter at 0 ends the transfer
        // even if the last byte was refused.
        if (auto_stop) stop_now();
        else if (!nacked && send_ok) send_tx();
        else n.i2c_master_state = nacked ? kHoldDataNack : kHoldWrite;
        break;
    case kAckAddr10Read:
        if (nacked) {
            n.i2c_master_state = kHoldAddrNack;
        } else if (auto_stop) {
            stop_now();
        } else {
            n.i2c_master_shift = 0;
            if (count_up) n.i2c_master_count_clear = 1;
            n.i2c_master_state = kRxByte;
        }
        break;
    case kSendAck:
        // A new address takes effect only after the acknowledge bit is out; otherwise the next
        // byte is received.
        n.i2c_master_state = o.i2c_master_addr_pending ? kRepStart : kRxByte;
        break;
    case kSendLastAck: stop_now(); break;
    default: break;
    }
}

// arb_check is worked out from the state after the step and replaces whatever the body wrote. A
// plain START counts only in bus state 2, which is the case after a repeated START.
void engine_step(const I2cMasterRegs& o, I2cMasterRegs& n) {
    engine_body(o, n);
    const unsigned s = n.i2c_master_state;
    n.i2c_master_arb_check = transmit_state(s) || s == kRepStart || s == kRepStart10 || s == kSendAck ||
                             s == kSendLastAck || s == kStop || s == kStart10 ||
                             (s == kStart && o.i2c_master_bus_state == 2);
}

// Whether the byte engine, as it stands after this edge, arms the arbitration check.
bool arbitration_armed(const I2cMasterRegs& n) {
    const unsigned s = n.i2c_master_state, ph = n.i2c_master_phase;
    // Arbitration can be lost only where this master drives SDA and has released it to send a 1.
    // Acknowledge bits and data from the slave are left out, because a low SDA is normal there.
    if ((transmit_state(s) || s == kSendAck || s == kSendLastAck) && (ph == 3 || ph == 5))
        return n.i2c_master_sda_o && n.i2c_master_scl_o;
    if ((s == kRepStart || s == kRepStart10) && (ph == 2 || ph == 6))
        return n.i2c_master_bus_owner && n.i2c_master_arb_check && (ph == 6 || n.i2c_master_scl_o);
    return false;
}

// The order inside matters: registers first, then the engine, then the line monitor, because the
// filter uses the new length and the arbitration check uses the new engine state. The bus state
// and interrupts come after them.
void i2c_master_clocked_run(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    I2cMasterRegs& n = a.i2cm;
    const Vtestbench* t = vlSymsp->TOPp;
    // Reset overrides everything else on the edge. The outputs cleared below live outside the
    // I2cMasterRegs structure, so resetting that does not reach them.
    if (!vlSymsp->periph.periph_rstn) {
        i2c_master_reset(n);
        a.i2c_master_irq_lines[0] = 0;
        a.i2c_master_prdata_vec = 0;
        put_bit(a.i2c_master_dma_tx_req, 0, 0);
        put_bit(a.i2c_master_dma_tx_active, 0, 0);
        put_bit(a.i2c_master_dma_rx_req, 0, 0);
        put_bit(a.i2c_master_dma_rx_active, 0, 0);
        a.i2c_master_dma_rdata = 0;
        a.i2c_master_sda_out = a.i2c_master_scl_out = 1;
        return;
    }
    const I2cMasterRegs o = n;  // every right-hand side below is a value before the edge

    const unsigned index = o.i2c_master_reg_index & 0xF;
    const bool wr = o.i2c_master_reg_strobe && o.i2c_master_reg_write;
    const bool rd = o.i2c_master_reg_strobe && !o.i2c_master_reg_write;
    const IData wd = o.i2c_master_reg_wdata;
    // These strobes were decoded by the register-port multiplexer, which serves APB and DMA alike,
    // so a DMA access has the same side effects as one by software.
    const bool status_read = o.i2c_master_status_read, rx_read = o.i2c_master_rx_read,
               tx_write = o.i2c_master_tx_write;
    // Command 3 acts on the edge after it was written, once it is seen as pending.
    const bool soft_reset = o.i2c_master_cmd_pending && o.i2c_master_cmd == 3;
    // Read data is registered and present for one clock only; after that it falls back to 0.
    n.i2c_master_reg_rdata = rd ? read_register(o, index) : 0;

    // Event pulses last one clock.
    n.i2c_master_addr_done = n.i2c_master_tx_taken = n.i2c_master_cmd_taken = 0;
    n.i2c_master_count_clear = n.i2c_master_count_inc = n.i2c_master_count_dec = 0;
    n.i2c_master_rx_load = n.i2c_master_ev_stop = 0;
    n.i2c_master_ev_addr_ack = n.i2c_master_ev_addr_nack = n.i2c_master_ev_data_ack = n.i2c_master_ev_data_nack = 0;

    // Register block.
    if (wr && index == kFilter) {
        // This sits outside the soft reset branch, so the filter setting survives a soft reset and
        // can even be written on the same edge.
        n.i2c_master_filter_len = wd & 0xF;
        n.i2c_master_filter_on = (wd & 0xF) != 0;
    }
    if (soft_reset) {
        // Writes to the control, timing, address and data registers that fall on this edge are
        // lost. Clearing cmd_pending below ends the soft reset after one clock.
        n.i2c_master_enable = n.i2c_master_addr10 = n.i2c_master_count_down = 0;
        n.i2c_master_auto_ack = n.i2c_master_auto_stop = 0;
        n.i2c_master_cmd = n.i2c_master_ack_next = n.i2c_master_ack_last = 0;
        n.i2c_master_prescale = 0;
        n.i2c_master_timing = 0;
        n.i2c_master_byte_count = 0;
        n.i2c_master_rw = 0;
        n.i2c_master_addr = 0;
        n.i2c_master_tx_data = n.i2c_master_rx_data = 0;
        n.i2c_master_int_enable = 0;
        n.i2c_master_irq_mask = 0x2000;
        n.i2c_master_stop_done = n.i2c_master_rx_full = n.i2c_master_bus_owner = n.i2c_master_arb_lost = 0;
        n.i2c_master_nacked = n.i2c_master_addr_acked = n.i2c_master_data_acked = 0;
        n.i2c_master_addr_nacked = n.i2c_master_data_nacked = 0;
        n.i2c_master_tx_empty = 1;
        n.i2c_master_irq_src = 0;
        n.i2c_master_addr_pending = n.i2c_master_tx_pending = n.i2c_master_cmd_pending = 0;
        release(n);
        n.i2c_master_addr_done = n.i2c_master_tx_taken = n.i2c_master_cmd_taken = 1;
    } else {
        if (wr) {
            switch (index) {
            case kControl:
                n.i2c_master_enable = bit(wd, 0);
                n.i2c_master_addr10 = bit(wd, 1);
                n.i2c_master_count_down = bit(wd, 2);
                n.i2c_master_auto_ack = bit(wd, 3);
                n.i2c_master_auto_stop = bit(wd, 4);
                break;
            case kPrescale: n.i2c_master_prescale = wd & 0xFF; break;
            case kTiming: n.i2c_master_timing = wd; break;
            case kIntEnable: n.i2c_master_int_enable = wd & 0x1FF; break;
            case kIrqMask: n.i2c_master_irq_mask = (wd >> 1) & 0x7FFF; break;
            default: break;
            }
        }
        // For this register, the address and tx_data, a write wins over the engine's taken pulse
        // on the same edge. A value written just as the old one is consumed stays pending and is
        // not lost.
        if (wr && index == kCommand) {
            n.i2c_master_cmd = wd & 3;
            n.i2c_master_ack_next = bit(wd, 2);
            n.i2c_master_ack_last = bit(wd, 3);
            n.i2c_master_cmd_pending = 1;
        } else if (o.i2c_master_cmd_taken) {
            n.i2c_master_cmd_pending = 0;
            n.i2c_master_cmd = 0;
        }
        if (wr && index == kAddress) {
            n.i2c_master_rw = bit(wd, 0);
            n.i2c_master_addr = (wd >> 1) & 0x3FF;
            n.i2c_master_addr_pending = 1;
        } else if (o.i2c_master_addr_done) {
            n.i2c_master_addr_pending = 0;
        }
        if (tx_write) {
            n.i2c_master_tx_data = wd & 0xFF;
            n.i2c_master_tx_pending = 1;
            n.i2c_master_tx_empty = 0;
        } else if (o.i2c_master_tx_taken) {
            n.i2c_master_tx_empty = 1;
            n.i2c_master_tx_pending = 0;
        }
        // Loading wins over reading, so a byte that arrives while the previous one is being read
        // leaves rx_full set.
        if (o.i2c_master_rx_load) {
            n.i2c_master_rx_data = o.i2c_master_shift;
            n.i2c_master_rx_full = 1;
        } else if (rx_read) {
            n.i2c_master_rx_full = 0;
        }
        // Setting wins over clearing, so an event on the same clock as a status read remains
        // visible to the next read.
        auto event_flag = [&](CData& flag, unsigned event, bool clear) {
            if (event) flag = 1;
            else if (clear) flag = 0;
        };
        event_flag(n.i2c_master_addr_acked, o.i2c_master_ev_addr_ack, status_read);
        event_flag(n.i2c_master_addr_nacked, o.i2c_master_ev_addr_nack, status_read);
        event_flag(n.i2c_master_data_acked, o.i2c_master_ev_data_ack, status_read);
        event_flag(n.i2c_master_data_nacked, o.i2c_master_ev_data_nack, status_read);
        // Writing a new data byte also clears this flag, without a status read.
        event_flag(n.i2c_master_stop_done, o.i2c_master_ev_stop, status_read || tx_write);
        // Only the first clock of a lost arbitration sets the flag; arb_prev masks the rest, so a
        // status read can clear it while the condition lasts.
        event_flag(n.i2c_master_arb_lost, o.i2c_master_arb_seen && !o.i2c_master_arb_prev && o.i2c_master_enable,
                   status_read);
    }

    // Byte counter.
    if (soft_reset) n.i2c_master_byte_count = 0;
    else if (wr && index == kByteCount) n.i2c_master_byte_count = wd & 0xFFFF;
    else if (o.i2c_master_count_clear) n.i2c_master_byte_count = 0;
    else if (o.i2c_master_count_inc) n.i2c_master_byte_count = o.i2c_master_byte_count == 0xFFFF ? 0xFFFF : o.i2c_master_byte_count + 1;
    else if (o.i2c_master_count_dec) n.i2c_master_byte_count = o.i2c_master_byte_count == 0 ? 0 : o.i2c_master_byte_count - 1;

    // DMA views of the data registers.
    if (!o.i2c_master_enable) n.i2c_master_dma_tx_empty = 1;
    else if (tx_write) n.i2c_master_dma_tx_empty = 0;
    else if (o.i2c_master_tx_taken) n.i2c_master_dma_tx_empty = 1;
    if (o.i2c_master_rx_load) n.i2c_master_dma_rx_full = 1;
    else if (rx_read) n.i2c_master_dma_rx_full = 0;

    // Byte engine (a soft reset has already put it back to idle).
    if (!soft_reset) engine_step(o, n);

    // Line synchronisers, filters, levels and conditions.
    const unsigned off = !o.i2c_master_enable;
    // A disabled master sees both lines high, so traffic on the bus cannot look like a START or
    // STOP.
    n.i2c_master_scl_sync1 = (t->i2c_master_scl_in & 1) | off;
    n.i2c_master_sda_sync1 = (t->i2c_master_sda_in & 1) | off;
    n.i2c_master_scl_sync2 = o.i2c_master_scl_sync1;
    n.i2c_master_sda_sync2 = o.i2c_master_sda_sync1;
    // The second synchroniser stage must be updated before this call, since the filter takes its
    // new value as the newest sample.
    filter_line(o, n, o.i2c_master_scl_hist, o.i2c_master_scl_sync2, o.i2c_master_scl_filt_next, n.i2c_master_scl_sync2,
                n.i2c_master_scl_hist, n.i2c_master_scl_filt, n.i2c_master_scl_filt_next);
    filter_line(o, n, o.i2c_master_sda_hist, o.i2c_master_sda_sync2, o.i2c_master_sda_filt_next, n.i2c_master_sda_sync2,
                n.i2c_master_sda_hist, n.i2c_master_sda_filt, n.i2c_master_sda_filt_next);
    n.i2c_master_scl_prev = off ? 1 : o.i2c_master_scl_level;
    n.i2c_master_sda_prev = off ? 1 : o.i2c_master_sda_level;
    n.i2c_master_scl_level = n.i2c_master_filter_on ? n.i2c_master_scl_filt : n.i2c_master_scl_sync2;
    n.i2c_master_sda_level = n.i2c_master_filter_on ? n.i2c_master_sda_filt : n.i2c_master_sda_sync2;
    // SCL must be high on two samples in a row, so an SDA change that arrives together with an SCL
    // edge is not taken for a START or STOP.
    const bool scl_steady_high = n.i2c_master_scl_level && n.i2c_master_scl_prev;
    n.i2c_master_start_seen = scl_steady_high && n.i2c_master_sda_prev && !n.i2c_master_sda_level;
    n.i2c_master_stop_seen = scl_steady_high && !n.i2c_master_sda_prev && n.i2c_master_sda_level;
    // The outputs used by the check are those after this edge, which is why the engine step has to
    // come earlier.
    n.i2c_master_arb_seen = n.i2c_master_scl_level && !n.i2c_master_sda_level && !soft_reset && arbitration_armed(n);
    n.i2c_master_arb_prev = off || o.i2c_master_arb_seen;

    // Bus state.
    const unsigned bus = o.i2c_master_bus_state;
    // Bus state 0 means not yet known: it ends with a STOP on the bus or with this write, normally
    // of 1 to declare the bus free. In state 1 a START leads to 2 if bus_owner is set and to 3 if
    // not. With the master disabled, a written value lasts one clock.
    if (wr && index == kStatus && bus == 0) n.i2c_master_bus_state = wd & 3;
    else if (soft_reset || !o.i2c_master_enable) n.i2c_master_bus_state = 0;
    else if (bus == 0) n.i2c_master_bus_state = o.i2c_master_stop_seen ? 1 : 0;
    else if (bus == 1) n.i2c_master_bus_state = o.i2c_master_start_seen ? (o.i2c_master_bus_owner ? 2 : 3) : 1;
    else if (bus == 2) n.i2c_master_bus_state = o.i2c_master_stop_seen ? 1 : o.i2c_master_arb_seen ? 3 : 2;
    else n.i2c_master_bus_state = o.i2c_master_stop_seen ? 1 : 3;

    // Interrupt sources and request.
    if (soft_reset || !o.i2c_master_enable) {
        n.i2c_master_irq_src = 0;
    } else {
        // The order of this array is the bit order of the interrupt enable register, so an enable
        // of 0x004 selects rx_full alone. The last source is a level: it is active for as long as
        // the byte counter is 0.
        const unsigned flags[9] = {n.i2c_master_stop_done,   n.i2c_master_tx_empty,    n.i2c_master_rx_full,
                                   n.i2c_master_arb_lost,    n.i2c_master_addr_nacked, n.i2c_master_addr_acked,
                                   n.i2c_master_data_nacked, n.i2c_master_data_acked,  n.i2c_master_byte_count == 0};
        SData src = 0;
        for (unsigned i = 0; i < 9; ++i) src |= static_cast<SData>((bit(o.i2c_master_int_enable, i) & flags[i]) << i);
        n.i2c_master_irq_src = src;
    }
    // The request follows its sources one clock later and stays up until the flag or its enable
    // goes away.
    n.i2c_master_irq = o.i2c_master_irq_src != 0;
    a.i2c_master_irq_lines[0] = n.i2c_master_irq ? n.i2c_master_irq_mask : 0;

    // Register port: owner, held read, ready and read word.
    const bool rx_sel = bit(a.i2c_master_dma_rx_sel, 0);
    const bool tx_sel = bit(a.i2c_master_dma_sel, 0);
    const serial::PortAfter p = serial::port_arbitrate(
        {o.i2c_master_port_state, o.i2c_master_read_held, o.i2c_master_read_replay, o.i2c_master_pready,
         o.i2c_master_dma_rx_want, o.i2c_master_dma_tx_want, o.i2c_master_reg_rdata},
        a.i2c_master_psel, a.apb_pwrite, a.apb_penable, rx_sel, tx_sel);
    // The owner chosen here steers the register-port multiplexer: 1 is the DMA read, 2 the DMA
    // write and anything else APB.
    n.i2c_master_port_state = p.owner;
    n.i2c_master_port_apb = p.apb;
    n.i2c_master_port_rx_grant = p.rx_grant;
    n.i2c_master_port_tx_grant = p.tx_grant;
    n.i2c_master_read_held = p.read_held;
    n.i2c_master_read_replay = p.read_replay;
    n.i2c_master_pready = p.pready;
    a.i2c_master_prdata_vec = p.prdata;  // word 1 stays 0

    // DMA handshakes.
    const bool enabled = o.i2c_master_enable;
    // Deselecting the channel aborts the handshake from any state and drops the request.
    if (!tx_sel) {
        n.i2c_master_dma_tx_state = 0;
        n.i2c_master_dma_tx_word = 0;
        n.i2c_master_dma_tx_want = n.i2c_master_dma_wr_strobe = 0;
        put_bit(a.i2c_master_dma_tx_req, 0, 0);
        put_bit(a.i2c_master_dma_tx_active, 0, 0);
    } else {
        switch (o.i2c_master_dma_tx_state) {
        case 0: {
            // A request is made only while the master is enabled and has room for a byte; the
            // state then moves to 1 by taking the value of ready.
            const unsigned ready = enabled && o.i2c_master_dma_tx_empty;
            put_bit(a.i2c_master_dma_tx_req, 0, ready);
            put_bit(a.i2c_master_dma_tx_active, 0, ready);
            n.i2c_master_dma_tx_state = ready;
            break;
        }
        case 1:
            if (bit(a.i2c_master_dma_tx_grant, 0)) {
                // The word is kept here, because the register port may be granted only some clocks
                // later.
                n.i2c_master_dma_tx_word = a.dma_wdata;
                put_bit(a.i2c_master_dma_tx_req, 0, 0);
                n.i2c_master_dma_tx_want = 1;
                n.i2c_master_dma_tx_state = 2;
            } else {
                put_bit(a.i2c_master_dma_tx_req, 0, 1);
            }
            break;
        case 2:
            if (o.i2c_master_port_tx_grant) {
                // With the port owned by the DMA, this strobe makes the multiplexer write tx_data,
                // which clears dma_tx_empty and keeps state 0 from asking again until the engine
                // has taken the byte.
                n.i2c_master_dma_wr_strobe = 1;
                n.i2c_master_dma_tx_want = 0;
                n.i2c_master_dma_tx_state = 3;
            } else {
                n.i2c_master_dma_tx_want = 1;
            }
            break;
        default:
            n.i2c_master_dma_tx_want = n.i2c_master_dma_wr_strobe = 0;
            put_bit(a.i2c_master_dma_tx_req, 0, 0);
            put_bit(a.i2c_master_dma_tx_active, 0, 0);
            n.i2c_master_dma_tx_state = 0;
            break;
        }
    }
    if (!rx_sel) {
        n.i2c_master_dma_rx_state = 0;
        n.i2c_master_dma_rx_word = 0;
        n.i2c_master_dma_rx_want = n.i2c_master_dma_rd_strobe = 0;
        put_bit(a.i2c_master_dma_rx_req, 0, 0);
        put_bit(a.i2c_master_dma_rx_active, 0, 0);
    } else {
        const unsigned acked = bit(a.i2c_master_dma_rx_ack, 0);
        switch (o.i2c_master_dma_rx_state) {
        case 0: {
            // Unlike the transmit side, this side first fetches the byte through the register port
            // and raises its request to the DMA controller only afterwards.
            const unsigned ready = enabled && o.i2c_master_dma_rx_full;
            n.i2c_master_dma_rx_word = 0;
            n.i2c_master_dma_rx_want = ready;
            put_bit(a.i2c_master_dma_rx_active, 0, ready);
            n.i2c_master_dma_rx_state = ready;
            break;
        }
        case 1:
            n.i2c_master_dma_rx_want = 1;
            put_bit(a.i2c_master_dma_rx_active, 0, 1);
            if (o.i2c_master_port_rx_grant) {
                // The strobe reads rx_data once and so also clears rx_full. The value appears in
                // reg_rdata one edge later and in the capture field after that, which is why state
                // 2 lies between the strobe and the latch.
                n.i2c_master_dma_rd_strobe = 1;
                n.i2c_master_dma_rx_state = 2;
            }
            break;
        case 2:
            n.i2c_master_dma_rx_want = n.i2c_master_dma_rd_strobe = 0;
            put_bit(a.i2c_master_dma_rx_req, 0, 1);
            n.i2c_master_dma_rx_state = 3;
            break;
        case 3:
        case 4:
            // The captured value is taken only on the first clock; state 4 just holds the word
            // until the acknowledge, because the capture field returns to other values.
            if (o.i2c_master_dma_rx_state == 3) n.i2c_master_dma_rx_word = o.i2c_master_dma_rd_capture;
            n.i2c_master_dma_rx_want = n.i2c_master_dma_rd_strobe = 0;
            put_bit(a.i2c_master_dma_rx_req, 0, !acked);
            put_bit(a.i2c_master_dma_rx_active, 0, !acked);
            n.i2c_master_dma_rx_state = acked ? 0 : 4;
            break;
        default:
            n.i2c_master_dma_rx_state = 0;
            n.i2c_master_dma_rx_word = 0;
            n.i2c_master_dma_rx_want = n.i2c_master_dma_rd_strobe = 0;
            put_bit(a.i2c_master_dma_rx_req, 0, 0);
            put_bit(a.i2c_master_dma_rx_active, 0, 0);
            break;
        }
    }
    // The word is shown only while the acknowledge is up and is 0 otherwise. The new value is
    // used, so an acknowledge on the latching clock already gets the right byte.
    a.i2c_master_dma_rdata = (rx_sel && bit(a.i2c_master_dma_rx_ack, 0)) ? n.i2c_master_dma_rx_word : 0;

    a.i2c_master_sda_out = n.i2c_master_sda_o;
    a.i2c_master_scl_out = n.i2c_master_scl_o;
}

}  // namespace

// Register-port multiplexer of the I2C master, with its three decoded strobes.
void serial::i2c_master_register_port(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    I2cMasterRegs& u = a.i2cm;
    // Both DMA owners have a fixed register and direction; only the APB branch decodes an address.
    switch (u.i2c_master_port_state) {
    case 1:
        u.i2c_master_reg_write = 0;
        u.i2c_master_reg_index = kRxData;
        u.i2c_master_reg_wdata = 0;
        u.i2c_master_reg_strobe = u.i2c_master_dma_rd_strobe;
        u.i2c_master_dma_rd_capture = u.i2c_master_reg_rdata;
        break;
    case 2:
        u.i2c_master_reg_write = 1;
        u.i2c_master_reg_index = kTxData;
        u.i2c_master_reg_wdata = u.i2c_master_dma_tx_word;
        u.i2c_master_reg_strobe = u.i2c_master_dma_wr_strobe;
        u.i2c_master_dma_rd_capture = 0;
        break;
    default: {
        const unsigned psel = a.i2c_master_psel;
        u.i2c_master_reg_write = a.apb_pwrite;
        // Address 0x1C gives index 7, kTxData. Only four index bits are used, so the registers
        // repeat every 64 bytes.
        u.i2c_master_reg_index = (a.apb_paddr >> 2) & 0xF;
        u.i2c_master_reg_wdata = a.apb_pwdata;
        // A write strobes in the APB access phase. A read strobes one phase earlier, in setup,
        // because its data is registered and needs a clock to appear. The replay term issues a
        // read again that could not be served at its normal time.
        u.i2c_master_reg_strobe = (psel & a.apb_pwrite & a.apb_penable) | u.i2c_master_read_replay |
                                  (u.i2c_master_port_apb & psel & !a.apb_pwrite & !a.apb_penable);
        u.i2c_master_dma_rd_capture = 0;
        break;
    }
    }
    const unsigned strobe = u.i2c_master_reg_strobe, write = u.i2c_master_reg_write, index = u.i2c_master_reg_index;
    // These decodes carry the side effects of an access: a status read clears event flags, a
    // receive read empties rx_data and a transmit write fills tx_data.
    u.i2c_master_status_read = strobe && !write && index == kStatus;
    u.i2c_master_rx_read = strobe && !write && index == kRxData;
    u.i2c_master_tx_write = strobe && write && index == kTxData;
}

void serial::i2c_master_settle_outputs(Vtestbench__Syms* __restrict vlSymsp) {
    // Spare positions, which no per-pass block writes (as the UARTs' settle).
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    // Position 1 always reports ready, with read word 1 and its interrupt word at 0, so an access
    // to it cannot hang the bus.
    a.i2c_master_pready_vec |= 2;
    a.i2c_master_prdata_vec &= 0xFFFFFFFFULL;
    a.i2c_master_irq_lines[1] = 0;
    put_bit(a.i2c_master_pready_vec, 0, a.i2cm.i2c_master_pready);
    apb_decoder_copy_i2c_master_rdata(vlSymsp);
}

// The blocks in the pass; the activity layer (tools/schedule/designs/i2c_master.sets) skips them.
void Vtestbench_amba_apb0_peripherals::_sequent__apb0__i2c_master(Vtestbench__Syms* __restrict vlSymsp) {
    i2c_master_clocked_run(vlSymsp);
}

void Vtestbench_amba_apb0_peripherals::_sequent__apb0__i2c_master_ready(Vtestbench__Syms* __restrict vlSymsp) {
    put_bit(vlSymsp->apb0.i2c_master_pready_vec, 0, vlSymsp->apb0.i2cm.i2c_master_pready);
}

void Vtestbench_amba_apb0_peripherals::_sequent__apb0__i2c_master_rdata_to_decoder(Vtestbench__Syms* __restrict vlSymsp) {
    apb_decoder_copy_i2c_master_rdata(vlSymsp);
}

// The clocked block reads the strobes made here as values from before its edge, so this has to be
// evaluated again after the port owner, the DMA strobes or the APB signals change and before the
// next edge.
void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__i2c_master_register_port(Vtestbench__Syms* __restrict vlSymsp) {
    serial::i2c_master_register_port(vlSymsp);
}
