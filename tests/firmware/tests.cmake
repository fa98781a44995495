# The firmware tests load images that the firmware targets build: every image of the manifest.
firmware_targets(firmware_images)
add_dependencies(firmware_tests ${firmware_images})
# The four-hart programs that need no device of the chip, run on QEMU's RISC-V virt machine with
# four harts (tests/firmware/smp_reference.py): they must end with code 0 there as on the chip.
find_program(SMP_REF_QEMU qemu-system-riscv32)
find_program(SMP_REF_CLANG clang)
find_package(Python3 COMPONENTS Interpreter)
if(SMP_REF_QEMU AND SMP_REF_CLANG AND Python3_FOUND)
  add_test(NAME smp_programs_reference
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/smp_reference.py --source-dir ${PROJECT_SOURCE_DIR}
      --work-dir ${CMAKE_CURRENT_BINARY_DIR}/smp_reference)
  set_tests_properties(smp_programs_reference PROPERTIES TIMEOUT 300)
endif()
# The README's C library link line builds the kit's C, C++ and assembly programs into the images the
# firmware tests run.
if(FW_HAVE_LIBC)
  add_test(NAME readme_link_line
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/readme_link_line.sh ${PROJECT_SOURCE_DIR} ${FIRMWARE_OUTPUT_DIR}
      ${CMAKE_CURRENT_BINARY_DIR}/readme_link_line ${FW_OBJCOPY_LLVM})
  set_tests_properties(readme_link_line PROPERTIES LABELS firmware)
endif()
