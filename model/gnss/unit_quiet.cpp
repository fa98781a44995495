// Skipping an idle correlator unit (see unit_quiet.h).
#include "gnss/unit_quiet.h"

#include <cstddef>
#include <cstring>

#include "Vtestbench__Syms.h"

namespace {

using Core = Vtestbench_processor_core;

// The unit's state is compared in two pieces around its memory; the memory changes only through
// a write of the unit, and an edge that writes is never taken as quiet.
struct Pieces {
    std::size_t head;  // bytes before the memory
    std::size_t tail;  // offset of the bytes after it
};

Pieces pieces(const GnssUnitState& g) {
    const auto* base = reinterpret_cast<const unsigned char*>(&g);
    const auto* mem = reinterpret_cast<const unsigned char*>(&g.unit_mem_lane);
    const std::size_t head = static_cast<std::size_t>(mem - base);
    return {head, head + sizeof(g.unit_mem_lane)};
}

const Pieces& layout(const GnssUnitState& g) {
    static const Pieces p = pieces(g);
    return p;
}

class Gather {
public:
    template <typename T>
    void add(const T& v) {
        std::memcpy(buf_ + n_, &v, sizeof v);
        n_ += sizeof v;
    }
    const unsigned char* data() const { return buf_; }
    unsigned size() const { return n_; }

private:
    unsigned char buf_[kUnitQuietInputBytes];
    unsigned n_ = 0;
};

// Everything the unit's blocks and the hart's copies inside the window read from outside the unit.
void gather(const Core& c, const GnssUnitState& g, int u, Gather& in) {
    const int k = u >> 1, s = u & 1;
    in.add(c.ise_unit_evt_sel[k]);
    in.add(c.hart_unit_wr_alt_in[k]);
    in.add(c.hart_unit_rd_alt_in[k]);
    in.add(c.unit_rstn[u]);
    in.add(c.ise_unit_en[k]);
    in.add(c.unit_chan_rstn[u]);
    in.add(c.unit_cmd_valid[k]);
    in.add(c.ise_cmd_valid[k]);
    in.add(c.ise_cmd_word[k][s]);
    in.add(c.ise_cmd_op1[k][s]);
    in.add(c.ise_cmd_op2[k][s]);
    in.add(c.unit_sample_in[k]);
    in.add(c.unit_sample_valid[k]);
    in.add(c.unit_sample_old[k]);
    in.add(c.unit_stream_word_valid[k]);
    in.add(c.unit_word_vold[k]);
    const bool timed = ((g.chan_start_armed | g.chan_stop_armed) & 0xFF) != 0
                       || (g.chan_ready_evt & g.chan_event_enable_mask & 0xFF) != 0;
    if (timed) {
        in.add(c.unit_stream_word[k][s]);
        in.add(c.unit_word_old[k][s]);
    }
}

}  // namespace

bool vt_unit_quiet::open(Vtestbench__Syms* __restrict vlSymsp, int u, std::uint64_t rise, std::uint64_t fall) {
    UnitQuiet& q = vlSymsp->unitQuiet[u];
    q.tracking = false;
    if (!(rise | fall)) return false;
    if (fall) {  // a reset edge: the blocks run and nothing is assumed afterwards
        q.armed = false;
        return false;
    }
    const Core& c = vlSymsp->core;
    const GnssUnitState& g = c.units[u];
    Gather in;
    gather(c, g, u, in);
    if (q.armed && rise == q.rise && in.size() == q.inputBytes && std::memcmp(in.data(), q.inputs, in.size()) == 0) {
        ++q.skipped;
        return true;
    }
    q.armed = false;
    q.tracking = true;
    q.rise = rise;
    q.inputBytes = in.size();
    std::memcpy(q.inputs, in.data(), in.size());
    const Pieces& p = layout(g);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&g);
    std::memcpy(q.state, bytes, p.head);
    std::memcpy(q.state + p.head, bytes + p.tail, sizeof(GnssUnitState) - p.tail);
    q.result = c.unit_result[u];
    q.ready = static_cast<CData>((c.unit_cmd_ready[u >> 1] >> (u & 1)) & 1);
    q.chanRstn = c.unit_chan_rstn[u];
    return false;
}

void vt_unit_quiet::close(Vtestbench__Syms* __restrict vlSymsp, int u) {
    UnitQuiet& q = vlSymsp->unitQuiet[u];
    if (!q.tracking) return;
    q.tracking = false;
    const Core& c = vlSymsp->core;
    const GnssUnitState& g = c.units[u];
    const Pieces& p = layout(g);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&g);
    q.armed = !(g.mem_wr_line & 1) && q.result == c.unit_result[u]
              && q.ready == ((c.unit_cmd_ready[u >> 1] >> (u & 1)) & 1) && q.chanRstn == c.unit_chan_rstn[u]
              && std::memcmp(q.state, bytes, p.head) == 0
              && std::memcmp(q.state + p.head, bytes + p.tail, sizeof(GnssUnitState) - p.tail) == 0;
}

static_assert(sizeof(GnssUnitState) - sizeof(GnssUnitState::unit_mem_lane) <= kUnitQuietStateBytes,
              "the unit's state without its memory must fit the snapshot");
