// Module class: the processor core: harts, FPUs, GNSS units, core control.
#pragma once

#include "verilated.h"
#include "hart/hart_pipeline_state.h"
#include "hart/hart_datapath_state.h"
#include "hart/mem_access_state.h"
#include "hart/mem_port_state.h"
#include "system/system_block_state.h"
#include "control/control_state.h"
#include "debug/ocd_state.h"
#include "fpu/fpu_state.h"
#include "gnss/gnss_state.h"

// A forward declaration is enough because this header only stores and passes pointers to the
// class. Code that reads through vlSymsp, such as the initial blocks in Vtestbench_modules.cpp,
// must include Vtestbench__Syms.h itself.
class Vtestbench__Syms;

// One object holds the state of the whole core by inheriting nine plain state structs, so a block
// can name a field on the core object without saying which struct declares it. Two structs must
// not share a field name that is used this way, or the lookup is ambiguous and fails to compile.
// Each struct must also stay trivially copyable, or the zero helper behind _ctor_var_reset rejects
// it. alignas(128) rounds the size up to a multiple of 128, so 130 bytes of content would take
// 256.
class alignas(128) Vtestbench_processor_core final : public VerilatedModule, public HartPipelineState, public HartDatapathState, public MemAccessState, public CoreMemPortState, public SystemBlockState, public CoreControlState, public OcdState, public FpuState, public GnssState {
public:
    // Clocks and resets seen by the evaluation pass.
    CData hart_clk[4];          // hart<k>_clk
    // CData is Verilator's 8-bit type, so each clock takes a whole byte. Units are numbered 0 to 7
    // across the core and do not restart for each hart.
    CData unit_clk[8];          // unit<u>_clk
    // The index is the FPU number, 0 or 1, not a hart number. A hart number of 2 or 3 would run
    // past the array.
    CData fpu_clk[2];           // fpu<j>_clk
    // A single byte, unlike the arrays around it: the auxiliary channels have one clock here,
    // while aux_chan_rstn keeps seven resets.
    CData core_aux_clk;         // auxiliary channel clock, tied to 0
    // Starts at 0 through _ctor_var_reset, so a run does not look finished before a block has set
    // it.
    CData finish_flag;          // end of run: exit store seen and all harts halted
    // The reset arrays start at 0 as well. That value stands until the start-up loop or a pass
    // writes them.
    CData fpu_rstn[2];          // fpu<j>_rstn
    CData hart_rstn[4];         // hart<k>_rstn
    // Indices 0 to 6 match the aux_chan0 to aux_chan6 write-pointer blocks of the schedule, so the
    // array and those blocks have to grow together. The zeroing needs no change, as it takes the
    // size from the array type.
    CData aux_chan_rstn[7];     // aux_chan<c>_rstn
    // The mem, fft, ise and viterbi resets are arrays of their own beside hart_rstn, all indexed
    // by the same hart number. Hart 2 finds its five resets at index 2 of each.
    CData hart_mem_rstn[4];     // hart<k>_mem_rstn
    CData hart_fft_rstn[4];     // hart<k>_fft_rstn
    CData hart_ise_rstn[4];     // hart<k>_ise_rstn
    CData hart_viterbi_rstn[4]; // hart<k>_viterbi_rstn
    CData unit_rstn[8];         // unit<u>_rstn
    // Kept apart from unit_rstn, so a unit's channels can hold a reset value that differs from the
    // unit's own. Both arrays use the same unit number.
    CData unit_chan_rstn[8];    // unit<u>_chan_rstn

    // Public per-hart information words (constant after the time-zero settle).
    IData cpu_info_0[4];
    // Indexed by hart like cpu_info_0: the three words of hart 1 are cpu_info_0[1], cpu_info_1[1]
    // and cpu_info_2[1]. eval_model enters start-up only while __Vm_didInit is false, so clearing
    // these words later is not followed by a settle that fills them again.
    IData cpu_info_1[4];
    IData cpu_info_2[4];

    // Null until __Vconfigure runs. The schedule blocks do not need it, since they are static and
    // receive the symbol table as a parameter.
    Vtestbench__Syms* __VlSymsp = nullptr;

