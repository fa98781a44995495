// Register-index hazards, stage hand-over terms and register-file read ports of the four harts:
// the per-hart half of the core's combinational hazard and bus-arbitration block.
#include "hart/hart_hazards.h"
#include "hart/control_codes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <simde/x86/sse2.h>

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
// A lane word as the low element of a vector, and a byte-wise select of vectors by lanes of 0 and 1.
inline simde__m128i lanes_vector(Lanes v) { return simde_mm_cvtsi32_si128(static_cast<int>(v)); }
inline simde__m128i select_bytes(simde__m128i sel, simde__m128i a, simde__m128i b) {
    return simde_mm_xor_si128(b, simde_mm_and_si128(simde_mm_xor_si128(a, b), simde_mm_sub_epi8(simde_mm_setzero_si128(), sel)));
}

// Terms of the hazard rules that the bank read ports take on (as stored, lanes of 0 and 1).
struct PortTerms {
    Lanes fetchAdvance;  // id_step
    Lanes dataEn;        // mem_req
    unsigned rdEn;       // rf_rd_en_vec
    unsigned rdFp;       // rf_read_vec
    simde__m128i idx;    // rf32_idx_a_vec, rf32_idx_b_vec, rf64_idx_a_vec, rf64_idx_b_vec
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
    // The multiply and divide operation codes, both compared at once.
    const simde__m128i aluOp = lanes_vector(load(c.ex_alu_op));
    const std::uint64_t opHits = static_cast<std::uint64_t>(simde_mm_cvtsi128_si64(simde_mm_cmpeq_epi8(
        simde_mm_unpacklo_epi32(aluOp, aluOp),
        simde_mm_set_epi32(0, 0, static_cast<int>(decode::kAluDiv * kOnes), static_cast<int>(decode::kAluMul * kOnes)))));
    const Lanes isMul = static_cast<Lanes>(opHits) & kOnes;
    const Lanes isDiv = static_cast<Lanes>(opHits >> 32) & kOnes;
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

    // Rules 3 and 4 with the index words of the four harts as the elements of vectors (one vector
    // element is one per-hart byte array): the arriving instruction's source fields, the held indices.
    static_assert(sizeof c.id_instr == sizeof(simde__m128i), "four harts' words in one vector");
    static_assert(offsetof(HartPipelineState, rf_rd_index_b) == offsetof(HartPipelineState, rf_rd_index_a) + 4
                      && offsetof(HartPipelineState, fp_rd_index_a_q) == offsetof(HartPipelineState, rf_rd_index_a) + 8
                      && offsetof(HartPipelineState, fp_rd_index_b_q) == offsetof(HartPipelineState, rf_rd_index_a) + 12
                      && offsetof(HartDatapathState, rf_rd_idx_b) == offsetof(HartDatapathState, rf_rd_idx_a) + 4
                      && offsetof(HartDatapathState, rf32_port_a_idx) == offsetof(HartDatapathState, rf_rd_idx_a) + 8
                      && offsetof(HartDatapathState, rf32_port_b_idx) == offsetof(HartDatapathState, rf_rd_idx_a) + 12,
                  "held and decode indices side by side");
    const simde__m128i five = simde_mm_set1_epi32(0x1F);
    const simde__m128i instr = simde_mm_loadu_si128(reinterpret_cast<const simde__m128i*>(c.id_instr));
    const simde__m128i fields = simde_mm_packs_epi32(simde_mm_and_si128(simde_mm_srli_epi32(instr, 15), five),
                                                     simde_mm_and_si128(simde_mm_srli_epi32(instr, 20), five));
    const simde__m128i word = simde_mm_packus_epi16(fields, fields);  // rs1, rs2, rs1, rs2
    const simde__m128i held = simde_mm_loadu_si128(reinterpret_cast<const simde__m128i*>(c.rf_rd_index_a));  // integer A, B, FP A, B

