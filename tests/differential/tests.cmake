# The evaluation pass and the reference pass are generated from one schedule list: both must be current.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME schedule_generated_files_current
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/schedule/gen_schedule.py --check)

# The state layout is shared with the state digest tool.
target_include_directories(differential_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/state_digest)

# The firmware runs load every image that the firmware targets build.
foreach(image example echo0 echo1 cdata isa_check multihart traps bench_idle bench_busy1 bench_busy4 fetch_lines fetch_lines_cached ocd_mailbox timer_irq soft_irq fp_check gnss_regs gnss_angle gnss_timed gnss_fft gnss_viterbi gpio_loop timer_flag spi_loop wdt_reset apb_timer_irq
        bench_gnss fetch_fault write_errors capture_fft
        mem_sequences mem_sequences_uncached held_units bench_gnss_all)
  add_dependencies(differential_tests firmware_${image})
endforeach()
