/* The unwinder's interface, as libgcc's build names it. */
#include "unwind-generic.h"
