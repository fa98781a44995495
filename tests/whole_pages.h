// The whole pages of a model's memory that a range of its state covers: what the tests that watch or
// tag the state's large ranges page by page protect and compare.
#pragma once

#include <cstddef>
#include <cstdint>

#include "state_layout.h"

namespace vt_state {

// Offsets from the symbol table, page-aligned in the model's memory.
struct PageSpan {
    std::size_t begin, end;
};

// The whole pages of `page` bytes within range r of the model whose symbol table lies at syms; an
// empty span at r.begin when the range holds no whole page.
inline PageSpan wholePages(const unsigned char* syms, const Range& r, std::size_t page) {
    const auto base = reinterpret_cast<std::uintptr_t>(syms);
    const std::uintptr_t lo = (base + r.begin + page - 1) / page * page;
    const std::uintptr_t hi = (base + r.end) / page * page;
    if (lo >= hi) return {r.begin, r.begin};
    return {lo - base, hi - base};
}

}  // namespace vt_state
