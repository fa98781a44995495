# The binary tests run firmware images: the example, whose output shows a failed UART write, and
# one that prints without end and echoes its input.
add_dependencies(host_tests firmware_example firmware_chatter)
