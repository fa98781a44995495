// The perturbation test of the declared activity sets (tools/schedule/designs/*.sets): every
// declared step's block, run in full (runAllBlocks) on a real state S taken from a firmware run and on
// S' = S with every byte outside the step's declared sets (reads, own, writes; bit selects to the bit;
// a conditional read while its condition is 0 left out) taken from another real state T, and on
// S'' = S with every member outside the sets set to a value unlike both S's and T's (so that an input
// missing from a declaration shows even where real states agree on it; once per S, T the next state),
// must write the same bytes to its own and writes in all three, and nothing outside them; the block
// runs up to kEdges times in a row on each (its inputs held), its outputs compared after each run. A failure names the block, the
// states, the output that differs and the member outside the sets that made it differ (found by
// halving the perturbed members), or the member written outside the sets.
//
// The steps are split into kShards tests of their own (every kShards-th step), which CTest runs side by
// side. The table of steps is generated from the declarations (tools/schedule/gen_perturbation.py;
// CTest perturbation_steps_current checks it is current).
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Driver.h"
#include "RomLoader.h"
#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "member_table.h"
#include "perturbation_steps.h"
#include "snapshot_runs.h"
#include "state_layout.h"

namespace {

using vt_perturbation::DeclaredMember;
using vt_perturbation::DeclaredStep;
using vt_state::MemberTable;

using vt_snapshots::Snapshot;
using vt_snapshots::runTo;

// UART 0 receiving (the DMA image, its line high at the first tick, low at the second), UART 1
// receiving (the echo image, the same), SPI master 0 in loop-back in mid-transfer (its input high,
// then low), 32-bit timer 0 running, both
// timer 0s capturing from their pins, GPIO inputs with edge interrupts, the I2C master and slave watching
// their lines, the counter and watchdog counting, an FFT engine at work on the banks' local memory and one
// in its transform (its memory sequencer reading the local RAM), four
// busy harts (their hazards, bank requests and system bus moving), and harts' atomics through their data
// caches (the tag and data arrays' requests moving).
const Snapshot kSnapshots[] = {
    {"dma_uart.srec", 3000, 0, false},        {"dma_uart.srec", 4500, 0, false},
    {"echo1.srec", 5000, 1, false},           {"echo1.srec", 6000, 1, false},
    {"spi_loop.srec", 750, -1, false},        {"spi_loop.srec", 1050, -1, false},
    {"apb_timer_irq.srec", 2500, -1, false},  {"timer_flag.srec", 600, -1, false},
    {"pin_inputs.srec", 1500, -1, true},      {"pin_inputs.srec", 2130, -1, true},
    {"gnss_fft.srec", 30000, -1, false},      {"gnss_fft.srec", 16060, -1, false},
    {"bench_busy4.srec", 3000, -1, false},    {"amo_lrsc_cached.srec", 4000, -1, false},
};


// Runs of a block in a row on each pair of states.
constexpr int kEdges = 64;

std::string label(const Snapshot& s) { return std::string(s.image) + "@" + std::to_string(s.ticks); }

// A byte of the state: its offset, and whether it lies in the top object.
std::uint64_t key(bool top, std::size_t offset) { return (static_cast<std::uint64_t>(top) << 63) | offset; }

using vt_snapshots::base;

// Byte masks of a set of members: the bits of each byte that the set holds.
using Masks = std::unordered_map<std::uint64_t, unsigned char>;

void addMember(Masks& masks, const char* path, int bit) {
    const MemberTable& table = vt_state::memberTable();
    const bool top = std::strncmp(path, "top.", 4) == 0;
    std::vector<std::pair<std::size_t, std::size_t>> r;
    ASSERT_TRUE(table.ranges(path, r)) << "no member " << path << " in the state";
    for (const auto& [b, e] : r) {
        if (bit < 0) {
            for (std::size_t i = b; i < e; ++i) masks[key(top, i)] = 0xFF;
            continue;
        }
        // A bit select: that bit of every element.
        const MemberTable::Entry* entry = table.find(top, b);
        ASSERT_NE(entry, nullptr) << path;
        for (std::size_t at = b; at < e; at += entry->element)
            masks[key(top, at + static_cast<std::size_t>(bit) / 8)] |= static_cast<unsigned char>(1u << (bit % 8));
    }
}

bool conditionHolds(Vtestbench& s, const char* path, int bit) {
    Masks m;
    addMember(m, path, bit);
    for (const auto& [k, mask] : m) {
        const bool top = k >> 63;
        if (base(s, top)[k & ~(1ull << 63)] & mask) return true;
    }
    return false;
}

class Perturbation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        for (const Snapshot& s : kSnapshots) snapshots_.push_back(runTo(s));
        work_ = std::make_unique<Vtestbench>("WORK");
        perturbed_ = std::make_unique<Vtestbench>("PERTURBED");
        probe_ = std::make_unique<Vtestbench>("PROBE");
        for (Vtestbench* m : {work_.get(), perturbed_.get(), probe_.get()}) m->__VlSymsp->runAllBlocks = true;
        layout_ = std::make_unique<vt_state::StateLayout>(*work_, *perturbed_);
        // The members that differ between each ordered pair of states.
        const std::size_t n = snapshots_.size();
        differing_.assign(n * n, {});
        for (std::size_t si = 0; si < n; ++si)
            for (std::size_t ti = 0; ti < n; ++ti)
                for (const MemberTable::Entry& e : vt_state::memberTable().entries())
                    if (ti != si && std::memcmp(base(*snapshots_[si], e.top) + e.begin,
                                                base(*snapshots_[ti], e.top) + e.begin, e.end - e.begin) != 0)
                        differing_[si * n + ti].push_back(&e);
    }
    static void TearDownTestSuite() {
        snapshots_.clear();
        work_.reset();
        perturbed_.reset();
        probe_.reset();
        layout_.reset();
        differing_.clear();
    }

    static void copyState(Vtestbench& to, Vtestbench& from) { vt_snapshots::copyState(*layout_, to, from); }

    // A byte unlike both a and b.
    static unsigned char unlike(unsigned char a, unsigned char b) {
        const unsigned char v = static_cast<unsigned char>(~a);
        return v != b ? v : static_cast<unsigned char>(a ^ 0x55);
    }

    // A member's bytes unlike S's and T's: all 0 where S's value is not 0 and all ones where it is (the
    // value that a test of the whole member tells apart from S's), else, where T's value is that one,
    // each byte unlike both.
    static void foreignValue(unsigned char* to, const unsigned char* s, const unsigned char* t, std::size_t n) {
        bool zero = true;
        for (std::size_t i = 0; i < n && zero; ++i) zero = s[i] == 0;
        const unsigned char fill = zero ? 0xFF : 0x00;
        bool likeT = true;
        for (std::size_t i = 0; i < n && likeT; ++i) likeT = t[i] == fill;
        for (std::size_t i = 0; i < n; ++i) to[i] = likeT ? unlike(s[i], t[i]) : fill;
    }

    // S with the bytes of `take` (member table entries) from T, or with `foreign` a value unlike both
    // S's and T's, but the bits `keep` holds.
    static void mix(Vtestbench& to, Vtestbench& s, Vtestbench& t, const Masks& keep,
                    const std::unordered_set<const MemberTable::Entry*>& kept,
                    const std::vector<const MemberTable::Entry*>& take, bool foreign) {
        copyState(to, s);
        for (const MemberTable::Entry* e : take) {
            unsigned char* d = base(to, e->top);
            const unsigned char* src = base(t, e->top);
            if (!kept.count(e)) {
                if (foreign) {
                    foreignValue(d + e->begin, base(s, e->top) + e->begin, src + e->begin, e->end - e->begin);
                } else {
                    std::memcpy(d + e->begin, src + e->begin, e->end - e->begin);
                }
                continue;
            }
            for (std::size_t i = e->begin; i < e->end; ++i) {
                const unsigned char v = foreign ? unlike(d[i], src[i]) : src[i];
                const auto k = keep.find(key(e->top, i));
                const unsigned char mask = k == keep.end() ? 0 : k->second;
                d[i] = static_cast<unsigned char>((d[i] & mask) | (v & ~mask));
            }
        }
    }

    // The members a set of masks holds bits of.
    static std::unordered_set<const MemberTable::Entry*> touched(const Masks& masks) {
        std::unordered_set<const MemberTable::Entry*> out;
        for (const auto& [k, mask] : masks)
            if (const MemberTable::Entry* e = vt_state::memberTable().find(k >> 63, k & ~(1ull << 63))) out.insert(e);
        return out;
    }

    // The first output bits that differ between two runs, named; empty when none.
    static std::string outputDifference(Vtestbench& a, Vtestbench& b, const Masks& outputs) {
        for (const auto& [k, mask] : outputs) {
            const bool top = k >> 63;
            const std::size_t i = k & ~(1ull << 63);
            const unsigned diff = (base(a, top)[i] ^ base(b, top)[i]) & mask;
            if (diff) {
                std::ostringstream os;
                os << vt_state::memberTable().name(top, i) << " (0x" << std::hex << unsigned(base(a, top)[i]) << " and 0x"
                   << unsigned(base(b, top)[i]) << ")";
                return os.str();
            }
        }
        return {};
    }

    // A byte the block changed outside its own and writes, named; empty when none.
    static std::string writtenOutside(Vtestbench& after, Vtestbench& before, const Masks& outputs) {
        constexpr std::size_t kChunk = 256;
        for (const vt_state::Range& r : layout_->ranges()) {
            const unsigned char* a = base(after, r.top);
            const unsigned char* b = base(before, r.top);
            for (std::size_t c = r.begin; c < r.end; c += kChunk) {
                const std::size_t end = c + kChunk < r.end ? c + kChunk : r.end;
                if (std::memcmp(a + c, b + c, end - c) == 0) continue;
                for (std::size_t i = c; i < end; ++i) {
                    if (a[i] == b[i]) continue;
                    const auto k = outputs.find(key(r.top, i));
                    const unsigned char mask = k == outputs.end() ? 0 : k->second;
                    if ((a[i] ^ b[i]) & ~mask) return vt_state::memberTable().name(r.top, i);
                }
            }
        }
        return {};
    }

    static std::vector<std::unique_ptr<Vtestbench>> snapshots_;
    static std::unique_ptr<Vtestbench> work_;
    static std::unique_ptr<Vtestbench> perturbed_;
    static std::unique_ptr<Vtestbench> probe_;
    static std::unique_ptr<vt_state::StateLayout> layout_;
    static std::vector<std::vector<const MemberTable::Entry*>> differing_;
};

