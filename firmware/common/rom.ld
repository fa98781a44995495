/* Firmware runs from ROM at 0x00000000; data lives in the data RAM at 0x40000000,
   whose first word is the exit word. */
OUTPUT_ARCH(riscv)
ENTRY(_start)
MEMORY
{
  ROM (rx)  : ORIGIN = 0x00000000, LENGTH = 4M
  RAM (rw)  : ORIGIN = 0x40000010, LENGTH = 4M - 16
}
SECTIONS
{
  .text : { KEEP(*(.text.start)) *(.text .text.*) *(.rodata .rodata.*) *(.srodata .srodata.*) } > ROM
  .data : { *(.data .data.*) *(.sdata .sdata.*) } > RAM AT > ROM
  .bss (NOLOAD) : { *(.bss .bss.*) *(.sbss .sbss.*) *(COMMON) } > RAM
  /DISCARD/ : { *(.comment) *(.riscv.attributes) }
  __stack_top = ORIGIN(RAM) + LENGTH(RAM);
}
