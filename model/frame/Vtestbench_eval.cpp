// One evaluation pass of the whole model: the fixed block schedule.
#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

// Advances the whole model by one pass: it walks a fixed list of static blocks, and a guarded
// block runs when a level in its guard has risen, or a reset in it has fallen, against the
// recorded value. Blocks share state through vlSymsp, so their order decides which values a later
// block sees. The records are the __Vclklast__ fields, rewritten by the tail after the last block.
// Resets made inside the model are watched through __VinpClk__ copies, so their edges act one pass
// later, and a loop such as eval_until_stable has to repeat the pass.
void Vtestbench::_eval(Vtestbench__Syms* __restrict vlSymsp) {
    // vlSymsp and its TOPp are dereferenced with no null test, so the symbol table has to be
    // linked before the first pass. Both the guards and the tail reach the pins and the edge
    // records through t.
    Vtestbench* const __restrict t = vlSymsp->TOPp;
    // The modules are bound by reference on purpose of freshness: a guard further down reads
    // core.hart_clk or sim.bank_clk at the moment it is tested. Copies taken here would freeze the
    // derived clocks at their values from before the first block, and a clock changed early in the
    // pass would be missed.
    Vtestbench_processor_core& core = vlSymsp->core;
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    Vtestbench_testbench& tb = vlSymsp->tb;
    Vtestbench_tlproc_simulator_top& simtop = vlSymsp->simtop;
    Vtestbench_amba_peripherals& periph = vlSymsp->periph;
    // apb0 plays two parts here. Its pclk fields are tested live in the guards of the serial and
    // timer blocks, and its pin fields are copied to the top after the blocks that share their
    // guard.
    Vtestbench_amba_apb0_peripherals& apb0 = vlSymsp->apb0;
    (void)sim; (void)simtop; (void)periph;

    // The output is taken before the blocks run, so it shows the flag as the previous pass left
    // it. If finish_flag becomes 1 during pass 1, sim_finish still reads 0 after that pass and
    // turns 1 at the head of pass 2, the same pass in which the exit code block below fires.
    t->sim_finish = core.finish_flag;
    // These first three blocks have no guard and stand ahead of the edge tests. The tests below
    // read core, apb0 and sim clocks live, so a clock level written here takes effect in this same
    // pass; moved lower, it would come too late for the guards above it.
    Vtestbench_processor_core::_combo__core__clock_fanout(vlSymsp);
    Vtestbench_amba_apb0_peripherals::_combo__apb0__peripheral_clocks(vlSymsp);
    // Last of the unguarded blocks at the head. The sim.bank_clk tests come much further down, so
    // a bank clock settled here is seen by bank0 to bank3 and also by the later blocks that list
    // the bank clocks in their guards.
    Vtestbench_tlproc_simulator::_combo__sim__bank_clocks(vlSymsp);
    // Fires once per rise of the flag, seen through the sampled copy. With the flag set in pass 1,
    // the tail stores copy 1 and record 0; in pass 2 the test gives 1 & ~0 = 1; the tail then
    // records 1, and pass 3 gives 1 & ~1 = 0. A flag that stays high does not run the block again.
    if ((t->__VinpClk__finish_flag & ~t->__Vclklast__finish_flag)) {
        Vtestbench_processor_core::_sequent__core__print_exit_code(vlSymsp);
    }
    // Rising edge test on the clock pin. Old 0 and new 1 give 1 & ~0 = 1; old 1 and new 1 give 0;
    // a fall gives 0 & ~1 = 0. Since the tail records clk, a repeated pass with the pin unchanged
    // finds no edge, so a block guarded by clk alone steps once per rise however many passes the
    // loop needs.
    if ((t->clk & ~t->__Vclklast__clk)) {
        Vtestbench_processor_core::_sequent__core__soc_capture(vlSymsp);
    }
    // The same test is written out again instead of sharing one if with its neighbours. No
    // statement of this function changes t->clk or its record before the tail, so the answer holds
    // for the whole pass, and a block can be moved to another place in the schedule together with
    // its own guard.
    if ((t->clk & ~t->__Vclklast__clk)) {
        Vtestbench_testbench::_sequent__tb__baud_dividers(vlSymsp);
    }
    // Stands ahead of the dma_memory_port and data_ram blocks. A clear placed after a block that
    // raises a write flag would wipe that flag before _sequent__sim__data_ram, which runs much
    // later on the same clk edge, could act on it.
    if ((t->clk & ~t->__Vclklast__clk)) {
        Vtestbench_tlproc_simulator::_sequent__sim__data_ram_write_flags_clear(vlSymsp);
    }
    // The rom module has two blocks on the clk edge: port runs here, near the head, and error_flag
    // waits until the later group. Blocks between them see what port has written but not yet what
    // error_flag writes.
    if ((t->clk & ~t->__Vclklast__clk)) {
        Vtestbench_rom_memory::_sequent__rom__port(vlSymsp);
    }
    // First guard with two terms. The second one is a falling edge test on an active-low reset:
    // sampled copy 0 and record 1 give ~0 & 1 = 1. The terms are joined with |, so a clock rise
    // and a reset fall in the same pass still run the block once, not twice.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn)) {
        Vtestbench_processor_core::_sequent__core__system_block(vlSymsp);
    }
    // Runs early, while reset_sync of the same module runs near the end of the schedule on an
    // identical guard. Whatever this block copies is therefore the state from before reset_sync
    // has touched it on this edge. Swapping the two would let the new state through one edge
    // early.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn)) {
        Vtestbench_amba_peripherals::_sequent__periph__reset_sync_copy(vlSymsp);
    }
    // Reset here is ext_rstn, not sys_rstn. The two are sampled from separate simtop fields and
    // can fall in different passes, so a block moved from one reset to the other would be reset at
    // a different time.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn)) {
        Vtestbench_processor_core::_sequent__core__reset_cause_ocd_link(vlSymsp);
    }
    // First of the two schedule blocks that Vtestbench_dbg_console declares in pass order.
    // rx_ready follows on the same guard in the later group, so it sees the result of rx_data from
    // this same edge.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn)) {
        Vtestbench_dbg_console::_sequent__dbgcon__rx_data(vlSymsp);
    }
    // The rstn pin is compared directly, with no __VinpClk__ copy in between. It is an input that
    // this function does not write, so its fall is seen in the first pass after the caller changes
    // it, whereas resets made inside the model take one pass more.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->rstn & t->__Vclklast__rstn)) {
        Vtestbench_tlproc_simulator_top::_sequent__simtop__ext_reset_sync(vlSymsp);
    }
    // The dma block has its own reset, dma_rstn, sampled from apb0 at the tail. When that reset
    // falls with clk steady, the block still runs, because the reset term alone is enough to open
    // the guard.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__dma_rstn & t->__Vclklast__dma_rstn)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma(vlSymsp);
    }
    // From here the peripheral side hangs on periph_rstn. This one block serves several
    // peripherals that are clocked by clk itself; those with a gated pclk of their own are tested
    // further down.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__gpio_counter_watchdog_i2c_slave(vlSymsp);
    }
    // Same edge and reset as the block before it, but in another module. It follows directly, so
    // interrupt lines that the apb0 block has just changed can be picked up in the same pass.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn)) {
        Vtestbench_processor_core::_sequent__core__periph_irq_lines(vlSymsp);
    }
    // One guard covers a sim block and a set of pin copies. The copies have no link to
    // dma_memory_port; they share the guard because they must follow a clk rise or a periph_rstn
    // fall.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn)) {
        Vtestbench_tlproc_simulator::_sequent__sim__dma_memory_port(vlSymsp);
        // Top-level outputs are plain copies of apb0 fields, refreshed when this guard opens and
        // held in between. They come after the gpio and i2c slave block on the same guard, so a
        // value written there on this edge reaches the pin in this pass and not one clock later.
        t->gpio_pad_cfg3 = apb0.gpio_pad_cfg3;
        t->gpio_pad_cfg0 = apb0.gpio_pad_cfg0;
        t->gpio_pad_cfg2 = apb0.gpio_pad_cfg2;
        t->gpio_reg16_out = apb0.gpio_reg16_out;
        t->gpio_pad_cfg1 = apb0.gpio_pad_cfg1;
        t->gpio_reg15_out = apb0.gpio_reg15_out;
        // The two i2c slave lines are copied in this clk group, while the i2c master lines are
        // copied further down under i2c_master_pclk. The two sets of pins can therefore change in
        // different passes.
        t->i2c_slave_scl_out = apb0.i2c_slave_scl_out;
        t->i2c_slave_sda_out = apb0.i2c_slave_sda_out;
    }
    // Comes after periph_irq_lines and the apb0 block on the same edge, so it can split request
    // state that those have just updated. The guard has no dma_rstn term: a fall of that reset
    // alone does not run it.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn)) {
        Vtestbench_processor_core::_sequent__core__dma_request_split(vlSymsp);
    }
    // The arbiter is clocked by clk, not by fpu_clk[0]. It therefore keeps stepping on clk edges
    // while the gated clock of FPU 0 stands still, and its reset term watches just index 0 of the
    // two FPU resets.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__fpu0_arbiter(vlSymsp);
    }
    // Twin of the block above for FPU 1. The two stay separate because their resets are separate:
    // a fall of fpu_rstn[1] alone must not run the arbiter of FPU 0.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__fpu1_arbiter(vlSymsp);
    }
    // The enable blocks run on clk even though they belong to one hart. An enable clocked by the
    // hart's own gated clock could not be changed once that clock had stopped; here the clk term
    // still reaches it.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__hart0_enable(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__hart1_enable(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__hart2_enable(vlSymsp);
    }
    // Last of the four enable blocks. The four differ in the index of the hart reset alone, so a
    // reset of hart 3 opens this guard and leaves the other three shut unless clk rises too.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__hart3_enable(vlSymsp);
    }
    // The auxiliary clock is read live from core, so a level set by an earlier block of this pass
    // counts at once. This block has no reset term, which means a falling reset leaves what it
    // holds untouched.
    if ((core.core_aux_clk & ~t->__Vclklast__core_aux_clk)) {
        Vtestbench_processor_core::_sequent__core__aux_chan_fifo_write_index(vlSymsp);
    }
    // Sample first, use later: aux_chan_reset_sync runs on the same guard in the later group. The
    // channel blocks between the two see the synchroniser state from before this edge.
    if ((core.core_aux_clk & ~t->__Vclklast__core_aux_clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn)) {
        Vtestbench_processor_core::_sequent__core__aux_chan_reset_sync_sample(vlSymsp);
    }
    // Seven channels follow, each with its own reset bit. Channel 0 runs on an auxiliary clock
    // rise or when aux_chan_rstn[0] falls, so resetting one channel leaves the pointers of the
    // other six alone.
    if ((core.core_aux_clk & ~t->__Vclklast__core_aux_clk) | (~t->__VinpClk__aux_chan_rstn[0] & t->__Vclklast__aux_chan_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__aux_chan0_fifo_wptr(vlSymsp);
    }
    if ((core.core_aux_clk & ~t->__Vclklast__core_aux_clk) | (~t->__VinpClk__aux_chan_rstn[1] & t->__Vclklast__aux_chan_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__aux_chan1_fifo_wptr(vlSymsp);
    }
    if ((core.core_aux_clk & ~t->__Vclklast__core_aux_clk) | (~t->__VinpClk__aux_chan_rstn[2] & t->__Vclklast__aux_chan_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__aux_chan2_fifo_wptr(vlSymsp);
    }
    if ((core.core_aux_clk & ~t->__Vclklast__core_aux_clk) | (~t->__VinpClk__aux_chan_rstn[3] & t->__Vclklast__aux_chan_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__aux_chan3_fifo_wptr(vlSymsp);
    }
    if ((core.core_aux_clk & ~t->__Vclklast__core_aux_clk) | (~t->__VinpClk__aux_chan_rstn[4] & t->__Vclklast__aux_chan_rstn[4])) {
        Vtestbench_processor_core::_sequent__core__aux_chan4_fifo_wptr(vlSymsp);
    }
    if ((core.core_aux_clk & ~t->__Vclklast__core_aux_clk) | (~t->__VinpClk__aux_chan_rstn[5] & t->__Vclklast__aux_chan_rstn[5])) {
        Vtestbench_processor_core::_sequent__core__aux_chan5_fifo_wptr(vlSymsp);
    }
    // Highest channel, index 6. The tail records and samples aux_chan_rstn[0] to [6]; another
    // channel would need a guard here and both of its tail lines, or its reset edge would not be
    // found.
    if ((core.core_aux_clk & ~t->__Vclklast__core_aux_clk) | (~t->__VinpClk__aux_chan_rstn[6] & t->__Vclklast__aux_chan_rstn[6])) {
        Vtestbench_processor_core::_sequent__core__aux_chan6_fifo_wptr(vlSymsp);
    }
    // Opens the first set of hart 0 blocks. They share hart_clk[0] but differ in reset: mem, fft,
    // hart, ise and viterbi each have one of their own, so a part of the hart can be reset while
    // the rest keeps its state.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__hart0_mem_entry_select(vlSymsp);
    }
    // No reset term here: the datapath registers change on a clock rise alone and keep their
    // contents through a reset. datapath_post completes the work for this edge in the later group.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0])) {
        Vtestbench_processor_core::_sequent__core__hart0_datapath(vlSymsp);
    }
    // If hart_clk[0] is stopped, a fall of hart_fft_rstn[0] still opens this guard, since the two
    // terms are independent. That is what makes the reset asynchronous to the hart clock.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_fft_rstn[0] & t->__Vclklast__hart_fft_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__hart0_fft(vlSymsp);
    }
    // The pipeline block comes after entry select, datapath and fft. The decode, issue and request
    // blocks of hart 0 come later in the pass, so they work from pipeline state that has already
    // moved on for this edge.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__hart0_pipeline(vlSymsp);
    }
    // hart_ise_rstn[0] is a different signal from hart_rstn[0]. Blocks further down that combine
    // extension state with pipeline state list both resets, because a fall of either can change
    // their inputs.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__hart0_gnss_extension_control(vlSymsp);
    }
    // Ends the first set for hart 0. The packing block viterbi_word_pack joins the results of the
    // four harts later, under a guard that lists the four viterbi resets.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_viterbi_rstn[0] & t->__Vclklast__hart_viterbi_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__hart0_viterbi(vlSymsp);
    }
    // The same six blocks in the same order for hart 1, with index 1 in the clock and reset terms.
    // Hart clocks are tested one by one, so hart 1 can stand still while hart 0 steps in the same
    // pass.
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__hart1_mem_entry_select(vlSymsp);
    }
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1])) {
        Vtestbench_processor_core::_sequent__core__hart1_datapath(vlSymsp);
    }
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_fft_rstn[1] & t->__Vclklast__hart_fft_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__hart1_fft(vlSymsp);
    }
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__hart1_pipeline(vlSymsp);
    }
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__hart1_gnss_extension_control(vlSymsp);
    }
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_viterbi_rstn[1] & t->__Vclklast__hart_viterbi_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__hart1_viterbi(vlSymsp);
    }
    // Hart 2 repeats the pattern. When the blocks of one hart are changed, the other three sets
    // need the same change, as there is no loop here that would keep them alike.
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__hart2_mem_entry_select(vlSymsp);
    }
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2])) {
        Vtestbench_processor_core::_sequent__core__hart2_datapath(vlSymsp);
    }
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_fft_rstn[2] & t->__Vclklast__hart_fft_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__hart2_fft(vlSymsp);
    }
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__hart2_pipeline(vlSymsp);
    }
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__hart2_gnss_extension_control(vlSymsp);
    }
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_viterbi_rstn[2] & t->__Vclklast__hart_viterbi_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__hart2_viterbi(vlSymsp);
    }
    // Hart 3 closes the first sets. After its viterbi block the four harts have finished their
    // first step for this pass, and the blocks that mix harts come after that point.
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__hart3_mem_entry_select(vlSymsp);
    }
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3])) {
        Vtestbench_processor_core::_sequent__core__hart3_datapath(vlSymsp);
    }
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_fft_rstn[3] & t->__Vclklast__hart_fft_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__hart3_fft(vlSymsp);
    }
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__hart3_pipeline(vlSymsp);
    }
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__hart3_gnss_extension_control(vlSymsp);
    }
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_viterbi_rstn[3] & t->__Vclklast__hart_viterbi_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__hart3_viterbi(vlSymsp);
    }
    // From here the FPUs use their gated clocks. op_queues needs fpu_clk[0] to rise or fpu_rstn[0]
    // to fall, in contrast to the arbiter above, which runs on clk with the same reset.
    if ((core.fpu_clk[0] & ~t->__Vclklast__fpu_clk[0]) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__fpu0_op_queues(vlSymsp);
    }
    // result_hold has no reset term, so a falling fpu_rstn[0] clears nothing here. A reader has to
    // take the validity of a held result from state that is reset elsewhere.
    if ((core.fpu_clk[0] & ~t->__Vclklast__fpu_clk[0])) {
        Vtestbench_processor_core::_sequent__core__fpu0_result_hold(vlSymsp);
    }
    // FPU 1 follows the same two steps, queues and then hold, on its own clock and reset. Neither
    // of its guards mentions FPU 0; the coupling between the two appears later, in dispatch and
    // exec.
    if ((core.fpu_clk[1] & ~t->__Vclklast__fpu_clk[1]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__fpu1_op_queues(vlSymsp);
    }
    if ((core.fpu_clk[1] & ~t->__Vclklast__fpu_clk[1])) {
        Vtestbench_processor_core::_sequent__core__fpu1_result_hold(vlSymsp);
    }
    // Eight units follow with three blocks each. arith answers to unit_rstn, and event_flags below
    // answers to unit_chan_rstn, so the channel flags of a unit can be reset without disturbing
    // its arithmetic.
    if ((core.unit_clk[0] & ~t->__Vclklast__unit_clk[0]) | (~t->__VinpClk__unit_rstn[0] & t->__Vclklast__unit_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__unit0_arith(vlSymsp);
    }
    // Steps on the unit clock alone. As there is no reset term, accumulated or dumped values
    // survive a reset of the unit until the next rise of unit_clk[0] overwrites them.
    if ((core.unit_clk[0] & ~t->__Vclklast__unit_clk[0])) {
        Vtestbench_processor_core::_sequent__core__unit0_accum_dump(vlSymsp);
    }
    // Reset comes from unit_chan_rstn[0], which the tail samples separately from unit_rstn[0].
    // Blocks that later combine arithmetic and channel state, such as unit0_event_line_select,
    // therefore carry both resets in their guards.
    if ((core.unit_clk[0] & ~t->__Vclklast__unit_clk[0]) | (~t->__VinpClk__unit_chan_rstn[0] & t->__Vclklast__unit_chan_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__unit0_event_flags(vlSymsp);
    }
    // Unit 1 is the second unit tied to hart 0. The pairing shows in the later guards: hart h goes
    // with units 2h and 2h + 1, so hart 0 has 0 and 1, and hart 3 has 6 and 7.
    if ((core.unit_clk[1] & ~t->__Vclklast__unit_clk[1]) | (~t->__VinpClk__unit_rstn[1] & t->__Vclklast__unit_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__unit1_arith(vlSymsp);
    }
    if ((core.unit_clk[1] & ~t->__Vclklast__unit_clk[1])) {
        Vtestbench_processor_core::_sequent__core__unit1_accum_dump(vlSymsp);
    }
    if ((core.unit_clk[1] & ~t->__Vclklast__unit_clk[1]) | (~t->__VinpClk__unit_chan_rstn[1] & t->__Vclklast__unit_chan_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__unit1_event_flags(vlSymsp);
    }
    if ((core.unit_clk[2] & ~t->__Vclklast__unit_clk[2]) | (~t->__VinpClk__unit_rstn[2] & t->__Vclklast__unit_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__unit2_arith(vlSymsp);
    }
    if ((core.unit_clk[2] & ~t->__Vclklast__unit_clk[2])) {
        Vtestbench_processor_core::_sequent__core__unit2_accum_dump(vlSymsp);
    }
    if ((core.unit_clk[2] & ~t->__Vclklast__unit_clk[2]) | (~t->__VinpClk__unit_chan_rstn[2] & t->__Vclklast__unit_chan_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__unit2_event_flags(vlSymsp);
    }
    if ((core.unit_clk[3] & ~t->__Vclklast__unit_clk[3]) | (~t->__VinpClk__unit_rstn[3] & t->__Vclklast__unit_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__unit3_arith(vlSymsp);
    }
    if ((core.unit_clk[3] & ~t->__Vclklast__unit_clk[3])) {
        Vtestbench_processor_core::_sequent__core__unit3_accum_dump(vlSymsp);
    }
    if ((core.unit_clk[3] & ~t->__Vclklast__unit_clk[3]) | (~t->__VinpClk__unit_chan_rstn[3] & t->__Vclklast__unit_chan_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__unit3_event_flags(vlSymsp);
    }
    // Unit 4 starts the pair of hart 2, by 4 / 2 = 2. At this stage the guards name just the
    // unit's own clock and resets; the hart clock joins in later, at unit4_sample_select.
    if ((core.unit_clk[4] & ~t->__Vclklast__unit_clk[4]) | (~t->__VinpClk__unit_rstn[4] & t->__Vclklast__unit_rstn[4])) {
        Vtestbench_processor_core::_sequent__core__unit4_arith(vlSymsp);
    }
    if ((core.unit_clk[4] & ~t->__Vclklast__unit_clk[4])) {
        Vtestbench_processor_core::_sequent__core__unit4_accum_dump(vlSymsp);
    }
    if ((core.unit_clk[4] & ~t->__Vclklast__unit_clk[4]) | (~t->__VinpClk__unit_chan_rstn[4] & t->__Vclklast__unit_chan_rstn[4])) {
        Vtestbench_processor_core::_sequent__core__unit4_event_flags(vlSymsp);
    }
    if ((core.unit_clk[5] & ~t->__Vclklast__unit_clk[5]) | (~t->__VinpClk__unit_rstn[5] & t->__Vclklast__unit_rstn[5])) {
        Vtestbench_processor_core::_sequent__core__unit5_arith(vlSymsp);
    }
    if ((core.unit_clk[5] & ~t->__Vclklast__unit_clk[5])) {
        Vtestbench_processor_core::_sequent__core__unit5_accum_dump(vlSymsp);
    }
    if ((core.unit_clk[5] & ~t->__Vclklast__unit_clk[5]) | (~t->__VinpClk__unit_chan_rstn[5] & t->__Vclklast__unit_chan_rstn[5])) {
        Vtestbench_processor_core::_sequent__core__unit5_event_flags(vlSymsp);
    }
    if ((core.unit_clk[6] & ~t->__Vclklast__unit_clk[6]) | (~t->__VinpClk__unit_rstn[6] & t->__Vclklast__unit_rstn[6])) {
        Vtestbench_processor_core::_sequent__core__unit6_arith(vlSymsp);
    }
    if ((core.unit_clk[6] & ~t->__Vclklast__unit_clk[6])) {
        Vtestbench_processor_core::_sequent__core__unit6_accum_dump(vlSymsp);
    }
    if ((core.unit_clk[6] & ~t->__Vclklast__unit_clk[6]) | (~t->__VinpClk__unit_chan_rstn[6] & t->__Vclklast__unit_chan_rstn[6])) {
        Vtestbench_processor_core::_sequent__core__unit6_event_flags(vlSymsp);
    }
    // Unit 7 is the last index of unit_clk, unit_rstn and unit_chan_rstn. After its three blocks,
    // the first step of the eight units is complete and the serial and timer peripherals follow.
    if ((core.unit_clk[7] & ~t->__Vclklast__unit_clk[7]) | (~t->__VinpClk__unit_rstn[7] & t->__Vclklast__unit_rstn[7])) {
        Vtestbench_processor_core::_sequent__core__unit7_arith(vlSymsp);
    }
    if ((core.unit_clk[7] & ~t->__Vclklast__unit_clk[7])) {
        Vtestbench_processor_core::_sequent__core__unit7_accum_dump(vlSymsp);
    }
    if ((core.unit_clk[7] & ~t->__Vclklast__unit_clk[7]) | (~t->__VinpClk__unit_chan_rstn[7] & t->__Vclklast__unit_chan_rstn[7])) {
        Vtestbench_processor_core::_sequent__core__unit7_event_flags(vlSymsp);
    }
    // In the peripheral guards the reset term is written first. With | instead of || both sides
    // are evaluated anyway, and reading the fields has no side effect, so the order of the terms
    // does not matter.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.i2c_master_pclk & ~t->__Vclklast__i2c_master_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__i2c_master(vlSymsp);
    }
    // Repeats the guard of the i2c_master block just above, so the two run together. The read data
    // and the pin copies below then reflect the step that has just been made.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.i2c_master_pclk & ~t->__Vclklast__i2c_master_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__i2c_master_rdata_to_decoder(vlSymsp);
        // Copied under the pclk of the master, so the two output pins move with the block that
        // drives them. While i2c_master_pclk is stopped and periph_rstn steady, the pins hold
        // their last levels.
        t->i2c_master_sda_out = apb0.i2c_master_sda_out;
        t->i2c_master_scl_out = apb0.i2c_master_scl_out;
    }
    // spi1 runs before spi0. They have separate clocks and separate guards, and the shared SPI
    // outputs are formed later, once both have had their step.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.spi1_pclk & ~t->__Vclklast__spi1_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__spi1(vlSymsp);
    }
    // periph_rstn is common to the gated peripherals, but the pclk differs. Its fall opens the
    // guards of the whole group in one pass, whereas a rise of spi0_pclk runs the spi0 block
    // alone.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.spi0_pclk & ~t->__Vclklast__spi0_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__spi0(vlSymsp);
    }
    // Three UARTs, three gated clocks. The register_port blocks near the end of the pass add a clk
    // term to the same guard, because they also have to follow the bus side that runs on clk.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.uart0_pclk & ~t->__Vclklast__uart0_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__uart0(vlSymsp);
    }
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.uart1_pclk & ~t->__Vclklast__uart1_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__uart1(vlSymsp);
    }
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.uart2_pclk & ~t->__Vclklast__uart2_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__uart2(vlSymsp);
    }
    // timer32_1 is stepped ahead of timer32_0. The output and read data blocks that list both
    // timer clocks come later, so they find the two timers already moved on.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.timer32_1_pclk & ~t->__Vclklast__timer32_1_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__timer32_1(vlSymsp);
    }
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.timer32_0_pclk & ~t->__Vclklast__timer32_0_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__timer32_0(vlSymsp);
    }
    // Same guard as the timer32_0 block directly above, but in simtop. The order matters: the pins
    // are derived after the timer has stepped, so an output change shows in the pass of its own
    // edge.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.timer32_0_pclk & ~t->__Vclklast__timer32_0_pclk)) {
        Vtestbench_tlproc_simulator_top::_sequent__simtop__timer32_0_pin_outputs(vlSymsp);
    }
    // The 16-bit pair follows the layout of the 32-bit pair: the second timer, then the first,
    // then the pin outputs of the first. Just timer32_0 and timer16_0 have such a pin block.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.timer16_1_pclk & ~t->__Vclklast__timer16_1_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__timer16_1(vlSymsp);
    }
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.timer16_0_pclk & ~t->__Vclklast__timer16_0_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__timer16_0(vlSymsp);
    }
    // Takes its place behind the timer16_0 block for the same reason as the 32-bit case. Reversed,
    // simtop would show the timer outputs of the previous timer16_0_pclk edge.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.timer16_0_pclk & ~t->__Vclklast__timer16_0_pclk)) {
        Vtestbench_tlproc_simulator_top::_sequent__simtop__timer16_0_pin_outputs(vlSymsp);
    }
    // Bank clocks are tested one at a time and without a reset, so memory contents are not cleared
    // by any reset in this function. A bank whose clock stays low is skipped and keeps what it
    // holds.
    if ((sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0])) {
        Vtestbench_tlproc_simulator::_sequent__sim__bank0(vlSymsp);
    }
    if ((sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1])) {
        Vtestbench_tlproc_simulator::_sequent__sim__bank1(vlSymsp);
    }
    if ((sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2])) {
        Vtestbench_tlproc_simulator::_sequent__sim__bank2(vlSymsp);
    }
    // After bank 3 the memories have taken this edge. Read outputs are gathered later by
    // bank_read_outputs, whose guard lists the four bank clocks, so one moving bank is enough to
    // refresh them.
    if ((sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_tlproc_simulator::_sequent__sim__bank3(vlSymsp);
    }
    // Four unguarded blocks in a row. They depend on values that can change without a watched
    // edge, for example input pins set by the caller, so they are worked out afresh in each pass.
    Vtestbench_testbench::_combo__tb__tx_bit_clocks(vlSymsp);
    // Placed after the clocked peripheral blocks, so those blocks have already used the earlier
    // pin state on this edge. A pin change evaluated here is what a later edge will see.
    Vtestbench_amba_apb0_peripherals::_combo__apb0__pin_inputs(vlSymsp);
    // Comes after op_queues and result_hold of both FPUs and before the dispatch and exec blocks,
    // so the iteration stages are worked out from queue state that already belongs to this edge.
    Vtestbench_processor_core::_combo__core__fpu_iter_stages(vlSymsp);
    Vtestbench_tlproc_simulator_top::_combo__simtop__timer_capture_inputs(vlSymsp);
    // The receive clock is compared through its sampled copy, unlike the transmit clocks. If
    // tb.console_rx_clk[0] rises in pass 1, the tail copies it, pass 2 computes 1 & ~0 = 1 and
    // runs the receiver, and pass 3 finds no edge. The delay of one pass lets the serial line
    // settle before it is read.
    if ((~t->rstn & t->__Vclklast__rstn) | (t->__VinpClk__console_rx_clk[0] & ~t->__Vclklast__console_rx_clk[0])) {
        Vtestbench_amba_ux_console::_sequent__console0__serial_rx(vlSymsp);
    }
    // Console 1 has its own receive clock but shares the rstn pin with the other two. A fall of
    // rstn therefore runs the three receivers in the same pass, whatever their clocks do.
    if ((~t->rstn & t->__Vclklast__rstn) | (t->__VinpClk__console_rx_clk[1] & ~t->__Vclklast__console_rx_clk[1])) {
        Vtestbench_amba_ux_console::_sequent__console1__serial_rx(vlSymsp);
    }
    if ((~t->rstn & t->__Vclklast__rstn) | (t->__VinpClk__console_rx_clk[2] & ~t->__Vclklast__console_rx_clk[2])) {
        Vtestbench_amba_ux_console::_sequent__console2__serial_rx(vlSymsp);
    }
    // The array step is held back until here, after write_flags_clear and dma_memory_port at the
    // head. Blocks in between still read the data RAM as it was before this clk edge.
    if ((t->clk & ~t->__Vclklast__clk)) {
        Vtestbench_tlproc_simulator::_sequent__sim__data_ram(vlSymsp);
    }
    // Second of three capture blocks on the clk edge: soc_capture at the head, this one, and
    // soc_capture_post further down. They run in that order, so each can build on what the one
    // before has stored.
    if ((t->clk & ~t->__Vclklast__clk)) {
        Vtestbench_processor_core::_sequent__core__soc_capture_words(vlSymsp);
    }
    // Completes the rom step begun by the port block. Since both test clk alone, they run as a
    // pair on an edge or are skipped as a pair.
    if ((t->clk & ~t->__Vclklast__clk)) {
        Vtestbench_rom_memory::_sequent__rom__error_flag(vlSymsp);
    }
    // The second half of system_block, on the same guard. The hart, unit and peripheral blocks in
    // between have read system state as the first half left it, which is why the two halves are
    // not merged.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn)) {
        Vtestbench_processor_core::_sequent__core__system_block_post(vlSymsp);
    }
    // ocd_commands follows reset_cause_ocd_link, which ran on the same guard at the head. A
    // command that arrived over the link on this edge can be acted on in this pass.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn)) {
        Vtestbench_processor_core::_sequent__core__ocd_commands(vlSymsp);
    }
    // Second schedule block of Vtestbench_dbg_console. Running it ahead of rx_data would make it
    // work from the byte state of the clock before.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn)) {
        Vtestbench_dbg_console::_sequent__dbgcon__rx_ready(vlSymsp);
    }
    // Status is worked out after the dma block has stepped, on the same clk rise or dma_rstn fall.
    // The trigger, freeze and arbiter blocks come later still and may use it.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__dma_rstn & t->__Vclklast__dma_rstn)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_status(vlSymsp);
    }
    // Dispatch spans both FPUs, so its guard joins clk with the two FPU resets. With clk steady
    // and fpu_rstn[1] alone falling, the terms are 0 | 0 | 1 and it runs: the loss of one FPU
    // changes where work can go.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__fpu_dispatch(vlSymsp);
    }
    // Follows the sample block taken at the head on the same guard. The channel resets that the
    // tail reads from core.aux_chan_rstn are picked up after this, so a reset released or asserted
    // here is seen in the next pass.
    if ((core.core_aux_clk & ~t->__Vclklast__core_aux_clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn)) {
        Vtestbench_processor_core::_sequent__core__aux_chan_reset_sync(vlSymsp);
    }
    // Second round for hart 0. mem_access uses the guard of mem_entry_select, and the entry chosen
    // in the first round is therefore already in place when the access is made.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__hart0_mem_access(vlSymsp);
    }
    // Counterpart of hart0_datapath on the same clock edge, again without a reset term. The split
    // lets the pipeline, extension and viterbi blocks run between the two halves.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0])) {
        Vtestbench_processor_core::_sequent__core__hart0_datapath_post(vlSymsp);
    }
    // The check mixes two clock domains, so its guard has three terms. A change made on clk has to
    // renew the result even when hart_clk[0] is stopped, and the other way round.
    if ((t->clk & ~t->__Vclklast__clk) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__hart0_pmp_fetch_check(vlSymsp);
    }
    // Decode runs after the pipeline step and the fetch check of the same hart. The two earlier
    // blocks have used the old decode result, and this one prepares the new one for the blocks
    // below.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__hart0_decode(vlSymsp);
    }
    // Lists hart_rstn[0] as well as hart_ise_rstn[0], because the choice depends on both pipeline
    // and extension state. With one of them missing, a fall of that reset alone would leave an
    // outdated selection.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__hart0_ise_issue_select(vlSymsp);
    }
    // The second round for hart 1 keeps the order used for hart 0: access, datapath_post, fetch
    // check, decode, issue select. Decode stays ahead of issue select, so the selection sees the
    // instruction state of this edge.
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__hart1_mem_access(vlSymsp);
    }
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1])) {
        Vtestbench_processor_core::_sequent__core__hart1_datapath_post(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__hart1_pmp_fetch_check(vlSymsp);
    }
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__hart1_decode(vlSymsp);
    }
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__hart1_ise_issue_select(vlSymsp);
    }
    // Hart 2 follows the same five steps. The set of hart 3 is laid out differently below, with
    // blocks that span the harts placed between its steps.
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__hart2_mem_access(vlSymsp);
    }
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2])) {
        Vtestbench_processor_core::_sequent__core__hart2_datapath_post(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__hart2_pmp_fetch_check(vlSymsp);
    }
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__hart2_decode(vlSymsp);
    }
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__hart2_ise_issue_select(vlSymsp);
    }
    // Joins results of four harts, so it lists four clocks and four mem resets; a single one of
    // the eight terms is enough. It stands after the four mem_entry_select blocks, whose choices
    // are by then final for this pass, but before mem_access of hart 3.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart_mem_entry_pack(vlSymsp);
    }
    // Hart 3 makes its access after the pack block, not before it as harts 0 to 2 do. Anything
    // this block writes is not yet visible to hart_mem_entry_pack on this edge.
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__hart3_mem_access(vlSymsp);
    }
    // Fed from the four harts and clocked by them, with no reset term. A hart whose clock is
    // stopped still has its part worked out again whenever another hart clock rises, from
    // unchanged inputs and so with the same result.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__fpu_operand_regs(vlSymsp);
    }
    // datapath_post for hart 3 runs after fpu_operand_regs, while those of harts 0 to 2 run before
    // it. A dependency between the two blocks has to be checked for hart 3 separately.
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3])) {
        Vtestbench_processor_core::_sequent__core__hart3_datapath_post(vlSymsp);
    }
    // Guard made of the four hart clocks and the four fft resets, the same union as the four fft
    // blocks of the first round. Whichever of those has run, the packed bus is renewed in this
    // pass.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_fft_rstn[0] & t->__Vclklast__hart_fft_rstn[0]) | (~t->__VinpClk__hart_fft_rstn[1] & t->__Vclklast__hart_fft_rstn[1]) | (~t->__VinpClk__hart_fft_rstn[2] & t->__Vclklast__hart_fft_rstn[2]) | (~t->__VinpClk__hart_fft_rstn[3] & t->__Vclklast__hart_fft_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart_fft_bus_pack(vlSymsp);
    }
    // The fetch check of hart 3, with the same three terms as for the other harts. It still
    // precedes the decode block of hart 3, which is the order that matters.
    if ((t->clk & ~t->__Vclklast__clk) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_pmp_fetch_check(vlSymsp);
    }
    // Watches the four hart clocks and the four hart resets. The mem, fft, ise and viterbi resets
    // in core are sampled at the tail, so a reset changed here does not act in this pass: the
    // blocks it concerns see the edge in the next one.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__accel_resets(vlSymsp);
    }
    // First of three bus steps on one guard: bridge, then slave select in the decoder, then the
    // psel lines back in apb0. They pass through two modules but must run in this order, as each
    // step can use the result of the one before.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__apb_bridge(vlSymsp);
    }
    // The decoder sits between two apb0 blocks. Placed ahead of the bridge, it would decode the
    // address of the previous clk edge.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn)) {
        Vtestbench_amba_apb0_decoder::_sequent__apb0dec__slave_select(vlSymsp);
    }
    // Last of the three bus steps. The access strobes and the register ports come later in the
    // pass and work from the select lines formed here.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__slave_psel(vlSymsp);
    }
    // Decode for hart 3 is delayed until after the bus steps. It is still ahead of its own issue
    // select directly below, so within the hart the order is the same as for the others.
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__hart3_decode(vlSymsp);
    }
    // Completes the second round of hart 3. From here on, the blocks that list the ise resets of
    // the four harts can rely on the four selections being up to date.
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_ise_issue_select(vlSymsp);
    }
    // One ise reset is enough to open this guard, even if no hart clock moves. The status bits of
    // the other three harts are then packed again unchanged.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart_ise_status_pack(vlSymsp);
    }
    // Collects what the four viterbi blocks of the first round produced. The guard is the union of
    // theirs: four hart clocks and four viterbi resets, eight terms in all.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_viterbi_rstn[0] & t->__Vclklast__hart_viterbi_rstn[0]) | (~t->__VinpClk__hart_viterbi_rstn[1] & t->__Vclklast__hart_viterbi_rstn[1]) | (~t->__VinpClk__hart_viterbi_rstn[2] & t->__Vclklast__hart_viterbi_rstn[2]) | (~t->__VinpClk__hart_viterbi_rstn[3] & t->__Vclklast__hart_viterbi_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__viterbi_word_pack(vlSymsp);
    }
    // Flags for FPU 0 follow op_queues, result_hold and the iteration stages. The guard is that of
    // op_queues, so queue and flags react to the same events.
    if ((core.fpu_clk[0] & ~t->__Vclklast__fpu_clk[0]) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__fpu0_flags(vlSymsp);
    }
    if ((core.fpu_clk[1] & ~t->__Vclklast__fpu_clk[1]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__fpu1_flags(vlSymsp);
    }
    // Second round for unit 0. result_commit has the guard of arith and runs well after it, so
    // accum_dump and event_flags of the same unit have been able to read the results from before
    // the commit.
    if ((core.unit_clk[0] & ~t->__Vclklast__unit_clk[0]) | (~t->__VinpClk__unit_rstn[0] & t->__Vclklast__unit_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__unit0_result_commit(vlSymsp);
    }
    // Clocked without reset, like accum_dump. Its later partner, unit0_code_array_commit, runs on
    // the same rise near the end of the pass.
    if ((core.unit_clk[0] & ~t->__Vclklast__unit_clk[0])) {
        Vtestbench_processor_core::_sequent__core__unit0_code_fetch_select(vlSymsp);
    }
    // The first unit block that lists both unit resets. The line depends on arithmetic and on
    // channel flags, so a fall of unit_chan_rstn[0] alone has to bring it up to date.
    if ((core.unit_clk[0] & ~t->__Vclklast__unit_clk[0]) | (~t->__VinpClk__unit_rstn[0] & t->__Vclklast__unit_rstn[0]) | (~t->__VinpClk__unit_chan_rstn[0] & t->__Vclklast__unit_chan_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__unit0_event_line_select(vlSymsp);
    }
    // Hart 0 packs the status of units 0 and 1, hence two clocks and two resets. Note the place:
    // unit0_result_commit has run, unit1_result_commit has not, so a value written by the latter
    // is not yet in view. Moving this block past it would change what it can see.
    if ((core.unit_clk[0] & ~t->__Vclklast__unit_clk[0]) | (~t->__VinpClk__unit_rstn[0] & t->__Vclklast__unit_rstn[0]) | (core.unit_clk[1] & ~t->__Vclklast__unit_clk[1]) | (~t->__VinpClk__unit_rstn[1] & t->__Vclklast__unit_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__hart0_unit_status_pack(vlSymsp);
    }
    // Runs after the status pack of hart 0. For unit 0 the commit comes before the pack, so the
    // two units of a hart do not stand in the same position relative to it.
    if ((core.unit_clk[1] & ~t->__Vclklast__unit_clk[1]) | (~t->__VinpClk__unit_rstn[1] & t->__Vclklast__unit_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__unit1_result_commit(vlSymsp);
    }
    if ((core.unit_clk[1] & ~t->__Vclklast__unit_clk[1])) {
        Vtestbench_processor_core::_sequent__core__unit1_code_fetch_select(vlSymsp);
    }
    if ((core.unit_clk[1] & ~t->__Vclklast__unit_clk[1]) | (~t->__VinpClk__unit_rstn[1] & t->__Vclklast__unit_rstn[1]) | (~t->__VinpClk__unit_chan_rstn[1] & t->__Vclklast__unit_chan_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__unit1_event_line_select(vlSymsp);
    }
    // Start of the unit pair of hart 1. The same steps follow as for units 0 and 1: commit, fetch
    // select and line select of the even unit, the pack of the hart, then the odd unit.
    if ((core.unit_clk[2] & ~t->__Vclklast__unit_clk[2]) | (~t->__VinpClk__unit_rstn[2] & t->__Vclklast__unit_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__unit2_result_commit(vlSymsp);
    }
    if ((core.unit_clk[2] & ~t->__Vclklast__unit_clk[2])) {
        Vtestbench_processor_core::_sequent__core__unit2_code_fetch_select(vlSymsp);
    }
    if ((core.unit_clk[2] & ~t->__Vclklast__unit_clk[2]) | (~t->__VinpClk__unit_rstn[2] & t->__Vclklast__unit_rstn[2]) | (~t->__VinpClk__unit_chan_rstn[2] & t->__Vclklast__unit_chan_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__unit2_event_line_select(vlSymsp);
    }
    // Hart 1 covers units 2 and 3, from 2 x 1 = 2 and 2 x 1 + 1 = 3. The channel resets are left
    // out, so a fall of unit_chan_rstn alone does not run the pack.
    if ((core.unit_clk[2] & ~t->__Vclklast__unit_clk[2]) | (~t->__VinpClk__unit_rstn[2] & t->__Vclklast__unit_rstn[2]) | (core.unit_clk[3] & ~t->__Vclklast__unit_clk[3]) | (~t->__VinpClk__unit_rstn[3] & t->__Vclklast__unit_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart1_unit_status_pack(vlSymsp);
    }
    if ((core.unit_clk[3] & ~t->__Vclklast__unit_clk[3]) | (~t->__VinpClk__unit_rstn[3] & t->__Vclklast__unit_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__unit3_result_commit(vlSymsp);
    }
    if ((core.unit_clk[3] & ~t->__Vclklast__unit_clk[3])) {
        Vtestbench_processor_core::_sequent__core__unit3_code_fetch_select(vlSymsp);
    }
    if ((core.unit_clk[3] & ~t->__Vclklast__unit_clk[3]) | (~t->__VinpClk__unit_rstn[3] & t->__Vclklast__unit_rstn[3]) | (~t->__VinpClk__unit_chan_rstn[3] & t->__Vclklast__unit_chan_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__unit3_event_line_select(vlSymsp);
    }
    if ((core.unit_clk[4] & ~t->__Vclklast__unit_clk[4]) | (~t->__VinpClk__unit_rstn[4] & t->__Vclklast__unit_rstn[4])) {
        Vtestbench_processor_core::_sequent__core__unit4_result_commit(vlSymsp);
    }
    if ((core.unit_clk[4] & ~t->__Vclklast__unit_clk[4])) {
        Vtestbench_processor_core::_sequent__core__unit4_code_fetch_select(vlSymsp);
    }
    if ((core.unit_clk[4] & ~t->__Vclklast__unit_clk[4]) | (~t->__VinpClk__unit_rstn[4] & t->__Vclklast__unit_rstn[4]) | (~t->__VinpClk__unit_chan_rstn[4] & t->__Vclklast__unit_chan_rstn[4])) {
        Vtestbench_processor_core::_multiclk__core__unit4_event_line_select(vlSymsp);
    }
    // Hart 2 covers units 4 and 5. Either unit clock is enough to run it; the half that belongs to
    // a stopped unit is rebuilt from values that have not moved.
    if ((core.unit_clk[4] & ~t->__Vclklast__unit_clk[4]) | (~t->__VinpClk__unit_rstn[4] & t->__Vclklast__unit_rstn[4]) | (core.unit_clk[5] & ~t->__Vclklast__unit_clk[5]) | (~t->__VinpClk__unit_rstn[5] & t->__Vclklast__unit_rstn[5])) {
        Vtestbench_processor_core::_multiclk__core__hart2_unit_status_pack(vlSymsp);
    }
    if ((core.unit_clk[5] & ~t->__Vclklast__unit_clk[5]) | (~t->__VinpClk__unit_rstn[5] & t->__Vclklast__unit_rstn[5])) {
        Vtestbench_processor_core::_sequent__core__unit5_result_commit(vlSymsp);
    }
    if ((core.unit_clk[5] & ~t->__Vclklast__unit_clk[5])) {
        Vtestbench_processor_core::_sequent__core__unit5_code_fetch_select(vlSymsp);
    }
    if ((core.unit_clk[5] & ~t->__Vclklast__unit_clk[5]) | (~t->__VinpClk__unit_rstn[5] & t->__Vclklast__unit_rstn[5]) | (~t->__VinpClk__unit_chan_rstn[5] & t->__Vclklast__unit_chan_rstn[5])) {
        Vtestbench_processor_core::_multiclk__core__unit5_event_line_select(vlSymsp);
    }
    if ((core.unit_clk[6] & ~t->__Vclklast__unit_clk[6]) | (~t->__VinpClk__unit_rstn[6] & t->__Vclklast__unit_rstn[6])) {
        Vtestbench_processor_core::_sequent__core__unit6_result_commit(vlSymsp);
    }
    if ((core.unit_clk[6] & ~t->__Vclklast__unit_clk[6])) {
        Vtestbench_processor_core::_sequent__core__unit6_code_fetch_select(vlSymsp);
    }
    if ((core.unit_clk[6] & ~t->__Vclklast__unit_clk[6]) | (~t->__VinpClk__unit_rstn[6] & t->__Vclklast__unit_rstn[6]) | (~t->__VinpClk__unit_chan_rstn[6] & t->__Vclklast__unit_chan_rstn[6])) {
        Vtestbench_processor_core::_multiclk__core__unit6_event_line_select(vlSymsp);
    }
    // Hart 3 covers units 6 and 7, the last pair. With this block the four status packs are
    // complete, though the commit of unit 7 still follows.
    if ((core.unit_clk[6] & ~t->__Vclklast__unit_clk[6]) | (~t->__VinpClk__unit_rstn[6] & t->__Vclklast__unit_rstn[6]) | (core.unit_clk[7] & ~t->__Vclklast__unit_clk[7]) | (~t->__VinpClk__unit_rstn[7] & t->__Vclklast__unit_rstn[7])) {
        Vtestbench_processor_core::_multiclk__core__hart3_unit_status_pack(vlSymsp);
    }
    if ((core.unit_clk[7] & ~t->__Vclklast__unit_clk[7]) | (~t->__VinpClk__unit_rstn[7] & t->__Vclklast__unit_rstn[7])) {
        Vtestbench_processor_core::_sequent__core__unit7_result_commit(vlSymsp);
    }
    if ((core.unit_clk[7] & ~t->__Vclklast__unit_clk[7])) {
        Vtestbench_processor_core::_sequent__core__unit7_code_fetch_select(vlSymsp);
    }
    // End of the second round of the units. The later unit blocks, from cmd_regs to code_gen, run
    // after the hart and bus work in the middle of the schedule.
    if ((core.unit_clk[7] & ~t->__Vclklast__unit_clk[7]) | (~t->__VinpClk__unit_rstn[7] & t->__Vclklast__unit_rstn[7]) | (~t->__VinpClk__unit_chan_rstn[7] & t->__Vclklast__unit_chan_rstn[7])) {
        Vtestbench_processor_core::_multiclk__core__unit7_event_line_select(vlSymsp);
    }
    // sck and mosi are single pins shared by two controllers, so a rise of either SPI clock
    // refreshes both copies. Under the clock of one controller alone, activity of the other would
    // not reach the pins.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.spi0_pclk & ~t->__Vclklast__spi0_pclk) | (apb0.spi1_pclk & ~t->__Vclklast__spi1_pclk)) {
        t->spi_sck = apb0.spi_sck;
        t->spi_mosi = apb0.spi_mosi;
    }
    // The three SPI guards in a row are identical: pins, grouped outputs, read data. The blocks
    // are kept apart because other modules take their results at different later points, namely
    // the decoder and the dma logic.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.spi0_pclk & ~t->__Vclklast__spi0_pclk) | (apb0.spi1_pclk & ~t->__Vclklast__spi1_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__spi_group_outputs(vlSymsp);
    }
    // Hands SPI read data towards the decoder, whose rdata_mux runs much later and lists the two
    // SPI clocks too. A clock missing in either guard would leave an old word on the bus.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.spi0_pclk & ~t->__Vclklast__spi0_pclk) | (apb0.spi1_pclk & ~t->__Vclklast__spi1_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__spi_rdata_to_decoder(vlSymsp);
    }
    // A tb block that watches a UART of the peripheral side. It therefore joins clk with
    // uart0_pclk and periph_rstn, and it runs after the uart0 block has made its step.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.uart0_pclk & ~t->__Vclklast__uart0_pclk)) {
        Vtestbench_testbench::_multiclk__tb__console0_frame_end(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.uart1_pclk & ~t->__Vclklast__uart1_pclk)) {
        Vtestbench_testbench::_multiclk__tb__console1_frame_end(vlSymsp);
    }
    // Requests come from three UARTs, two SPIs and the i2c master, and their six clocks stand in
    // the guard beside clk and periph_rstn. Timer clocks are absent, so a timer edge alone does
    // not renew the vectors.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.uart0_pclk & ~t->__Vclklast__uart0_pclk) | (apb0.uart1_pclk & ~t->__Vclklast__uart1_pclk) | (apb0.uart2_pclk & ~t->__Vclklast__uart2_pclk) | (apb0.spi0_pclk & ~t->__Vclklast__spi0_pclk) | (apb0.spi1_pclk & ~t->__Vclklast__spi1_pclk) | (apb0.i2c_master_pclk & ~t->__Vclklast__i2c_master_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__dma_request_vectors(vlSymsp);
    }
    // Grouped outputs of the three UARTs under the union of their guards. If uart2_pclk alone
    // rises, the fields of UART 0 and 1 are rebuilt from state that has not changed.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.uart0_pclk & ~t->__Vclklast__uart0_pclk) | (apb0.uart1_pclk & ~t->__Vclklast__uart1_pclk) | (apb0.uart2_pclk & ~t->__Vclklast__uart2_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__uart_group_outputs(vlSymsp);
    }
    // Read data goes out on the same four events as the grouped outputs. It has to come before
    // rdata_mux in the decoder, which selects among the peripherals late in the pass.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.uart0_pclk & ~t->__Vclklast__uart0_pclk) | (apb0.uart1_pclk & ~t->__Vclklast__uart1_pclk) | (apb0.uart2_pclk & ~t->__Vclklast__uart2_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__uart_rdata_to_decoder(vlSymsp);
    }
    // The frame check of console 2 stands after the grouped UART blocks, whereas those of consoles
    // 0 and 1 stand before them. The three guards differ just in the index of the UART clock.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.uart2_pclk & ~t->__Vclklast__uart2_pclk)) {
        Vtestbench_testbench::_multiclk__tb__console2_frame_end(vlSymsp);
    }
    // Both 32-bit timers have stepped by now, in the first round. One rise of either clock is
    // enough, as the group carries the outputs of the two together.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.timer32_0_pclk & ~t->__Vclklast__timer32_0_pclk) | (apb0.timer32_1_pclk & ~t->__Vclklast__timer32_1_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__timer32_group_outputs(vlSymsp);
    }
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.timer32_0_pclk & ~t->__Vclklast__timer32_0_pclk) | (apb0.timer32_1_pclk & ~t->__Vclklast__timer32_1_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__timer32_rdata_to_decoder(vlSymsp);
    }
    // The 16-bit group mirrors the 32-bit group: outputs first, then read data, on identical
    // guards. Neither guard lists clk, so these blocks rest while both timer clocks are stopped.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.timer16_0_pclk & ~t->__Vclklast__timer16_0_pclk) | (apb0.timer16_1_pclk & ~t->__Vclklast__timer16_1_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__timer16_group_outputs(vlSymsp);
    }
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.timer16_0_pclk & ~t->__Vclklast__timer16_0_pclk) | (apb0.timer16_1_pclk & ~t->__Vclklast__timer16_1_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__timer16_rdata_to_decoder(vlSymsp);
    }
    // Takes timer32_0 and timer16_0, the two timers that also have pin blocks in simtop, and
    // leaves out timer32_1 and timer16_1. It follows both group output blocks, so the unpacked
    // fields belong to the current edge.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.timer32_0_pclk & ~t->__Vclklast__timer32_0_pclk) | (apb0.timer16_0_pclk & ~t->__Vclklast__timer16_0_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__pin_mux_unpack(vlSymsp);
    }
    // One block gathers the read side of the four banks. It runs after bank0 to bank3, so a read
    // made on this edge is available to the core block that follows.
    if ((sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_tlproc_simulator::_multiclk__sim__bank_read_outputs(vlSymsp);
    }
    // Data passes from sim to core at this point, on the same four clocks. Ahead of
    // bank_read_outputs, this block would capture the words of the previous bank edge.
    if ((sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__bank_read_capture(vlSymsp);
    }
    // The transmit clock is read live from tb, so a rise made earlier in this pass acts at once;
    // the receive side waits for the next pass through its sampled copy. Reset is the rstn pin,
    // common to the three transmitters.
    if ((~t->rstn & t->__Vclklast__rstn) | (tb.console_tx_clk[0] & ~t->__Vclklast__console_tx_clk[0])) {
        Vtestbench_testbench::_sequent__tb__uart0_serial_tx(vlSymsp);
        // The pin is the inverse of the idle bit, cut down to one bit. Idle 1 gives ~1, whose
        // lowest bit is 0, so the acknowledge is 0; idle 0 gives all ones, and 1U & that is 1.
        // Without the mask the upper bits set by ~ would end up in the pin field.
        t->uart_tx_ack_0 = 1U & ~tb.tx_idle[0];
    }
    // Transmitter 1 with its own clock and acknowledge pin. The copy stands inside the guard,
    // after the block, because the idle bit is updated there; between edges the pin keeps its
    // level.
    if ((~t->rstn & t->__Vclklast__rstn) | (tb.console_tx_clk[1] & ~t->__Vclklast__console_tx_clk[1])) {
        Vtestbench_testbench::_sequent__tb__uart1_serial_tx(vlSymsp);
        t->uart_tx_ack_1 = 1U & ~tb.tx_idle[1];
    }
    if ((~t->rstn & t->__Vclklast__rstn) | (tb.console_tx_clk[2] & ~t->__Vclklast__console_tx_clk[2])) {
        Vtestbench_testbench::_sequent__tb__uart2_serial_tx(vlSymsp);
        t->uart_tx_ack_2 = 1U & ~tb.tx_idle[2];
    }
    // Ready state of UART 0 is worked out on the guard of its main block, but after the tb
    // transmitters. The uart0_register_port block takes its turn near the end of the pass.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.uart0_pclk & ~t->__Vclklast__uart0_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__uart0_txd_ready(vlSymsp);
    }
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.uart1_pclk & ~t->__Vclklast__uart1_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__uart1_txd_ready(vlSymsp);
    }
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.uart2_pclk & ~t->__Vclklast__uart2_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__uart2_txd_ready(vlSymsp);
    }
    // The gate links enable state held on clk with state on the hart clock, and so lists clk,
    // sys_rstn, hart_clk[0] and hart_rstn[0]. The same four terms come back for hart0_next_pc,
    // which runs later.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__hart0_enable_gate(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__hart1_enable_gate(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__hart2_enable_gate(vlSymsp);
    }
    // Fourth gate, index 3. A rise of clk opens the four gates together, while a rise of a single
    // hart clock opens one of them.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_enable_gate(vlSymsp);
    }
    // The read mux of hart 0 has the guard of hart0_fft and follows the bus pack. It is kept per
    // hart, so an idle hart costs nothing here.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_fft_rstn[0] & t->__Vclklast__hart_fft_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__hart0_fft_read_mux(vlSymsp);
    }
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_fft_rstn[1] & t->__Vclklast__hart_fft_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__hart1_fft_read_mux(vlSymsp);
    }
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_fft_rstn[2] & t->__Vclklast__hart_fft_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__hart2_fft_read_mux(vlSymsp);
    }
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_fft_rstn[3] & t->__Vclklast__hart_fft_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__hart3_fft_read_mux(vlSymsp);
    }
    // Third capture step on clk. By now the words block has run, and the csr_file block follows,
    // so state recorded here is ready before the register file takes its own step.
    if ((t->clk & ~t->__Vclklast__clk)) {
        Vtestbench_processor_core::_sequent__core__soc_capture_post(vlSymsp);
    }
    // The debug input of the test bench steps on clk without a reset term. It runs late in the
    // pass, after the dbg_console blocks have used the input levels from before this edge.
    if ((t->clk & ~t->__Vclklast__clk)) {
        Vtestbench_testbench::_sequent__tb__debug_input(vlSymsp);
        // The acknowledge is copied after the block that updates it and under the same guard, so a
        // caller sees it in the pass of the clk rise and can offer the next byte for the following
        // one.
        t->dbg_tx_ack = tb.dbg_in_ack;
    }
    // The write itself comes long after aux_chan_fifo_write_index and the channel pointer blocks.
    // The index was fixed at the head, so a pointer moved by this same edge does not redirect the
    // word.
    if ((core.core_aux_clk & ~t->__Vclklast__core_aux_clk)) {
        Vtestbench_processor_core::_sequent__core__aux_chan_fifo_write(vlSymsp);
    }
    // The register file is stepped in the middle of the pass. Blocks above have used the register
    // values from before this edge; the arbiters, checks and next_pc blocks below work with the
    // new ones.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn)) {
        Vtestbench_processor_core::_sequent__core__csr_file(vlSymsp);
    }
    // Brings together clk, ext_rstn, periph_rstn and the timer clock. ext_rstn is in the list
    // because debug-side state enters too, and a fall of that reset has to show in the status at
    // once.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.timer32_0_pclk & ~t->__Vclklast__timer32_0_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__timer32_0_channel_status(vlSymsp);
    }
    // Same form for timer16_0. Changing the reset list of one of these twins without the other
    // would make the two timers react differently to the same reset.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.timer16_0_pclk & ~t->__Vclklast__timer16_0_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__timer16_0_channel_status(vlSymsp);
    }
    // The guard joins the two resets behind it, sys_rstn and ext_rstn, with clk. hart_status_merge
    // comes later and covers these terms too, so it runs whenever this block has run.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn)) {
        Vtestbench_processor_core::_multiclk__core__sys_grant(vlSymsp);
    }
    // Watches the four hart resets but no hart clock: the vectors have to change when a hart is
    // reset, while ordinary steps of a stopped or running hart clock alone do not concern them.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart_status_vectors(vlSymsp);
    }
    // Gate between peripheral requests and the dma, so both periph_rstn and dma_rstn stand beside
    // clk. It comes after dma_request_vectors, whose result is then current.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (~t->__VinpClk__dma_rstn & t->__Vclklast__dma_rstn)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__dma_trigger_gate(vlSymsp);
    }
    // Uses ext_rstn in place of periph_rstn, the one difference from the trigger gate above. A
    // peripheral reset alone leaves the freeze state as it is.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (~t->__VinpClk__dma_rstn & t->__Vclklast__dma_rstn)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__dma_freeze_gate(vlSymsp);
    }
    // A result for hart 0 can come from either FPU, so both FPU resets are listed together with
    // the clock and reset of the hart. The clk term covers the arbiter and dispatch side, which
    // runs on clk.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__hart0_fpu_wb_bypass(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__hart1_fpu_wb_bypass(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__hart2_fpu_wb_bypass(vlSymsp);
    }
    // Hart 3 closes the four bypass blocks. They stand before the exec blocks, so they use the FPU
    // results from before exec is worked out again in this pass.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_fpu_wb_bypass(vlSymsp);
    }
    // Both FPU resets appear although this is the block of FPU 0. Dispatch depends on the two
    // together, so a reset of FPU 1 can change what is handed to FPU 0. The clock term, in
    // contrast, is fpu_clk[0] alone.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.fpu_clk[0] & ~t->__Vclklast__fpu_clk[0])) {
        Vtestbench_processor_core::_multiclk__core__fpu0_exec(vlSymsp);
    }
    // Same form for FPU 1: clk, both resets and its own gated clock. After it, both FPUs are ready
    // for the common datapath block.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.fpu_clk[1] & ~t->__Vclklast__fpu_clk[1])) {
        Vtestbench_processor_core::_multiclk__core__fpu1_exec(vlSymsp);
    }
    // Runs in each pass without a guard, directly after the two exec blocks. As it has no edge to
    // wait for, it also settles input changes that arrive in a repeated pass with no clock moving.
    Vtestbench_processor_core::_combo__core__fpu_datapath(vlSymsp);
    // Unguarded, because a start can depend on a request pin that the caller changes between
    // clocks. The transmitter blocks have run by now, so a start formed here is used on a later
    // transmit edge.
    Vtestbench_testbench::_combo__tb__tx_start(vlSymsp);
    // The data check pairs with the fetch check of the second round and has the same three terms.
    // It is placed after decode, since what is checked depends on the decoded access.
    if ((t->clk & ~t->__Vclklast__clk) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__hart0_pmp_data_check(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__hart1_pmp_data_check(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__hart2_pmp_data_check(vlSymsp);
    }
    // Exports for harts 0 to 2 come after their data checks. clk is left out of the guard, so the
    // exported request moves with the hart clock or the hart reset and not with the system clock.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__hart0_request_export(vlSymsp);
    }
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__hart1_request_export(vlSymsp);
    }
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__hart2_request_export(vlSymsp);
    }
    // Four mem resets and four clocks, the guard of the entry pack. It comes after the accesses of
    // the four harts, including that of hart 3, which ran behind the pack.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart_mem_status(vlSymsp);
    }
    // No reset terms: the packed results follow clock rises alone. On a reset without a clock
    // rise, the previous pack remains until one of the four hart clocks moves.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart_result_pack(vlSymsp);
    }
    // Bus selection depends on system state, hart requests and the fft side, hence clk, sys_rstn,
    // four hart clocks and four fft resets. hart_mem_rstn is absent, so a mem reset alone leaves
    // the selection unchanged.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_fft_rstn[0] & t->__Vclklast__hart_fft_rstn[0]) | (~t->__VinpClk__hart_fft_rstn[1] & t->__Vclklast__hart_fft_rstn[1]) | (~t->__VinpClk__hart_fft_rstn[2] & t->__Vclklast__hart_fft_rstn[2]) | (~t->__VinpClk__hart_fft_rstn[3] & t->__Vclklast__hart_fft_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__local_bus_select(vlSymsp);
    }
    // Ready for the i2c master, on the guard of its main block. The three ready blocks here mirror
    // the txd_ready blocks of the UARTs and precede the register ports that use the bus.
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.i2c_master_pclk & ~t->__Vclklast__i2c_master_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__i2c_master_ready(vlSymsp);
    }
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.spi0_pclk & ~t->__Vclklast__spi0_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__spi0_ready(vlSymsp);
    }
    if ((~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.spi1_pclk & ~t->__Vclklast__spi1_pclk)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__spi1_ready(vlSymsp);
    }
    // Comes behind dma, dma_status and the two gates. The selects are formed once the dma state
    // for this clk edge is complete, and the arbiter below follows them.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__dma_rstn & t->__Vclklast__dma_rstn)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_port_selects(vlSymsp);
    }
    // Requests cross from the core to the peripheral side here, so sys_rstn and periph_rstn both
    // open the guard. A fall of either has to withdraw a pending choice in the same pass.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn)) {
        Vtestbench_processor_core::_multiclk__core__apb_request_select(vlSymsp);
    }
    // Channel read data joins the bus side on clk with the timer on its own clock.
    // timer32_0_channel_status has run before it, with ext_rstn as an extra term that is not
    // needed here.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.timer32_0_pclk & ~t->__Vclklast__timer32_0_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__timer32_0_channel_rdata(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.timer16_0_pclk & ~t->__Vclklast__timer16_0_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__timer16_0_channel_rdata(vlSymsp);
    }
    // Packs one field from four harts, on four clocks and four hart resets. It needs the pipelines
    // of the four harts to have stepped, which happened in the first round.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart_pc_pack(vlSymsp);
    }
    // The data check of hart 3 comes after the packing blocks, while those of harts 0 to 2 came
    // before them. Its request export is also later, still behind this check as in the other
    // harts.
    if ((t->clk & ~t->__Vclklast__clk) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_pmp_data_check(vlSymsp);
    }
    // Third visit to the units. Command registers run after the commit and select blocks on the
    // same edge, so those blocks have used the commands from before this edge.
    if ((core.unit_clk[0] & ~t->__Vclklast__unit_clk[0]) | (~t->__VinpClk__unit_rstn[0] & t->__Vclklast__unit_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__unit0_cmd_regs(vlSymsp);
    }
    if ((core.unit_clk[1] & ~t->__Vclklast__unit_clk[1]) | (~t->__VinpClk__unit_rstn[1] & t->__Vclklast__unit_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__unit1_cmd_regs(vlSymsp);
    }
    if ((core.unit_clk[2] & ~t->__Vclklast__unit_clk[2]) | (~t->__VinpClk__unit_rstn[2] & t->__Vclklast__unit_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__unit2_cmd_regs(vlSymsp);
    }
    if ((core.unit_clk[3] & ~t->__Vclklast__unit_clk[3]) | (~t->__VinpClk__unit_rstn[3] & t->__Vclklast__unit_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__unit3_cmd_regs(vlSymsp);
    }
    if ((core.unit_clk[4] & ~t->__Vclklast__unit_clk[4]) | (~t->__VinpClk__unit_rstn[4] & t->__Vclklast__unit_rstn[4])) {
        Vtestbench_processor_core::_sequent__core__unit4_cmd_regs(vlSymsp);
    }
    if ((core.unit_clk[5] & ~t->__Vclklast__unit_clk[5]) | (~t->__VinpClk__unit_rstn[5] & t->__Vclklast__unit_rstn[5])) {
        Vtestbench_processor_core::_sequent__core__unit5_cmd_regs(vlSymsp);
    }
    if ((core.unit_clk[6] & ~t->__Vclklast__unit_clk[6]) | (~t->__VinpClk__unit_rstn[6] & t->__Vclklast__unit_rstn[6])) {
        Vtestbench_processor_core::_sequent__core__unit6_cmd_regs(vlSymsp);
    }
    // Unit 7 is the last of the eight command blocks. The hart side latches commands later, in the
    // unit_cmd_latch blocks, so a command latched there is taken over by these registers on a
    // following unit edge.
    if ((core.unit_clk[7] & ~t->__Vclklast__unit_clk[7]) | (~t->__VinpClk__unit_rstn[7] & t->__Vclklast__unit_rstn[7])) {
        Vtestbench_processor_core::_sequent__core__unit7_cmd_regs(vlSymsp);
    }
    // Nine terms: clk, periph_rstn, dma_rstn and the six clocks of the UARTs, SPIs and i2c master.
    // It is the guard of dma_request_vectors with dma_rstn added, so a renewed request vector is
    // arbitrated in the same pass.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (~t->__VinpClk__dma_rstn & t->__Vclklast__dma_rstn) | (apb0.uart0_pclk & ~t->__Vclklast__uart0_pclk) | (apb0.uart1_pclk & ~t->__Vclklast__uart1_pclk) | (apb0.uart2_pclk & ~t->__Vclklast__uart2_pclk) | (apb0.spi0_pclk & ~t->__Vclklast__spi0_pclk) | (apb0.spi1_pclk & ~t->__Vclklast__spi1_pclk) | (apb0.i2c_master_pclk & ~t->__Vclklast__i2c_master_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__dma_arbiter(vlSymsp);
    }
    // Thirteen terms: the nine of the arbiter plus the four timer clocks, since timers raise
    // interrupts but make no dma requests here. Another interrupt source with its own clock needs
    // a term in this guard, or its rise would not show until something else opened it.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (~t->__VinpClk__dma_rstn & t->__Vclklast__dma_rstn) | (apb0.uart0_pclk & ~t->__Vclklast__uart0_pclk) | (apb0.uart1_pclk & ~t->__Vclklast__uart1_pclk) | (apb0.uart2_pclk & ~t->__Vclklast__uart2_pclk) | (apb0.spi0_pclk & ~t->__Vclklast__spi0_pclk) | (apb0.spi1_pclk & ~t->__Vclklast__spi1_pclk) | (apb0.i2c_master_pclk & ~t->__Vclklast__i2c_master_pclk) | (apb0.timer32_0_pclk & ~t->__Vclklast__timer32_0_pclk) | (apb0.timer32_1_pclk & ~t->__Vclklast__timer32_1_pclk) | (apb0.timer16_0_pclk & ~t->__Vclklast__timer16_0_pclk) | (apb0.timer16_1_pclk & ~t->__Vclklast__timer16_1_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__irq_or(vlSymsp);
    }
    // The same thirteen terms as the interrupt block, for the same reason: each gated peripheral
    // can change its read word on its own clock. It has to stay behind the rdata_to_decoder and
    // channel_rdata blocks that supply the words.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (~t->__VinpClk__dma_rstn & t->__Vclklast__dma_rstn) | (apb0.uart0_pclk & ~t->__Vclklast__uart0_pclk) | (apb0.uart1_pclk & ~t->__Vclklast__uart1_pclk) | (apb0.uart2_pclk & ~t->__Vclklast__uart2_pclk) | (apb0.spi0_pclk & ~t->__Vclklast__spi0_pclk) | (apb0.spi1_pclk & ~t->__Vclklast__spi1_pclk) | (apb0.i2c_master_pclk & ~t->__Vclklast__i2c_master_pclk) | (apb0.timer32_0_pclk & ~t->__Vclklast__timer32_0_pclk) | (apb0.timer32_1_pclk & ~t->__Vclklast__timer32_1_pclk) | (apb0.timer16_0_pclk & ~t->__Vclklast__timer16_0_pclk) | (apb0.timer16_1_pclk & ~t->__Vclklast__timer16_1_pclk)) {
        Vtestbench_amba_apb0_decoder::_multiclk__apb0dec__rdata_mux(vlSymsp);
    }
    // Adds clk to the three terms of pin_mux_unpack, which has run before it. Pins can be driven
    // from gpio registers on clk or from the two timers on their own clocks.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.timer32_0_pclk & ~t->__Vclklast__timer32_0_pclk) | (apb0.timer16_0_pclk & ~t->__Vclklast__timer16_0_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__gpio_pin_cells(vlSymsp);
        // Level and output enable are copied together from the same step, so the top does not show
        // a new level with an old enable. They stand after gpio_pin_cells because that block is
        // what renews them.
        t->gpio_out = apb0.gpio_out;
        t->gpio_oe = apb0.gpio_oe;
    }
    // Operands can come from the register banks, so the four bank clocks join the clock and reset
    // of the hart. bank_read_capture has already run, and the words read on this edge are
    // available.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart0_rs_bypass(vlSymsp);
    }
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart1_rs_bypass(vlSymsp);
    }
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart2_rs_bypass(vlSymsp);
    }
    // For hart 3 the four bank terms are the same as for the others: the banks are common to the
    // harts, and just the hart clock and hart reset carry an index.
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_rs_bypass(vlSymsp);
    }
    // Compares across the harts and needs the union of what they depend on: clk, sys_rstn, four
    // hart clocks, four hart resets and four bank clocks. That makes fourteen terms, and one of
    // them is enough.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart_block_match(vlSymsp);
    }
    // Tags read from the banks belong to the mem part, so the reset here is hart_mem_rstn[0] and
    // not hart_rstn[0]. The hit test later combines these tags with the RAM index.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart0_mem_block_tags(vlSymsp);
    }
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart1_mem_block_tags(vlSymsp);
    }
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart2_mem_block_tags(vlSymsp);
    }
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_mem_block_tags(vlSymsp);
    }
    // Follows the fft bus pack and the read mux blocks, on four hart clocks and four fft resets.
    // The mux directly below extends the guard by clk, sys_rstn and the viterbi resets.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_fft_rstn[0] & t->__Vclklast__hart_fft_rstn[0]) | (~t->__VinpClk__hart_fft_rstn[1] & t->__Vclklast__hart_fft_rstn[1]) | (~t->__VinpClk__hart_fft_rstn[2] & t->__Vclklast__hart_fft_rstn[2]) | (~t->__VinpClk__hart_fft_rstn[3] & t->__Vclklast__hart_fft_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart_local_read_copy(vlSymsp);
    }
    // Fourteen terms, because the local read word can come from the system side, the fft part or
    // the viterbi part. Copy first and mux second, so the mux does not choose among words of the
    // previous edge.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_fft_rstn[0] & t->__Vclklast__hart_fft_rstn[0]) | (~t->__VinpClk__hart_fft_rstn[1] & t->__Vclklast__hart_fft_rstn[1]) | (~t->__VinpClk__hart_fft_rstn[2] & t->__Vclklast__hart_fft_rstn[2]) | (~t->__VinpClk__hart_fft_rstn[3] & t->__Vclklast__hart_fft_rstn[3]) | (~t->__VinpClk__hart_viterbi_rstn[0] & t->__Vclklast__hart_viterbi_rstn[0]) | (~t->__VinpClk__hart_viterbi_rstn[1] & t->__Vclklast__hart_viterbi_rstn[1]) | (~t->__VinpClk__hart_viterbi_rstn[2] & t->__Vclklast__hart_viterbi_rstn[2]) | (~t->__VinpClk__hart_viterbi_rstn[3] & t->__Vclklast__hart_viterbi_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart_local_read_mux(vlSymsp);
    }
    // First of many pairs in which a core block forms bank signals and a sim block unpacks them
    // directly afterwards. The two guards of a pair are identical; if they differed, the sim side
    // could keep old fields after the core side had changed.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn)) {
        Vtestbench_processor_core::_sequent__core__ocd_bank_select(vlSymsp);
    }
    // The sim half of the pair. It must stay behind ocd_bank_select, whose packed values it would
    // otherwise read one step late.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn)) {
        Vtestbench_tlproc_simulator::_sequent__sim__bank_22b_and_1024w_wdata_unpack(vlSymsp);
    }
    // Hart 3 exports after the debug bank select, long after the other harts. No block between
    // here and the next_pc blocks tests this hart alone, so its position matters to the joint
    // blocks that follow.
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__hart3_request_export(vlSymsp);
    }
    // clk and both FPU resets, the guard of fpu_dispatch. The status is unpacked after dispatch
    // and exec, so the issue_ok blocks below work with this pass's view of the FPUs.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__fpu_status_unpack(vlSymsp);
    }
    // The same four terms as the enable gate of hart 0, which has run before it. sys_rstn is among
    // them because system registers can redirect the hart, and such a change has to be visible
    // without a hart clock.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__hart0_next_pc(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__hart1_next_pc(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__hart2_next_pc(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_next_pc(vlSymsp);
    }
    // The guard is the union of those of sys_grant and hart_status_vectors: clk, sys_rstn,
    // ext_rstn and the four hart resets. Whichever of the two has run, the merged status is
    // renewed here.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart_status_merge(vlSymsp);
    }
    // Register writes of the four harts meet the debug side, so ext_rstn and clk join the eight
    // hart terms. The match has to be ready before the decode of the 32-bit bank writes below.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart_rf_write_debug_match(vlSymsp);
    }
    // Takes over the write signals in sim under the identical guard. The decode is prepared here
    // and used when a bank clock next rises, as the bank blocks of this pass have already run.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_tlproc_simulator::_multiclk__sim__bank_rf32_write_decode(vlSymsp);
    }
    // Nine terms, the union of hart0_fpu_wb_bypass and hart0_rs_bypass. An operand may come from
    // an FPU result or from a bank, and both of those earlier blocks can have changed it in this
    // pass.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart0_fp_operand_bypass(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart1_fp_operand_bypass(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart2_fp_operand_bypass(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_fp_operand_bypass(vlSymsp);
    }
    // The index for hart 0 depends on the four harts, so it lists four clocks and four hart
    // resets, but just its own mem reset. The issue_enable blocks below have it the other way
    // round: one hart reset and four mem resets.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__hart0_local_ram_index(vlSymsp);
    }
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__hart1_local_ram_index(vlSymsp);
    }
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__hart2_local_ram_index(vlSymsp);
    }
    // For hart 3 the one mem reset has index 3. The four index blocks finish before
    // hart_ram_index_pack, which joins them later in the pass.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_local_ram_index(vlSymsp);
    }
    // A hart can be held up by memory work of the others, hence the four mem resets. Its pipeline
    // state is its own, so hart_rstn appears with index 0 alone.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart0_issue_enable(vlSymsp);
    }
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart1_issue_enable(vlSymsp);
    }
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart2_issue_enable(vlSymsp);
    }
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_issue_enable(vlSymsp);
    }
    // Collects the fields of a bus request from system, mem and fft state. It follows
    // local_bus_select and the access blocks, and it runs directly before the master selection,
    // which uses its result.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_fft_rstn[0] & t->__Vclklast__hart_fft_rstn[0]) | (~t->__VinpClk__hart_fft_rstn[1] & t->__Vclklast__hart_fft_rstn[1]) | (~t->__VinpClk__hart_fft_rstn[2] & t->__Vclklast__hart_fft_rstn[2]) | (~t->__VinpClk__hart_fft_rstn[3] & t->__Vclklast__hart_fft_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__sys_bus_req_fields(vlSymsp);
    }
    // The guard above plus ext_rstn and periph_rstn, sixteen terms in all. The debug side and the
    // peripheral side can be bus masters too, and a reset of either has to drop its request in
    // this pass.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_fft_rstn[0] & t->__Vclklast__hart_fft_rstn[0]) | (~t->__VinpClk__hart_fft_rstn[1] & t->__Vclklast__hart_fft_rstn[1]) | (~t->__VinpClk__hart_fft_rstn[2] & t->__Vclklast__hart_fft_rstn[2]) | (~t->__VinpClk__hart_fft_rstn[3] & t->__Vclklast__hart_fft_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__sys_bus_masters(vlSymsp);
    }
    // Formed after apb_request_select and the slave selects, all on clk. The register ports of the
    // gated peripherals come later and can use the strobes of this same edge.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn)) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__access_strobes(vlSymsp);
    }
    // Publishes what accum_dump has prepared for unit 0. The long way between the two lets the
    // blocks in the middle of the pass read the dump values published on the previous edge.
    if ((core.unit_clk[0] & ~t->__Vclklast__unit_clk[0])) {
        Vtestbench_processor_core::_sequent__core__unit0_dump_publish(vlSymsp);
    }
    // Uses the channel reset of the unit and not unit_rstn[0]. The merge block near the end of the
    // unit work lists both resets and so follows either.
    if ((core.unit_clk[0] & ~t->__Vclklast__unit_clk[0]) | (~t->__VinpClk__unit_chan_rstn[0] & t->__Vclklast__unit_chan_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__unit0_chan_ready_mask(vlSymsp);
    }
    // The dump of unit 1 is published before hart0_unit_streams. Both units of hart 0 have then
    // delivered, and the hart can read two dumps that belong to the same pass.
    if ((core.unit_clk[1] & ~t->__Vclklast__unit_clk[1])) {
        Vtestbench_processor_core::_sequent__core__unit1_dump_publish(vlSymsp);
    }
    // Steps on the clock of the hart, not on that of the units. If hart_clk[0] and unit_clk[0]
    // rise in the same pass, the order here lets the hart see the value just published.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0])) {
        Vtestbench_processor_core::_sequent__core__hart0_unit_streams(vlSymsp);
    }
    // Latched on the hart clock, with the extension reset. The unit's own cmd_regs block ran
    // earlier in this pass, so the command reaches the unit one unit edge later and not in the
    // same step.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__hart0_unit_cmd_latch(vlSymsp);
    }
    if ((core.unit_clk[1] & ~t->__Vclklast__unit_clk[1]) | (~t->__VinpClk__unit_chan_rstn[1] & t->__Vclklast__unit_chan_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__unit1_chan_ready_mask(vlSymsp);
    }
    if ((core.unit_clk[2] & ~t->__Vclklast__unit_clk[2])) {
        Vtestbench_processor_core::_sequent__core__unit2_dump_publish(vlSymsp);
    }
    if ((core.unit_clk[2] & ~t->__Vclklast__unit_clk[2]) | (~t->__VinpClk__unit_chan_rstn[2] & t->__Vclklast__unit_chan_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__unit2_chan_ready_mask(vlSymsp);
    }
    if ((core.unit_clk[3] & ~t->__Vclklast__unit_clk[3])) {
        Vtestbench_processor_core::_sequent__core__unit3_dump_publish(vlSymsp);
    }
    // Hart 1 waits for units 2 and 3 in the same way. The order publish even unit, publish odd
    // unit, stream to the hart is kept for the four harts.
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1])) {
        Vtestbench_processor_core::_sequent__core__hart1_unit_streams(vlSymsp);
    }
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__hart1_unit_cmd_latch(vlSymsp);
    }
    if ((core.unit_clk[3] & ~t->__Vclklast__unit_clk[3]) | (~t->__VinpClk__unit_chan_rstn[3] & t->__Vclklast__unit_chan_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__unit3_chan_ready_mask(vlSymsp);
    }
    if ((core.unit_clk[4] & ~t->__Vclklast__unit_clk[4])) {
        Vtestbench_processor_core::_sequent__core__unit4_dump_publish(vlSymsp);
    }
    if ((core.unit_clk[4] & ~t->__Vclklast__unit_clk[4]) | (~t->__VinpClk__unit_chan_rstn[4] & t->__Vclklast__unit_chan_rstn[4])) {
        Vtestbench_processor_core::_sequent__core__unit4_chan_ready_mask(vlSymsp);
    }
    if ((core.unit_clk[5] & ~t->__Vclklast__unit_clk[5])) {
        Vtestbench_processor_core::_sequent__core__unit5_dump_publish(vlSymsp);
    }
    // For hart 2 the units are 4 and 5. The ready mask of the odd unit comes after the command
    // latch of the hart, as it does for the other pairs.
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2])) {
        Vtestbench_processor_core::_sequent__core__hart2_unit_streams(vlSymsp);
    }
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__hart2_unit_cmd_latch(vlSymsp);
    }
    if ((core.unit_clk[5] & ~t->__Vclklast__unit_clk[5]) | (~t->__VinpClk__unit_chan_rstn[5] & t->__Vclklast__unit_chan_rstn[5])) {
        Vtestbench_processor_core::_sequent__core__unit5_chan_ready_mask(vlSymsp);
    }
    if ((core.unit_clk[6] & ~t->__Vclklast__unit_clk[6])) {
        Vtestbench_processor_core::_sequent__core__unit6_dump_publish(vlSymsp);
    }
    if ((core.unit_clk[6] & ~t->__Vclklast__unit_clk[6]) | (~t->__VinpClk__unit_chan_rstn[6] & t->__Vclklast__unit_chan_rstn[6])) {
        Vtestbench_processor_core::_sequent__core__unit6_chan_ready_mask(vlSymsp);
    }
    if ((core.unit_clk[7] & ~t->__Vclklast__unit_clk[7])) {
        Vtestbench_processor_core::_sequent__core__unit7_dump_publish(vlSymsp);
    }
    // Last stream block, for units 6 and 7. A changed pairing of harts and units would touch this
    // order as well as the clocks named in the status pack and sample select guards.
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3])) {
        Vtestbench_processor_core::_sequent__core__hart3_unit_streams(vlSymsp);
    }
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__hart3_unit_cmd_latch(vlSymsp);
    }
    if ((core.unit_clk[7] & ~t->__Vclklast__unit_clk[7]) | (~t->__VinpClk__unit_chan_rstn[7] & t->__Vclklast__unit_chan_rstn[7])) {
        Vtestbench_processor_core::_sequent__core__unit7_chan_ready_mask(vlSymsp);
    }
    // No guard, so the handshake is worked out in each pass. It follows the dma arbiter, and it
    // can therefore pass on a grant made on this edge without waiting for another clock.
    Vtestbench_amba_apb0_peripherals::_combo__apb0__dma_handshake_sync(vlSymsp);
    // Thirteen terms, exactly the union of hart0_local_ram_index and hart0_mem_block_tags. The hit
    // compares the results of those two, so it has to run when either has changed, and after both.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart0_mem_tag_hit(vlSymsp);
    }
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart1_mem_tag_hit(vlSymsp);
    }
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart2_mem_tag_hit(vlSymsp);
    }
    // The hit test of hart 3 closes the group. The four hit blocks differ in one term, the index
    // of hart_mem_rstn; the clocks, hart resets and bank clocks are common to them.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_mem_tag_hit(vlSymsp);
    }
    // The debug port can read system, fft and viterbi state, so the guard lists sys_rstn, ext_rstn
    // and eight accelerator resets beside the clocks. It runs after hart_local_read_mux, one of
    // the blocks with the same reset groups.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_fft_rstn[0] & t->__Vclklast__hart_fft_rstn[0]) | (~t->__VinpClk__hart_fft_rstn[1] & t->__Vclklast__hart_fft_rstn[1]) | (~t->__VinpClk__hart_fft_rstn[2] & t->__Vclklast__hart_fft_rstn[2]) | (~t->__VinpClk__hart_fft_rstn[3] & t->__Vclklast__hart_fft_rstn[3]) | (~t->__VinpClk__hart_viterbi_rstn[0] & t->__Vclklast__hart_viterbi_rstn[0]) | (~t->__VinpClk__hart_viterbi_rstn[1] & t->__Vclklast__hart_viterbi_rstn[1]) | (~t->__VinpClk__hart_viterbi_rstn[2] & t->__Vclklast__hart_viterbi_rstn[2]) | (~t->__VinpClk__hart_viterbi_rstn[3] & t->__Vclklast__hart_viterbi_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__ocd_read_mux(vlSymsp);
    }
    // Bank control depends on system and debug state alone and needs just clk and two resets. The
    // bank requests below add hart terms according to what feeds them.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn)) {
        Vtestbench_processor_core::_multiclk__core__bank_ctrl(vlSymsp);
    }
    // Sim half of the control pair, with the guard repeated term for term. The banks act on the
    // unpacked fields at a later bank clock edge.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn)) {
        Vtestbench_tlproc_simulator::_multiclk__sim__bank_ctrl_unpack(vlSymsp);
    }
    // Address and byte enables for this bank group come from the debug side, the harts or the fft
    // part, so the four fft resets are listed. The data block further down does without them.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_fft_rstn[0] & t->__Vclklast__hart_fft_rstn[0]) | (~t->__VinpClk__hart_fft_rstn[1] & t->__Vclklast__hart_fft_rstn[1]) | (~t->__VinpClk__hart_fft_rstn[2] & t->__Vclklast__hart_fft_rstn[2]) | (~t->__VinpClk__hart_fft_rstn[3] & t->__Vclklast__hart_fft_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__bank_lmem_request(vlSymsp);
    }
    // Unpacks the request under the same ten terms: clk, ext_rstn, four hart clocks and four fft
    // resets. The unpack stands between the request and the data pair, so each pair is complete
    // before the next begins.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_fft_rstn[0] & t->__Vclklast__hart_fft_rstn[0]) | (~t->__VinpClk__hart_fft_rstn[1] & t->__Vclklast__hart_fft_rstn[1]) | (~t->__VinpClk__hart_fft_rstn[2] & t->__Vclklast__hart_fft_rstn[2]) | (~t->__VinpClk__hart_fft_rstn[3] & t->__Vclklast__hart_fft_rstn[3])) {
        Vtestbench_tlproc_simulator::_multiclk__sim__bank_lmem_addr_be_unpack(vlSymsp);
    }
    // Six terms, without the fft resets of the request above. A fft reset can therefore change the
    // address fields while the data word stays as it was, which matters to a reader that expects
    // both to move together.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__bank_lmem_wdata(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3])) {
        Vtestbench_tlproc_simulator::_multiclk__sim__bank_lmem_wdata_unpack(vlSymsp);
    }
    // For these banks the hart side is the mem part, so the guard carries the four mem resets in
    // place of the fft ones. Debug access keeps clk and ext_rstn in the list.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__bank_22b_a_request(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_tlproc_simulator::_multiclk__sim__bank_22b_index_data_unpack(vlSymsp);
    }
    // Writes to the 64-bit banks can come from a hart, from an FPU or from the debug side. The
    // guard names the resets of these three sources, both FPU resets included, together with clk
    // and the hart clocks.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__bank_rf64_write(vlSymsp);
    }
    // Follows its core half at once, with the same twelve terms. The 32-bit counterpart above has
    // no FPU resets, in line with the guard of the core block that feeds it.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_tlproc_simulator::_multiclk__sim__bank_rf64_write_decode(vlSymsp);
    }
    // A late step on the rstn pin, after ext_reset_sync at the head on the same guard. The sampled
    // copies of simtop resets are taken at the tail, so changes made here can act from the next
    // pass on.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->rstn & t->__Vclklast__rstn)) {
        Vtestbench_tlproc_simulator_top::_sequent__simtop__reset_b(vlSymsp);
    }
    // Interrupts are weighed after the register file and the merged status have moved on. The
    // guard covers system state through clk and sys_rstn, and the harts through their four clocks
    // and four resets.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart_irq_arbiter(vlSymsp);
    }
    // The five terms of hart0_fpu_wb_bypass come back here. Both FPU resets are needed, because
    // whether an operation may issue depends on the state of the two units and not on a fixed one.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__hart0_fpu_issue_ok(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__hart1_fpu_issue_ok(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__hart2_fpu_issue_ok(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_fpu_issue_ok(vlSymsp);
    }
    // Flags for hart 0 take in the debug side and the four harts, but just one mem reset. A fall
    // of hart_mem_rstn[1] therefore runs the block of hart 1 and leaves this one shut if nothing
    // else moves.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__hart0_mem_flag_pair(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__hart1_mem_flag_pair(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__hart2_mem_flag_pair(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_mem_flag_pair(vlSymsp);
    }
    // Same form as the mem flag pairs, with hart_fft_rstn[0] as the last term. The two groups stay
    // apart since the mem and fft parts of a hart can be reset separately.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_fft_rstn[0] & t->__Vclklast__hart_fft_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__hart0_fft_flag_pair(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_fft_rstn[1] & t->__Vclklast__hart_fft_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__hart1_fft_flag_pair(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_fft_rstn[2] & t->__Vclklast__hart_fft_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__hart2_fft_flag_pair(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_fft_rstn[3] & t->__Vclklast__hart_fft_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_fft_flag_pair(vlSymsp);
    }
    // The check joins system, debug and hart state: clk, two resets, four hart clocks and four
    // hart resets. It follows csr_file, so access rights changed on this edge already count.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__csr_access_check(vlSymsp);
    }
    // Pairs with csr_access_check by its guard, though it belongs to sim. It has to come second,
    // as an address formed by the core in this pass would otherwise reach the banks one pass late.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3])) {
        Vtestbench_tlproc_simulator::_multiclk__sim__bank_1024w_128w_addr_unpack(vlSymsp);
    }
    // Write data for these banks, under fourteen terms: clk, ext_rstn and the clocks, hart resets
    // and mem resets of the four harts. The matching request block comes much later, because it
    // also depends on the hits and on the bank clocks.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__bank_512e_wdata(vlSymsp);
    }
    // The sim half follows directly. Data is unpacked well before address and enables, which is
    // harmless here because the bank blocks for this pass have run and the next bank edge finds
    // them all in place.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_tlproc_simulator::_multiclk__sim__bank_512e_wdata_unpack(vlSymsp);
    }
    // Union of the four local_ram_index guards, which differ in their mem reset: four clocks, four
    // hart resets and four mem resets. clk is absent, since the index blocks do not depend on it
    // either.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart_ram_index_pack(vlSymsp);
    }
    // Takes the terms of hart0_issue_enable and adds clk and sys_rstn. The enable has been worked
    // out by then, and system state is brought in at this step.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart0_issue_ctrl(vlSymsp);
    }
    // Adds ext_rstn to the guard of hart0_issue_ctrl just above, as the debug side can also hold
    // the hart. Control first and stall flags second: the flags would otherwise describe the
    // previous decision.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart0_stall_flags(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart1_issue_ctrl(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart1_stall_flags(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart2_issue_ctrl(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart2_stall_flags(vlSymsp);
    }
    // The pair for hart 3, with its own hart reset and the four mem resets. After its stall flags,
    // the harts are ready for the exception, result and valid blocks below.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_issue_ctrl(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_stall_flags(vlSymsp);
    }
    // The register port joins the bus side on clk with the UART on its gated clock. It runs after
    // slave_psel and access_strobes, so the select lines and strobes of this clk edge are in
    // place.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.uart0_pclk & ~t->__Vclklast__uart0_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__uart0_register_port(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.uart1_pclk & ~t->__Vclklast__uart1_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__uart1_register_port(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.uart2_pclk & ~t->__Vclklast__uart2_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__uart2_register_port(vlSymsp);
    }
    // The SPI ports follow the UART ports, with spi0_pclk and spi1_pclk as their third terms. The
    // port works for a register access even when the gated clock has stopped, because the clk term
    // opens it.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.spi0_pclk & ~t->__Vclklast__spi0_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__spi0_register_port(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.spi1_pclk & ~t->__Vclklast__spi1_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__spi1_register_port(vlSymsp);
    }
    // Last of the six register ports, for the i2c master. The timers have no such block in this
    // group; their register side is served by the channel blocks above.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (apb0.i2c_master_pclk & ~t->__Vclklast__i2c_master_pclk)) {
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__i2c_master_register_port(vlSymsp);
    }
    // Late counterpart of reset_sync_copy. periph.periph_rstn is sampled at the tail, so when it
    // falls here, the guards that test periph_rstn open in the next pass and not in this one.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn)) {
        Vtestbench_amba_peripherals::_sequent__periph__reset_sync(vlSymsp);
    }
    // Fourth visit to the units. The products are formed after the command registers and commits
    // of this edge and are used by arith on the next unit clock rise.
    if ((core.unit_clk[0] & ~t->__Vclklast__unit_clk[0]) | (~t->__VinpClk__unit_rstn[0] & t->__Vclklast__unit_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__unit0_tap_products(vlSymsp);
    }
    // Commits what unit0_code_fetch_select chose earlier on the same rise. Blocks between the two
    // have read the array as it stood before this edge.
    if ((core.unit_clk[0] & ~t->__Vclklast__unit_clk[0])) {
        Vtestbench_processor_core::_sequent__core__unit0_code_array_commit(vlSymsp);
    }
    // Merges arithmetic and channel state and so lists both unit resets. It follows
    // unit0_chan_ready_mask, whose mask is current by then.
    if ((core.unit_clk[0] & ~t->__Vclklast__unit_clk[0]) | (~t->__VinpClk__unit_rstn[0] & t->__Vclklast__unit_rstn[0]) | (~t->__VinpClk__unit_chan_rstn[0] & t->__Vclklast__unit_chan_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__unit0_chan_mask_merge(vlSymsp);
    }
    if ((core.unit_clk[1] & ~t->__Vclklast__unit_clk[1]) | (~t->__VinpClk__unit_rstn[1] & t->__Vclklast__unit_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__unit1_tap_products(vlSymsp);
    }
    // The sample comes from the hart side, hence hart_clk[0] beside the clock and reset of the
    // unit. A hart edge alone renews the choice even while the unit clock is stopped.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.unit_clk[0] & ~t->__Vclklast__unit_clk[0]) | (~t->__VinpClk__unit_rstn[0] & t->__Vclklast__unit_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__unit0_sample_select(vlSymsp);
    }
    // Unit 1 names hart_clk[0] as well, by 1 / 2 = 0 in whole numbers. A wrong hart index here
    // would leave the sample unchanged when its real source moves.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.unit_clk[1] & ~t->__Vclklast__unit_clk[1]) | (~t->__VinpClk__unit_rstn[1] & t->__Vclklast__unit_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__unit1_sample_select(vlSymsp);
    }
    if ((core.unit_clk[1] & ~t->__Vclklast__unit_clk[1])) {
        Vtestbench_processor_core::_sequent__core__unit1_code_array_commit(vlSymsp);
    }
    if ((core.unit_clk[1] & ~t->__Vclklast__unit_clk[1]) | (~t->__VinpClk__unit_rstn[1] & t->__Vclklast__unit_rstn[1]) | (~t->__VinpClk__unit_chan_rstn[1] & t->__Vclklast__unit_chan_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__unit1_chan_mask_merge(vlSymsp);
    }
    if ((core.unit_clk[2] & ~t->__Vclklast__unit_clk[2]) | (~t->__VinpClk__unit_rstn[2] & t->__Vclklast__unit_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__unit2_tap_products(vlSymsp);
    }
    if ((core.unit_clk[2] & ~t->__Vclklast__unit_clk[2])) {
        Vtestbench_processor_core::_sequent__core__unit2_code_array_commit(vlSymsp);
    }
    if ((core.unit_clk[2] & ~t->__Vclklast__unit_clk[2]) | (~t->__VinpClk__unit_rstn[2] & t->__Vclklast__unit_rstn[2]) | (~t->__VinpClk__unit_chan_rstn[2] & t->__Vclklast__unit_chan_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__unit2_chan_mask_merge(vlSymsp);
    }
    if ((core.unit_clk[3] & ~t->__Vclklast__unit_clk[3]) | (~t->__VinpClk__unit_rstn[3] & t->__Vclklast__unit_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__unit3_tap_products(vlSymsp);
    }
    // Units 2 and 3 follow hart_clk[1]. The two selects stand behind the tap products of both
    // units, the same arrangement as for the pair of hart 0.
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.unit_clk[2] & ~t->__Vclklast__unit_clk[2]) | (~t->__VinpClk__unit_rstn[2] & t->__Vclklast__unit_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__unit2_sample_select(vlSymsp);
    }
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.unit_clk[3] & ~t->__Vclklast__unit_clk[3]) | (~t->__VinpClk__unit_rstn[3] & t->__Vclklast__unit_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__unit3_sample_select(vlSymsp);
    }
    if ((core.unit_clk[3] & ~t->__Vclklast__unit_clk[3])) {
        Vtestbench_processor_core::_sequent__core__unit3_code_array_commit(vlSymsp);
    }
    if ((core.unit_clk[3] & ~t->__Vclklast__unit_clk[3]) | (~t->__VinpClk__unit_rstn[3] & t->__Vclklast__unit_rstn[3]) | (~t->__VinpClk__unit_chan_rstn[3] & t->__Vclklast__unit_chan_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__unit3_chan_mask_merge(vlSymsp);
    }
    if ((core.unit_clk[4] & ~t->__Vclklast__unit_clk[4]) | (~t->__VinpClk__unit_rstn[4] & t->__Vclklast__unit_rstn[4])) {
        Vtestbench_processor_core::_sequent__core__unit4_tap_products(vlSymsp);
    }
    if ((core.unit_clk[4] & ~t->__Vclklast__unit_clk[4])) {
        Vtestbench_processor_core::_sequent__core__unit4_code_array_commit(vlSymsp);
    }
    if ((core.unit_clk[4] & ~t->__Vclklast__unit_clk[4]) | (~t->__VinpClk__unit_rstn[4] & t->__Vclklast__unit_rstn[4]) | (~t->__VinpClk__unit_chan_rstn[4] & t->__Vclklast__unit_chan_rstn[4])) {
        Vtestbench_processor_core::_multiclk__core__unit4_chan_mask_merge(vlSymsp);
    }
    if ((core.unit_clk[5] & ~t->__Vclklast__unit_clk[5]) | (~t->__VinpClk__unit_rstn[5] & t->__Vclklast__unit_rstn[5])) {
        Vtestbench_processor_core::_sequent__core__unit5_tap_products(vlSymsp);
    }
    // For units 4 and 5 the hart clock has index 2. hart2_unit_streams has run before, so stream
    // state changed by this hart edge is what the select works from.
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.unit_clk[4] & ~t->__Vclklast__unit_clk[4]) | (~t->__VinpClk__unit_rstn[4] & t->__Vclklast__unit_rstn[4])) {
        Vtestbench_processor_core::_multiclk__core__unit4_sample_select(vlSymsp);
    }
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.unit_clk[5] & ~t->__Vclklast__unit_clk[5]) | (~t->__VinpClk__unit_rstn[5] & t->__Vclklast__unit_rstn[5])) {
        Vtestbench_processor_core::_multiclk__core__unit5_sample_select(vlSymsp);
    }
    if ((core.unit_clk[5] & ~t->__Vclklast__unit_clk[5])) {
        Vtestbench_processor_core::_sequent__core__unit5_code_array_commit(vlSymsp);
    }
    if ((core.unit_clk[5] & ~t->__Vclklast__unit_clk[5]) | (~t->__VinpClk__unit_rstn[5] & t->__Vclklast__unit_rstn[5]) | (~t->__VinpClk__unit_chan_rstn[5] & t->__Vclklast__unit_chan_rstn[5])) {
        Vtestbench_processor_core::_multiclk__core__unit5_chan_mask_merge(vlSymsp);
    }
    if ((core.unit_clk[6] & ~t->__Vclklast__unit_clk[6]) | (~t->__VinpClk__unit_rstn[6] & t->__Vclklast__unit_rstn[6])) {
        Vtestbench_processor_core::_sequent__core__unit6_tap_products(vlSymsp);
    }
    if ((core.unit_clk[6] & ~t->__Vclklast__unit_clk[6])) {
        Vtestbench_processor_core::_sequent__core__unit6_code_array_commit(vlSymsp);
    }
    if ((core.unit_clk[6] & ~t->__Vclklast__unit_clk[6]) | (~t->__VinpClk__unit_rstn[6] & t->__Vclklast__unit_rstn[6]) | (~t->__VinpClk__unit_chan_rstn[6] & t->__Vclklast__unit_chan_rstn[6])) {
        Vtestbench_processor_core::_multiclk__core__unit6_chan_mask_merge(vlSymsp);
    }
    if ((core.unit_clk[7] & ~t->__Vclklast__unit_clk[7]) | (~t->__VinpClk__unit_rstn[7] & t->__Vclklast__unit_rstn[7])) {
        Vtestbench_processor_core::_sequent__core__unit7_tap_products(vlSymsp);
    }
    // Units 6 and 7 take hart_clk[3]. No hart reset or ise reset is listed, so a reset of the hart
    // side alone leaves the selected sample as it is.
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (core.unit_clk[6] & ~t->__Vclklast__unit_clk[6]) | (~t->__VinpClk__unit_rstn[6] & t->__Vclklast__unit_rstn[6])) {
        Vtestbench_processor_core::_multiclk__core__unit6_sample_select(vlSymsp);
    }
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (core.unit_clk[7] & ~t->__Vclklast__unit_clk[7]) | (~t->__VinpClk__unit_rstn[7] & t->__Vclklast__unit_rstn[7])) {
        Vtestbench_processor_core::_multiclk__core__unit7_sample_select(vlSymsp);
    }
    if ((core.unit_clk[7] & ~t->__Vclklast__unit_clk[7])) {
        Vtestbench_processor_core::_sequent__core__unit7_code_array_commit(vlSymsp);
    }
    if ((core.unit_clk[7] & ~t->__Vclklast__unit_clk[7]) | (~t->__VinpClk__unit_rstn[7] & t->__Vclklast__unit_rstn[7]) | (~t->__VinpClk__unit_chan_rstn[7] & t->__Vclklast__unit_chan_rstn[7])) {
        Vtestbench_processor_core::_multiclk__core__unit7_chan_mask_merge(vlSymsp);
    }
    // Fifteen terms: clk, sys_rstn, ext_rstn and three groups of four for clocks, hart resets and
    // mem resets. It follows the tag hits, access checks and stall flags, which can each
    // contribute to an exception.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart_exception_flags(vlSymsp);
    }
    // The result can depend on the FPU side and on shared memory state, so both FPU resets and the
    // four mem resets are listed, but just hart_rstn[0]. hart0_wb_select comes after it and
    // chooses among the results.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart0_alu_result(vlSymsp);
    }
    // The guard of hart0_issue_ctrl plus hart_ise_rstn[0], because an extension instruction needs
    // the extension to be ready. A fall of that reset withdraws the valid state in the same pass.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__hart0_issue_valid(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart1_alu_result(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__hart1_issue_valid(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart2_alu_result(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__hart2_issue_valid(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_alu_result(vlSymsp);
    }
    // Packs operations of four harts, so the hart resets and mem resets appear with four indexes
    // each. It stands before hart3_issue_valid; the valid blocks of harts 0 to 2 have run, that of
    // hart 3 has not.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__fpu_op_pack(vlSymsp);
    }
    // Runs after the FPU pack, unlike its three twins. A value written here is therefore not seen
    // by fpu_op_pack in this pass.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_issue_valid(vlSymsp);
    }
    // Late simtop step on clk and the rstn pin. simtop.sys_rstn is sampled at the tail, so the
    // guards with a sys_rstn term react in the following pass, when they find copy 0 and record 1.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->rstn & t->__Vclklast__rstn)) {
        Vtestbench_tlproc_simulator_top::_sequent__simtop__system_reset_sync(vlSymsp);
    }
    // The resets of the units are made on the hart side, on hart_clk[0] and the ise reset.
    // core.unit_rstn and core.unit_chan_rstn are sampled at the tail, so a reset set here reaches
    // the unit blocks in the next pass.
    if ((core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__hart0_unit_resets(vlSymsp);
    }
    // Last block of unit 0 in the schedule. Placed at the end, it leaves the code state of before
    // this edge to the fetch, commit and product blocks above.
    if ((core.unit_clk[0] & ~t->__Vclklast__unit_clk[0]) | (~t->__VinpClk__unit_rstn[0] & t->__Vclklast__unit_rstn[0])) {
        Vtestbench_processor_core::_sequent__core__unit0_code_gen(vlSymsp);
    }
    if ((core.unit_clk[1] & ~t->__Vclklast__unit_clk[1]) | (~t->__VinpClk__unit_rstn[1] & t->__Vclklast__unit_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__unit1_code_gen(vlSymsp);
    }
    // The reset block of hart 1 stands between the code blocks of units 1 and 2. The order has no
    // effect on resets, as the unit guards look at the sampled copies and not at the live fields.
    if ((core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1])) {
        Vtestbench_processor_core::_sequent__core__hart1_unit_resets(vlSymsp);
    }
    if ((core.unit_clk[2] & ~t->__Vclklast__unit_clk[2]) | (~t->__VinpClk__unit_rstn[2] & t->__Vclklast__unit_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__unit2_code_gen(vlSymsp);
    }
    if ((core.unit_clk[3] & ~t->__Vclklast__unit_clk[3]) | (~t->__VinpClk__unit_rstn[3] & t->__Vclklast__unit_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__unit3_code_gen(vlSymsp);
    }
    if ((core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2])) {
        Vtestbench_processor_core::_sequent__core__hart2_unit_resets(vlSymsp);
    }
    if ((core.unit_clk[4] & ~t->__Vclklast__unit_clk[4]) | (~t->__VinpClk__unit_rstn[4] & t->__Vclklast__unit_rstn[4])) {
        Vtestbench_processor_core::_sequent__core__unit4_code_gen(vlSymsp);
    }
    if ((core.unit_clk[5] & ~t->__Vclklast__unit_clk[5]) | (~t->__VinpClk__unit_rstn[5] & t->__Vclklast__unit_rstn[5])) {
        Vtestbench_processor_core::_sequent__core__unit5_code_gen(vlSymsp);
    }
    if ((core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3])) {
        Vtestbench_processor_core::_sequent__core__hart3_unit_resets(vlSymsp);
    }
    if ((core.unit_clk[6] & ~t->__Vclklast__unit_clk[6]) | (~t->__VinpClk__unit_rstn[6] & t->__Vclklast__unit_rstn[6])) {
        Vtestbench_processor_core::_sequent__core__unit6_code_gen(vlSymsp);
    }
    // With unit 7 the unit work of this pass is done. What follows concerns the selection, commit
    // and request steps of the harts and the bank signals derived from them.
    if ((core.unit_clk[7] & ~t->__Vclklast__unit_clk[7]) | (~t->__VinpClk__unit_rstn[7] & t->__Vclklast__unit_rstn[7])) {
        Vtestbench_processor_core::_sequent__core__unit7_code_gen(vlSymsp);
    }
    // Fourteen terms, the union of hart0_alu_result and hart0_issue_valid. Write-back chooses
    // among results that these two have prepared, so it must run after both and whenever one of
    // them has.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__hart0_wb_select(vlSymsp);
    }
    // Here ext_rstn takes the place of the FPU resets: a commit can be held by the debug side,
    // while the source of the result does not matter. The remaining terms are those of the valid
    // block.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__hart0_commit_ctrl(vlSymsp);
    }
    // Adds the hart resets of the three other harts to the commit guard, which gives sixteen
    // terms. Requests of the four harts compete for shared memory, so a reset of one can change
    // the answer for another.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__hart0_mem_request(vlSymsp);
    }
    // Hart 1 repeats select, commit and request, with index 1 for its ise reset. The three steps
    // of a hart stay together, so a request is based on the commit decision of the same pass.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__hart1_wb_select(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__hart1_commit_ctrl(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__hart1_mem_request(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__hart2_wb_select(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__hart2_commit_ctrl(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__hart2_mem_request(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_wb_select(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_commit_ctrl(vlSymsp);
    }
    // With this request the four harts have placed theirs. The execute blocks, the bus arbiter and
    // the bank request blocks come after it and depend on the four together.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_mem_request(vlSymsp);
    }
    // Combines resets asked for by the debug side and the peripheral side, so both ext_rstn and
    // periph_rstn are in the guard. A request raised here works through the simtop synchronisers
    // on later clk edges.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn)) {
        Vtestbench_tlproc_simulator_top::_multiclk__simtop__reset_request(vlSymsp);
    }
    // The guard of hart0_wb_select plus the four bank clocks, eighteen terms. Operands read from
    // the banks feed execution directly, so a bank edge alone is enough to make the result
    // outdated.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart0_execute(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart1_execute(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart2_execute(vlSymsp);
    }
    // Execution of hart 3 is the last of the four. The hazard and arbiter block below has no guard
    // and runs in each pass, so it works from four finished results.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_execute(vlSymsp);
    }
    // Hazards and bus arbitration tie the four harts together and are worked out without an edge
    // test. The blocks above have to be settled first; a result fed back to one of them acts when
    // that block runs again in a later pass.
    Vtestbench_processor_core::_combo__core__hazards_bus_arbiter(vlSymsp);
    // Unlike the other unpack blocks, this one has no guard and runs ahead of its neighbour
    // bank_rf_index. An index written there is picked up on the next pass, and as this block runs
    // in each pass, no edge is needed for that.
    Vtestbench_tlproc_simulator::_combo__sim__bank_rf_index_unpack(vlSymsp);
    // Nineteen terms, the union of the four mem_request guards: clk, sys_rstn, ext_rstn and four
    // groups of four for clocks, hart, mem and ise resets. The read follows the arbiter, which has
    // settled who owns the bus.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__local_bus_read(vlSymsp);
    }
    // Enables for the banks, on the nineteen terms of the bus read above. They depend on the
    // arbitration result and so could not be unpacked earlier with the data and control fields.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3])) {
        Vtestbench_tlproc_simulator::_multiclk__sim__bank_enable_unpack(vlSymsp);
    }
    // Twenty-four terms, the union of the four execute guards. The next register index depends on
    // how the current instruction of each hart ends, so it is formed after execution. ext_rstn is
    // not among the terms, as it is not in those of execute.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__bank_rf_index(vlSymsp);
    }
    // Requests for these banks come last because they depend on the hits as well as on the
    // arbitration. Bank clocks are in the guard, since a tag read on a bank edge can turn a hit
    // into a miss.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__bank_512e_request(vlSymsp);
    }
    // The sim half with the same twenty-three terms. Its write data was unpacked much earlier;
    // from here the address, enables and data for the next bank clock edge belong together.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_tlproc_simulator::_multiclk__sim__bank_512e_addr_be_unpack(vlSymsp);
    }
    // The register side of the viterbi part is reached over the local bus, which the four harts
    // share. That explains the nineteen terms of local_bus_read in the guard; the twentieth is the
    // viterbi reset of this hart.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3]) | (~t->__VinpClk__hart_viterbi_rstn[0] & t->__Vclklast__hart_viterbi_rstn[0])) {
        Vtestbench_processor_core::_multiclk__core__hart0_viterbi_regs(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3]) | (~t->__VinpClk__hart_viterbi_rstn[1] & t->__Vclklast__hart_viterbi_rstn[1])) {
        Vtestbench_processor_core::_multiclk__core__hart1_viterbi_regs(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3]) | (~t->__VinpClk__hart_viterbi_rstn[2] & t->__Vclklast__hart_viterbi_rstn[2])) {
        Vtestbench_processor_core::_multiclk__core__hart2_viterbi_regs(vlSymsp);
    }
    // Index 3 differs from the three before it just in the last term. A fall of
    // hart_viterbi_rstn[3] alone runs this block and none of its twins.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3]) | (~t->__VinpClk__hart_viterbi_rstn[3] & t->__Vclklast__hart_viterbi_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_viterbi_regs(vlSymsp);
    }
    // Twenty terms again, with the fft reset of the hart as the one of its own. The local RAM is
    // used by the fft part and by the bus, so its address waits for the arbitration result.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_fft_rstn[0] & t->__Vclklast__hart_fft_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart0_local_ram_addr(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_fft_rstn[1] & t->__Vclklast__hart_fft_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart1_local_ram_addr(vlSymsp);
    }
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_fft_rstn[2] & t->__Vclklast__hart_fft_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart2_local_ram_addr(vlSymsp);
    }
    // Address of the fourth local RAM. The memory is clocked elsewhere, so what counts is that the
    // address is final before the next rise of its clock, not its place among the twins.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_fft_rstn[3] & t->__Vclklast__hart_fft_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__hart3_local_ram_addr(vlSymsp);
    }
    // Adds periph_rstn to the nineteen terms of the local bus read. Interrupt lines come from the
    // peripheral side, while acknowledge or mask state can change through a bus access of one of
    // the harts.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (~t->__VinpClk__periph_rstn & t->__Vclklast__periph_rstn) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3])) {
        Vtestbench_processor_core::_multiclk__core__periph_irq_merge(vlSymsp);
    }
    // The widest guard, with twenty-five terms: clk, sys_rstn, ext_rstn, two FPU resets, four
    // groups of four hart terms and the four bank clocks. The index depends on the next fetch and
    // so on nearly the whole chain above, which puts it at the end.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_processor_core::_multiclk__core__bank_22b_b_index(vlSymsp);
    }
    // Last block of the pass, and the sim half of the pair above. After it no guard is tested any
    // more, so the tail is free to overwrite the edge records.
    if ((t->clk & ~t->__Vclklast__clk) | (~t->__VinpClk__sys_rstn & t->__Vclklast__sys_rstn) | (~t->__VinpClk__ext_rstn & t->__Vclklast__ext_rstn) | (~t->__VinpClk__fpu_rstn[0] & t->__Vclklast__fpu_rstn[0]) | (~t->__VinpClk__fpu_rstn[1] & t->__Vclklast__fpu_rstn[1]) | (core.hart_clk[0] & ~t->__Vclklast__hart_clk[0]) | (core.hart_clk[1] & ~t->__Vclklast__hart_clk[1]) | (core.hart_clk[2] & ~t->__Vclklast__hart_clk[2]) | (core.hart_clk[3] & ~t->__Vclklast__hart_clk[3]) | (~t->__VinpClk__hart_rstn[0] & t->__Vclklast__hart_rstn[0]) | (~t->__VinpClk__hart_rstn[1] & t->__Vclklast__hart_rstn[1]) | (~t->__VinpClk__hart_rstn[2] & t->__Vclklast__hart_rstn[2]) | (~t->__VinpClk__hart_rstn[3] & t->__Vclklast__hart_rstn[3]) | (~t->__VinpClk__hart_mem_rstn[0] & t->__Vclklast__hart_mem_rstn[0]) | (~t->__VinpClk__hart_mem_rstn[1] & t->__Vclklast__hart_mem_rstn[1]) | (~t->__VinpClk__hart_mem_rstn[2] & t->__Vclklast__hart_mem_rstn[2]) | (~t->__VinpClk__hart_mem_rstn[3] & t->__Vclklast__hart_mem_rstn[3]) | (~t->__VinpClk__hart_ise_rstn[0] & t->__Vclklast__hart_ise_rstn[0]) | (~t->__VinpClk__hart_ise_rstn[1] & t->__Vclklast__hart_ise_rstn[1]) | (~t->__VinpClk__hart_ise_rstn[2] & t->__Vclklast__hart_ise_rstn[2]) | (~t->__VinpClk__hart_ise_rstn[3] & t->__Vclklast__hart_ise_rstn[3]) | (sim.bank_clk[0] & ~t->__Vclklast__bank_clk[0]) | (sim.bank_clk[1] & ~t->__Vclklast__bank_clk[1]) | (sim.bank_clk[2] & ~t->__Vclklast__bank_clk[2]) | (sim.bank_clk[3] & ~t->__Vclklast__bank_clk[3])) {
        Vtestbench_tlproc_simulator::_multiclk__sim__bank_22b_index_unpack(vlSymsp);
    }

    // Edge bookkeeping for the next pass: first the recorded values, then the sampled copies.
    t->__Vclklast__finish_flag = t->__VinpClk__finish_flag;
    // The record is written after the last guard. Done earlier, it would make 1 & ~1 = 0 of each
    // later clk test, and the rest of the blocks would miss the edge. clk is taken straight from
    // the pin, since the guards compare the pin itself.
    t->__Vclklast__clk = t->clk;
    // The record takes the sampled copy, not simtop.sys_rstn. Suppose the reset falls in this
    // pass: record and copy are both 1 now, and the copy turns 0 further down. The next pass finds
    // ~0 & 1 = 1. Recording the live 0 here would lose the fall for good.
    t->__Vclklast__sys_rstn = t->__VinpClk__sys_rstn;
    t->__Vclklast__ext_rstn = t->__VinpClk__ext_rstn;
    // rstn has no sampled copy and is recorded directly, like clk. Its guards read the pin, and
    // the value to remember is the one they have just compared.
    t->__Vclklast__rstn = t->rstn;
    t->__Vclklast__dma_rstn = t->__VinpClk__dma_rstn;
    t->__Vclklast__periph_rstn = t->__VinpClk__periph_rstn;
    // Array signals are recorded element by element, one line for each index that a guard uses. A
    // missing line would leave the old value standing, and the edge would be found again in each
    // pass, so that the loop could fail to settle.
    t->__Vclklast__fpu_rstn[0] = t->__VinpClk__fpu_rstn[0];
    t->__Vclklast__fpu_rstn[1] = t->__VinpClk__fpu_rstn[1];
    t->__Vclklast__hart_rstn[0] = t->__VinpClk__hart_rstn[0];
    t->__Vclklast__hart_rstn[1] = t->__VinpClk__hart_rstn[1];
    t->__Vclklast__hart_rstn[2] = t->__VinpClk__hart_rstn[2];
    t->__Vclklast__hart_rstn[3] = t->__VinpClk__hart_rstn[3];
    // The auxiliary clock is recorded live from core, in line with its guards, which read it live.
    // Record and guard have to use the same source, or a rise could be found twice or not at all.
    t->__Vclklast__core_aux_clk = core.core_aux_clk;
    t->__Vclklast__aux_chan_rstn[0] = t->__VinpClk__aux_chan_rstn[0];
    t->__Vclklast__aux_chan_rstn[1] = t->__VinpClk__aux_chan_rstn[1];
    t->__Vclklast__aux_chan_rstn[2] = t->__VinpClk__aux_chan_rstn[2];
    t->__Vclklast__aux_chan_rstn[3] = t->__VinpClk__aux_chan_rstn[3];
    t->__Vclklast__aux_chan_rstn[4] = t->__VinpClk__aux_chan_rstn[4];
    t->__Vclklast__aux_chan_rstn[5] = t->__VinpClk__aux_chan_rstn[5];
    t->__Vclklast__aux_chan_rstn[6] = t->__VinpClk__aux_chan_rstn[6];
    // Two sources alternate from here: the resets of a hart come from the sampled copies, its
    // clock from core. The order of these lines does not matter among themselves, since each
    // writes a different record.
    t->__Vclklast__hart_mem_rstn[0] = t->__VinpClk__hart_mem_rstn[0];
    // Live hart clock. If it rose in this pass, the guards have seen 1 & ~0 = 1, and the 1 stored
    // here makes the repeated pass skip the hart blocks, so the hart steps once per rise.
    t->__Vclklast__hart_clk[0] = core.hart_clk[0];
    t->__Vclklast__hart_fft_rstn[0] = t->__VinpClk__hart_fft_rstn[0];
    t->__Vclklast__hart_ise_rstn[0] = t->__VinpClk__hart_ise_rstn[0];
    t->__Vclklast__hart_viterbi_rstn[0] = t->__VinpClk__hart_viterbi_rstn[0];
    t->__Vclklast__hart_mem_rstn[1] = t->__VinpClk__hart_mem_rstn[1];
    t->__Vclklast__hart_clk[1] = core.hart_clk[1];
    t->__Vclklast__hart_fft_rstn[1] = t->__VinpClk__hart_fft_rstn[1];
    t->__Vclklast__hart_ise_rstn[1] = t->__VinpClk__hart_ise_rstn[1];
    t->__Vclklast__hart_viterbi_rstn[1] = t->__VinpClk__hart_viterbi_rstn[1];
    t->__Vclklast__hart_mem_rstn[2] = t->__VinpClk__hart_mem_rstn[2];
    t->__Vclklast__hart_clk[2] = core.hart_clk[2];
    t->__Vclklast__hart_fft_rstn[2] = t->__VinpClk__hart_fft_rstn[2];
    t->__Vclklast__hart_ise_rstn[2] = t->__VinpClk__hart_ise_rstn[2];
    t->__Vclklast__hart_viterbi_rstn[2] = t->__VinpClk__hart_viterbi_rstn[2];
    t->__Vclklast__hart_mem_rstn[3] = t->__VinpClk__hart_mem_rstn[3];
    t->__Vclklast__hart_clk[3] = core.hart_clk[3];
    t->__Vclklast__hart_fft_rstn[3] = t->__VinpClk__hart_fft_rstn[3];
    t->__Vclklast__hart_ise_rstn[3] = t->__VinpClk__hart_ise_rstn[3];
    t->__Vclklast__hart_viterbi_rstn[3] = t->__VinpClk__hart_viterbi_rstn[3];
    // The FPU clocks are recorded here, while the FPU resets were recorded further up beside the
    // other resets tested on clk. Both belong to the same guards, so a change to one list should
    // be checked against the other.
    t->__Vclklast__fpu_clk[0] = core.fpu_clk[0];
    t->__Vclklast__fpu_clk[1] = core.fpu_clk[1];
    // Each unit needs three records: its live clock and the two sampled resets. Eight units give
    // twenty-four lines, and the second part of the tail refreshes the sixteen reset copies that
    // belong to them.
    t->__Vclklast__unit_clk[0] = core.unit_clk[0];
    t->__Vclklast__unit_rstn[0] = t->__VinpClk__unit_rstn[0];
    t->__Vclklast__unit_chan_rstn[0] = t->__VinpClk__unit_chan_rstn[0];
    t->__Vclklast__unit_clk[1] = core.unit_clk[1];
    t->__Vclklast__unit_rstn[1] = t->__VinpClk__unit_rstn[1];
    t->__Vclklast__unit_chan_rstn[1] = t->__VinpClk__unit_chan_rstn[1];
    t->__Vclklast__unit_clk[2] = core.unit_clk[2];
    t->__Vclklast__unit_rstn[2] = t->__VinpClk__unit_rstn[2];
    t->__Vclklast__unit_chan_rstn[2] = t->__VinpClk__unit_chan_rstn[2];
    t->__Vclklast__unit_clk[3] = core.unit_clk[3];
    t->__Vclklast__unit_rstn[3] = t->__VinpClk__unit_rstn[3];
    t->__Vclklast__unit_chan_rstn[3] = t->__VinpClk__unit_chan_rstn[3];
    t->__Vclklast__unit_clk[4] = core.unit_clk[4];
    t->__Vclklast__unit_rstn[4] = t->__VinpClk__unit_rstn[4];
    t->__Vclklast__unit_chan_rstn[4] = t->__VinpClk__unit_chan_rstn[4];
    t->__Vclklast__unit_clk[5] = core.unit_clk[5];
    t->__Vclklast__unit_rstn[5] = t->__VinpClk__unit_rstn[5];
    t->__Vclklast__unit_chan_rstn[5] = t->__VinpClk__unit_chan_rstn[5];
    t->__Vclklast__unit_clk[6] = core.unit_clk[6];
    t->__Vclklast__unit_rstn[6] = t->__VinpClk__unit_rstn[6];
    t->__Vclklast__unit_chan_rstn[6] = t->__VinpClk__unit_chan_rstn[6];
    t->__Vclklast__unit_clk[7] = core.unit_clk[7];
    t->__Vclklast__unit_rstn[7] = t->__VinpClk__unit_rstn[7];
    t->__Vclklast__unit_chan_rstn[7] = t->__VinpClk__unit_chan_rstn[7];
    // The nine gated peripheral clocks are read live from apb0. Their common reset, periph_rstn,
    // has been recorded above through its sampled copy.
    t->__Vclklast__i2c_master_pclk = apb0.i2c_master_pclk;
    t->__Vclklast__spi1_pclk = apb0.spi1_pclk;
    t->__Vclklast__spi0_pclk = apb0.spi0_pclk;
    t->__Vclklast__uart0_pclk = apb0.uart0_pclk;
    t->__Vclklast__uart1_pclk = apb0.uart1_pclk;
    t->__Vclklast__uart2_pclk = apb0.uart2_pclk;
    t->__Vclklast__timer32_1_pclk = apb0.timer32_1_pclk;
    t->__Vclklast__timer32_0_pclk = apb0.timer32_0_pclk;
    t->__Vclklast__timer16_1_pclk = apb0.timer16_1_pclk;
    t->__Vclklast__timer16_0_pclk = apb0.timer16_0_pclk;
    // Bank clocks come from sim and are live too. There are no reset records for the banks, as no
    // guard tests a bank reset.
    t->__Vclklast__bank_clk[0] = sim.bank_clk[0];
    t->__Vclklast__bank_clk[1] = sim.bank_clk[1];
    t->__Vclklast__bank_clk[2] = sim.bank_clk[2];
    t->__Vclklast__bank_clk[3] = sim.bank_clk[3];
    // The receive clocks are the exception among the clocks: they are recorded from sampled
    // copies, because the serial_rx guards compare those copies. Using tb.console_rx_clk here
    // would swallow a rise made in this pass before a receiver had seen it.
    t->__Vclklast__console_rx_clk[0] = t->__VinpClk__console_rx_clk[0];
    t->__Vclklast__console_rx_clk[1] = t->__VinpClk__console_rx_clk[1];
    t->__Vclklast__console_rx_clk[2] = t->__VinpClk__console_rx_clk[2];
    // Transmit clocks are recorded live, matching the live test in the serial_tx guards. So a
    // transmit edge acts in the pass that makes it, and a receive edge acts in the one after.
    t->__Vclklast__console_tx_clk[0] = tb.console_tx_clk[0];
    t->__Vclklast__console_tx_clk[1] = tb.console_tx_clk[1];
    t->__Vclklast__console_tx_clk[2] = tb.console_tx_clk[2];
    // Now the copies are refreshed with the live values. This has to follow the records above:
    // with the order reversed, record and copy would both hold the new level, and the difference
    // that marks an edge would be gone.
    t->__VinpClk__finish_flag = core.finish_flag;
    // From this line on, live resets become the values that the next pass will compare. If
    // sys_rstn fell during this pass, copy is 0 and record 1 from here, and the sys_rstn terms
    // open exactly once.
    t->__VinpClk__sys_rstn = simtop.sys_rstn;
    t->__VinpClk__ext_rstn = simtop.ext_rstn;
    // The dma reset comes from apb0 and the peripheral reset below from periph. Both are written
    // by blocks of the schedule, so their fall is carried over to the next pass instead of acting
    // on blocks that happen to stand lower in this one.
    t->__VinpClk__dma_rstn = apb0.dma_rstn;
    t->__VinpClk__periph_rstn = periph.periph_rstn;
    // A reset that falls and rises again within one pass leaves the live value at 1 here, so no
    // edge is found later. The sampling sees the settled level at the end of the pass and no short
    // change in between.
    t->__VinpClk__fpu_rstn[0] = core.fpu_rstn[0];
    t->__VinpClk__fpu_rstn[1] = core.fpu_rstn[1];
    // The hart resets are sampled together at this one point. The hart blocks of the next pass
    // therefore agree on which harts were reset, wherever they stand in the schedule.
    t->__VinpClk__hart_rstn[0] = core.hart_rstn[0];
    t->__VinpClk__hart_rstn[1] = core.hart_rstn[1];
    t->__VinpClk__hart_rstn[2] = core.hart_rstn[2];
    t->__VinpClk__hart_rstn[3] = core.hart_rstn[3];
    // Copies for the seven auxiliary channels. Index and count have to match both the records
    // above and the guards of the pointer blocks.
    t->__VinpClk__aux_chan_rstn[0] = core.aux_chan_rstn[0];
    t->__VinpClk__aux_chan_rstn[1] = core.aux_chan_rstn[1];
    t->__VinpClk__aux_chan_rstn[2] = core.aux_chan_rstn[2];
    t->__VinpClk__aux_chan_rstn[3] = core.aux_chan_rstn[3];
    t->__VinpClk__aux_chan_rstn[4] = core.aux_chan_rstn[4];
    t->__VinpClk__aux_chan_rstn[5] = core.aux_chan_rstn[5];
    t->__VinpClk__aux_chan_rstn[6] = core.aux_chan_rstn[6];
    // The accelerator resets of hart 0: mem, fft, ise and viterbi. A fall here costs a further
    // pass, and a chain of resets, each causing the next, costs one pass per link, well within
    // kConvergeLimit unless the links form a loop that does not settle.
    t->__VinpClk__hart_mem_rstn[0] = core.hart_mem_rstn[0];
    t->__VinpClk__hart_fft_rstn[0] = core.hart_fft_rstn[0];
    t->__VinpClk__hart_ise_rstn[0] = core.hart_ise_rstn[0];
    t->__VinpClk__hart_viterbi_rstn[0] = core.hart_viterbi_rstn[0];
    t->__VinpClk__hart_mem_rstn[1] = core.hart_mem_rstn[1];
    t->__VinpClk__hart_fft_rstn[1] = core.hart_fft_rstn[1];
    t->__VinpClk__hart_ise_rstn[1] = core.hart_ise_rstn[1];
    t->__VinpClk__hart_viterbi_rstn[1] = core.hart_viterbi_rstn[1];
    t->__VinpClk__hart_mem_rstn[2] = core.hart_mem_rstn[2];
    t->__VinpClk__hart_fft_rstn[2] = core.hart_fft_rstn[2];
    t->__VinpClk__hart_ise_rstn[2] = core.hart_ise_rstn[2];
    t->__VinpClk__hart_viterbi_rstn[2] = core.hart_viterbi_rstn[2];
    t->__VinpClk__hart_mem_rstn[3] = core.hart_mem_rstn[3];
    t->__VinpClk__hart_fft_rstn[3] = core.hart_fft_rstn[3];
    t->__VinpClk__hart_ise_rstn[3] = core.hart_ise_rstn[3];
    t->__VinpClk__hart_viterbi_rstn[3] = core.hart_viterbi_rstn[3];
    // The unit resets made by the hart unit_resets blocks are taken over here. A unit whose clock
    // is stopped still reacts in the next pass, because the reset term in its guards needs no
    // clock.
    t->__VinpClk__unit_rstn[0] = core.unit_rstn[0];
    t->__VinpClk__unit_chan_rstn[0] = core.unit_chan_rstn[0];
    t->__VinpClk__unit_rstn[1] = core.unit_rstn[1];
    t->__VinpClk__unit_chan_rstn[1] = core.unit_chan_rstn[1];
    t->__VinpClk__unit_rstn[2] = core.unit_rstn[2];
    t->__VinpClk__unit_chan_rstn[2] = core.unit_chan_rstn[2];
    t->__VinpClk__unit_rstn[3] = core.unit_rstn[3];
    t->__VinpClk__unit_chan_rstn[3] = core.unit_chan_rstn[3];
    t->__VinpClk__unit_rstn[4] = core.unit_rstn[4];
    t->__VinpClk__unit_chan_rstn[4] = core.unit_chan_rstn[4];
    t->__VinpClk__unit_rstn[5] = core.unit_rstn[5];
    t->__VinpClk__unit_chan_rstn[5] = core.unit_chan_rstn[5];
    t->__VinpClk__unit_rstn[6] = core.unit_rstn[6];
    t->__VinpClk__unit_chan_rstn[6] = core.unit_chan_rstn[6];
    t->__VinpClk__unit_rstn[7] = core.unit_rstn[7];
    t->__VinpClk__unit_chan_rstn[7] = core.unit_chan_rstn[7];
    // The receive clocks are sampled last. A rise in this pass leaves copy 1 and record 0, so
    // serial_rx runs in the next pass with the serial line already settled. If nothing repeats the
    // pass, the edge waits until the model is evaluated again.
    t->__VinpClk__console_rx_clk[0] = tb.console_rx_clk[0];
    t->__VinpClk__console_rx_clk[1] = tb.console_rx_clk[1];
    t->__VinpClk__console_rx_clk[2] = tb.console_rx_clk[2];
}
