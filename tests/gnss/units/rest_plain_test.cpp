// The command and register block's edge (what the pass runs: at rest in place with its outputs
// partly kept, else on a copy of its registers) against its plain form (unit_cmd_regs_edge_plain:
// always a copy, every step tested, every value formed) on seeded random unit states: the GNSS
// state equal after each. Half the states are brought to rest (no command, scans, adders and
// post-processing idle, the commands' and scans' strobes low), a quarter to one condition short of
// it (which must take the busy edge), the others left busy or held in reset; before the edge each state's computed values are formed from its registers, as the last
// edge would have left them.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gnss/gnss_fixture.h"

namespace {

std::vector<unsigned char> save(const GnssState& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(&s);
    return std::vector<unsigned char>(p, p + sizeof s);
}

// Where two saved states first differ: the unit and the byte within it, or the byte of the rest.
std::string first_difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                             std::size_t units) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        std::string where = "GnssState byte " + std::to_string(i);
        if (i >= units && i < units + sizeof(GnssState::units)) {
            where = "unit " + std::to_string((i - units) / sizeof(GnssUnitState)) + " byte " +
                    std::to_string((i - units) % sizeof(GnssUnitState));
        }
        return where + ": the block " + std::to_string(a[i]) + ", the plain form " + std::to_string(b[i]);
    }
    return "";
}

// The conditions of an edge at rest, taken into a random state.
void bring_to_rest(Core& c, GnssUnitState& g, int u, std::mt19937& rng) {
    c.unit_cmd_valid[u >> 1] = static_cast<CData>(c.unit_cmd_valid[u >> 1] & ~(1u << (u & 1)));
    const CData snapshot = g.chan_snapshot_req;
    auto* strobes = reinterpret_cast<unsigned char*>(static_cast<GnssUnitCmdRegs*>(&g));
    std::memset(strobes + offsetof(GnssUnitCmdRegs, chan_idx_load), 0,
                offsetof(GnssUnitCmdRegs, seq_wb_sw_go) + 1 - offsetof(GnssUnitCmdRegs, chan_idx_load));
    g.chan_snapshot_req = snapshot & 1;
    g.chan_wb_factor_wr = g.seq_a_rate_wr = g.seq_a_sum_go = g.seq_b_sum_go = g.seq_wb_post_go = 0;
    g.seq_a_auto_angle_go = g.seq_a_auto_wa_go = g.seq_b_auto_mac_go = g.seq_b_auto_wb_go = 0;
    g.seq_a_scan_state = g.seq_a_pending = g.seq_b_scan_state = g.seq_b_pending = 0;
    g.seq_a_sum_idle = g.seq_b_sum_idle = g.seq_wb_post_idle = 1;
    // Each post-processing machine idle: nothing to do (off, or at state 0 with no result), its
    // multiply idle, no strobe, armed.
    g.seq_angle_post_ok = rng() & 1;
    g.seq_angle_post_state = static_cast<CData>(g.seq_angle_post_state & ~7u);
    g.seq_angle_result_valid = 0;
    g.seq_angle_mul32_state = static_cast<CData>(g.seq_angle_mul32_state & ~7u);
    g.seq_angle_post_strobe = 0;
    g.seq_angle_post_arm = 1;
    g.seq_mac_post_ok = rng() & 1;
    g.seq_mac_post_state = static_cast<CData>(g.seq_mac_post_state & ~7u);
    g.seq_mac_result_valid = 0;
    g.seq_mac_mul32_state = static_cast<CData>(g.seq_mac_mul32_state & ~7u);
    g.seq_mac_post_strobe = 0;
    g.seq_mac_post_arm = 1;
}

