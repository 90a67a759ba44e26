/* The target configuration libgcc's unwinder reads: everything it needs of
   the target comes from -fbuilding-libgcc's predefined macros. */
