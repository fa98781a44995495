// State of the two floating-point units.
#pragma once

#include "verilated.h"

struct FpuState {
    // Declared ahead for readers; driven by blocks of this area.
    IData amo_result;              // result of the bus's atomic operation
    CData fpu_wb_valid;            // bit k: the FPU serving hart k returns hart k's result this cycle
    QData fpu_wb_data[4];          // that result
    CData fpu_done_vec;            // bit k: the FPU completed hart k's operation this cycle
    CData fpu_busy[4];             // 2 bits: FPU datapath state field of hart k
    CData fpu_hart_flags[4];       // 6 bits: exception flags of hart k's completed operation
    QData fpu_iter_stage[2][4];    // per FPU: the 58-bit stage words of the iteration chain

    // ---- Atomic memory operation ALU and the harts' memory flag ----
    CData amo_cmp_ext;             // extension bit above mem_wdata for the signed comparison
    CData amo_gt;                  // old value greater than the register operand
    CData hart_mem_flag[4];        // 2 bits per hart, always 0
};
