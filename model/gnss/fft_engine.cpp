// The FFT engine of each hart (core-local device 8): register block and command sequencer, load and
// store transfers over the core's local bus or the memory bank, the transform datapath (twiddle
// fetch, Q15 multiplier) and its sequencing; the read mux, local-RAM index select and the packing of
// the four engines' ports.

#include <cstring>

#include "Vtestbench_processor_core.h"
#include "Vtestbench__Syms.h"
#include "frame/bits.h"
#include "replicas.h"

namespace {

using Core = Vtestbench_processor_core;

// Control-register bits as the code below tests them: 4 load, 2 FFT, 10 power, 11 conjugate and 7
// store pick the phases of a command. Bit 3 negates the twiddle's imaginary part, 5 and 8
// bit-reverse the RAM index for load and store, and 6 shifts loaded words right by 8. Bit 12 lets
// done and error reach the status register, and 13 is set by an error.
constexpr unsigned kB2 = 1u << 2, kB3 = 1u << 3, kB4 = 1u << 4, kB5 = 1u << 5, kB6 = 1u << 6, kB7 = 1u << 7,
                   kB8 = 1u << 8, kB10 = 1u << 10, kB11 = 1u << 11, kB12 = 1u << 12, kB13 = 1u << 13;
// Bit 9 is absent because register_write keeps it apart in fft_in_shift8; bit 1 is the start
// request and is not stored in fft_ctrl.
constexpr SData kCtrlMask = 0x3DFC;  // control bits 2-8 and 10-13

// The shift is done on the signed value so the sign survives: 0xFFFFFF00 becomes 0xFFFFFFFF, not
// 0x00FFFFFF.
IData asr8(IData w) { return static_cast<IData>(static_cast<int32_t>(w) >> 8); }
// The detour through int16_t copies bit 15 upwards: 0x8000 becomes 0xFFFF8000.
IData sext16(SData v) { return static_cast<IData>(static_cast<int32_t>(static_cast<int16_t>(v))); }
// RAM pointers live in 0 to 0x1FF and wrap both ways. The load relies on it: its pointer starts at
// 0x1FF, so the first word's increment lands on 0.
SData ptr9(unsigned v) { return static_cast<SData>(v & 0x1FF); }
// Word number of a byte address within its 1 KiB page. A 16-beat burst that starts at word 0xF0
// ends on 0xFF, the page's last word; this is where the 0xF0 bounds below come from.
unsigned page_word(IData a) { return (a >> 2) & 0xFF; }

// Bits 7..0 of each byte in reverse order.
struct ByteReversal {
    CData r[256] = {};
    constexpr ByteReversal() {
        // Bit i of the index moves to bit 7 - i, so r[0x01] is 0x80 and r[0x03] is 0xC0.
        for (unsigned p = 0; p < 256; ++p)
            for (unsigned i = 0; i < 8; ++i) r[p] |= static_cast<CData>(((p >> i) & 1u) << (7 - i));
    }
};
constexpr ByteReversal kByteReversal;

// Only the low eight bits are reversed; bit 8, which tells real words (0-0xFF) from imaginary ones
// (0x100-0x1FF), stays. 0x101 becomes 0x180.
SData reverse8(SData p) { return static_cast<SData>((p & 0x100) | kByteReversal.r[p & 0xFF]); }

// The engine's reset state, in static storage: the bytes between its fields are zero, as they are
// in the model.
struct ResetImage {
    FftEngine e;
    // Lists just the registers whose reset value is not zero. The others get their zero from
    // static storage, so a new register with a nonzero reset value has to be added here.
    ResetImage() {
        e.fft_event_code = 8;
        e.fft_log2n = 8;
        e.fft_calc_idle = 1;
        e.fft_angle_step = 0x40;
        e.fft_tw_ready = 1;
        e.fft_mul_done = 1;
    }
};
// Must stay an object of static storage duration: a ResetImage on the stack would not have its
// remaining fields and gaps zeroed before the constructor runs.
const ResetImage kReset;

void reset_engine(FftEngine& e) { std::memcpy(&e, &kReset.e, sizeof e); }

// ---- Command sequencer ---------------------------------------------------------------------------

// Enters phase p (0 idle, 1 load, 2 store, 3 FFT, 4 power, 5 conjugate).
void enter_phase(FftEngine& n, unsigned p) {
    // Phase 1 has no case because start_decode sets up the load itself and chain never selects it.
    // fft_done and fft_calc_start are pulses: fft_engine clears them at the start of each edge out
    // of reset, so they last one edge unless set again.
    n.fft_state = static_cast<CData>(p);
    switch (p) {
    case 0:
        n.fft_busy = 0;
        n.fft_done = 1;
        break;
    case 2:
        n.fft_ram_ptr = 0;
        n.fft_dma_rd = 1;
        break;
    case 3: n.fft_calc_start = 1; break;
    case 4: n.fft_calc_start = 1; n.fft_mode_power = 1; break;
    case 5: n.fft_calc_start = 1; n.fft_mode_conj = 1; break;
    default: break;
    }
}

// The phase that follows `ending`, by the control bits before the edge.
void chain(FftEngine& n, const FftEngine& o, unsigned ending) {
    // kOrder and kBit are parallel: entry i of kBit is the control bit that requests phase
    // kOrder[i]. The search for `ending` has no bound, so it must be one of the five listed
    // phases; the callers pass 1, 3, 4 or 5. With bits 10 and 7 set, ending 3 gives phase 4, and
    // ending 4 then skips 5 and gives the store, phase 2.
    static constexpr unsigned kOrder[5] = {1, 3, 4, 5, 2};
    static constexpr unsigned kBit[5] = {kB4, kB2, kB10, kB11, kB7};
    unsigned next = 0;
    int i = 0;
    while (kOrder[i] != ending) ++i;
    for (++i; i < 5; ++i) {
        if (o.fft_ctrl & kBit[i]) {
            next = kOrder[i];
            break;
        }
    }
    // The mode flags steer both compute sequencers, so the finished phase's flag has to go before
    // another phase starts.
    if (ending == 4) n.fft_mode_power = 0;
    if (ending == 5) n.fft_mode_conj = 0;
    enter_phase(n, next);
    // After a load the pointer goes back to 0x1FF, except when a store follows: enter_phase has
    // just set it to 0 for the store's first read.
    if (ending == 1 && next != 2) n.fft_ram_ptr = 0x1FF;
}

// fft_start falls only once fft_busy has been seen, so a command that selects a phase is decoded
// on two edges in a row. The decode therefore has to give the same result both times, and the
// first transfer step comes on the edge after.
void start_decode(FftEngine& n, const FftEngine& o) {
    n.fft_dma_we = 0;
    n.fft_dma_rd = 0;
    n.fft_dma_state = 0;
    if (o.fft_ctrl & kB4) {
        n.fft_state = 1;
        n.fft_busy = 1;
        n.fft_ram_ptr = 0x1FF;
        return;
    }
    unsigned p = 0;
    if (o.fft_ctrl & kB2) p = 3;
    else if (o.fft_ctrl & kB10) p = 4;
    else if (o.fft_ctrl & kB11) p = 5;
    else if (o.fft_ctrl & kB7) p = 2;
    // Has to come before enter_phase, which replaces the pointer with 0 when the command begins
    // with a store.
    n.fft_ram_ptr = 0x1FF;
    enter_phase(n, p);
    if (p != 0) n.fft_busy = 1;
}

// A bus error ends the command.
void abandon(FftEngine& n) {
    // Shared part of the error exit; the callers clear the read, write and burst flags of their
    // own direction. They call it after the normal step, so these values replace whatever that
    // step has just set. fft_done is not raised: the command ends with the fft_error pulse alone,
    // which register_block turns into status at the next edge.
    n.fft_mreq = 0;
    n.fft_mbe = 0;
    n.fft_bus_pending = 0;
    n.fft_bank_wr = 0;
    n.fft_bank_wr_seen = 0;
    n.fft_dma_state = 0;
    n.fft_busy = 0;
    n.fft_state = 0;
    n.fft_error = 1;
}

// ---- Transfers -----------------------------------------------------------------------------------

struct BusIn {
    // Filled by position in fft_engine, so the order of the members matters.
    bool grant, ack, resp, rvalid, err;
};

// Opens a 16-beat burst in sub-state 3. fft_burst_beat counts accepted addresses and
// fft_burst_data counts words returned to a load; they are separate because addresses and data may
// overlap. The caller raises the request itself, fft_mreq for a load and fft_mbe for a store.
void start_burst(FftEngine& n) {
    n.fft_mburst = 1;
    n.fft_burst_beat = 0;
    n.fft_burst_data = 0;
    n.fft_burst_err = 0;
    n.fft_dma_state = 3;
}

// Half h of a load takes its address from fft_addr[h] (the store uses entries 2 and 3), and the
// bank flag of that address chooses the path. The bank goes through sub-state 1, which moves the
// address on by a word before the first word is taken; the bus starts with a burst if 16 words fit
// in the page, else with single words.
void open_load_half(FftEngine& n, const FftEngine& o, unsigned h) {
    n.fft_maddr = o.fft_addr[h];
    n.fft_dma_half = static_cast<CData>(h);
    if (bit(o.fft_addr_bank_q, h)) {
        n.fft_bank_rd_sel = 1;
        n.fft_bank_rd = 1;
        n.fft_dma_state = 1;
    } else {
        n.fft_bus_pending = 1;
        n.fft_mreq = 1;
        if (page_word(o.fft_addr[h]) <= 0xF0) start_burst(n);
        else n.fft_dma_state = 2;
    }
}

// Sub-states: 0 opens the first half, 1 advances the bank address, 2 takes single words, 3 runs a
// burst, 4 closes a half. fft_ram_ptr names the word stored last, so it is stepped together with
// fft_dma_we, and `last` is its value when the half is full.
void load_step(FftEngine& n, const FftEngine& o, const BusIn& b) {
    const unsigned last = o.fft_dma_half ? 0x1FF : 0xFF;
    const bool from_bank = bit(o.fft_addr_bank_q, o.fft_dma_half ? 1 : 0);
    switch (o.fft_dma_state) {
    case 0:
        open_load_half(n, o, 0);
        break;
    case 1:
        n.fft_maddr = o.fft_maddr + 4;
        n.fft_dma_state = 2;
        break;
    case 2:
        n.fft_bank_rd = 0;
        n.fft_dma_we = 0;
        if (b.grant) n.fft_mreq = 0;
        // A single bus word needs two things in turn: the grant, which drops fft_mreq, and on a
        // later edge the response. The bank has no handshake, so its word is taken at each edge in
        // this sub-state.
        if (o.fft_mreq || !(b.resp || from_bank)) break;
        // Tests the pointer from before the edge, so the half closes one response after the one
        // that stored word 0xFF (or 0x1FF); that closing response stores nothing.
        if (o.fft_ram_ptr == last) {
            n.fft_bank_rd_sel = 0;
            n.fft_dma_state = 4;
        } else {
            n.fft_ram_ptr = ptr9(o.fft_ram_ptr + 1);
            n.fft_maddr = o.fft_maddr + 4;
            n.fft_dma_we = 1;
            if (from_bank) {
                n.fft_bank_rd = 1;
            } else {
                n.fft_bus_pending = 1;
                n.fft_mreq = 1;
                const unsigned w = page_word(o.fft_maddr);
                // The pointer is the one before this edge's word. At its highest allowed value,
                // 0xEE in the first half, this word goes to 0xEF and the burst fills 0xF0 to 0xFF
                // exactly.
                if ((w <= 0xF0 || w == 0xFF) && o.fft_ram_ptr < last - 0x10) start_burst(n);
            }
        }
        if (!from_bank && b.err) {
            abandon(n);
            n.fft_dma_rd = 0;
        }
        break;
    case 3: {
        n.fft_dma_we = 0;
        if (b.grant && b.ack) {
            // The last beat leaves fft_maddr on its own address, so the + 4 taken after the burst
            // gives the word that follows it.
            if (o.fft_burst_beat == 15) {
                n.fft_mburst = 0;
                n.fft_mreq = 0;
            } else {
                n.fft_burst_beat = static_cast<CData>(o.fft_burst_beat + 1);
                n.fft_maddr = o.fft_maddr + 4;
            }
        }
        if (o.fft_burst_data < 16) {
            if (b.grant && b.rvalid) {
                n.fft_burst_data = static_cast<CData>(o.fft_burst_data + 1);
                n.fft_dma_we = 1;
                n.fft_ram_ptr = ptr9(o.fft_ram_ptr + 1);
                // An error inside the burst is only remembered here. The command is abandoned
                // after all 16 words have come in, so no beat of the burst is still outstanding
                // then.
                n.fft_burst_err = o.fft_burst_err | (b.err ? 1 : 0);
            }
        } else {
            // Only the first half can close here. A burst that fills the second half leaves the
            // pointer at 0x1FF, which fails this test and passes through sub-state 2 for one
            // closing response.
            if (o.fft_ram_ptr == 0xFF) {
                n.fft_bank_rd_sel = 0;
                n.fft_dma_state = 4;
            } else {
                n.fft_maddr = o.fft_maddr + 4;
                n.fft_bus_pending = 1;
                n.fft_mreq = 1;
                // Here the pointer already names the last stored word, so 0xEF still allows a
                // burst (0xF0 to 0xFF). The address is likewise the last one used: page word 0xEF
                // means the next burst starts at 0xF0 and just fits.
                if (o.fft_ram_ptr > last - 0x10 || page_word(o.fft_maddr) > 0xEF) n.fft_dma_state = 2;
                else start_burst(n);
            }
            if (o.fft_burst_err) {
                abandon(n);
                n.fft_dma_rd = 0;
                n.fft_bank_rd = 0;
                n.fft_mburst = 0;
            }
        }
        break;
    }
    case 4:
        if (!o.fft_dma_half) {
            open_load_half(n, o, 1);
        } else {
            n.fft_bank_wr = 0;
            n.fft_bank_rd = 0;
            n.fft_bus_pending = 0;
            n.fft_dma_we = 0;
            n.fft_dma_rd = 0;
            n.fft_mreq = 0;
            n.fft_mbe = 0;
            n.fft_dma_state = 0;
            // Must follow the clearing above: when a store comes next, enter_phase sets fft_dma_rd
            // again, and clearing it afterwards would lose the store's first read.
            chain(n, o, 1);
        }
        break;
    default: break;
    }
}

bool store_burst_fits(const FftEngine& o, unsigned last) {
    // In this sub-state the pointer is one past the word held in fft_mwdata. The bound last -
    // 0x0E, 0xF1 in the first half, therefore means word 0xF0 is going out and 16 words remain.
    // Pointer 0 is the wrapped value behind word 0x1FF, where no burst fits although 0 is below
    // the bound.
    return page_word(o.fft_maddr) <= 0xF0 && o.fft_ram_ptr != 0 && o.fft_ram_ptr <= last - 0x0E;
}

// A store word goes out on the bus: as the first beat of a burst when the page and the half still
// hold one, else alone.
void start_store_word(FftEngine& n, const FftEngine& o, unsigned last) {
    n.fft_bus_pending = 1;
    n.fft_mbe = 0xF;
    if (store_burst_fits(o, last)) {
        start_burst(n);
        // A burst needs its second word ready at the first acknowledge, so the pointer runs a
        // further word ahead.
        n.fft_ram_ptr = ptr9(o.fft_ram_ptr + 1);
    } else {
        n.fft_dma_state = 2;
    }
}

// Sends RAM words 0-0xFF to fft_addr[2] and 0x100-0x1FF to fft_addr[3]. The sub-states are
// numbered as in load_step, but the request is fft_mbe: nonzero byte enables mean a bus write
// still waits for its grant. The RAM word arrives after its index, so the pointer runs ahead of
// the data.
void store_step(FftEngine& n, const FftEngine& o, const BusIn& b, IData ram_word) {
    const unsigned last = o.fft_dma_half ? 0x1FF : 0xFF;
    const bool to_bank = bit(o.fft_addr_bank_q, o.fft_dma_half ? 3 : 2);
    switch (o.fft_dma_state) {
    case 0:
        n.fft_maddr = o.fft_addr[2];
        n.fft_dma_rd = 1;
        n.fft_dma_half = 0;
        // The sub-state takes two edges, told apart by fft_prefetch: the first lets the RAM read
        // word 0, the second moves it into fft_mwdata. For the bus the pointer also steps to 1 so
        // that word 1 is read meanwhile; the bank path keeps it on the word being written.
        if (!o.fft_prefetch) {
            n.fft_bank_wr_seen = 0;
            n.fft_prefetch = 1;
            if (!bit(o.fft_addr_bank_q, 2)) n.fft_ram_ptr = ptr9(o.fft_ram_ptr + 1);
        } else {
            n.fft_prefetch = 0;
            n.fft_mwdata = ram_word;
            n.fft_dma_state = 1;
        }
        break;
    case 1:
        n.fft_dma_rd = 0;
        if (to_bank) {
            n.fft_bank_wr = 0;
            // The first word of a half goes to the half's own address; fft_bank_wr_seen makes the
            // address advance only from the second word on.
            if (o.fft_bank_wr_seen) n.fft_maddr = o.fft_maddr + 4;
            n.fft_bank_wr_seen = 1;
            n.fft_dma_state = 2;
        } else {
            start_store_word(n, o, last);
        }
        break;
    case 2:
        n.fft_dma_rd = 0;
        if (b.grant) n.fft_mbe = 0;
        if (to_bank) n.fft_bank_wr = 1;
        if (o.fft_mbe != 0) break;
        if (b.resp || to_bank) {
            // The bus pointer is one past the word sent, so a half is complete when its low byte
            // is back at 0 (0x100 after word 0xFF). The bank compares with `last`, which works for
            // the first half only: a 9-bit pointer cannot exceed 0x1FF.
            const bool complete = to_bank ? o.fft_ram_ptr > last : (o.fft_ram_ptr & 0xFF) == 0;
            if (complete) {
                n.fft_bank_wr = 0;
                n.fft_half_by_burst = 0;
                n.fft_dma_state = 4;
            } else {
                n.fft_ram_ptr = ptr9(o.fft_ram_ptr + 1);
                if (!to_bank) n.fft_maddr = o.fft_maddr + 4;
                n.fft_mwdata = ram_word;
                n.fft_dma_rd = 1;
                n.fft_dma_state = 1;
            }
            // Ends the second half by the wrap instead: once word 0x1FF is out the pointer is 0
            // and bit 8 is clear. It comes after the branch above so that its sub-state 4 replaces
            // the sub-state 1 chosen there.
            if (o.fft_dma_half && !(o.fft_ram_ptr & 0x100)) {
                n.fft_bank_wr = 0;
                n.fft_half_by_burst = 0;
                n.fft_dma_state = 4;
            }
        }
        if (!to_bank && b.resp && b.err) {
            abandon(n);
            n.fft_dma_we = 0;
            n.fft_dma_rd = 0;
            n.fft_bank_rd = 0;
        }
        break;
    case 3:
        n.fft_dma_rd = 0;
        n.fft_burst_err = o.fft_burst_err | (b.err ? 1 : 0);
        if (o.fft_burst_beat < 15) {
            if (b.grant && b.ack) {
                n.fft_burst_beat = static_cast<CData>(o.fft_burst_beat + 1);
                n.fft_ram_ptr = ptr9(o.fft_ram_ptr + 1);
                n.fft_mwdata = ram_word;
                n.fft_maddr = o.fft_maddr + 4;
            }
        } else {
            if (b.grant && b.ack) {
                n.fft_mburst = 0;
                n.fft_mbe = 0;
                // fft_burst_beat stays at 15 while the response is awaited. fft_mburst is high
                // only until the last beat is accepted, so address and data advance once and not
                // again on a later acknowledge.
                if (o.fft_mburst) {
                    n.fft_mwdata = ram_word;
                    n.fft_maddr = o.fft_maddr + 4;
                }
            }
            if (b.resp) {
                // A burst that ends a half leaves the pointer at 0x101 (or 1 after the wrap): the
                // half's last word is out and fft_mwdata already holds the word after it.
                // fft_half_by_burst tells sub-state 4 about that word.
                if ((o.fft_ram_ptr & 0xFF) == 1) {
                    n.fft_bank_rd_sel = 0;
                    n.fft_half_by_burst = 1;
                    n.fft_dma_state = 4;
                } else {
                    start_store_word(n, o, last);
                }
                if (b.err) {
                    abandon(n);
                    n.fft_dma_we = 0;
                    n.fft_dma_rd = 0;
                    n.fft_bank_rd = 0;
                }
            }
        }
        break;
    case 4:
        if (!o.fft_dma_half) {
            n.fft_maddr = o.fft_addr[3];
            // A bus half after single words or after a bank half still needs its first word in
            // fft_mwdata and the pointer one ahead. After a burst both are already so, and
            // stepping again would skip a word.
            if (!bit(o.fft_addr_bank_q, 3) && !o.fft_half_by_burst) {
                n.fft_dma_rd = 1;
                n.fft_ram_ptr = ptr9(o.fft_ram_ptr + 1);
                n.fft_mwdata = ram_word;
            } else if (bit(o.fft_addr_bank_q, 3) && o.fft_half_by_burst) {
                // A burst that ended the first half left the pointer one word past the second
                // half's first word; the bank half writes the word at its pointer, so it steps
                // back and reads that word again.
                n.fft_dma_rd = 1;
                n.fft_ram_ptr = ptr9(o.fft_ram_ptr - 1);
            }
            n.fft_bank_wr_seen = 0;
            n.fft_dma_half = 1;
            n.fft_dma_state = 1;
        } else {
            // The store is last in the phase order, so it finishes the command here itself and
            // does not go through chain.
            n.fft_dma_we = 0;
            n.fft_dma_rd = 0;
            n.fft_bank_wr = 0;
            n.fft_bank_rd = 0;
            n.fft_bus_pending = 0;
            n.fft_bank_wr_seen = 0;
            n.fft_mreq = 0;
            n.fft_mbe = 0;
            n.fft_dma_state = 0;
            n.fft_busy = 0;
            n.fft_state = 0;
            n.fft_done = 1;
        }
        break;
    default: break;
    }
}

// ---- Register block ------------------------------------------------------------------------------

void register_write(FftEngine& n, const FftEngine& o) {
    // Acts on the address and data that register_block latched at an earlier edge, so a hart's
    // write takes effect one edge after it is accepted.
    const IData d = o.fft_host_wdata;
    const unsigned offset = o.fft_host_addr & 0xFFFF;
    n.fft_addr_written = 0;
    switch (offset) {
    case 0x00:
        // A start is ignored while a command runs, but the control bits are replaced either way.
        // Bits and start land together, so the decode at the next edge sees the new control word.
        if ((d & 2) && !o.fft_busy) n.fft_start = 1;
        n.fft_ctrl = static_cast<SData>(d & kCtrlMask);
        n.fft_in_shift8 = (d >> 9) & 1;
        break;
    case 0x04: case 0x08: case 0x0C: case 0x10: {
        // Offsets 0x04, 0x08, 0x0C and 0x10 give entries 0 to 3. The low two address bits are
        // dropped, and a top nibble of 0xD marks the address as one in the memory bank.
        const unsigned i = offset / 4 - 1;
        n.fft_addr[i] = d & ~3u;
        n.fft_addr_bank = with_bit(n.fft_addr_bank, i, (d >> 28) == 0xD);
        // Makes register_block copy the bank flags to fft_addr_bank_q at the next edge; the
        // transfers look at that copy only.
        n.fft_addr_written = 1;
        break;
    }
    // Writing 1 clears a status bit. It works on n, which already holds the flags raised at this
    // edge, so a clear wins over a flag set at the same moment.
    case 0x14: n.fft_status = static_cast<CData>(n.fft_status & ~d & 3); break;
    case 0x18: n.fft_event_code = static_cast<SData>((d >> 1) & 0x7FFF); break;
    // Keeps the stored value within 1 to 8: 0 becomes 1, anything with bit 3 set becomes 8 (0xB
    // gives 8), and 1 to 7 stay.
    case 0x1C: n.fft_log2n = static_cast<CData>((d & 8) ? 8 : (d & 0xF) == 0 ? 1 : (d & 7)); break;
    default: break;
    }
}

void register_block(Core& c, int k, FftEngine& n, const FftEngine& o) {
    // fft_done and fft_error last one edge, so they are caught here at the next one. Status bits 0
    // and 1 are set only if control bit 12 is on, while control bit 13 records an error
    // regardless.
    if (o.fft_done && (o.fft_ctrl & kB12)) n.fft_status |= 1;
    if (o.fft_error) {
        n.fft_ctrl |= kB13;
        if (o.fft_ctrl & kB12) n.fft_status |= 2;
    }
    if (o.fft_busy) n.fft_start = 0;
    if (o.fft_addr_written) n.fft_addr_bank_q = o.fft_addr_bank;
    // Comes after the flag updates so that a register write at the same edge has the last word on
    // control and status.
    if (o.fft_host_wr) register_write(n, o);
    else n.fft_addr_written = 0;
    n.fft_host_ram_we = c.fft_ram_hit[k] & 1;
    if (c.fft_ram_hit[k] || c.fft_reg_hit[k]) {
        n.fft_host_addr = c.local_dev_addr[k];
        n.fft_host_wdata = c.local_dev_wdata[k];
    }
    n.fft_host_wr = c.fft_reg_hit[k] & 1;
    // Changes only on a new request, so the choice between RAM word and register word holds until
    // the hart's next read.
    if (c.fft_ram_req[k] || c.fft_reg_req[k]) n.fft_rd_ram_sel = c.fft_ram_req[k] & 1;
    if (c.fft_req_active[k]) n.fft_req_ack = c.fft_req_new[k] & 1;
    // The event code is presented for as long as a status bit is set, and 0 otherwise; both follow
    // the status by one edge.
    n.fft_event = o.fft_status ? o.fft_event_code : 0;
}

// ---- Twiddle fetch and multiplier ----------------------------------------------------------------

unsigned tw_next(const FftEngine& o) {
    // A stage start overrides any state and runs 1, 4, 5, 6. An advance of the angle runs 2, 3, 4,
    // 5, 6, the extra state giving the sine word time to arrive.
    if (o.fft_stage_start) return 1;
    static constexpr unsigned kNext[8] = {0, 4, 3, 4, 5, 6, 0, 0};
    const unsigned s = o.fft_tw_state & 7;
    if ((s == 0 || s == 6) && o.fft_angle_adv) return 2;
    return kNext[s];
}

unsigned angle_next(const FftEngine& o) {
    if (tw_next(o) != 2) return o.fft_angle;
    const unsigned sum = (o.fft_angle + (o.fft_angle_step & 0xFF)) & 0xFF;
    // Angles run from 0 to 128 inclusive and anything beyond falls back to 0: with step 64 the
    // sequence is 0, 64, 128, 0.
    return sum > 128 ? 0 : sum;
}

IData angle_step(unsigned stage) {
    // Halves with each stage: 0x80 for stage 1, 0x40 for stage 2, down to 1 for stage 8.
    if (stage >= 1 && stage <= 8) return 0x80u >> (stage - 1);
    return (stage >= 9 && stage <= 11) ? 0 : 1;
}

void twiddle_fetch(FftEngine& n, const FftEngine& o, SData twiddle) {
    n.fft_twiddle_req = 0;
    // The table index skips angle 64: 63 maps to 63, 65 to 64 and 128 to 127. Angle 64 itself has
    // no entry, which is why state 5 puts in 0 for its cosine.
    const unsigned cos_index = o.fft_angle > 64 ? o.fft_angle - 1u : o.fft_angle;
    const unsigned an = angle_next(o);
    // The sine is looked up in the same table a quarter turn on and mirrored about angle 64: 64
    // gives 127, 65 gives 126 and 127 gives 64. It uses the new angle, since it is requested on
    // the edge that moves the angle.
    const unsigned sin_index = an <= 64 ? an + 63 : 191 - an;
    switch (o.fft_tw_state & 7) {
    case 0:
        if (o.fft_stage_start) {
            n.fft_angle_step = angle_step(o.fft_angle_stage & 0xF);
            n.fft_twiddle_index = 0;
            n.fft_tw_ready = 0;
            n.fft_w_nsin = 0;
            n.fft_w_cos = 0;
            n.fft_angle = 0;
        } else if (o.fft_angle_adv) {
            n.fft_angle = static_cast<CData>(an);
            n.fft_tw_ready = 0;
            n.fft_twiddle_req = 1;
            n.fft_twiddle_index = static_cast<CData>(sin_index & 0x7F);
        }
        break;
    case 1: case 3:
        n.fft_tw_ready = 0;
        n.fft_twiddle_req = 1;
        n.fft_twiddle_index = static_cast<CData>(cos_index & 0x7F);
        // Takes the sine word requested two edges before and asks for the cosine at once. Angles 0
        // and 128 have a sine of 0 and no table entry for it, so the word is ignored there; that
        // also covers state 1, which follows a stage start and has no sine request before it.
        n.fft_w_nsin = (o.fft_angle & 0x7F) ? twiddle : 0;
        break;
    case 5:
        n.fft_tw_ready = 1;
        n.fft_w_cos = o.fft_angle == 64 ? 0 : twiddle;
        break;
    default: break;
    }
    n.fft_tw_state = static_cast<CData>(tw_next(o));
}

SData low(IData v) { return static_cast<SData>(v & 0xFFFF); }
SData high(IData v) { return static_cast<SData>(v >> 16); }

// Forms x * w with three products instead of four: T1 = (x_re + x_im) * w_re, T2 = (w_re + w_im) *
// x_im, T3 = (w_im - w_re) * x_re. The real part is T1 - T2 and the imaginary part T1 + T3. In
// power mode there are two products, x_re and x_im squared, and their sum goes to fft_prod_re.
// fft_mul_term tells which product is under way.
void multiplier(FftEngine& n, const FftEngine& o) {
    const bool power = o.fft_mode_power;
    const CData term_inc = static_cast<CData>((o.fft_mul_term + 1) & 7);
    const CData step_inc = static_cast<CData>((o.fft_mul_step + 1) & 7);
    const IData prod = static_cast<IData>(o.fft_mul_x) * static_cast<IData>(o.fft_mul_y);
    const IData sum = o.fft_add_a + o.fft_add_b;
    const IData neg_out = 0u - o.fft_neg_in;
    switch (o.fft_mul_state & 7) {
    case 0:
        if (o.fft_mul_start) {
            n.fft_mul_done = 0;
            n.fft_mul_term = term_inc;
            n.fft_mul_step = 0;
            if (!power) {
                n.fft_add_a = o.fft_x_re;
                n.fft_add_b = o.fft_x_im;
                n.fft_neg_in = o.fft_w_re;
                n.fft_mul_a = o.fft_w_re;
            } else {
                n.fft_neg_in = n.fft_mul_a = n.fft_mul_b = o.fft_x_re;
            }
        }
        break;
    case 1:
        n.fft_mul_step = step_inc;
        if (!power) {
            const IData b = sum;
            // The product is formed on magnitudes, since the partial products are unsigned; the
            // sign is kept aside and applied in step 6.
            n.fft_mul_neg = (o.fft_mul_a >> 31) != (b >> 31);
            const IData mag = (b >> 31) ? 0u - b : b;
            n.fft_mul_b = mag;
            n.fft_mul_y = low(mag);
            if (o.fft_mul_a >> 31) {
                n.fft_mul_a = neg_out;
                n.fft_mul_x = low(neg_out);
            } else {
                n.fft_mul_x = low(o.fft_mul_a);
            }
        } else {
            n.fft_mul_neg = 0;
            if (o.fft_mul_a >> 31) {
                n.fft_mul_a = n.fft_mul_b = neg_out;
                n.fft_mul_x = n.fft_mul_y = low(neg_out);
            } else {
                n.fft_mul_x = low(o.fft_mul_a);
                n.fft_mul_y = low(o.fft_mul_b);
            }
        }
        break;
    case 2:
        // One 16x16 multiplier builds the 32x32 product in four parts: low*low, high*low,
        // low*high, high*high. Each part is shifted for its weight and for the scaling of 15 bits
        // (30 in power mode), so high*high is shifted left by 32 - 15 = 17. Example: 0x10000 *
        // 0x4000 has only a high*low part, 0x4000, and shifting it left by 1 gives 0x8000, half of
        // 0x10000.
        switch (o.fft_mul_step & 7) {
        case 1:
            n.fft_mul_pp = prod;
            n.fft_mul_x = high(o.fft_mul_a);
            n.fft_mul_y = low(o.fft_mul_b);
            break;
        case 2:
            n.fft_add_a = power ? o.fft_mul_pp >> 30 : o.fft_mul_pp >> 15;
            n.fft_mul_x = low(o.fft_mul_a);
            n.fft_mul_pp = prod;
            n.fft_mul_y = high(o.fft_mul_b);
            break;
        case 3:
            n.fft_add_b = power ? o.fft_mul_pp >> 14 : o.fft_mul_pp << 1;
            n.fft_mul_x = high(o.fft_mul_a);
            n.fft_mul_pp = prod;
            n.fft_mul_y = high(o.fft_mul_b);
            break;
        case 4:
            n.fft_add_a = sum;
            n.fft_add_b = power ? o.fft_mul_pp >> 14 : o.fft_mul_pp << 1;
            n.fft_mul_pp = prod;
            break;
        case 5:
            n.fft_add_a = sum;
            n.fft_add_b = power ? o.fft_mul_pp << 2 : o.fft_mul_pp << 17;
            break;
        case 6: {
            const IData p = o.fft_mul_neg ? 0u - sum : sum;
            if (o.fft_mul_term == 1) {
                n.fft_prod_re = p;
                // T1 belongs to both results, so it is put into the real and the imaginary part;
                // T2 and T3 are added to these later.
                if (!power) n.fft_prod_im = p;
            } else if (o.fft_mul_term == 2) {
                n.fft_add_a = o.fft_prod_re;
                // T2 is subtracted, so a negative product is added as its magnitude. Power mode
                // adds its second square.
                n.fft_add_b = (power || o.fft_mul_neg) ? sum : 0u - sum;
                n.fft_neg_in = o.fft_w_re;
            } else if (o.fft_mul_term == 3) {
                n.fft_add_a = o.fft_prod_im;
                n.fft_add_b = p;
            }
            break;
        }
        default: break;
        }
        n.fft_mul_step = step_inc;
        break;
    case 3:
        // Sets up the operands of the next product, or raises fft_mul_done after the last: the
        // third, or the second in power mode. The flag then stays up until the next start.
        n.fft_mul_done = 0;
        if (o.fft_mul_term == 1) {
            n.fft_mul_step = 0;
            n.fft_mul_term = term_inc;
            if (!power) {
                n.fft_add_a = o.fft_w_re;
                n.fft_add_b = o.fft_w_im;
                n.fft_neg_in = o.fft_x_im;
                n.fft_mul_a = o.fft_x_im;
            } else {
                n.fft_neg_in = n.fft_mul_a = n.fft_mul_b = o.fft_x_im;
            }
        } else if (o.fft_mul_term == 2) {
            n.fft_prod_re = sum;
            n.fft_mul_step = 0;
            if (power) {
                n.fft_mul_done = 1;
                n.fft_mul_term = 0;
            } else {
                n.fft_add_a = o.fft_w_im;
                n.fft_add_b = neg_out;
                n.fft_neg_in = o.fft_x_re;
                n.fft_mul_term = term_inc;
                n.fft_mul_a = o.fft_x_re;
            }
        } else if (o.fft_mul_term == 3) {
            n.fft_prod_im = sum;
            n.fft_mul_done = 1;
            n.fft_mul_term = 0;
            n.fft_mul_step = 0;
        } else {
            n.fft_mul_step = 0;
            n.fft_mul_term = term_inc;
        }
        break;
    default: break;
    }
    unsigned next = 0;
    switch (o.fft_mul_state & 7) {
    case 0: next = o.fft_mul_start ? 1 : 0; break;
    case 1: next = 2; break;
    // Step 6 is the last one, so the state is left when the step before the edge is 6.
    case 2: next = o.fft_mul_step > 5 ? 3 : 2; break;
    case 3: next = (o.fft_mul_term >= 3 || (o.fft_mul_term == 2 && power)) ? 0 : 1; break;
    default: break;
    }
    n.fft_mul_state = static_cast<CData>(next);
}

// ---- Transform sequencing ------------------------------------------------------------------------

unsigned seq_next(const FftEngine& o) {
    const unsigned cnt = o.fft_mem_count;
    const unsigned step = o.fft_seq_step;
    const bool pc = o.fft_mode_power || o.fft_mode_conj;
    switch (o.fft_seq_state & 0xF) {
    case 0: return o.fft_calc_start ? 1 : 0;
    case 1: return 2;
    case 2:
        // A count of 4 or more is early enough for the transform: x_re has been loaded, and x_im
        // lands on the same edge as fft_mul_start, one edge before the multiplier reads either.
        if (step == 0) return (cnt >= 4 && cnt <= 8 && o.fft_tw_ready) ? 3 : 2;
        if (step == 1) {
            if (cnt == 5 && pc) return 5;
            return (cnt > 5 && o.fft_mul_done) ? 4 : 2;
        }
        // fft_base may move only when the memory side is back at count 0, that is after all four
        // results of the butterfly have been written.
        if (step == 5) return cnt == 0 ? 5 : 2;
        return 0;
    case 3: return 2;
    case 4:
        if (step == 2) return cnt >= 8 ? 4 : 2;
        if (step == 3) return cnt >= 9 ? 4 : 2;
        if (step == 4) return cnt >= 10 ? 4 : 2;
        return 2;
    // The base always covers 0 to 255. Power and conjugate finish after that one pass; the
    // transform goes on to the next position in the group.
    case 5: return o.fft_base > 255 ? (pc ? 0 : 6) : 2;
    case 6: return o.fft_group_pos >= o.fft_span ? 8 : 7;
    case 7: return 2;
    case 8: return o.fft_stage <= o.fft_log2n ? 7 : 0;
    default: return 0;
    }
}

// Works through the stages with block as the distance between butterflies and span as the distance
// between a butterfly's two inputs. Stage 1 has span 1 and block 2, so the bases are 0, 2, up to
// 254; stage 2 has span 2 and block 4, with bases 0, 4, up to 252 and then 1, 5, up to 253. Each
// stage makes 128 butterflies.
void compute_sequencer(FftEngine& n, const FftEngine& o) {
    const bool power = o.fft_mode_power, conj = o.fft_mode_conj;
    // These are one-edge pulses for the other sequencers; without the clearing a multiply or stage
    // start would repeat.
    n.fft_addr_init = n.fft_addr_span = n.fft_mul_start = n.fft_stage_start = n.fft_angle_adv = 0;
    const unsigned state = seq_next(o);
    n.fft_seq_state = static_cast<CData>(state);
    const CData step_inc = static_cast<CData>((o.fft_seq_step + 1) & 0x1F);
    switch (state) {
    case 0: n.fft_calc_idle = 1; break;
    case 1:
        n.fft_conj_tw = (o.fft_ctrl & kB3) ? 1 : 0;
        n.fft_calc_idle = 0;
        n.fft_span = 1;
        n.fft_block = 2;
        n.fft_group_pos = 0;
        n.fft_base = 0;
        n.fft_seq_step = 0;
        n.fft_stage = 1;
        n.fft_angle_stage = 1;
        n.fft_addr_init = 1;
        n.fft_stage_start = !(power || conj);
        break;
    case 3: {
        n.fft_seq_step = step_inc;
        // Conjugation only negates a word, so it starts no product.
        n.fft_mul_start = !conj;
        n.fft_w_re = sext16(o.fft_w_cos);
        const IData wi = sext16(o.fft_w_nsin);
        n.fft_w_im = o.fft_conj_tw ? 0u - wi : wi;
        break;
    }
    case 4:
        n.fft_seq_step = step_inc;
        // Picks the operands of four results in turn: real and imaginary difference, then real and
        // imaginary sum. mem_sequencer writes them in the same order, so the two lists must change
        // together.
        switch (step_inc) {
        case 2: n.fft_bf_add = 0; n.fft_bf_u = o.fft_u_re; n.fft_bf_v = o.fft_prod_re; break;
        case 3: n.fft_bf_add = 0; n.fft_bf_u = o.fft_u_im; n.fft_bf_v = o.fft_prod_im; break;
        case 4: n.fft_bf_add = 1; n.fft_bf_u = o.fft_u_re; n.fft_bf_v = o.fft_prod_re; break;
        case 5: n.fft_bf_add = 1; n.fft_bf_u = o.fft_u_im; n.fft_bf_v = o.fft_prod_im; break;
        default: break;
        }
        break;
    case 5:
        n.fft_base = ptr9(o.fft_base + ((power || conj) ? 1u : o.fft_block));
        n.fft_seq_step = 0;
        break;
    case 6: n.fft_group_pos = ptr9(o.fft_group_pos + 1); break;
    case 7:
        n.fft_angle_stage = o.fft_stage;
        if (o.fft_group_pos == 0) {
            n.fft_base = 0;
            n.fft_stage_start = !(power || conj);
        } else {
            // A new position in the group needs the next twiddle. Position 0 restarts the stage's
            // angle instead.
            n.fft_angle_adv = 1;
            n.fft_base = o.fft_group_pos;
        }
        break;
    case 8:
        // Span takes the old block and block doubles. fft_addr_span lets the memory side pick up
        // the new span one edge later.
        n.fft_addr_span = 1;
        n.fft_group_pos = 0;
        n.fft_span = o.fft_block;
        n.fft_stage = static_cast<CData>((o.fft_stage + 1) & 0xF);
        n.fft_block = ptr9(o.fft_block * 2u);
        break;
    default: break;
    }
}

unsigned mem_next(const FftEngine& o) {
    const unsigned cnt = o.fft_mem_count;
    const unsigned step = o.fft_seq_step;
    const bool pc = o.fft_mode_power || o.fft_mode_conj;
    switch (o.fft_mem_state & 7) {
    case 0:
        if (cnt == 0) return (o.fft_seq_state == 2 && step == 0) ? 1 : 0;
        // On the edge after fft_mul_start, fft_mul_done still shows the previous product. The
        // sequencer is in state 3 at that moment, so the test for state 2 keeps an old result from
        // being written.
        if (cnt == 4) return (o.fft_seq_state == 2 && pc && o.fft_mul_done) ? 4 : 0;
        if (cnt == 8) return step == 2 ? 4 : 0;
        return 0;
    case 1:
        switch (cnt) {
        case 0: case 2: case 4: case 6: return 3;
        case 1: case 5: return 1;
        case 3: return pc ? 2 : 1;
        case 7: return 2;
        default: return 3;
        }
    case 2: return 3;
    case 3: return 0;
    case 4:
        if (cnt == 9) return step == 3 ? 4 : 0;
        if (cnt == 10) return step == 4 ? 4 : 0;
        if (cnt == 11) return step == 5 ? 4 : 0;
        return 3;
    default: return 0;
    }
}

// Moves one butterfly or one point through the RAM. A transform reads x_re, x_im, u_re and u_im at
// count values 0, 1, 3 and 5, takes each word two edges after its read was set up, writes four
// results at counts 8 to 11 and starts over. fft_mem_plane is 0 for real and 0x100 for imaginary
// words; fft_mem_half is the span for the lower input and 0 for the upper one.
void mem_sequencer(FftEngine& n, const FftEngine& o, IData lram) {
    const bool power = o.fft_mode_power, conj = o.fft_mode_conj;
    const bool transform = !power && !conj;
    const unsigned cnt = o.fft_mem_count;
    n.fft_calc_rd = 0;
    n.fft_calc_we = 0;
    const unsigned state = mem_next(o);
    n.fft_mem_state = static_cast<CData>(state);
    // Uses plane and half from before the edge, so each access below prepares the address of the
    // one after it.
    const SData addr = ptr9(o.fft_base + o.fft_mem_plane + o.fft_mem_half);
    switch (state) {
    case 0:
        // With the twiddle ready, the sequencer leaves step 0 at this same edge, so the step test
        // makes the word be negated once and not back again on the next edge.
        if (conj && cnt == 4 && o.fft_seq_step == 0) n.fft_x_im = 0u - o.fft_x_im;
        if (o.fft_addr_init) {
            n.fft_mem_plane = 0;
            n.fft_mem_half = transform ? o.fft_span : 0;
            n.fft_mem_count = 0;
        }
        if (o.fft_addr_span) n.fft_mem_half = o.fft_span;
        break;
    case 1: {
        const unsigned nn = cnt + 1;
        n.fft_mem_count = static_cast<CData>(nn & 0x1F);
        n.fft_calc_ptr = addr;
        // Conjugation leaves the real word alone, so its read is skipped.
        n.fft_calc_rd = !(conj && nn == 1);
        if (nn == 1) {
            n.fft_mem_plane = 0x100;
            n.fft_mem_half = transform ? o.fft_span : 0;
        } else if (nn == 2) {
            n.fft_mem_count = static_cast<CData>(cnt + 2);
            if (!conj) n.fft_mem_plane = 0;
            n.fft_mem_half = 0;
        } else if (nn == 4) {
            n.fft_mem_count = static_cast<CData>(cnt + 2);
            n.fft_mem_plane = 0x100;
            n.fft_mem_half = 0;
            n.fft_x_re = lram;
        } else if (nn == 6) {
            n.fft_mem_count = static_cast<CData>(cnt + 2);
            n.fft_x_im = lram;
        }
        break;
    }
    case 2:
        if (cnt == 3 && power) n.fft_x_re = lram;
        if (cnt == 7) n.fft_u_re = lram;
        break;
    case 3: {
        // The count returns to 0 after 12 for a transform, whose last write leaves it there, and
        // after 5 for power and conjugate, which write a single word.
        const unsigned nn = (cnt == (transform ? 12u : 5u)) ? 0 : ((cnt + 1) & 0x1F);
        n.fft_mem_count = static_cast<CData>(nn);
        if (nn == 0) {
            if (!conj) n.fft_mem_plane = 0;
            if (transform) n.fft_mem_half = o.fft_span;
        } else if (nn == 4) {
            if (power || conj) n.fft_x_im = lram;
        } else if (nn == 8) {
            n.fft_mem_plane = 0;
            n.fft_u_im = lram;
            n.fft_mem_half = o.fft_span;
        }
        break;
    }
    case 4: {
        const unsigned nn = (cnt + 1) & 0x1F;
        n.fft_mem_count = static_cast<CData>(nn);
        n.fft_calc_we = 1;
        n.fft_calc_ptr = addr;
        // Power overwrites the point's real word and conjugation its imaginary word. A transform
        // writes u - v to the lower input's place and u + v to the upper one's, in place of the
        // values it read.
        if (power) n.fft_calc_wdata = o.fft_prod_re;
        else if (conj) n.fft_calc_wdata = o.fft_x_im;
        else n.fft_calc_wdata = o.fft_bf_add ? o.fft_bf_u + o.fft_bf_v : o.fft_bf_u - o.fft_bf_v;
        if (nn == 9) {
            n.fft_mem_plane = 0x100;
            n.fft_mem_half = o.fft_span;
        } else if (nn == 10) {
            n.fft_mem_plane = 0;
            n.fft_mem_half = 0;
        } else if (nn == 11) {
            n.fft_mem_plane = 0x100;
            n.fft_mem_half = 0;
        }
        break;
    }
    default: break;
    }
}

// ---- Ports ---------------------------------------------------------------------------------------

// The local RAM's write enable and word, from the engine's registers and the load's read words.
void ram_write(Core& c, int k) {
    const FftEngine& e = c.fft[k];
    const bool compute = e.fft_state >= 3 && e.fft_state <= 5;
    // A hart's write takes the RAM port ahead of the engine's own in both branches. The shift by
    // control bit 6 applies to loaded words only, never to the hart's.
    if (compute) {
        c.fft_ram_we[k] = e.fft_calc_we | e.fft_host_ram_we;
        c.fft_ram_wdata[k] = e.fft_host_ram_we ? e.fft_host_wdata : e.fft_calc_wdata;
    } else {
        c.fft_ram_we[k] = e.fft_dma_we | e.fft_host_ram_we;
        IData load = e.fft_bank_rd_sel ? c.fft_bank_rdata[k] : c.fft_bus_rdata[k];
        if (e.fft_ctrl & kB6) load = asr8(load);
        c.fft_ram_wdata[k] = e.fft_host_ram_we ? e.fft_host_wdata : load;
    }
}

// The engine's combinational outputs, from its registers after the edge.
void engine_outputs(Core& c, int k) {
    // Runs after the registers have their new values, in reset too, so the ports show the state
    // after this edge.
    const FftEngine& e = c.fft[k];
    c.fft_ram_ptr_rev[k] = reverse8(e.fft_ram_ptr);
    set_bit(c.fft_bus_req, k, e.fft_mreq);
    set_bit(c.fft_bus_burst, k, e.fft_mburst);
    c.fft_bus_addr[k] = e.fft_maddr;
    c.fft_bus_wdata[k] = e.fft_mwdata;
    c.fft_bus_be[k] = e.fft_mbe & 0xF;
    set_bit(c.fft_bank_req, k, e.fft_bank_wr | e.fft_bank_rd);
    c.fft_bank_wbe[k] = e.fft_bank_wr ? 0xF : 0;
    // The bank sees 13 bits of word address, so its addresses repeat every 32 KiB.
    c.fft_bank_addr[k] = static_cast<SData>((e.fft_maddr >> 2) & 0x1FFF);
    ram_write(c, k);
    c.fft_state[k] = e.fft_state;
    c.fft_bank_capture[k] = e.fft_bank_rd_sel;
    c.fft_req_new_q[k] = e.fft_req_ack;
    c.fft_req_busy[k] = e.fft_req_ack;
    c.fft_twiddle_req[k] = e.fft_twiddle_req;
    c.fft_twiddle_index[k] = e.fft_twiddle_index;
}

// One clock edge of engine k. The steps read the registers from before the edge in o and write the
// new ones in n, so a decision does not see what an earlier step has just changed. Where a step
// does read n, as register_block does for status and control, it means the value as updated at
// this edge.
void fft_engine(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Core& c = vlSymsp->core;
    FftEngine& n = c.fft[k];
    // Reset is active low and replaces the whole edge: register writes and transfers are not
    // looked at.
    if (!c.hart_fft_rstn[k]) {
        reset_engine(n);
        engine_outputs(c, k);
        return;
    }
    FftEngine o;
    std::memcpy(&o, &n, sizeof o);
    // The response words are not in BusIn's order: [0] is the response, [2] the valid read data
    // and [1] the error.
    const BusIn b{bit(c.fft_bus_grant, k), bit(c.fft_bus_ack, k), bit(c.fft_bus_resp[0], k),
                  bit(c.fft_bus_resp[2], k), bit(c.fft_bus_resp[1], k)};

    // Command sequencer with the transfers.
    n.fft_done = 0;
    n.fft_error = 0;
    n.fft_calc_start = 0;
    // Tested before fft_busy because on the second decode edge both are set.
    if (o.fft_start) {
        start_decode(n, o);
    } else if (o.fft_busy) {
        switch (o.fft_state) {
        case 1: load_step(n, o, b); break;
        case 2: store_step(n, o, b, c.fft_ram_rdata[k]); break;
        case 3: case 4: case 5:
            // fft_calc_idle is still 1 on the edge after a phase is entered, as the compute
            // sequencer leaves idle on that same edge. Without the fft_calc_start test the phase
            // would count as finished before it began.
            if (o.fft_calc_idle && !o.fft_calc_start) chain(n, o, o.fft_state);
            break;
        default: break;
        }
    }
    register_block(c, k, n, o);

    // Compute side.
    twiddle_fetch(n, o, c.fft_twiddle[k]);
    multiplier(n, o);
    compute_sequencer(n, o);
    mem_sequencer(n, o, c.lram_rdata[k]);

    engine_outputs(c, k);
}

// Hart read word, the store's RAM word and the pending bit.
void fft_read_mux(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Core& c = vlSymsp->core;
    const FftEngine& e = c.fft[k];
    const IData lram = c.lram_rdata[k];
    c.fft_hart_rdata[k] = e.fft_rd_ram_sel ? lram : c.fft_host_rdata[k];
    c.fft_ram_rdata[k] = e.fft_in_shift8 ? asr8(lram) : lram;
    set_bit(c.fft_pending_vec, k, e.fft_bus_pending);
}

// The four engines' read words and pending bits at once (the pending vector written once): the
// values of fft_read_mux for engines 0-3.
void fft_read_muxes(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    unsigned pending = 0;
    for (int k = 0; k < 4; ++k) {
        const FftEngine& e = c.fft[k];
        const IData lram = c.lram_rdata[k];
        c.fft_hart_rdata[k] = e.fft_rd_ram_sel ? lram : c.fft_host_rdata[k];
        c.fft_ram_rdata[k] = e.fft_in_shift8 ? asr8(lram) : lram;
        pending |= (e.fft_bus_pending & 1u) << k;
    }
    // Only bits 0 to 3 are replaced; the upper bits of the vector are kept.
    c.fft_pending_vec = static_cast<CData>((c.fft_pending_vec & ~0xFu) | pending);
}

// The local RAM's word index and read enable for the next edge, and the register read word.
[[gnu::always_inline]] inline void local_ram_addr(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Core& c = vlSymsp->core;
    const FftEngine& e = c.fft[k];
    const IData addr = c.local_dev_addr[k];
    const bool compute = e.fft_state >= 3 && e.fft_state <= 5;
    SData index;
    // Priority of the one RAM port: the hart's read, its latched write, the compute side, then the
    // transfers. A hart's access thus displaces the engine's index for that edge.
    if (c.fft_ram_req[k]) index = ptr9(addr >> 2);
    else if (e.fft_host_ram_we) index = ptr9(e.fft_host_addr >> 2);
    else if (compute) index = e.fft_calc_ptr & 0x1FF;
    else if ((e.fft_state == 1 && (e.fft_ctrl & kB5)) || (e.fft_state == 2 && (e.fft_ctrl & kB8))) index = c.fft_ram_ptr_rev[k];
    else index = e.fft_ram_ptr;
    c.lram_index[k] = index;
    // The bus's acknowledge reads the RAM only for the engine that holds the grant: another engine's
    // beats must not move this engine's read-ahead word.
    const bool ack = bit(c.fft_bus_ack, k) && bit(c.fft_bus_grant, k);
    c.lram_rd_en[k] = c.fft_ram_req[k] || (compute ? e.fft_calc_rd : (e.fft_dma_rd || ack));

    // A read without a register request, or of an offset not listed, gives 0.
    IData w = 0;
    if (c.fft_reg_req[k]) {
        switch (addr & 0xFFFF) {
        case 0x00:
            // Pending start counts as busy, so a hart that polls right after starting does not see
            // an idle engine. With bits 2 and 4 set and the load running the word is 0x08010015:
            // bit 27 always 1, phase 1 in bits 16-18, control 0x14 and busy in bit 0.
            w = ((e.fft_busy | e.fft_start) & 1u) | (e.fft_ctrl & kCtrlMask) | ((e.fft_in_shift8 & 1u) << 9)
                | (static_cast<IData>(e.fft_state & 7) << 16) | (1u << 27);
            break;
        case 0x04: w = e.fft_addr[0]; break;
        case 0x08: w = e.fft_addr[1]; break;
        case 0x0C: w = e.fft_addr[2]; break;
        case 0x10: w = e.fft_addr[3]; break;
        case 0x14: w = e.fft_status & 3u; break;
        // Shifted back to the position it was written in: the reset code 8 reads as 0x10.
        case 0x18: w = static_cast<IData>(e.fft_event_code) << 1; break;
        case 0x1C: w = e.fft_log2n; break;
        default: break;
        }
    }
    c.fft_reg_rdata[k] = w;
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_fft, fft_engine, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_fft, fft_engine, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_fft, fft_engine, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_fft, fft_engine, 3)
VT_EACH(_sequent__core__hart_fft, fft_engine, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_fft_read_mux, fft_read_mux, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_fft_read_mux, fft_read_mux, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_fft_read_mux, fft_read_mux, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_fft_read_mux, fft_read_mux, 3)
VT_EACH_AT_ONCE(_sequent__core__hart_fft_read_mux, fft_read_mux, 4, fft_read_muxes)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_local_ram_addr, local_ram_addr, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_local_ram_addr, local_ram_addr, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_local_ram_addr, local_ram_addr, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_local_ram_addr, local_ram_addr, 3)
VT_EACH(_multiclk__core__hart_local_ram_addr, local_ram_addr, 4)

// The four engines' events as interrupt-line words (bit 0 is left as it stands, 0).
void Core::_multiclk__core__hart_fft_bus_pack(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    for (int k = 0; k < 4; ++k) {
        // The 15-bit code lands one place up, so code 8 gives the interrupt word 0x10.
        c.fft_event_arr[k] = c.fft[k].fft_event & 0x7FFF;
        c.fft_irq_word[k] = static_cast<SData>((c.fft_event_arr[k] << 1) | (c.fft_irq_word[k] & 1));
    }
}
