// A tracer for finding where firmware goes wrong: runs an image in the model the way the simulator
// does and prints a line of chosen model state at every rising clock edge. Not run by default (one
// command line):
//   TRACE_IMAGE=build/firmware/example.ihex TRACE_CYCLES=2000 build/tests/firmware_tests
//     --gtest_also_run_disabled_tests --gtest_filter='*Trace*'
// Switches: TRACE_HART, TRACE_QUIET, TRACE_STEPS, TRACE_BUS, TRACE_MAC (memory-access controller and
// its burst), TRACE_LOAD (data-array read of a load), TRACE_WATCH=<address> (RAM-port writes to one
// word), TRACE_RS1, TRACE_TRAP (fetch sequencer, stage PCs and the trap PC), TRACE_FP (every write of the FP register port), TRACE_APB (the watchdog's
// protected registers and the memory stage's peripheral request), TRACE_MASTER4 (master 4's port and
// the FFT engines' transfers, while any is busy).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "RomLoader.h"
#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

// Resets the simulated chip, loads the image named by TRACE_IMAGE and clocks it until the cycle
// limit or the model's own finish flag, printing signals after each rising edge. The environment
// carries the settings: the number of cycles, the hart to follow and which groups of signals to
// add to the default line. The model has to be reset and loaded before the loop, and the print
// statements only read its signals, so they can be changed without altering the run. Once an image
// is given, nothing is checked: the printed text is the result, and the firmware's exit code does
// not decide whether the test passes.
TEST(Firmware, DISABLED_Trace)
{
    const char* image = std::getenv("TRACE_IMAGE");
    // Ends the test here when TRACE_IMAGE is unset, before a null name can reach loadRom.
    ASSERT_NE(nullptr, image);
    const char* cyclesText = std::getenv("TRACE_CYCLES");
    // Text that does not start with a number makes atol return 0, and the loop then prints
    // nothing; only an unset variable gives 1000.
    const long cycles = cyclesText ? std::atol(cyclesText) : 1000;
    const char* hartText = std::getenv("TRACE_HART");
    // Indexes the per-hart arrays directly in every print below, so it has to be the number of a
    // hart the model has.
    const int k = hartText ? std::atoi(hartText) : 0;
    // Being set is enough, even to 0 or to nothing. It silences only the general line per cycle;
    // the groups chosen by other switches still print, so TRACE_QUIET with TRACE_STEPS leaves a
    // bare instruction listing.
    const bool quiet = std::getenv("TRACE_QUIET") != nullptr;  // only the chip's own output

    Vtestbench model("TOP");
    model.rstn = 0;
    model.clk = 0;
    model.eval();
    // 100 toggles make 50 full clock periods in reset. The even count leaves the clock low again,
    // so the loop's first step is a real rising edge.
    for (int i = 0; i < 100; ++i) {
        model.clk = !model.clk;
        model.eval();
    }
    model.rstn = 1;
    loadRom(model, image);
    // Verilator's symbol table gives access to signals inside the design, not just its ports.
    // These are references, so each print reads the values of the latest eval; a signal renamed in
    // the design has to be renamed here too.
    auto& s = *model.__VlSymsp;
    auto& c = s.core;
    // The finish flag is tested before a cycle starts, so the cycle that raises it is still
    // printed in full.
    for (long cycle = 0; cycle < cycles && !model.sim_finish; ++cycle) {
        // Printing comes after this eval, so a line shows the state the edge has just produced,
        // and cycle 0 is the first edge of the loop.
        model.clk = 1;
        model.eval();
        // The stage PCs are stored without their lowest bit and shifted back for printing: a
        // stored 0x40 appears as 00080. The trap PC and mepc are printed as they stand.
        if (std::getenv("TRACE_TRAP"))
            std::printf("%5ld seq=%d hold=%x V=%x A=%x stp=%d if=%05x id=%05x ex=%05x alu=%05x mv=%d exv=%d ret=%d ecm=%d eq=%d te=%d tpc=%08x hold=%d mepc=%08x trapvec=%x adv=%d e2m=%d ins=%08x\n",
                        cycle, c.fetch_seq_state[k], c.sys_hart_hold, c.hart_flag_vec, c.fetch_ctl_vec, c.id_step[k],
                        c.if_pc[k] << 1, c.id_pc[k] << 1, c.ex_pc[k] << 1, c.alu_pc[k] << 1, c.mem_valid[k], c.exc_valid[k],
                        c.retire[k], c.exc_commit[k], c.exc_entry_q[k], c.trap_entry[k], c.trap_pc[k], c.trap_pc_hold[k],
                        c.mepc[k], c.irq_trap_vec, c.ex_advance[k], c.ex_to_mem[k], c.id_instr[k]);
        // The cast hands printf a 32-bit argument, as %08x expects, whatever the width of the
        // write data.
        if (std::getenv("TRACE_TRAP"))
            std::printf("      rf=%d/%d/%08x permit=%d run=%d mci=%d ise=%d phq=%d idr=%d sfq=%d mac=%d acB=%d exadv=%d fpu=%x/%d bok=%d fpw=%d fpq=%d\n",
                        c.rf_wr_en[k], c.rf_wr_index[k], static_cast<IData>(c.rf_wr_data[k]), c.mem_permit[k], c.run_permit[k], c.multicycle_idle[k], c.ise_permit[k], c.pipe_hold_q[k],
                        c.id_ready[k], c.step_flag_q[k], c.mac_state[k], c.ex_advance_d[k], c.ex_advance[k],
                        c.fpu_busy[k], c.fpu_state_q[k], c.mem_bank_ok[k], c.mem_fp_write[k], c.fpu_req_pending[k]);
        if (std::getenv("TRACE_APB"))
            std::printf("%5ld apb wren=%x en=%d to=%x strobe=%x mapb=%x/%x e2m=%d alu=%05x hold=%x ac=%d rdy=%x\n", cycle,
                        s.apb0.wdt_wren, s.apb0.wdt_en, s.apb0.wdt_timeout, s.apb0.wdt_reg_strobe, c.mem_apb_be[k],
                        c.mem_apb_load_type[k], c.ex_to_mem[k], c.alu_pc[k] << 1, c.pipe_hold_q[k], c.apb_ack_next[k], c.apb_req_ready);
        if (std::getenv("TRACE_STEPS")) {
            // Prints only in cycles when an instruction moves from decode to execute, so a stall
            // shows as a gap in the cycle numbers.
            if (c.id_to_ex[k]) std::printf("%6ld ex<- %08x %08x\n", cycle, c.id_pc[k] << 1, c.id_instr[k]);
        }
        // Fields read without [k], such as V, run and ret, are printed whole and stay the same
        // whichever hart is chosen; the indexed ones follow TRACE_HART.
        if (!quiet) std::printf("%5ld ice=%x r=%d%d st=%x seq=%d go=%d ldq=%d vq=%d fh=%d stp=%d%d adv=%d%d V=%x N=%x B=%x Q=%x hold=%x "
                    "run=%x fl=%x mc=%x/%x sf=%d if=%05x id=%05x ins=%08x w=%016llx rdy=%x miss=%x rf=%d/%x rom=%08x/%d%d ret=%x\n",
                    cycle, c.icache_enable, s.simtop.sys_rstn, c.hart_rstn[k], c.hart_start_vec, c.startup_seq[k], c.hart_go_seen[k],
                    c.id_load_q[k], c.id_valid_q[k], c.fetch_hold[k], c.id_step[k], c.id_step_b[k], c.ex_advance[k],
                    c.ex_advance_d[k], c.hart_flag_vec, c.ifetch_req_flags, c.ifetch_force_ready, c.ifetch_skip_flags,
                    c.sys_hart_hold, c.hart_run, c.refill_flag_load, c.mcause[k], c.trap_cause[k], c.step_flag_q[k], c.if_pc[k] << 1, c.id_pc[k] << 1, c.id_instr[k],
                    (unsigned long long)c.core_bank_1024w_rdata[k], c.ifetch_ready, c.ifetch_miss, c.refill_state,
                    c.refill_req, c.rom_addr, c.rom_rd_req, c.rom_rd_req_b, c.retire_vec);
        // st0 is always master 0's state, even when another hart is traced; the mst field under
        // TRACE_MAC follows the chosen hart.
        if (std::getenv("TRACE_BUS"))
            std::printf("      bus: req=%02x st0=%d en=%d act=%02x grant=%02x mac=%d rdy=%x done=%x ramrd=%d ramaddr=%08x hmr=%x\n",
                        c.sys_bus_req, c.sys_bus_mst_state[0], c.sys_bus_start_en, c.sys_bus_active, c.sys_req_grant,
                        c.mac_state[k], c.mac_ready_out, c.mac_load_done_out, c.ram_rd_req, c.ram_addr, c.hart_mem_rstn[k]);
        if (std::getenv("TRACE_BUS"))
            std::printf("      bus2: romrd=%d romaddr=%08x burst=%02x beat=%d rdone=%02x rvalid=%d capture=%d tag=%d word=%d\n",
                        c.rom_rd_req, c.rom_addr, c.sys_bus_mst_burst, c.sys_bus_beat_cnt, c.sys_bus_read_done,
                        c.sys_bus_resp_valid, c.sys_bus_capture, c.sys_bus_tag, c.sys_bus_word);
        if (std::getenv("TRACE_MAC"))
            std::printf("      mac: st=%d fa=%d bc=%d req=%d burst=%d addr=%08x step=%d acc=%02x done=%02x rv=%02x fc=%d fw=%d fd=%d mst=%d ramrd=%d rdp=%d grant=%02x\n",
                        c.mac_state[k], c.mac_fill_active[k], c.mac_beat_count[k], c.mac_bus_req[k], c.mac_bus_burst[k],
                        c.mac_bus_addr[k], c.mac_addr_step[k], c.sys_bus_accept, c.sys_bus_done, c.sys_bus_resp_valid,
                        c.mac_fill_count[k], c.mac_fill_wvalid[k], c.mac_fill_done[k], c.sys_bus_mst_state[k], c.sys_bus_rd,
                        c.sys_bus_rd_pending, c.sys_req_grant);
        if (std::getenv("TRACE_MAC"))
            std::printf("      mac2: halted=%x xp=%d xv=%d ramaddr=%08x rd=%d rsel=%d romq=%08x ramq=%08x mstaddr=%08x dw=%08x di=%d lanes=%x wv=%d\n",
                        c.hart_halted, c.exit_pending, c.exit_data_valid, c.ram_addr, c.sys_bus_rd, c.sys_bus_ram_sel, c.rom_rdata_q, c.ram_rdata_q, c.sys_bus_mst_addr[k],
                        c.mac_data_word[k], c.mac_data_index[k], c.mac_fill_lanes[k], c.mac_fill_wvalid[k]);
        if (std::getenv("TRACE_LOAD"))
            std::printf("      ld: st=%d fd=%d ldone=%d ridx=%d widx=%d lanes=%02x rdata=%016llx pair=%016llx bword=%08x ctlw=%08x way=%d hit=%d wbd=%08x wbl=%d req=%08x\n",
                        c.mac_state[k], c.mac_fill_done[k], c.mac_load_done[k], c.hart_dcache_ridx[k], c.hart_dcache_widx[k],
                        c.bank_512e_lanes[k], (unsigned long long)c.core_bank_512e_rdata[k], (unsigned long long)c.ld_bank_pair[k],
                        c.ld_bank_word[k], c.mem_ctl_word[k], c.mem_refill_way[k], c.mem_tag_hit[k], c.wb_data[k], c.wb_load_type[k], c.ldst_req_addr[k]);
        // Idle cycles are skipped: a line needs a pending FFT transfer, a non-zero state of master
        // 4, or a capture or playback request.
        if (std::getenv("TRACE_MASTER4") && (c.fft_pending_vec || c.sys_bus_mst_state[4] || c.cap_bus_req || c.play_req)) {
            // The done and active masks hold one bit per master, so bit 4 is picked out: a mask of
            // 0x10 prints 1, and 0x0f prints 0.
            std::printf("%6ld m4: grant=%x last=%x owner=%x p4last=%x p4pend=%x pend=%x st4=%d done4=%d act4=%d req=%d be=%x "
                        "ack=%x resp=%x rv=%x addr=%08x cap=%d/%d play=%d/%d/%d\n",
                        cycle, c.fft_bus_grant, c.fft_bus_last, c.port4_owner, c.port4_last, c.port4_pending,
                        c.fft_pending_vec, c.sys_bus_mst_state[4], (c.sys_bus_done >> 4) & 1, (c.sys_bus_active >> 4) & 1,
                        c.shared_master_req, c.shared_master_be, c.fft_bus_ack, c.fft_bus_resp[0], c.fft_bus_resp[2],
                        c.shared_master_addr, c.cap_xfer_state, c.cap_bus_req, c.play_state, c.play_req, c.play_rd);
            for (unsigned e = 0; e < 4; ++e) {
                const auto& f = c.fft[e];
                // Only engines with a transfer pending get a line, so none follows when capture or
                // playback alone uses the port.
                if (f.fft_bus_pending)
                    std::printf("        fft%u: st=%d ds=%d half=%d ptr=%03x beat=%d data=%d mreq=%d mbe=%x burst=%d maddr=%08x wd=%08x\n",
                                e, f.fft_state, f.fft_dma_state, f.fft_dma_half, f.fft_ram_ptr, f.fft_burst_beat,
                                f.fft_burst_data, f.fft_mreq, f.fft_mbe, f.fft_mburst, f.fft_maddr, f.fft_mwdata);
            }
        }
        // Base 0 lets strtoul take the address as hexadecimal with 0x, as octal with a leading 0,
        // or as decimal.
        if (const char* w = std::getenv("TRACE_WATCH")) {
            // Writes of the RAM port to one word, with the granted master, and each hart's atomics.
            const IData a = static_cast<IData>(std::strtoul(w, nullptr, 0));
            // The RAM address is rounded down to its word before the comparison: a write at 0x1006
            // matches TRACE_WATCH=0x1004. The watched address itself must therefore be a multiple
            // of four.
            if (c.ram_port_write && (c.ram_addr & ~3u) == a)
                std::printf("%6ld write %08x <- %08x grant=%02x tag=%d word=%08x resv=%x/%08x scf=%x\n", cycle, c.ram_addr,
                            c.mem_wdata, c.sys_req_grant, c.sys_bus_tag, c.sys_bus_word, c.resv_valid, c.resv_addr[0],
                            c.sc_fail);
        }
        // fpu_wb_valid is a mask with one bit per hart, unlike the arrays around it: 0x4 with hart
        // 2 chosen prints fpu=1.
        if (std::getenv("TRACE_FP") && c.fp_wr_en[k])
            std::printf("%6ld fpw f%d <- %016llx fpu=%d wb=%d/%d alu_rd=%d alu=%05x ex=%05x\n", cycle, c.fp_wr_index[k],
                        (unsigned long long)c.fp_wr_data[k], (c.fpu_wb_valid >> k) & 1, c.fp_wb_en[k], c.fp_wb_index[k],
                        c.alu_fp_rd[k], c.alu_pc[k] << 1, c.ex_pc[k] << 1);
        // The tags t0 and t1 stand beside the array outputs ra0 and ra1 and the forwarded tag, so
        // a difference between them can be seen in the same cycle.
        if (std::getenv("TRACE_TAGS"))
            std::printf("%6ld tags: req=%08x idx=%02x t0=%06x t1=%06x hit=%d fwd=%02x/%d/%06x sel=%d ce=%d ra0=%06x ra1=%06x\n", cycle,
                        c.ldst_req_addr[k], c.mem_tag_idx[k], c.mem_block_tag0[k], c.mem_block_tag1[k], c.mem_tag_hit[k],
                        c.mac_tag_fwd_set[k], c.mac_tag_fwd_ways[k], c.mac_tag_fwd_data[k], c.hart_ctrl_sel[k],
                        c.mac_cache_enable[k], c.hart_tag_rdata_a0[k], c.hart_tag_rdata_a1[k]);
        // Puts the first source value in decode beside the destination registers of the later
        // stages and the register-file write, to follow a value from an older instruction to its
        // reader.
        if (std::getenv("TRACE_RS1"))
            std::printf("      mrd=%d bnt=%d exb=%d exf=%d fg=%d idrd=%d/%d exrd=%d/%d e2m=%d i2e=%d rs1v=%08x jr=%d jc=%d clr=%d ah=%d idr=%d rfw=%d/%d/%08x wb=%d/%d mem=%d/%d exv=%d/%d rs1wt=%08x\n",
                        c.mem_req_done[k], c.branch_not_taken[k], c.ex_advance_b[k], c.ex_free[k], c.id_ready_b[k], c.id_rd[k], c.id_rd_write[k], c.ex_rd_field[k], c.ex_wb_class[k], c.ex_to_mem[k], c.id_to_ex[k], c.id_rs1_value[k], c.id_jump_reg[k], c.jalr_rs1_clear_q[k], c.id_rs1_clear[k], c.adv_hist[k],
                        c.id_ready[k], c.rf_wr_en[k], c.rf_wr_index[k], (unsigned)c.rf_wr_data[k], c.wb_valid[k],
                        c.wb_rd[k], c.mem_valid[k], c.alu_int_rd[k], c.commit_gate_q[k], c.ex_src2_idx[k],
                        c.rf_rs1_wt[k]);
        // The low phase has to be evaluated as well: without it the model would see no new 0-to-1
        // change on the next pass and its clocked state would stand still.
        model.clk = 0;
        model.eval();
    }
}
