# add_firmware(<name> <sources...> [LINKER_SCRIPT <file>] [INCLUDES <files the sources include...>]
#              [DIFFERENTIAL <ticks>] [DIFFERENTIAL_IHEX <ticks>] [COMPARE <ticks>] [BENCH] [LIBC])
# Builds an RV32 firmware image with clang and lld into <name>.elf, <name>.ihex and
# <name>.srec under ${CMAKE_BINARY_DIR}/firmware. The target is named firmware_<name>.
#
# The image's uses, each a line of the firmware manifest (${FIRMWARE_MANIFEST}) that the lists of
# images read:
#   DIFFERENTIAL <ticks>       the differential test runs <name>.srec for at most <ticks> ticks
#   DIFFERENTIAL_IHEX <ticks>  and <name>.ihex (the other loader) for at most <ticks> ticks
#   COMPARE <ticks>            scripts/compare-state runs <name>.srec for <ticks> ticks when it is
#                              given no images
#   BENCH                      the benchmarks (bench/) load it
# Every image is built with -mno-relax: lld 14 has no linker relaxation and refuses the alignment
# relocations (R_RISCV_ALIGN) that an assembly file's .align gives otherwise; C code comes out the same.
# LIBC links the image with Debian's picolibc (picolibc-riscv64-unknown-elf, multilib rv32imfd/ilp32d)
# and libgcc (gcc-riscv64-unknown-elf) for 64-bit division; where they are not installed the image
# is left out with a message, and the manifest does not list it.
# firmware_targets(<var> [DIFFERENTIAL|COMPARE|BENCH]) gives the targets of every image, or of
# those with that use.
find_program(FW_CLANG clang REQUIRED)
find_program(FW_OBJCOPY_LLVM llvm-objcopy REQUIRED)
find_program(FW_OBJCOPY_GNU objcopy REQUIRED)
set(FIRMWARE_OUTPUT_DIR ${CMAKE_BINARY_DIR}/firmware)
set(FIRMWARE_MANIFEST ${FIRMWARE_OUTPUT_DIR}/manifest.txt)
file(MAKE_DIRECTORY ${FIRMWARE_OUTPUT_DIR})
# The firmware compiles with the warnings of the host code, errors under TLSIM_WERROR.
set(FW_WARNINGS -Wall -Wextra)
# Debian's picolibc and libgcc for RV32 with hardware floating point (the images with LIBC).
set(FW_PICOLIBC /usr/lib/picolibc/riscv64-unknown-elf)
set(FW_PICOLIBC_LIB ${FW_PICOLIBC}/lib/release/rv32imfd/ilp32d)
file(GLOB FW_LIBGCC_DIR LIST_DIRECTORIES true /usr/lib/gcc/riscv64-unknown-elf/*/rv32imfd/ilp32d)
if(EXISTS ${FW_PICOLIBC_LIB}/libc.a AND EXISTS ${FW_PICOLIBC}/include/stdio.h AND FW_LIBGCC_DIR)
  list(GET FW_LIBGCC_DIR 0 FW_LIBGCC_DIR)
  set(FW_HAVE_LIBC ON)
else()
  set(FW_HAVE_LIBC OFF)
endif()
if(TLSIM_WERROR)
  list(APPEND FW_WARNINGS -Werror)
endif()

function(add_firmware name)
  cmake_parse_arguments(FW "BENCH;LIBC" "LINKER_SCRIPT;DIFFERENTIAL;DIFFERENTIAL_IHEX;COMPARE" "INCLUDES" ${ARGN})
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
  if(FW_LIBC)
    if(NOT FW_HAVE_LIBC)
      message(STATUS "Firmware ${name} left out: it needs picolibc-riscv64-unknown-elf (./scripts/setup installs it)")
      return()
    endif()
    set(libc_flags -isystem ${FW_PICOLIBC}/include)
    set(libc_libs -L${FW_PICOLIBC_LIB} -L${FW_LIBGCC_DIR} -lc -lgcc)
  else()
    set(libc_flags -ffreestanding)
    set(libc_libs)
  endif()
  add_custom_command(
    OUTPUT ${out}.elf ${out}.ihex ${out}.srec
    COMMAND ${FW_CLANG} --target=riscv32-unknown-elf -march=rv32imafd -mabi=ilp32d -mno-relax
            -nostdlib -fuse-ld=lld -O2 ${libc_flags} ${FW_WARNINGS} -T ${FW_LINKER_SCRIPT}
            -I${PROJECT_SOURCE_DIR}/firmware/common ${srcs} ${libc_libs} -o ${out}.elf
    COMMAND ${FW_OBJCOPY_LLVM} -O ihex ${out}.elf ${out}.ihex
    COMMAND ${FW_OBJCOPY_GNU} -I ihex -O srec ${name}.ihex ${name}.srec
    DEPENDS ${srcs} ${includes} ${common_headers} ${FW_LINKER_SCRIPT}
    COMMENT "Building firmware ${name}"
    WORKING_DIRECTORY ${FIRMWARE_OUTPUT_DIR}
    VERBATIM)
  add_custom_target(firmware_${name} ALL DEPENDS ${out}.elf ${out}.ihex ${out}.srec)

  # The image's line of the manifest, and the lists of images by use.
  set(line "${name} ${name}.elf ${name}.ihex ${name}.srec")
  foreach(use DIFFERENTIAL DIFFERENTIAL_IHEX COMPARE)
    if(DEFINED FW_${use})
      if(NOT FW_${use} MATCHES "^[1-9][0-9]*$")
        message(FATAL_ERROR "add_firmware(${name}): ${use} takes a tick count, not '${FW_${use}}'")
      endif()
      string(TOLOWER ${use} key)
      string(APPEND line " ${key}=${FW_${use}}")
      set_property(GLOBAL APPEND PROPERTY TLSIM_FIRMWARE_${use} firmware_${name})
    endif()
  endforeach()
  if(FW_BENCH)
    string(APPEND line " bench")
    set_property(GLOBAL APPEND PROPERTY TLSIM_FIRMWARE_BENCH firmware_${name})
  endif()
  set_property(GLOBAL APPEND PROPERTY TLSIM_FIRMWARE_ALL firmware_${name})
  set_property(GLOBAL APPEND PROPERTY TLSIM_FIRMWARE_LINES "${line}")
endfunction()

function(firmware_targets var)
  if(ARGC GREATER 1)
    get_property(targets GLOBAL PROPERTY TLSIM_FIRMWARE_${ARGV1})
  else()
    get_property(targets GLOBAL PROPERTY TLSIM_FIRMWARE_ALL)
  endif()
  set(${var} ${targets} PARENT_SCOPE)
endfunction()

# The manifest is written once every add_firmware call is made (at the end of the configuration),
# and only when its text changed, so that what reads it is rebuilt only then.
function(write_firmware_manifest)
  get_property(lines GLOBAL PROPERTY TLSIM_FIRMWARE_LINES)
  set(text "# The firmware images of this build, written by add_firmware() (cmake/firmware.cmake).\n")
  string(APPEND text "# One line per image: its name, its files in this directory, then its uses:\n")
  string(APPEND text "# differential=<ticks> (the differential test runs <name>.srec),\n")
  string(APPEND text "# differential_ihex=<ticks> (and <name>.ihex), compare=<ticks> (the default set of\n")
  string(APPEND text "# scripts/compare-state), bench (the benchmarks load it).\n")
  foreach(line IN LISTS lines)
    string(APPEND text "${line}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${FIRMWARE_MANIFEST} CONTENT "${text}" @ONLY)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL write_firmware_manifest)
