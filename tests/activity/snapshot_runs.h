// Real model states for the activity tests: a firmware run as the host runs it, stopped at a tick.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "Driver.h"
#include "RomLoader.h"
#include "Vtestbench.h"
#include "state_layout.h"

namespace vt_snapshots {

// Real states: firmware runs as the host runs them (reset ticks, image, clock ticks with the pad
// loop-backs), a byte stream sent into one UART from the host side, stopped at a tick, or at the
// first tick from there on at which a condition holds.
struct Snapshot {
    const char* image;
    std::uint64_t ticks;
    int uart = -1;      // the UART the host sends bytes to, -1 for none
    bool pins = false;  // the timers' capture pins (4-7, 20-23), GPIO pins 8-11 and both I2C
                        // peripherals' lines driven with changing patterns
    bool (*until)(const Vtestbench&) = nullptr;  // the condition, if any: the run goes on until it holds
    const char* what = nullptr;                  // what the condition is, for the state's name
};

// The ticks a run with a condition may take beyond its first stop before it gives up.
constexpr std::uint64_t kUntilLimit = 200000;

inline void feedUart(Vtestbench& m, int uart, std::uint64_t tick) {
    CData* data[3] = {&m.uart_tx_data_0, &m.uart_tx_data_1, &m.uart_tx_data_2};
    CData* request[3] = {&m.uart_tx_request_0, &m.uart_tx_request_1, &m.uart_tx_request_2};
    CData* ack[3] = {&m.uart_tx_ack_0, &m.uart_tx_ack_1, &m.uart_tx_ack_2};
    static const char kText[] = "perturb the sets: 0123456789 #";
    if (*request[uart] && *ack[uart]) {
        *request[uart] = 0;
    } else if (!*request[uart] && !*ack[uart]) {
        *data[uart] = static_cast<CData>(kText[(tick / 7) % (sizeof kText - 2)]);
        *request[uart] = 1;
    }
}

inline std::unique_ptr<Vtestbench> runTo(const Snapshot& s) {
    auto m = std::make_unique<Vtestbench>("SNAPSHOT");
    m->rstn = 0;
    m->clk = 0;
    m->eval();
    for (int t = 1; t <= 100; ++t) {
        m->clk = !m->clk;
        m->eval();
    }
    m->rstn = 1;
    loadRom(*m, std::string(FIRMWARE_DIR) + "/" + s.image);
    for (std::uint64_t t = 1; !m->sim_finish; ++t) {
        if (t > s.ticks && (!s.until || s.until(*m) || t > s.ticks + kUntilLimit)) break;
        m->clk = !m->clk;
        if (s.uart >= 0) feedUart(*m, s.uart, t);
        m->eval();
        loopbackGpio(*m);
        loopbackPins(*m);
        if (s.pins) {
            m->gpio_in = (m->gpio_in & ~0xF00FF0u) | (((t / 40) & 0xF) << 4) | (((t / 60) & 0xF) << 20) |
                         (((t / 50) & 0xF) << 8);
            m->i2c_master_scl_in = (t / 30) & 1;
            m->i2c_master_sda_in = (t / 45) & 1;
            m->i2c_slave_scl_in = (t / 20) & 1;
            m->i2c_slave_sda_in = (t / 70) & 1;
        }
    }
    return m;
}

// The first byte of a model's top instance or of its symbol table (what a state range's `top` picks).
inline unsigned char* base(Vtestbench& m, bool top) {
    return top ? reinterpret_cast<unsigned char*>(&m) : reinterpret_cast<unsigned char*>(m.__VlSymsp);
}

// Every byte of the state's ranges copied from one model into another.
inline void copyState(const vt_state::StateLayout& layout, Vtestbench& to, Vtestbench& from) {
    for (const vt_state::Range& r : layout.ranges())
        std::memcpy(base(to, r.top) + r.begin, base(from, r.top) + r.begin, r.end - r.begin);
}

}  // namespace vt_snapshots
