#pragma once

#include "core/ExitStatus.h"
#include "dos/Services.h"

namespace tolvarn {

// tolvarn --edit: the number list's entries in the editor the user chose,
// as a copy outside the drive, and what the saved copy adds and removes
// applied as --hold and --release apply it, in one replacement. Problems in
// the copy are listed and the operator edits again or gives up. Only with
// a terminal on standard input. Exit 0 when the list is as the copy asks
// (changed or not); 3 when the operator gave up, the editor failed, the list
// changed meanwhile (the copy is then kept) or anything was refused, and
// then nothing is changed.
ExitStatus editNumberList(dos::Services& services);

}  // namespace tolvarn