std::vector<std::unique_ptr<Vtestbench>> Perturbation::snapshots_;
std::unique_ptr<Vtestbench> Perturbation::work_;
std::unique_ptr<Vtestbench> Perturbation::perturbed_;
std::unique_ptr<Vtestbench> Perturbation::probe_;
std::unique_ptr<vt_state::StateLayout> Perturbation::layout_;
std::vector<std::vector<const MemberTable::Entry*>> Perturbation::differing_;

// The steps in shards: shard i takes every kShards-th step from step i.
constexpr unsigned kShards = 16;

class PerturbationShard : public Perturbation, public ::testing::WithParamInterface<unsigned> {};

TEST_P(PerturbationShard, EveryDeclaredStepWritesTheSameOutputsWhateverLiesOutsideItsSets) {
    const std::size_t n = snapshots_.size();
    ASSERT_GT(std::size(vt_perturbation::kSteps), 0u);
    const std::vector<MemberTable::Entry>& entries = vt_state::memberTable().entries();
    for (std::size_t index = GetParam(); index < std::size(vt_perturbation::kSteps); index += kShards) {
        const DeclaredStep& step = vt_perturbation::kSteps[index];
        SCOPED_TRACE(step.block);
        Masks outputs;
        Masks fixed;  // every declared bit but the conditional reads
        std::vector<const DeclaredMember*> conditional;
        for (unsigned i = step.first; i < step.first + step.count; ++i) {
            const DeclaredMember& m = vt_perturbation::kMembers[i];
            if (m.kind != vt_perturbation::kRead) addMember(outputs, m.path, m.bit);
            if (m.cond) {
                conditional.push_back(&m);
                addMember(fixed, m.cond, m.condBit);
            } else {
                addMember(fixed, m.path, m.bit);
            }
        }
        int failures = 0;
        // Every ordered pair of real states.
        for (std::size_t si = 0; si < n && failures < 3; ++si) {
            for (std::size_t ti = 0; ti < n && failures < 3; ++ti) {
                if (ti == si) continue;
                Vtestbench& s = *snapshots_[si];
                Vtestbench& t = *snapshots_[ti];
                // The bits S' keeps: the declared ones, a conditional read while its condition holds in S.
                Masks keep = fixed;
                for (const DeclaredMember* m : conditional)
                    if (conditionHolds(s, m->cond, m->condBit)) addMember(keep, m->path, m->bit);
                const std::unordered_set<const MemberTable::Entry*> kept = touched(keep);
                // Whether a kept member has bits outside the kept ones (that differ between S and T: `differ`).
                auto partly = [&](const MemberTable::Entry& e, bool differ) {
                    for (std::size_t i = e.begin; i < e.end; ++i) {
                        const auto k = keep.find(key(e.top, i));
                        const unsigned char mask = k == keep.end() ? 0 : k->second;
                        const unsigned char bits = differ ? base(s, e.top)[i] ^ base(t, e.top)[i] : 0xFF;
                        if (bits & ~mask) return true;
                    }
                    return false;
                };
                // The members whose bytes S' takes from T (those that differ and are not all kept), and
                // those S'' sets apart (every member not all kept).
                std::vector<const MemberTable::Entry*> fromT;
                for (const MemberTable::Entry* e : differing_[si * n + ti])
                    if (!kept.count(e) || partly(*e, true)) fromT.push_back(e);
                std::vector<const MemberTable::Entry*> apart;
                for (const MemberTable::Entry& e : entries)
                    if (!kept.count(&e) || partly(e, false)) apart.push_back(&e);
                for (const bool foreign : {false, true}) {
                    // Foreign values once per state S (with the next state as T): they need no other
                    // pair to reach every byte outside the sets.
                    if (failures >= 3 || (foreign && ti != (si + 1) % n)) break;
                    const std::vector<const MemberTable::Entry*>& take = foreign ? apart : fromT;
                    const std::string states = label(kSnapshots[si]) +
                                               (foreign ? " with the other bytes unlike its own and those of "
                                                        : " with the other bytes of ") +
                                               label(kSnapshots[ti]);
                    copyState(*work_, s);
                    mix(*perturbed_, s, t, keep, kept, take, foreign);
                    copyState(*probe_, *perturbed_);
                    // The block's edges one after another, its inputs held: an input it samples only at
                    // some edges of its own sequence (a bit-rate tick, a shift edge) is reached too.
                    std::string differs;
                    int edges = 0;
                    while (differs.empty() && edges < kEdges) {
                        step.run(work_->__VlSymsp);
                        step.run(perturbed_->__VlSymsp);
                        ++edges;
                        differs = outputDifference(*work_, *perturbed_, outputs);
                    }

                    std::string outside = writtenOutside(*work_, s, outputs);
                    if (outside.empty()) outside = writtenOutside(*perturbed_, *probe_, outputs);
                    if (!outside.empty()) {
                        ADD_FAILURE() << step.block << " on " << states << " writes " << outside
                                      << ", which is in neither its own nor its writes";
                        ++failures;
                        continue;
                    }
                    if (differs.empty()) continue;
                    ++failures;
                    // Halve the taken members until one alone moves the outputs.
                    std::vector<const MemberTable::Entry*> suspects = take;
                    auto moves = [&](const std::vector<const MemberTable::Entry*>& subset) {
                        mix(*probe_, s, t, keep, kept, subset, foreign);
                        for (int e = 0; e < edges; ++e) step.run(probe_->__VlSymsp);
                        return !outputDifference(*work_, *probe_, outputs).empty();
                    };
                    while (suspects.size() > 1) {
                        const std::vector<const MemberTable::Entry*> low(suspects.begin(),
                                                                          suspects.begin() + suspects.size() / 2);
                        const std::vector<const MemberTable::Entry*> high(suspects.begin() + suspects.size() / 2,
                                                                           suspects.end());
                        if (moves(low)) suspects = low;
                        else if (moves(high)) suspects = high;
                        else break;  // only members of both halves together move them
                    }
                    std::string culprit;
                    for (const MemberTable::Entry* e : suspects) {
                        if (!culprit.empty()) culprit += ", ";
                        culprit += e->name;
                        if (culprit.size() > 400) break;
                    }
                    ADD_FAILURE() << step.block << " on " << states << ": its output " << differs << " differs after "
                                  << edges << (edges == 1 ? " run" : " runs") << "; the block reads " << culprit
                                  << ", which its declared sets leave out";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, PerturbationShard, ::testing::Range(0u, kShards));

}  // namespace
