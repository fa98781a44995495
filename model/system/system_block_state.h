// State of the core system block: system bus, memory ports, refill, exit word.
#pragma once

#include "verilated.h"

// Next values of the system-bus registers, computed every pass by the bus's combinational
// logic from the registers and the master requests, loaded at the next rising clk.
struct SysBusNext {
    CData mst_state[8];
    CData mst_be[8];
    IData mst_addr[8];
    IData mst_wdata[8];
    CData mst_amo[8];
    CData mst_read, mst_burst, mst_ram, mst_sc, mst_lr;
    CData active, accept, done;
    CData wait;        // masters whose next state is 1
    CData busy;        // masters whose next state is not 0
    CData busy_flag;   // some master's current state is not 0
    CData req_hold;
    CData grant_now;   // master that takes the grant at this edge
    CData read_done;   // masters whose read ends at this edge
    IData resv_addr[4];
    CData resv_valid, sc_fail;
    IData ram_addr;
    IData mem_wdata;
    CData be, rd, ram_sel, tag, capture, beat_cnt, beat_sel, amo_wr;
    IData word;
};

// States of the instruction-fetch sequencer of one hart (system_block.cpp describes them).
enum FetchSeqState : CData {
    kSeqStart = 0, kSeqReread = 1, kSeqCompare = 2, kSeqRun = 4, kSeqFill = 5, kSeqLaunch = 6, kSeqWait = 7
};

// Lines of a hart's instruction store that its fetch sequencer has found by the tag compare since the
// store last changed: direct-mapped on the low bits of the line number (byte address bits 31:5).
constexpr unsigned kFetchLineMemo = 32;

struct SystemBlockState {
    // ---- System bus: per-master registers (bit m or element m = master m) ----
    CData sys_bus_mst_state[8];
    CData sys_bus_mst_be[8];
    IData sys_bus_mst_addr[8];
    IData sys_bus_mst_wdata[8];
    CData sys_bus_mst_amo[8];
    CData sys_bus_mst_read;
    CData sys_bus_mst_burst;
    CData sys_bus_mst_ram;
    CData sys_bus_mst_sc;
    CData sys_bus_mst_lr;
    CData sys_bus_active;
    CData sys_bus_active_d;
    CData sys_bus_wait;
    CData sys_bus_busy;
    CData sys_bus_req_hold;
    CData sys_bus_rom_err;
    CData sys_bus_ram_err;
    // Reservations of the four harts.
    IData resv_addr[4];
    CData resv_valid;
    CData sc_fail;
    // Transaction registers.
    IData ram_addr;
    CData sys_bus_be;
    CData sys_bus_ram_sel;
    CData sys_bus_tag;
    CData sys_bus_capture;
    CData sys_bus_beat_cnt;
    CData sys_bus_beat_sel;
    CData sys_bus_amo_wr;
    CData sys_bus_start_en;     // the bus may grant (owned by the refill engine)
    SysBusNext sys_bus_nx;      // next values of the bus registers

    // ---- Response stage: loaded where the CSR file's block runs (sys_bus_response_stage) ----
    CData sys_bus_grant_ptr;
    CData sys_bus_grant_ptr_idx;
    CData sys_req_grant;
    CData sys_bus_grant_idx;
    CData sys_bus_next_grant;
    CData sys_bus_next_idx;
    CData sys_bus_accept;
    CData sys_bus_done;
    CData sys_bus_read_done;    // read-done pulses, one clock later
    CData sys_bus_rd;
    CData sys_bus_rd_pending;
    CData sys_bus_resp_valid;
    CData sys_bus_err;
    CData sys_bus_flag_a;       // some master was in a transaction one clock ago
    IData sys_bus_rdata[8];
    CData fft_bus_resp[3];      // master 4's done, error and read-valid bits, one per FFT engine
    CData fft_bus_ack;          // master 4 active, one bit per FFT engine

    // ---- Register stage: read words and write word (sys_bus_capture_stage, sys_bus_write_word_stage) ----
    IData rom_rdata_q;
    IData ram_rdata_q;
    IData sys_bus_word;
    IData mem_wdata;

