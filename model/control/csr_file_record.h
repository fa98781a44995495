// Leaving the CSR file's register-following outputs as they are at an edge that changes none of
// the registers they follow.
//
// At every run the CSR file forms outputs from its own registers: the floating-point control words
// (`csr_fcsr`, `csr_fcsr_out`), the copies of the trap vector, the return address and the bound
// registers (`csr_mtvec`, `csr_mepc`, `csr_bound_lo`, `csr_bound_hi`), `fp_enabled` and `mstatus_sd`.
// Their sources (`mstatus_fs`, `csr_fflags`, `csr_frm`, `mtvec`, `mepc`, `bound_lo_reg`,
// `bound_hi_reg`) and the outputs themselves are written by the CSR file alone, and the sources only
// by its reset, a trap return, a trap entry, a CSR write or an FPU completion. After a run that formed
// the outputs, a run with none of these (no reset, and no return, trap, CSR write or FPU completion
// requested by any hart) would form the same words: it leaves them as they are.
//
// This record lives beside the model instances, not in them; it is a kept record of the activity
// layer (frame/kept_records.h), so a model that runs every block in full forms the outputs at every run.
#pragma once

#include "frame/kept_records.h"

struct CsrDerivedRecord {
    KeptParts parts;  // bit 0: the outputs were formed from the sources as they stand; kept: runs that
                      // left them as they were
};
