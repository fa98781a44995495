// The harts' PMP registers (pmpcfg0/1 and pmpaddr0-7 of each hart) and their expansion into the
// region descriptors the harts' checkers use. One design per hart: each hart's copy applies only
// its own CSR file's write request and expands only its own entries.
#include "frame/bits.h"
#include "system/system_block_parts.h"
#include "memory/packed_bits.h"

namespace {

constexpr unsigned kPmpcfg0 = 0x3A0;
constexpr unsigned kPmpcfg1 = 0x3A1;
constexpr unsigned kPmpaddr0 = 0x3B0;
constexpr IData kDisabled = 0xFFFFFFFFU;

inline unsigned cfg_a(const Vtestbench_processor_core& c, unsigned k, unsigned e) {
    return (c.pmp_cfg_a[k] >> (2 * e)) & 3;
}

// Configuration byte b into entry e unless the entry is locked; bits 6:5 are not stored.
void write_cfg_byte(Vtestbench_processor_core& c, unsigned k, unsigned e, unsigned b) {
    if (bit(c.pmp_cfg_l[k], e)) return;
    c.pmp_cfg_r[k] = with_bit(c.pmp_cfg_r[k], e, bit(b, 0));
    c.pmp_cfg_w[k] = with_bit(c.pmp_cfg_w[k], e, bit(b, 1));
    c.pmp_cfg_x[k] = with_bit(c.pmp_cfg_x[k], e, bit(b, 2));
    c.pmp_cfg_a[k] = static_cast<SData>((c.pmp_cfg_a[k] & ~(3U << (2 * e))) | (((b >> 3) & 3U) << (2 * e)));
    c.pmp_cfg_l[k] = with_bit(c.pmp_cfg_l[k], e, bit(b, 7));
}

void pmp_write(Vtestbench_processor_core& c, unsigned k, unsigned n, IData d) {
    if (n == kPmpcfg0 || n == kPmpcfg1) {
        // Every lock test uses the bits from before the write.
        const unsigned first = n == kPmpcfg0 ? 0 : 4;
        for (unsigned j = 0; j < 4; ++j) write_cfg_byte(c, k, first + j, (d >> (8 * j)) & 0xFF);
    } else if (n >= kPmpaddr0 && n < kPmpaddr0 + 8) {
        const unsigned i = n - kPmpaddr0;
        // A locked TOR entry also protects the address register below it (its lower bound).
        const bool tor_locked_above = i < 7 && bit(c.pmp_cfg_l[k], i + 1) && cfg_a(c, k, i + 1) == 1;
        if (!bit(c.pmp_cfg_l[k], i) && !tor_locked_above) c.pmp_addr[k][i] = d;
    }
}

struct Region {
    IData lower = kDisabled;
    IData upper = kDisabled;
    CData flags = 0;
    bool wrap = false;
};

Region expand_entry(const Vtestbench_processor_core& c, unsigned k, unsigned i) {
    Region r;
    const IData x = c.pmp_addr[k][i];
    const CData f = static_cast<CData>(bit(c.pmp_cfg_r[k], i) | (bit(c.pmp_cfg_w[k], i) << 1) |
                                       (bit(c.pmp_cfg_x[k], i) << 2) | (bit(c.pmp_cfg_l[k], i) << 3));
    switch (cfg_a(c, k, i)) {
    case 1: {  // TOR
        const IData p = i == 0 ? 0 : c.pmp_addr[k][i - 1];
        if (i > 0 && p >= x) break;
        r.lower = p;
        r.upper = x;
        r.flags = f;
        break;
    }
    case 2:    // NA4
    case 3: {  // NAPOT
        const IData t = (x + 1) & ~x;
        r.wrap = (x | (x + 1)) == 0xFFFFFFFFU;
        r.flags = f;
        if (cfg_a(c, k, i) == 2) {
            if (t != 0) {
                r.lower = x;
                r.upper = x + 1;
            }
        } else {
            const IData m = ~(2 * t - 1);
            r.lower = x & m;
            r.upper = (x + 2 * t) & m;
        }
        break;
    }
    default:
        break;
    }
    return r;
}

}  // namespace

void pmp_regs_reset(Vtestbench_processor_core& c) {
    for (unsigned k = 0; k < 4; ++k) {
        for (IData& a : c.pmp_addr[k]) a = 0;
        c.pmp_cfg_r[k] = c.pmp_cfg_w[k] = c.pmp_cfg_x[k] = c.pmp_cfg_l[k] = 0;
        c.pmp_cfg_a[k] = 0;
    }
}

// The CSR file's request registered at the previous edge: its core-local address names the CSR.
void pmp_regs_edge(Vtestbench_processor_core& c) {
    for (unsigned k = 0; k < 4; ++k) {
        if (!bit(c.pmp_csr_write, k)) continue;
        pmp_write(c, k, (c.csr_wr_addr[k] >> 2) & 0xFFF, c.csr_wr_data[k]);
    }
}

void pmp_expand(Vtestbench_processor_core& c, unsigned k) {
    CData wrap = 0;
    for (unsigned i = 0; i < 8; ++i) {
        const Region r = expand_entry(c, k, i);
        const unsigned lsb = 68 * i;
        packed::set(c.pmp_regions[k], lsb, 4, r.flags);
        packed::set(c.pmp_regions[k], lsb + 4, 32, r.upper);
        packed::set(c.pmp_regions[k], lsb + 36, 32, r.lower);
        wrap = with_bit(wrap, i, r.wrap);
    }
    c.pmp_hi_wrap[k] = wrap;
}