// One condition of the rest undone (a state next to one at rest, which must take the busy edge).
void spoil_rest(Core& c, GnssUnitState& g, int u, std::mt19937& rng) {
    const auto one = [&rng]() { return static_cast<CData>(1 + rng() % 7); };
    auto* regs = reinterpret_cast<unsigned char*>(static_cast<GnssUnitCmdRegs*>(&g));
    switch (rng() % 12) {
    case 0: c.unit_cmd_valid[u >> 1] = static_cast<CData>(c.unit_cmd_valid[u >> 1] | (1u << (u & 1))); break;
    case 1: {  // a command's or scan's strobe
        const std::size_t first = offsetof(GnssUnitCmdRegs, chan_idx_load);
        const std::size_t n = offsetof(GnssUnitCmdRegs, seq_wb_sw_go) + 1 - first;
        std::size_t i = rng() % n;
        if (first + i == offsetof(GnssUnitCmdRegs, chan_snapshot_req)) ++i;
        regs[first + i] = 1;
        break;
    }
    case 2: {
        CData* const strobes[] = {&g.chan_wb_factor_wr, &g.seq_a_rate_wr, &g.seq_a_sum_go, &g.seq_b_sum_go,
                                  &g.seq_wb_post_go, &g.seq_a_auto_angle_go, &g.seq_a_auto_wa_go,
                                  &g.seq_b_auto_mac_go, &g.seq_b_auto_wb_go};
        *strobes[rng() % 9] = 1;
        break;
    }
    case 3: {
        CData* const scans[] = {&g.seq_a_scan_state, &g.seq_a_pending, &g.seq_b_scan_state, &g.seq_b_pending};
        *scans[rng() % 4] = one();
        break;
    }
    case 4: {
        CData* const idles[] = {&g.seq_a_sum_idle, &g.seq_b_sum_idle, &g.seq_wb_post_idle};
        *idles[rng() % 3] = 0;
        break;
    }
    case 5: g.seq_angle_post_ok = 1, g.seq_angle_post_state = one(); break;
    case 6: g.seq_mac_post_ok = 1, g.seq_mac_result_valid = 1; break;
    case 7: g.seq_angle_mul32_state = one(); break;
    case 8: g.seq_mac_mul32_state = one(); break;
    case 9: g.seq_angle_post_strobe = 1; break;
    case 10: g.seq_mac_post_arm = 0; break;
    default: g.seq_angle_post_arm = 0; break;
    }
}

class UnitRestPlainForm : public ::testing::Test, public GnssModel {};

TEST_F(UnitRestPlainForm, TheBlocksEdgeLeavesTheStateThePlainFormLeaves) {
    constexpr unsigned kSeed = 20261230;
    constexpr int kTrials = 4000;
    std::mt19937 rng(kSeed);
    int rests = 0, resets = 0;
    const GnssState& gnss = c;
    const std::size_t units = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&gnss.units[0]) -
                                                       reinterpret_cast<const unsigned char*>(&gnss));
    for (int t = 0; t < kTrials; ++t) {
        const int u = t % 8;
        GnssUnitState& g = unit(u);
        // A random unit, its hart's command inputs and stream word.
        auto* bytes = reinterpret_cast<unsigned char*>(&g);
        for (std::size_t i = 0; i < sizeof g; ++i) bytes[i] = static_cast<unsigned char>(rng());
        c.unit_cmd_valid[u >> 1] = static_cast<CData>(rng() & 3);
        c.unit_stream_word[u >> 1][u & 1] = (static_cast<QData>(rng()) << 32) | rng();
        c.unit_stream_word_valid[u >> 1] = static_cast<CData>(rng() & 3);
        // The registers that index the channels hold a channel number, as every writer keeps them.
        g.seq_a_auto_chan &= 7;
        g.seq_b_auto_chan &= 7;
        // 0: held in reset, 1: busy, 2 and 3: one condition short of rest, else at rest.
        const unsigned kind = rng() % 8;
        c.unit_rstn[u] = kind != 0;
        if (kind >= 2) bring_to_rest(c, g, u, rng);
        if (kind == 2 || kind == 3) spoil_rest(c, g, u, rng);
        unit_cmd_regs_outputs(c, u);  // the computed values as the last edge formed them
        ASSERT_EQ(unit_cmd_regs_at_rest(c, u), kind >= 4) << "trial " << t;
        rests += kind >= 4;
        resets += kind == 0;

        const std::vector<unsigned char> before = save(c);
        kCmdRegs[u](syms);
        const std::vector<unsigned char> block = save(c);
        std::memcpy(static_cast<GnssState*>(&c), before.data(), before.size());
        unit_cmd_regs_edge_plain(c, u);
        ASSERT_EQ(first_difference(block, save(c), units), "") << "trial " << t << " (unit " << u << ", "
                                                         << (kind == 0 ? "reset" : kind == 1 ? "busy" : kind < 4 ? "next to rest" : "at rest")
                                                         << ") of seed " << kSeed;
    }
    EXPECT_GT(rests, kTrials / 3);
    EXPECT_GT(resets, kTrials / 20);
}

}  // namespace