    // ---- Memory ports ----
    CData rom_rd_req;
    CData rom_wr_be;
    CData port_wr_err;          // the write now at the port lies outside its memory's 4 MiB
    IData rom_addr;
    CData rom_rd_req_b;         // refill engine's read line
    CData ram_rd_req;
    CData ram_wr_be;
    CData ram_port_write;
    CData rom_rd_pending;
    CData ram_rd_pending;
    CData dma_mem_grant;        // bit s: DMA slot s ready for a new access
    CData dma_mem_ack;          // bit s: DMA slot s's last access ended in error
    CData apb_owner;            // APB requester selection, one clock later
    CData apb_rd_code[5];
    CData apb_wr_strobe[5];

    // ---- Instruction refill engine ----
    CData refill_state;
    CData refill_hart;
    IData refill_hart_onehot;
    IData refill_fetch_addr;
    IData refill_line_base;
    CData refill_beat;
    SData refill_word_index;
    IData refill_tag;
    IData refill_rom_addr;
    CData refill_active;
    CData refill_rd_q;          // a refill read was on the ROM port at the last edge
    CData refill_ptr;           // last hart served
    IData refill_hart_addr[4];  // per-hart fetch address, halfword units
    CData refill_req;           // bit k: hart k asks for a line
    CData refill_miss_q;        // bit k: hart k's fetch missed at the previous edge
    CData refill_done;          // bit k: hart k's line is complete (until the fetch sequencer takes it)
    CData refill_error;
    IData refill_error_line[4]; // per hart: the line (byte address >> 5) of its fill that read with an error
    CData line_store_en;
    CData refill_port_busy;
    CData refill_data_way[4];   // per hart: way enables of the data arrays for this clock's word
    CData refill_tag_way[4];    // per hart: way enables of the tag arrays for this clock's tag
    CData refill_last_way[4];   // per hart: way of its last fill
    CData lfsr_step;
    // Per-hart registers between the harts' fetch logic and the engine.
    CData refill_flag_q;        // bit k = hart k's flag register
    IData refill_fetch_addr_q[4];
    CData refill_run_q;
    CData refill_field_q[4];
    CData refill_field_vec[4];
    CData refill_lfsr[4];
    CData refill_way[4];
    CData refill_state_hi;
    CData refill_pack_a;
    CData refill_pack_b;
    CData refill_pack_a_d;
    CData refill_pack_b_d;
    CData refill_vec_d;         // the fetch sequencer's filling vector, one clock later

    // ---- Instruction-fetch sequencer (one per hart; see system_block.cpp) ----
    CData fetch_seq_state[4];   // per hart: 0 start, 1 re-read, 2 compare, 4 run, 5 fill, 6 launch, 7 wait
    CData fetch_way_sel[4];     // per hart: way of its current fetch, the system way vector's source
    IData fetch_line_memo[4][kFetchLineMemo];  // per hart: (line number << 1) | 1 of a line found, else 0
    CData fetch_ctl_vec;        // bit k: control vector A, the hart's fetch is checked or waits (not running)
    CData fetch_fill_req;       // bit k: hart k waits for its line to be filled
    CData fetch_filling;        // bit k: hart k's line is requested or being filled

    // ---- Exit word and stop flag ----
    CData exit_pending;
    CData exit_hart_mask;
    IData exit_data;
    CData exit_data_valid;
    CData exit_fired_mask;
    IData exit_code;            // word hart 0 stored to the exit word

    // ---- Hart enables and resets, FPU resets ----
    CData hart_start_vec;
    CData hart_enable;
    CData hart_exit_armed;
    CData hart_rst_sync[4];
    CData hart_reset_vec;
    CData fpu_rst_sync[2];
    CData fpu_rstn_vec;
    CData hart_flag_vec;
    IData hart_start_pc[4];
    // Start and stop requests carried from the first function to the post stage.
    CData hart_req_r0;          // set flag of R0, with its enable value
    CData hart_req_r0_enable;
    CData hart_req_stop;        // bit k: stop request of hart k
    CData hart_req_start;       // bit k: start request of hart k
    CData hart_req_clear_all;

    // ---- Device 1: hart start and stop registers ----
    IData dev1_wr_addr[4];
    IData dev1_wr_data[4];
    CData dev1_wr_pending;
    IData hart_start_addr[4];
    CData hart_start_pending;
    CData hart_stop_pending;
    CData hart_boot_spare;

    // ---- Core-local request acknowledges ----
    IData dev4_ocd_rdata[4];    // device 4's read word of hart k, for the debugger
    CData dev1_ack;
    CData dev7_ack;
    CData csr_win_ack;

