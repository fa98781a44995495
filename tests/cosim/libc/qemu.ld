/* The picolibc programs of firmware/libc/ on the reference emulator's virt machine: everything in
   its RAM at 0x80000000, with the symbols firmware/common/rom.ld gives start.S and the C library,
   and a heap of about the chip's size. */
OUTPUT_ARCH(riscv)
ENTRY(_start)
SECTIONS
{
  .text 0x80000000 : { KEEP(*(.text.start)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) *(.srodata .srodata.*) }
  .init_array : ALIGN(4) {
    __preinit_array_start = .; KEEP(*(.preinit_array)) __preinit_array_end = .;
    __init_array_start = .; KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*))) KEEP(*(.init_array .ctors))
    __init_array_end = .;
  }
  .eh_frame : { KEEP(*(.eh_frame)) }
  .data : ALIGN(4) { *(.data .data.*) *(.sdata .sdata.*) *(.got .got.*) }
  .tdata : ALIGN(8) { __tls_base = .; *(.tdata .tdata.*) . = ALIGN(4); }
  .tbss (NOLOAD) : ALIGN(4) { __bss_start = .; *(.tbss .tbss.*) *(.tcommon) . = ALIGN(4); }
  .tbss_space (NOLOAD) : { . = ADDR(.tbss) + SIZEOF(.tbss); }
  .bss (NOLOAD) : ALIGN(4) { *(.bss .bss.*) *(.sbss .sbss.*) *(COMMON) . = ALIGN(4); __bss_end = .; }
  /DISCARD/ : { *(.comment) *(.riscv.attributes) }
  __heap_start = ALIGN(__bss_end, 16);
  __heap_end = 0x80400000 - 4 * 16K;
  __stack_top = 0x80800000;
  end = __heap_start;
  _end = __heap_start;
}