    // Rule 3: decode read indices (floating-point sources of the arriving instruction), and rule 4:
    // integer register-file read indices: [decode A, decode B, integer A, integer B].
    const Lanes takeNew = no(flag(c.fp_wr_en_q)) | newWordGo;
    const simde__m128i sel = simde_mm_unpacklo_epi64(simde_mm_unpacklo_epi32(lanes_vector(takeNew), lanes_vector(takeNew)),
                                                     simde_mm_unpacklo_epi32(lanes_vector(intNewGo), lanes_vector(intNewGo)));
    const simde__m128i fresh =
        simde_mm_unpacklo_epi64(word, simde_mm_unpacklo_epi32(word, lanes_vector(load(c.id_rs2_index) & 0x1F1F1F1Fu)));
    const simde__m128i dec = select_bytes(sel, fresh, simde_mm_shuffle_epi32(held, SIMDE_MM_SHUFFLE(1, 0, 3, 2)));
    simde_mm_storeu_si128(reinterpret_cast<simde__m128i*>(c.rf_rd_idx_a), dec);
    // Floating-point read indices: the held ones during a fused multiply-add's hold, else the
    // decode indices with the third source (funct7) on port B while the hold begins.
    const simde__m128i rs3 = simde_mm_slli_si128(lanes_vector((load(c.ex_funct7) >> 2) & 0x1F1F1F1Fu), 4);
    const simde__m128i withRs3 = select_bytes(simde_mm_slli_si128(lanes_vector(flag(c.ex_fma_hold)), 4), rs3, dec);
    const Lanes fmaHoldQ = flag(c.ex_fma_hold_q);
    const simde__m128i fp = select_bytes(simde_mm_unpacklo_epi32(lanes_vector(fmaHoldQ), lanes_vector(fmaHoldQ)),
                                         simde_mm_srli_si128(held, 8), withRs3);
    const simde__m128i intIdx = simde_mm_srli_si128(dec, 8);
    const simde__m128i ports = simde_mm_unpacklo_epi64(intIdx, fp);  // integer A, B, FP A, B

    // Rule 5: local read enables.
    const CData rdEn = to_bits(flag(c.rf_rw_clash_q) | intNewGo);
    const CData rdFp = to_bits(flag(c.ex_fma_hold_q) | flag(c.fp_wr_en_q) | flag(c.ex_fma_hold) | newWordGo);
    c.rf_rd_en_vec = rdEn;
    c.rf_read_vec = rdFp;

    // Rule 6: the register-write stage writes a register that a port reads now.
    const simde__m128i wrIndex = lanes_vector(load(c.rf_wr_index));
    const std::uint64_t hits = static_cast<std::uint64_t>(
        simde_mm_cvtsi128_si64(simde_mm_cmpeq_epi8(intIdx, simde_mm_unpacklo_epi32(wrIndex, wrIndex))));
    store(c.rf_wr_conflict, flag(c.rf_wr_en) & static_cast<Lanes>(hits | (hits >> 32)));

    return PortTerms{fetchAdvance, dataEn, rdEn, rdFp, ports};
}

// The four ports' index lanes as one vector, port p in bytes 4p+3:4p.
inline simde__m128i port_vector(const Lanes (&idx)[4]) {
    const simde__m128i ab = simde_mm_unpacklo_epi32(simde_mm_cvtsi32_si128(static_cast<int>(idx[0])),
                                                    simde_mm_cvtsi32_si128(static_cast<int>(idx[1])));
    const simde__m128i cd = simde_mm_unpacklo_epi32(simde_mm_cvtsi32_si128(static_cast<int>(idx[2])),
                                                    simde_mm_cvtsi32_si128(static_cast<int>(idx[3])));
    return simde_mm_unpacklo_epi64(ab, cd);
}
// Each port's four five-bit fields (bytes already cut to five bits) packed into its word, lane k at
// bits 5k+4:5k: two multiply-adds of neighbours (lane pairs, then pair words), no sum above 16 bits.
inline simde__m128i pack_fields5(simde__m128i fields) {
    const simde__m128i zero = simde_mm_setzero_si128();
    const simde__m128i pairStep = simde_mm_set1_epi32(1 | (32 << 16));
    const simde__m128i lo = simde_mm_madd_epi16(simde_mm_unpacklo_epi8(fields, zero), pairStep);
    const simde__m128i hi = simde_mm_madd_epi16(simde_mm_unpackhi_epi8(fields, zero), pairStep);
    return simde_mm_madd_epi16(simde_mm_packs_epi32(lo, hi), simde_mm_set1_epi32(1 | (1024 << 16)));
}

