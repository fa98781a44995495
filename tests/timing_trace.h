// Clock-exact traces for timing tables: named signals sampled after every edge and written as the
// edges at which they change, "0=v0 3=v1 7=v2" (edge 0 always, then each edge whose value differs
// from the edge before). A case of a table states the expected string per signal, so that a change
// one clock earlier or later, or a value that never comes, fails with both strings shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TimingTrace {
public:
    using Getter = std::function<uint64_t()>;

    void probe(std::string name, Getter get) { probes_.push_back({std::move(name), std::move(get), {}, 0}); }

    // Samples every probe after edge `edge`.
    void sample(int edge) {
        for (Probe& p : probes_) {
            const uint64_t v = p.get();
            if (p.text.empty() || v != p.last) {
                if (!p.text.empty()) p.text += ' ';
                p.text += std::to_string(edge) + '=' + std::to_string(v);
                p.last = v;
            }
        }
    }

    // The changes of one probe; "no probe NAME" for a name the test never declared.
    std::string of(const std::string& name) const {
        for (const Probe& p : probes_)
            if (p.name == name) return p.text;
        return "no probe " + name;
    }

private:
    struct Probe {
        std::string name;
        Getter get;
        std::string text;
        uint64_t last;
    };
    std::vector<Probe> probes_;
};

// What a case expects of its probes.
using TimingExpect = std::vector<std::pair<const char*, const char*>>;
