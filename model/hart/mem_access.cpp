// Memory-access controller of each hart: store queue, bus requester and data cache.
//
// One register block per hart, evaluated in two steps on the hart's clock or controller reset:
// the entry select (early in the pass) computes the store-queue advance, the head hand-off, the
// burst requester, the way choice, the fill bookkeeping, the invalidation sweep and the snoop
// pipeline; the memory access (late in the pass) computes the request state machine and commits
// the staging copies, so the blocks in between still see its registers as they were before the edge.
#include "Vtestbench__Syms.h"
#include "frame/kept_records.h"
#include "replicas.h"
#include "frame/bits.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr CData kWayLfsrReset = 0x0E;


// Lanes of the data array that a fill word is written into (0x0F way 0, 0xF0 way 1).
inline CData fill_lanes_of(CData ways) {
    return static_cast<CData>(((ways & 1) ? 0x0F : 0) | ((ways & 2) ? 0xF0 : 0));
}

// The fill way: the kept hit way of a load-reserved or atomic request, else the way-choice generator.
inline CData fill_way_of(const Vtestbench_processor_core& c, int k) {
    return (c.mac_keep_way[k] && c.mac_keep_way_sel[k]) ? c.mac_keep_way_sel[k] : c.mac_fill_way[k];
}

// Reset values of everything the memory-access block commits.
void stage_reset(MacStaging& s) {
    for (MacQueueEntry& e : s.mem_access_queue) e = MacQueueEntry{};
    s.queue_write = 0x3F;
    s.mac_queue_valid = 0;
    s.mac_queue_sc = 0;
    s.mac_stores_pending = 0;
    s.mac_fill_count = 0;
    s.mac_fill_error = 0;
    s.mac_inval_done = 0;
    s.mac_snoop_pending = 0;
    s.mac_state = 0;
    s.mac_addr = 0;
    s.mac_wdata = 0;
    s.mac_amo = 0;
    s.mac_lr = 0;
    s.mac_be = 0;
    s.mac_sc = 0;
    s.mac_dbl = 0;
    s.mac_data_word = 0;
    s.mac_data_index = 0;
    s.mac_fill_wvalid = 0;
    s.mac_fill_done = 0;
    s.mac_keep_way = 0;
    s.mac_keep_way_sel = 0;
    s.mac_tag_valid = 1;
    s.mac_load64_hi = 0;
    s.mac_load_word = 0;
    s.mac_store64_ways = 0;
    s.mac_load_idle = 1;
    s.mac_store_idle = 1;
    s.mac_store_done = 1;
    s.mac_amo_idle = 1;
    s.mac_fence_idle = 1;
    s.mac_error = 0;
    s.mac_amo_error = 0;
    s.mac_dev7_pulse = 0;
    s.mac_cache_enable = 0;
    s.mac_cache_ready = 1;
    s.mac_inval_request = 0;
    s.mac_inval_start = 0;
}

// Staging copies := current register values.
[[gnu::noinline]] void stage_load(const Vtestbench_processor_core& c, int k, MacStaging& s) {
    std::memcpy(s.mem_access_queue, c.mem_access_queue[k], sizeof s.mem_access_queue);  // padding included: it is 0
    s.queue_write = 0;
    s.mac_queue_valid = c.mac_queue_valid[k];
    s.mac_queue_sc = c.mac_queue_sc[k];
    s.mac_stores_pending = c.mac_stores_pending[k];
    s.mac_fill_count = c.mac_fill_count[k];
    s.mac_fill_error = c.mac_fill_error[k];
    s.mac_inval_done = c.mac_inval_done[k];
    s.mac_snoop_pending = c.mac_snoop_pending[k];
    s.mac_state = c.mac_state[k];
    s.mac_addr = c.mac_addr[k];
    s.mac_wdata = c.mac_wdata[k];
    s.mac_amo = c.mac_amo[k];
    s.mac_lr = c.mac_lr[k];
    s.mac_be = c.mac_be[k];
    s.mac_sc = c.mac_sc[k];
    s.mac_dbl = c.mac_dbl[k];
    s.mac_data_word = c.mac_data_word[k];
    s.mac_data_index = c.mac_data_index[k];
    s.mac_fill_wvalid = c.mac_fill_wvalid[k];
    s.mac_fill_done = c.mac_fill_done[k];
    s.mac_keep_way = c.mac_keep_way[k];
    s.mac_keep_way_sel = c.mac_keep_way_sel[k];
    s.mac_tag_valid = c.mac_tag_valid[k];
    s.mac_load64_hi = c.mac_load64_hi[k];
    s.mac_load_word = c.mac_load_word[k];
    s.mac_store64_ways = c.mac_store64_ways[k];
    s.mac_load_idle = c.mac_load_idle[k];
    s.mac_store_idle = c.mac_store_idle[k];
    s.mac_store_done = c.mac_store_done[k];
    s.mac_amo_idle = c.mac_amo_idle[k];
    s.mac_fence_idle = c.mac_fence_idle[k];
    s.mac_error = c.mac_error[k];
    s.mac_amo_error = c.mac_amo_error[k];
    s.mac_dev7_pulse = c.mac_dev7_pulse[k];
    s.mac_cache_enable = c.mac_cache_enable[k];
    s.mac_cache_ready = c.mac_cache_ready[k];
    s.mac_inval_request = c.mac_inval_request[k];
    s.mac_inval_start = c.mac_inval_start[k];
}

// Registers := staging copies of what the entry select stages (the queue entries only where written).
[[gnu::always_inline]] inline void commit_entry_copies(Vtestbench_processor_core& c, int k, const MacStaging& s) {
    for (unsigned w = s.queue_write & 0x3Fu; w != 0; w &= w - 1) {
        const int i = __builtin_ctz(w);
        c.mem_access_queue[k][i] = s.mem_access_queue[i];
    }
    c.mac_queue_valid[k] = s.mac_queue_valid;
    c.mac_queue_sc[k] = s.mac_queue_sc;
    c.mac_stores_pending[k] = s.mac_stores_pending;
    c.mac_fill_count[k] = s.mac_fill_count;
    c.mac_fill_error[k] = s.mac_fill_error;
    c.mac_inval_done[k] = s.mac_inval_done;
    c.mac_snoop_pending[k] = s.mac_snoop_pending;
}

// Registers := staging copies of what the entry select stages and what the memory-access block's
// common rules write.
[[gnu::always_inline]] inline void stage_commit_staged(Vtestbench_processor_core& c, int k, const MacStaging& s) {
    commit_entry_copies(c, k, s);
    c.mac_data_word[k] = s.mac_data_word;
    c.mac_data_index[k] = s.mac_data_index;
    c.mac_fill_wvalid[k] = s.mac_fill_wvalid;
    c.mac_fill_done[k] = s.mac_fill_done;
    c.mac_store64_ways[k] = s.mac_store64_ways;
    c.mac_dev7_pulse[k] = s.mac_dev7_pulse;
    c.mac_cache_enable[k] = s.mac_cache_enable;
    c.mac_inval_request[k] = s.mac_inval_request;
    c.mac_inval_start[k] = s.mac_inval_start;
}

