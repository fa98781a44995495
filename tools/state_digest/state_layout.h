// The whole state of a model as byte ranges: every byte of the twelve instances but the pointers
// they hold, the top object's ports and edge bookkeeping, and the did-init flag. The differential
// test compares two models' states with it; the state digest tool hashes one model's state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "member_table.h"

namespace vt_state {

// A byte range of the model state, as offsets from the symbol table (or, for the top object, from
// the top object), and the name of the instance that holds it.
struct Range {
    const char* where;
    bool top;
    std::size_t begin;
    std::size_t end;
};

struct Difference {
    std::string where;
    std::size_t offset = 0;  // from the start of the instance (or the top object)
    std::string part;        // the core's state struct holding the byte, and the offset in it
    std::string member;      // the member holding the byte, with its instance and indices
    unsigned fast = 0;
    unsigned reference = 0;
};

// The whole state of a model: every byte of the twelve instances but the pointers they hold (their
// names, cell pointers and symbol-table pointer), the top object's ports, sampled copies, recorded
// edge values and change-detection copies, and the did-init flag.
class StateLayout {
public:
    StateLayout(const Vtestbench& a, const Vtestbench& b) {
        const Vtestbench__Syms& sa = *a.__VlSymsp;
        const Vtestbench__Syms& sb = *b.__VlSymsp;
        addInstance("testbench", sa, sa.tb, sizeof(sa.tb), sb);
        addInstance("console0", sa, sa.console0, sizeof(sa.console0), sb);
        addInstance("console1", sa, sa.console1, sizeof(sa.console1), sb);
        addInstance("console2", sa, sa.console2, sizeof(sa.console2), sb);
        addInstance("simtop", sa, sa.simtop, sizeof(sa.simtop), sb);
        addInstance("sim", sa, sa.sim, sizeof(sa.sim), sb);
        addInstance("periph", sa, sa.periph, sizeof(sa.periph), sb);
        addInstance("apb0", sa, sa.apb0, sizeof(sa.apb0), sb);
        addInstance("apb0dec", sa, sa.apb0dec, sizeof(sa.apb0dec), sb);
        addInstance("core", sa, sa.core, sizeof(sa.core), sb);
        addInstance("rom", sa, sa.rom, sizeof(sa.rom), sb);
        addInstance("dbgcon", sa, sa.dbgcon, sizeof(sa.dbgcon), sb);
        addPart<HartPipelineState>("HartPipelineState", sa);
        addPart<HartDatapathState>("HartDatapathState", sa);
        addPart<MemAccessState>("MemAccessState", sa);
        addPart<CoreMemPortState>("CoreMemPortState", sa);
        addPart<SystemBlockState>("SystemBlockState", sa);
        addPart<CoreControlState>("CoreControlState", sa);
        addPart<OcdState>("OcdState", sa);
        addPart<FpuState>("FpuState", sa);
        addPart<GnssState>("GnssState", sa);
        const auto* ta = reinterpret_cast<const char*>(&a);
        ranges_.push_back({"top", true, static_cast<std::size_t>(reinterpret_cast<const char*>(&a.rstn) - ta),
                           static_cast<std::size_t>(reinterpret_cast<const char*>(&a.__VlSymsp) - ta)});
        const auto* s = reinterpret_cast<const char*>(&sa);
        const auto init = static_cast<std::size_t>(reinterpret_cast<const char*>(&sa.__Vm_didInit) - s);
        ranges_.push_back({"symbol table", false, init, init + sizeof(sa.__Vm_didInit)});
    }

    std::size_t pointerCount() const { return pointers_; }

    // The byte ranges of the state (offsets from the symbol table, or from the top object).
    const std::vector<Range>& ranges() const { return ranges_; }

    std::size_t bytes() const {
        std::size_t n = 0;
        for (const Range& r : ranges_) n += r.end - r.begin;
        return n;
    }

