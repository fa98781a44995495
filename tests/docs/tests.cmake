# The map of sources in docs/architecture.md names every source of the project, and only those.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME architecture_map_current
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/docs/check_map.py
                 --root ${PROJECT_SOURCE_DIR})
# The check itself, on a small tree of its own: what it asks to add, remove and move.
add_test(NAME architecture_map_check
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/docs/test_check_map.py)
set_tests_properties(architecture_map_current architecture_map_check PROPERTIES LABELS docs)
# What scripts/mutants picks: the tests it runs first on a mutant (those the block index names, a
# helper header standing for the test sources that include it) and the places it mutates.
add_test(NAME mutants_selection
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/mutants_selection.py)
set_tests_properties(mutants_selection PROPERTIES LABELS docs)