// Registers := staging copies of the request state machine's own registers, which only its
// states' rules write.
[[gnu::always_inline]] inline void stage_commit_machine(Vtestbench_processor_core& c, int k, const MacStaging& s) {
    c.mac_state[k] = s.mac_state;
    c.mac_addr[k] = s.mac_addr;
    c.mac_wdata[k] = s.mac_wdata;
    c.mac_amo[k] = s.mac_amo;
    c.mac_lr[k] = s.mac_lr;
    c.mac_be[k] = s.mac_be;
    c.mac_sc[k] = s.mac_sc;
    c.mac_dbl[k] = s.mac_dbl;
    c.mac_keep_way[k] = s.mac_keep_way;
    c.mac_keep_way_sel[k] = s.mac_keep_way_sel;
    c.mac_tag_valid[k] = s.mac_tag_valid;
    c.mac_load64_hi[k] = s.mac_load64_hi;
    c.mac_load_word[k] = s.mac_load_word;
    c.mac_load_idle[k] = s.mac_load_idle;
    c.mac_store_idle[k] = s.mac_store_idle;
    c.mac_store_done[k] = s.mac_store_done;
    c.mac_amo_idle[k] = s.mac_amo_idle;
    c.mac_fence_idle[k] = s.mac_fence_idle;
    c.mac_error[k] = s.mac_error;
    c.mac_amo_error[k] = s.mac_amo_error;
    c.mac_cache_ready[k] = s.mac_cache_ready;
}

// Registers := staging copies.
void stage_commit(Vtestbench_processor_core& c, int k, const MacStaging& s) {
    stage_commit_staged(c, k, s);
    stage_commit_machine(c, k, s);
}

// Bus request outputs of hart k from its registers.
// Bit k of four 4-bit vectors that lie side by side, one word: lane j of `lanes` (bit 0 of each
// byte) into bit k of vector j.
inline void set_bit_of_four(CData* first, int k, std::uint32_t lanes) {
    std::uint32_t w;
    std::memcpy(&w, first, sizeof w);
    w = (w & ~(0x01010101u << k)) | ((lanes & 0x01010101u) << k);
    std::memcpy(first, &w, sizeof w);
}
inline std::uint32_t lanes_of(unsigned b0, unsigned b1, unsigned b2, unsigned b3) {
    return (b0 & 1u) | ((b1 & 1u) << 8) | ((b2 & 1u) << 16) | ((b3 & 1u) << 24);
}

[[gnu::always_inline]] inline void publish_bus_request(Vtestbench_processor_core& c, int k) {
    static_assert(offsetof(MemAccessState, mac_bus_burst_out) == offsetof(MemAccessState, mac_bus_req_out) + 1
                      && offsetof(MemAccessState, mac_bus_lr_out) == offsetof(MemAccessState, mac_bus_req_out) + 2
                      && offsetof(MemAccessState, mac_bus_sc_out) == offsetof(MemAccessState, mac_bus_req_out) + 3,
                  "request, burst, LR and SC vectors side by side");
    set_bit_of_four(&c.mac_bus_req_out, k, lanes_of(c.mac_bus_req[k], c.mac_bus_burst[k], c.mac_bus_lr[k], c.mac_bus_sc[k]));
    c.mac_bus_addr_out[k] = c.mac_bus_addr[k];
    c.mac_bus_wdata_out[k] = c.mac_bus_wdata[k];
    c.mac_bus_be_out[k] = c.mac_bus_be[k];
    c.mac_bus_type_out[k] = c.mac_bus_type[k];
    c.mac_bus_amo_out[k] = c.mac_bus_amo[k];
    c.mac_bus_word_out[k] = c.mac_bus_word[k];
    set_bit(c.mac_load_done_out, k, c.mac_load_done[k]);
    set_bit(c.mac_tag_read_out, k, c.mac_snoop_lookup[k]);
    c.mac_tag_index_out[k] = c.mac_tag_index[k];
    c.mac_tag_fill_we_out[k] = c.mac_fill_tag_ways[k];
    c.mac_tag_inval_we_out[k] = c.mac_inval_ways[k];
}

// Status outputs of hart k from the registers committed by the memory-access block.
[[gnu::always_inline]] inline void publish_status(Vtestbench_processor_core& c, int k) {
    const unsigned ready = c.mac_load_idle[k] & c.mac_cache_ready[k] & c.mac_store_idle[k] & c.mac_amo_idle[k] &
                           c.mac_fence_idle[k] & c.mac_store_done[k] & !c.mac_inval_request[k];
    static_assert(offsetof(MemAccessState, mac_error_out) == offsetof(MemAccessState, mac_ready_out) + 1
                      && offsetof(MemAccessState, mac_amo_error_out) == offsetof(MemAccessState, mac_ready_out) + 2
                      && offsetof(MemAccessState, mac_stores_pending_out) == offsetof(MemAccessState, mac_ready_out) + 3,
                  "ready, error, atomic error and stores-pending vectors side by side");
    set_bit_of_four(&c.mac_ready_out, k, lanes_of(ready, c.mac_error[k], c.mac_amo_error[k], c.mac_stores_pending[k]));
    c.mac_load_word_out[k] = c.mac_load_word[k];
    c.mac_tag_wdata_out[k] = ((c.mac_addr[k] >> 11) << 1) | (c.mac_tag_valid[k] & 1u);
}

// The registers of a controller at rest, after a memory-access run (mac_stage_record.h): nothing
// in progress, and every register that an entry select and a memory-access run write when nothing
// is in progress and their inputs are quiet already holds what they would write.
bool mac_at_rest(const Vtestbench_processor_core& c, int k) {
    return c.mac_state[k] == 0 && c.mac_queue_valid[k] == 0 && !c.mac_head_taken[k] && !c.mac_write_pending[k]
           && !c.mac_fill_active[k] && !c.mac_addr_step[k] && !c.mac_bus_burst[k] && c.mac_bus_be[k] == 0
           && !c.mac_fill_done[k] && !c.mac_fill_wvalid[k] && c.mac_fill_lanes[k] == 0
           && c.mac_fill_tag_ways[k] == 0 && c.mac_fill_count[k] != 14 && !c.mac_load_done[k]
           && c.mac_beat_count_next[k] == ((c.mac_beat_count[k] + 1) & 0x1F)
           && c.mac_fill_count_next[k] == ((c.mac_fill_count[k] + 1) & 0x1F)
           && (!c.mac_amo[k] || c.mac_bus_wdata[k] == c.mac_wdata[k])
           && c.mac_cache_ready[k] && !c.mac_inval_done[k] && !c.mac_inval_request[k] && !c.mac_inval_start[k]
           && c.mac_inval_ways[k] == 0 && !c.mac_cmp_valid[k] && !c.mac_snoop_pending[k] && !c.mac_snoop_lookup[k]
           && c.mac_tag_index[k] == c.mac_snoop_read_set[k] && !c.mac_stores_pending[k]
           && c.mac_store64_ways[k] == 0 && !c.mac_dev7_pulse[k] && c.mac_load_idle[k]
           && c.mac_fill_way[k] == ((c.mac_way_lfsr[k] & 1) ? 2 : 1);
}

