# Fuzzing of the image parsers: built with clang's libFuzzer outside the
# GoogleTest executables and run for a bounded time by CTest.
find_program(FUZZ_CLANGXX NAMES clang++ clang++-14)
if(FUZZ_CLANGXX)
  add_test(NAME parser_fuzz
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/run_parser_fuzz.sh
      ${FUZZ_CLANGXX} ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/parser_fuzz 20)
  set_tests_properties(parser_fuzz PROPERTIES TIMEOUT 300)
else()
  message(STATUS "clang++ not found: parser fuzz test not registered")
endif()
