# The binary tests run the example firmware, whose output shows a failed UART write.
add_dependencies(host_tests firmware_example)