// mac_at_rest after a draining memory access (which leaves state 0, no fill word or completion, no
// invalidation request or start, no doubleword ways and no device-7 pulse): the other terms, those
// that a store in the queue or a snoop holds first.
inline bool drained_at_rest(const Vtestbench_processor_core& c, int k) {
    return c.mac_queue_valid[k] == 0 && !c.mac_stores_pending[k] && !c.mac_write_pending[k] && !c.mac_head_taken[k]
           && !c.mac_snoop_pending[k] && !c.mac_snoop_lookup[k] && !c.mac_cmp_valid[k] && c.mac_inval_ways[k] == 0
           && !c.mac_load_done[k] && !c.mac_fill_active[k] && !c.mac_addr_step[k] && !c.mac_bus_burst[k]
           && c.mac_bus_be[k] == 0 && c.mac_fill_lanes[k] == 0 && c.mac_fill_tag_ways[k] == 0
           && c.mac_fill_count[k] != 14 && c.mac_beat_count_next[k] == ((c.mac_beat_count[k] + 1) & 0x1F)
           && c.mac_fill_count_next[k] == ((c.mac_fill_count[k] + 1) & 0x1F)
           && (!c.mac_amo[k] || c.mac_bus_wdata[k] == c.mac_wdata[k]) && c.mac_cache_ready[k] && !c.mac_inval_done[k]
           && c.mac_tag_index[k] == c.mac_snoop_read_set[k] && c.mac_load_idle[k]
           && c.mac_fill_way[k] == ((c.mac_way_lfsr[k] & 1) ? 2 : 1);
}

// The entry select's inputs that can move a controller at rest: a read response, a load, a RAM
// write by another master (snooped).
inline bool entry_inputs_quiet(const Vtestbench_processor_core& c, int k) {
    return !bit(c.sys_bus_resp_valid, k) && c.hart_ctrl_sel[k] == 0
           && !(c.ram_port_write && c.sys_req_grant != (1u << k));
}

// The memory-access run's inputs that can move a controller at rest: a read response, a load, a
// store, a fence, a device-7 select or handshake, a core-local write.
inline bool access_inputs_quiet(const Vtestbench_processor_core& c, int k) {
    return !bit(c.sys_bus_resp_valid, k) && (c.hart_ctrl_sel[k] & 1) == 0 && (c.mem_req_code[k] & 0xF) == 0
           && !bit(c.fence_vec, k) && !(c.hart_ocd_dev7_sel[k] & 1) && !(c.hart_ctrl_req_active[k] & 1)
           && !bit(c.local_wr_req, k);
}

// ---------------------------------------------------------------------------------------------
// Entry select: store-queue advance, head hand-off, burst requester, way choice, fill
// bookkeeping, invalidation sweep, snoop pipeline and tag forwarding.
// ---------------------------------------------------------------------------------------------
// Queue advance: an entry moves one place up into a free slot; entry 0's valid bit is cleared
// by the memory-access block, entry 5's when its store was handed to the bus.
[[gnu::always_inline]] inline void queue_advance(const Vtestbench_processor_core& c, int k, MacStaging& s, CData qv,
                                                 CData qsc, CData head_taken) {
    const unsigned moving = qv & ~(qv >> 1) & 0x1Fu;  // bit i: entry i moves into a free entry i + 1
    if (moving) {
        for (int i = 0; i < 5; ++i) {
            if (bit(moving, i)) {
                s.mem_access_queue[i + 1] = c.mem_access_queue[k][i];
                s.queue_write |= static_cast<CData>(1u << (i + 1));
                set_bit(s.mac_queue_valid, i + 1, 1);
                set_bit(s.mac_queue_sc, i + 1, bit(qsc, i));
                if (i > 0) set_bit(s.mac_queue_valid, i, 0);
            }
        }
    }
    if (head_taken) set_bit(s.mac_queue_valid, 5, 0);
}

// Snoop lookup result: the ways whose valid tag matches the compared line.
[[gnu::always_inline]] inline CData snoop_hit_ways(const Vtestbench_processor_core& c, int k) {
    const IData tag = c.mac_cmp_tag[k] & 0x1FFFFF;
    const IData t0 = c.hart_tag_rdata_b0[k];
    const IData t1 = c.hart_tag_rdata_b1[k];
    return static_cast<CData>(((t0 & 1) && ((t0 >> 1) & 0x1FFFFF) == tag) |
                              (((t1 & 1) && ((t1 >> 1) & 0x1FFFFF) == tag) << 1));
}

// Snoop capture: a pending snoop's line moves to the lookup stage, and a RAM write by another
// master becomes the next pending snoop.
[[gnu::always_inline]] inline void snoop_capture(Vtestbench_processor_core& c, int k, MacStaging& s,
                                                 CData snoop_pending, IData snoop_addr) {
    if (snoop_pending) {
        c.mac_snoop_tag[k] = snoop_addr >> 11;
        c.mac_snoop_set[k] = static_cast<CData>((snoop_addr >> 6) & 31);
    }
    if (c.sys_req_grant != (1u << k) && c.ram_port_write) {
        c.mac_snoop_addr[k] = c.ram_addr;
        s.mac_snoop_pending = 1;
    } else {
        s.mac_snoop_pending = 0;
    }
}

