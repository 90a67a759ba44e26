#pragma once

#include <string>
#include <string_view>

namespace tolvarn::test {

// A fresh directory with an 8.3 name under the system's temporary
// directory, removed with everything in it when the object goes. Names
// inside it are given in DOS form relative to it ("SUB\\A.TXT").
class WindowsScratch {
 public:
  WindowsScratch();
  ~WindowsScratch();
  WindowsScratch(const WindowsScratch&) = delete;
  WindowsScratch& operator=(const WindowsScratch&) = delete;

  // The directory's full DOS name, in 8.3 form and capitals, without a
  // trailing backslash: C:\USERS\...\TV1A2B.TMP.
  const std::string& dosPath() const { return dosPath_; }
  std::string operator/(std::string_view relative) const;

  void write(std::string_view relative, std::string_view bytes) const;
  void makeDirectory(std::string_view relative) const;
  std::string read(std::string_view relative) const;
  // Whether the directory holds the entry.
  bool exists(std::string_view relative) const;
  // Sets the Win32 attribute bits of an entry (FILE_ATTRIBUTE_*).
  void setAttributes(std::string_view relative, unsigned long attributes) const;

 private:
  std::string dosPath_;
};

// Whether the tests run under Wine, which does not show everything a
// Windows console or file system does.
bool underWine();

}  // namespace tolvarn::test
