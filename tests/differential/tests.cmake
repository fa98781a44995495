# The evaluation pass and the reference pass are generated from one schedule list: both must be current.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME schedule_generated_files_current
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/schedule/gen_schedule.py --check)

# The state layout is shared with the state digest tool.
target_include_directories(differential_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/state_digest)

# The firmware runs load images that the firmware targets build.
add_dependencies(differential_tests firmware_example firmware_bench_busy4 firmware_gnss_regs firmware_gnss_angle
                 firmware_gnss_timed)
