# The installed Verilator runtime, compiled into a library of this build.
set(VERILATOR_ROOT /usr/share/verilator CACHE PATH "Verilator installation")
set(VERILATOR_INCLUDE ${VERILATOR_ROOT}/include)
if(NOT EXISTS ${VERILATOR_INCLUDE}/verilated.cpp)
  message(FATAL_ERROR "Verilator runtime not found in ${VERILATOR_INCLUDE}; run scripts/setup")
endif()
add_library(verilated_runtime STATIC
  ${VERILATOR_INCLUDE}/verilated.cpp
  ${VERILATOR_INCLUDE}/verilated_threads.cpp)
target_include_directories(verilated_runtime SYSTEM PUBLIC
  ${VERILATOR_INCLUDE} ${VERILATOR_INCLUDE}/vltstd)
target_compile_options(verilated_runtime PRIVATE -w)
target_link_libraries(verilated_runtime PUBLIC Threads::Threads)
