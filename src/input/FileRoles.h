#pragma once

namespace tolvarn {

// One of the files a run uses, named once for every message that names it.
struct FileRole {
  const char* name;   // "the number list"
  const char* label;  // "number list", for the line that tells where it lies
  int item;           // its place among the items of TOLVARN.CFG, 0 for TOLVARN.CFG itself
};

inline constexpr FileRole ConfigurationRole{"TOLVARN.CFG", "TOLVARN.CFG", 0};
inline constexpr FileRole FaxLogRole{"the fax reception log", "fax reception log", 1};
inline constexpr FileRole NumberListRole{"the number list", "number list", 2};
inline constexpr FileRole ActivityLogRole{"the activity log", "activity log", 3};

}  // namespace tolvarn
