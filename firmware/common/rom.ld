/* Firmware runs from ROM; every hart starts at 0x100 and traps to 0x104 after reset. Data lives in
   the data RAM at 0x40000000, whose first word is the exit word. */
OUTPUT_ARCH(riscv)
ENTRY(_start)
MEMORY
{
  ROM (rx)  : ORIGIN = 0x00000000, LENGTH = 4M
  RAM (rw)  : ORIGIN = 0x40000010, LENGTH = 4M - 16
}
SECTIONS
{
  .text 0x100 : { KEEP(*(.text.start)) *(.text .text.*) *(.rodata .rodata.*) *(.srodata .srodata.*) } > ROM
  .data : ALIGN(4) { __data_start = .; *(.data .data.*) *(.sdata .sdata.*) . = ALIGN(4); __data_end = .; } > RAM AT > ROM
  __data_load = LOADADDR(.data);
  .bss (NOLOAD) : ALIGN(4) { __bss_start = .; *(.bss .bss.*) *(.sbss .sbss.*) *(COMMON) . = ALIGN(4); __bss_end = .; } > RAM
  /DISCARD/ : { *(.comment) *(.riscv.attributes) }
  __stack_top = ORIGIN(RAM) + LENGTH(RAM);
}
