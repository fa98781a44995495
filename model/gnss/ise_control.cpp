// The RAZE-DAV control of each hart (the GNSS custom instructions and the system block's GNSS
// commands), its issue select and the export of its status lanes.

#include "Vtestbench_processor_core.h"
#include "Vtestbench__Syms.h"
#include "frame/bits.h"
#include "replicas.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using Core = Vtestbench_processor_core;

// Action class of an opcode (bits 8:0; bit 9 takes no part in the decode).
enum class IseOp { Forward, ForwardDelay, ForwardWait, Burst, WriteStatus, ReadStatus, WriteSel, ReadSel, Undefined };

IseOp classify(unsigned op9) {
    if (op9 == 0x001) return IseOp::WriteStatus;
    if (op9 == 0x081) return IseOp::ReadStatus;
    if (op9 == 0x08F) return IseOp::WriteSel;
    if (op9 == 0x090) return IseOp::ReadSel;
    if (op9 == 0x084 || op9 == 0x08C) return IseOp::Burst;
    if (op9 < 0x080 || op9 == 0x087) return IseOp::Forward;
    if (op9 == 0x080 || op9 == 0x089) return IseOp::ForwardDelay;
    switch (op9) {
    case 0x082: case 0x083: case 0x085: case 0x086: case 0x088: case 0x08A: case 0x08B: case 0x08D:
    case 0x08E: case 0x091: case 0x092: case 0x093: case 0x094: case 0x095: case 0x096: case 0x097:
    case 0x100: case 0x101: case 0x102: case 0x105: case 0x106: case 0x108:
        return IseOp::ForwardWait;
    default:
        return IseOp::Undefined;
    }
}

// Old values of one chain stage.
struct Stage {
    bool valid, bcast, ready;
    SData opcode;
    IData op1, op2, result;
    CData sel;
};

Stage old_stage(const Core& c, int k, int s) {
    return Stage{bit(c.ise_stage_valid[k], s), bit(c.ise_stage_bcast[k], s),
                 bit(c.ise_stage_ready[k], s), c.ise_stage_opcode[k][s], c.ise_stage_op1[k][s],
                 c.ise_stage_op2[k][s], c.ise_stage_result[k][s], c.ise_stage_sel[k][s]};
}

// One unit node: carries stage `in` (old values) into stage in + 1 and drives unit 2k + n.
void unit_node(Core& c, int k, int n, const Stage& in) {
    const int s = n + 1;
    const bool unit_ready = bit(c.unit_cmd_ready[k], n);
    const bool cmd_valid_old = c.ise_cmd_valid[k][n];
    const bool cmd_valid_q_old = c.ise_cmd_valid_q[k][n];
    const bool ready_q_old = c.ise_unit_ready_q[k][n];
    const CData count_old = c.ise_repeat_count[k][n];
    const CData total_old = c.ise_repeat_total[k][n];

    bool valid = in.valid;
    set_bit(c.ise_stage_bcast[k], s, in.bcast);
    c.ise_stage_op1[k][s] = in.op1;
    c.ise_stage_op2[k][s] = in.op2;
    c.ise_stage_sel[k][s] = in.sel;
    set_bit(c.ise_stage_ready[k], s, in.ready && unit_ready);
    const bool take = cmd_valid_q_old || (unit_ready && !ready_q_old);
    c.ise_stage_result[k][s] = take ? c.unit_result[2 * k + n] : in.result;
    c.ise_unit_ready_q[k][n] = unit_ready;
    c.ise_cmd_valid_q[k][n] = cmd_valid_old;

    const bool send = in.valid && (in.sel == static_cast<CData>(n) || in.bcast);
    c.ise_cmd_valid[k][n] = send;
    if (send) {
        c.ise_cmd_word[k][n] = in.opcode;
        c.ise_cmd_op1[k][n] = in.op1;
        c.ise_cmd_op2[k][n] = in.op2;
    }
    if (count_old != 0) {
        if (cmd_valid_old && count_old == total_old) {
            valid = false;
            c.ise_cmd_valid[k][n] = 0;
        } else {
            c.ise_repeat_count[k][n] = static_cast<CData>(count_old - 1);
            valid = true;
            c.ise_cmd_valid[k][n] = 1;
        }
    } else {
        c.ise_stage_opcode[k][s] = in.opcode;
    }
    if (send) {
        const unsigned op9 = in.opcode & 0x1FF;
        if (op9 == 0x084) c.ise_repeat_total[k][n] = c.ise_repeat_count[k][n] = 10;
        if (op9 == 0x08C) c.ise_repeat_total[k][n] = c.ise_repeat_count[k][n] = 3;
    }
    set_bit(c.ise_stage_valid[k], s, valid);
}

