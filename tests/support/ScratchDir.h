#pragma once

#include <string>
#include <string_view>

namespace tolvarn::test {

// A fresh directory under the system's temporary directory (or under
// `base`), removed with everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  explicit ScratchDir(const std::string& base);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // The host path of a name relative to the directory.
  std::string operator/(std::string_view relative) const;

  void write(std::string_view relative, std::string_view bytes) const;
  void makeDirectory(std::string_view relative) const;
  std::string read(std::string_view relative) const;
  bool exists(std::string_view relative) const;

 private:
  std::string path_;
};

}  // namespace tolvarn::test