// The entry select of a controller in state 0 with no fill, burst, sweep or tag write in progress
// and no read response arriving (a store draining through the queue, a load that hits, snoops of
// other masters' writes): the burst requester, fill bookkeeping and sweep keep their registers, so
// only the queue, the head hand-off, the write tracking and the snoop pipeline move. Returns false,
// with nothing written, for any other controller.
[[gnu::always_inline]] inline bool entry_select_draining(Vtestbench_processor_core& c, int k, MacStaging& s) {
    const unsigned busy = c.mac_state[k] | c.mac_fill_active[k] | c.mac_addr_step[k] | c.mac_bus_burst[k]
                          | c.mac_fill_done[k] | c.mac_fill_wvalid[k] | c.mac_fill_tag_ways[k]
                          | (c.mac_cache_ready[k] ^ 1u) | bit(c.sys_bus_resp_valid, k);
    if (busy != 0 || c.mac_fill_count[k] == 14) return false;

    const CData qv = c.mac_queue_valid[k];
    const CData head_taken = c.mac_head_taken[k];
    const CData write_pending = c.mac_write_pending[k];
    const CData bus_be = c.mac_bus_be[k];
    queue_advance(c, k, s, qv, c.mac_queue_sc[k], head_taken);

    // The request outputs follow their registers as the last run published them: only the ones
    // written here move.
    CData head_taken_n = 0;
    if (!head_taken && bit(qv, 5) && !write_pending) {
        const MacQueueEntry& head = c.mem_access_queue[k][5];
        const CData sc = bit(c.mac_queue_sc[k], 5);
        const CData word = static_cast<CData>((head.addr >> 2) & 0xF);
        c.mac_bus_addr[k] = head.addr;
        c.mac_bus_wdata[k] = head.data;
        c.mac_bus_be[k] = head.mask;
        c.mac_bus_sc[k] = sc;
        c.mac_bus_word[k] = word;
        c.mac_bus_amo[k] = 0;
        c.mac_bus_lr[k] = 0;
        c.mac_bus_addr_out[k] = head.addr;
        c.mac_bus_wdata_out[k] = head.data;
        c.mac_bus_be_out[k] = head.mask;
        c.mac_bus_word_out[k] = word;
        c.mac_bus_amo_out[k] = 0;
        set_bit(c.mac_bus_lr_out, k, 0);
        set_bit(c.mac_bus_sc_out, k, sc);
        head_taken_n = 1;
    } else {
        if (!write_pending && !head_taken && c.mac_amo[k]) {
            c.mac_bus_wdata[k] = c.mac_wdata[k];
            c.mac_bus_wdata_out[k] = c.mac_wdata[k];
        }
        c.mac_bus_be[k] = 0;
        c.mac_bus_be_out[k] = 0;
    }
    CData write_pending_n = write_pending;
    if (head_taken && bus_be) write_pending_n = 1;
    if (write_pending && bit(c.sys_bus_done, k)) write_pending_n = 0;
    c.mac_head_taken[k] = head_taken_n;
    c.mac_write_pending[k] = write_pending_n;

    c.mac_fill_lanes[k] = 0;
    c.mac_fill_count_next[k] = static_cast<CData>((s.mac_fill_count + 1) & 0x1F);
    const CData load_done = static_cast<CData>(c.mac_cache_enable[k] && c.hart_ctrl_sel[k] && c.mem_tag_hit[k]);
    c.mac_load_done[k] = load_done;
    set_bit(c.mac_load_done_out, k, load_done);
    s.mac_inval_done = 0;

    // Snoop pipeline: a write by another master to the RAM is looked up in the tags, and a way
    // holding its line is invalidated.
    const CData snoop_pending = c.mac_snoop_pending[k];
    const CData snoop_lookup = c.mac_snoop_lookup[k];
    const CData cmp_valid_old = c.mac_cmp_valid[k];
    const CData inval_ways_old = c.mac_inval_ways[k];
    if ((snoop_pending | snoop_lookup | cmp_valid_old | inval_ways_old | c.ram_port_write) != 0) {
        const IData snoop_addr = c.mac_snoop_addr[k];
        const IData snoop_tag_old = c.mac_snoop_tag[k];
        const CData snoop_set_old = c.mac_snoop_set[k];
        const CData tag_index_old = c.mac_tag_index[k];
        CData inval_ways = 0;
        if (cmp_valid_old) {
            inval_ways = snoop_hit_ways(c, k);
            c.mac_inval_set[k] = c.mac_cmp_set[k];
        }
        snoop_capture(c, k, s, snoop_pending, snoop_addr);
        c.mac_inval_ways[k] = inval_ways;
        c.mac_tag_inval_we_out[k] = inval_ways;
        const CData cmp_valid = c.mac_cache_enable[k] & snoop_lookup;
        c.mac_cmp_valid[k] = cmp_valid;
        if (cmp_valid) {
            c.mac_cmp_tag[k] = snoop_tag_old;
            c.mac_cmp_set[k] = snoop_set_old;
        }
        c.mac_snoop_lookup[k] = snoop_pending;
        set_bit(c.mac_tag_read_out, k, snoop_pending);
        if (snoop_pending) c.mac_snoop_read_set[k] = static_cast<CData>((snoop_addr >> 6) & 31);
        if (inval_ways_old) {
            c.mac_tag_fwd_ways[k] = inval_ways_old;
            c.mac_tag_fwd_data[k] = 0;
            c.mac_tag_fwd_set[k] = tag_index_old;
        }
        const CData tag_index = inval_ways ? c.mac_inval_set[k] : c.mac_snoop_read_set[k];
        c.mac_tag_index[k] = tag_index;
        c.mac_tag_index_out[k] = tag_index;
        return true;
    }
    c.mac_tag_index[k] = c.mac_snoop_read_set[k];
    c.mac_tag_index_out[k] = c.mac_snoop_read_set[k];
    return true;
}

void entry_select_full(Vtestbench__Syms* __restrict vlSymsp, int k);

// The entry select in the controller's reset, out of line.
[[gnu::noinline]] void entry_select_reset(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    MacStaging& s = c.mac_stage[k];
    MacStageRecord& record = vlSymsp->macStage;
    const std::uint64_t part = std::uint64_t{1} << k;
    vt_kept::invalidate(record.rest, part);
    vt_kept::invalidate(record.entry, part);
    vt_kept::invalidate(record.copies, part);
    stage_reset(s);
    c.mac_head_taken[k] = 0;
    c.mac_write_pending[k] = 0;
    c.mac_bus_req[k] = 0;
    c.mac_bus_burst[k] = 0;
    c.mac_bus_type[k] = 0;
    c.mac_bus_addr[k] = 0;
    c.mac_bus_wdata[k] = 0;
    c.mac_bus_be[k] = 0;
    c.mac_bus_word[k] = 0;
    c.mac_bus_amo[k] = 0;
    c.mac_bus_lr[k] = 0;
    c.mac_bus_sc[k] = 0;
    c.mac_fill_active[k] = 0;
    c.mac_beat_count[k] = 0;
    c.mac_beat_count_next[k] = 1;
    c.mac_addr_step[k] = 0;
    c.mac_fill_count_next[k] = 1;
    c.mac_fill_lanes[k] = 0;
    c.mac_way_lfsr[k] = kWayLfsrReset;
    c.mac_fill_way[k] = 1;
    c.mac_fill_tag_ways[k] = 0;
    c.mac_load_done[k] = 0;
    c.mac_inval_count[k] = 0;
    c.mac_inval_ways[k] = 0;
    c.mac_inval_set[k] = 0;
    c.mac_snoop_addr[k] = 0;
    c.mac_snoop_tag[k] = 0;
    c.mac_snoop_set[k] = 0;
    c.mac_snoop_read_set[k] = 0;
    c.mac_snoop_lookup[k] = 0;
    c.mac_cmp_valid[k] = 0;
    c.mac_cmp_tag[k] = 0;
    c.mac_cmp_set[k] = 0;
    c.mac_tag_index[k] = 0;
    c.mac_tag_fwd_ways[k] = 0;
    c.mac_tag_fwd_set[k] = 0;
    c.mac_tag_fwd_data[k] = 0;
    publish_bus_request(c, k);
}

[[gnu::noinline]] void entry_select_run(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    MacStaging& s = c.mac_stage[k];

    MacStageRecord& record = vlSymsp->macStage;
    const std::uint64_t part = std::uint64_t{1} << k;
    if (!c.hart_mem_rstn[k]) {
        entry_select_reset(vlSymsp, k);
        return;
    }

    // The run ends the skip of this edge and the rest, which the memory-access run after it forms again.
    vt_kept::invalidate(record.entry, part);
    vt_kept::invalidate(record.rest, part);

    // The copies already hold the registers when the memory-access block ran last (mac_stage_record.h).
    if (vt_kept::armed(vlSymsp, record.copies, part)) s.queue_write = 0;
    else stage_load(c, k, s);
    vt_kept::invalidate(record.copies, part);
    // A model that runs every block takes the full rules, so that the reference pass checks these.
    if (vt_kept::may_rest(vlSymsp) && entry_select_draining(c, k, s)) return;
    entry_select_full(vlSymsp, k);
}

