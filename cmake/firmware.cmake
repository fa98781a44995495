# add_firmware(<name> <sources...> [LINKER_SCRIPT <file>] [INCLUDES <files the sources include...>])
# Builds an RV32 firmware image with clang and lld into <name>.elf, <name>.ihex and
# <name>.srec under ${CMAKE_BINARY_DIR}/firmware. The target is named firmware_<name>.
find_program(FW_CLANG clang REQUIRED)
find_program(FW_OBJCOPY_LLVM llvm-objcopy REQUIRED)
find_program(FW_OBJCOPY_GNU objcopy REQUIRED)
set(FIRMWARE_OUTPUT_DIR ${CMAKE_BINARY_DIR}/firmware)
file(MAKE_DIRECTORY ${FIRMWARE_OUTPUT_DIR})

function(add_firmware name)
  cmake_parse_arguments(FW "" "LINKER_SCRIPT" "INCLUDES" ${ARGN})
  set(srcs)
  foreach(s ${FW_UNPARSED_ARGUMENTS})
    list(APPEND srcs ${CMAKE_CURRENT_SOURCE_DIR}/${s})
  endforeach()
  if(NOT FW_LINKER_SCRIPT)
    set(FW_LINKER_SCRIPT ${PROJECT_SOURCE_DIR}/firmware/common/rom.ld)
  else()
    set(FW_LINKER_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/${FW_LINKER_SCRIPT})
  endif()
  set(includes)
  foreach(i ${FW_INCLUDES})
    list(APPEND includes ${CMAKE_CURRENT_SOURCE_DIR}/${i})
  endforeach()
  # Every image may include the shared headers.
  file(GLOB common_headers ${PROJECT_SOURCE_DIR}/firmware/common/*.h)
  set(out ${FIRMWARE_OUTPUT_DIR}/${name})
  add_custom_command(
    OUTPUT ${out}.elf ${out}.ihex ${out}.srec
    COMMAND ${FW_CLANG} --target=riscv32-unknown-elf -march=rv32imafd -mabi=ilp32d
            -nostdlib -fuse-ld=lld -O2 -ffreestanding -T ${FW_LINKER_SCRIPT}
            -I${PROJECT_SOURCE_DIR}/firmware/common ${srcs} -o ${out}.elf
    COMMAND ${FW_OBJCOPY_LLVM} -O ihex ${out}.elf ${out}.ihex
    COMMAND ${FW_OBJCOPY_GNU} -I ihex -O srec ${name}.ihex ${name}.srec
    DEPENDS ${srcs} ${includes} ${common_headers} ${FW_LINKER_SCRIPT}
    COMMENT "Building firmware ${name}"
    WORKING_DIRECTORY ${FIRMWARE_OUTPUT_DIR}
    VERBATIM)
  add_custom_target(firmware_${name} ALL DEPENDS ${out}.elf ${out}.ihex ${out}.srec)
endfunction()
