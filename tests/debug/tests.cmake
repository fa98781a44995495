# The debug client tests run images that firmware targets build.
add_dependencies(debug_tests firmware_ocd_mailbox firmware_ocd_stop_go firmware_ocd_hart_commands
                 firmware_ocd_ebreak firmware_ocd_held_start firmware_ocd_registers firmware_ocd_freeze
                 firmware_debug_harts)
# The skip of the debugger's edges at rest is checked against the reference pass.
target_sources(debug_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/differential/reference_pass.cpp)
target_include_directories(debug_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/differential
                           ${PROJECT_SOURCE_DIR}/tools/state_digest)
add_dependencies(debug_tests firmware_bench_idle)

# The state layout names a difference by its member (the generated member table).
target_link_libraries(debug_tests PRIVATE tlsim_member_table)
