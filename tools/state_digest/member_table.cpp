// Flattens the generated member table and names bytes of the state (see member_table.h).
#include "member_table.h"

#include <algorithm>

namespace vt_state {

namespace {

// Turns a row-major element number into one bracketed index per dimension, the last varying
// fastest. With dimensions 2 and 3, element 4 gives stride 3 and "[1]", leaves 1, then stride 1
// and "[1]": "[1][1]". No dimensions give an empty string.
std::string indices(const unsigned dims[4], std::size_t flat) {
    unsigned n = 0;
    while (n < 4 && dims[n]) ++n;
    std::string out;
    std::size_t stride = 1;
    for (unsigned i = 0; i < n; ++i) stride *= dims[i];
    for (unsigned i = 0; i < n; ++i) {
        stride /= dims[i];
        out += "[" + std::to_string(flat / stride) + "]";
        flat %= stride;
    }
    return out;
}

// A scalar has no dimensions and counts as one element, so add() can divide a field's size by the
// result.
std::size_t elements(const unsigned dims[4]) {
    std::size_t n = 1;
    for (unsigned i = 0; i < 4 && dims[i]; ++i) n *= dims[i];
    return n;
}

}  // namespace

MemberTable::MemberTable() {
    std::size_t nf = 0;
    std::size_t nr = 0;
    std::size_t ni = 0;
    // The field and record tables must be set before the first add(), which reads both.
    fields_ = fieldTable(nf);
    records_ = recordTable(nr);
    const Instance* instances = instanceTable(ni);
    for (std::size_t i = 0; i < ni; ++i)
        add(instances[i].record, instances[i].offset, instances[i].name, instances[i].top,
            instances[i].state ? entries_ : bookkeeping_);
    // Symbol table entries come before those of the top object, then by offset. findIn() searches
    // with the same order, so the two must change together.
    auto order = [](const Entry& a, const Entry& b) { return a.top != b.top ? b.top : a.begin < b.begin; };
    std::sort(entries_.begin(), entries_.end(), order);
    std::sort(bookkeeping_.begin(), bookkeeping_.end(), order);
}

// Walks a record's fields depth first, carrying the absolute offset and the dotted name down, and
// appends an entry for each scalar field or array of scalars.
void MemberTable::add(int record, std::size_t base, const std::string& prefix, bool top, std::vector<Entry>& to) {
    const Record& r = records_[record];
    for (std::size_t i = r.first; i < r.first + r.count; ++i) {
        const Field& f = fields_[i];
        if (!*f.name) {  // a base: its members are the record's own
            add(f.type, base + f.offset, prefix, top, to);
            continue;
        }
        const std::string name = prefix.empty() ? std::string(f.name) : prefix + "." + f.name;
        const std::size_t n = elements(f.dims);
        const std::size_t element = f.size / n;
        if (f.type >= 0) {
            for (std::size_t e = 0; e < n; ++e)
                add(f.type, base + f.offset + e * element, f.dims[0] ? name + indices(f.dims, e) : name, top, to);
            continue;
        }
        to.push_back({name, f.owner, top, base + f.offset, base + f.offset + f.size, element,
                            {f.dims[0], f.dims[1], f.dims[2], f.dims[3]}});
    }
}

const MemberTable::Entry* MemberTable::find(bool top, std::size_t offset) const {
    if (const Entry* e = findIn(entries_, top, offset)) return e;
    return findIn(bookkeeping_, top, offset);
}

const MemberTable::Entry* MemberTable::findIn(const std::vector<Entry>& entries, bool top, std::size_t offset) {
    // Finds the first entry that begins after the byte; the one before it is the only candidate,
    // and the end check then rejects padding.
    auto it = std::upper_bound(entries.begin(), entries.end(), std::make_pair(top, offset),
                               [](const std::pair<bool, std::size_t>& k, const Entry& e) {
                                   return k.first != e.top ? e.top : k.second < e.begin;
                               });
    if (it == entries.begin()) return nullptr;
    --it;
    if (it->top != top || offset >= it->end) return nullptr;
    return &*it;
}

std::string MemberTable::name(bool top, std::size_t offset) const {
    if (const Entry* e = find(top, offset)) {
        std::string out = e->name;
        // For an array of 4-byte elements, offset 9 in the member is element 2, byte 1: "[2] (byte
        // 1 of 4)".
        const std::size_t at = offset - e->begin;
        if (e->dims[0]) out += indices(e->dims, at / e->element);
        if (e->element > 1)
            out += " (byte " + std::to_string(at % e->element) + " of " + std::to_string(e->element) + ")";
        return out;
    }
    // Padding: after the last member that begins before the byte.
    const Entry* before = nullptr;
    // The entries are sorted, so the last match is the nearest one before the byte.
    for (const Entry& e : entries_)
        if (e.top == top && e.begin <= offset) before = &e;
    return before ? "padding after " + before->name : std::string("no member");
}

bool MemberTable::ranges(const std::string& path, std::vector<std::pair<std::size_t, std::size_t>>& out) const {
    // A member, or an element of an array of scalars (trailing indices taken off one at a time).
    std::string stem = path;
    std::vector<std::size_t> idx;
    for (;;) {
        for (const Entry& e : entries_) {
            if (e.name != stem) continue;
            if (idx.empty()) {
                out.emplace_back(e.begin, e.end);
                return true;
            }
            unsigned n = 0;
            while (n < 4 && e.dims[n]) ++n;
            // Fewer indices than dimensions are accepted, more are not. For dimensions 4 and 3,
            // "[2]" narrows the span from 12 to 3 and sets flat to 6, which selects elements 6 to
            // 8.
            if (idx.size() > n) return false;
            // Leading indices select a sub-array.
            std::size_t flat = 0;
            std::size_t span = elements(e.dims);
            for (std::size_t i = 0; i < idx.size(); ++i) {
                if (idx[i] >= e.dims[i]) return false;
                span /= e.dims[i];
                flat += idx[i] * span;
            }
            out.emplace_back(e.begin + flat * e.element, e.begin + (flat + span) * e.element);
            return true;
        }
        const std::size_t open = stem.rfind('[');
        if (open == std::string::npos || stem.back() != ']' || stem.find('.', open) != std::string::npos) break;
        // Indices come off from the right, so each goes in at the front to keep them in dimension
        // order.
        idx.insert(idx.begin(), std::stoul(stem.substr(open + 1)));
        stem.erase(open);
    }
    // A record: every member in it.
    bool any = false;
    // The separator keeps "apb0.uart" from matching "apb0.uart_irq_vec", while the bracket form
    // takes in every element of an array of records.
    const std::string prefix = path + ".";
    const std::string element = path + "[";
    for (const Entry& e : entries_) {
        if (e.name.compare(0, prefix.size(), prefix) == 0 || e.name.compare(0, element.size(), element) == 0) {
            out.emplace_back(e.begin, e.end);
            any = true;
        }
    }
    return any;
}

// The table is never changed or destroyed before exit, so callers such as ByName can keep pointers
// to its entries.
const MemberTable& memberTable() {
    static const MemberTable table;
    return table;
}

}  // namespace vt_state