// The entry select's full rules, out of line: the tests above need none of its registers.
[[gnu::noinline]] void entry_select_full(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    MacStaging& s = c.mac_stage[k];

    // Inputs of this edge.
    const CData ready = bit(c.sys_bus_done, k);
    // Beat accept: bit k of the bus's delayed active vector, 1 in each clock that ends with the
    // bus holding this master's transfer in its data phase; the bus re-latches a burst's address
    // in every such clock, so each is a beat, from the clock after the grant on. (The bus updates
    // its active vector itself before this block in the pass; its delayed copy is the value the
    // active vector had before the edge.) The bus's accept vector cannot serve: it is a level
    // that already reads 1 before the request is granted (after reset and after every
    // completion), and it is held at 0 through an atomic's read, whose burst would then never end.
    const CData accept = bit(c.sys_bus_active_d, k);
    const CData rvalid = bit(c.sys_bus_resp_valid, k);
    const CData berr = bit(c.sys_bus_err, k);

    // Old values.
    const CData qv = c.mac_queue_valid[k];
    const CData qsc = c.mac_queue_sc[k];
    const CData head_taken = c.mac_head_taken[k];
    const CData write_pending = c.mac_write_pending[k];
    const CData bus_be = c.mac_bus_be[k];
    const CData bus_burst = c.mac_bus_burst[k];
    const IData bus_addr_old = c.mac_bus_addr[k];
    const CData fill_active = c.mac_fill_active[k];
    const CData beat_count = c.mac_beat_count[k];
    const CData beat_count_next = c.mac_beat_count_next[k];
    const CData addr_step = c.mac_addr_step[k];
    const CData state = c.mac_state[k];
    const CData amo_idle = c.mac_amo_idle[k];
    const CData fill_done = c.mac_fill_done[k];
    const CData fill_count = c.mac_fill_count[k];
    const CData cache_enable = c.mac_cache_enable[k];
    const CData fill_way = fill_way_of(c, k);
    const CData inval_ways_old = c.mac_inval_ways[k];
    const CData tag_index_old = c.mac_tag_index[k];
    const CData fill_tag_ways_old = c.mac_fill_tag_ways[k];
    const CData snoop_pending = c.mac_snoop_pending[k];
    const IData snoop_addr = c.mac_snoop_addr[k];
    const CData snoop_lookup = c.mac_snoop_lookup[k];
    const IData snoop_tag_old = c.mac_snoop_tag[k];
    const CData snoop_set_old = c.mac_snoop_set[k];

    queue_advance(c, k, s, qv, qsc, head_taken);

    // Request registers, in write priority order: burst start or counting, head hand-off,
    // word step, fill completion.
    CData bus_req = c.mac_bus_req[k];
    CData bus_burst_n = bus_burst;
    CData bus_type = c.mac_bus_type[k];
    IData bus_addr = bus_addr_old;
    IData bus_wdata = c.mac_bus_wdata[k];
    CData bus_be_n = bus_be;
    CData bus_word = c.mac_bus_word[k];
    CData bus_amo = c.mac_bus_amo[k];
    CData bus_lr = c.mac_bus_lr[k];
    CData bus_sc = c.mac_bus_sc[k];
    CData fill_active_n = fill_active;
    CData beat_count_n = beat_count;

    if (amo_idle && !fill_active && state == 2 && !c.mac_stores_pending[k] && ready) {
        bus_req = 1;
        bus_type = 7;
        bus_burst_n = 1;
        fill_active_n = 1;
        beat_count_n = 0;
        bus_addr = c.mac_addr[k] & ~0x3Fu;
        bus_word = static_cast<CData>((c.mac_addr[k] >> 2) & 0xF);
        bus_amo = c.mac_amo[k];
        bus_lr = c.mac_lr[k];
        bus_sc = 0;
    } else if (fill_active && amo_idle && accept) {
        if (!(beat_count & 0x10)) beat_count_n = beat_count_next;
        if (beat_count_next & 0x10) {
            bus_req = 0;
            bus_burst_n = 0;
            bus_addr = c.mac_addr[k];
        } else {
            bus_req = 1;
        }
    }

    CData head_taken_n;
    if (!head_taken && bit(qv, 5) && !write_pending) {
        const MacQueueEntry& head = c.mem_access_queue[k][5];
        bus_addr = head.addr;
        bus_wdata = head.data;
        bus_be_n = head.mask;
        bus_sc = bit(qsc, 5);
        bus_word = static_cast<CData>((head.addr >> 2) & 0xF);
        bus_amo = 0;
        bus_lr = 0;
        head_taken_n = 1;
    } else {
        head_taken_n = 0;
        bus_be_n = 0;
        if (!write_pending && !head_taken && c.mac_amo[k]) bus_wdata = c.mac_wdata[k];
    }

    CData write_pending_n = write_pending;
    if (head_taken && bus_be) write_pending_n = 1;
    if (write_pending && ready) write_pending_n = 0;

    if (addr_step && accept)
        bus_addr = (bus_addr & ~0x3Cu) | ((((bus_addr_old >> 2) + 1) & 0xF) << 2);

    const CData count_plus_one = static_cast<CData>((beat_count + 1) & 0x1F);
    CData addr_step_n = addr_step;
    if (count_plus_one == 15) {
        if (accept) addr_step_n = 0;
    } else if ((count_plus_one & 1) && !accept && bus_burst) {
        addr_step_n = 1;
    }

    if (fill_done) {
        bus_type = 0;
        bus_lr = 0;
        beat_count_n = 0;
        fill_active_n = 0;
    }

    c.mac_head_taken[k] = head_taken_n;
    c.mac_write_pending[k] = write_pending_n;
    c.mac_bus_req[k] = bus_req;
    c.mac_bus_burst[k] = bus_burst_n;
    c.mac_bus_type[k] = bus_type;
    c.mac_bus_addr[k] = bus_addr;
    c.mac_bus_wdata[k] = bus_wdata;
    c.mac_bus_be[k] = bus_be_n;
    c.mac_bus_word[k] = bus_word;
    c.mac_bus_amo[k] = bus_amo;
    c.mac_bus_lr[k] = bus_lr;
    c.mac_bus_sc[k] = bus_sc;
    c.mac_fill_active[k] = fill_active_n;
    c.mac_beat_count[k] = beat_count_n;
    c.mac_beat_count_next[k] = static_cast<CData>((beat_count_n + 1) & 0x1F);
    c.mac_addr_step[k] = addr_step_n;

    // Fill bookkeeping.
    c.mac_fill_lanes[k] = rvalid ? fill_lanes_of(fill_way) : 0;
    if (c.mac_fill_wvalid[k])
        s.mac_fill_count = static_cast<CData>((fill_count + 1) & 0x1F);
    else if (fill_done)
        s.mac_fill_count = 0;
    c.mac_fill_count_next[k] = static_cast<CData>((s.mac_fill_count + 1) & 0x1F);

    // A fill writes its way's tag also with the cache off: its words replace the way's line in the data
    // array, so the tag it leaves (invalid, for a fill started with the cache off) must not go on
    // naming the line that was there before.
    CData fill_tag_ways = 0;
    if (fill_count == 14) fill_tag_ways = fill_way;
    if (state == 3 && !bit(qv, 0) && c.mac_sc[k] && !snoop_pending && cache_enable)
        fill_tag_ways = c.mem_tag_hit[k] & 3;
    c.mac_fill_tag_ways[k] = fill_tag_ways;

    if (fill_done)
        s.mac_fill_error = 0;
    else if (state == 2 && rvalid)
        s.mac_fill_error = static_cast<CData>(c.mac_fill_error[k] | berr);

    c.mac_load_done[k] = static_cast<CData>(fill_done || (state == 2 && c.mac_amo[k] && ready && berr) ||
                                            (state != 0 && state != 2 && c.mac_load64_hi[k]) ||
                                            (state == 0 && cache_enable && c.hart_ctrl_sel[k] && c.mem_tag_hit[k]));

    // Invalidation sweep and snoop.
    CData inval_ways = c.mac_inval_ways[k];
    CData inval_set = c.mac_inval_set[k];
    if (!c.mac_inval_done[k] && !c.mac_cache_ready[k]) {
        const CData count = c.mac_inval_count[k];
        if (count > 31) {
            inval_ways = 0;
            s.mac_inval_done = 1;
            c.mac_inval_count[k] = 0;
        } else {
            inval_ways = 3;
            inval_set = count & 31;
            c.mac_inval_count[k] = static_cast<CData>((count + 1) & 0x3F);
        }
    } else {
        s.mac_inval_done = 0;
        inval_ways = 0;
        if (c.mac_cmp_valid[k]) {
            inval_ways = snoop_hit_ways(c, k);
            inval_set = c.mac_cmp_set[k];
        }
        snoop_capture(c, k, s, snoop_pending, snoop_addr);
    }
    c.mac_inval_ways[k] = inval_ways;
    c.mac_inval_set[k] = inval_set;

    const CData cmp_valid = cache_enable & snoop_lookup;
    c.mac_cmp_valid[k] = cmp_valid;
    if (cmp_valid) {
        c.mac_cmp_tag[k] = snoop_tag_old;
        c.mac_cmp_set[k] = snoop_set_old;
    }
    c.mac_snoop_lookup[k] = snoop_pending;
    if (snoop_pending) c.mac_snoop_read_set[k] = static_cast<CData>((snoop_addr >> 6) & 31);

    // Tag index and forwarding registers.
    c.mac_tag_index[k] = inval_ways ? inval_set : c.mac_snoop_read_set[k];
    if (inval_ways_old) {
        c.mac_tag_fwd_ways[k] = inval_ways_old;
        c.mac_tag_fwd_data[k] = 0;
        c.mac_tag_fwd_set[k] = tag_index_old;
    }
    if (fill_tag_ways_old) c.mac_tag_fwd_ways[k] = 0;

    publish_bus_request(c, k);
}

