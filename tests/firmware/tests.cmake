# The firmware tests load images that the firmware targets build.
add_dependencies(firmware_tests firmware_fetch_lines firmware_fetch_lines_cached firmware_example firmware_isa_check
                 firmware_cdata firmware_traps firmware_multihart firmware_back_to_back firmware_echo0 firmware_echo1 firmware_print_check
                 firmware_timer_irq firmware_fp_check firmware_soft_irq
                 firmware_gpio_loop firmware_timer_flag firmware_spi_loop firmware_wdt_reset firmware_apb_timer_irq
                 firmware_gnss_regs firmware_gnss_angle firmware_gnss_timed firmware_gnss_fft firmware_gnss_viterbi
                 firmware_gnss_fft_bus firmware_sample_status
                 firmware_dma_uart firmware_sample_transfer firmware_gnss_code)
add_dependencies(firmware_tests firmware_fma_regfile firmware_fp_div_flags firmware_amo_lrsc firmware_amo_lrsc_cached
                 firmware_csr_ids firmware_fetch_fault firmware_write_errors firmware_dma_errors firmware_capture_fft
                 firmware_mem_sequences firmware_mem_sequences_uncached
                 firmware_fp_trap_fence firmware_fp_trap_fence_uncached)
add_dependencies(firmware_tests firmware_mem_check firmware_fft_tone firmware_viterbi_block firmware_gnss_insn
                 firmware_capture_push_abort firmware_dma_receive firmware_uart_rx_irq firmware_flush_idle)
