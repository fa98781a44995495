// Prints a digest of the whole model state after every tick of a firmware run, run as the host
// runs it (first evaluation and 100 ticks with reset held, the ROM image, then clock ticks with the
// pad loop-backs) until the firmware ends or the tick count is reached:
//   tlsim_state_digest <S-record or Intel HEX image> <ticks> [--by-name [--leave-out <member>]...]
//                      [--dump <phase> <tick> <file>]
// One line per tick: "<phase> <tick> <digest>". Two builds whose outputs are equal kept the same
// state tick by tick (scripts/compare-state runs it for a set of firmware images). The digest is
// taken over the state's bytes as they lie, or with --by-name over its members in name order
// (by_name.h), which two builds whose members sit in other places share. With --dump, the state
// after that tick ("reset" or "clock") is written to the file: its bytes, or with --by-name one line
// per member and value. --leave-out leaves a whole member out of the by-name digest and dump (a
// member another build has not, or one a change means to alter);
//   tlsim_state_digest --members <file> <file>
// names the members whose bytes differ between two byte dumps (scripts/compare-state uses it at the
// first tick whose digests differ; by-name dumps it compares line by line);
//   tlsim_state_digest --names
// writes the names of the members the by-name mode takes, one a line, in name order (scripts/compare-state
// finds with it the members that only one of two builds has).
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Driver.h"
#include "RomLoader.h"
#include "Vtestbench.h"
#include "by_name.h"
#include "member_table.h"
#include "state_layout.h"

namespace {

void dump(const vt_state::StateLayout& layout, const Vtestbench& model, const char* path) {
    std::ofstream out(path, std::ios::binary);
    for (const vt_state::Range& r : layout.ranges()) {
        const char* base = r.top ? reinterpret_cast<const char*>(&model) : reinterpret_cast<const char*>(model.__VlSymsp);
        out.write(base + r.begin, static_cast<std::streamsize>(r.end - r.begin));
    }
}

int members(const char* a, const char* b) {
    auto read = [](const char* path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::vector<char> x = read(a);
    const std::vector<char> y = read(b);
    auto model = std::make_unique<Vtestbench>("TOP");
    const vt_state::StateLayout layout(*model, *model);
    if (x.size() != layout.bytes() || y.size() != layout.bytes()) {
        std::fprintf(stderr, "state dumps of another layout (%zu and %zu bytes, this build's state has %zu)\n", x.size(),
                     y.size(), layout.bytes());
        return 2;
    }
    std::set<std::string> named;
    std::size_t at = 0;
    for (const vt_state::Range& r : layout.ranges()) {
        for (std::size_t i = r.begin; i < r.end; ++i, ++at) {
            if (x[at] == y[at]) continue;
            std::string name = vt_state::memberTable().name(r.top, i);
            name = name.substr(0, name.find(" (byte"));
            if (named.insert(name).second && named.size() <= 20) std::printf("%s\n", name.c_str());
        }
    }
    if (named.size() > 20) std::printf("... and %zu more members\n", named.size() - 20);
    return 0;
}

int names() {
    auto model = std::make_unique<Vtestbench>("TOP");
    const vt_state::StateLayout layout(*model, *model);
    const vt_state::ByName named(layout);
    for (const vt_state::MemberTable::Entry* e : named.members()) std::printf("%s\n", e->name.c_str());
    return 0;
}

int usage(const char* self) {
    std::fprintf(stderr, "usage: %s <image> <ticks> [--by-name [--leave-out <member>]...] [--dump <phase> <tick> <file>]\n"
                         "       %s --members <file> <file>\n"
                         "       %s --names\n", self, self, self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--members") == 0) return members(argv[2], argv[3]);
    if (argc == 2 && std::strcmp(argv[1], "--names") == 0) return names();
    if (argc < 3) return usage(argv[0]);
    bool byName = false;
    std::vector<std::string> leaveOut;
    const char* dumpPhase = "";
    unsigned long long dumpTick = 0;
    const char* dumpPath = nullptr;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--by-name") == 0) {
            byName = true;
        } else if (std::strcmp(argv[i], "--leave-out") == 0 && i + 1 < argc) {
            leaveOut.emplace_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--dump") == 0 && i + 3 < argc) {
            dumpPhase = argv[i + 1];
            dumpTick = std::strtoull(argv[i + 2], nullptr, 10);
            dumpPath = argv[i + 3];
            i += 3;
        } else {
            return usage(argv[0]);
        }
    }
    if (!leaveOut.empty() && !byName) return usage(argv[0]);
    const unsigned long long ticks = std::strtoull(argv[2], nullptr, 10);
    auto model = std::make_unique<Vtestbench>("TOP");
    const vt_state::StateLayout layout(*model, *model);  // taken while the state is all zero
    vt_state::ByName named(layout, leaveOut);
    auto print = [&](const char* phase, unsigned long long tick) {
        const std::uint64_t digest = byName ? named.digest(*model) : layout.digest(*model);
        std::printf("%s %llu %016" PRIx64 "\n", phase, tick, digest);
        if (!dumpPath || tick != dumpTick || std::strcmp(phase, dumpPhase) != 0) return;
        if (!byName) {
            dump(layout, *model, dumpPath);
        } else if (std::FILE* out = std::fopen(dumpPath, "w")) {
            named.dump(*model, out);
            std::fclose(out);
        }
    };
    model->rstn = 0;
    model->clk = 0;
    model->eval();
    print("reset", 0);
    for (unsigned long long tick = 1; tick <= 100; ++tick) {
        model->clk = !model->clk;
        model->eval();
        print("reset", tick);
    }
    model->rstn = 1;
    loadRom(*model, argv[1]);
    for (unsigned long long tick = 1; tick <= ticks; ++tick) {
        model->clk = !model->clk;
        model->eval();
        print("clock", tick);
        loopbackGpio(*model);
        loopbackPins(*model);
        if (model->sim_finish) break;
    }
    return 0;
}