// The entry select: a controller at rest with quiet inputs is left as it is (the run would leave
// every register as it is), in code that saves no registers; anything else runs out of line. (Not
// inlined into the pass, where link-time optimisation would place it otherwise: the pass's own
// code got longer by more than the call costs.)
[[gnu::noinline]] void hart_mem_entry_select(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    MacStageRecord& record = vlSymsp->macStage;
    const std::uint64_t part = std::uint64_t{1} << k;
    if (c.hart_mem_rstn[k] && vt_kept::armed(vlSymsp, record.rest, part) && vt_kept::armed(vlSymsp, record.copies, part)
        && entry_inputs_quiet(c, k)) {
        c.mac_stage[k].queue_write = 0;
        vt_kept::invalidate(record.copies, part);
        vt_kept::arm(vlSymsp, record.entry, part);
        return;
    }
    entry_select_run(vlSymsp, k);
}

// Store-queue push into entry 0 (recorded in the staging copies).
inline void queue_push(MacStaging& s, IData addr, IData data, CData mask, CData sc) {
    s.mem_access_queue[0] = MacQueueEntry{addr, data, static_cast<CData>(mask & 0xF), {}};
    s.queue_write |= 1;
    set_bit(s.mac_queue_valid, 0, 1);
    set_bit(s.mac_queue_sc, 0, sc);
    s.mac_stores_pending = 1;
}

// Offsets of the controller's registers on core-local device 7.
constexpr IData kDev7CacheControl = 0x2000;
constexpr IData kDev7InvalidateAll = 0x2004;

// ---------------------------------------------------------------------------------------------
// Memory access: request state machine, data-cache fill path and device-7 registers; then the
// commit of all staging copies and the status outputs.
// ---------------------------------------------------------------------------------------------
// The memory access of a controller in state 0 with no request, fence, invalidation, fill word,
// read response, device-7 select or core-local write (a store draining through the queue): only the
// queue's valid bits and the stores-pending flag move; the request state machine's registers, the
// fill path and the device-7 registers keep their values, so of the copies only the entry select's
// are committed. Returns false, with nothing written, for any other controller.
[[gnu::always_inline]] inline bool mem_access_draining(Vtestbench_processor_core& c, int k, MacStaging& s) {
    const unsigned busy = c.mac_state[k] | c.mac_inval_request[k] | c.hart_ctrl_sel[k] | c.mac_fill_wvalid[k]
                          | c.mac_fill_done[k] | c.mac_inval_start[k] | c.hart_ocd_dev7_sel[k] | c.mac_dev7_pulse[k]
                          | c.mac_store64_ways[k];
    if ((busy & 0xFFu) != 0 || (c.mem_req_code[k] & 0xF) != 0
        || ((c.sys_bus_resp_valid | c.fence_vec | c.local_wr_req) >> k & 1u) != 0)
        return false;

    const CData qv = c.mac_queue_valid[k];
    if (qv == 0 && bit(c.sys_bus_done, k))
        s.mac_stores_pending = 0;
    else if (bit(qv, 0) && !bit(qv, 1))
        set_bit(s.mac_queue_valid, 0, 0);
    c.mac_fill_way[k] = (c.mac_way_lfsr[k] & 1) ? 2 : 1;
    commit_entry_copies(c, k, s);
    // Of the status outputs, which follow their registers as the last run published them, only the
    // stores-pending bit can move.
    set_bit(c.mac_stores_pending_out, k, s.mac_stores_pending);
    return true;
}

// The memory access of a controller in state 2 waiting for its fill (no fill completion, no
// invalidation start, device-7 select or core-local write): the request state machine stays where
// it is (a bus error clears its tag-valid flag), the fill path takes the response words, and the
// other copies are the entry select's. Returns false, with nothing written, for any other controller.
[[gnu::always_inline]] inline bool mem_access_filling(Vtestbench_processor_core& c, int k, MacStaging& s) {
    const unsigned busy = c.mac_load_idle[k] | c.mac_fill_done[k] | c.mac_inval_start[k] | c.hart_ocd_dev7_sel[k]
                          | c.mac_dev7_pulse[k] | c.mac_store64_ways[k];
    if (c.mac_state[k] != 2 || (busy & 0xFFu) != 0 || bit(c.local_wr_req, k)) return false;

    const CData rvalid = bit(c.sys_bus_resp_valid, k);
    const CData fill_wvalid = c.mac_fill_wvalid[k];
    const CData fill_count = c.mac_fill_count[k];
    if (rvalid) {
        s.mac_data_word = c.sys_bus_rdata[k];
        c.mac_data_word[k] = s.mac_data_word;
    }
    if (fill_wvalid)
        s.mac_data_index = static_cast<SData>((c.mac_data_index[k] + 1) & 0x1FF);
    else if (rvalid && fill_count == 0)
        s.mac_data_index = static_cast<SData>(((c.mac_addr[k] >> 6) & 31) * 16);
    c.mac_data_index[k] = s.mac_data_index;
    const CData qv = c.mac_queue_valid[k];
    if (qv == 0 && bit(c.sys_bus_done, k))
        s.mac_stores_pending = 0;
    else if (bit(qv, 0) && !bit(qv, 1))
        set_bit(s.mac_queue_valid, 0, 0);
    if (c.mac_error[k] || bit(c.sys_bus_err, k)) {
        s.mac_tag_valid = 0;
        c.mac_tag_valid[k] = 0;
    }
    s.mac_fill_wvalid = rvalid;
    c.mac_fill_wvalid[k] = rvalid;
    s.mac_fill_done = static_cast<CData>(fill_count == 15 && fill_wvalid);
    c.mac_fill_done[k] = s.mac_fill_done;
    c.mac_fill_way[k] = (c.mac_way_lfsr[k] & 1) ? 2 : 1;
    commit_entry_copies(c, k, s);
    set_bit(c.mac_stores_pending_out, k, s.mac_stores_pending);
    c.mac_tag_wdata_out[k] = ((c.mac_addr[k] >> 11) << 1) | (c.mac_tag_valid[k] & 1u);
    return true;
}

