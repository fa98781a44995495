// The DMA controller's memory-bus master: a read entry and a write entry, issued one at a time on
// the system memory's DMA port, alternating when both hold a request.
#include "Vtestbench__Syms.h"
#include "apb/dma.h"

namespace {

// Entry 0 asks through its read-valid bit and entry 1 through non-zero byte enables. One test
// serves both because the step leaves valid bit 1 clear and zeroes entry 0's byte enables.
bool has_request(const Vtestbench_amba_apb0_peripherals& a, unsigned e) {
    return ((a.dma_mm_rd_valid >> e) & 1) || a.dma_mm_entry_be[e] != 0;
}

}  // namespace

void dma_master_comb(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const unsigned cur = a.dma_mm_cur & 1;
    a.dma_mm_empty = !has_request(a, cur);
    // While idle the pointer follows the registered pick, so a request on the other entry waits an
    // extra step. With cur at 0, a write loaded at step n changes the pick after n, moves the
    // pointer after n+1 and goes out at n+2 at the earliest.
    a.dma_mm_ptr = a.dma_mm_state == 0 ? (a.dma_mm_pick_q & 1) : cur;
    a.dma_mm_pick = has_request(a, cur ^ 1) ? (cur ^ 1) : cur;
    a.dma_mm_rdata = static_cast<QData>(a.dma_mm_entry_rdata[1]) << 32 | a.dma_mm_entry_rdata[0];
}

void dma_master_reset(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    a.dma_mm_state = a.dma_mm_cur = a.dma_mm_pick_q = a.dma_mm_is_read = a.dma_mm_rd_valid = 0;
    for (unsigned e = 0; e < 2; ++e) {
        a.dma_mm_entry_be[e] = 0;
        a.dma_mm_entry_wdata[e] = a.dma_mm_entry_addr[e] = a.dma_mm_entry_rdata[e] = 0;
    }
    a.dma_mm_rlatch = 0;
    a.dma_mm_ack = 0;
    a.dma_mm_free = 3;
    a.dma_mem_req = 0;
    a.dma_mem_be = 0;
    a.dma_mem_addr = 0;
    a.dma_mem_wdata = 0;
    dma_master_comb(vlSymsp);
}

void dma_master_step(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const bool grant = vlSymsp->core.dma_mem_grant & 1;
    const CData bus_ack = vlSymsp->core.dma_mem_ack & 1;
    // Values before the edge.
    const unsigned state = a.dma_mm_state;
    const unsigned cur = a.dma_mm_cur & 1;
    const unsigned e = a.dma_mm_ptr & 1;
    const bool empty = a.dma_mm_empty & 1;
    const bool busy = state != 0;
    // Sampled ahead of the loading below, so a request loaded at this step cannot be issued before
    // the next one.
    const bool e_has = has_request(a, e);
    const CData e_rd = (a.dma_mm_rd_valid >> e) & 1;
    const CData e_be = a.dma_mm_entry_be[e];
    const IData e_addr = a.dma_mm_entry_addr[e];
    const IData e_wdata = a.dma_mm_entry_wdata[e];
    const bool was_req = a.dma_mem_req & 1;
    const bool is_read = a.dma_mm_is_read & 1;
    const IData bus_word = vlSymsp->sim.dma_bus_rdata[0];
    auto set_bit = [](CData& v, unsigned k, unsigned b) { v = static_cast<CData>((v & ~(1u << k)) | ((b & 1u) << k)); };

    // 1. Loading.
    if (a.dma_rd_pending & 1) {
        set_bit(a.dma_mm_rd_valid, 0, 1);
        a.dma_mm_entry_addr[0] = a.dma_mm_rd_addr;
        set_bit(a.dma_mm_free, 0, 0);
    } else if (busy && cur == 0) {
        set_bit(a.dma_mm_rd_valid, 0, 0);
    }
    if (a.dma_mm_wr_be & 0xF) {
        a.dma_mm_entry_be[1] = a.dma_mm_wr_be & 0xF;
        a.dma_mm_entry_wdata[1] = a.dma_mm_wr_data;
        a.dma_mm_entry_addr[1] = a.dma_mm_wr_addr;
        set_bit(a.dma_mm_free, 1, 0);
    } else if (busy && cur == 1) {
        a.dma_mm_entry_be[1] = 0;
    }
    // 2.
    a.dma_mm_pick_q = a.dma_mm_pick;
    // A write leaves dma_mem_req low, so seeing it high in state 1 marks the transfer as a read by
    // the time state 2 looks.
    if (was_req) a.dma_mm_is_read = 1;
    // 3. The state machine.
    switch (state) {
    case 0:
        if (e_has && grant) {
            a.dma_mem_req = e_rd;
            a.dma_mem_be = e_be;
            a.dma_mem_addr = e_addr;
            if (!e_rd) a.dma_mem_wdata = e_wdata;
            a.dma_mm_cur = static_cast<CData>(e);
            a.dma_mm_state = 1;
        }
        break;
    case 1:
        // Request and byte enables last one step. The old acknowledge bit is cleared before state
        // 2 takes the new one.
        a.dma_mem_req = 0;
        a.dma_mem_be = 0;
        set_bit(a.dma_mm_ack, cur, 0);
        a.dma_mm_state = 2;
        break;
    case 2:
        if (!grant) break;
        if (is_read) {
            a.dma_mm_rlatch = bus_word;
            set_bit(a.dma_mm_ack, cur, bus_ack);
            a.dma_mm_is_read = 0;
            a.dma_mm_state = 3;
        } else {
            set_bit(a.dma_mm_ack, cur, bus_ack);
            if (empty) {
                set_bit(a.dma_mm_free, cur, 1);
                a.dma_mm_state = 0;
            } else {
                a.dma_mm_state = 5;
            }
        }
        break;
    case 3:
        // With the grant held and the entry empty, a read passes states 0 to 4 and is idle again
        // after five steps; a write skips 3 and 4 and needs three.
        a.dma_mm_entry_rdata[cur] = a.dma_mm_rlatch;
        if (empty) set_bit(a.dma_mm_free, cur, 1);
        a.dma_mm_state = 4;
        break;
    case 4:
        a.dma_mm_state = empty ? 0 : 5;
        break;
    case 5:
        // Waiting for the entry to empty keeps the same request from being issued twice.
        if (empty) {
            set_bit(a.dma_mm_free, cur, 1);
            a.dma_mm_state = 0;
        }
        break;
    default:
        break;
    }
    a.dma_mm_entry_rdata[1] = 0;
    a.dma_mm_entry_be[0] = 0;
    // The next step reads the pointer, pick and empty flag worked out here, so this must follow
    // the updates above.
    dma_master_comb(vlSymsp);
}
