// The model state's members by name: every member of the twelve instances and of the top object,
// with its place (offset from the symbol table, or from the top object) and size, named with its
// instance and indices ("apb0.uart[1].uart_baud_div", "core.hart_clk[2]"). The table is generated
// at build time from clang's AST of the state headers (gen_member_table.py); the offsets and sizes
// are the build compiler's. Arrays of records are expanded element by element; an array of
// scalars is one entry, whose element a byte falls in is found from its dimensions.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace vt_state {

class MemberTable {
public:
    // The generated description: each record's fields (a base is a field with no name, whose
    // members are named as the record's own), the records, the instances.
    struct Field {
        int record;          // the record listing the field
        const char* name;    // empty for a base
        const char* owner;   // the struct or class that declares it
        std::size_t offset;  // in the record
        std::size_t size;    // all elements
        int type;            // the record of a record-typed field (or of a base), -1 for a scalar
        unsigned dims[4];    // array dimensions (0: none), at most four
    };
    struct Record {
        const char* name;
        std::size_t size;
        std::size_t first;
        std::size_t count;
    };
    struct Instance {
        const char* name;    // empty for the symbol table's own members
        bool top;            // the top object (offsets from it), not the symbol table
        bool state;          // false for the symbol table's own members (skip records beside the instances)
        std::size_t offset;  // from the symbol table
        int record;
    };

    // One member: a scalar, or an array of scalars.
    struct Entry {
        std::string name;     // with the instance and the indices of the records around it
        const char* owner;    // the struct or class that declares it
        bool top;
        std::size_t begin;    // from the symbol table (or the top object)
        std::size_t end;
        std::size_t element;  // size of one element (end - begin when not an array)
        unsigned dims[4];
    };

    MemberTable();

    const std::vector<Entry>& entries() const { return entries_; }
    // The symbol table's own members: the skip records beside the instances ("apbQuiet.uart[1].skipped")
    // and the did-init flag.
    const std::vector<Entry>& bookkeeping() const { return bookkeeping_; }

    // The entry holding a byte (a state member, else one of the symbol table's own); null for a byte
    // outside every member (padding, runtime data).
    const Entry* find(bool top, std::size_t offset) const;

    // The name of the member holding a byte, with the element's indices ("core.hart_clk[2]"); a
    // byte of a member wider than one byte also gets its place ("core.mtime (byte 3 of 8)"); a
    // byte in no member is named after the member before it ("padding after apb0.uart_irq_vec").
    std::string name(bool top, std::size_t offset) const;

    // The bytes of a member path: "apb0.uart[1].uart_baud_div", an element of an array of
    // scalars "apb0.uart_psel[1]", a whole record "apb0.uart[1]" (every member in it). Appends
    // [begin, end) ranges (from the symbol table, or the top object for "top...") and returns
    // false when no member has the path.
    bool ranges(const std::string& path, std::vector<std::pair<std::size_t, std::size_t>>& out) const;

private:
    static const Entry* findIn(const std::vector<Entry>& entries, bool top, std::size_t offset);
    static const Field* fieldTable(std::size_t& count);
    static const Record* recordTable(std::size_t& count);
    static const Instance* instanceTable(std::size_t& count);

    void add(int record, std::size_t base, const std::string& prefix, bool top, std::vector<Entry>& to);

    const Field* fields_ = nullptr;
    const Record* records_ = nullptr;
    std::vector<Entry> entries_;  // sorted by (top, begin)
    std::vector<Entry> bookkeeping_;  // sorted by begin
};

// One table for the process (built on first use).
const MemberTable& memberTable();

}  // namespace vt_state
