# The evaluation pass, the reference pass, the module classes' block declarations, the block index and
# the core's settle order are generated from one schedule list: all must be current.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME schedule_generated_files_current
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/schedule/gen_schedule.py --check)
# The activity sets' reader and the layer's refusals, on a small header and schedule of their own.
add_test(NAME activity_sets
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/schedule/test_sets.py)
# Where the generator finds each block's definition, and what it refuses there.
add_test(NAME schedule_blocks
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/schedule/test_blocks.py)

# The state layout is shared with the state digest tool.
target_include_directories(differential_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/state_digest)

# The firmware runs load every image that the firmware targets build.
foreach(image example echo0 echo1 cdata isa_check multihart traps bench_idle bench_busy1 bench_busy4 fetch_lines fetch_lines_cached ocd_mailbox timer_irq soft_irq fp_check gnss_regs gnss_angle gnss_timed gnss_fft gnss_viterbi gpio_loop timer_flag spi_loop wdt_reset apb_timer_irq
        bench_gnss fetch_fault write_errors dma_errors capture_fft
        mem_sequences mem_sequences_uncached held_units uart_rx_irq uart_rx_wfi
        capture_push_abort chatter dma_receive fft_tone flush_idle fp_trap_fence fp_trap_fence_uncached gnss_insn
        mem_check viterbi_block bench_gnss_all)
  add_dependencies(differential_tests firmware_${image})
endforeach()

# A difference is named by its member (the generated member table).
target_link_libraries(differential_tests PRIVATE tlsim_member_table)
