# The debug client test runs an image that a firmware target builds.
add_dependencies(debug_tests firmware_ocd_mailbox)
