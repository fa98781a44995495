# The by-name state and the member table it names the state with.
target_include_directories(state_digest_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/state_digest)
target_link_libraries(state_digest_tests PRIVATE tlsim_member_table)
