// The core system block: one clk domain (asynchronous reset sys_rstn) evaluated in two functions,
// the first early in the pass and the post stage after the harts' pipelines.
//
// Every register behaves as if all registers of the domain changed together at the edge: the
// first function loads only registers that no later block of the same edge reads with its old
// value; the others are carried to the post stage as set flags or loaded there.
#include <cstddef>
#include <cstring>

#include "system/guard.h"
#include "system/sys_bus.h"

#include "Vtestbench__Syms.h"
#include "hart/hart_hazards.h"
#include "frame/bits.h"
#include "system/system_block_parts.h"

namespace {


constexpr IData kExitWord = 0x40000000U;
constexpr IData kStartAddrReset = 0x80;  // halfword units: byte address 0x100

// ---------------------------------------------------------------------------------------------
// System bus: load of the per-master, reservation and transaction registers.

void sys_bus_reset(Vtestbench_processor_core& c) {
    for (int m = 0; m < 8; ++m) {
        c.sys_bus_mst_state[m] = 0;
        c.sys_bus_mst_be[m] = 0;
        c.sys_bus_mst_addr[m] = 0;
        c.sys_bus_mst_wdata[m] = 0;
        c.sys_bus_mst_amo[m] = 0;
    }
    c.sys_bus_mst_read = c.sys_bus_mst_burst = c.sys_bus_mst_ram = 0;
    c.sys_bus_mst_sc = c.sys_bus_mst_lr = 0;
    c.sys_bus_active = c.sys_bus_active_d = c.sys_bus_wait = c.sys_bus_busy = 0;
    c.sys_bus_req_hold = 0;
    c.sys_bus_rom_err = c.sys_bus_ram_err = 0;
    for (IData& a : c.resv_addr) a = 0;
    c.resv_valid = c.sc_fail = 0;
    c.sys_bus_be = c.sys_bus_ram_sel = c.sys_bus_tag = c.sys_bus_capture = 0;
    c.sys_bus_beat_cnt = c.sys_bus_beat_sel = c.sys_bus_amo_wr = 0;
    c.rom_rd_pending = c.ram_rd_pending = 0;
}

// `at_rest`: the bus's next-state logic last found it at rest (sys_bus.h, SysBusRest), so its next
// values are the registers' own and no master is granted or writing: only the port error flags and
// the pending and delayed bits move.
void sys_bus_load(Vtestbench__Syms* vlSymsp, Vtestbench_processor_core& c, bool at_rest) {
    const SysBusNext& n = c.sys_bus_nx;
    // Port errors are sampled with the flags of the previous access, before the edge.
    const CData rom_error = vlSymsp->rom.rom_error & 1;
    const CData ram_error = vlSymsp->sim.ram_error & 1;
    if (at_rest) {
        // Only a pending read's error moves the flags.
        if (rom_error & c.rom_rd_pending) c.sys_bus_rom_err = 0xFF;
        if (ram_error & c.ram_rd_pending) c.sys_bus_ram_err = 0xFF;
        c.rom_rd_pending = c.rom_rd_req;
        c.ram_rd_pending = c.ram_rd_req;
        c.sys_bus_active_d = c.sys_bus_active;
        return;
    }
    // Per master: a grant clears both flags; else a clear flag samples its port's error while
    // its port has a read pending, so the flag it takes is that read's own. An atomic's error is
    // its read's: the port's flag outside the atomic's read is left over from the port's last
    // access, which may be another master's, and never reaches it. A write sets the flag of
    // its port at the edge that ends its beat when the beat's address lies outside that memory
    // (port_wr_err): with the transaction's completion, as a read's error comes with its word, so
    // a master that writes past the RAM or the ROM sees the error when it sees the write done. A
    // ROM write that is not allowed but lies inside the ROM is dropped without error.
    {
        const CData granted = n.grant_now;
        CData writing = 0;
        if (c.port_wr_err) {
            for (int m = 0; m < 8; ++m) writing |= static_cast<CData>((c.sys_bus_mst_state[m] == 4) << m);
        }
        const CData rom_wr = c.sys_bus_ram_sel ? 0 : writing;
        const CData ram_wr = c.sys_bus_ram_sel ? writing : 0;
        const CData rom_take = c.rom_rd_pending ? static_cast<CData>(~granted) : 0;
        const CData ram_take = c.ram_rd_pending ? static_cast<CData>(~granted) : 0;
        c.sys_bus_rom_err = static_cast<CData>((c.sys_bus_rom_err & ~granted) | (rom_error ? rom_take : 0) |
                                               (rom_wr & ~granted));
        c.sys_bus_ram_err = static_cast<CData>((c.sys_bus_ram_err & ~granted) | (ram_error ? ram_take : 0) |
                                               (ram_wr & ~granted));
    }
    c.rom_rd_pending = c.rom_rd_req;
    c.ram_rd_pending = c.ram_rd_req;
    c.sys_bus_active_d = c.sys_bus_active;

    // The per-master registers, state to flag vectors, in one copy (sys_bus.cpp checks the layout).
    SystemBlockState& regs = c;
    std::memcpy(reinterpret_cast<unsigned char*>(&regs) + offsetof(SystemBlockState, sys_bus_mst_state), &n,
                offsetof(SysBusNext, mst_lr) + 1);
    c.sys_bus_active = n.active;
    c.sys_bus_wait = n.wait;
    c.sys_bus_busy = n.busy;
    c.sys_bus_req_hold = n.req_hold;
    for (int k = 0; k < 4; ++k) c.resv_addr[k] = n.resv_addr[k];
    c.resv_valid = n.resv_valid;
    c.sc_fail = n.sc_fail;
    c.sys_bus_be = n.be;
    c.sys_bus_ram_sel = n.ram_sel;
    c.sys_bus_tag = n.tag;
    c.sys_bus_capture = n.capture;
    c.sys_bus_beat_cnt = n.beat_cnt;
    c.sys_bus_beat_sel = n.beat_sel;
    c.sys_bus_amo_wr = n.amo_wr;
}

// ---------------------------------------------------------------------------------------------
// Instruction refill engine.
//
// It fills one 32-byte line (eight ROM words) of one hart's instruction store at a time, over the
// ROM port's second read line, and keeps the system bus from granting while it uses the port.
// Sequencer states:
//   0 idle      harts in the fetch sequencer's request vector (hart k waits for its line)
//               are chosen round robin after the last hart served; the chosen hart's fetch
//               address gives the line, the tag and the way; sys_bus_start_en := 0, so from this
//               edge on the bus takes no grant and pending hart starts wait; go to 1.
//   1 port      wait until the bus uses neither port (no master active, no port request or byte
//               enable; a grant taken at the edge that left 0 shows here); then rom_rd_req_b := 1
//               with the line's first word address; go to 2.
//   2 fill      the ROM reads one word per edge while the address steps through the line; after
//               the eighth read rom_rd_req_b := 0 and sys_bus_start_en := 1; go to 3.
//   3 last word the eighth word reaches the register stage; the tag-way enables write the line's
//               tag with it and the hart's done bit is set; go to 4.
//   4 release   refill active := 0; go to 0.
// A word reaches the register stage one edge after the ROM read it: the data-way enables are set
// at that edge, and the word index handed over lags the ROM address by one clock, so the index
// the register stage captures belongs to the word it captures.

void refill_reset(Vtestbench_processor_core& c) {
    c.refill_state = 0;
    c.refill_hart = 0;
    c.refill_hart_onehot = 0;
    c.refill_fetch_addr = 0;
    c.refill_line_base = 0;
    c.refill_beat = 0;
    c.refill_word_index = 0;
    c.refill_tag = 0;
    c.refill_rom_addr = 0;
    c.rom_rd_req_b = 0;
    c.refill_active = 0;
    c.refill_rd_q = 0;
    c.refill_ptr = 0;
    for (int k = 0; k < 4; ++k) {
        c.refill_hart_addr[k] = 0;
        c.refill_data_way[k] = 0;
        c.refill_tag_way[k] = 0;
        c.refill_last_way[k] = 0;
    }
    c.refill_req = c.refill_done = c.refill_error = 0;
    c.refill_miss_q = 0;
    c.line_store_en = 0;
    c.refill_port_busy = 0;
    c.lfsr_step = 0;
    c.sys_bus_start_en = 0;
}

inline IData line_rom_addr(IData fetch_addr, unsigned beat) {
    return (fetch_addr & 0xFFFFFFE0U) | ((beat * 4U) & 0x1FU);
}

void refill_edge(Vtestbench_processor_core& c, CData rom_error) {
    // Values before the edge.
    // Each port's read request and write enables side by side: one half-word each.
    static_assert(offsetof(SystemBlockState, rom_wr_be) == offsetof(SystemBlockState, rom_rd_req) + 1
                      && offsetof(SystemBlockState, ram_wr_be) == offsetof(SystemBlockState, ram_rd_req) + 1,
                  "each port's request and enables side by side");
    std::uint16_t rom_port, ram_port;
    std::memcpy(&rom_port, &c.rom_rd_req, sizeof rom_port);
    std::memcpy(&ram_port, &c.ram_rd_req, sizeof ram_port);
    const bool port_busy = (rom_port | ram_port | c.sys_bus_active) != 0;
    const CData miss = c.ifetch_miss & 0xF;
    const bool word_arrives = c.refill_rd_q;  // the ROM read a refill word at the last edge
    const unsigned h = c.refill_hart & 3;

    c.refill_port_busy = port_busy;
    c.refill_rd_q = c.rom_rd_req_b;
    if (c.refill_state == 0 && !word_arrives && (c.fetch_fill_req & 0xFu) == 0) {
        // Idle with no hart waiting for a line: the engine stays idle and only follows its inputs.
        for (int k = 0; k < 4; ++k) c.refill_hart_addr[k] = c.refill_fetch_addr_q[k] & 0x7FFFFFFFU;
        c.refill_miss_q = miss;
        c.refill_req = 0;
        c.lfsr_step = 0;
        hart_lanes::store(c.refill_data_way, 0);
        hart_lanes::store(c.refill_tag_way, 0);
        c.sys_bus_start_en = 1;
        return;
    }
    // A line read with an error is written invalid: its words are not the line's, so a later fetch
    // from it fills it again (and finds the error again) instead of running them.
    if (word_arrives && rom_error) {
        c.refill_error = with_bit(c.refill_error, h, true);
        c.refill_error_line[h] = c.refill_fetch_addr >> 5;
        c.refill_tag &= ~1U;
    }

    // The fetch sequencer's request vector names the harts waiting for a line; a miss loads the
    // hart's fetch address at the edge the sequencer raises the request, so the address is in
    // place when the request is seen. The sequencer clears a hart's done bit when it takes it.
    for (int k = 0; k < 4; ++k) c.refill_hart_addr[k] = c.refill_fetch_addr_q[k] & 0x7FFFFFFFU;
    c.refill_miss_q = miss;
    c.refill_req = c.fetch_fill_req & 0xF;
    if (c.refill_state != 0) c.refill_req = with_bit(c.refill_req, h, false);

    c.lfsr_step = 0;
    hart_lanes::store(c.refill_data_way, 0);
    hart_lanes::store(c.refill_tag_way, 0);
    if (word_arrives) c.refill_data_way[h] = c.refill_last_way[h];

    switch (c.refill_state) {
    case 0: {
        c.sys_bus_start_en = 1;
        for (unsigned i = 1; i <= 4 && c.refill_req != 0; ++i) {
            const unsigned n = (c.refill_ptr + i) & 3;
            if (!bit(c.refill_req, n)) continue;
            c.refill_hart = static_cast<CData>(n);
            c.refill_hart_onehot = 1U << n;
            c.refill_ptr = static_cast<CData>(n);
            c.refill_fetch_addr = c.refill_hart_addr[n] << 1;
            c.refill_line_base = ((c.refill_fetch_addr >> 5) & 0x7F) * 8;
            c.refill_tag = ((c.refill_fetch_addr >> 12) << 1) | 1U;
            c.refill_beat = 0;
            // With the instruction cache disabled the fetch reads way 0, so the line goes there.
            const bool cached = bit(c.icache_enable, n);
            c.refill_last_way[n] = (cached && c.refill_way[n] == 2) ? 0x2 : 0x1;
            c.lfsr_step = with_bit(c.lfsr_step, n, true);
            c.sys_bus_start_en = 0;
            c.refill_state = 1;
            break;
        }
        break;
    }
    case 1:
        if (!port_busy) {
            c.refill_error = with_bit(c.refill_error, h, false);
            c.refill_active = 1;
            c.rom_rd_req_b = 1;
            c.refill_beat = 0;
            c.refill_rom_addr = line_rom_addr(c.refill_fetch_addr, 0);
            c.refill_word_index = static_cast<SData>(c.refill_line_base & 0x3FF);
            c.refill_state = 2;
        }
        break;
    case 2: {
        const CData beat = static_cast<CData>((c.refill_beat + 1) & 0xF);
        c.refill_word_index = static_cast<SData>((c.refill_line_base + c.refill_beat) & 0x3FF);
        c.refill_beat = beat;
        c.refill_rom_addr = line_rom_addr(c.refill_fetch_addr, beat);
        if (beat == 8) {
            c.rom_rd_req_b = 0;
            c.sys_bus_start_en = 1;
            c.refill_state = 3;
        }
        break;
    }
    case 3:
        c.refill_tag_way[h] = c.refill_last_way[h];
        c.refill_done = with_bit(c.refill_done, h, true);
        c.refill_state = 4;
        break;
    default:
        c.refill_active = 0;
        c.refill_state = 0;
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Instruction-fetch sequencer, one per hart.
//
// A hart's pipeline fetches from its bank's instruction arrays: a fetch advance presents the next
// PC as the array index and moves the PC there at the same edge, so after the edge the arrays' read
// words and tags belong to the PC, and the next advance hands them to the decode stage. The pipeline
// itself never waits for the line: the sequencer holds the hart (sys-hold) until the read words are
// right. Its hold is a register, so it decides at the edge of an advance whether the next advance may
// follow at once: it may when the new PC lies in a line the tag compare has found since the hart's
// instruction store last changed (the line memo); otherwise the hart is held for one clock while the
// tags of the new PC are compared.
//
// The fetch-valid vector V follows the fetch-ready bit at every edge: B (forced ready) raises V for
// the next clock, a fetch that misses drops it. While V is 1 the tags are compared and the way found
// selects the decode stage's word; while V is 0 the way comes from the system way vector and no miss
// is raised.
//
// States, per hart (the outputs hold for the clock after the edge that enters the state):
//   0 start    the hart is in reset: held, not ready. Leaves for 6 at the edge that ends the reset
//              while the hart's start bit is set and it has not taken it, if the debugger lets the
//              hart run in the clock that edge ends. The launch clock needs the run enable, as the
//              decode stage's start-up load and the fall of V both do. A hart the debugger holds at
//              that edge takes its start all the same (its start-up steps run) and stays here, held
//              and not ready, with A at 0 so that its decode-load register keeps its reset value;
//              at the edge that ends its first clock with the run enable V falls, and it goes to 7.
//   6 launch   the hart's first clock: not held; not ready, so V falls, and A is 0, so the decode
//              stage's load register keeps its reset value 1 and the decode stage keeps taking the
//              arrays' read words until the first compare. Go to 7; but if the debugger held the
//              hart in this clock (a stop holds a hart that has run no instruction at once), V did
//              not fall: go back to 0, where a hart that took its start while held waits.
//   7 wait     held, not ready, until the hart's start-up steps are over; then go to 5 for the
//              line of the start PC (its decode stage takes the word at the compare).
//   1 re-read  held; the arrays read at the current PC (fill hold and PC select, read request A)
//              and B makes V 1 for the compare.
//   2 compare  held; V is 1. Cache enabled: N set, Q clear, the tags decide and a miss goes to 5.
//              Disabled: N clear, so the fetch reads as ready; the fetch reads way 0, so the line
//              is there when way 0's tag matches the PC, else go to 5. A line found enters the memo
//              and the hart runs: go to 4.
//   4 run      not held, N and B set: V stays 1, so every fetch takes its way from the tag compare
//              of its own PC. At an edge where the hart advances its fetch into a line the memo does
//              not hold, go to 2 for that PC (the arrays read it at that edge).
//   5 fill     held; the hart's bit of the request vector asks the refill engine for the line
//              (round robin among the waiting harts, the engine's choice). The engine's done
//              bit sends the hart to 1, where the arrays read the filled line.
// A hart in reset goes back to 0 from any state but 5, which first waits for its line. Fill
// addresses: the hart's PC, loaded on a miss, in state 7, and in state 2 with the cache disabled.
// The memo is emptied whenever the hart's store may change or be read another way: a fill for the
// hart, a debugger write of its arrays, a change of its line-store enable (a running hart then checks
// its PC again), and reset.
// Control vector A (the decode-load and trap-parking qualifier) is V outside the run and launch
// states: the decode stage's load and parking registers see V only while the sequencer checks or
// waits; and not while a hart that took its start while held waits in 0 (its V holds from reset).
// The sequencer never reads the ROM itself: refill reads and system-bus ROM accesses are kept
// apart by the engine's port hand-over (sys_bus_start_en).

inline IData memo_key(IData pc_half) { return (((pc_half & 0x7FFFFFFFU) >> 4) << 1) | 1U; }
inline unsigned memo_slot(IData pc_half) { return (pc_half >> 4) & (kFetchLineMemo - 1); }

void memo_clear(Vtestbench_processor_core& c, int k) {
    for (IData& e : c.fetch_line_memo[k]) e = 0;
}

// The outputs as byte planes: byte o of kSeqPairOutputs.of[s0 | s1 << 3] holds output o (below) of
// a hart pair in states s0 and s1, the first hart's in bit 0 and the second's in bit 1; the pair of
// harts 2-3, shifted by 2, fills bits 3:2. The bytes lie as the outputs lie in the state: the first
// four from ifetch_req_flags, the next four from sys_hart_hold.
enum SeqOutput : unsigned {
    kOutNotCompare,   // ifetch_req_flags (with the cache enable)
    kOutSkip,         // ifetch_skip_flags: neither compare nor run
    kOutForceReady,   // ifetch_force_ready: re-read or run
    kOutStart,        // ifetch_sel_flags
    kOutHold,         // sys_hart_hold: neither run nor launch
    kOutReread,       // sys_fetch_req_a; also the fill hold and PC select
    kOutNone,         // sys_fetch_req_b: always 0
    kOutNotStart,     // hart_step_vec
};
static_assert(offsetof(SystemBlockState, ifetch_skip_flags) == offsetof(SystemBlockState, ifetch_req_flags) + 1
                  && offsetof(SystemBlockState, ifetch_force_ready) == offsetof(SystemBlockState, ifetch_req_flags) + 2
                  && offsetof(SystemBlockState, ifetch_sel_flags) == offsetof(SystemBlockState, ifetch_req_flags) + 3
                  && offsetof(SystemBlockState, sys_fetch_req_a) == offsetof(SystemBlockState, sys_hart_hold) + 1
                  && offsetof(SystemBlockState, sys_fetch_req_b) == offsetof(SystemBlockState, sys_hart_hold) + 2
                  && offsetof(SystemBlockState, hart_step_vec) == offsetof(SystemBlockState, sys_hart_hold) + 3
                  && offsetof(SystemBlockState, fill_pc_sel_vec) == offsetof(SystemBlockState, fill_hold_vec) + 1,
              "the fetch sequencer's outputs side by side");
constexpr std::uint64_t seq_outputs_of(unsigned s) {
    const auto on = [](bool b, SeqOutput o) { return b ? std::uint64_t{1} << (8 * o) : std::uint64_t{0}; };
    return on(s != kSeqCompare, kOutNotCompare) | on(s != kSeqCompare && s != kSeqRun, kOutSkip) |
           on(s == kSeqReread || s == kSeqRun, kOutForceReady) | on(s == kSeqStart, kOutStart) |
           on(s != kSeqRun && s != kSeqLaunch, kOutHold) | on(s == kSeqReread, kOutReread) |
           on(s != kSeqStart, kOutNotStart);
}
constexpr struct SeqPairOutputTable {
    std::uint64_t of[64];
    constexpr SeqPairOutputTable() : of() {
        for (unsigned i = 0; i < 64; ++i) of[i] = seq_outputs_of(i & 7) | (seq_outputs_of(i >> 3) << 1);
    }
} kSeqPairOutputs;

// The sequencers' states as three 4-bit vectors (bit k: hart k): in the wait state (bits 3:0), in the
// compare state (bits 7:4) and in the start state (bits 11:8). Entry s0 | s1 << 3 of the table holds
// a hart pair's bits, the first hart's at bit 0 of each vector and the second's at bit 1.
constexpr struct SeqPairStateBits {
    std::uint16_t of[64];
    constexpr SeqPairStateBits() : of() {
        for (unsigned i = 0; i < 64; ++i) {
            for (unsigned p = 0; p < 2; ++p) {
                const unsigned s = (i >> (3 * p)) & 7;
                of[i] = static_cast<std::uint16_t>(of[i] | ((s == kSeqWait) << p) | ((s == kSeqCompare) << (4 + p))
                                                   | ((s == kSeqStart) << (8 + p)));
            }
        }
    }
} kSeqPairStateBits;
constexpr unsigned kSeqWaitBits = 0, kSeqCompareBits = 4, kSeqStartBits = 8;

// The four sequencers' states (one byte each) and the two pairs' entries of the tables above.
struct SeqStates {
    hart_lanes::Lanes x;
    unsigned lo, hi;  // harts 0-1, harts 2-3
};

SeqStates seq_states(const Vtestbench_processor_core& c) {
    const hart_lanes::Lanes x = hart_lanes::load(c.fetch_seq_state) & 0x07070707u;
    return {x, (x | (x >> 5)) & 0x3F, ((x >> 16) | (x >> 21)) & 0x3F};
}

unsigned fetch_seq_state_bits(const SeqStates& s) {
    return kSeqPairStateBits.of[s.lo] | (kSeqPairStateBits.of[s.hi] << 2);
}

// `before`: the states before the edge; most edges leave them as they were, and so their entries.
void fetch_seq_outputs(Vtestbench_processor_core& c, const SeqStates& before) {
    SeqStates s = before;
    const hart_lanes::Lanes x = hart_lanes::load(c.fetch_seq_state) & 0x07070707u;
    if (__builtin_expect(x != before.x, 0)) s = seq_states(c);
    const std::uint64_t planes = kSeqPairOutputs.of[s.lo] | (kSeqPairOutputs.of[s.hi] << 2);
    const std::uint32_t first = static_cast<std::uint32_t>(planes) | (c.icache_enable & 0xFu);
    const std::uint32_t second = static_cast<std::uint32_t>(planes >> 32);
    const std::uint16_t fill = static_cast<std::uint16_t>(((planes >> (8 * kOutReread)) & 0xFu) * 0x0101u);
    std::memcpy(&c.ifetch_req_flags, &first, sizeof first);
    std::memcpy(&c.sys_hart_hold, &second, sizeof second);
    std::memcpy(&c.fill_hold_vec, &fill, sizeof fill);
}

void fetch_seq_reset(Vtestbench_processor_core& c) {
    for (int k = 0; k < 4; ++k) {
        c.fetch_seq_state[k] = kSeqStart;
        c.fetch_way_sel[k] = 1;
        memo_clear(c, k);
    }
    c.fetch_fill_req = 0;
    c.fetch_filling = 0;
    fetch_seq_outputs(c, seq_states(c));
}

void start_fill(Vtestbench_processor_core& c, int k) {
    c.fetch_fill_req = with_bit(c.fetch_fill_req, k, true);
    c.fetch_filling = with_bit(c.fetch_filling, k, true);
    memo_clear(c, k);
}

// done_before: the engine's done vector before the edge; state_bits: the states before the edge
// (fetch_seq_state_bits). The caller publishes the outputs (fetch_seq_outputs) after
// line_store_enable_edge. `full`: every hart steps (a model that runs every block in full).
void fetch_seq_edge(Vtestbench_processor_core& c, CData done_before, unsigned state_bits, bool full) {
    // A hart in reset that waits in the start state stays there with its memo empty (below): only
    // the other harts step.
    using namespace hart_lanes;
    const unsigned parked = full ? 0u : (state_bits >> kSeqStartBits) & ~to_bits(nz(load(c.hart_rstn)));
    for (unsigned rest = ~parked & 0xFu; rest != 0; rest &= rest - 1) {
        const int k = __builtin_ctz(rest);
        const bool running = c.hart_rstn[k];
        CData st = c.fetch_seq_state[k];
        const bool debugger_write = bit(c.ocd_take_icache_data | c.ocd_take_icache_tag, k);
        if (st == kSeqRun && running && !debugger_write) {
            // The common case, a running hart in the run state: as the run state below.
            if (c.id_step[k]) {
                const IData next = c.hart_next_pc[k];
                if (c.fetch_line_memo[k][memo_slot(next)] != memo_key(next)) c.fetch_seq_state[k] = kSeqCompare;
            }
            continue;
        }
        const bool cached = bit(c.icache_enable, k);
        const bool may_run = bit(c.hart_halted, k);  // the debugger's run enable in the clock now ending
        switch (st) {
        case kSeqStart:
            if (running && bit(c.hart_start_vec, k) && may_run) st = c.hart_go_seen[k] ? kSeqWait : kSeqLaunch;
            break;
        case kSeqLaunch:
            // A stop can hold a hart that has just come out of reset in its launch clock (it ran
            // no instruction, so it is held at once): it then waits in 0 like a hart held earlier.
            st = may_run ? kSeqWait : kSeqStart;
            break;
        case kSeqWait:
            if (c.startup_seq[k] == 0) {
                st = kSeqFill;
                start_fill(c, k);
            }
            break;
        case kSeqReread:
            st = kSeqCompare;
            break;
        case kSeqCompare: {
            // Cache enabled: the tag compare's miss. Disabled: the fetch reads way 0, so the line is
            // there when way 0's tag matches.
            const bool need_line = cached ? bit(c.ifetch_miss, k) : !bit(c.icache_tag_match[k], 0);
            const bool fetch_error = bit(c.refill_error, k);
            if (need_line && fetch_error && (c.hart_pc_half[k] >> 4) == c.refill_error_line[k]) {
                // The line just filled read with an error and was left invalid: the fetch goes
                // on with its words, marked faulty by the error (an instruction access fault),
                // and the line stays out of the memo, so the next fetch from it fills it again.
                c.fetch_way_sel[k] = c.refill_last_way[k] & 3;
                st = kSeqRun;
            } else if (need_line) {
                // A missing line, also one other than the line that read with the error (a trap
                // handler whose line that fill replaced): it is filled, which ends the error.
                st = kSeqFill;
                start_fill(c, k);
            } else if (!bit(c.ifetch_ready, k)) {
                st = kSeqReread;
            } else {
                // A line found: fetches from it are sound, whatever an earlier fill of another
                // line read.
                if (fetch_error) c.refill_error = with_bit(c.refill_error, k, false);
                c.fetch_way_sel[k] = c.ifetch_way[k] & 3;
                const IData pc = c.hart_pc_half[k];
                c.fetch_line_memo[k][memo_slot(pc)] = memo_key(pc);
                st = kSeqRun;
            }
            break;
        }
        case kSeqRun:
            // The fetch advances at this edge to the next PC: the arrays read it now; unless its
            // line is known, the tags are compared before the hart goes on.
            if (c.id_step[k]) {
                const IData next = c.hart_next_pc[k];
                if (c.fetch_line_memo[k][memo_slot(next)] != memo_key(next)) st = kSeqCompare;
            }
            break;
        default:  // fill
            if (bit(done_before, k)) {
                c.refill_done = with_bit(c.refill_done, k, false);
                c.fetch_fill_req = with_bit(c.fetch_fill_req, k, false);
                c.fetch_filling = with_bit(c.fetch_filling, k, false);
                st = kSeqReread;
            }
            break;
        }
        // The debugger writes the hart's arrays at this edge: what was found may be gone.
        if (debugger_write) {
            memo_clear(c, k);
            if (st == kSeqRun || st == kSeqCompare) st = kSeqReread;
        }
        // The memo of a hart in the start state is empty (every way into it empties the memo, and
        // only the compare state fills it): a hart held there needs no clearing.
        if (!running && st != kSeqFill) {
            if (c.fetch_seq_state[k] != kSeqStart || full) memo_clear(c, k);
            st = kSeqStart;
        }
        c.fetch_seq_state[k] = st;
    }
    // The outputs follow once the line-store enable's edge has moved the states too.
}

// Line-store enable bit k (device 7): a word store at offset 0 loads data bit 0, at offset 4 clears
// the bit; the bit also clears while hart k does not run.
// A change of the bit changes which way the hart's fetches read: its fetch sequencer forgets the
// lines it found and, if the hart runs, holds it to check its PC again.
void line_store_enable_edge(Vtestbench_processor_core& c, const SeqStates& states_before) {
    const CData before = c.line_store_en;
    for (unsigned rest = c.dev7_bus_wr & 0xFu; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        const unsigned offset = c.local_bus_addr[k] & 0xFFFF;
        if (offset == 0) c.line_store_en = with_bit(c.line_store_en, k, c.local_bus_wdata[k] & 1);
        if (offset == 4) c.line_store_en = with_bit(c.line_store_en, k, false);
    }
    c.line_store_en &= static_cast<CData>(c.hart_run | 0xF0u);
    for (unsigned rest = (before ^ c.line_store_en) & 0xFu; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        memo_clear(c, static_cast<int>(k));
        if (c.fetch_seq_state[k] == kSeqRun || c.fetch_seq_state[k] == kSeqCompare) {
            c.fetch_seq_state[k] = kSeqReread;
        }
    }
    fetch_seq_outputs(c, states_before);
}

// Per-hart registers between the harts' fetch logic and the refill engine.
void refill_hart_regs_reset(Vtestbench_processor_core& c) {
    c.refill_flag_q = 0xF;
    c.refill_run_q = 0;
    for (int k = 0; k < 4; ++k) {
        c.refill_fetch_addr_q[k] = 0;
        c.refill_field_q[k] = 0;
        c.refill_field_vec[k] = 0;
        c.refill_lfsr[k] = 0x0E;
        c.refill_way[k] = 1;
    }
    c.refill_state_hi = 0;
    c.refill_pack_a = c.refill_pack_b = 0;
    c.refill_pack_a_d = c.refill_pack_b_d = 0;
    c.refill_vec_d = 0;
}

// The four harts' words as one vector, hart k in element k; and each 4-bit hart vector as the
// vector with all ones in the elements of its set bits.
typedef IData HartWords __attribute__((vector_size(16)));
constexpr struct HartWordSelects {
    IData of[16][4];
    constexpr HartWordSelects() : of() {
        for (unsigned v = 0; v < 16; ++v)
            for (unsigned k = 0; k < 4; ++k) of[v][k] = ((v >> k) & 1u) ? 0xFFFFFFFFu : 0u;
    }
} kHartWordSelects;

// Loads from values before the edge (state_bits: the sequencers' states, fetch_seq_state_bits); the
// engine's own registers (state, way fields, done vector) are read after the edge where the rule
// says so, so this runs after the engine.
void refill_hart_regs_edge(Vtestbench_processor_core& c, CData lfsr_step, CData filling_before,
                           CData field_load, unsigned state_bits) {
    using namespace hart_lanes;
    const unsigned flag_load = c.refill_flag_load & 0xFu;
    c.refill_flag_q = static_cast<CData>((c.refill_flag_q & ~flag_load) | (c.ifetch_ready & flag_load));
    // A miss gives the address, and so does a hart whose fetch sequencer waits for its first
    // line or checks way 0's tag with the cache disabled.
    const unsigned take_addr = (c.ifetch_miss | (state_bits >> kSeqWaitBits)
                                | ((state_bits >> kSeqCompareBits) & ~c.icache_enable)) & 0xFu;
    {
        static_assert(sizeof(HartWords) == sizeof c.refill_fetch_addr_q && sizeof(HartWords) == sizeof c.hart_pc_half,
                      "four harts' words in one vector");
        HartWords q, pc, take;
        std::memcpy(&q, c.refill_fetch_addr_q, sizeof q);
        std::memcpy(&pc, c.hart_pc_half, sizeof pc);
        std::memcpy(&take, kHartWordSelects.of[take_addr], sizeof take);
        q = (q & ~take) | (pc & 0x7FFFFFFFU & take);
        std::memcpy(c.refill_fetch_addr_q, &q, sizeof q);
    }
    const unsigned merged = c.hart_status_merged & 0xFu;
    c.refill_run_q = static_cast<CData>((c.refill_run_q & ~merged) | (c.hart_run & merged));
    const Lanes field_sel = spread(from_bits(field_load));
    store(c.refill_field_q, (load(c.fetch_way_sel) & 0x03030303u & field_sel) | (load(c.refill_field_q) & ~field_sel));
    std::memcpy(c.refill_field_vec, c.refill_field_q, sizeof c.refill_field_vec);
    for (unsigned rest = lfsr_step & 0xFu; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        const unsigned old = c.refill_lfsr[k];
        const unsigned fb = (old ^ (old >> 3) ^ (old >> 5)) & 1U;
        c.refill_lfsr[k] = static_cast<CData>((old >> 1) | (fb << 7));
    }
    store(c.refill_way, (load(c.refill_lfsr) & kOnes) + kOnes);
    c.refill_state_hi = (c.refill_state >> 1) & 3;
    c.refill_pack_a_d = c.refill_pack_a;
    c.refill_pack_b_d = c.refill_pack_b;
    c.refill_vec_d = filling_before;
    // Two bits per hart, hart k at bits 2k+1..2k.
    const auto pack2 = [](Lanes l) {
        l &= 0x03030303u;
        return static_cast<CData>((l & 0x3u) | ((l >> 6) & 0xCu) | ((l >> 12) & 0x30u) | ((l >> 18) & 0xC0u));
    };
    const Lanes data_ways = load(c.refill_data_way), tag_ways = load(c.refill_tag_way);
    if (((data_ways | tag_ways) & 0x03030303u) == 0) {
        c.refill_pack_a = c.refill_pack_b = 0;  // no way enable set (the engine between lines)
    } else {
        c.refill_pack_a = pack2(data_ways);
        c.refill_pack_b = pack2(tag_ways);
    }
}

// ---------------------------------------------------------------------------------------------
// Hart start and stop: requests of this edge, consumed device-1 requests, reset synchronisers.

void hart_requests_pending(Vtestbench_processor_core& c);

inline void hart_requests_edge(Vtestbench_processor_core& c, bool full) {
    // R0's set flag with its enable value, no stop or start request yet: four bytes side by side.
    static_assert(offsetof(SystemBlockState, hart_req_r0_enable) == offsetof(SystemBlockState, hart_req_r0) + 1
                      && offsetof(SystemBlockState, hart_req_stop) == offsetof(SystemBlockState, hart_req_r0) + 2
                      && offsetof(SystemBlockState, hart_req_start) == offsetof(SystemBlockState, hart_req_r0) + 3
                      && offsetof(SystemBlockState, hart_req_clear_all) == offsetof(SystemBlockState, hart_req_r0) + 4,
                  "the hart requests side by side");
    const std::uint32_t reqs = 1u | (((c.hart_start_vec | c.ocd_hart_vec) & 0xFu) << 8);
    std::memcpy(&c.hart_req_r0, &reqs, sizeof reqs);
    c.hart_req_clear_all = 0;
    // Harts 1-3 move only with a stop or start pending, an exit armed or one just fired (`full`: a
    // model that runs every block in full steps them all the same).
    if (!full && ((c.hart_stop_pending | c.hart_exit_armed | c.hart_start_pending) & 0x7) == 0
        && (c.exit_fired_mask & 0xE) == 0)
        return;
    hart_requests_pending(c);
}

// Harts 1-3's stops, starts and exits (out of line: rare).
__attribute__((noinline)) void hart_requests_pending(Vtestbench_processor_core& c) {
    for (unsigned k = 1; k < 4; ++k) {
        const unsigned j = k - 1;
        if (bit(c.hart_stop_pending, j) ||
            (bit(c.hart_flag_vec, k) && bit(c.hart_exit_armed, j) && !bit(c.mac_stores_pending_out, k))) {
            c.hart_req_stop = with_bit(c.hart_req_stop, k, true);
            c.hart_exit_armed = with_bit(c.hart_exit_armed, j, false);
            c.hart_stop_pending = with_bit(c.hart_stop_pending, j, false);
        }
        if (bit(c.exit_fired_mask, k)) c.hart_exit_armed = with_bit(c.hart_exit_armed, j, true);
        if (bit(c.hart_start_pending, j) && c.sys_bus_start_en) {
            c.hart_req_start = with_bit(c.hart_req_start, k, true);
            c.hart_start_pending = with_bit(c.hart_start_pending, j, false);
        }
    }
}

// The synchronisers are three bits wide: a byte plus 1 carries into bit 3 only from 7, the value
// that releases the reset, and never into the next byte.
void reset_syncs_edge(Vtestbench_processor_core& c, bool full) {
    using namespace hart_lanes;
    const Lanes old = load(c.hart_rst_sync);
    const Lanes enabled = from_bits(c.hart_enable);
    // The harts' reset vector, the two FPU synchronisers (each shifts in a 1) and the FPUs' reset
    // vector lie side by side: one word, the synchronisers in bytes 1 and 2.
    static_assert(offsetof(SystemBlockState, fpu_rst_sync) == offsetof(SystemBlockState, hart_reset_vec) + 1
                      && offsetof(SystemBlockState, fpu_rstn_vec) == offsetof(SystemBlockState, hart_reset_vec) + 3,
                  "the reset vectors and the FPU synchronisers side by side");
    std::uint32_t w;
    std::memcpy(&w, &c.hart_reset_vec, sizeof w);
    // Every enabled hart's synchroniser and both FPUs' full (7), every other hart's clear, and the
    // reset vectors released as they name: the edge below leaves every bit as it is.
    if (!full && old == enabled * 7u && (w & 0x03FFFF0Fu) == (0x03070700u | (c.hart_enable & 0xFu))) return;
    // The four harts' synchronisers at once: an enabled hart's shifts in a 1, the others clear.
    store(c.hart_rst_sync, (((old << 1) & 0x06060606u) | kOnes) & spread(enabled));
    const Lanes released = ((old + kOnes) >> 3) & enabled;
    const std::uint32_t fpu = w & 0x00FFFF00u;
    const std::uint32_t fpu_released = ((fpu + 0x00010100u) >> 3) & 0x00010100u;  // bits 8 and 16
    w = (w & 0xFC0000F0u) | to_bits(released) | ((fpu << 1) & 0x00060600u) | 0x00010100u
        | ((fpu_released & 0x100u) << 16) | ((fpu_released & 0x10000u) << 9);
    std::memcpy(&c.hart_reset_vec, &w, sizeof w);
}

// Device 1: decode of the stores latched at the previous edge, then the latch of this clock's (out
// of line: rare; without a store latched or presented nothing but the pending vector moves).
__attribute__((noinline)) void dev1_stores(Vtestbench_processor_core& c) {
    for (unsigned rest = c.dev1_wr_pending & 0xFu; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        const unsigned a = c.dev1_wr_addr[k] & 0xFFFF;
        const IData d = c.dev1_wr_data[k];
        switch (a) {
        case 0x14: case 0x18: case 0x1c:
            c.hart_start_addr[1 + (a - 0x14) / 4] = (d >> 1) & 0x7FFFFFFEU;
            break;
        case 0xdc: case 0xe0: case 0xe4:
            if ((d & 0xFF) == kGuardByte) {
                c.hart_start_pending = with_bit(c.hart_start_pending, (a - 0xdc) / 4, true);
            }
            break;
        case 0x08: {
            const unsigned named = d & 0xF;
            if ((d >> 24) == kGuardByte && (named & ~(c.hart_active & 0xEU)) == 0) {
                for (unsigned j = 1; j < 4; ++j) {
                    if (bit(named, j)) c.hart_stop_pending = with_bit(c.hart_stop_pending, j - 1, true);
                }
            }
            break;
        }
        default:
            break;
        }
    }
    for (unsigned rest = c.dev1_bus_wr & 0xFu; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        c.dev1_wr_addr[k] = c.local_bus_addr[k];
        c.dev1_wr_data[k] = c.local_bus_wdata[k];
    }
    c.dev1_wr_pending = c.dev1_bus_wr & 0xF;
}

inline void dev1_edge(Vtestbench_processor_core& c) {
    if (((c.dev1_wr_pending | c.dev1_bus_wr) & 0xFu) != 0) dev1_stores(c);
    else c.dev1_wr_pending = 0;
}

// ---------------------------------------------------------------------------------------------
// Exit word: record of a store to it, and the exit once every hart is halted.

void exit_edge(Vtestbench_processor_core& c, CData& pending, CData& hart_mask, IData& data,
               CData& data_valid, CData& fired_mask) {
    c.finish_flag = 0;
    fired_mask = 0;
    if (c.hart_halted == 0xF && c.exit_pending) {
        pending = 0;
        c.exit_code = c.exit_data;
        c.finish_flag = c.exit_data_valid;
        fired_mask = c.exit_hart_mask;
    }
    if (c.ram_addr == kExitWord && c.ram_port_write) {
        pending = 1;
        hart_mask = (c.sys_req_grant | c.exit_fired_mask) & 0xF;
        if (c.sys_req_grant == 0x01) {
            data_valid = 1;
            data = c.mem_wdata;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Master 4's port: the rotating grant among the four FFT engines and the hand-over between them
// and the sample transfer engine. Both move only at an edge that ends a master-4 transaction while
// the port presents no request and the transfer engine does not hold it; every right-hand value
// is the one before the edge. The grant goes to the next pending engine after the last granted one,
// that engine itself last, so a lone engine is granted again between its accesses; and only while
// the hand-over gives the port to the FFT engines, so an engine holds its grant only while the port
// presents its request.
void master4_handover(Vtestbench_processor_core& c) {
    const bool done4 = bit(c.sys_bus_done, 4);
    const bool mux_pending = (c.shared_master_req & 1) || (c.shared_master_be & 0xF) != 0;
    const bool xfer_req = c.cap_bus_req || c.play_req;
    const bool held = bit(c.port4_owner, 0) && xfer_req;
    const CData fft_pending = c.fft_pending_vec & 0xF;
    const CData sample_old = c.fft_pending_sample;
    if (done4) c.fft_pending_sample = fft_pending != 0;
    if (!done4 || mux_pending || held) return;

    const CData last = c.port4_last;
    const CData pend = c.port4_pending;
    c.port4_owner = last;
    if (last != pend) {
        const CData next = (last << 1) & 3;
        if (next == 0) c.port4_last = bit(pend, 0) ? 1 : 2;
        else c.port4_last = (next & pend) ? next : 1;
    }
    c.port4_pending = static_cast<CData>((sample_old << 1) | (xfer_req ? 1 : 0));

    c.fft_bus_grant = 0;
    if (!bit(c.port4_owner, 1)) return;
    unsigned last_idx = 3;  // none granted yet: engine 0 comes first
    for (unsigned k = 0; k < 4; ++k) {
        if (bit(c.fft_bus_last, k)) last_idx = k;
    }
    for (unsigned i = 1; i <= 4; ++i) {
        const unsigned e = (last_idx + i) & 3;
        if (!bit(fft_pending, e)) continue;
        c.fft_bus_grant = static_cast<CData>(1U << e);
        c.fft_bus_last = c.fft_bus_grant;
        break;
    }
}

// The APB requester selection and the pending requests' read codes and write strobes, one clock
// later: eleven bytes side by side in the same order on both sides, loaded as two overlapping words.
inline void apb_codes_edge(Vtestbench_processor_core& c) {
    static_assert(offsetof(SystemBlockState, apb_rd_code) == offsetof(SystemBlockState, apb_owner) + 1
                      && offsetof(SystemBlockState, apb_wr_strobe) == offsetof(SystemBlockState, apb_owner) + 6
                      && offsetof(CoreControlState, apb_pend_rsize) == offsetof(CoreControlState, apb_owner_next) + 1
                      && offsetof(CoreControlState, apb_pend_wstrb) == offsetof(CoreControlState, apb_owner_next) + 6,
                  "the APB selection, codes and strobes side by side");
    constexpr std::uint64_t kLow = 0x0F0F07070707071FULL;  // owner, five read codes, two strobes
    constexpr std::uint32_t kHigh = 0x0F0F0F0FU;           // strobes 1-4
    const unsigned char* from = &c.apb_owner_next;
    unsigned char* to = &c.apb_owner;
    std::uint64_t low;
    std::uint32_t high;
    std::memcpy(&low, from, sizeof low);
    std::memcpy(&high, from + 7, sizeof high);
    low &= kLow;
    high &= kHigh;
    std::memcpy(to, &low, sizeof low);
    std::memcpy(to + 7, &high, sizeof high);
}

// The PMP registers' edge and the descriptors of the harts that wrote them (out of line: rare).
__attribute__((noinline)) void pmp_descriptors(Vtestbench__Syms* __restrict vlSymsp, CData pmp_written) {
    Vtestbench_processor_core& c = vlSymsp->core;
    pmp_regs_edge(c);
    for (unsigned k = 0; k < 4; ++k) {
        if (!bit(pmp_written, k)) continue;
        pmp_expand(c, k);
        vlSymsp->pmpTables.written[k] = true;  // the register stage compares them again
    }
}

// The first function's reset (out of line: the edge saves fewer registers without it).
__attribute__((noinline)) void system_block_reset(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;
    vt_kept::invalidate(vlSymsp->sysBusRest.parts);  // the reset loads the bus registers from other values
    sys_bus_reset(c);
    refill_reset(c);
    refill_hart_regs_reset(c);
    fetch_seq_reset(c);
    c.hart_req_r0 = 0;
    c.hart_req_stop = 0;
    c.hart_req_start = 0;
    c.hart_req_clear_all = 1;
    c.hart_exit_armed = 0;
    for (CData& s : c.hart_rst_sync) s = 0;
    c.hart_reset_vec = 0;
    for (CData& s : c.fpu_rst_sync) s = 0;
    c.fpu_rstn_vec = 0;
    for (int k = 0; k < 4; ++k) {
        c.dev1_wr_addr[k] = 0;
        c.dev1_wr_data[k] = 0;
    }
    for (int k = 1; k < 4; ++k) c.hart_start_addr[k] = kStartAddrReset;
    c.dev1_wr_pending = 0;
    c.hart_start_pending = 0;
    c.hart_stop_pending = 0;
    c.hart_boot_spare = 0;
    c.dev1_ack = c.dev7_ack = c.csr_win_ack = 0;
    c.apb_owner = 0;
    for (int i = 0; i < 5; ++i) c.apb_rd_code[i] = c.apb_wr_strobe[i] = 0;
    core_timer_reset(c);
    pmp_regs_reset(c);
    irq_ctrl_reset(c);
    for (unsigned k = 0; k < 4; ++k) pmp_expand(c, k);
    for (bool& w : vlSymsp->pmpTables.written) w = true;  // the register stage compares them again
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// First function of the domain (rising clk, falling sys_rstn).
void Vtestbench_processor_core::_sequent__core__system_block(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;
    if (!vlSymsp->simtop.sys_rstn) {
        system_block_reset(vlSymsp);
        return;
    }

    // A model that runs every block in full takes none of the shortcuts below.
    const bool full = !vt_kept::may_rest(vlSymsp);
    // Start and stop requests consume earlier device-1 requests before this edge's decode.
    hart_requests_edge(c, full);
    dev1_edge(c);
    reset_syncs_edge(c, full);

    const CData lfsr_step_before = c.lfsr_step;
    const CData done_before = c.refill_done;
    const CData filling_before = c.fetch_filling;
    const SeqStates states_before = seq_states(c);  // the engine leaves the sequencers' states
    const unsigned state_bits = fetch_seq_state_bits(states_before);
    refill_edge(c, vlSymsp->rom.rom_error & 1);
    refill_hart_regs_edge(c, lfsr_step_before, filling_before, 0xF, state_bits);
    fetch_seq_edge(c, done_before, state_bits, full);
    line_store_enable_edge(c, states_before);

    // The next values left the bus at rest: its registers keep them (every register in full).
    sys_bus_load(vlSymsp, c, vt_kept::armed(vlSymsp, vlSymsp->sysBusRest.parts, 1) != 0);

    core_local_acks_edge(c);
    core_timer_edge(c, full);
    // The descriptors follow the PMP registers, which change only with a write of their hart (every
    // hart steps in a model that runs every block in full).
    const CData pmp_written = full ? 0xF : c.pmp_csr_write & 0xF;
    if (pmp_written != 0) pmp_descriptors(vlSymsp, pmp_written);
    irq_ctrl_edge(c, full);
    aux_sync_edge(c);

    apb_codes_edge(c);
}

// ---------------------------------------------------------------------------------------------
// Post stage of the domain: after the harts' pipeline blocks, before the debug engine.
namespace {

template <bool kReset>
inline __attribute__((always_inline)) void system_block_post(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;
    constexpr bool in_reset = kReset;

    // DMA slots: ready and error bits, from the bus vectors before the edge. The slot's byte
    // enables too are those before the edge: the bus's copy of them, taken later in the pass (the
    // split fields dma_be_lo/hi already hold this edge's). A write strobe is up for one clock and
    // the bus's done falls only at the next edge, when its master takes the request; with this
    // edge's enables the slot would read ready in that clock, on the previous transaction's done,
    // and the DMA would count its write finished (and its error bit clear) before the bus wrote.
    if constexpr (in_reset) {
        c.dma_mem_grant = 0x3;
        c.dma_mem_ack = 0;
    } else {
        // Slot s is master 5 + s: bit s of each vector shifted down by 5. The two slots' byte
        // enables as one half-word: 4 bits in the low nibble of each byte, a carry into bit 7 of a
        // byte whose nibble is not 0.
        static_assert(offsetof(SystemBlockState, dma_mem_ack) == offsetof(SystemBlockState, dma_mem_grant) + 1,
                      "the DMA slots' ready and error bits side by side");
        std::uint16_t be;
        std::memcpy(&be, &c.sys_bus_master_be[5], sizeof be);
        std::uint16_t grant_ack;
        if ((((c.sys_bus_req | c.sys_bus_err) & 0x60u) | (be & 0x0F0Fu)) == 0) {
            // Neither slot requests nor sees an error: each is ready while its master is done.
            grant_ack = static_cast<std::uint16_t>((c.sys_bus_done >> 5) & 3);
        } else {
            const unsigned be_set = (((be & 0x0F0Fu) + 0x7F7Fu) >> 7) & 0x0101u;  // bits 0 and 8
            const unsigned requesting = (c.sys_bus_req >> 5) | be_set | (be_set >> 7);
            grant_ack = static_cast<std::uint16_t>(((c.sys_bus_done >> 5) & ~requesting & 3)
                                                   | (((c.sys_bus_err >> 5) & 3) << 8));
        }
        std::memcpy(&c.dma_mem_grant, &grant_ack, sizeof grant_ack);
    }

    // Commit of the hart start and enable requests; a later one overrides an earlier one.
    if (c.hart_req_r0) {
        c.hart_start_vec |= 1;
        c.hart_enable = c.hart_req_r0_enable;
    }
    // Harts 1-3 move only with a stop or start request.
    if (((c.hart_req_stop | c.hart_req_start) & 0xE) != 0) {
        for (unsigned k = 1; k < 4; ++k) {
            if (bit(c.hart_req_stop, k)) {
                c.hart_start_vec = with_bit(c.hart_start_vec, k, false);
                c.hart_enable = with_bit(c.hart_enable, k, false);
            }
            if (bit(c.hart_req_start, k)) c.hart_start_vec = with_bit(c.hart_start_vec, k, true);
        }
    }
    if (c.hart_req_clear_all) {
        c.hart_start_vec = 0;
        c.hart_enable = 0;
    }

    core_timer_post_time(c);
    c.hart_flag_vec = c.refill_flag_q & 0xF;
    // Harts whose decode stage must not see V (see the fetch sequencer): those that run, those in
    // their launch clock, and those that took their start while held and wait for the run enable
    // (not the harts a system reset has just sent back to the start state).
    // The sequencer's outputs, published by the first function from the states this edge left, name
    // those states: the hold is clear in the run and launch states, the start flag set in the start
    // state.
    {
        using namespace hart_lanes;
        const unsigned held_start = in_reset ? 0u : c.ifetch_sel_flags & to_bits(nz(load(c.hart_go_seen)));
        c.fetch_ctl_vec = static_cast<CData>(c.hart_flag_vec & c.sys_hart_hold & ~held_start & 0xFu);
    }
    for (int k = 0; k < 4; ++k) c.hart_start_pc[k] = c.hart_start_addr[k] & 0x7FFFFFFFU;
    {
        const unsigned v = c.fpu_rstn_vec;
        const std::uint16_t rstn = static_cast<std::uint16_t>((v & 1u) | ((v & 2u) << 7));
        std::memcpy(c.fpu_rstn, &rstn, sizeof rstn);
    }
    c.hart_gate_vec = c.hart_start_vec & 0xF;  // the start vector as just committed
    dev4_read_word_hart0(c);

    if constexpr (in_reset) {
        vt_kept::invalidate(vlSymsp->sysBusRest.parts);  // the port registers below are not the bus's next values
        c.exit_pending = 0;
        c.exit_hart_mask = 0;
        c.exit_data = 0;
        c.exit_data_valid = 0;
        c.exit_fired_mask = 0;
        c.exit_code = 0;
        c.finish_flag = 0;
        c.rom_rd_req = 0;
        c.rom_wr_be = 0;
        c.port_wr_err = 0;
        c.rom_addr = 0;
        c.ram_rd_req = 0;
        c.ram_wr_be = 0;
        c.ram_addr = 0;
        c.ram_port_write = 0;
        c.fft_bus_ack = 0;
        c.timer_tick = 0;
        aux_read_reset(c);
        c.fft_bus_grant = 0;
        c.fft_bus_last = 0;
        c.fft_pending_sample = 0;
        c.port4_owner = 0;
        c.port4_last = 1;
        c.port4_pending = 0;
        dev4_reset(c);
        apb_quiet::disarm_all(vlSymsp->apbQuiet);  // the reset wrote the unit's own registers
        dev4_publish_read_words(c);
        return;
    }

    aux_outputs_edge(c, !vt_kept::may_rest(vlSymsp));
    master4_handover(c);

    // Exit logic: reads the port request of the clock before the edge (the port registers are
    // loaded below), and the grant and write word before the blocks later in the pass load them.
    CData pending = c.exit_pending;
    CData hart_mask = c.exit_hart_mask;
    IData data = c.exit_data;
    CData data_valid = c.exit_data_valid;
    CData fired_mask = c.exit_fired_mask;
    exit_edge(c, pending, hart_mask, data, data_valid, fired_mask);

    // ROM and RAM ports, from the bus's next values.
    const SysBusNext& n = c.sys_bus_nx;
    // No read and no byte enabled: both ports rest (each port's request and enables side by side,
    // see refill_edge).
    const bool ports_idle = (n.rd | (n.be & 0xF)) == 0;
    if (ports_idle) {
        const std::uint16_t none = 0;
        std::memcpy(&c.ram_rd_req, &none, sizeof none);
        std::memcpy(&c.rom_rd_req, &none, sizeof none);
        c.port_wr_err = 0;
    } else {
        c.ram_rd_req = n.rd && n.ram_sel;
        c.ram_wr_be = n.ram_sel ? (n.be & 0xF) : 0;
        c.rom_rd_req = n.rd && !n.ram_sel;
        const bool rom_writable = bit(c.sys_req_grant, 7) || (c.csr_cache_bypass && !n.ram_sel);
        c.rom_wr_be = rom_writable ? (n.be & 0xF) : 0;
        // The memory the write goes to finds its address out of range: the RAM outside bits 31 and
        // 29..22, the ROM outside its 4 MiB (whether or not the write is allowed to reach it).
        c.port_wr_err = (n.be & 0xF) != 0 && (n.ram_addr & (n.ram_sel ? 0xBFC00000U : 0xFFC00000U)) != 0;
    }

    dev4_publish_read_words(c);

    c.exit_pending = pending;
    c.exit_hart_mask = hart_mask;
    c.exit_data = data;
    c.exit_data_valid = data_valid;
    c.exit_fired_mask = fired_mask;

    aux_pops_edge(c, !vt_kept::may_rest(vlSymsp));
    dev4_edge(vlSymsp);

    c.ram_addr = n.ram_addr;
    if (ports_idle) {
        c.ram_port_write = 0;
        c.rom_addr = c.refill_rom_addr;
    } else {
        c.ram_port_write = (c.ram_wr_be | c.rom_wr_be) != 0;
        c.rom_addr = (c.rom_rd_req || c.rom_wr_be != 0) ? (n.ram_addr & 0xFFFFFFFCU) : c.refill_rom_addr;
    }
    core_timer_post_tick(c);

    c.fft_bus_ack = bit(c.sys_bus_active, 4) ? 0xF : 0;
}

// In reset (out of line: the edge saves fewer registers without it).
__attribute__((noinline)) void system_block_post_reset(Vtestbench__Syms* __restrict vlSymsp) {
    system_block_post<true>(vlSymsp);
}

}  // namespace

void Vtestbench_processor_core::_sequent__core__system_block_post(Vtestbench__Syms* __restrict vlSymsp) {
    if (!vlSymsp->simtop.sys_rstn) system_block_post_reset(vlSymsp);
    else system_block_post<false>(vlSymsp);
}

// ---------------------------------------------------------------------------------------------
// Combinational block after the harts: the system bus's next values (left out while the bus rests,
// sys_bus.h), then the harts' hazards.
void Vtestbench_processor_core::_combo__core__hazards_bus_arbiter(Vtestbench__Syms* __restrict vlSymsp) {
    sys_bus_next_state_gated(vlSymsp);
    hart_hazards_eval(vlSymsp->core);
}
