// Firmware run through the real simulator binary that checks, from inside, the fused operations'
// third source, division results at the bottom of the range and the flags a division leaves, mixed
// atomic and load-reserved/store-conditional increments by four harts, the PMP rights of atomics, and
// the identification CSRs.
// Each image's exit code is 0 when every check holds, else the number of its first failing check.
#include <gtest/gtest.h>

#include "FirmwareImages.h"

using namespace firmwaretest;

// FMADD, FMSUB, FNMADD and FNMSUB in both formats with the addend read from the register file, and
// FMADD with the addend's register written 0 to 6 instructions before by a move, a load or an FPU
// operation; two fused operations in a row.
TEST(FirmwareFloatingPoint, FusedOperationsTakeTheirAddendFromItsRegister)
{
    const std::string out = runImage("fma_regfile");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// A subnormal quotient that rounds up becomes the smallest normal number with UF and NX (binary64
// and binary32); fflags read right after a division shows the flags from before it, and NX once an
// instruction has used the quotient.
TEST(FirmwareFloatingPoint, TinyQuotientsAndTheFlagsOfADivision)
{
    const std::string out = runImage("fp_div_flags");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// Four harts each add 1 to one word 50 times with amoadd.w and 50 times with an LR/SC loop: an
// atomic's write-back ends the other harts' reservations, so the word ends at exactly 400, with the
// caches off and with every hart's instruction and data caches on.
TEST(FirmwareAtomics, MixedAtomicAndReservedIncrementsOfOneWordLoseNothing)
{
    for (const char* name : {"amo_lrsc", "amo_lrsc_cached"}) {
        const std::string out = runImage(name);
        EXPECT_NE(std::string::npos, out.find(exitLine(0))) << name << "\n" << out;
    }
}

// User mode under PMP entry 0 granting R and X, X alone, or R, W and X: AMOs to the data RAM and the
// bank need R and W (else a store access fault, nothing written, the destination kept), loads R
// (else cause 5), stores W (else cause 7); machine mode under a locked R-only entry: an AMO or a store
// faults, a load reads. Every hart, caches on and off.
TEST(FirmwareAtomics, PmpGivesAnAtomicItsRightsOnlyWithReadAndWrite)
{
    for (const char* name : {"pmp_atomics", "pmp_atomics_uncached"}) {
        const std::string out = runImage(name);
        EXPECT_NE(std::string::npos, out.find(exitLine(0))) << name << "\n" << out;
    }
}

// mvendorid 0, marchid, mimpid, mhartid and misa as harts 0 and 3 read them.
TEST(FirmwareCsr, IdentificationRegisters)
{
    const std::string out = runImage("csr_ids");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// The README's departures from the RISC-V ISA, one numbered group of checks each: FS stays Clean
// after FP loads and moves (also in a trap handler), MRET keeps MPP, a trap from user mode clears
// MPIE, mtval of an illegal CSR access is its bus address, MRET in user mode is cause 1, pmpaddr
// holds byte addresses, WFI returns at once, misaligned FLD/FSD and AMOs trap with their causes,
// LR/SC on the bank memory trap, FS is Initial at reset and FP with FS Off is illegal, an FP read
// right behind an FLW that follows an FMV.W.X to its register gets the moved value.
TEST(FirmwareCsr, DeparturesFromTheIsa)
{
    const std::string out = runImage("isa_departures");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}
