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
  # The family of traps, machine CSRs, user mode and PMP regions (--traps): seeds whose programs meet
  # user mode, locked and NA4 entries, misaligned atomics, FP accesses with FS off, stores to the ROM
  # and accesses past the data RAM.
  add_test(NAME cosim_traps_fixed_seeds
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/cosim.py --tlsim $<TARGET_FILE:tlsim> --traps
      --seed-list 19,55,118,133,183,198 --length 300 -j 3 --shrink-seconds 90 --shrink-count 2)
  set_tests_properties(cosim_traps_fixed_seeds PROPERTIES TIMEOUT 600 PROCESSORS 3)
else()
  message(STATUS "qemu-system-riscv32 or python3 not found: cosim_fixed_seeds, cosim_traps_fixed_seeds not registered")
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
