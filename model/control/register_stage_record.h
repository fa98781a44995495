// Which groups of the debugger's capture registers the register stage loads at the current edge.
//
// The register stage computes the next values of the debugger's captures and snapshot indices
// (`ocd_cap_nx`) from the inputs before the edge and commits them in its post block; the post block
// is the only writer of those registers, so after every edge the next values and the registers hold
// the same words. A group that does not load at an edge therefore needs neither its next values
// rebuilt from the registers nor its commit: the first block computes the groups that load, notes
// them here, and the post block commits those. The snapshot indices, which no block reads, are
// loaded by the first block itself, registers and next values alike. That the next values equal the
// registers is a kept record of the activity layer (frame/kept_records.h): the post block arms every
// group after its commit, and a group not armed (at the first edge, after the settle, and always in a
// model that runs every block in full) is rebuilt from its registers and committed.
//
// This record lives beside the model instances, not in them.
#pragma once

#include "frame/kept_records.h"

namespace ocd_capture {

enum : unsigned {
    kFirstStrobe = 1u << 0,  // the banks' array words and the local read words (first capture strobe)
    kBankRead = 1u << 1,     // the bank read words (second strobe)
    kWriteWord = 1u << 2,    // the 64-bit register file's write word
    kSysbus = 1u << 3,       // the system bus's read word
    kIndices = 1u << 4,      // the bank snapshot indices
    kAll = (1u << 5) - 1,
};

}  // namespace ocd_capture

struct OcdCaptureLoads {
    unsigned groups;  // the groups loaded at the last edge of the register stage
    KeptParts held;   // bit g (ocd_capture::k...): group g's next values equal its registers (not
                      // counted: nearly every edge leaves groups out)
};
