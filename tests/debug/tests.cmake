# The debug client tests run images that firmware targets build.
add_dependencies(debug_tests firmware_ocd_mailbox firmware_ocd_stop_go firmware_ocd_hart_commands
                 firmware_ocd_ebreak firmware_ocd_held_start)