// The index vectors, their snapshots, packed words, the debugger's override and the bank's indices
// lie side by side, one port after the other.
static_assert(offsetof(HartDatapathState, rf32_idx_b_vec) == offsetof(HartDatapathState, rf32_idx_a_vec) + 4
                  && offsetof(HartDatapathState, rf64_idx_a_vec) == offsetof(HartDatapathState, rf32_idx_a_vec) + 8
                  && offsetof(HartDatapathState, rf64_idx_b_vec) == offsetof(HartDatapathState, rf32_idx_a_vec) + 12
                  && offsetof(HartDatapathState, rf32_idx_b_word) == offsetof(HartDatapathState, rf32_idx_a_word) + 4
                  && offsetof(HartDatapathState, rf64_idx_a_word) == offsetof(HartDatapathState, rf32_idx_a_word) + 8
                  && offsetof(HartDatapathState, rf64_idx_b_word) == offsetof(HartDatapathState, rf32_idx_a_word) + 12
                  && offsetof(HartDatapathState, rf32_idx_b_dbg) == offsetof(HartDatapathState, rf32_idx_a_dbg) + 4
                  && offsetof(HartDatapathState, rf64_idx_a_dbg) == offsetof(HartDatapathState, rf32_idx_a_dbg) + 8
                  && offsetof(HartDatapathState, rf64_idx_b_dbg) == offsetof(HartDatapathState, rf32_idx_a_dbg) + 12
                  && offsetof(HartDatapathState, rf32_idx_b_snap) == offsetof(HartDatapathState, rf32_idx_a_snap) + 4
                  && offsetof(HartDatapathState, rf64_idx_a_snap) == offsetof(HartDatapathState, rf32_idx_a_snap) + 8
                  && offsetof(HartDatapathState, rf64_idx_b_snap) == offsetof(HartDatapathState, rf32_idx_a_snap) + 12
                  && sizeof(HartDatapathState::bank_rf_rd_index) == 16,
              "four ports' indices in one vector");
inline void store_ports(CData (&first)[4], simde__m128i v) { simde_mm_storeu_si128(reinterpret_cast<simde__m128i*>(first), v); }
inline void store_ports(IData& first, simde__m128i v) { simde_mm_storeu_si128(reinterpret_cast<simde__m128i*>(&first), v); }

