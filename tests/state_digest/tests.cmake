# The by-name state and the member table it names the state with.
target_include_directories(state_digest_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/state_digest)
target_link_libraries(state_digest_tests PRIVATE tlsim_member_table)

# compare-state by name with a member left out: the member is listed, the run compares the rest; a
# member neither build has is refused.
add_test(NAME compare_state_leave_out
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/compare-state --by-name --leave-out core.ocd_state --leave-out apb0.dma_tx
                 ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR} ${FIRMWARE_OUTPUT_DIR}/traps.srec 300)
set_tests_properties(compare_state_leave_out PROPERTIES LABELS state_digest
                     PASS_REGULAR_EXPRESSION "left out: core.ocd_state \\(named\\)\nleft out: apb0.dma_tx \\(named\\)\nsame   traps.srec")
add_test(NAME compare_state_leave_out_unknown
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/compare-state --by-name --leave-out core.no_such_member
                 ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR} ${FIRMWARE_OUTPUT_DIR}/traps.srec 300)
set_tests_properties(compare_state_leave_out_unknown PROPERTIES LABELS state_digest
                     PASS_REGULAR_EXPRESSION "--leave-out core.no_such_member: neither build has a member of that name")
# A member that only the newer build has is left out by default, listed, and the rest compares the same.
add_test(NAME compare_state_added_member
         COMMAND ${PROJECT_SOURCE_DIR}/tests/state_digest/compare_state_added.sh ${CMAKE_BINARY_DIR}
                 ${FIRMWARE_OUTPUT_DIR}/traps.srec 300)
set_tests_properties(compare_state_added_member PROPERTIES LABELS state_digest)
# A build whose digest tool is older than a source, header or library it is built from, or whose build
# files cannot tell, is refused, named with the newer file; a current one compares.
add_test(NAME compare_state_stale_tool
         COMMAND ${PROJECT_SOURCE_DIR}/tests/state_digest/compare_state_stale.sh ${CMAKE_BINARY_DIR}
                 ${FIRMWARE_OUTPUT_DIR}/traps.srec 300)
set_tests_properties(compare_state_stale_tool PROPERTIES LABELS state_digest)
