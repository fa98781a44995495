// Register-index hazards, stage hand-over terms and register-file read ports of the four harts:
// the per-hart half of the core's combinational hazard and bus-arbitration block.
#include "core/hart_hazards.h"

#include "Vtestbench__Syms.h"
#include "core/bits.h"

namespace {



inline IData withField5(IData w, int k, unsigned idx) {
    const unsigned sh = 5u * static_cast<unsigned>(k);
    return (w & ~(0x1Fu << sh)) | ((idx & 0x1Fu) << sh);
}

// Stage advance, hand-over terms, read indices and next values of one hart.
void hartHazards(Vtestbench_processor_core& c, int k) {
    const bool halted = bit(c.hart_halted, k);  // 1: the hart may run
    const bool sysHold = bit(c.sys_hart_hold, k);
    const bool lsAccess = c.ex_load_type[k] != 0 || c.ex_store_type[k] != 0;
    const IData word = c.id_instr[k];
    // A RISC-V word holds its sources in bits 19:15 and 24:20: 0x00C58533 (add x10, x11, x12)
    // gives wordRs1 = 11 and wordRs2 = 12.
    const CData wordRs1 = (word >> 15) & 0x1F;
    const CData wordRs2 = (word >> 20) & 0x1F;

    // Rule 1: execute-stage advance (the operand interlock).
    const bool stallFree = !((c.fpu_busy[k] & 3) != 0 || c.fpu_state_q[k]
                             || (c.mem_req_store_type[k] != 0 && c.mem_local[k] && c.mem_valid[k]
                                 && c.ex_load_type[k] != 0));
    // Both the registered and the current ex_fma_hold block the step, because the floating-point
    // ports are then reading for the held instruction. The last term holds an instruction with
    // ex_fp_state_use behind floating-point writes still under way.
    const bool opsReady = stallFree && !c.ex_fma_hold_q[k] && c.ex_rs1_ready[k] && c.ex_rs2_ready[k]
                          && c.ex_frs1_ready[k] && c.ex_frs2_ready[k] && c.ex_frs3_ready[k]
                          && !c.ex_fma_hold[k]
                          && !((c.mem_fp_write[k] || c.mem_bank_ok[k] || c.fp_wr_en_q[k])
                               && c.ex_fp_state_use[k]);
    // With commit_gate_q clear the operands do not matter and the stage may move without them.
    // wb_zero_b, the system hold and mem_fence_i stop it in both cases.
    const bool advance = (opsReady || !c.commit_gate_q[k]) && !c.wb_zero_b[k]
                         && !(sysHold || c.mem_fence_i[k]);
    c.ex_advance[k] = advance;

    // Rule 2: hand-over terms.
    const bool issueGo = c.commit_gate_q[k] && c.mem_stage_load[k] && advance;
    const bool moveGo = c.mem_stage_load_b[k] && advance;
    const bool correctGo = advance && c.branch_not_taken[k];
    // moveGo already contains advance, so plainMove below equals moveGo && noKill.
    const bool noKill = !(c.mem_req_done[k] || correctGo);
    const bool plainMove = moveGo && !c.branch_not_taken[k] && !c.mem_req_done[k];
    // The two read terms can be true together: an instruction with id_fp_src and id_fstore both
    // set reads the integer file as well as the floating-point file.
    const bool newWordGo = plainMove && c.id_fp_src[k];
    const bool intNewGo = plainMove && (!c.id_fp_src[k] || c.id_fstore[k]);
    // The advance is demanded only when ise_permit and multicycle_idle are both set; otherwise
    // acceptA can hold while the stage stands still.
    const bool acceptA = !(c.irq_accept[k] || c.trap_entry[k] || c.exc_valid[k]) && !c.mem_redirect[k]
                         && c.commit_gate_q[k]
                         && (!(c.ise_permit[k] && c.multicycle_idle[k]) || advance);
    const bool acceptB = c.multicycle_idle[k] && c.ise_permit[k] && c.run_permit[k] && advance;
    c.ex_to_mem[k] = issueGo;
    c.ex_advance_c[k] = moveGo;
    c.ex_advance_b[k] = correctGo;
    c.ex_free[k] = noKill;
    c.id_read_a[k] = newWordGo;
    c.id_read_new[k] = intNewGo;
    c.ex_to_mem_valid[k] = acceptA;
    c.ex_advance_d[k] = acceptB;
    c.mem_issue_vec = with_bit(c.mem_issue_vec, k, lsAccess && !c.ex_csr[k] && issueGo);
    c.m_apb_en[k] = !bit(c.apb_req_ready, k) || issueGo;
    c.m_fp_en[k] = (c.ex_frd_write[k] || c.ex_fp_src[k]) && issueGo;
    // With mem_fence_i set, advance and therefore issueGo are 0, so the enable needs this separate
    // path through mem_ctl_flags.
    c.m_aux_en[k] = c.mem_fence_i[k] ? (bit(c.mem_ctl_flags, k) && !sysHold) : issueGo;
    c.m_load_en[k] = (c.mem_req_done[k] && halted && bit(c.hart_flag_vec, k) && c.pipe_hold_q[k])
                     || issueGo;
    const bool kill = c.trap_entry[k];
    // With mem_permit set, a pending bit can start only from 0 and only with an issuing
    // instruction of its kind. Without it, a bit that is set stays set until trap_entry clears it.
    if (c.mem_permit[k]) {
        const bool blocked = c.mem_redirect[k] || kill;
        c.mul_pend_next[k] = !(c.ctl_q_a[k] || blocked) && c.ex_alu_op[k] == 9 && issueGo;
        c.div_pend_next[k] = !(c.ctl_q_b[k] || blocked) && c.ex_alu_op[k] == 10 && issueGo;
        c.ise_pend_next[k] = !(c.ctl_q_c[k] || blocked) && c.ex_custom[k] && issueGo;
    } else {
        c.mul_pend_next[k] = c.ctl_q_a[k] && !kill;
        c.div_pend_next[k] = c.ctl_q_b[k] && !kill;
        c.ise_pend_next[k] = c.ctl_q_c[k] && !kill;
    }

    // Rule 3: decode read indices (floating-point sources of the arriving instruction).
    const bool takeNew = !c.fp_wr_en_q[k] || newWordGo;
    const CData decRs1 = takeNew ? wordRs1 : c.fp_rd_index_a_q[k];
    const CData decRs2 = takeNew ? wordRs2 : c.fp_rd_index_b_q[k];
    c.rf_rd_idx_a[k] = decRs1;
    c.rf_rd_idx_b[k] = decRs2;

    // Rule 4: register-file read indices.
    const CData intRs1 = intNewGo ? wordRs1 : c.rf_rd_index_a[k];
    const CData intRs2 = intNewGo ? (c.id_rs2_index[k] & 0x1F) : c.rf_rd_index_b[k];
    c.rf32_port_a_idx[k] = intRs1;
    c.rf32_port_b_idx[k] = intRs2;
    // The registered hold wins over the current one. In the current hold, port B reads the third
    // source, bits 31:27 of the instruction, which are the upper five bits of ex_funct7: 0x2C >> 2
    // gives register 11.
    const CData fpRs1 = c.ex_fma_hold_q[k] ? c.fp_rd_index_a_q[k] : decRs1;
    const CData fpRs2 = c.ex_fma_hold_q[k]
                            ? c.fp_rd_index_b_q[k]
                            : (c.ex_fma_hold[k] ? static_cast<CData>((c.ex_funct7[k] >> 2) & 0x1F) : decRs2);
    c.rf32_idx_a_vec[k] = intRs1;
    c.rf32_idx_b_vec[k] = intRs2;
    c.rf64_idx_a_vec[k] = fpRs1;
    c.rf64_idx_b_vec[k] = fpRs2;

    // Rule 5: local read enables.
    c.rf_rd_en_vec = with_bit(c.rf_rd_en_vec, k, c.rf_rw_clash_q[k] || intNewGo);
    c.rf_read_vec = with_bit(c.rf_read_vec, k,
                            c.ex_fma_hold_q[k] || c.fp_wr_en_q[k] || c.ex_fma_hold[k] || newWordGo);

    // Rule 6: the register-write stage writes a register that a port reads now.
    c.rf_wr_conflict[k] = c.rf_wr_en[k] && (intRs1 == c.rf_wr_index[k] || intRs2 == c.rf_wr_index[k]);

    // Rule 9: fetch terms.
    const bool fetchTerm = ((c.jalr_rs1_clear_q[k] && (c.adv_hist[k] & 3) == 0) || !c.id_jump_reg[k]
                            || c.ex_redirect[k] || correctGo || !moveGo)
                           && c.step_flag_q[k];
    const bool fetchGo = c.id_valid_q[k] && fetchTerm;
    const bool trapEnter = noKill && moveGo && fetchGo;
    const bool fetchAdvance = acceptB && halted && (c.startup_seq[k] & 7) == 0 && fetchTerm;
    // fetchAdvance already contains acceptB and halted, so an advance is also a start. The other
    // way to start is an empty id_valid_q, which needs neither fetchTerm nor the end of
    // startup_seq.
    const bool fetchStart = (!c.id_valid_q[k] || fetchAdvance) && acceptB && halted;
    c.id_ready[k] = fetchTerm;
    c.id_ready_b[k] = fetchGo;
    c.id_to_ex_b[k] = moveGo && fetchGo;
    c.id_to_ex[k] = trapEnter;
    c.id_busy[k] = trapEnter || c.ex_fma_hold[k];
    c.id_step[k] = fetchAdvance;
    c.id_step_b[k] = fetchStart;
    c.id_step_vec = with_bit(c.id_step_vec, k, fetchAdvance);
    c.fetch_hold[k] = (c.id_load_q[k] && bit(c.hart_start_vec, k) && !c.trap_park_q[k]) || kill || fetchStart;

    // Data-cache tag read of the hart (also the datapath's tag capture strobe).
    const bool dataEn = c.mac_fill_done[k]
                        || (issueGo && lsAccess && !c.ex_csr[k] && (c.mac_state[k] & 7) == 0);
    c.mem_req[k] = dataEn;
    c.mem_req_vec = with_bit(c.mem_req_vec, k, dataEn);

    // Rule 10: trap-pending and flag-pair next values.
    c.fp_flag_next_a[k] = c.irq_commit[k] ? (c.irq_entry_q[k] || c.mem_stage_done[k])
                                          : (c.irq_entry_q[k] && !trapEnter);
    c.fp_flag_next_b[k] = c.exc_commit[k] ? (c.exc_entry_q[k] || c.mem_stage_done[k])
                                          : (c.exc_entry_q[k] && !trapEnter);
    const bool apbSel = bit(c.apb_req_ready, k);
    if (c.pipe_hold_q[k]) {
        c.apb_idle_next[k] = !(((c.ex_load_type[k] & 3) != 0 || c.ex_req_be[k] != 0) && issueGo
                               && c.ex_apb_req[k] && acceptA);
        c.apb_ack_next[k] = 0;
    } else {
        // With the hart's apb_req_ready bit clear, idle becomes 0 and acknowledge 1. With it set,
        // idle needs one of the listed ending conditions and acknowledge follows hold_flag_q.
        c.apb_idle_next[k] = apbSel
                             && (c.hold_flag_q[k] || c.irq_accept[k] || kill || c.mem_load_misaligned[k]
                                 || c.mem_store_misaligned[k] || bit(c.user_mode, k) || c.fault_kill[k]
                                 || c.mem_zero_a[k]);
        c.apb_ack_next[k] = apbSel ? c.hold_flag_q[k] : 1;
    }
}

// Bank read indices, read enables and the per-hart status vectors, from all four harts.
void bankReadPorts(Vtestbench_processor_core& c) {
    // Runs after the four per-hart calls, because it gathers the indices, id_step, mem_req and
    // enable bits they have just written.
    IData packed[4] = {0, 0, 0, 0};  // integer A, integer B, floating-point A, floating-point B
    IData bank[4] = {0, 0, 0, 0};
    // The second debug index comes from a byte address, so register n is presented as 4n: address
    // 20 selects register 5. The first debug index is already a register number.
    const CData dbgRf2 = (c.ocd_port_addr >> 2) & 0x1F;
    const CData dbgRf1 = c.ocd_rf_index_d & 0x1F;
    const unsigned dbgSelVec = c.ocd_bsel_rf;
    for (int k = 0; k < 4; ++k) {
        const unsigned sh = 5u * static_cast<unsigned>(k);
        const CData idx[4] = {c.rf32_idx_a_vec[k], c.rf32_idx_b_vec[k], c.rf64_idx_a_vec[k],
                              c.rf64_idx_b_vec[k]};
        const bool dbgSel = bit(dbgSelVec, k);
        const CData dbgIdx[4] = {dbgRf1, dbgRf2, dbgRf1, dbgRf2};
        // packed keeps the harts' own indices, while bank takes the debugger's index for a
        // selected hart. Hart k occupies bits 5k+4 to 5k: index 7 of hart 2 becomes 7 << 10 =
        // 0x1C00.
        for (int p = 0; p < 4; ++p) {
            packed[p] |= static_cast<IData>(idx[p] & 0x1Fu) << sh;
            bank[p] |= static_cast<IData>((dbgSel ? dbgIdx[p] : idx[p]) & 0x1Fu) << sh;
        }
        c.rf32_idx_a_dbg[k] = dbgSel ? dbgIdx[0] : idx[0];
        c.rf32_idx_b_dbg[k] = dbgSel ? dbgIdx[1] : idx[1];
        c.rf64_idx_a_dbg[k] = dbgSel ? dbgIdx[2] : idx[2];
        c.rf64_idx_b_dbg[k] = dbgSel ? dbgIdx[3] : idx[3];
        // The snap copies hold the hart's own index even while the debugger has the port.
        c.rf32_idx_a_snap[k] = idx[0] & 0x1F;
        c.rf32_idx_b_snap[k] = idx[1] & 0x1F;
        c.rf64_idx_a_snap[k] = idx[2] & 0x1F;
        c.rf64_idx_b_snap[k] = idx[3] & 0x1F;
    }
    c.rf32_idx_a_word = packed[0];
    c.rf32_idx_b_word = packed[1];
    c.rf64_idx_a_word = packed[2];
    c.rf64_idx_b_word = packed[3];
    for (int p = 0; p < 4; ++p) c.bank_rf_rd_index[p] = bank[p];

    // Read enables and status vectors, four harts at once as bit vectors.
    const unsigned idStep = (c.id_step[0] != 0) | ((c.id_step[1] != 0) << 1) | ((c.id_step[2] != 0) << 2)
                            | ((c.id_step[3] != 0) << 3);
    const unsigned memReq = (c.mem_req[0] != 0) | ((c.mem_req[1] != 0) << 1) | ((c.mem_req[2] != 0) << 2)
                            | ((c.mem_req[3] != 0) << 3);
    const unsigned dataWay = ((c.refill_data_way[0] & 3) != 0) | (((c.refill_data_way[1] & 3) != 0) << 1)
                             | (((c.refill_data_way[2] & 3) != 0) << 2) | (((c.refill_data_way[3] & 3) != 0) << 3);
    const unsigned tagWay = ((c.refill_tag_way[0] & 3) != 0) | (((c.refill_tag_way[1] & 3) != 0) << 1)
                            | (((c.refill_tag_way[2] & 3) != 0) << 2) | (((c.refill_tag_way[3] & 3) != 0) << 3);
    const unsigned fetchEn = (c.sys_fetch_req_a | c.sys_fetch_req_b | idStep) & 0xFu;
    const unsigned ocdAll = c.ocd_active ? 0xFu : 0u;
    const unsigned ocdBankRd = c.ocd_bank_rd ? 0xFu : 0u;
    const unsigned fpSel = c.ocd_bsel_rf64;
    // Harts whose floating-point file is selected are taken out, so one debug access does not
    // enable both files.
    const unsigned intDbg = dbgSelVec & ~fpSel;
    // Chooses bit by bit, a where sel is 1 and b elsewhere: sel = 0010, a = 1111, b = 1001 gives
    // 1011.
    const auto pick = [](unsigned sel, unsigned a, unsigned b) { return ((sel & a) | (~sel & b)) & 0xFu; };
    c.bank_rf_rd_en[0] = static_cast<CData>(pick(intDbg, ocdAll, c.rf_rd_en_vec));
    c.bank_rf_rd_en[1] = static_cast<CData>(pick(fpSel, ocdAll, c.rf_read_vec));
    c.bank_rf_rd_en[2] = static_cast<CData>(pick(c.ocd_bsel_w1024, ocdAll, fetchEn));
    c.bank_rf_rd_en[3] = static_cast<CData>(pick(c.ocd_bsel_w128, ocdAll, fetchEn));
    // This bank is enabled for the debugger only during ocd_bank_rd, while the enables above stay
    // on for a selected hart as long as ocd_active is set.
    c.bank_rf_rd_en[4] = static_cast<CData>(pick(c.ocd_bsel_w22, ocdBankRd, memReq));
    // A hart's bit needs both hart_halted (1 means it may run) and hart_run, whichever of the four
    // sources raised it.
    const unsigned ready = (~c.refill_vec_d | c.sys_fetch_req_a | c.csr_hart_ok | idStep) & c.hart_halted
                           & c.hart_run & 0xFu;
    c.hart_evt_vec = static_cast<CData>(fetchEn);
    c.hart_evt_vec_b = static_cast<CData>(fetchEn);
    c.hart_evt_a = static_cast<CData>(fetchEn | dataWay);
    c.hart_evt_b = static_cast<CData>(fetchEn | tagWay);
    c.hart_evt_halted = static_cast<CData>(ready);
    c.refill_flag_load = static_cast<CData>(ready);
}

}  // namespace

// The loop must finish first: the bank words and enables combine bits of all four harts, and an
// earlier call would mix new values with those of the previous evaluation.
void hart_hazards_eval(Vtestbench_processor_core& c) {
    for (int k = 0; k < 4; ++k) hartHazards(c, k);
    bankReadPorts(c);
}
