# The evaluation pass, the reference pass, the module classes' block declarations, the block index and
# the core's settle order are generated from one schedule list: all must be current.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME schedule_generated_files_current
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/schedule/gen_schedule.py --check)
# The activity sets' reader and the layer's refusals, on a small header and schedule of their own.
add_test(NAME activity_sets
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/schedule/test_sets.py)
# The schedule's evaluation functions against their fixed list (names, triggers, order), and how a
# function split into steps is read, declared and called.
add_test(NAME schedule_functions
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/schedule/test_functions.py)
# Where the generator finds each block's definition, and what it refuses there.
add_test(NAME schedule_blocks
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/schedule/test_blocks.py)

# The state layout is shared with the state digest tool.
target_include_directories(differential_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/state_digest)

# The firmware runs are the manifest's images with a differential budget (add_firmware's DIFFERENTIAL,
# cmake/firmware.cmake), read when the tests are listed: a changed manifest links the tests again,
# and so lists them again.
firmware_targets(differential_images DIFFERENTIAL)
add_dependencies(differential_tests ${differential_images})
set_property(TARGET differential_tests APPEND PROPERTY LINK_DEPENDS ${FIRMWARE_MANIFEST})

# A difference is named by its member (the generated member table).
target_link_libraries(differential_tests PRIVATE tlsim_member_table)

# Random programs (the emulator and the pace comparisons' generators, tests/cosim/) through the same
# check: the five programs of one seed, both models side by side, the whole state compared after every
# tick; a difference names the first differing member and the tick (longer runs: random_programs.py
# with more seeds).
add_test(NAME differential_random_programs
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/random_programs.py
                 --diff $<TARGET_FILE:differential_tests> --seed-list 1 -j 2)
set_tests_properties(differential_random_programs PROPERTIES TIMEOUT 900 PROCESSORS 2)
