// The plain form of the harts' hazard step (hart_hazards.cpp): the same rules, one hart at a time,
// each term a bool and each member written by its name. The pass runs the lane form; this one is
// the reference the tests compare it with on random inputs (tests/hart/pipeline/hazards_plain_test.cpp),
// so that the lane form can be changed safely. Read a rule here first.
//
// What the lane form assumes of its inputs, and this form takes as given: single-bit flags hold 0 or
// 1, and the decoded codes tested for "not 0" (access types, atomic codes, byte enables) are below
// 0x80 (every block that writes them keeps them so).
#include "hart/hart_hazards.h"
#include "hart/control_codes.h"

#include "Vtestbench__Syms.h"

namespace {

inline bool bit(unsigned v, int k) { return (v >> k) & 1u; }

}  // namespace

void hart_hazards_plain(Vtestbench_processor_core& c) {
    // Each hart's terms; the per-hart bit vectors and packed words gather the four harts' bits
    // (their other bits are 0).
    unsigned idStep = 0, memReq = 0, memIssue = 0, rdEn = 0, rdFp = 0;
    IData words[4] = {}, bankIndex[4] = {};
    for (int k = 0; k < 4; ++k) {
        const bool halted = bit(c.hart_halted, k);  // 1: the hart may run
        const bool sysHold = bit(c.sys_hart_hold, k);
        const bool lsAccess = c.ex_load_type[k] != 0 || c.ex_store_type[k] != 0;

        // Rule 1: execute-stage advance (the operand interlock). A load or store waits in the clock
        // a store-conditional issues, any instruction in the clock an atomic to the bank memory
        // reads its word.
        const bool memHold = c.mem_valid[k]
                             && ((c.mem_req_store_type[k] != 0 && c.mem_local[k] && c.ex_load_type[k] != 0)
                                 || (c.mem_sc[k] && lsAccess) || (c.mem_amo_op[k] != 0 && c.mem_bank[k]));
        const bool fpStateHold =
            (c.mem_fp_write[k] || c.mem_bank_ok[k] || c.fp_wr_en_q[k]) && c.ex_fp_state_use[k];
        const bool stalled = (c.fpu_busy[k] & 3) != 0 || c.fpu_state_q[k] || memHold || c.ex_fma_hold_q[k]
                             || c.ex_fma_hold[k] || fpStateHold;
        const bool opsReady = !stalled && c.ex_rs1_ready[k] && c.ex_rs2_ready[k] && c.ex_frs1_ready[k]
                              && c.ex_frs2_ready[k] && c.ex_frs3_ready[k];
        const bool advance =
            (opsReady || !c.commit_gate_q[k]) && !(c.wb_zero_b[k] || c.mem_fence_i[k] || sysHold);
        c.ex_advance[k] = advance;

        // Rule 2: hand-over terms.
        const bool issueGo = c.commit_gate_q[k] && c.mem_stage_load[k] && advance;
        const bool moveGo = c.mem_stage_load_b[k] && advance;
        const bool correctGo = advance && c.branch_not_taken[k];
        const bool noKill = !(c.mem_req_done[k] || correctGo);
        const bool plainMove = moveGo && !(c.branch_not_taken[k] || c.mem_req_done[k]);
        const bool newWordGo = plainMove && c.id_fp_src[k];
        const bool intNewGo = plainMove && (!c.id_fp_src[k] || c.id_fstore[k]);
        const bool acceptA = !(c.irq_accept[k] || c.trap_entry[k] || c.exc_valid[k] || c.mem_redirect[k])
                             && c.commit_gate_q[k] && (!(c.ise_permit[k] && c.multicycle_idle[k]) || advance);
        const bool acceptB = c.multicycle_idle[k] && c.ise_permit[k] && c.run_permit[k] && advance;
        c.ex_to_mem[k] = issueGo;
        c.ex_advance_c[k] = moveGo;
        c.ex_advance_b[k] = correctGo;
        c.ex_free[k] = noKill;
        c.id_read_a[k] = newWordGo;
        c.id_read_new[k] = intNewGo;
        c.ex_to_mem_valid[k] = acceptA;
        c.ex_advance_d[k] = acceptB;
        memIssue |= unsigned{lsAccess && !c.ex_csr[k] && issueGo} << k;
        c.m_apb_en[k] = !bit(c.apb_req_ready, k) || issueGo;
        c.m_fp_en[k] = (c.ex_frd_write[k] || c.ex_fp_src[k]) && issueGo;
        c.m_aux_en[k] = c.mem_fence_i[k] ? bit(c.mem_ctl_flags, k) && !sysHold : issueGo;
        c.m_load_en[k] =
            (c.mem_req_done[k] && halted && bit(c.hart_flag_vec, k) && c.pipe_hold_q[k]) || issueGo;
        // Each pending flag: with the permit, set by its operation's issue unless already pending,
        // redirected or killed; without it, kept unless killed.
        const bool kill = c.trap_entry[k];
        const bool permit = c.mem_permit[k];
        const bool start = permit && issueGo && !(c.mem_redirect[k] || kill);
        const bool keep = !(permit || kill);
        const auto pending = [&](bool q, bool op) { return (start && op && !q) || (keep && q); };
        c.mul_pend_next[k] = pending(c.ctl_q_a[k], c.ex_alu_op[k] == decode::kAluMul);
        c.div_pend_next[k] = pending(c.ctl_q_b[k], c.ex_alu_op[k] == decode::kAluDiv);
        c.ise_pend_next[k] = pending(c.ctl_q_c[k], c.ex_custom[k]);

        // Rule 9: fetch terms.
        const bool fetchTerm = ((c.jalr_rs1_clear_q[k] && (c.adv_hist[k] & 3) == 0)
                                || !(c.id_jump_reg[k] && moveGo) || c.ex_redirect[k] || correctGo)
                               && c.step_flag_q[k];
        const bool idValid = c.id_valid_q[k];
        const bool fetchGo = idValid && fetchTerm;
        const bool trapEnter = noKill && moveGo && fetchGo;
        const bool fetchAdvance = acceptB && halted && (c.startup_seq[k] & 7) == 0 && fetchTerm;
        const bool fetchStart = (!idValid || fetchAdvance) && acceptB && halted;
        c.id_ready[k] = fetchTerm;
        c.id_ready_b[k] = fetchGo;
        c.id_to_ex_b[k] = moveGo && fetchGo;
        c.id_to_ex[k] = trapEnter;
        c.id_busy[k] = trapEnter || c.ex_fma_hold[k];
        c.id_step[k] = fetchAdvance;
        c.id_step_b[k] = fetchStart;
        c.fetch_hold[k] = (c.id_load_q[k] && bit(c.hart_start_vec, k) && !c.trap_park_q[k]) || kill || fetchStart;

        // Data-cache tag read of the hart (also the datapath's tag capture strobe).
        const bool dataEn =
            c.mac_fill_done[k] || (issueGo && lsAccess && !c.ex_csr[k] && (c.mac_state[k] & 7) == 0);
        c.mem_req[k] = dataEn;

        // Rule 10: trap-pending and flag-pair next values.
        c.fp_flag_next_a[k] = c.irq_commit[k] ? c.irq_entry_q[k] || c.mem_stage_done[k]
                                              : c.irq_entry_q[k] && !trapEnter;
        c.fp_flag_next_b[k] = c.exc_commit[k] ? c.exc_entry_q[k] || c.mem_stage_done[k]
                                              : c.exc_entry_q[k] && !trapEnter;
        const bool apbSel = bit(c.apb_req_ready, k);
        const bool holdQ = c.pipe_hold_q[k];
        const bool idleHeld = !(((c.ex_load_type[k] & 3) | c.ex_req_be[k]) != 0 && issueGo && c.ex_apb_req[k]
                                && acceptA);
        const bool idleFree = apbSel
                              && (c.hold_flag_q[k] || c.irq_accept[k] || c.trap_entry[k] || c.mem_load_misaligned[k]
                                  || c.mem_store_misaligned[k] || c.fault_kill[k] || c.mem_zero_a[k]
                                  || bit(c.user_mode, k));
        c.apb_idle_next[k] = holdQ ? idleHeld : idleFree;
        c.apb_ack_next[k] = !((apbSel && !c.hold_flag_q[k]) || holdQ);

        // Rule 3: decode read indices (the floating-point sources of the arriving instruction), and
        // rule 4: integer register-file read indices; their held values otherwise.
        const CData rs1 = (c.id_instr[k] >> 15) & 0x1F;
        const CData rs2 = (c.id_instr[k] >> 20) & 0x1F;
        const bool takeNew = !c.fp_wr_en_q[k] || newWordGo;
        const CData decA = takeNew ? rs1 : c.fp_rd_index_a_q[k];
        const CData decB = takeNew ? rs2 : c.fp_rd_index_b_q[k];
        const CData intA = intNewGo ? rs1 : c.rf_rd_index_a[k];
        const CData intB = intNewGo ? static_cast<CData>(c.id_rs2_index[k] & 0x1F) : c.rf_rd_index_b[k];
        c.rf_rd_idx_a[k] = decA;
        c.rf_rd_idx_b[k] = decB;
        c.rf32_port_a_idx[k] = intA;
        c.rf32_port_b_idx[k] = intB;
        // Floating-point read indices: the held ones during a fused multiply-add's hold, else the
        // decode indices with the third source (funct7) on port B while the hold begins.
        const CData rs3 = (c.ex_funct7[k] >> 2) & 0x1F;
        const CData fpA = c.ex_fma_hold_q[k] ? c.fp_rd_index_a_q[k] : decA;
        const CData fpB = c.ex_fma_hold_q[k] ? c.fp_rd_index_b_q[k] : c.ex_fma_hold[k] ? rs3 : decB;

        // Rule 5: local read enables.
        rdEn |= unsigned{c.rf_rw_clash_q[k] || intNewGo} << k;
        rdFp |= unsigned{c.ex_fma_hold_q[k] || c.fp_wr_en_q[k] || c.ex_fma_hold[k] || newWordGo} << k;

        // Rule 6: the register-write stage writes a register that an integer port reads now.
        c.rf_wr_conflict[k] = c.rf_wr_en[k] && (intA == c.rf_wr_index[k] || intB == c.rf_wr_index[k]);

        // The bank read ports: each port's index (integer A, B, floating-point A, B) as the hart
        // forms it, cut to five bits and packed (hart k at bits 5k+4:5k), and with the debugger's
        // index where it takes this hart's register files (rf index on the A ports, the port
        // address's word on the B ports).
        const CData own[4] = {intA, intB, fpA, fpB};
        CData* const vec[4] = {c.rf32_idx_a_vec, c.rf32_idx_b_vec, c.rf64_idx_a_vec, c.rf64_idx_b_vec};
        CData* const snap[4] = {c.rf32_idx_a_snap, c.rf32_idx_b_snap, c.rf64_idx_a_snap, c.rf64_idx_b_snap};
        CData* const dbg[4] = {c.rf32_idx_a_dbg, c.rf32_idx_b_dbg, c.rf64_idx_a_dbg, c.rf64_idx_b_dbg};
        const bool dbgHere = bit(c.ocd_bsel_rf, k);
        for (int p = 0; p < 4; ++p) {
            const CData dbgIndex = (p & 1) ? (c.ocd_port_addr >> 2) & 0x1F : c.ocd_rf_index_d & 0x1F;
            const CData taken = dbgHere ? dbgIndex : own[p];
            vec[p][k] = own[p];
            snap[p][k] = own[p] & 0x1F;
            dbg[p][k] = taken;
            words[p] |= IData{own[p] & 0x1Fu} << (5 * k);
            bankIndex[p] |= IData{taken & 0x1Fu} << (5 * k);
        }
        idStep |= unsigned{fetchAdvance} << k;
        memReq |= unsigned{dataEn} << k;
    }
    c.mem_issue_vec = static_cast<CData>(memIssue);
    c.id_step_vec = static_cast<CData>(idStep);
    c.mem_req_vec = static_cast<CData>(memReq);
    c.rf32_idx_a_word = words[0];
    c.rf32_idx_b_word = words[1];
    c.rf64_idx_a_word = words[2];
    c.rf64_idx_b_word = words[3];
    for (int p = 0; p < 4; ++p) c.bank_rf_rd_index[p] = bankIndex[p];
    c.rf_rd_en_vec = static_cast<CData>(rdEn);
    c.rf_read_vec = static_cast<CData>(rdFp);

    // Read enables and status vectors of the banks, as bit vectors of the four harts. Where the
    // debugger selects a bank, its enable is the debugger's for the harts it selects.
    unsigned dataWay = 0, tagWay = 0;
    for (int k = 0; k < 4; ++k) {
        dataWay |= unsigned{(c.refill_data_way[k] & 3) != 0} << k;
        tagWay |= unsigned{(c.refill_tag_way[k] & 3) != 0} << k;
    }
    const unsigned fetchEn = (c.sys_fetch_req_a | c.sys_fetch_req_b | idStep) & 0xFu;
    const unsigned ready =
        (~c.refill_vec_d | c.sys_fetch_req_a | c.csr_hart_ok | idStep) & c.hart_halted & c.hart_run & 0xFu;
    const unsigned ocdAll = c.ocd_active ? 0xFu : 0u;
    const unsigned ocdBankRd = c.ocd_bank_rd ? 0xFu : 0u;
    const auto choose = [](unsigned sel, unsigned debugger, unsigned harts) {
        return ((sel & debugger) | (~sel & harts)) & 0xFu;
    };
    c.bank_rf_rd_en[0] = static_cast<CData>(choose(c.ocd_bsel_rf & ~c.ocd_bsel_rf64, ocdAll, rdEn));  // integer
    c.bank_rf_rd_en[1] = static_cast<CData>(choose(c.ocd_bsel_rf64, ocdAll, rdFp));                   // floating-point
    c.bank_rf_rd_en[2] = static_cast<CData>(choose(c.ocd_bsel_w1024, ocdAll, fetchEn));               // i-cache data
    c.bank_rf_rd_en[3] = static_cast<CData>(choose(c.ocd_bsel_w128, ocdAll, fetchEn));                // i-cache tags
    c.bank_rf_rd_en[4] = static_cast<CData>(choose(c.ocd_bsel_w22, ocdBankRd, memReq));               // d-cache tags
    c.hart_evt_vec = static_cast<CData>(fetchEn);
    c.hart_evt_vec_b = static_cast<CData>(fetchEn);
    c.hart_evt_a = static_cast<CData>(fetchEn | dataWay);
    c.hart_evt_b = static_cast<CData>(fetchEn | tagWay);
    c.hart_evt_halted = static_cast<CData>(ready);
    c.refill_flag_load = static_cast<CData>(ready);
}