void latch_request(Core& c, int k) {
    if (c.ise_reg_req[k]) {
        c.ise_req_opcode[k] = c.ise_reg_opcode[k] & 0x3FF;
        c.ise_req_op1[k] = c.ise_reg_op1[k];
        c.ise_req_op2[k] = c.ise_reg_op2[k];
    } else {
        c.ise_req_opcode[k] = c.ise_pipe_opcode[k] & 0x3FF;
        c.ise_req_op1[k] = c.ise_pipe_rs1[k];
        c.ise_req_op2[k] = c.ise_pipe_rs2[k];
    }
}

void reset_control(Core& c, int k) {
    // Stage 0's ready bit (1) and result (0) are tie-offs of the time-zero settle; the reset
    // keeps them.
    c.ise_stage_valid[k] = 0;
    c.ise_stage_bcast[k] = 0;
    c.ise_stage_ready[k] = static_cast<CData>(c.ise_stage_ready[k] & 1);
    for (int s = 0; s < 3; ++s) {
        c.ise_stage_opcode[k][s] = 0;
        c.ise_stage_op1[k][s] = 0;
        c.ise_stage_op2[k][s] = 0;
        if (s != 0) c.ise_stage_result[k][s] = 0;
        c.ise_stage_sel[k][s] = 0;
    }
    c.ise_unit_rsp_data[k] = 0;
    for (int n = 0; n < 2; ++n) {
        c.ise_cmd_valid[k][n] = 0;
        c.ise_cmd_word[k][n] = 0;
        c.ise_cmd_op1[k][n] = 0;
        c.ise_cmd_op2[k][n] = 0;
        c.ise_cmd_valid_q[k][n] = 0;
        c.ise_unit_ready_q[k][n] = 1;
        c.ise_repeat_count[k][n] = 0;
        c.ise_repeat_total[k][n] = 0;
        c.ise_unit_rst_sync[k][n] = 0;
    }
    c.ise_unit_en[k] = 0;
    c.ise_reg_req[k] = 0;
    c.ise_ready[k] = 1;
    c.ise_result[k] = 0;
    c.ise_status[k] = 0;
    c.ise_status_rd[k] = 1;
    c.ise_busy[k] = 0;
    c.ise_wait_units[k] = 0;
    c.ise_ready_delay[k] = 0;
    c.ise_rsp_match[k] = 0;
    c.ise_burst_push[k] = 0;
    c.ise_burst_rx_count[k] = 0;
    c.ise_burst_rd_count[k] = 0;
    c.ise_burst_index[k] = 9;
    c.ise_unit_events[k] = 0;
    c.ise_unit_aux_events[k] = 0;
    c.ise_unit_sel[k] = 0;
}

// Two per-node bytes ([hart][node]) as one word.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "node 0's byte is the word's low byte");
unsigned node_pair(const CData (&v)[2]) {
    std::uint16_t w;
    std::memcpy(&w, v, sizeof w);
    return w;
}
void set_node_pair(CData (&v)[2], unsigned w) {
    const std::uint16_t h = static_cast<std::uint16_t>(w);
    std::memcpy(v, &h, sizeof h);
}

// Elements 1 and 2 of a chain's three stage values take elements 0 and 1, in one move.
template <typename T>
void shift_stages(T (&v)[3]) {
    T low[2];
    std::memcpy(low, v, sizeof low);
    std::memcpy(v + 1, low, sizeof low);
}

