// Floating-point register write port of a hart and the forwarding of its third FP source (rs3).
// The FPU's result wins the port over the hart's own register-write stage.
#include "Vtestbench__Syms.h"
#include "replicas.h"

namespace {

[[gnu::always_inline]] inline void hart_fpu_wb_bypass(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const CData bit = static_cast<CData>(1u << k);

    const bool fpu_result = (c.fpu_wb_valid >> k) & 1;
    const bool enable = fpu_result || c.fp_wb_en[k];
    const CData index = fpu_result ? c.alu_fp_rd[k] : c.fp_wb_index[k];
    const QData word = fpu_result ? c.fpu_wb_data[k] : c.rf_wr_data[k];
    c.hart_rf64_wr_en = static_cast<CData>((c.hart_rf64_wr_en & ~bit) | (enable ? bit : 0));
    c.hart_rf64_wr_index[k] = index;
    c.hart_rf64_wr_data[k] = word;
    c.fp_wr_en[k] = enable;
    c.fp_wr_index[k] = index;
    c.fp_wr_data[k] = word;

    const CData rs3 = (c.ex_funct7[k] >> 2) & 0x1F;
    const bool rs3_hit = enable && index == rs3;
    c.fp_wr_rs3_hit[k] = rs3_hit;

    bool ready = true;
    QData value;
    if (c.alu_fp_rd[k] == rs3 && c.ex_fpu[k] && c.mem_fp_wr[k]) {
        // The producer in the memory stage has not delivered yet: wait, even if the FPU answers now.
        ready = false;
        value = c.fp_rf_word[k];
    } else if (rs3_hit) {
        value = word;
    } else if (c.cm_fp_rd[k] == rs3 && c.wb_fp_wr[k]) {
        value = (QData{0xFFFFFFFFu} << 32) | c.cm_result[k];
        if (c.wb_load[k]) ready = false;
    } else {
        value = c.fp_rf_word[k];
    }
    c.ex_frs3_value[k] = value;
    c.ex_frs3_ready[k] = ready;
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_fpu_wb_bypass, hart_fpu_wb_bypass, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_fpu_wb_bypass, hart_fpu_wb_bypass, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_fpu_wb_bypass, hart_fpu_wb_bypass, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_fpu_wb_bypass, hart_fpu_wb_bypass, 3)
