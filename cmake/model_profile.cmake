# A Release build with link-time optimisation optimises the chip model with a profile of its own
# evaluation pass (TLSIM_MODEL_PROFILE=ON, the default): a first, instrumented copy of the model and
# the benchmark is built under <build>/model-profile (without link-time optimisation, with the jobs
# of the outer build), the benchmark's short workloads run on it (100000 measured ticks each after
# its warm-up, a few seconds in all), and the model library is then compiled with the counts they
# left. The pass runs a few hundred blocks per clock, more code than the processor's first-level
# instruction cache holds; the profile lets the compiler lay out the code the pass actually runs and
# keep the rest out of its way. Code the workloads never reach is optimised as without a profile.
# The training leaves out the four-hart mixed loops (ModelTicks/four_hart_loop,
# Firmware/mixed_loop_four_harts) and the four-hart loop printing on UART 0
# (ModelTicks/four_harts_printing), so the benchmark reports workloads the profile has not seen.
# TLSIM_MODEL_PROFILE=OFF (`TLSIM_PLAIN=ON ./scripts/build`) builds the model once, without it.
option(TLSIM_MODEL_PROFILE "Optimise the chip model with a profile of the benchmark workloads (Release, LTO, GCC)" ON)

if(CMAKE_BUILD_TYPE STREQUAL "Release" AND TLSIM_IPO AND TLSIM_MODEL_PROFILE AND NOT TLSIM_SANITIZE
   AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
  include(ExternalProject)
  set(profile_root ${CMAKE_BINARY_DIR}/model-profile)
  set(profile_build ${profile_root}/build)
  set(profile_data ${profile_root}/data)
  set(profile_flags "-fprofile-generate -fprofile-update=single -fprofile-dir=${profile_data} -fprofile-prefix-path=${profile_build}")
  # Under make, the instrumented copy is built by a sub-make that shares the jobs of the outer build
  # (`cmake --build -j N`); other generators build it with their own default parallelism.
  if(CMAKE_GENERATOR MATCHES "Make")
    set(profile_build_command $(MAKE) tlsim_bench)
  else()
    set(profile_build_command ${CMAKE_COMMAND} --build ${profile_build} --target tlsim_bench)
  endif()
  ExternalProject_Add(model_profile
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${profile_build}
    STAMP_DIR ${profile_root}/stamp
    TMP_DIR ${profile_root}/tmp
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DTLSIM_LTO=OFF -DTLSIM_MODEL_PROFILE=OFF -DTLSIM_BOLT=OFF
               -DTLSIM_HART_STEP=${TLSIM_HART_STEP}
               -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
               "-DCMAKE_CXX_FLAGS=${profile_flags}" "-DCMAKE_EXE_LINKER_FLAGS=-fprofile-generate"
    BUILD_COMMAND ${profile_build_command}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${profile_data}
    COMMAND ${CMAKE_COMMAND} -E env TLSIM_BENCH_TICKS=100000 ${profile_build}/bench/tlsim_bench
            "--benchmark_filter=ModelTicks/(idle|no_image|one_busy_hart|four_busy_harts|units_active|all_units_active|one_hart_printing|units_printing|idle_uart)/|Firmware/(straight_line|mixed_loop_one_hart)/"
            --benchmark_out=${profile_root}/training.json
    BUILD_BYPRODUCTS ${profile_root}/training.json
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD OFF
    LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)

  # A function edited since the training run no longer matches its counts: it is compiled as
  # without a profile until the next training run.
  target_compile_options(tl_model PRIVATE -fprofile-use -fprofile-partial-training -fprofile-correction -fprofile-dir=${profile_data}
                         -fprofile-prefix-path=${CMAKE_BINARY_DIR} -Wno-missing-profile -Wno-coverage-mismatch)
  add_dependencies(tl_model model_profile)
  # A new training run (after `rm -rf <build>/model-profile`) compiles the model again.
  get_target_property(model_sources tl_model SOURCES)
  set_source_files_properties(${model_sources} TARGET_DIRECTORY tl_model
                              PROPERTIES OBJECT_DEPENDS ${profile_root}/training.json)
  message(STATUS "Chip model optimised with a profile of the benchmark workloads (TLSIM_MODEL_PROFILE)")
endif()
