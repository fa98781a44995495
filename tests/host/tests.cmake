# The binary tests run firmware images: the example, whose output shows a failed UART write, one
# that prints without end and echoes its input, and one that stops the run with an undefined GNSS
# opcode.
add_dependencies(host_tests firmware_example firmware_chatter firmware_gnss_stop)
