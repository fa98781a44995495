// The perturbation test of the declared activity sets (tools/schedule/designs/*.sets): every
// declared step's block, run in full (runAllBlocks) on a real state S taken from a firmware run and on
// S' = S with every byte outside the step's declared sets (reads, own, writes; bit selects to the bit;
// a conditional read while its condition is 0 left out) taken from another real state T, and on
// S'' = S with every member outside the sets set to a value unlike both S's and T's (so that an input
// missing from a declaration shows even where real states agree on it; once per S, T the next state),
// must write the same bytes to its own and writes in all three, and nothing outside them; the block
// runs up to kEdges times in a row on each (its inputs held), its outputs compared after each run
// (until the block turns on a conditional read's condition). A read that counts only in a condition no
// real state holds is reached by S turned over: S with one declared member turned over (a zero made 1,
// anything else cleared; one state per member), against its S''. A failure names the block, the states,
// the output that differs and the member outside the sets that made it differ (found by halving the
// perturbed members), or the member written outside the sets.
//
// The steps are split into kShards tests of their own (every kShards-th step), which CTest runs side by
// side. The table of steps is generated from the declarations (tools/schedule/gen_perturbation.py;
// CTest perturbation_steps_current checks it is current).
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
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
#include "page_tags.h"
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
// busy harts (their hazards, bank requests and system bus moving), harts' atomics through their data
// caches (the tag and data arrays' requests moving), the four timers frozen by a debugger's stop, and
// hart 1 entering a trap.
bool timersFrozen(const Vtestbench& m) {
    const Vtestbench__Syms& s = *m.__VlSymsp;
    return (s.core.ocd_freeze & 1) && (s.apb0.timer32[0].en & 1) && (s.apb0.timer32[0].freeze_en & 1);
}
bool hart1EntersATrap(const Vtestbench& m) { return m.__VlSymsp->core.exc_entry_q[1] != 0; }

const Snapshot kSnapshots[] = {
    {"dma_uart.srec", 3000, 0, false},        {"dma_uart.srec", 4500, 0, false},
    {"echo1.srec", 5000, 1, false},           {"echo1.srec", 6000, 1, false},
    {"spi_loop.srec", 750, -1, false},        {"spi_loop.srec", 1050, -1, false},
    {"apb_timer_irq.srec", 2500, -1, false},  {"timer_flag.srec", 600, -1, false},
    {"pin_inputs.srec", 1500, -1, true},      {"pin_inputs.srec", 2130, -1, true},
    {"gnss_fft.srec", 30000, -1, false},      {"gnss_fft.srec", 16060, -1, false},
    {"bench_busy4.srec", 3000, -1, false},    {"amo_lrsc_cached.srec", 4000, -1, false},
    {"freeze_traps.srec", 600, -1, false, timersFrozen, "timers frozen"},
    {"freeze_traps.srec", 600, -1, false, hart1EntersATrap, "hart 1 enters a trap"},
};


// Runs of a block in a row on each pair of states.
constexpr int kEdges = 64;

std::string label(const Snapshot& s) {
    std::string out = std::string(s.image) + "@" + std::to_string(s.ticks);
    if (s.until) out += std::string("+ (") + s.what + ")";
    return out;
}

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

