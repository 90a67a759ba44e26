/* The target macros come from -fbuilding-libgcc; the register columns are
   the DWARF numbers themselves on i386. */
#define DWARF_REG_TO_UNWIND_COLUMN(REGNO) (REGNO)
