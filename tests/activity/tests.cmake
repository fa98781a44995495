# The checks that keep the declared activity sets (tools/schedule/designs/*.sets) true.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The read-set lint: each declared step's block, from clang's AST, reads nothing its sets leave out.
add_test(NAME read_sets_lint
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/schedule/read_sets_lint.py
                 --build ${CMAKE_BINARY_DIR} --clang-query ${CLANG_QUERY})
# A cold cache parses every unit that defines a declared block: minutes on a loaded machine.
set_tests_properties(read_sets_lint PROPERTIES TIMEOUT 600 LABELS activity)
# What the lint sees a block read and write, on a small unit of its own.
add_test(NAME read_sets_lint_cases
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/schedule/test_read_sets_lint.py
                 --clang-query ${CLANG_QUERY})
set_tests_properties(read_sets_lint_cases PROPERTIES LABELS activity)

# The perturbation test's table of steps is generated from the declarations: it must be current.
add_test(NAME perturbation_steps_current
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/schedule/gen_perturbation.py --check)
set_tests_properties(perturbation_steps_current PROPERTIES LABELS activity)

target_include_directories(activity_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/state_digest)
target_link_libraries(activity_tests PRIVATE tlsim_member_table)
foreach(image dma_uart spi_loop apb_timer_irq timer_flag echo1 pin_inputs
              bench_gnss_all gnss_track bench_busy4 amo_lrsc_cached pmp_atomics fp_check traps bench_idle
              freeze_traps)
  add_dependencies(activity_tests firmware_${image})
endforeach()
