/* The flat 32-bit image the loader copies into its XMS block: linked at
   address 0, the header first, everything the file holds before the bss,
   the stack last. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  . = 0;
  .image_header : { KEEP(*(.image_header)) }
  .text : { *(.text.unlikely .text.unlikely.*) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  . = ALIGN(4);
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) SORT_BY_INIT_PRIORITY(.ctors.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
  }
  .gcc_except_table : { *(.gcc_except_table .gcc_except_table.*) }
  .data : { *(.data .data.*) }
  /* The unwinder reads the frames up to a zero length. */
  . = ALIGN(4);
  .eh_frame : { __eh_frame_start = .; KEEP(*(.eh_frame)) LONG(0) }
  __image_file_end = .;

  .tdata : { *(.tdata .tdata.*) }
  .tbss : { *(.tbss .tbss.*) }
  .bss (NOLOAD) : ALIGN(16) {
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }
  .stack (NOLOAD) : ALIGN(16) {
    __stack_bottom = .;
    . += 256K;
    __stack_top = .;
  }
  /* The prologues' limit: below it lie 4 KiB for what runs unchecked (a
     small frame below the limit, __morestack, the loader's interrupt
     frames). */
  __stack_limit = __stack_bottom + 4K;
  __image_mem_end = .;

  /DISCARD/ : { *(.note.*) *(.comment) *(.eh_frame_hdr) *(.gnu.*) *(.interp) *(.dynsym) *(.dynstr) }
}

/* The loader gives the image no thread pointer. */
ASSERT(SIZEOF(.tdata) + SIZEOF(.tbss) == 0, "thread-local storage is not supported in the DOS image")
