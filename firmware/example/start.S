    .section .text.start, "ax"
    .globl _start
_start:
    la   sp, __stack_top
    call main
1:  j    1b
