#pragma once

// DOS names as this host reads them. A DOS name is the host's own name, so
// the only work is telling a file's identity from its true name (function
// 60h), and the 8.3 names the host makes beside a file.

#include <string>
#include <string_view>

#include "dos/FileSystem.h"

namespace tolvarn::dos::msdos {

// The identity of the file a true name leads to: the drive (or the server
// and share of a network name) and a 64-bit digest of the whole true name.
// Two spellings, a SUBST or JOIN drive and a network drive all have one true
// name for one file.
FileId fileIdOf(std::string_view trueName);

// Whether function 60h's answer names a device: DOS gives "X:/NAME", with
// the forward slash, for a device in any directory.
bool isDeviceTrueName(std::string_view trueName);
// Whether a name's last component, its extension left out, is one of DOS's
// own devices, which hold in every directory.
bool isDeviceName(std::string_view name);
// "X:\", the root of a drive, or "\\SERVER\SHARE", the root of a network
// name: neither has a directory entry to ask about.
bool isRootTrueName(std::string_view trueName);

// The directory part of a name, as DOS takes it ("C:\" for a file in the
// root, "" for a bare name), and the last component.
std::string directoryOf(std::string_view name);
std::string lastComponentOf(std::string_view name);
// A directory as the start of the names in it: with a separator at its end
// unless it is empty or a bare drive ("C:").
std::string asPrefix(std::string directory);

// The names a change of a file uses beside it, all 8.3: the lock, the new
// copy, and the name the old file is kept under while the new one takes its
// place. Their base is a digest of the file's own name, so that two files
// in one directory never share them.
struct ChangeNames {
  std::string lock;
  std::string fresh;
  std::string kept;
};
ChangeNames changeNamesOf(std::string_view name);

}  // namespace tolvarn::dos::msdos