    // explicit stops a string from converting silently into a module. A fresh object is zeroed but
    // not yet configured.
    explicit Vtestbench_processor_core(const char* name);
    ~Vtestbench_processor_core();
    // A copy would duplicate the core state while the blocks went on working on the instance they
    // reach through vlSymsp. Declaring these two also keeps the compiler from generating move
    // operations, so the object stays where it was built.
    Vtestbench_processor_core(const Vtestbench_processor_core&) = delete;
    Vtestbench_processor_core& operator=(const Vtestbench_processor_core&) = delete;
    // The value of first has no effect in this class: the definition leaves the parameter unnamed.
    void __Vconfigure(Vtestbench__Syms* symsp, bool first);
    // Public, so it can be called outside the constructor. It does not touch __Vm_didInit: on a
    // model that has already started, the next eval_model goes straight to its passes, without the
    // initial blocks or the settles.
    void _ctor_var_reset();

    // Initial block, run once at the start of simulation.
    static void _initial__core(Vtestbench__Syms* __restrict vlSymsp);

    // Blocks of the schedule, in pass order (written by tools/schedule/gen_schedule.py; docs/blocks.md
    // names the source of each).
    static void _combo__core__clock_fanout(Vtestbench__Syms* __restrict vlSymsp);
    // The prefixes follow Verilator's naming: _combo blocks hold combinational logic, _sequent
    // blocks belong to one group of clock or reset events, and _multiclk blocks mix logic from
    // several groups. The blocks return nothing and take just the symbol table, so one hands a
    // result to another by writing shared state. The order of the calls therefore decides whether
    // a reader sees the value from before or after a write.
    static void _sequent__core__print_exit_code(Vtestbench__Syms* __restrict vlSymsp);
    // __restrict promises that whatever a block changes through vlSymsp is not also reached
    // through an unrelated pointer while the block runs. A body that used a saved or global
    // pointer to the same core would break the promise, and the compiler could then work with
    // stale values.
    static void _sequent__core__soc_capture(Vtestbench__Syms* __restrict vlSymsp);
    // eval_model repeats the pass until change detection is quiet, so the schedule can be walked
    // more than once in one host call. A block must not count on being reached exactly once per
    // call.
    static void _sequent__core__system_block(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__reset_cause_ocd_link(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__periph_irq_lines(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__dma_request_split(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__fpu0_arbiter(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__fpu1_arbiter(Vtestbench__Syms* __restrict vlSymsp);
    // Each of these has a later partner, hart<k>_enable_gate, listed after the units' commit
    // blocks. A change to how a hart is enabled has to consider both places.
    static void _sequent__core__hart0_enable(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart1_enable(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart2_enable(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart3_enable(Vtestbench__Syms* __restrict vlSymsp);
    // The FIFO work is split into three parts: this index block, then the seven write-pointer
    // blocks, and much later aux_chan_fifo_write. Moved below the pointer blocks, this one could
    // pick up pointers that have already advanced, so keep it ahead of them.
    static void _sequent__core__aux_chan_fifo_write_index(Vtestbench__Syms* __restrict vlSymsp);
    // Pairs with aux_chan_reset_sync further down. The write-pointer blocks lie between the two,
    // so they run after the sampling but before the second half.
    static void _sequent__core__aux_chan_reset_sync_sample(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__aux_chan0_fifo_wptr(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__aux_chan1_fifo_wptr(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__aux_chan2_fifo_wptr(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__aux_chan3_fifo_wptr(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__aux_chan4_fifo_wptr(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__aux_chan5_fifo_wptr(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__aux_chan6_fifo_wptr(Vtestbench__Syms* __restrict vlSymsp);
    // Opens the first run of hart 0's clocked blocks. Harts 1, 2 and 3 have the same run under
    // their own numbers, as separate functions, so a change made to one hart's block does not
    // reach the others.
    static void _sequent__core__hart0_mem_entry_select(Vtestbench__Syms* __restrict vlSymsp);
    // _sequent__core__hart0_datapath: its steps, in order (the pass tests each step apart).
    static void _sequent__core__hart0_datapath(Vtestbench__Syms* __restrict vlSymsp) {
        // The three calls are unconditional: whether a step is due is for the caller to decide. A
        // pass that tests and calls the steps itself does not come through this wrapper, so a step
        // added or moved here has to be added or moved there too. The steps may be declared
        // further down because bodies inside a class are compiled as if they stood after its
        // closing brace.
        _sequent__core__hart0_datapath_regs(vlSymsp);
        _sequent__core__hart0_every_clock(vlSymsp);
        // Last of the three, so it runs on state that the register and every-clock steps have
        // already written.
        _sequent__core__hart0_sample_lines(vlSymsp);
    }
    static void _sequent__core__hart0_datapath_regs(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart0_every_clock(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart0_sample_lines(Vtestbench__Syms* __restrict vlSymsp);
    // Not part of the wrapper above, and neither are the pipeline, extension control and Viterbi
    // blocks that follow. A caller of hart0_datapath still has to run these four itself.
    static void _sequent__core__hart0_fft(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart0_pipeline(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart0_gnss_extension_control(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart0_viterbi(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart1_mem_entry_select(Vtestbench__Syms* __restrict vlSymsp);
    // _sequent__core__hart1_datapath: its steps, in order (the pass tests each step apart).
    static void _sequent__core__hart1_datapath(Vtestbench__Syms* __restrict vlSymsp) {
        // Same steps and order as for hart 0. The wrappers are written out four times because the
        // hart number is part of each function's name and cannot be passed as an argument.
        _sequent__core__hart1_datapath_regs(vlSymsp);
        _sequent__core__hart1_every_clock(vlSymsp);
        _sequent__core__hart1_sample_lines(vlSymsp);
    }
    static void _sequent__core__hart1_datapath_regs(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart1_every_clock(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart1_sample_lines(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart1_fft(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart1_pipeline(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart1_gnss_extension_control(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart1_viterbi(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart2_mem_entry_select(Vtestbench__Syms* __restrict vlSymsp);
    // _sequent__core__hart2_datapath: its steps, in order (the pass tests each step apart).
    static void _sequent__core__hart2_datapath(Vtestbench__Syms* __restrict vlSymsp) {
        _sequent__core__hart2_datapath_regs(vlSymsp);
        _sequent__core__hart2_every_clock(vlSymsp);
        _sequent__core__hart2_sample_lines(vlSymsp);
    }
    static void _sequent__core__hart2_datapath_regs(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart2_every_clock(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart2_sample_lines(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart2_fft(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart2_pipeline(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart2_gnss_extension_control(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart2_viterbi(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart3_mem_entry_select(Vtestbench__Syms* __restrict vlSymsp);
    // _sequent__core__hart3_datapath: its steps, in order (the pass tests each step apart).
    static void _sequent__core__hart3_datapath(Vtestbench__Syms* __restrict vlSymsp) {
        // All steps have the same signature, so a wrong hart digit in one of these calls would
        // still compile. It would run another hart's step a second time and leave hart 3's own
        // step out.
        _sequent__core__hart3_datapath_regs(vlSymsp);
        _sequent__core__hart3_every_clock(vlSymsp);
        _sequent__core__hart3_sample_lines(vlSymsp);
    }
    static void _sequent__core__hart3_datapath_regs(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart3_every_clock(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart3_sample_lines(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart3_fft(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart3_pipeline(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart3_gnss_extension_control(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart3_viterbi(Vtestbench__Syms* __restrict vlSymsp);
    // The FPU blocks carry an FPU number, 0 or 1, and stand outside the hart runs. By this point
    // the first run of clocked blocks of all four harts is done.
    static void _sequent__core__fpu0_op_queues(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__fpu0_result_hold(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__fpu1_op_queues(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__fpu1_result_hold(Vtestbench__Syms* __restrict vlSymsp);
    // Opens a group of three clocked blocks repeated for units 0 to 7: arith, accum_dump,
    // event_flags. The matching result_commit comes much later, after the harts' decode blocks, so
    // everything listed in between runs before a unit's results are committed.
    static void _sequent__core__unit0_arith(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit0_accum_dump(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit0_event_flags(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit1_arith(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit1_accum_dump(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit1_event_flags(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit2_arith(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit2_accum_dump(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit2_event_flags(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit3_arith(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit3_accum_dump(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit3_event_flags(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit4_arith(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit4_accum_dump(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit4_event_flags(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit5_arith(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit5_accum_dump(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit5_event_flags(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit6_arith(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit6_accum_dump(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit6_event_flags(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit7_arith(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit7_accum_dump(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit7_event_flags(Vtestbench__Syms* __restrict vlSymsp);
    // Combinational logic has to come after the clocked blocks that write its inputs. Placed
    // earlier, it would work from old values until the pass ran again.
    static void _combo__core__fpu_iter_stages(Vtestbench__Syms* __restrict vlSymsp);
    // The middle one of three capture blocks: soc_capture stands near the top of the list and
    // soc_capture_post comes after the FFT read muxes. Moving logic from one to another changes
    // which blocks have already run when it executes.
    static void _sequent__core__soc_capture_words(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__system_block_post(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__ocd_commands(Vtestbench__Syms* __restrict vlSymsp);
    // The first _multiclk block of the list. By convention such a block is due when any one of its
    // event groups fires, so a caller that tested just one of them could leave the result stale.
    static void _multiclk__core__fpu_dispatch(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__aux_chan_reset_sync(Vtestbench__Syms* __restrict vlSymsp);
    // Five blocks for each hart begin here: memory access, datapath post, fetch check, decode and
    // issue select. Harts 0, 1 and 2 go through them without a break. The post step follows the
    // access step, so it can use what that step wrote in the same pass.
    static void _sequent__core__hart0_mem_access(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart0_datapath_post(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_pmp_fetch_check(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart0_decode(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_ise_issue_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart1_mem_access(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart1_datapath_post(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_pmp_fetch_check(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart1_decode(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_ise_issue_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart2_mem_access(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart2_datapath_post(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_pmp_fetch_check(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart2_decode(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_ise_issue_select(Vtestbench__Syms* __restrict vlSymsp);
    // Placed before hart 3's access block, so it cannot use what that block writes in the same
    // pass. From here to hart3_ise_issue_select, hart 3's blocks are interleaved with shared ones.
    // Take harts 0 to 2 as the pattern when adding a per-hart block.
    static void _multiclk__core__hart_mem_entry_pack(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart3_mem_access(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__fpu_operand_regs(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart3_datapath_post(Vtestbench__Syms* __restrict vlSymsp);
    // By now datapath_post has run for all four harts, hart 3 included, so the values packed here
    // can come from one and the same pass.
    static void _multiclk__core__hart_fft_bus_pack(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_pmp_fetch_check(Vtestbench__Syms* __restrict vlSymsp);
    // Stands between hart 3's fetch check and its decode, while harts 0 to 2 have already decoded.
    // A value written here can reach hart 3's decode in this pass, but the other three only when
    // the pass runs again.
    static void _multiclk__core__accel_resets(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart3_decode(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_ise_issue_select(Vtestbench__Syms* __restrict vlSymsp);
    // Comes after the issue select of all four harts. Moved above hart 3's, it could combine new
    // values of three harts with an old one of the fourth.
    static void _multiclk__core__hart_ise_status_pack(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__viterbi_word_pack(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__fpu0_flags(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__fpu1_flags(Vtestbench__Syms* __restrict vlSymsp);
    // Opens the second group for each unit: result commit, code fetch select and event line
    // select, in that order for units 0 to 7.
    static void _sequent__core__unit0_result_commit(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit0_code_fetch_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit0_event_line_select(Vtestbench__Syms* __restrict vlSymsp);
    // Hart k's status pack stands after the group of unit 2k and before that of unit 2k+1: hart
    // 1's follows unit 2 and precedes unit 3. It therefore cannot pick up what the odd unit's
    // three blocks write in the same pass.
    static void _multiclk__core__hart0_unit_status_pack(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit1_result_commit(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit1_code_fetch_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit1_event_line_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit2_result_commit(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit2_code_fetch_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit2_event_line_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_unit_status_pack(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit3_result_commit(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit3_code_fetch_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit3_event_line_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit4_result_commit(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit4_code_fetch_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit4_event_line_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_unit_status_pack(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit5_result_commit(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit5_code_fetch_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit5_event_line_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit6_result_commit(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit6_code_fetch_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit6_event_line_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_unit_status_pack(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit7_result_commit(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit7_code_fetch_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit7_event_line_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__bank_read_capture(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_enable_gate(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_enable_gate(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_enable_gate(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_enable_gate(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart0_fft_read_mux(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart1_fft_read_mux(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart2_fft_read_mux(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart3_fft_read_mux(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__soc_capture_post(Vtestbench__Syms* __restrict vlSymsp);
    // The last part of the FIFO work begun in aux_chan_fifo_write_index. All seven pointer blocks
    // have run by now, so an index worked out here from the pointers would already include their
    // updates.
    static void _sequent__core__aux_chan_fifo_write(Vtestbench__Syms* __restrict vlSymsp);
    // One block for the core, with no hart number. csr_access_check is a separate block further
    // down, so its result from the same pass is not yet available here.
    static void _sequent__core__csr_file(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__sys_grant(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart_status_vectors(Vtestbench__Syms* __restrict vlSymsp);
    // These bypass blocks precede fpu0_exec and fpu1_exec, so they cannot forward a value that
    // those two produce in the same pass.
    static void _multiclk__core__hart0_fpu_wb_bypass(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_fpu_wb_bypass(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_fpu_wb_bypass(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_fpu_wb_bypass(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__fpu0_exec(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__fpu1_exec(Vtestbench__Syms* __restrict vlSymsp);
    // Follows both exec blocks and can work on their outputs at once. fpu_iter_stages, the other
    // combinational FPU block, runs far earlier and meets them only in a later pass.
    static void _combo__core__fpu_datapath(Vtestbench__Syms* __restrict vlSymsp);
    // Only harts 0 to 2 are checked here; hart 3's data check comes after hart_pc_pack. The shared
    // blocks in between run after three of the checks but before the fourth.
    static void _multiclk__core__hart0_pmp_data_check(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_pmp_data_check(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_pmp_data_check(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart0_request_export(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart1_request_export(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart2_request_export(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart_mem_status(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart_result_pack(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__local_bus_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__apb_request_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart_pc_pack(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_pmp_data_check(Vtestbench__Syms* __restrict vlSymsp);
    // The eight command register blocks come before the units' dump_publish blocks, which can thus
    // already see a command registered in this pass.
    static void _sequent__core__unit0_cmd_regs(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit1_cmd_regs(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit2_cmd_regs(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit3_cmd_regs(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit4_cmd_regs(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit5_cmd_regs(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit6_cmd_regs(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit7_cmd_regs(Vtestbench__Syms* __restrict vlSymsp);
    // A hart's operand bypass precedes its next_pc, alu_result and execute blocks, so forwarded
    // operands are in place before those run.
    static void _multiclk__core__hart0_rs_bypass(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_rs_bypass(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_rs_bypass(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_rs_bypass(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart_block_match(Vtestbench__Syms* __restrict vlSymsp);
    // Comes ahead of hart<k>_mem_tag_hit, which follows the units' ready masks. Reversing the two
    // would let the hit test work with tags from an earlier pass.
    static void _multiclk__core__hart0_mem_block_tags(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_mem_block_tags(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_mem_block_tags(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_mem_block_tags(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart_local_read_copy(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart_local_read_mux(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__ocd_bank_select(Vtestbench__Syms* __restrict vlSymsp);
    // Hart 3's counterpart of the three exports listed after the data checks. The operand bypass,
    // block tag and local read blocks lie in between, so they run after the exports of harts 0 to
    // 2 but before this one. Keep that in mind for a shared block that reads the exports of all
    // four.
    static void _sequent__core__hart3_request_export(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__fpu_status_unpack(Vtestbench__Syms* __restrict vlSymsp);
    // The issue_ctrl and stall_flags blocks come later in the list. A decision they make can reach
    // next_pc only through a value kept until the pass runs again.
    static void _multiclk__core__hart0_next_pc(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_next_pc(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_next_pc(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_next_pc(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart_status_merge(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart_rf_write_debug_match(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_fp_operand_bypass(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_fp_operand_bypass(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_fp_operand_bypass(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_fp_operand_bypass(Vtestbench__Syms* __restrict vlSymsp);
    // The four index blocks all precede hart_ram_index_pack, so that block can join four values
    // made in the same pass.
    static void _multiclk__core__hart0_local_ram_index(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_local_ram_index(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_local_ram_index(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_local_ram_index(Vtestbench__Syms* __restrict vlSymsp);
    // Issue logic is spread over a chain of blocks for each hart: issue_enable, fpu_issue_ok,
    // issue_ctrl, stall_flags, issue_valid. Within a pass, a term added to one link can use the
    // results of the links before it but not of those after it.
    static void _multiclk__core__hart0_issue_enable(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_issue_enable(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_issue_enable(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_issue_enable(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__sys_bus_req_fields(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__sys_bus_masters(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit0_dump_publish(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit0_chan_ready_mask(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit1_dump_publish(Vtestbench__Syms* __restrict vlSymsp);
    // Runs once units 0 and 1 have both published, so hart 0 can take both dumps of one pass. Hart
    // k goes with units 2k and 2k+1, so hart 3 follows units 6 and 7. The ready masks are not
    // symmetric: the even unit's block comes before the hart's command latch, the odd unit's after
    // it.
    static void _sequent__core__hart0_unit_streams(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart0_unit_cmd_latch(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit1_chan_ready_mask(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit2_dump_publish(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit2_chan_ready_mask(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit3_dump_publish(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart1_unit_streams(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart1_unit_cmd_latch(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit3_chan_ready_mask(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit4_dump_publish(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit4_chan_ready_mask(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit5_dump_publish(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart2_unit_streams(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart2_unit_cmd_latch(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit5_chan_ready_mask(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit6_dump_publish(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit6_chan_ready_mask(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit7_dump_publish(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart3_unit_streams(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart3_unit_cmd_latch(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit7_chan_ready_mask(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_mem_tag_hit(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_mem_tag_hit(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_mem_tag_hit(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_mem_tag_hit(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__ocd_read_mux(Vtestbench__Syms* __restrict vlSymsp);
    // The bank blocks are not all here. bank_512e_wdata comes further down, and bank_rf_index,
    // bank_512e_request and bank_22b_b_index stand near the end of the list. The bank signals are
    // therefore not complete until the last of these has run.
    static void _multiclk__core__bank_ctrl(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__bank_lmem_request(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__bank_lmem_wdata(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__bank_22b_a_request(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__bank_rf64_write(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart_irq_arbiter(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_fpu_issue_ok(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_fpu_issue_ok(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_fpu_issue_ok(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_fpu_issue_ok(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_mem_flag_pair(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_mem_flag_pair(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_mem_flag_pair(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_mem_flag_pair(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_fft_flag_pair(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_fft_flag_pair(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_fft_flag_pair(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_fft_flag_pair(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__csr_access_check(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__bank_512e_wdata(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart_ram_index_pack(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_issue_ctrl(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_stall_flags(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_issue_ctrl(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_stall_flags(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_issue_ctrl(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_stall_flags(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_issue_ctrl(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_stall_flags(Vtestbench__Syms* __restrict vlSymsp);
    // Each pair of units has a run of eight blocks from here on, with the two units interleaved.
    // Units 2 and 3, 4 and 5, and 6 and 7 keep the same order.
    static void _sequent__core__unit0_tap_products(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit0_code_array_commit(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit0_chan_mask_merge(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit1_tap_products(Vtestbench__Syms* __restrict vlSymsp);
    // Both sample selects wait until the tap products of both units are done. By now unit 0 has
    // committed its code array and unit 1 has not, so logic that read the code array here could
    // behave differently for even and odd units.
    static void _multiclk__core__unit0_sample_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit1_sample_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit1_code_array_commit(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit1_chan_mask_merge(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit2_tap_products(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit2_code_array_commit(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit2_chan_mask_merge(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit3_tap_products(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit2_sample_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit3_sample_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit3_code_array_commit(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit3_chan_mask_merge(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit4_tap_products(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit4_code_array_commit(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit4_chan_mask_merge(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit5_tap_products(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit4_sample_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit5_sample_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit5_code_array_commit(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit5_chan_mask_merge(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit6_tap_products(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit6_code_array_commit(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit6_chan_mask_merge(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit7_tap_products(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit6_sample_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit7_sample_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit7_code_array_commit(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__unit7_chan_mask_merge(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart_exception_flags(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_alu_result(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_issue_valid(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_alu_result(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_issue_valid(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_alu_result(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_issue_valid(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_alu_result(Vtestbench__Syms* __restrict vlSymsp);
    // Stands after hart 3's ALU result but before its issue_valid. It can see this pass's
    // issue_valid of harts 0 to 2, while hart 3's is still the earlier value.
    static void _multiclk__core__fpu_op_pack(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_issue_valid(Vtestbench__Syms* __restrict vlSymsp);
    // A hart's unit resets come right before the code generators of its two units, here 0 and 1,
    // so a reset change can take hold in the generators within the same pass.
    static void _sequent__core__hart0_unit_resets(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit0_code_gen(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit1_code_gen(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart1_unit_resets(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit2_code_gen(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit3_code_gen(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart2_unit_resets(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit4_code_gen(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit5_code_gen(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__hart3_unit_resets(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit6_code_gen(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__core__unit7_code_gen(Vtestbench__Syms* __restrict vlSymsp);
    // Write-back select, commit control and memory request run hart by hart, and the four execute
    // blocks follow them all. What an execute block produces can reach these three only in a later
    // pass.
    static void _multiclk__core__hart0_wb_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_commit_ctrl(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_mem_request(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_wb_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_commit_ctrl(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_mem_request(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_wb_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_commit_ctrl(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_mem_request(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_wb_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_commit_ctrl(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_mem_request(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_execute(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_execute(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_execute(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_execute(Vtestbench__Syms* __restrict vlSymsp);
    // Placed after the fourth execute block, so the arbitration can take in what all four harts
    // have produced. Blocks higher up that depend on its outcome get it in the next pass, which
    // eval_model runs for as long as change detection reports a difference.
    static void _combo__core__hazards_bus_arbiter(Vtestbench__Syms* __restrict vlSymsp);
    // Follows the arbiter, so a read can use the arbitration result of the same pass.
    static void _multiclk__core__local_bus_read(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__bank_rf_index(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__bank_512e_request(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_viterbi_regs(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_viterbi_regs(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_viterbi_regs(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_viterbi_regs(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart0_local_ram_addr(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart1_local_ram_addr(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart2_local_ram_addr(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__core__hart3_local_ram_addr(Vtestbench__Syms* __restrict vlSymsp);
    // Stands long after hart_irq_arbiter, so an interrupt merged here reaches that arbiter in the
    // next pass at the earliest.
    static void _multiclk__core__periph_irq_merge(Vtestbench__Syms* __restrict vlSymsp);
    // The end of the schedule: what this block writes is seen by the blocks above only when a
    // further pass runs, in this host call or a later one.
    static void _multiclk__core__bank_22b_b_index(Vtestbench__Syms* __restrict vlSymsp);
    // End of the blocks of the schedule.

    // Start-up settles (run by the start-up loop before the pass).
    static void _settle__core__comb_logic(Vtestbench__Syms* __restrict vlSymsp);
    // The start-up loop repeats settle, pass and change request until stable, so a settle block
    // can run several times and then meets values left by the previous pass. It must give the same
    // result when repeated on unchanged inputs, or the loop may never become stable. After
    // start-up, eval_model runs only passes, so logic that has to follow later changes must also
    // be in a schedule block.
    static void _settle__core__pipeline_bypass(Vtestbench__Syms* __restrict vlSymsp);
};