// An edge of a chain at rest: no request presented, no stage valid, neither node sending nor
// repeating (its command strobe and its copy low, its repeat count 0), no response, wait or delay
// step pending, the control ready and both units released. Such an edge moves the stages' fields
// one stage on, takes the units' ready bits and results, the status lanes and the register-block
// request, and latches the next request: the values the full edge below writes in that case, with
// none of its tests. False (nothing written) when the chain is not at rest.
bool resting_edge(Core& c, int k) {
    if ((c.ise_start[k] | c.ise_stage_valid[k] | (c.ise_ready[k] ^ 1) | c.ise_burst_push[k] | c.ise_wait_units[k]
         | c.ise_ready_delay[k]) != 0)
        return false;
    if ((node_pair(c.ise_cmd_valid[k]) | node_pair(c.ise_cmd_valid_q[k]) | node_pair(c.ise_repeat_count[k])
         | (node_pair(c.ise_unit_rst_sync[k]) ^ 0x0707)) != 0)
        return false;
    const unsigned unit_ready = c.unit_cmd_ready[k] & 3;  // bit n: unit 2k + n
    const bool reg_req_in = bit(c.ise_reg_req_vec, k);

    // 1. Both units stay released.
    c.ise_unit_en[k] = static_cast<CData>(c.ise_unit_en[k] | 3);

    // 2, 3. Stage s + 1 takes stage s (the operands, opcodes and selects of stages 0 and 1 move as
    // one word each); a unit that turned ready gives its result.
    shift_stages(c.ise_stage_op1[k]);
    shift_stages(c.ise_stage_op2[k]);
    shift_stages(c.ise_stage_opcode[k]);
    shift_stages(c.ise_stage_sel[k]);
    const CData sel0 = c.ise_stage_sel[k][0];
    const CData bcast = c.ise_stage_bcast[k];
    c.ise_stage_bcast[k] = static_cast<CData>((bcast & ~6u) | ((bcast << 1) & 6u));
    const CData ready = c.ise_stage_ready[k];
    c.ise_stage_ready[k] = static_cast<CData>((ready & ~6u) | ((ready << 1) & (unit_ready << 1) & 6u));
    const unsigned ready_q = node_pair(c.ise_unit_ready_q[k]);
    const bool take0 = (unit_ready & 1) && !(ready_q & 0xFF);
    const bool take1 = (unit_ready & 2) && !(ready_q >> 8);
    const IData result2 = take1 ? c.unit_result[2 * k + 1] : c.ise_stage_result[k][1];
    c.ise_stage_result[k][1] = take0 ? c.unit_result[2 * k] : c.ise_stage_result[k][0];
    c.ise_stage_result[k][2] = result2;
    set_node_pair(c.ise_unit_ready_q[k], (unit_ready & 1) | ((unit_ready & 2) << 7));
    c.ise_unit_rsp_data[k] = result2;

    // 4. Status lanes.
    c.ise_unit_events[k] = c.hart_unit_events[k];
    c.ise_unit_aux_events[k] = c.hart_unit_aux_events[k];
    c.ise_unit_sel[k] = sel0;

    // 5. Stage-0 operands.
    c.ise_stage_op1[k][0] = c.ise_req_op1[k];
    c.ise_stage_op2[k][0] = c.ise_req_op2[k];

    // 7, 11. Status read bit and register-block request.
    c.ise_status_rd[k] = ((c.ise_busy[k] | c.ise_status[k] | c.ise_reg_req[k]) != 0) | reg_req_in;
    c.ise_reg_req[k] = reg_req_in;

    // 14.
    latch_request(c, k);
    return true;
}

[[noreturn]] void unknown_opcode(unsigned op9) {
    VL_WRITEF("GNSS_ERROR: Unknown RAZE-DAV opcode: %3#!\n\n", 9, op9);
    VL_STOP_MT("lib/GNSS/gnss_extension_control", 490, "");
    std::abort();  // the runtime's stop ends the run; never reached
}

void active_edge(Core& c, int k);

// A reset edge that writes the reset values.
[[gnu::noinline]] void reset_edge(Core& c, int k) { reset_control(c, k); }