// Whether any bit of a member (or of its bit select) is set. The member's bytes and masks are found
// once per member: a block's runs ask for its conditions after every run.
bool conditionHolds(Vtestbench& s, const char* path, int bit) {
    static std::unordered_map<std::string, std::vector<std::pair<std::uint64_t, unsigned char>>> known;
    const std::string name = std::string(path) + "#" + std::to_string(bit);
    auto found = known.find(name);
    if (found == known.end()) {
        Masks m;
        addMember(m, path, bit);
        found = known.emplace(name, std::vector<std::pair<std::uint64_t, unsigned char>>(m.begin(), m.end())).first;
    }
    for (const auto& [k, mask] : found->second) {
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
        foreign_ = std::make_unique<Vtestbench>("FOREIGN");
        std::vector<Vtestbench*> models = {work_.get(), perturbed_.get(), probe_.get(), foreign_.get()};
        for (Vtestbench* m : models) m->__VlSymsp->runAllBlocks = true;
        for (const auto& s : snapshots_) models.push_back(s.get());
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
        // Last: from here on the megabytes of ROM and RAM are copied and compared only where they moved.
        tags_ = std::make_unique<vt_state::PageTags>(*layout_, models);
    }
    static void TearDownTestSuite() {
        tags_.reset();
        snapshots_.clear();
        work_.reset();
        perturbed_.reset();
        probe_.reset();
        foreign_.reset();
        layout_.reset();
        differing_.clear();
    }

    static void copyState(Vtestbench& to, Vtestbench& from) { tags_->copy(to, from); }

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
            if (!kept.count(e) && !foreign) {
                tags_->copyStretch(to, t, e->top, e->begin, e->end);
                continue;
            }
            tags_->written(to, e->top, e->begin, e->end);
            if (!kept.count(e)) {
                foreignValue(d + e->begin, base(s, e->top) + e->begin, src + e->begin, e->end - e->begin);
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
        std::string found;
        tags_->eachStretchThatMayDiffer(after, before, [&](bool top, std::size_t begin, std::size_t end) {
            const unsigned char* a = base(after, top);
            const unsigned char* b = base(before, top);
            for (std::size_t c = begin; c < end && found.empty(); c += kChunk) {
                const std::size_t to = c + kChunk < end ? c + kChunk : end;
                if (std::memcmp(a + c, b + c, to - c) == 0) continue;
                for (std::size_t i = c; i < to; ++i) {
                    if (a[i] == b[i]) continue;
                    const auto k = outputs.find(key(top, i));
                    const unsigned char mask = k == outputs.end() ? 0 : k->second;
                    if ((a[i] ^ b[i]) & ~mask) {
                        found = vt_state::memberTable().name(top, i);
                        break;
                    }
                }
            }
        });
        return found;
    }

    // Whether a kept member has bits outside the kept ones (that differ between S and T, when given).
    static bool partly(const Masks& keep, const MemberTable::Entry& e, Vtestbench* s, Vtestbench* t) {
        for (std::size_t i = e.begin; i < e.end; ++i) {
            const auto k = keep.find(key(e.top, i));
            const unsigned char mask = k == keep.end() ? 0 : k->second;
            const unsigned char bits = s ? base(*s, e.top)[i] ^ base(*t, e.top)[i] : 0xFF;
            if (bits & ~mask) return true;
        }
        return false;
    }

    // The members a foreign mix sets apart: every member not all kept.
    static std::vector<const MemberTable::Entry*> apartOf(const Masks& keep,
                                                          const std::unordered_set<const MemberTable::Entry*>& kept) {
        std::vector<const MemberTable::Entry*> out;
        for (const MemberTable::Entry& e : vt_state::memberTable().entries())
            if (!kept.count(&e) || partly(keep, e, nullptr, nullptr)) out.push_back(&e);
        return out;
    }

    // A member's kept bits turned over: where they are all 0, the lowest kept bit of each element set
    // (a flag, stored as 0 or 1, becomes 1; a field becomes 1), else all of them cleared. Says what
    // changed (empty when no bit of the member is kept).
    static std::string turnOver(Vtestbench& m, const MemberTable::Entry& e, const Masks& keep) {
        unsigned char* d = base(m, e.top);
        bool zero = true, any = false;
        for (std::size_t i = e.begin; i < e.end; ++i) {
            const auto k = keep.find(key(e.top, i));
            if (k == keep.end() || !k->second) continue;
            any = true;
            if (d[i] & k->second) zero = false;
        }
        if (!any) return {};
        for (std::size_t at = e.begin; at < e.end; at += e.element) {
            bool set = false;
            for (std::size_t i = at; i < at + e.element && i < e.end; ++i) {
                const auto k = keep.find(key(e.top, i));
                if (k == keep.end()) continue;
                if (!zero) {
                    d[i] = static_cast<unsigned char>(d[i] & ~k->second);
                } else if (!set) {
                    d[i] = static_cast<unsigned char>(d[i] | (k->second & -k->second));
                    set = true;
                }
            }
        }
        return "its declared bits of " + e.name + (zero ? " set to 1" : " cleared");
    }

    // The block run up to kEdges times in a row (its inputs held) on S and on S mixed with T (the
    // members `take` from T, or set apart from both S's and T's values when `foreign`), its outputs
    // compared after each run: an input it samples only at some edges of its own sequence (a bit-rate
    // tick, a shift edge) is reached too. The runs end where the block has turned on the condition of
    // a conditional read that S's does not hold (`dormant`): from there on the block may read it. A
    // failure names the member outside the sets that moved the outputs (found by halving the taken
    // members), or the byte written outside own and writes. `mixed`, when given, is that mix already
    // made. Returns whether it failed.
    static bool failsOn(const DeclaredStep& step, const Masks& outputs, const Masks& keep,
                        const std::unordered_set<const MemberTable::Entry*>& kept,
                        const std::vector<const DeclaredMember*>& dormant, Vtestbench& s, Vtestbench& t,
                        const std::vector<const MemberTable::Entry*>& take, bool foreign, const std::string& states,
                        Vtestbench* mixed = nullptr) {
        copyState(*work_, s);
        if (mixed) {
            copyState(*perturbed_, *mixed);
        } else {
            mix(*perturbed_, s, t, keep, kept, take, foreign);
            copyState(*probe_, *perturbed_);
            mixed = probe_.get();
        }
        std::string differs;
        int edges = 0;
        bool awake = false;
        while (differs.empty() && !awake && edges < kEdges) {
            step.run(work_->__VlSymsp);
            step.run(perturbed_->__VlSymsp);
            ++edges;
            differs = outputDifference(*work_, *perturbed_, outputs);
            for (const DeclaredMember* m : dormant)
                awake = awake || conditionHolds(*work_, m->cond, m->condBit) != m->condNot;
        }

        std::string outside = writtenOutside(*work_, s, outputs);
        if (outside.empty()) outside = writtenOutside(*perturbed_, *mixed, outputs);
        if (!outside.empty()) {
            ADD_FAILURE() << step.block << " on " << states << " writes " << outside
                          << ", which is in neither its own nor its writes";
            return true;
        }
        if (differs.empty()) return false;
        // Halve the taken members until one alone moves the outputs.
        std::vector<const MemberTable::Entry*> suspects = take;
        auto moves = [&](const std::vector<const MemberTable::Entry*>& subset) {
            mix(*probe_, s, t, keep, kept, subset, foreign);
            for (int e = 0; e < edges; ++e) step.run(probe_->__VlSymsp);
            return !outputDifference(*work_, *probe_, outputs).empty();
        };
        while (suspects.size() > 1) {
            const std::vector<const MemberTable::Entry*> low(suspects.begin(), suspects.begin() + suspects.size() / 2);
            const std::vector<const MemberTable::Entry*> high(suspects.begin() + suspects.size() / 2, suspects.end());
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
        ADD_FAILURE() << step.block << " on " << states << ": its output " << differs << " differs after " << edges
                      << (edges == 1 ? " run" : " runs") << "; the block reads " << culprit
                      << ", which its declared sets leave out";
        return true;
    }

    static std::vector<std::unique_ptr<Vtestbench>> snapshots_;
    static std::unique_ptr<Vtestbench> work_;
    static std::unique_ptr<Vtestbench> perturbed_;
    static std::unique_ptr<Vtestbench> probe_;
    static std::unique_ptr<Vtestbench> foreign_;
    static std::unique_ptr<vt_state::StateLayout> layout_;
    static std::vector<std::vector<const MemberTable::Entry*>> differing_;
    static std::unique_ptr<vt_state::PageTags> tags_;
};

std::vector<std::unique_ptr<Vtestbench>> Perturbation::snapshots_;
std::unique_ptr<Vtestbench> Perturbation::work_;
std::unique_ptr<Vtestbench> Perturbation::perturbed_;
std::unique_ptr<Vtestbench> Perturbation::probe_;
std::unique_ptr<Vtestbench> Perturbation::foreign_;
std::unique_ptr<vt_state::StateLayout> Perturbation::layout_;
std::vector<std::vector<const MemberTable::Entry*>> Perturbation::differing_;
std::unique_ptr<vt_state::PageTags> Perturbation::tags_;

// The steps in shards: shard i takes every kShards-th step from step i.
constexpr unsigned kShards = 16;

class PerturbationShard : public Perturbation, public ::testing::WithParamInterface<unsigned> {};

TEST_P(PerturbationShard, EveryDeclaredStepWritesTheSameOutputsWhateverLiesOutsideItsSets) {
    const std::size_t n = snapshots_.size();
    ASSERT_GT(std::size(vt_perturbation::kSteps), 0u);
    for (std::size_t si = 0; si < n; ++si) {
        const bool reached = !kSnapshots[si].until || kSnapshots[si].until(*snapshots_[si]);
        ASSERT_TRUE(reached) << label(kSnapshots[si]) << ": the run never got there";
    }
    for (std::size_t index = GetParam(); index < std::size(vt_perturbation::kSteps); index += kShards) {
        const DeclaredStep& step = vt_perturbation::kSteps[index];
        SCOPED_TRACE(step.block);
        Masks outputs;
        Masks fixed;   // every declared bit but the conditional reads
        Masks inputs;  // the reads, own and conditions (what a turn-over may change; not the writes alone)
        std::vector<const DeclaredMember*> conditional;
        for (unsigned i = step.first; i < step.first + step.count; ++i) {
            const DeclaredMember& m = vt_perturbation::kMembers[i];
            if (m.kind != vt_perturbation::kRead) addMember(outputs, m.path, m.bit);
            if (m.kind != vt_perturbation::kWrite) addMember(inputs, m.path, m.bit);
            if (m.cond) addMember(inputs, m.cond, m.condBit);
            if (m.cond) {
                conditional.push_back(&m);
                addMember(fixed, m.cond, m.condBit);
            } else {
                addMember(fixed, m.path, m.bit);
            }
        }
        // The bits a mix keeps of a state: the declared ones, a conditional read while its condition
        // holds in that state.
        // The conditional reads whose condition does not hold go to `dormant`.
        auto keepOf = [&](Vtestbench& s, std::vector<const DeclaredMember*>& dormant) {
            Masks keep = fixed;
            dormant.clear();
            for (const DeclaredMember* m : conditional) {
                if (conditionHolds(s, m->cond, m->condBit) != m->condNot) addMember(keep, m->path, m->bit);
                else dormant.push_back(m);
            }
            return keep;
        };
        int failures = 0;
        for (std::size_t si = 0; si < n && failures < 3; ++si) {
            Vtestbench& s = *snapshots_[si];
            std::vector<const DeclaredMember*> dormant;
            const Masks keep = keepOf(s, dormant);
            const std::unordered_set<const MemberTable::Entry*> kept = touched(keep);
            // Every ordered pair of real states.
            for (std::size_t ti = 0; ti < n && failures < 3; ++ti) {
                if (ti == si) continue;
                Vtestbench& t = *snapshots_[ti];
                // The members whose bytes S' takes from T (those that differ and are not all kept), and
                // those S'' sets apart (every member not all kept).
                std::vector<const MemberTable::Entry*> fromT;
                for (const MemberTable::Entry* e : differing_[si * n + ti])
                    if (!kept.count(e) || partly(keep, *e, &s, &t)) fromT.push_back(e);
                for (const bool foreign : {false, true}) {
                    // Foreign values once per state S (with the next state as T): they need no other
                    // pair to reach every byte outside the sets.
                    if (failures >= 3 || (foreign && ti != (si + 1) % n)) break;
                    const std::string states = label(kSnapshots[si]) +
                                               (foreign ? " with the other bytes unlike its own and those of "
                                                        : " with the other bytes of ") +
                                               label(kSnapshots[ti]);
                    if (failsOn(step, outputs, keep, kept, dormant, s, t, foreign ? apartOf(keep, kept) : fromT, foreign,
                                states))
                        ++failures;
                }
            }
            // Each declared input (read, own or condition) turned over alone in S (turnOver), with every
            // member outside the sets set apart: a read that counts only under a condition no real state
            // holds (a trap entered, a frozen timer) shows in the state that turns the condition on. A
            // step's reset is not cleared (its reads `if RESET` count only in a reset that has held the
            // registers at their reset values), and while it holds the step, only the reset itself is
            // turned over (set).
            Vtestbench& t = *snapshots_[(si + 1) % n];
            Masks turnedBits;
            for (const auto& [k, mask] : keep) {
                const auto in = inputs.find(k);
                if (in != inputs.end() && (mask & in->second)) turnedBits[k] = static_cast<unsigned char>(mask & in->second);
            }
            const std::unordered_set<const MemberTable::Entry*> turnable = touched(turnedBits);
            std::vector<const MemberTable::Entry*> turned(turnable.begin(), turnable.end());
            if (step.reset) {
                Masks reset;
                addMember(reset, step.reset, step.resetBit);
                const std::unordered_set<const MemberTable::Entry*> r = touched(reset);
                if (conditionHolds(s, step.reset, step.resetBit)) {
                    for (const auto& [k, mask] : reset) turnedBits[k] = static_cast<unsigned char>(turnedBits[k] & ~mask);
                } else {
                    turnedBits = reset;
                    turned.assign(r.begin(), r.end());
                }
            }
            std::sort(turned.begin(), turned.end());
            // S'' once; a member turned over in S and in it alike stands for the mix of the turned S,
            // where the turn leaves the conditions as they were (else the turned S is mixed anew).
            const std::vector<const MemberTable::Entry*> apart = apartOf(keep, kept);
            mix(*foreign_, s, t, keep, kept, apart, true);
            const std::string other = " and the other bytes unlike its own and those of " + label(kSnapshots[(si + 1) % n]);
            for (const MemberTable::Entry* e : turned) {
                if (failures >= 3) break;
                unsigned char* inS = base(s, e->top) + e->begin;
                unsigned char* inForeign = base(*foreign_, e->top) + e->begin;
                const std::vector<unsigned char> savedS(inS, inS + (e->end - e->begin));
                const std::vector<unsigned char> savedForeign(inForeign, inForeign + (e->end - e->begin));
                const std::string change = turnOver(s, *e, turnedBits);
                if (change.empty()) continue;
                const std::string states = label(kSnapshots[si]) + " with " + change + other;
                std::vector<const DeclaredMember*> dormantT;
                const Masks keepT = keepOf(s, dormantT);
                bool failed;
                if (dormantT == dormant) {
                    turnOver(*foreign_, *e, turnedBits);
                    failed = failsOn(step, outputs, keep, kept, dormant, s, t, apart, true, states, foreign_.get());
                } else {
                    const std::unordered_set<const MemberTable::Entry*> keptT = touched(keepT);
                    failed = failsOn(step, outputs, keepT, keptT, dormantT, s, t, apartOf(keepT, keptT), true, states);
                }
                std::copy(savedS.begin(), savedS.end(), inS);
                std::copy(savedForeign.begin(), savedForeign.end(), inForeign);
                if (failed) ++failures;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, PerturbationShard, ::testing::Range(0u, kShards));

}  // namespace
