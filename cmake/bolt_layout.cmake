# The simulator and the benchmark as users get them are laid out with BOLT after linking
# (TLSIM_BOLT=ON, the default): a Release build with link-time optimisation links them with their
# relocations kept (-Wl,-q), then cmake/bolt_layout.sh instruments a copy, trains it for a few
# seconds of CPU time on the benchmark images, and rewrites the binary in place: the blocks and
# functions that run at every clock packed side by side, the cold blocks split off, so that a clock
# touches fewer instruction-cache lines. Needs llvm-bolt and its instrumentation runtime (Debian's bolt-N and
# libbolt-N-dev, which scripts/setup installs where the distribution has them); without them, or
# with TLSIM_BOLT=OFF, the binaries stay as linked. Each link of a laid-out binary costs its training
# run again: for quick edit cycles build with TLSIM_LTO=OFF or TLSIM_BOLT=OFF.
option(TLSIM_BOLT "Lay out the simulator and the benchmark with BOLT after linking (Release, LTO, where llvm-bolt is found)" ON)

set(tlsim_bolt_enabled OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND TLSIM_IPO AND TLSIM_BOLT AND NOT TLSIM_SANITIZE)
  # llvm-bolt finds its runtime in the lib folder beside its own bin folder.
  file(GLOB bolt_candidates /usr/lib/llvm-*/bin/llvm-bolt)
  list(SORT bolt_candidates COMPARE NATURAL ORDER DESCENDING)
  foreach(candidate ${bolt_candidates})
    get_filename_component(bolt_bin ${candidate} DIRECTORY)
    if(EXISTS ${bolt_bin}/merge-fdata AND EXISTS ${bolt_bin}/../lib/libbolt_rt_instr.a)
      set(TLSIM_LLVM_BOLT ${candidate})
      set(TLSIM_MERGE_FDATA ${bolt_bin}/merge-fdata)
      set(tlsim_bolt_enabled ON)
      break()
    endif()
  endforeach()
  if(tlsim_bolt_enabled)
    message(STATUS "Simulator and benchmark laid out with BOLT (${TLSIM_LLVM_BOLT})")
    # The layout splits the cold blocks off itself: functions the compiler has already split in two
    # (its hot and cold partitions under the model profile) take no layout and no valid profile.
    add_compile_options(-fno-reorder-blocks-and-partition)
    add_link_options(-fno-reorder-blocks-and-partition)
  else()
    message(STATUS "No llvm-bolt with its instrumentation runtime: the binaries stay as linked")
  endif()
endif()

# Lays out TARGET after each link; KIND is `simulator` (trained on firmware images run by it) or
# `benchmark` (trained on its own short workloads). Call it in the folder that defines TARGET.
function(tlsim_bolt_layout target kind)
  if(NOT tlsim_bolt_enabled)
    return()
  endif()
  target_link_options(${target} PRIVATE -Wl,-q)
  set(images bench_idle bench_busy1 bench_busy4 bench_gnss bench_gnss_all bench_straight bench_mixed1 bench_print1
             bench_gnss_print bench_idle_uart)
  foreach(image ${images})
    add_dependencies(${target} firmware_${image})
  endforeach()
  set(extra)
  if(kind STREQUAL "simulator")
    set(extra ${FIRMWARE_OUTPUT_DIR})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/bolt_layout.sh ${TLSIM_LLVM_BOLT} ${TLSIM_MERGE_FDATA}
            $<TARGET_FILE:${target}> ${CMAKE_BINARY_DIR}/bolt-layout/${target} ${kind} ${extra}
    COMMENT "Laying out ${target} with BOLT (a short training run)"
    VERBATIM)
endfunction()
