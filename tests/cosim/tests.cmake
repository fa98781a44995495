# Random programs compared with QEMU's RISC-V virt machine (tests/cosim/cosim.py): a fixed set of
# seeds through the tlsim binary; a difference fails with the seed, the first differing signature
# word and the shrunk program. Seed 16 meets an access right after an FSD to the bank memory, seed
# 83 a store right after a store-conditional with its line in the data cache; the others run clean.
find_program(COSIM_QEMU qemu-system-riscv32)
find_package(Python3 COMPONENTS Interpreter)
if(COSIM_QEMU AND Python3_FOUND)
  add_test(NAME cosim_fixed_seeds
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/cosim.py --tlsim $<TARGET_FILE:tlsim>
      --seed-list 16,83,36,43,44,47,55,60,61,65,103 -j 3 --shrink-seconds 90 --shrink-count 2)
  set_tests_properties(cosim_fixed_seeds PROPERTIES TIMEOUT 600 PROCESSORS 3)
  # Four harts at once (tests/cosim/cosim_smp.py), each its own program, data cache on or off by
  # its seed, AMOs on counters the harts share, compared per hart and the counters at the end;
  # then RAM regions four times the data cache, so that lines are evicted and filled again.
  add_test(NAME cosim_smp_fixed_seeds
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/cosim_smp.py --tlsim $<TARGET_FILE:tlsim>
      --seed-list 1,2,3,4 --length 400 -j 3 --shrink-seconds 90 --shrink-count 1)
  set_tests_properties(cosim_smp_fixed_seeds PROPERTIES TIMEOUT 600 PROCESSORS 3)
  add_test(NAME cosim_smp_wide_fixed_seeds
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/cosim_smp.py --tlsim $<TARGET_FILE:tlsim> --wide
      --seed-list 5,9,11 --length 600 -j 3 --shrink-seconds 90 --shrink-count 1)
  set_tests_properties(cosim_smp_wide_fixed_seeds PROPERTIES TIMEOUT 600 PROCESSORS 3)
  # The FP specials family (tests/cosim/cosim_fp.py). Each of these seeds draws operands that meet
  # one of the chip's FP departures, and differs from the emulator unless the generator gives it
  # the safe operands instead: 1 an unboxed FDIV operand, 2 an infinity converted between the
  # formats, 3 an unboxed FSQRT operand, 5 tininess just below the smallest normal number,
  # 11 FSQRT(+inf), 31 FDIV of special operands, 36 FCVT.W rounding up past the range, 66 FCVT.WU
  # of a negative value rounding to a magnitude of 2^32, 85 FCVT.W of -2^31, 141 FSQRT of a NaN
  # with f0 signalling, 193 FMUL of +0 in round-down. Seeds 1000 to 1003 run clean.
  add_test(NAME cosim_fp_fixed_seeds
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/cosim.py --tlsim $<TARGET_FILE:tlsim> --fp-specials
      --length 400 --seed-list 1,2,3,5,11,31,36,66,85,141,193,1000,1001,1002,1003 -j 3
      --shrink-seconds 90 --shrink-count 2)
  set_tests_properties(cosim_fp_fixed_seeds PROPERTIES TIMEOUT 600 PROCESSORS 3)
  # The family of traps, machine CSRs, user mode and PMP regions (--traps): seeds whose programs meet
  # user mode, locked and NA4 entries, misaligned atomics, FP accesses with FS off, stores to the ROM
  # and accesses past the data RAM.
  add_test(NAME cosim_traps_fixed_seeds
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/cosim.py --tlsim $<TARGET_FILE:tlsim> --traps
      --seed-list 19,55,118,133,183,198 --length 300 -j 3 --shrink-seconds 90 --shrink-count 2)
  set_tests_properties(cosim_traps_fixed_seeds PROPERTIES TIMEOUT 600 PROCESSORS 3)
else()
  message(STATUS "qemu-system-riscv32 or python3 not found: cosim_fixed_seeds, cosim_fp_fixed_seeds, cosim_traps_fixed_seeds, cosim_smp_fixed_seeds not registered")
endif()
# The chip against itself at another pace (tests/cosim/pace.py): every hart alone at every slower
# pace (seed mod 4 picks the hart, seed mod 3 the pace), then all four harts at once; a difference
# fails with the seed, the hart, the first differing word and the shrunk program. Seeds 3 and 9 meet
# a faulting load with a faulting store right behind it, seed 7 a core-local read right before an APB
# access (both lost their value or cause at one pace before they were mended). The four-hart
# programs keep their accesses past the RAM and the ROM: each hart's bus errors are its own, so
# another hart's AMO meets them without trapping (four-hart seed 3 took another hart's error before
# that was mended).
if(Python3_FOUND)
  add_test(NAME pace_fixed_seeds
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/pace.py --tlsim $<TARGET_FILE:tlsim>
      --seed-list 1,2,3,4,5,6,7,8,9,10,11,12,15,19,21 --length 300 -j 3 --shrink-seconds 60 --shrink-count 1)
  set_tests_properties(pace_fixed_seeds PROPERTIES TIMEOUT 600 PROCESSORS 3)
  add_test(NAME pace_quad_fixed_seeds
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/pace.py --tlsim $<TARGET_FILE:tlsim> --quad
      --seed-list 1,2,3,4 --length 300 -j 3 --shrink-seconds 60 --shrink-count 1)
  set_tests_properties(pace_quad_fixed_seeds PROPERTIES TIMEOUT 600 PROCESSORS 3)
endif()
