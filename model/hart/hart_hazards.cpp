// Register-index hazards, stage hand-over terms and register-file read ports of the four harts:
// the per-hart half of the core's combinational hazard and bus-arbitration block.
#include "hart/hart_hazards.h"
#include "hart/control_codes.h"

#include <cstdint>

#include "Vtestbench__Syms.h"
#include "frame/bits.h"

namespace {

// Four harts at once (frame/bits.h): the rules below are the per-hart rules written on
// lane words.
using hart_lanes::kOnes;
using hart_lanes::Lanes;
using hart_lanes::load;
using hart_lanes::store;

// 1 in each lane that is not 0, and 1 in each lane that is 0, for lanes below 0x80 (fields masked to
// at most seven bits): no lane's sum carries into the next.
inline Lanes nz7(Lanes x) { return ((x + 0x7F7F7F7Fu) >> 7) & kOnes; }
inline Lanes zero7(Lanes x) { return ((0x80808080u - x) >> 7) & kOnes; }
// A decoded code of the four harts that is not 0: the access types and atomic operation codes are
// below 16 as the decode table and the stages that copy it store them.
inline Lanes on(const CData (&a)[4]) { return nz7(load(a)); }
// A single-bit flag of the four harts: every block that writes these arrays stores 0 or 1 (a
// comparison or logic term, a lane word of these rules, or another such flag), so the bytes are
// the lanes as they stand. Multi-bit fields go through `on`.
inline Lanes flag(const CData (&a)[4]) { return load(a); }
inline Lanes no(Lanes b) { return b ^ kOnes; }
// Lane by lane: a where the selecting lane is 1, else b.
inline Lanes pick(Lanes sel, Lanes a, Lanes b) { return b ^ ((a ^ b) & (sel * 0xFFu)); }
// The same for lanes of 0 and 1 in a and b: their difference is bit 0 of each lane.
inline Lanes pick_flag(Lanes sel, Lanes a, Lanes b) { return b ^ ((a ^ b) & sel); }
// Bits 3:0 of a per-hart vector as lanes, and back.
constexpr Lanes spread_bits(unsigned v) { return (v & 1u) | ((v & 2u) << 7) | ((v & 4u) << 14) | ((v & 8u) << 21); }
constexpr struct BitLanes {
    Lanes of[16];
    constexpr BitLanes() : of() {
        for (unsigned v = 0; v < 16; ++v) of[v] = spread_bits(v);
    }
} kBitLanes;
inline Lanes from_bits(unsigned v) { return kBitLanes.of[v & 0xFu]; }
// Lanes of 0 and 1 (every term these rules form) gathered into bits 3:0: the multiply's partial
// products land on distinct bits, lane k's at bit 24 + k, and none above bit 27. (The per-hart
// vectors this block writes have no other writer, so their bits 7:4 are 0 from the state's reset
// on: they are stored whole.)
inline CData to_bits(Lanes b) { return static_cast<CData>((b * 0x01020408u) >> 24); }
// 1 in each lane where two lane words of fields below 0x80 are equal.
inline Lanes same7(Lanes a, Lanes b) { return zero7(a ^ b); }
// The four harts' five-bit fields of a lane word (cut to five bits) packed hart by hart, hart k at
// bits 5k+4:5k.
inline IData pack5(Lanes v) {
    IData word = 0;
    for (int k = 0; k < 4; ++k) word |= ((v >> (8 * k)) & 0x1Fu) << (5 * k);
    return word;
}

// Terms of the hazard rules that the bank read ports take on (as stored, lanes of 0 and 1).
struct PortTerms {
    Lanes fetchAdvance;  // id_step
    Lanes dataEn;        // mem_req
    unsigned rdEn;       // rf_rd_en_vec
    unsigned rdFp;       // rf_read_vec
    Lanes idx[4];        // rf32_idx_a_vec, rf32_idx_b_vec, rf64_idx_a_vec, rf64_idx_b_vec
};

// Stage advance, hand-over terms, read indices and next values of the four harts.
[[gnu::always_inline]] inline PortTerms hart_hazards(Vtestbench_processor_core& c) {
    const Lanes halted = from_bits(c.hart_halted);  // 1: the hart may run
    const Lanes sysHold = from_bits(c.sys_hart_hold);
    const Lanes lsAccess = nz7(load(c.ex_load_type) | load(c.ex_store_type));

    // Rule 1: execute-stage advance (the operand interlock).
    // (A term that is 1 where any of several multi-bit bytes is not 0 tests their OR once.)
    // A load or store does not enter the memory stage in the clock a store-conditional issues: the
    // store-conditional leaves its line invalid a few clocks later, and the access must read the
    // line's tags after that, not before. No instruction enters it in the clock an atomic to the
    // bank memory reads its word: the memory stage keeps the atomic's request for its write in the
    // next clock.
    // (The stalls and holds are gathered first and negated once: no(a) & no(b) is no(a | b).)
    const Lanes stalled = nz7((load(c.fpu_busy) & 0x03030303u) | flag(c.fpu_state_q))
                          | (flag(c.mem_valid)
                             & ((on(c.mem_req_store_type) & flag(c.mem_local) & on(c.ex_load_type))
                                | (flag(c.mem_sc) & lsAccess) | (on(c.mem_amo_op) & flag(c.mem_bank))))
                          | flag(c.ex_fma_hold_q) | flag(c.ex_fma_hold)
                          | ((flag(c.mem_fp_write) | flag(c.mem_bank_ok) | flag(c.fp_wr_en_q))
                             & flag(c.ex_fp_state_use));
    const Lanes opsReady = no(stalled) & flag(c.ex_rs1_ready) & flag(c.ex_rs2_ready) & flag(c.ex_frs1_ready)
                           & flag(c.ex_frs2_ready) & flag(c.ex_frs3_ready);
    const Lanes advance =
        (opsReady | no(flag(c.commit_gate_q))) & no(flag(c.wb_zero_b) | flag(c.mem_fence_i) | sysHold);
    store(c.ex_advance, advance);

    // Rule 2: hand-over terms.
    const Lanes issueGo = flag(c.commit_gate_q) & flag(c.mem_stage_load) & advance;
    const Lanes moveGo = flag(c.mem_stage_load_b) & advance;
    const Lanes correctGo = advance & flag(c.branch_not_taken);
    const Lanes noKill = no(flag(c.mem_req_done) | correctGo);
    const Lanes plainMove = moveGo & no(flag(c.branch_not_taken) | flag(c.mem_req_done));
    const Lanes newWordGo = plainMove & flag(c.id_fp_src);
    const Lanes intNewGo = plainMove & (no(flag(c.id_fp_src)) | flag(c.id_fstore));
    const Lanes acceptA = no(flag(c.irq_accept) | flag(c.trap_entry) | flag(c.exc_valid) | flag(c.mem_redirect))
                          & flag(c.commit_gate_q) & (no(flag(c.ise_permit) & flag(c.multicycle_idle)) | advance);
    const Lanes acceptB = flag(c.multicycle_idle) & flag(c.ise_permit) & flag(c.run_permit) & advance;
    store(c.ex_to_mem, issueGo);
    store(c.ex_advance_c, moveGo);
    store(c.ex_advance_b, correctGo);
    store(c.ex_free, noKill);
    store(c.id_read_a, newWordGo);
    store(c.id_read_new, intNewGo);
    store(c.ex_to_mem_valid, acceptA);
    store(c.ex_advance_d, acceptB);
    c.mem_issue_vec = to_bits(lsAccess & no(flag(c.ex_csr)) & issueGo);
    store(c.m_apb_en, no(from_bits(c.apb_req_ready)) | issueGo);
    store(c.m_fp_en, (flag(c.ex_frd_write) | flag(c.ex_fp_src)) & issueGo);
    store(c.m_aux_en, pick_flag(flag(c.mem_fence_i), from_bits(c.mem_ctl_flags) & no(sysHold), issueGo));
    store(c.m_load_en,
          (flag(c.mem_req_done) & halted & from_bits(c.hart_flag_vec) & flag(c.pipe_hold_q)) | issueGo);
    const Lanes kill = flag(c.trap_entry);
    const Lanes permit = flag(c.mem_permit);
    const Lanes blocked = flag(c.mem_redirect) | kill;
    // The multiply and divide operation codes (five bits).
    const Lanes isMul = same7(load(c.ex_alu_op), decode::kAluMul * kOnes);
    const Lanes isDiv = same7(load(c.ex_alu_op), decode::kAluDiv * kOnes);
    // Each pending flag: with the permit, set by its operation's issue unless already pending,
    // redirected or killed; without it, kept unless killed. The terms shared by the three are formed once.
    const Lanes start = permit & issueGo & no(blocked);
    const Lanes keep = no(permit | kill);
    const auto pending = [start, keep](Lanes q, Lanes op) { return (start & op & no(q)) | (keep & q); };
    store(c.mul_pend_next, pending(flag(c.ctl_q_a), isMul));
    store(c.div_pend_next, pending(flag(c.ctl_q_b), isDiv));
    store(c.ise_pend_next, pending(flag(c.ctl_q_c), flag(c.ex_custom)));

    // Rule 9: fetch terms.
    const Lanes fetchTerm = ((flag(c.jalr_rs1_clear_q) & zero7(load(c.adv_hist) & 0x03030303u))
                             | no(flag(c.id_jump_reg) & moveGo) | flag(c.ex_redirect) | correctGo)
                            & flag(c.step_flag_q);
    const Lanes idValid = flag(c.id_valid_q);
    const Lanes fetchGo = idValid & fetchTerm;
    const Lanes trapEnter = noKill & moveGo & fetchGo;
    const Lanes fetchAdvance = acceptB & halted & zero7(load(c.startup_seq) & 0x07070707u) & fetchTerm;
    const Lanes fetchStart = (no(idValid) | fetchAdvance) & acceptB & halted;
    store(c.id_ready, fetchTerm);
    store(c.id_ready_b, fetchGo);
    store(c.id_to_ex_b, moveGo & fetchGo);
    store(c.id_to_ex, trapEnter);
    store(c.id_busy, trapEnter | flag(c.ex_fma_hold));
    store(c.id_step, fetchAdvance);
    store(c.id_step_b, fetchStart);
    c.id_step_vec = to_bits(fetchAdvance);
    store(c.fetch_hold,
          (flag(c.id_load_q) & from_bits(c.hart_start_vec) & no(flag(c.trap_park_q))) | kill | fetchStart);

    // Data-cache tag read of the hart (also the datapath's tag capture strobe).
    const Lanes dataEn = flag(c.mac_fill_done)
                         | (issueGo & lsAccess & no(flag(c.ex_csr)) & zero7(load(c.mac_state) & 0x07070707u));
    store(c.mem_req, dataEn);
    c.mem_req_vec = to_bits(dataEn);

    // Rule 10: trap-pending and flag-pair next values.
    store(c.fp_flag_next_a, pick_flag(flag(c.irq_commit), flag(c.irq_entry_q) | flag(c.mem_stage_done),
                                 flag(c.irq_entry_q) & no(trapEnter)));
    store(c.fp_flag_next_b, pick_flag(flag(c.exc_commit), flag(c.exc_entry_q) | flag(c.mem_stage_done),
                                 flag(c.exc_entry_q) & no(trapEnter)));
    const Lanes apbSel = from_bits(c.apb_req_ready);
    const Lanes holdQ = flag(c.pipe_hold_q);
    const Lanes idleHeld = no(nz7((load(c.ex_load_type) & 0x03030303u) | load(c.ex_req_be)) & issueGo
                              & flag(c.ex_apb_req) & acceptA);
    const Lanes idleFree = apbSel
                           & ((flag(c.hold_flag_q) | flag(c.irq_accept) | flag(c.trap_entry)
                                 | flag(c.mem_load_misaligned) | flag(c.mem_store_misaligned) | flag(c.fault_kill)
                                 | flag(c.mem_zero_a))
                              | from_bits(c.user_mode));
    store(c.apb_idle_next, pick_flag(holdQ, idleHeld, idleFree));
    // hold_flag_q is the register of this rule's value (0 or 1): 0 while held, else the flag where
    // the bridge is ready and 1 where it is not.
    store(c.apb_ack_next, no((apbSel & no(flag(c.hold_flag_q))) | holdQ));

    // Rule 3: decode read indices (the floating-point sources of the arriving instruction).
    Lanes rs1 = 0;
    Lanes rs2 = 0;
    for (int k = 0; k < 4; ++k) {
        rs1 |= ((c.id_instr[k] >> 15) & 0x1Fu) << (8 * k);
        rs2 |= ((c.id_instr[k] >> 20) & 0x1Fu) << (8 * k);
    }
    const Lanes takeNew = no(flag(c.fp_wr_en_q)) | newWordGo;
    const Lanes decRs1 = pick(takeNew, rs1, load(c.fp_rd_index_a_q));
    const Lanes decRs2 = pick(takeNew, rs2, load(c.fp_rd_index_b_q));
    store(c.rf_rd_idx_a, decRs1);
    store(c.rf_rd_idx_b, decRs2);
    // Rule 4: integer register-file read indices; the floating-point ones: the held ones during a
    // fused multiply-add's hold, else the decode indices with the third source (funct7) on port B
    // while the hold begins.
    const Lanes intRs1 = pick(intNewGo, rs1, load(c.rf_rd_index_a));
    const Lanes intRs2 = pick(intNewGo, load(c.id_rs2_index) & 0x1F1F1F1Fu, load(c.rf_rd_index_b));
    store(c.rf32_port_a_idx, intRs1);
    store(c.rf32_port_b_idx, intRs2);
    const Lanes rs3 = (load(c.ex_funct7) >> 2) & 0x1F1F1F1Fu;
    const Lanes fmaHoldQ = flag(c.ex_fma_hold_q);
    const Lanes fpRs1 = pick(fmaHoldQ, load(c.fp_rd_index_a_q), decRs1);
    const Lanes fpRs2 = pick(fmaHoldQ, load(c.fp_rd_index_b_q), pick(flag(c.ex_fma_hold), rs3, decRs2));

    // Rule 5: local read enables.
    const CData rdEn = to_bits(flag(c.rf_rw_clash_q) | intNewGo);
    const CData rdFp = to_bits(flag(c.ex_fma_hold_q) | flag(c.fp_wr_en_q) | flag(c.ex_fma_hold) | newWordGo);
    c.rf_rd_en_vec = rdEn;
    c.rf_read_vec = rdFp;

    // Rule 6: the register-write stage writes a register that a port reads now.
    const Lanes wrIndex = load(c.rf_wr_index);
    store(c.rf_wr_conflict, flag(c.rf_wr_en) & (same7(intRs1, wrIndex) | same7(intRs2, wrIndex)));

    return PortTerms{fetchAdvance, dataEn, rdEn, rdFp, {intRs1, intRs2, fpRs1, fpRs2}};
}

// Bank read indices, read enables and the per-hart status vectors, from all four harts.
[[gnu::always_inline]] inline void bank_read_ports(Vtestbench_processor_core& c, const PortTerms& t) {
    // Read indices of the four ports (integer A, integer B, floating-point A, floating-point B) as
    // the harts form them, packed and unpacked again; the bank indices take the debugger's index
    // where it selects a hart's register files.
    const Lanes dbgSel = from_bits(c.ocd_bsel_rf);
    const Lanes dbgRf1 = (c.ocd_rf_index_d & 0x1Fu) * kOnes;
    const Lanes dbgRf2 = ((c.ocd_port_addr >> 2) & 0x1Fu) * kOnes;
    const Lanes dbg[4] = {pick(dbgSel, dbgRf1, t.idx[0]), pick(dbgSel, dbgRf2, t.idx[1]), pick(dbgSel, dbgRf1, t.idx[2]),
                          pick(dbgSel, dbgRf2, t.idx[3])};
    store(c.rf32_idx_a_vec, t.idx[0]);
    store(c.rf32_idx_b_vec, t.idx[1]);
    store(c.rf64_idx_a_vec, t.idx[2]);
    store(c.rf64_idx_b_vec, t.idx[3]);
    store(c.rf32_idx_a_snap, t.idx[0] & 0x1F1F1F1Fu);
    store(c.rf32_idx_b_snap, t.idx[1] & 0x1F1F1F1Fu);
    store(c.rf64_idx_a_snap, t.idx[2] & 0x1F1F1F1Fu);
    store(c.rf64_idx_b_snap, t.idx[3] & 0x1F1F1F1Fu);
    c.rf32_idx_a_word = pack5(t.idx[0]);
    c.rf32_idx_b_word = pack5(t.idx[1]);
    c.rf64_idx_a_word = pack5(t.idx[2]);
    c.rf64_idx_b_word = pack5(t.idx[3]);
    store(c.rf32_idx_a_dbg, dbg[0]);
    store(c.rf32_idx_b_dbg, dbg[1]);
    store(c.rf64_idx_a_dbg, dbg[2]);
    store(c.rf64_idx_b_dbg, dbg[3]);
    for (int p = 0; p < 4; ++p) c.bank_rf_rd_index[p] = pack5(dbg[p]);

    // Read enables and status vectors, four harts at once as bit vectors; where the debugger
    // selects a bank, the bank's enable is the debugger's.
    const unsigned idStep = to_bits(t.fetchAdvance);
    const unsigned memReq = to_bits(t.dataEn);
    const unsigned dataWay = to_bits(nz7(load(c.refill_data_way) & 0x03030303u));
    const unsigned tagWay = to_bits(nz7(load(c.refill_tag_way) & 0x03030303u));
    const unsigned fetchEn = (c.sys_fetch_req_a | c.sys_fetch_req_b | idStep) & 0xFu;
    const unsigned ready = (~c.refill_vec_d | c.sys_fetch_req_a | c.csr_hart_ok | idStep) & c.hart_halted
                           & c.hart_run & 0xFu;
    const unsigned ocdAll = c.ocd_active ? 0xFu : 0u;
    const unsigned ocdBankRd = c.ocd_bank_rd ? 0xFu : 0u;
    const unsigned fpSel = c.ocd_bsel_rf64;
    const auto pick_bits = [](unsigned sel, unsigned a, unsigned b) { return ((sel & a) | (~sel & b)) & 0xFu; };
    c.bank_rf_rd_en[0] = static_cast<CData>(pick_bits(c.ocd_bsel_rf & ~fpSel, ocdAll, t.rdEn));
    c.bank_rf_rd_en[1] = static_cast<CData>(pick_bits(fpSel, ocdAll, t.rdFp));
    c.bank_rf_rd_en[2] = static_cast<CData>(pick_bits(c.ocd_bsel_w1024, ocdAll, fetchEn));
    c.bank_rf_rd_en[3] = static_cast<CData>(pick_bits(c.ocd_bsel_w128, ocdAll, fetchEn));
    c.bank_rf_rd_en[4] = static_cast<CData>(pick_bits(c.ocd_bsel_w22, ocdBankRd, memReq));
    c.hart_evt_vec = static_cast<CData>(fetchEn);
    c.hart_evt_vec_b = static_cast<CData>(fetchEn);
    c.hart_evt_a = static_cast<CData>(fetchEn | dataWay);
    c.hart_evt_b = static_cast<CData>(fetchEn | tagWay);
    c.hart_evt_halted = static_cast<CData>(ready);
    c.refill_flag_load = static_cast<CData>(ready);
}

}  // namespace

void hart_hazards_eval(Vtestbench_processor_core& c) {
    bank_read_ports(c, hart_hazards(c));
}