// Bank read indices, read enables and the per-hart status vectors, from all four harts.
[[gnu::always_inline]] inline void bank_read_ports(Vtestbench_processor_core& c, const PortTerms& t) {
    // Read indices of the four ports (integer A, integer B, floating-point A, floating-point B),
    // and the debugger's index where it takes a hart's register files.
    const unsigned dbgSelVec = c.ocd_bsel_rf & 0xFu;
    const simde__m128i idx = t.idx;
    const simde__m128i fields5 = simde_mm_set1_epi8(0x1F);
    const simde__m128i snap = simde_mm_and_si128(idx, fields5);
    const simde__m128i words = pack_fields5(snap);
    store_ports(c.rf32_idx_a_vec, idx);
    store_ports(c.rf32_idx_a_snap, snap);
    store_ports(c.rf32_idx_a_word, words);
    if (dbgSelVec == 0) {
        // The harts keep all their ports: the bank indices are the harts' own.
        store_ports(c.rf32_idx_a_dbg, idx);
        store_ports(c.bank_rf_rd_index[0], words);
    } else {
        const Lanes dbgRf2 = ((c.ocd_port_addr >> 2) & 0x1Fu) * kOnes;
        const Lanes dbgRf1 = (c.ocd_rf_index_d & 0x1Fu) * kOnes;
        const Lanes dbgSel = from_bits(dbgSelVec);
        const Lanes own[4] = {static_cast<Lanes>(simde_mm_cvtsi128_si32(idx)),
                              static_cast<Lanes>(simde_mm_cvtsi128_si32(simde_mm_srli_si128(idx, 4))),
                              static_cast<Lanes>(simde_mm_cvtsi128_si32(simde_mm_srli_si128(idx, 8))),
                              static_cast<Lanes>(simde_mm_cvtsi128_si32(simde_mm_srli_si128(idx, 12)))};
        const Lanes dbg[4] = {pick(dbgSel, dbgRf1, own[0]), pick(dbgSel, dbgRf2, own[1]),
                              pick(dbgSel, dbgRf1, own[2]), pick(dbgSel, dbgRf2, own[3])};
        const simde__m128i dbgIdx = port_vector(dbg);
        store_ports(c.rf32_idx_a_dbg, dbgIdx);
        store_ports(c.bank_rf_rd_index[0], pack_fields5(simde_mm_and_si128(dbgIdx, fields5)));
    }

    // Read enables and status vectors, four harts at once as bit vectors.
    const unsigned idStep = to_bits(t.fetchAdvance);
    const unsigned memReq = to_bits(t.dataEn);
    const unsigned dataWay = to_bits(nz7(load(c.refill_data_way) & 0x03030303u));
    const unsigned tagWay = to_bits(nz7(load(c.refill_tag_way) & 0x03030303u));
    const unsigned fetchEn = (c.sys_fetch_req_a | c.sys_fetch_req_b | idStep) & 0xFu;
    const unsigned ready = (~c.refill_vec_d | c.sys_fetch_req_a | c.csr_hart_ok | idStep) & c.hart_halted
                           & c.hart_run & 0xFu;
    // The five enables (integer, floating-point, i-cache data, i-cache tags, d-cache tags) and the
    // fetch and snapshot vectors lie side by side: bytes 7:0 as one word, the last two as a pair.
    std::uint64_t enables;
    // The debugger's other four bank selects lie side by side: one word.
    static_assert(offsetof(OcdState, ocd_bsel_w1024) == offsetof(OcdState, ocd_bsel_rf64) + 1
                      && offsetof(OcdState, ocd_bsel_w128) == offsetof(OcdState, ocd_bsel_rf64) + 2
                      && offsetof(OcdState, ocd_bsel_w22) == offsetof(OcdState, ocd_bsel_rf64) + 3,
                  "the debugger's bank selects side by side");
    std::uint32_t otherSel;
    std::memcpy(&otherSel,
                reinterpret_cast<const unsigned char*>(static_cast<const OcdState*>(&c)) + offsetof(OcdState, ocd_bsel_rf64),
                sizeof otherSel);
    if ((dbgSelVec | otherSel) == 0) {
        // The debugger selects no port: every enable is the harts' own.
        enables = static_cast<std::uint64_t>(fetchEn) * 0x0101010001010000ull
                  | (static_cast<std::uint64_t>(dataWay) << 56) | (static_cast<std::uint64_t>(memReq) << 32)
                  | (t.rdFp << 8) | t.rdEn;
    } else {
        const unsigned ocdAll = c.ocd_active ? 0xFu : 0u;
        const unsigned ocdBankRd = c.ocd_bank_rd ? 0xFu : 0u;
        const unsigned fpSel = c.ocd_bsel_rf64;
        const unsigned intDbg = dbgSelVec & ~fpSel;
        const auto pick_bits = [](unsigned sel, unsigned a, unsigned b) { return ((sel & a) | (~sel & b)) & 0xFu; };
        enables = static_cast<std::uint64_t>(fetchEn) * 0x0001010000000000ull
                  | (static_cast<std::uint64_t>(fetchEn | dataWay) << 56)
                  | (static_cast<std::uint64_t>(pick_bits(c.ocd_bsel_w22, ocdBankRd, memReq)) << 32)
                  | (pick_bits(c.ocd_bsel_w128, ocdAll, fetchEn) << 24) | (pick_bits(c.ocd_bsel_w1024, ocdAll, fetchEn) << 16)
                  | (pick_bits(fpSel, ocdAll, t.rdFp) << 8) | pick_bits(intDbg, ocdAll, t.rdEn);
    }
    static_assert(offsetof(HartDatapathState, hart_evt_vec) == offsetof(HartDatapathState, bank_rf_rd_en) + 5
                      && offsetof(HartDatapathState, hart_evt_vec_b) == offsetof(HartDatapathState, bank_rf_rd_en) + 6
                      && offsetof(HartDatapathState, hart_evt_a) == offsetof(HartDatapathState, bank_rf_rd_en) + 7
                      && offsetof(HartDatapathState, hart_evt_b) == offsetof(HartDatapathState, bank_rf_rd_en) + 8
                      && offsetof(HartDatapathState, hart_evt_halted) == offsetof(HartDatapathState, bank_rf_rd_en) + 9,
                  "the enables and status vectors side by side");
    unsigned char* const run = reinterpret_cast<unsigned char*>(static_cast<HartDatapathState*>(&c))
                               + offsetof(HartDatapathState, bank_rf_rd_en);
    const std::uint16_t tail = static_cast<std::uint16_t>((fetchEn | tagWay) | (ready << 8));
    std::memcpy(run, &enables, sizeof enables);
    std::memcpy(run + 8, &tail, sizeof tail);
    c.refill_flag_load = static_cast<CData>(ready);
}

}  // namespace

void hart_hazards_eval(Vtestbench_processor_core& c) {
    bank_read_ports(c, hart_hazards(c));
}
