# The map of sources in docs/architecture.md names every source of the project, and only those.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME architecture_map_current
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/docs/check_map.py
                 --root ${PROJECT_SOURCE_DIR})
set_tests_properties(architecture_map_current PROPERTIES LABELS docs)
