// Register-index hazards, stage hand-over terms and register-file read ports of the four harts:
// the per-hart half of the core's combinational hazard and bus-arbitration block.
#include "hart/hart_hazards.h"
#include "hart/control_codes.h"

#include <cstdint>

#include "Vtestbench__Syms.h"

namespace {

// All terms below are single bits (0 or 1) combined with &, | and no; a multi-bit field is tested
// with != 0.
inline unsigned bit_of(unsigned v, int k) { return (v >> k) & 1u; }
inline unsigned no(unsigned b) { return b == 0; }

// The terms of the four harts that the bank read ports take on: bit k of each vector is hart k's.
struct PortTerms {
    unsigned memIssue = 0;      // mem_issue_vec
    unsigned fetchAdvance = 0;  // id_step
    unsigned dataEn = 0;        // mem_req
    unsigned rdEn = 0;          // rf_rd_en_vec
    unsigned rdFp = 0;          // rf_read_vec
    unsigned idx[4][4] = {};    // [port][hart]: integer A, integer B, floating-point A, floating-point B
};

// Stage advance, hand-over terms, read indices and next values of hart k.
[[gnu::always_inline]] inline void hart_hazards(Vtestbench_processor_core& c, int k, PortTerms& t) {
    const unsigned halted = bit_of(c.hart_halted, k);  // 1: the hart may run
    const unsigned sysHold = bit_of(c.sys_hart_hold, k);
    const unsigned lsAccess = (c.ex_load_type[k] | c.ex_store_type[k]) != 0;

    // Rule 1: execute-stage advance (the operand interlock).
    // A load or store does not enter the memory stage in the clock a store-conditional issues: the
    // store-conditional leaves its line invalid a few clocks later, and the access must read the
    // line's tags after that, not before. No instruction enters it in the clock an atomic to the
    // bank memory reads its word: the memory stage keeps the atomic's request for its write in the
    // next clock.
    const unsigned memHold = c.mem_valid[k]
                             & (((c.mem_req_store_type[k] != 0) & c.mem_local[k] & (c.ex_load_type[k] != 0))
                                | (c.mem_sc[k] & lsAccess) | ((c.mem_amo_op[k] != 0) & c.mem_bank[k]));
    const unsigned stalled = (((c.fpu_busy[k] & 3u) | c.fpu_state_q[k]) != 0) | memHold | c.ex_fma_hold_q[k]
                             | c.ex_fma_hold[k]
                             | ((c.mem_fp_write[k] | c.mem_bank_ok[k] | c.fp_wr_en_q[k]) & c.ex_fp_state_use[k]);
    const unsigned opsReady = no(stalled) & c.ex_rs1_ready[k] & c.ex_rs2_ready[k] & c.ex_frs1_ready[k]
                              & c.ex_frs2_ready[k] & c.ex_frs3_ready[k];
    const unsigned advance = (opsReady | no(c.commit_gate_q[k])) & no(c.wb_zero_b[k] | c.mem_fence_i[k] | sysHold);
    c.ex_advance[k] = advance;

    // Rule 2: hand-over terms.
    const unsigned issueGo = c.commit_gate_q[k] & c.mem_stage_load[k] & advance;
    const unsigned moveGo = c.mem_stage_load_b[k] & advance;
    const unsigned correctGo = advance & c.branch_not_taken[k];
    const unsigned noKill = no(c.mem_req_done[k] | correctGo);
    const unsigned plainMove = moveGo & no(c.branch_not_taken[k] | c.mem_req_done[k]);
    const unsigned newWordGo = plainMove & c.id_fp_src[k];
    const unsigned intNewGo = plainMove & (no(c.id_fp_src[k]) | c.id_fstore[k]);
    const unsigned acceptA = no(c.irq_accept[k] | c.trap_entry[k] | c.exc_valid[k] | c.mem_redirect[k])
                             & c.commit_gate_q[k] & (no(c.ise_permit[k] & c.multicycle_idle[k]) | advance);
    const unsigned acceptB = c.multicycle_idle[k] & c.ise_permit[k] & c.run_permit[k] & advance;
    c.ex_to_mem[k] = issueGo;
    c.ex_advance_c[k] = moveGo;
    c.ex_advance_b[k] = correctGo;
    c.ex_free[k] = noKill;
    c.id_read_a[k] = newWordGo;
    c.id_read_new[k] = intNewGo;
    c.ex_to_mem_valid[k] = acceptA;
    c.ex_advance_d[k] = acceptB;
    c.m_apb_en[k] = no(bit_of(c.apb_req_ready, k)) | issueGo;
    c.m_fp_en[k] = (c.ex_frd_write[k] | c.ex_fp_src[k]) & issueGo;
    c.m_aux_en[k] = c.mem_fence_i[k] ? bit_of(c.mem_ctl_flags, k) & no(sysHold) : issueGo;
    c.m_load_en[k] = (c.mem_req_done[k] & halted & bit_of(c.hart_flag_vec, k) & c.pipe_hold_q[k]) | issueGo;
    // Each pending flag: with the permit, set by its operation's issue unless already pending,
    // redirected or killed; without it, kept unless killed.
    const unsigned kill = c.trap_entry[k];
    const unsigned permit = c.mem_permit[k];
    const unsigned start = permit & issueGo & no(c.mem_redirect[k] | kill);
    const unsigned keep = no(permit | kill);
    const auto pending = [start, keep](unsigned q, unsigned op) { return (start & op & no(q)) | (keep & q); };
    c.mul_pend_next[k] = pending(c.ctl_q_a[k], c.ex_alu_op[k] == decode::kAluMul);
    c.div_pend_next[k] = pending(c.ctl_q_b[k], c.ex_alu_op[k] == decode::kAluDiv);
    c.ise_pend_next[k] = pending(c.ctl_q_c[k], c.ex_custom[k]);

    // Rule 9: fetch terms.
    const unsigned fetchTerm = ((c.jalr_rs1_clear_q[k] & ((c.adv_hist[k] & 3u) == 0)) | no(c.id_jump_reg[k] & moveGo)
                                | c.ex_redirect[k] | correctGo)
                               & c.step_flag_q[k];
    const unsigned idValid = c.id_valid_q[k];
    const unsigned fetchGo = idValid & fetchTerm;
    const unsigned trapEnter = noKill & moveGo & fetchGo;
    const unsigned fetchAdvance = acceptB & halted & ((c.startup_seq[k] & 7u) == 0) & fetchTerm;
    const unsigned fetchStart = (no(idValid) | fetchAdvance) & acceptB & halted;
    c.id_ready[k] = fetchTerm;
    c.id_ready_b[k] = fetchGo;
    c.id_to_ex_b[k] = moveGo & fetchGo;
    c.id_to_ex[k] = trapEnter;
    c.id_busy[k] = trapEnter | c.ex_fma_hold[k];
    c.id_step[k] = fetchAdvance;
    c.id_step_b[k] = fetchStart;
    c.fetch_hold[k] = (c.id_load_q[k] & bit_of(c.hart_start_vec, k) & no(c.trap_park_q[k])) | kill | fetchStart;

    // Data-cache tag read of the hart (also the datapath's tag capture strobe).
    const unsigned dataEn = c.mac_fill_done[k] | (issueGo & lsAccess & no(c.ex_csr[k]) & ((c.mac_state[k] & 7u) == 0));
    c.mem_req[k] = dataEn;

    // Rule 10: trap-pending and flag-pair next values.
    c.fp_flag_next_a[k] = c.irq_commit[k] ? c.irq_entry_q[k] | c.mem_stage_done[k] : c.irq_entry_q[k] & no(trapEnter);
    c.fp_flag_next_b[k] = c.exc_commit[k] ? c.exc_entry_q[k] | c.mem_stage_done[k] : c.exc_entry_q[k] & no(trapEnter);
    const unsigned apbSel = bit_of(c.apb_req_ready, k);
    const unsigned idleHeld =
        no((((c.ex_load_type[k] & 3u) | c.ex_req_be[k]) != 0) & issueGo & c.ex_apb_req[k] & acceptA);
    const unsigned idleFree = apbSel
                              & (c.hold_flag_q[k] | c.irq_accept[k] | c.trap_entry[k] | c.mem_load_misaligned[k]
                                 | c.mem_store_misaligned[k] | c.fault_kill[k] | c.mem_zero_a[k]
                                 | bit_of(c.user_mode, k));
    c.apb_idle_next[k] = c.pipe_hold_q[k] ? idleHeld : idleFree;
    // hold_flag_q is the register of this rule's value (0 or 1): 0 while held, else the flag where
    // the bridge is ready and 1 where it is not.
    c.apb_ack_next[k] = no((apbSel & no(c.hold_flag_q[k])) | c.pipe_hold_q[k]);

    // Rule 3: decode read indices (the floating-point sources of the arriving instruction).
    const unsigned rs1 = (c.id_instr[k] >> 15) & 0x1Fu;
    const unsigned rs2 = (c.id_instr[k] >> 20) & 0x1Fu;
    const unsigned takeNew = no(c.fp_wr_en_q[k]) | newWordGo;
    const unsigned decRs1 = takeNew ? rs1 : c.fp_rd_index_a_q[k];
    const unsigned decRs2 = takeNew ? rs2 : c.fp_rd_index_b_q[k];
    c.rf_rd_idx_a[k] = decRs1;
    c.rf_rd_idx_b[k] = decRs2;
    // Rule 4: integer register-file read indices; the floating-point ones: the held ones during a
    // fused multiply-add's hold, else the decode indices with the third source (funct7) on port B
    // while the hold begins.
    const unsigned intRs1 = intNewGo ? rs1 : c.rf_rd_index_a[k];
    const unsigned intRs2 = intNewGo ? c.id_rs2_index[k] & 0x1Fu : c.rf_rd_index_b[k];
    c.rf32_port_a_idx[k] = intRs1;
    c.rf32_port_b_idx[k] = intRs2;
    const unsigned rs3 = (c.ex_funct7[k] >> 2) & 0x1Fu;
    const unsigned fpRs1 = c.ex_fma_hold_q[k] ? c.fp_rd_index_a_q[k] : decRs1;
    const unsigned fpRs2 = c.ex_fma_hold_q[k] ? c.fp_rd_index_b_q[k] : c.ex_fma_hold[k] ? rs3 : decRs2;
    t.idx[0][k] = intRs1;
    t.idx[1][k] = intRs2;
    t.idx[2][k] = fpRs1;
    t.idx[3][k] = fpRs2;

    // Rule 5: local read enables.
    const unsigned rdEn = c.rf_rw_clash_q[k] | intNewGo;
    const unsigned rdFp = c.ex_fma_hold_q[k] | c.fp_wr_en_q[k] | c.ex_fma_hold[k] | newWordGo;

    // Rule 6: the register-write stage writes a register that a port reads now.
    c.rf_wr_conflict[k] = c.rf_wr_en[k] & ((intRs1 == c.rf_wr_index[k]) | (intRs2 == c.rf_wr_index[k]));

    t.memIssue |= (lsAccess & no(c.ex_csr[k]) & issueGo) << k;
    t.fetchAdvance |= fetchAdvance << k;
    t.dataEn |= dataEn << k;
    t.rdEn |= rdEn << k;
    t.rdFp |= rdFp << k;
}

// Bank read indices, read enables and the per-hart status vectors, from all four harts.
[[gnu::always_inline]] inline void bank_read_ports(Vtestbench_processor_core& c, const PortTerms& t) {
    // Read indices of the four ports (integer A, integer B, floating-point A, floating-point B) as
    // the harts form them, packed five bits per hart (hart k at bits 5k+4:5k) and unpacked again;
    // the bank indices take the debugger's index where it selects a hart's register files.
    const unsigned dbgSel = c.ocd_bsel_rf & 0xFu;
    const unsigned dbgRf1 = c.ocd_rf_index_d & 0x1Fu;
    const unsigned dbgRf2 = (c.ocd_port_addr >> 2) & 0x1Fu;
    CData* const own[4] = {c.rf32_idx_a_vec, c.rf32_idx_b_vec, c.rf64_idx_a_vec, c.rf64_idx_b_vec};
    CData* const snap[4] = {c.rf32_idx_a_snap, c.rf32_idx_b_snap, c.rf64_idx_a_snap, c.rf64_idx_b_snap};
    CData* const dbg[4] = {c.rf32_idx_a_dbg, c.rf32_idx_b_dbg, c.rf64_idx_a_dbg, c.rf64_idx_b_dbg};
    IData* const words[4] = {&c.rf32_idx_a_word, &c.rf32_idx_b_word, &c.rf64_idx_a_word, &c.rf64_idx_b_word};
    for (int p = 0; p < 4; ++p) {
        const unsigned dbgIndex = (p & 1) ? dbgRf2 : dbgRf1;
        IData word = 0;
        IData bank = 0;
        for (int k = 0; k < 4; ++k) {
            const unsigned index = t.idx[p][k];
            const unsigned taken = bit_of(dbgSel, k) ? dbgIndex : index;
            own[p][k] = static_cast<CData>(index);
            snap[p][k] = static_cast<CData>(index & 0x1Fu);
            dbg[p][k] = static_cast<CData>(taken);
            word |= (index & 0x1Fu) << (5 * k);
            bank |= (taken & 0x1Fu) << (5 * k);
        }
        *words[p] = word;
        c.bank_rf_rd_index[p] = bank;
    }

    // Read enables and status vectors, four harts at once as bit vectors; a debugger select takes
    // the bank's enable.
    unsigned dataWay = 0;
    unsigned tagWay = 0;
    for (int k = 0; k < 4; ++k) {
        dataWay |= static_cast<unsigned>((c.refill_data_way[k] & 3u) != 0) << k;
        tagWay |= static_cast<unsigned>((c.refill_tag_way[k] & 3u) != 0) << k;
    }
    const unsigned fetchEn = (c.sys_fetch_req_a | c.sys_fetch_req_b | t.fetchAdvance) & 0xFu;
    const unsigned ready = (~c.refill_vec_d | c.sys_fetch_req_a | c.csr_hart_ok | t.fetchAdvance) & c.hart_halted
                           & c.hart_run & 0xFu;
    const unsigned ocdAll = c.ocd_active ? 0xFu : 0u;
    const unsigned ocdBankRd = c.ocd_bank_rd ? 0xFu : 0u;
    const unsigned fpSel = c.ocd_bsel_rf64;
    const auto pick = [](unsigned sel, unsigned a, unsigned b) { return ((sel & a) | (~sel & b)) & 0xFu; };
    c.bank_rf_rd_en[0] = pick(dbgSel & ~fpSel, ocdAll, t.rdEn);
    c.bank_rf_rd_en[1] = pick(fpSel, ocdAll, t.rdFp);
    c.bank_rf_rd_en[2] = pick(c.ocd_bsel_w1024, ocdAll, fetchEn);
    c.bank_rf_rd_en[3] = pick(c.ocd_bsel_w128, ocdAll, fetchEn);
    c.bank_rf_rd_en[4] = pick(c.ocd_bsel_w22, ocdBankRd, t.dataEn);
    c.hart_evt_vec = fetchEn;
    c.hart_evt_vec_b = fetchEn;
    c.hart_evt_a = fetchEn | dataWay;
    c.hart_evt_b = fetchEn | tagWay;
    c.hart_evt_halted = ready;
    c.refill_flag_load = ready;
}

}  // namespace

void hart_hazards_eval(Vtestbench_processor_core& c) {
    PortTerms t;
    for (int k = 0; k < 4; ++k) hart_hazards(c, k, t);
    c.mem_issue_vec = t.memIssue;
    c.id_step_vec = t.fetchAdvance;
    c.mem_req_vec = t.dataEn;
    c.rf_rd_en_vec = t.rdEn;
    c.rf_read_vec = t.rdFp;
    bank_read_ports(c, t);
}