    // ---- Core-local timer and software interrupts (device 3, 0xC000-0xC188) ----
    // msip, mtip, timer_ack, dev2_ack and time_q are declared above, for their readers.
    IData mtimecmp_lo[4];
    IData mtimecmp_hi[4];       // 31 bits
    QData mtimecmp_q[4];        // {0, hi, lo}, copied at every edge
    IData mtime_lo;
    IData mtime_hi;             // 31 bits
    CData mtime_carry;          // the last count step left mtime_lo at 0xFFFFFFFF
    CData timer_sync;           // 3 bits: count-source synchroniser, bit 2 the count step
    CData timer_en;
    CData timer_tick_sel;       // 4 bits
    CData timer_tick;           // the selected count source, after the edge
    QData time_q_before;        // time_q as it was before the edge, for the capture unit's time stamps
    CData timer_wr_req;         // bit k: hart k's write was latched at the previous edge
    IData timer_wr_addr[4];
    IData timer_wr_data[4];

    // ---- PMP registers of each hart and their region descriptors ----
    IData pmp_addr[4][8];
    CData pmp_cfg_r[4];
    CData pmp_cfg_w[4];
    CData pmp_cfg_x[4];
    SData pmp_cfg_a[4];         // entry i in bits 2i+1..2i
    CData pmp_cfg_l[4];
    IData pmp_regions[4][17];   // per hart: 544 bits, entry i in bits 68i+67..68i = {lower, upper, L X W R}
    CData pmp_hi_wrap[4];       // per hart: bit i = entry i reaches the top of the address space

    // ---- Interrupt controller and inter-hart interrupts (device 3, 0x8000-0x8208) ----
    // ext_irq_pending and dev3_ack are declared above, for their readers.
    CData irq_prio[16];         // 3 bits; entry 0 stays 0
    SData irq_pending[4];       // per hart; bit i = source i, bit 0 always 0
    SData irq_enable[4];
    CData irq_threshold[4];     // 3 bits
    CData irq_cand[4];          // 4 bits: candidate stages 1, 2 and 3
    CData irq_cand_q1[4];
    CData irq_cand_q2[4];
    CData irq_claim_id[4];      // 4 bits: what the next claim returns
    SData irq_in_service[4];
    CData irq_current[4];       // the ID the hart serves now
    CData irq_stack[4][7];      // preempted IDs, entry 0 the most recent
    CData irq_claimed;          // bit k: hart k claimed at the previous edge
    SData dev4_irq_lines[4];    // 15 bits: the device-4 block's interrupt lines of hart k
    SData dev4_irq_copy[4];     // 15 bits: their copy
    SData dev4_irq_src[4];      // bits 15:1: the copy one clock later
    CData irq_wr_req;           // bit k: hart k's write was latched at the previous edge
    IData irq_wr_addr[4];
    IData irq_wr_data[4];
    SData ipi_src_sel;          // 15 bits: bit i-1 = the inter-hart interrupt drives source i
    IData ipi_send_data[4];     // hart s's send, held for one clock
    CData ipi_fanout[4];        // bit s: hart s sent to hart t one step ago
    CData ipi_senders[4];       // bit s: hart s's interrupt to hart t is not yet acknowledged
    CData ipi_ack_mask[4];
    CData ipi_ack_req;          // bit t: hart t wrote its acknowledge at the previous edge
    SData ipi_irq_lines[4];     // the inter-hart lines of hart t's context

    // ---- Auxiliary input channels (element k = channel k) ----
    // Write side, auxiliary clock domain.
    CData aux_chan_fifo[7][8];
    CData aux_chan_wptr_bin[7];   // 3 bits, a plain count
    CData aux_chan_wptr[7];       // 3 bits, Gray-coded
    CData aux_chan_wr_idx[7];     // the entry this edge writes
    CData aux_chan_wr_flag[7];
    CData aux_chan_rst_sync[7];   // 3 bits
    CData aux_chan_rst_sample[7]; // the release sampled before the synchroniser's update
    // Read side, system clock domain.
    CData aux_chan_wsync1[7];
    CData aux_chan_wsync2[7];
    CData aux_chan_wbin[7];
    CData aux_chan_rptr[7];
    CData aux_chan_pop_valid;     // bit k
    CData aux_chan_pop_data[7];
    CData aux_chan_data[7];
    CData aux_chan_valid;         // bit k