[[gnu::always_inline]] inline void gnss_extension_control(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Core& c = vlSymsp->core;
    EngineResetHold& hold = vlSymsp->engineResetHolds.ise;
    if (!c.hart_ise_rstn[k]) {
        if (!reset_values_in_place(vlSymsp, hold, k)) reset_edge(c, k);
        latch_request(c, k);
        return;
    }
    vt_kept::invalidate(hold.parts, 1u << k);
    if (vt_kept::may_rest(vlSymsp) && resting_edge(c, k)) return;  // a model run in full takes the full edge
    active_edge(c, k);
}

// An edge of a chain that is not at rest (kept out of line: the held and resting edges above need
// none of its registers).
[[gnu::noinline]] void active_edge(Core& c, int k) {
    // Values from before the edge.
    const Stage st0 = old_stage(c, k, 0);
    const Stage st1 = old_stage(c, k, 1);
    const Stage st2 = old_stage(c, k, 2);
    const bool ready_old = c.ise_ready[k];
    const bool busy_old = c.ise_busy[k];
    const bool status_old = c.ise_status[k];
    const bool status_rd_old = c.ise_status_rd[k];
    const bool reg_req_old = c.ise_reg_req[k];
    const bool wait_old = c.ise_wait_units[k];
    const bool delay_old = c.ise_ready_delay[k];
    const bool match_old = c.ise_rsp_match[k];
    const bool push_old = c.ise_burst_push[k];
    const CData rx_old = c.ise_burst_rx_count[k];
    const CData rd_old = c.ise_burst_rd_count[k];
    const IData rsp_old = c.ise_unit_rsp_data[k];
    const IData head_old = c.ise_result_array[k][0];
    const SData req_opcode = c.ise_req_opcode[k];
    const IData req_op1 = c.ise_req_op1[k];
    const bool start = c.ise_start[k];
    const bool reg_req_in = bit(c.ise_reg_req_vec, k);

    // 1. Unit release.
    for (int n = 0; n < 2; ++n) {
        const CData sync = c.ise_unit_rst_sync[k][n];
        set_bit(c.ise_unit_en[k], n, sync == 7);
        c.ise_unit_rst_sync[k][n] = static_cast<CData>(((sync << 1) & 6) | 1);
    }

    // 2, 3. The two unit nodes, both from the old stages.
    unit_node(c, k, 0, st0);
    unit_node(c, k, 1, st1);
    c.ise_unit_rsp_data[k] = c.ise_stage_result[k][2];

    // 4. Status lanes.
    c.ise_unit_events[k] = c.hart_unit_events[k];
    c.ise_unit_aux_events[k] = c.hart_unit_aux_events[k];
    c.ise_unit_sel[k] = st0.sel;

    // 5. Stage-0 operands.
    c.ise_stage_op1[k][0] = c.ise_req_op1[k];
    c.ise_stage_op2[k][0] = c.ise_req_op2[k];

    // 6. Response match.
    bool push_next;
    if (!ready_old) {
        c.ise_rsp_match[k] = st2.valid && st2.opcode == st0.opcode;
        push_next = match_old;
    } else {
        push_next = push_old;
    }

    // 7. Defaults.
    set_bit(c.ise_stage_valid[k], 0, start);
    c.ise_status_rd[k] = busy_old || status_old || reg_req_in || reg_req_old;

    // 8. Decode.
    if (start) {
        c.ise_stage_opcode[k][0] = req_opcode;
        set_bit(c.ise_stage_bcast[k], 0, 0);
        const unsigned op9 = req_opcode & 0x1FF;
        const IseOp op = classify(op9);
        auto forward = [&] {
            c.ise_burst_rx_count[k] = 0;
            c.ise_burst_rd_count[k] = 0;
            c.ise_busy[k] = 1;
            c.ise_rsp_match[k] = 0;
            c.ise_status_rd[k] = 1;
        };
        auto local = [&] {
            set_bit(c.ise_stage_valid[k], 0, 0);
            c.ise_burst_rx_count[k] = 0;
            c.ise_burst_rd_count[k] = 0;
            c.ise_busy[k] = 0;
            c.ise_rsp_match[k] = 0;
            c.ise_status_rd[k] = 0;
        };
        push_next = false;
        switch (op) {
        case IseOp::Forward:
            forward();
            break;
        case IseOp::ForwardDelay:
            forward();
            c.ise_ready[k] = 0;
            c.ise_ready_delay[k] = 1;
            break;
        case IseOp::ForwardWait:
            forward();
            c.ise_ready[k] = 0;
            break;
        case IseOp::Burst:
            if (rd_old != 0) {
                c.ise_result[k] = head_old;
                c.ise_burst_rd_count[k] = static_cast<CData>(rd_old - 1);
                c.ise_ready[k] = 1;
                set_bit(c.ise_stage_valid[k], 0, 0);
                c.ise_burst_rx_count[k] = 0;
                c.ise_busy[k] = 0;
                c.ise_rsp_match[k] = 0;
                c.ise_status_rd[k] = 1;
            } else if (rx_old != 0) {
                forward();
                c.ise_ready[k] = 0;
            } else {
                forward();
                const bool long_burst = op9 == 0x084;
                c.ise_burst_rx_count[k] = long_burst ? 10 : 3;
                c.ise_burst_rd_count[k] = long_burst ? 11 : 4;
                c.ise_burst_index[k] = long_burst ? 9 : 2;
                c.ise_ready[k] = 0;
            }
            break;
        case IseOp::WriteStatus:
            local();
            set_bit(c.ise_stage_bcast[k], 0, 1);
            c.ise_status[k] = req_op1 & 1;
            c.ise_status_rd[k] = reg_req_old ? (req_op1 & 1) : 0;
            break;
        case IseOp::ReadStatus:
            local();
            c.ise_result[k] = (status_rd_old ? 1u : 0u) | 0x02000000u;
            break;
        case IseOp::WriteSel:
            local();
            c.ise_stage_sel[k][0] = static_cast<CData>(req_op1 & 0xFF);
            break;
        case IseOp::ReadSel:
            local();
            c.ise_result[k] = st0.sel;
            break;
        case IseOp::Undefined:
            unknown_opcode(op9);
        }
    }

    // 9. Response step.
    if (push_old) {
        if (!st2.ready) {
            c.ise_wait_units[k] = 1;
        } else if (rx_old != 0) {
            c.ise_burst_rx_count[k] = static_cast<CData>(rx_old - 1);
        } else if (rd_old != 0 && !match_old) {
            c.ise_result[k] = head_old;
            c.ise_burst_rd_count[k] = static_cast<CData>(rd_old - 1);
            c.ise_ready[k] = 1;
            c.ise_busy[k] = 0;
        } else if (rd_old == 0) {
            c.ise_result[k] = rsp_old;
            c.ise_ready[k] = 1;
            c.ise_busy[k] = 0;
        }
    }

    // 10. Wait step.
    if (st2.ready && wait_old) {
        c.ise_result[k] = rsp_old;
        c.ise_wait_units[k] = 0;
        c.ise_ready[k] = 1;
        c.ise_busy[k] = 0;
    }

    // 11. Register-block request.
    c.ise_reg_req[k] = reg_req_in;

    // 12. Delay step.
    if (delay_old) {
        c.ise_ready_delay[k] = 0;
        c.ise_ready[k] = 1;
    }

    // 13, 14.
    c.ise_burst_push[k] = push_next;
    latch_request(c, k);
}

void ise_issue_select(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Core& c = vlSymsp->core;
    c.ise_start[k] = c.ise_reg_req[k] ? 1 : (c.valid_flag_q[k] & 1);
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_gnss_extension_control, gnss_extension_control, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_gnss_extension_control, gnss_extension_control, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_gnss_extension_control, gnss_extension_control, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_gnss_extension_control, gnss_extension_control, 3)
VT_EACH(_sequent__core__hart_gnss_extension_control, gnss_extension_control, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_ise_issue_select, ise_issue_select, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_ise_issue_select, ise_issue_select, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_ise_issue_select, ise_issue_select, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_ise_issue_select, ise_issue_select, 3)
VT_EACH(_multiclk__core__hart_ise_issue_select, ise_issue_select, 4)

void Core::_multiclk__core__hart_ise_status_pack(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    for (int k = 0; k < 4; ++k) {
        c.ise_export_events[k] = c.ise_unit_events[k];
        c.ise_export_aux_events[k] = c.ise_unit_aux_events[k];
        c.ise_export_sel[k] = c.ise_unit_sel[k];
    }
}
