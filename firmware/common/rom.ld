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
  .text 0x100 : { KEEP(*(.text.start)) *(.text .text.*) } > ROM
  .rodata : { *(.rodata .rodata.*) *(.srodata .srodata.*) } > ROM
  .eh_frame_hdr : { *(.eh_frame_hdr) } > ROM
  .eh_frame : { KEEP(*(.eh_frame)) } > ROM
  .data : ALIGN(4) { __data_start = .; *(.data .data.*) *(.sdata .sdata.*) . = ALIGN(4); __data_end = .; }
          > RAM AT > ROM
  __data_load = LOADADDR(.data);
  /* The constructor tables, the GOT and the thread-local data follow one another: lld keeps the
     sections it makes read-only after start-up (writable tables, TLS) in one unbroken run, and
     refuses a link in which another section falls between them. The tables and the GOT stay in
     the ROM (a static image has nothing to fill in); .data above comes before them.
     Constructors: start.S calls .preinit_array, then .init_array; __preinit_array_start to
     __init_array_end is one table. */
  .init_array : ALIGN(4) {
    __preinit_array_start = .; KEEP(*(.preinit_array)) __preinit_array_end = .;
    __init_array_start = .; KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*))) KEEP(*(.init_array .ctors))
    __init_array_end = .;
    __fini_array_start = .; KEEP(*(SORT_BY_INIT_PRIORITY(.fini_array.*))) KEEP(*(.fini_array .dtors))
    __fini_array_end = .;
  } > ROM
  .got : ALIGN(4) { *(.got .got.*) } > ROM
  /* Thread-local data: hart 0's block is .tdata (copied like .data) followed by .tbss (cleared
     with .bss); tp points at its start. */
  .tdata : ALIGN(8) { __tls_base = .; __tdata_start = .; *(.tdata .tdata.*) . = ALIGN(4);
                      __tdata_end = .; } > RAM AT > ROM
  __tdata_load = LOADADDR(.tdata);
  .tbss (NOLOAD) : ALIGN(4) { __bss_start = .; __tbss_start = .; *(.tbss .tbss.*) *(.tcommon)
                              . = ALIGN(4); __tls_end = .; } > RAM
  .tbss_space (NOLOAD) : { . = ADDR(.tbss) + SIZEOF(.tbss); } > RAM
  /* What picolibc's _init_tls(block) and _tls_size() read (<picotls.h>): a block of another hart
     is __tls_size bytes at an address aligned to __tls_align, .tdata copied from the ROM image,
     .tbss cleared. */
  __tdata_source = LOADADDR(.tdata);
  __tdata_size = SIZEOF(.tdata);
  __tbss_offset = ADDR(.tbss) - ADDR(.tdata);
  __tbss_size = SIZEOF(.tbss);
  __tls_size = __tls_end - __tls_base;
  __tls_align = MAX(ALIGNOF(.tdata), ALIGNOF(.tbss));
  .bss (NOLOAD) : ALIGN(4) { *(.bss .bss.*) *(.sbss .sbss.*) *(COMMON) . = ALIGN(4); __bss_end = .; } > RAM
  /DISCARD/ : { *(.comment) *(.riscv.attributes) }
  __stack_top = ORIGIN(RAM) + LENGTH(RAM);
  /* The heap (malloc's sbrk) lies between .bss and the four 16 KiB stacks. */
  __heap_start = ALIGN(__bss_end, 16);
  __heap_end = __stack_top - 4 * 16K;
  end = __heap_start;
  _end = __heap_start;
}