void mem_access_full(Vtestbench__Syms* __restrict vlSymsp, int k);

// The memory access in the controller's reset, out of line.
[[gnu::noinline]] void mem_access_reset(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    MacStaging& s = c.mac_stage[k];
    MacStageRecord& record = vlSymsp->macStage;
    const std::uint64_t part = std::uint64_t{1} << k;
    stage_reset(s);
    stage_commit(c, k, s);
    s.queue_write = 0;
    c.hart_ctrl_busy[k] = 0;
    vt_kept::arm(vlSymsp, record.copies, part);
    vt_kept::invalidate(record.rest, part);
    vt_kept::invalidate(record.entry, part);
    publish_status(c, k);
}

[[gnu::noinline]] void mem_access_run(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    MacStaging& s = c.mac_stage[k];

    MacStageRecord& record = vlSymsp->macStage;
    const std::uint64_t part = std::uint64_t{1} << k;
    if (!c.hart_mem_rstn[k]) {
        mem_access_reset(vlSymsp, k);
        return;
    }
    // The debugger's device-7 handshake: the busy flop takes the start strobe while the handshake
    // is active (a select or the busy flop itself), so a held select starts every other clock.
    if (c.hart_ctrl_req_active[k] & 1) c.hart_ctrl_busy[k] = c.hart_ctrl_req_new[k] & 1;
    vt_kept::invalidate(record.entry, part);
    // A model that runs every block takes the full rules, so that the reference pass checks these.
    if (vt_kept::may_rest(vlSymsp)) {
        if (mem_access_draining(c, k, s)) {
            vt_kept::arm(vlSymsp, record.copies, part);
            vt_kept::invalidate(record.rest, part);
            if (drained_at_rest(c, k)) vt_kept::arm(vlSymsp, record.rest, part);
            return;
        }
        if (mem_access_filling(c, k, s)) {  // state 2: not at rest
            vt_kept::arm(vlSymsp, record.copies, part);
            vt_kept::invalidate(record.rest, part);
            return;
        }
    }
    mem_access_full(vlSymsp, k);
}

