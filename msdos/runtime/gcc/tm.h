/* The target macros come from -fbuilding-libgcc; the register columns are
   the DWARF numbers themselves on i386. */
#define DWARF_REG_TO_UNWIND_COLUMN(REGNO) (REGNO)
/* A word of i386 for libgcc2's double-word arithmetic. */
#define MIN_UNITS_PER_WORD 4
