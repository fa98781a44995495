# The binary tests run firmware images: the example, whose output shows a failed UART write, one
# that prints without end and echoes its input, one that stops the run with an undefined GNSS
# opcode, and one that sends back what each of the three UARTs receives.
add_dependencies(host_tests firmware_example firmware_chatter firmware_gnss_stop firmware_uart_relay)
