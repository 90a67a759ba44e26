#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace tolvarn::test {

inline std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Everything below a directory, by path relative to it: each entry's kind
// and permission bits, and a file's bytes. Two equal snapshots mean nothing
// was made, removed, renamed, changed or given other permissions.
inline std::map<std::string, std::string> treeSnapshot(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::file_status status = entry.symlink_status();
    std::string state = std::to_string(static_cast<int>(status.type())) + " " +
                        std::to_string(static_cast<int>(status.permissions())) + " ";
    if (fs::is_symlink(status)) {
      state += fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(status)) {
      state += bytesOf(entry.path());
    }
    tree[fs::relative(entry.path(), root).generic_string()] = state;
  }
  return tree;
}

// Only the regular files below a directory, by path relative to it
// ("C/LOG/TOLVARN.LOG"), with their bytes: what a run may have written.
inline std::map<std::string, std::string> fileContents(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), root).generic_string()] = bytesOf(entry.path());
    }
  }
  return files;
}

}  // namespace tolvarn::test