    // A 64-bit digest of a model's state, in four lanes of eight bytes: equal states give equal
    // digests.
    std::uint64_t digest(const Vtestbench& a) const {
        constexpr std::uint64_t kPrime = 0x100000001b3ull;
        std::uint64_t h[4] = {0xcbf29ce484222325ull, 1, 2, 3};
        for (const Range& r : ranges_) {
            const auto* p = reinterpret_cast<const unsigned char*>(r.top ? static_cast<const void*>(&a)
                                                                         : static_cast<const void*>(a.__VlSymsp));
            std::size_t i = r.begin;
            for (; i + 32 <= r.end; i += 32) {
                std::uint64_t w[4];
                std::memcpy(w, p + i, sizeof w);
                for (int l = 0; l < 4; ++l) h[l] = ((h[l] ^ w[l]) * kPrime) ^ (h[l] >> 31);
            }
            for (; i < r.end; ++i) h[0] = (h[0] ^ p[i]) * kPrime;
        }
        return h[0] ^ (h[1] * 3) ^ (h[2] * 5) ^ (h[3] * 7);
    }

    // The first difference between the two models' states; false when they are equal.
    bool firstDifference(const Vtestbench& a, const Vtestbench& b, Difference& d) const {
        for (const Range& r : ranges_) {
            const char* pa = r.top ? reinterpret_cast<const char*>(&a) : reinterpret_cast<const char*>(a.__VlSymsp);
            const char* pb = r.top ? reinterpret_cast<const char*>(&b) : reinterpret_cast<const char*>(b.__VlSymsp);
            if (std::memcmp(pa + r.begin, pb + r.begin, r.end - r.begin) == 0) continue;
            for (std::size_t i = r.begin; i < r.end; ++i) {
                if (pa[i] == pb[i]) continue;
                d.where = r.where;
                d.offset = i - instanceStart(r);
                d.fast = static_cast<unsigned char>(pa[i]);
                d.reference = static_cast<unsigned char>(pb[i]);
                d.part.clear();
                for (const Part& p : parts_)
                    if (!r.top && i >= p.begin && i < p.end)
                        d.part = " (" + p.name + " + " + std::to_string(i - p.begin) + ")";
                d.member = memberTable().name(r.top, i);
                return true;
            }
        }
        return false;
    }

private:
    std::size_t instanceStart(const Range& r) const {
        for (const Start& s : starts_)
            if (s.where == r.where) return s.offset;
        return 0;
    }

    // An instance's bytes after its runtime base (which holds the name), split around every pointer
    // word: a word that points into model a's symbol table in a and to the same place of model b's
    // in b (cell pointers and the symbol-table pointer; the state holds no pointers).
    template <typename Instance>
    void addInstance(const char* where, const Vtestbench__Syms& sa, const Instance& ia, std::size_t size,
                     const Vtestbench__Syms& sb) {
        const auto* base = reinterpret_cast<const char*>(&sa);
        const auto* inst = reinterpret_cast<const char*>(&ia);
        const auto first = static_cast<std::size_t>(inst - base);
        starts_.push_back({where, first});
        const auto lo = reinterpret_cast<std::uintptr_t>(&sa);
        const auto hi = lo + sizeof(Vtestbench__Syms);
        const auto shift = reinterpret_cast<std::uintptr_t>(&sb) - lo;
        std::size_t begin = first + sizeof(VerilatedModule);
        for (std::size_t off = begin; off + sizeof(std::uintptr_t) <= first + size; off += sizeof(std::uintptr_t)) {
            std::uintptr_t wa;
            std::uintptr_t wb;
            std::memcpy(&wa, base + off, sizeof wa);
            std::memcpy(&wb, reinterpret_cast<const char*>(&sb) + off, sizeof wb);
            if (wa < lo || wa >= hi || wb != wa + shift) continue;
            if (off > begin) ranges_.push_back({where, false, begin, off});
            begin = off + sizeof(std::uintptr_t);
            ++pointers_;
        }
        if (first + size > begin) ranges_.push_back({where, false, begin, first + size});
    }

    // A state struct of the core, to name where a difference lies.
    template <typename State>
    void addPart(const char* name, const Vtestbench__Syms& sa) {
        if (std::is_empty<State>::value) return;
        const auto* base = reinterpret_cast<const char*>(&sa);
        const auto* part = reinterpret_cast<const char*>(static_cast<const State*>(&sa.core));
        const auto begin = static_cast<std::size_t>(part - base);
        parts_.push_back({name, begin, begin + sizeof(State)});
    }

    struct Start {
        std::string where;
        std::size_t offset;
    };
    struct Part {
        std::string name;
        std::size_t begin;
        std::size_t end;
    };
    std::vector<Part> parts_;
    std::vector<Range> ranges_;
    std::vector<Start> starts_;
    std::size_t pointers_ = 0;
};

}  // namespace vt_state