    // ---- Sample capture unit (device 4) ----
    CData dev4_wr_req;          // bit k: hart k's write was latched at the previous edge
    IData dev4_wr_addr[4];
    IData dev4_wr_data[4];
    IData dev4_read_word[4];    // the registered read word of hart k
    CData play_run;             // 2 bits: bit 0 = a playback runs, bit 1 = bit 0 one clock ago
    CData cap_gain_left;        // shift counts of the summing gain
    CData cap_gain_right;
    CData cap_wide_next;        // a control write's packing width, stored at the end of the edge
    CData cap_wide_wr;
    CData cap_nco_wr;           // register 0x78 was written at this edge
    CData cap_fill_wr;          // register 0x2c was written at this edge: the fill counts follow
    CData cap_fill_value;
    CData cap_win_rd[2];        // hart 0 read sample RAM n through its window at the last edge
    IData cap_win_data;         // hart 0's window write word
    // Master 4's port: FFT grant rotation and the hand-over to the transfer engine.
    CData fft_bus_last;         // one-hot: the last FFT engine granted
    CData fft_pending_sample;   // some FFT engine had a request at the last master-4 completion
    CData port4_last;           // one-hot: the hand-over's last decision
    CData port4_pending;        // bit 0 the transfer engine requests, bit 1 the FFT sample
    // Transfer engine.
    CData cap_bus_req;
    CData play_req;
    CData cap_xfer_state;
    IData cap_waddr0, cap_waddr1;
    IData cap_cur_addr;
    CData cap_bus_burst;        // the capture's write is a 16-word burst
    CData cap_burst_beat;       // beats of the running burst taken by the bus
    CData cap_rd_sel1;
    CData play_state;
    IData play_addr0, play_addr1;
    IData play_left;            // 24 bits
    CData play_beat;            // words received in the current group
    CData play_burst;           // the playback read is a four-word burst
    CData play_addr_beat;       // address beats of the running burst taken by the bus
    IData play_rd_addr;
    IData play_buf0[4], play_buf1[4];      // 128 bits: word 0 is the group's first word
    CData play_buf_full;
    IData play_shift0[4], play_shift1[4];
    CData play_shift_full;
    CData play_index;
    // Capture path.
    CData cap_sample_valid;
    IData cap_nco_phase;
    IData cap_nco_next;
    CData cap_nco_mode_q;
    CData cap_mix_in0, cap_mix_in1;    // 4 bits
    CData cap_mix_re, cap_mix_im;      // 6 bits
    CData cap_mix_out0, cap_mix_out1;  // 6 bits
    CData cap_mix_valid;
    CData cap_acc_count;
    SData cap_sum0, cap_sum1;          // 12 bits
    CData cap_word_ready;
    SData cap_ram_count[2];            // 9 bits: fill count of sample RAM n
    IData cap_rate_inc, cap_rate_acc;
    CData cap_tick;
    IData cap_trig_ctr;                // 26 bits
    CData cap_trig, cap_trig_d;
    CData cap_trig_seen;
    IData cap_win_ctr;                 // 26 bits
    CData cap_win_open, cap_win_open_d1, cap_win_open_d2;
    CData cap_gpio_in, cap_gpio_in_d, cap_gpio_prev;
    CData cap_first_seen;