// The memory access's full rules, out of line: the tests above need none of its registers.
[[gnu::noinline]] void mem_access_full(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    MacStaging& s = c.mac_stage[k];
    MacStageRecord& record = vlSymsp->macStage;

    // Inputs of this edge.
    const CData ready = bit(c.sys_bus_done, k);
    const CData rvalid = bit(c.sys_bus_resp_valid, k);
    const CData berr = bit(c.sys_bus_err, k);
    const CData load = c.hart_ctrl_sel[k] & 1;
    const CData store_mask = c.mem_req_code[k] & 0xF;
    const CData store = store_mask && !load;
    const CData fence = bit(c.fence_vec, k);
    const CData hit = c.mem_tag_hit[k] & 3;
    const IData req_addr = c.ldst_req_addr[k];
    const CData req_amo = c.ldst_req_be[k] & 0xF;
    const CData req_lr = bit(c.ldst_req_lr, k);
    const CData req_sc = bit(c.ldst_req_sc, k);
    const CData req_dword = bit(c.ldst_req_dword, k);

    // Old values.
    const CData state = c.mac_state[k];
    const CData qv = c.mac_queue_valid[k];
    const CData cache_enable = c.mac_cache_enable[k];
    const CData stores_pending = c.mac_stores_pending[k];
    const CData fill_done = c.mac_fill_done[k];
    const CData fill_wvalid = c.mac_fill_wvalid[k];
    const IData addr = c.mac_addr[k];

    // Common rules.
    s.mac_inval_start = 0;
    if (rvalid) s.mac_data_word = c.sys_bus_rdata[k];
    if (fill_wvalid)
        s.mac_data_index = static_cast<SData>((c.mac_data_index[k] + 1) & 0x1FF);
    else if (rvalid && c.mac_fill_count[k] == 0)
        s.mac_data_index = static_cast<SData>(((addr >> 6) & 31) * 16);
    if (qv == 0 && ready)
        s.mac_stores_pending = 0;
    else if (bit(qv, 0) && !bit(qv, 1))
        set_bit(s.mac_queue_valid, 0, 0);
    s.mac_store64_ways = 0;
    s.mac_dev7_pulse = static_cast<CData>(!c.mac_dev7_pulse[k] && (c.hart_ocd_dev7_sel[k] & 1));

    // Request state machine. In state 0 with no request, invalidation or fence it writes nothing.
    const bool machineIdle = state == 0 && !c.mac_inval_request[k] && !load && !store_mask && !fence;
    switch (state) {
    case 0:
        if (c.mac_inval_request[k]) {
            s.mac_inval_start = 1;
            s.mac_state = 1;
            s.mac_cache_ready = 0;
            s.mac_error = 0;
            s.mac_amo_error = 0;
        } else if (!store && !load) {
            if (fence) {
                s.mac_fence_idle = 0;
                s.mac_state = 5;
            }
        } else {
            s.mac_addr = req_addr;
            s.mac_error = 0;
            s.mac_amo_error = 0;
            if (!load) {
                if (fence) {
                    s.mac_fence_idle = 0;
                    s.mac_state = 5;
                } else {
                    s.mac_wdata = c.ldst_req_wdata[k];
                    s.mac_dbl = req_dword;
                    if (req_dword) {
                        s.mac_data_word = c.ldst_req_wdata_hi[k];
                        s.mac_data_index = static_cast<SData>(((req_addr >> 3) & 0xFF) * 2 + 1);
                        if (cache_enable) s.mac_store64_ways = hit;
                    }
                    if (!bit(qv, 0) && !req_sc) {
                        queue_push(s, req_addr, c.ldst_req_wdata[k], store_mask, 0);
                        const CData h = cache_enable & bit(c.icache_enable, k);
                        if (!req_dword) {
                            if (!h) {
                                s.mac_state = 4;
                                s.mac_store_done = 0;
                                s.mac_tag_valid = 0;
                            }
                        } else {
                            s.mac_state = 7;
                            s.mac_sc = 0;
                            s.mac_store_idle = 0;
                            s.mac_be = store_mask;
                            if (!h) {
                                s.mac_store_done = 0;
                                s.mac_tag_valid = 0;
                            }
                        }
                    } else {
                        s.mac_state = 3;
                        s.mac_store_idle = 0;
                        s.mac_sc = req_sc;
                        s.mac_be = store_mask;
                        if (req_sc) s.mac_tag_valid = 0;
                    }
                }
            } else {
                const bool miss = !cache_enable || req_lr || hit == 0 || req_amo != 0;
                if (miss) {
                    s.mac_state = 2;
                    s.mac_load_idle = 0;
                    s.mac_amo = req_amo;
                    s.mac_tag_valid = req_amo == 0 && cache_enable;
                    s.mac_wdata = c.ldst_req_wdata[k];
                    s.mac_lr = req_lr;
                    s.mac_dbl = req_dword;
                } else if (req_dword) {
                    s.mac_state = 6;
                    s.mac_load_idle = 0;
                    s.mac_addr = req_addr | 4;
                    s.mac_load64_hi = 1;
                }
                if (req_lr || req_amo) {
                    s.mac_keep_way = 1;
                    s.mac_keep_way_sel = cache_enable ? hit : 0;
                }
            }
        }
        break;
    case 1:
        if (c.mac_inval_done[k]) {
            s.mac_state = 0;
            s.mac_cache_ready = 1;
        }
        break;
    case 2:
        if (c.mac_error[k] || berr) s.mac_tag_valid = 0;
        if (!fill_done && !c.mac_load_idle[k]) break;
        if (fill_done) {
            if (c.mac_keep_way[k]) s.mac_keep_way = 0;
            s.mac_state = 0;
            s.mac_tag_valid = 1;
            s.mac_load_idle = 1;
            s.mac_error = c.mac_fill_error[k];
            if (c.mac_dbl[k]) {
                s.mac_state = 6;
                s.mac_load_idle = 0;
                s.mac_load64_hi = 1;
                s.mac_addr = addr | 4;
            }
        }
        if (c.mac_amo[k]) {
            s.mac_amo_idle = 0;
            s.mac_amo_error = berr;
            if (!ready) {
                s.mac_state = 2;
            } else {
                s.mac_state = 0;
                s.mac_amo_idle = 1;
            }
        }
        break;
    case 3:
        if (!bit(qv, 0) && !c.mac_snoop_pending[k]) {
            queue_push(s, addr, c.mac_wdata[k], c.mac_be[k], c.mac_sc[k]);
            s.mac_state = 0;
            s.mac_store_idle = 1;
            if (c.mac_sc[k]) {
                s.mac_state = 4;
                s.mac_store_done = 0;
                s.mac_tag_valid = 0;
            }
            if (c.mac_dbl[k]) {
                s.mac_state = 7;
                s.mac_store_idle = 0;
            }
        }
        break;
    case 4:
        if (!stores_pending && ready) {
            s.mac_state = 0;
            s.mac_store_done = 1;
            s.mac_tag_valid = 1;
        }
        break;
    case 5:
        if (!stores_pending) {
            s.mac_state = 0;
            s.mac_fence_idle = 1;
        }
        break;
    case 6: {
        s.mac_state = 0;
        s.mac_load_idle = 1;
        s.mac_load64_hi = 0;
        const CData way = c.mem_refill_way[k];
        if (way & 2)
            s.mac_load_word = c.hart_512e_rdata_hi[k];
        else if (way & 1)
            s.mac_load_word = c.hart_512e_rdata_lo[k];
        break;
    }
    case 7:
        if (!bit(qv, 0)) {
            queue_push(s, addr | 4, c.mac_data_word[k], c.mac_be[k], c.mac_sc[k]);
            s.mac_store_idle = 1;
            s.mac_state = 0;
            if (!c.mac_store_done[k]) s.mac_state = 4;
        }
        break;
    }

    // Fill data path.
    if (!c.mac_load_idle[k]) s.mac_fill_wvalid = rvalid;
    s.mac_fill_done = static_cast<CData>(c.mac_fill_count[k] == 15 && fill_wvalid);

    // Device-7 registers.
    if (c.mac_inval_start[k]) s.mac_inval_request = 0;
    const IData dev_addr = c.local_dev_addr[k];
    if (bit(c.local_wr_req, k) && (dev_addr >> 28) == 0xF && ((dev_addr >> 16) & 0xFFF) == 7) {
        const IData offset = dev_addr & 0xFFFF;
        if (offset == kDev7CacheControl) s.mac_cache_enable = c.local_dev_wdata[k] & 1;
        if (offset == kDev7InvalidateAll && c.mac_cache_ready[k]) s.mac_inval_request = 1;
    }

    // Way choice. It steps here, with the late registers, not in the entry select: the hart's
    // datapath registers run between the two halves and load the way of the completed fill (the
    // way the load word is read from) in the edge that ends the fill-done cycle.
    if (fill_done) {
        const CData l = c.mac_way_lfsr[k];
        c.mac_way_lfsr[k] = static_cast<CData>(((bit(l, 0) ^ bit(l, 3) ^ bit(l, 5)) << 7) | (l >> 1));
    }
    c.mac_fill_way[k] = (c.mac_way_lfsr[k] & 1) ? 2 : 1;

    // The state machine's own registers move only in a state other than 0 or on a request, and
    // their copies hold them otherwise (mac_stage_record.h).
    stage_commit_staged(c, k, s);
    if (!machineIdle || !vt_kept::may_rest(vlSymsp)) stage_commit_machine(c, k, s);
    const std::uint64_t part = std::uint64_t{1} << k;
    vt_kept::arm(vlSymsp, record.copies, part);
    vt_kept::invalidate(record.rest, part);
    if (vt_kept::may_rest(vlSymsp) && mac_at_rest(c, k)) vt_kept::arm(vlSymsp, record.rest, part);
    publish_status(c, k);
}

// The memory access: when the entry select of this edge found the controller at rest and skipped
// (so the copies still hold the registers), with quiet inputs here too, this run would change
// nothing either; that test saves no registers, and anything else runs out of line (and it is not
// inlined into the pass, as the entry select's test is not).
[[gnu::noinline]] void hart_mem_access(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    MacStageRecord& record = vlSymsp->macStage;
    const std::uint64_t part = std::uint64_t{1} << k;
    if (vt_kept::armed(vlSymsp, record.entry, part) && c.hart_mem_rstn[k] && access_inputs_quiet(c, k)) {
        vt_kept::invalidate(record.entry, part);
        vt_kept::arm(vlSymsp, record.copies, part);
        vt_kept::count(record.entry);
        return;
    }
    mem_access_run(vlSymsp, k);
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_mem_entry_select, hart_mem_entry_select, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_mem_entry_select, hart_mem_entry_select, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_mem_entry_select, hart_mem_entry_select, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_mem_entry_select, hart_mem_entry_select, 3)
VT_EACH(_sequent__core__hart_mem_entry_select, hart_mem_entry_select, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_mem_access, hart_mem_access, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_mem_access, hart_mem_access, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_mem_access, hart_mem_access, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_mem_access, hart_mem_access, 3)
VT_EACH(_sequent__core__hart_mem_access, hart_mem_access, 4)
