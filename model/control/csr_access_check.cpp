// The CSR access check, device 4's busy vector and the bank array index select:
// combinational logic evaluated after every hart clock, clk and reset edge of the core.
//
// The access check decides, per hart, whether the CSR number of the hart's CSR instruction
// exists for the requested reads and writes in the hart's current mode (the map in csr_map.h),
// and refuses user-mode loads and stores that are not legal CSR accesses to the APB window or
// the core-local space.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "control/csr_map.h"

#include "Vtestbench__Syms.h"
#include "frame/kept_records.h"
#include "frame/bits.h"
#include "hart/control_codes.h"

namespace {

using Core = Vtestbench_processor_core;

struct Legal {
    bool m, u;
};

// Whether CSR n may be read (write = false) or written in machine and in user mode by hart k.
Legal legal(const Core& c, unsigned k, unsigned n, bool write) {
    if (n >= csr::kNumbers) return {false, false};
    const unsigned e = csr::kTable[n];
    bool m = (e >> (write ? 1 : 0)) & 1;
    bool u = (e >> (write ? 3 : 2)) & 1;
    switch (static_cast<csr::Gate>(e >> 4)) {
    case csr::kFs:
        if (c.mstatus_fs[k] == 0) m = u = false;
        break;
    case csr::kCy: u = u && bit(c.mcounteren_cy, k); break;
    case csr::kTm: u = u && bit(c.mcounteren_tm, k); break;
    case csr::kIr: u = u && bit(c.mcounteren_ir, k); break;
    default: break;
    }
    return {m, u};
}

// No CSR access and no hart in user mode: nothing is legal, nothing faults.
inline void access_check_at_rest(Core& c) {
    using namespace hart_lanes;
    // The five vectors side by side: their low nibbles cleared in one word.
    static_assert(offsetof(CoreControlState, csr_wr_ok_u) == offsetof(CoreControlState, csr_wr_ok_m) + 1
                      && offsetof(CoreControlState, csr_rd_ok_m) == offsetof(CoreControlState, csr_wr_ok_m) + 2
                      && offsetof(CoreControlState, csr_rd_ok_u) == offsetof(CoreControlState, csr_wr_ok_m) + 3
                      && offsetof(CoreControlState, csr_access_fault) == offsetof(CoreControlState, csr_wr_ok_m) + 4,
                  "the access check's vectors side by side");
    std::uint32_t ok;
    std::memcpy(&ok, &c.csr_wr_ok_m, sizeof ok);
    ok &= 0xF0F0F0F0u;
    std::memcpy(&c.csr_wr_ok_m, &ok, sizeof ok);
    c.csr_access_fault &= 0xF0u;
    store(c.csr_illegal, 0);
    store(c.user_access_fault, 0);
}

// The four harts at once: the CSR map is looked up only for a hart whose memory stage holds a CSR
// read or write. `full`: no short path with no access (a model that runs every block in full).
void access_check(Core& c, bool full) {
    using namespace hart_lanes;
    // The memory-stage CSR instruction reads its CSR as a word load and writes it as a word store.
    constexpr Lanes kWordLanes = kOnes * decode::kAccessWord;
    const Lanes csr_flag = nz(load(c.mem_csr));
    const auto is_word = [](Lanes types) { return nz((types & 0x07070707u) ^ kWordLanes) ^ kOnes; };
    const unsigned rd = to_bits(csr_flag & is_word(load(c.mem_load_type)));
    const unsigned wr = to_bits(csr_flag & is_word(load(c.mem_store_type)));
    const unsigned user = c.user_mode & 0xFu;
    if ((rd | wr | user) == 0 && !full) {
        access_check_at_rest(c);
        return;
    }

    unsigned wm = 0, wu = 0, rm = 0, ru = 0;
    for (unsigned rest = rd | wr; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        const unsigned n = csr::number_of(c.local_bus_addr[k]);
        const Legal w = bit(wr, k) ? legal(c, k, n, true) : Legal{false, false};
        const Legal r = bit(rd, k) ? legal(c, k, n, false) : Legal{false, false};
        wm |= static_cast<unsigned>(w.m) << k;
        wu |= static_cast<unsigned>(w.u) << k;
        rm |= static_cast<unsigned>(r.m) << k;
        ru |= static_cast<unsigned>(r.u) << k;
    }
    const auto merge = [](CData v, unsigned low) { return static_cast<CData>((v & 0xF0u) | (low & 0xFu)); };
    c.csr_wr_ok_m = merge(c.csr_wr_ok_m, wm);
    c.csr_wr_ok_u = merge(c.csr_wr_ok_u, wu);
    c.csr_rd_ok_m = merge(c.csr_rd_ok_m, rm);
    c.csr_rd_ok_u = merge(c.csr_rd_ok_u, ru);

    const unsigned fault = ((wr & ~((user & wu) | (~user & wm))) | (rd & ~((user & ru) | (~user & rm)))) & 0xFu;
    c.csr_access_fault = merge(c.csr_access_fault, fault);
    const Lanes fault_l = from_bits(fault);
    store(c.csr_illegal, fault_l & csr_flag);

    // In user mode a pending APB or core-local access that is not a legal CSR access faults.
    const Lanes apb = nz((load(c.mem_apb_load_type) & 0x07070707u) | (load(c.mem_apb_be) & 0x0F0F0F0Fu));
    const Lanes local = nz((load(c.mem_req_load_type) & 0x07070707u) | (load(c.mem_req_be) & 0x0F0F0F0Fu))
                        & nz(load(c.mem_local));
    store(c.user_access_fault, from_bits(user) & (fault_l | (csr_flag ^ kOnes)) & (apb | local));
}

// The device handshake: the core-local read path, later in the same evaluation, forms every
// request vector from the debugger's strobes but device 4's busy vector, which is formed here.
void device_requests(Core& c) { c.dev4_req_busy = static_cast<CData>((c.dev4_req | c.dev4_ack) & 0xF); }

// The fetch indices packed as they are: the four 10-bit indices from their 16-bit lanes and the
// four 7-bit ones from their byte lanes, each closed up pair by pair.
inline void fetch_indices_1024(Core& c) {
    std::uint64_t x;
    std::memcpy(&x, c.fetch_idx_w1024, sizeof x);
    x &= 0x03FF03FF03FF03FFull;
    x = (x & 0x000003FF000003FFull) | ((x >> 6) & 0x000FFC00000FFC00ull);
    c.bank_1024w_index = (x & 0xFFFFFull) | ((x >> 12) & 0xFFFFF00000ull);
}
inline void fetch_indices_128(Core& c) {
    hart_lanes::Lanes x = hart_lanes::load(c.fetch_idx_w128) & 0x7F7F7F7Fu;
    x = (x & 0x007F007Fu) | ((x >> 1) & 0x3F803F80u);
    c.bank_128w_index = (x & 0x3FFFu) | ((x >> 2) & 0x0FFFC000u);
}

// Per bank: the debugger's index while it holds the array, else the refill's while the system
// block fills it, else the hart's fetch index. Without the debugger's hold and a fill, the fetch
// indices are packed as they are (not with `full`: a model that runs every block in full).
void bank_indices(Core& c, bool full) {
    using namespace hart_lanes;
    const IData dbg = c.ocd_port_addr >> 2;
    const SData(&f1024)[4] = c.fetch_idx_w1024;
    const CData(&f128)[4] = c.fetch_idx_w128;
    if (!full && (c.ocd_bsel_w1024 & 0xFu) == 0 && (load(c.refill_data_way) & 0x03030303u) == 0) {
        fetch_indices_1024(c);
    } else {
        QData i1024 = 0;
        for (unsigned k = 0; k < 4; ++k) {
            IData w;
            if (bit(c.ocd_bsel_w1024, k)) w = dbg & 0x3FF;
            else if ((c.refill_data_way[k] & 3) != 0) w = c.bank_fill_index & 0x3FF;
            else w = f1024[k] & 0x3FF;
            i1024 |= static_cast<QData>(w) << (10 * k);
        }
        c.bank_1024w_index = i1024;
    }
    if (!full && (c.ocd_bsel_w128 & 0xFu) == 0 && (load(c.refill_tag_way) & 0x03030303u) == 0) {
        fetch_indices_128(c);
    } else {
        IData i128 = 0;
        for (unsigned k = 0; k < 4; ++k) {
            IData l;
            if (bit(c.ocd_bsel_w128, k)) l = dbg & 0x7F;
            else if ((c.refill_tag_way[k] & 3) != 0) l = c.bank_fill_set & 0x7F;
            else l = f128[k] & 0x7F;
            i128 |= l << (7 * k);
        }
        c.bank_128w_index = i128;
    }
}

// The block with any CSR access, hart in user mode, debugger hold of an array or fill under way, or
// in a model that runs every block in full (out of line: the block at rest below saves no register).
__attribute__((noinline)) void access_check_busy(Core& c, bool full) {
    access_check(c, full);
    device_requests(c);
    bank_indices(c, full);
}

}  // namespace

void Vtestbench_processor_core::_multiclk__core__csr_access_check(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    using namespace hart_lanes;
    const bool full = !vt_kept::may_rest(vlSymsp);
    // At rest the access check and the bank indices take their short paths, here with no call.
    const Lanes csr_flag = nz(load(c.mem_csr));
    if (full || csr_flag != 0 || (c.user_mode & 0xFu) != 0 || ((c.ocd_bsel_w1024 | c.ocd_bsel_w128) & 0xFu) != 0
        || ((load(c.refill_data_way) | load(c.refill_tag_way)) & 0x03030303u) != 0) {
        access_check_busy(c, full);
        return;
    }
    access_check_at_rest(c);
    device_requests(c);
    fetch_indices_1024(c);
    fetch_indices_128(c);
}
