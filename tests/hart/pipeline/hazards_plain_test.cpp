// The harts' hazard step in its lane form (hart_hazards_eval, what the pass runs) against its plain
// form (hart_hazards_plain, one hart at a time) on seeded random inputs: the whole core state equal
// after each. The inputs keep what the lane form assumes (flags 0 or 1, the codes it tests for
// "not 0" below 0x80); each trial draws how often a flag is 1, so that the long conjunctions of the
// rules (the execute advance, the fetch start) come out both ways, and the indices from a small
// range at times, so that the write-port conflict and the debugger's override are hit.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "hart/control_codes.h"
#include "hart/hart_hazards.h"
#include "hart_fixture.h"

namespace {

using Core = Vtestbench_processor_core;

// The core's state structs, as bytes.
struct CoreState {
    std::vector<unsigned char> bytes;
};

template <typename S>
void save_part(const Core& c, std::vector<unsigned char>& out) {
    static_assert(std::is_trivially_copyable<S>::value, "a state struct is plain data");
    const auto* p = reinterpret_cast<const unsigned char*>(static_cast<const S*>(&c));
    out.insert(out.end(), p, p + sizeof(S));
}
template <typename S>
void load_part(Core& c, const unsigned char*& in) {
    std::memcpy(static_cast<S*>(&c), in, sizeof(S));
    in += sizeof(S);
}

CoreState save(const Core& c) {
    CoreState s;
    save_part<HartPipelineState>(c, s.bytes);
    save_part<HartDatapathState>(c, s.bytes);
    save_part<MemAccessState>(c, s.bytes);
    save_part<CoreMemPortState>(c, s.bytes);
    save_part<SystemBlockState>(c, s.bytes);
    save_part<CoreControlState>(c, s.bytes);
    save_part<OcdState>(c, s.bytes);
    save_part<FpuState>(c, s.bytes);
    return s;
}
void load(Core& c, const CoreState& s) {
    const unsigned char* in = s.bytes.data();
    load_part<HartPipelineState>(c, in);
    load_part<HartDatapathState>(c, in);
    load_part<MemAccessState>(c, in);
    load_part<CoreMemPortState>(c, in);
    load_part<SystemBlockState>(c, in);
    load_part<CoreControlState>(c, in);
    load_part<OcdState>(c, in);
    load_part<FpuState>(c, in);
}

// Where two saved states first differ: the struct and the byte within it.
std::string first_difference(const CoreState& a, const CoreState& b) {
    static const std::pair<const char*, std::size_t> kParts[] = {
        {"HartPipelineState", sizeof(HartPipelineState)}, {"HartDatapathState", sizeof(HartDatapathState)},
        {"MemAccessState", sizeof(MemAccessState)},       {"CoreMemPortState", sizeof(CoreMemPortState)},
        {"SystemBlockState", sizeof(SystemBlockState)},   {"CoreControlState", sizeof(CoreControlState)},
        {"OcdState", sizeof(OcdState)},                   {"FpuState", sizeof(FpuState)}};
    std::size_t base = 0;
    for (const auto& part : kParts) {
        for (std::size_t i = 0; i < part.second; ++i) {
            if (a.bytes[base + i] != b.bytes[base + i]) {
                return std::string(part.first) + " byte " + std::to_string(i) + ": lane form " +
                       std::to_string(a.bytes[base + i]) + ", plain form " + std::to_string(b.bytes[base + i]);
            }
        }
        base += part.second;
    }
    return "";
}

class Draw {
public:
    explicit Draw(unsigned seed) : rng_(seed) {}
    unsigned any(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }
    // A new trial: how often a flag is 1 (1/2, 3/4, 7/8 or 15/16) and a hold (a flag whose 1 stops
    // a stage) the same, or, in a running trial, holds seldom and other flags mostly 1; whether
    // indices are small.
    void trial() {
        oneIn_ = 2u << any(4);
        running_ = any(2) == 0;
        small_ = any(2) == 0;
    }
    CData flag() { return any(running_ ? 16 : oneIn_) != 0 ? 1 : 0; }
    CData hold() { return running_ ? (any(16) == 0 ? 1 : 0) : flag(); }
    CData hold_byte() { return running_ && any(8) != 0 ? 0 : byte(); }
    CData code() { return any(2) ? 0 : static_cast<CData>(any(16)); }  // a decoded code, often 0
    CData index() { return static_cast<CData>(small_ ? any(4) : any(256)); }
    CData byte() { return static_cast<CData>(any(256)); }
    CData sparse() { return any(2) ? 0 : byte(); }  // a selection that is mostly none
    IData word() { return static_cast<IData>(rng_()); }

private:
    std::mt19937 rng_;
    unsigned oneIn_ = 2;
    bool running_ = false;
    bool small_ = false;
};

#define FLAGS(X)                                                                                          \
    X(mem_local) X(mem_sc) X(mem_bank) X(ex_fp_state_use) X(ex_rs1_ready) X(ex_rs2_ready)                 \
    X(ex_frs1_ready) X(ex_frs2_ready) X(ex_frs3_ready) X(commit_gate_q) X(mem_stage_load)                \
    X(mem_stage_load_b) X(id_fp_src) X(id_fstore) X(ise_permit) X(multicycle_idle) X(run_permit)          \
    X(ex_frd_write) X(ex_fp_src) X(mem_permit) X(ctl_q_a) X(ctl_q_b) X(ctl_q_c) X(ex_custom)              \
    X(jalr_rs1_clear_q) X(ex_redirect) X(step_flag_q) X(id_valid_q) X(id_load_q) X(irq_commit)           \
    X(irq_entry_q) X(mem_stage_done) X(exc_commit) X(exc_entry_q) X(ex_apb_req) X(hold_flag_q)            \
    X(rf_wr_en)
#define HOLDS(X)                                                                                          \
    X(mem_valid) X(fpu_state_q) X(ex_fma_hold_q) X(ex_fma_hold) X(mem_fp_write) X(mem_bank_ok)           \
    X(fp_wr_en_q) X(wb_zero_b) X(mem_fence_i) X(branch_not_taken) X(mem_req_done) X(irq_accept)           \
    X(trap_entry) X(exc_valid) X(mem_redirect) X(ex_csr) X(pipe_hold_q) X(id_jump_reg) X(trap_park_q)     \
    X(mac_fill_done) X(mem_load_misaligned) X(mem_store_misaligned) X(fault_kill) X(mem_zero_a)           \
    X(rf_rw_clash_q)
#define CODES(X) X(ex_load_type) X(ex_store_type) X(mem_req_store_type) X(mem_amo_op) X(ex_req_be)
#define INDICES(X) X(rf_rd_index_a) X(rf_rd_index_b) X(fp_rd_index_a_q) X(fp_rd_index_b_q) X(rf_wr_index) X(id_rs2_index)
#define BYTES(X) X(adv_hist) X(mac_state) X(refill_data_way) X(refill_tag_way) X(ex_funct7)
#define HOLD_BYTES(X) X(fpu_busy) X(startup_seq)
#define VECTORS(X)                                                                                        \
    X(apb_req_ready) X(mem_ctl_flags) X(hart_flag_vec) X(hart_start_vec)  \
    X(user_mode) X(sys_fetch_req_a) X(sys_fetch_req_b) X(refill_vec_d) X(csr_hart_ok) X(hart_run)         \
    X(ocd_active) X(ocd_bank_rd) X(ocd_rf_index_d)
#define SELECTS(X) X(ocd_bsel_rf) X(ocd_bsel_rf64) X(ocd_bsel_w1024) X(ocd_bsel_w128) X(ocd_bsel_w22)

void draw_inputs(Core& c, Draw& d) {
    d.trial();
    for (int k = 0; k < 4; ++k) {
#define PER_HART(member, how) c.member[k] = d.how();
#define FLAG(member) PER_HART(member, flag)
#define HOLD(member) PER_HART(member, hold)
#define HOLD_BYTE(member) PER_HART(member, hold_byte)
#define CODE(member) PER_HART(member, code)
#define INDEX(member) PER_HART(member, index)
#define BYTE(member) PER_HART(member, byte)
        FLAGS(FLAG)
        HOLDS(HOLD)
        HOLD_BYTES(HOLD_BYTE)
        CODES(CODE)
        INDICES(INDEX)
        BYTES(BYTE)
        c.id_instr[k] = d.word();
        // The multiply and divide codes often, among any others.
        static const CData kOps[] = {decode::kAluMul, decode::kAluDiv};
        c.ex_alu_op[k] = d.any(2) ? kOps[d.any(2)] : d.byte();
    }
#define VECTOR(member) c.member = d.byte();
#define SELECT(member) c.member = d.sparse();
    VECTORS(VECTOR)
    c.hart_halted = d.any(4) ? 0xF : d.byte();  // bit k: hart k may run
    c.sys_hart_hold = d.hold_byte();
    SELECTS(SELECT)
    c.ocd_port_addr = d.word();
}

TEST(HazardsPlainForm, TheLaneFormLeavesTheStateThePlainFormLeaves) {
    auto top = std::make_unique<Vtestbench>("TOP");
    Core& c = top->__VlSymsp->core;
    constexpr unsigned kSeed = 20261230;
    constexpr int kTrials = 20000;
    Draw d(kSeed);
    int advanced = 0, fetched = 0, conflicts = 0, overridden = 0;
    for (int t = 0; t < kTrials; ++t) {
        draw_inputs(c, d);
        const CoreState before = save(c);
        hart_hazards_eval(c);
        const CoreState lanes = save(c);
        advanced += c.ex_advance[0];
        fetched += c.id_step[0];
        conflicts += c.rf_wr_conflict[0];
        overridden += (c.ocd_bsel_rf & 1) != 0;
        load(c, before);
        hart_hazards_plain(c);
        const CoreState plain = save(c);
        ASSERT_EQ(first_difference(lanes, plain), "") << "trial " << t << " of seed " << kSeed;
    }
    // The draws reach both ways of the rules that gate the most (hart 0 counted).
    EXPECT_GT(advanced, kTrials / 10);
    EXPECT_LT(advanced, kTrials - kTrials / 50);
    EXPECT_GT(fetched, kTrials / 20);
    EXPECT_GT(conflicts, kTrials / 10);
    EXPECT_GT(overridden, kTrials / 10);
}

}  // namespace
