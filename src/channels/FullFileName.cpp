/*
 * Builds the full name by which channels are compared. fullFileName puts the drive and, for a
 * relative name, the current directory in front, trims the end, and hands the joined path to
 * PathCopier, which appends it to the drive component by component. It reads the drive and
 * directory from the system but does not check that the file exists.
 */
#include "channels/FullFileName.h"

#include <cstring>
#include <vector>

#include "dos/DosText.h"
#include "errors/RaiseError.h"

namespace tolvarn {

namespace {

constexpr std::size_t BaseLength = 8;
constexpr std::size_t ExtensionLength = 3;

using dos::capital;
using dos::isSeparator;

// The wildcards * and ? are not in this set, so they pass into the full name and the caller has to
// test for them. The control-character test comes first and catches NUL, which strchr would find
// at the end of its string.
bool isForbidden(unsigned char c) { return c < 0x20 || std::strchr("\"+,:;<=>[]|", c) != nullptr; }

[[noreturn]] void badName() { RaiseError(error::BadFileName); }

// Copies the path part of a name by the 8.3 rules, folding "." and "..".
class PathCopier {
 public:
  explicit PathCopier(std::string& out) : out_(out) {}

  void copy(std::string_view path) {
    std::size_t i = 0;
    while (i < path.size()) {
      if (isSeparator(path[i])) {
        // Separators are copied as written, so C:/A and C:\A stay different names.
        out_ += path[i++];
        continue;
      }
      const std::size_t end = componentEnd(path, i);
      copyComponent(path.substr(i, end - i));
      i = end;
      // A folded component takes the separator behind it along.
      if (folded_ && i < path.size()) ++i;
      // For C: and \A\..\B, the ".." cuts the output back to "C:\" and the separator behind it is
      // skipped, which gives C:\B and not C:\\B.
      folded_ = false;
    }
  }

 private:
  static std::size_t componentEnd(std::string_view path, std::size_t from) {
    while (from < path.size() && !isSeparator(path[from])) ++from;
    return from;
  }

  void copyComponent(std::string_view component) {
    // The component is never empty here, because copy takes separators out first, so reading its
    // first character is in range.
    if (component[0] == ' ') badName();
    if (component[0] == '.') {
      foldDots(component);
      return;
    }
    // The offset counts from the start of the whole output, so cutting back to it keeps the drive.
    starts_.push_back(out_.size());
    bool dotSeen = false;
    std::size_t baseLength = 0;
    std::size_t extensionLength = 0;
    for (char c : component) {
      if (isForbidden(static_cast<unsigned char>(c))) badName();
      if (c == '.') {
        if (dotSeen) badName();
        dotSeen = true;
        out_ += c;
        continue;
      }
      // A ninth base character opens the extension by itself: LONGFILENAME becomes LONGFILE.NAM.
      // LONGFILENAME.TXT then fails with 64, as its own dot is the second one.
      if (!dotSeen && baseLength == BaseLength) {
        dotSeen = true;
        out_ += '.';
      }
      if (!dotSeen) {
        // Characters past the third of an extension are dropped, README.TEXT giving README.TEX,
        // but they are still tested for forbidden ones.
        ++baseLength;
      } else if (++extensionLength > ExtensionLength) {
        continue;
      }
      out_ += capital(c);
    }
  }

  // "." goes; ".." goes together with the component before it.
  void foldDots(std::string_view component) {
    if (component == ".") {
      folded_ = true;
      return;
    }
    if (component != "..") badName();
    // A ".." with no component left to remove would climb above the root.
    if (starts_.empty()) badName();
    out_.resize(starts_.back());
    starts_.pop_back();
    folded_ = true;
  }

  std::string& out_;
  std::vector<std::size_t> starts_;  // where each copied component begins in out_
  bool folded_ = false;
};

}  // namespace

std::string fullFileName(dos::FileSystem& files, std::string_view name) {
  std::string full;
  std::string path;
  if (name.size() >= 2 && (name.substr(0, 2) == "\\\\" || name.substr(0, 2) == "//")) {
    path = name;
  } else {
    char drive = files.currentDrive();
    std::string_view rest = name;
    if (name.size() >= 2 && name[1] == ':') {
      drive = capital(name[0]);
      rest = name.substr(2);
    }
    if (!files.driveExists(drive)) RaiseError(error::DeviceUnavailable);
    full += drive;
    full += ':';
    if (rest.empty() || !isSeparator(rest[0])) {
      auto directory = files.currentDirectory(drive);
      if (!directory.ok()) RaiseError(error::DeviceUnavailable);
      // Appended, not assigned: path is still empty here, and GCC 12 at -O3
      // takes an assignment of a literal for an overlapping copy (-Wrestrict).
      path += '\\';
      if (!directory.value().empty()) {
        path += directory.value();
        path += '\\';
      }
    }
    path += rest;
  }

  // The length of 2 is needed for the NUL to be part of the set. Trimming follows the joining, so
  // a name of blanks alone leaves the directory with its closing separator.
  const std::size_t kept = path.find_last_not_of(std::string_view(" \0", 2));
  path.resize(kept == std::string::npos ? 0 : kept + 1);

  PathCopier(full).copy(path);
  // The limit applies to the folded result, drive included, so a longer name that folds to fit is
  // accepted.
  if (full.size() > MaxFullFileName) badName();
  return full;
}

}  // namespace tolvarn
