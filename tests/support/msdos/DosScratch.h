#pragma once

// Drive C: as the DOS build's tests' host drive: DOSBox mounts an empty
// directory there (tests/msdos/run-program.sh). While a DosScratch lives its
// root is the current directory and C: the current drive; it is emptied
// when it is made and when it goes. Everything is done through INT 21h
// directly, not through the host under test.

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvarn::test {

class DosScratch {
 public:
  DosScratch();
  ~DosScratch();
  DosScratch(const DosScratch&) = delete;
  DosScratch& operator=(const DosScratch&) = delete;

  // C:\ and the name, / or \ between components.
  std::string operator/(std::string_view relative) const;

  // Directories above a file or directory are made as needed.
  void write(std::string_view relative, std::string_view bytes) const;
  void makeDirectory(std::string_view relative) const;
  std::string read(std::string_view relative) const;
  bool exists(std::string_view relative) const;
  void setAttributes(std::string_view relative, std::uint8_t attributes) const;
  void enter(std::string_view relative) const;

 private:
  std::uint8_t savedDrive_;
  std::string savedDirectory_;
};

}  // namespace tolvarn::test