    // Declared ahead for readers; driven by blocks of this area.
    // Sample capture unit, as the register stage reads it.
    CData cap_pack_valid;        // a sample is handed to the packer
    CData cap_pack_in;           // the sample: component 0 in bits 3:0, component 1 in bits 7:4
    CData cap_pack_idx;          // 3 bits: its slot in the packing words
    CData cap_wide;              // byte slots instead of nibble slots
    CData cap_run;               // 2 bits: bit 0 = a capture runs
    CData cap_push_load;         // register 0x30 was written: load the pushed word into both packing words
    IData cap_push_word;
    CData cap_mbox_used;         // the result words are captured from now on
    CData cap_ram0_we;           // write ports of the two 256-word memories
    CData cap_ram1_we;
    IData cap_ram0_wdata;
    IData cap_ram1_wdata;
    CData ifetch_req_flags;      // bit k: a fetch request of hart k is outstanding
    CData ifetch_skip_flags;     // bit k: the hit of hart k is ignored
    CData ifetch_force_ready;    // bit k: the fetch of hart k is ready without a hit
    CData ifetch_sel_flags;      // bit k: the fetch sequencer's per-hart flag merged under hart_run
    CData hart_gate_vec;        // bit k: the system block lets hart k run (0 in reset)
    CData sys_hart_hold;        // bit k blocks hart k's execute advance
    CData sys_fetch_req_a;      // instruction-array read requests
    CData sys_fetch_req_b;
    CData hart_step_vec;        // bit k: step request of hart k (its sequencer is past the start state)
    CData ise_reg_req_vec;
    IData ise_cmd_regs[3];      // opcode word, first operand, second operand
    CData play_sample;
    CData play_sample_valid;
    QData time_q;
    CData time_q_strobe;
    CData fft_bus_grant;
    // Read by the interrupt arbitration, the access check's request vectors and the fetch indices.
    CData ext_irq_pending;      // bit k: mip.MEIP of hart k
    CData msip;                 // bit k: mip.MSIP of hart k
    CData mtip;                 // bit k: mip.MTIP of hart k
    CData dev2_ack;             // acknowledge vectors of the core-local ports (bit k = hart k)
    CData dev3_ack;
    CData timer_ack;
    CData dev4_ack;
    CData fill_hold_vec;        // bit k: hart k's fetch is held during a block fill
    CData fill_pc_sel_vec;      // bit k: hart k's fetch index follows its current PC
    // Master 4's port hand-over and the sample transfer engine's request on it.
    CData port4_owner;          // 2 bits one-hot: bit 0 the transfer engine, bit 1 the FFT engines
    CData play_rd;              // the transfer engine's read line
    CData cap_bus_burst_q;      // its burst flag
    CData cap_bus_wr;           // its write phase: byte enables 0xF
    CData cap_bus_short;        // its transfer code is 3 instead of 7
    IData cap_bus_addr;
    IData cap_wword0;           // write word while cap_rd_sel0 is 1
    IData cap_wword1;
    CData cap_rd_sel0;
    IData dev4_hart_rdata[4];   // device-4 read word of hart k as the post stage passes it on
    CData sys_hart_req_vec;     // bit k: hart k's request to the system block
    CData sys_hart_permit_vec;  // bit k: hart k's request is permitted
    CData sys_hart_grant_ovr;   // the grant condition holds regardless of the vectors
    // Acknowledges of the core-local targets not kept above.
    // Controls of the two 256-word sample memories (memory j in element j).
    CData sysblk_ram_rd_flag[2];    // the system block reads the memory itself
    CData sysblk_ram_addr_take[2];  // the write index comes from the window or the window byte
    CData sysblk_ram_zero_idx[2];   // both indices are 0
    CData sysblk_ram_rd_cnt[2];
    CData sysblk_ram_wr_cnt[2];
    CData sysblk_ram_win_byte;
    // Sample capture register block (device 4).
    CData aux_ch0_enable, aux_ch12_enable, aux_ch34_enable;
    CData cap_src_sel;          // 4 bits
    CData cap_dir;
    CData cap_err, play_err, cap_full0, cap_full1;
    CData cap_done_ie, cap_done_flag, cap_trig_ie, cap_trig_flag;  // bit k = hart k
    CData cap_acc_len, cap_gain;  // 4 bits each
    IData cap_len;              // 24 bits
    IData cap_addr0, cap_addr1;
    IData cap_left0, cap_left1; // 24 bits
    CData evt_en, evt_ovf_en, evt_aux_en;  // bit k = hart k
    SData evt_pend[4];          // two event bytes per hart
    SData evt_ovf[4];
    SData evt_aux[4];
    SData cap_irq_sel;          // 15 bits
    QData cap_ts_first;
    CData cap_sample;           // two signed 4-bit components
    IData cap_rate;
    IData cap_trig_period;      // 26 bits
    QData cap_ts_trig;
    CData cap_gpio_sel;         // 5 bits
    CData cap_gpio_ts_en;
    IData cap_win_start, cap_win_stop;  // 26 bits
    CData cap_trig_limit;
    QData cap_ts_gpio;
    QData cap_ts_win;
    CData cap_nco_en, cap_nco_mode;
    IData cap_nco_step;
    IData cap_spare_word[2];    // the 32-bit registers read at 0x80 and 0x84
};
