# The debug client tests run images that firmware targets build.
add_dependencies(debug_tests firmware_ocd_mailbox firmware_ocd_stop_go firmware_ocd_hart_commands
                 firmware_ocd_ebreak firmware_ocd_held_start firmware_ocd_registers firmware_ocd_freeze
                 firmware_debug_harts firmware_debug_regs firmware_debug_reg_guard)
# The skip of the debugger's edges at rest is checked against the reference pass.
target_sources(debug_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/differential/reference_pass.cpp)
target_include_directories(debug_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/differential
                           ${PROJECT_SOURCE_DIR}/tools/state_digest)
add_dependencies(debug_tests firmware_bench_idle firmware_ocd_late_ebreak firmware_wdt_reset)

# The state layout names a difference by its member (the generated member table).
target_link_libraries(debug_tests PRIVATE tlsim_member_table)

# The debug session that README.md shows ("Writing a debug client"), run line by line through the
# binary by a client script.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME debug_readme_session
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/readme_session.py
                 --binary $<TARGET_FILE:tlsim> --image ${FIRMWARE_OUTPUT_DIR}/debug_regs.ihex
                 --readme ${PROJECT_SOURCE_DIR}/README.md)
set_tests_properties(debug_readme_session PROPERTIES TIMEOUT 120 LABELS debug)
