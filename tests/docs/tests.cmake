# The map of sources in docs/architecture.md names every source of the project, and only those.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME architecture_map_current
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/docs/check_map.py
                 --root ${PROJECT_SOURCE_DIR})
# The check itself, on a small tree of its own: what it asks to add, remove and move.
add_test(NAME architecture_map_check
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/docs/test_check_map.py)
set_tests_properties(architecture_map_current architecture_map_check PROPERTIES LABELS docs)
