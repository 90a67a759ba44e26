/*
 * Makes a uniquely named directory for a test, gives access to files inside it by relative name,
 * and deletes the whole tree at the end. Construction either yields a usable directory or throws.
 * Reads and writes throw when a file cannot be opened, whereas the destructor ignores the errors
 * reported to it, so that leftovers do not fail a test.
 */
#include "support/ScratchDir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace tolvarn::test {

ScratchDir::ScratchDir() : ScratchDir(std::filesystem::temp_directory_path().string()) {}

ScratchDir::ScratchDir(const std::string& base) {
  namespace fs = std::filesystem;
  // A random name; create_directory makes it only when nothing has it yet,
  // so two tests running at once never share a directory.
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    // The text needs 13 characters of prefix, 16 hexadecimal digits and the terminator, 30 of the
    // 32 bytes.
    std::snprintf(name, sizeof name, "tolvarn-test-%08x%08x", entropy(), entropy());
    const fs::path candidate = fs::path(base) / name;
    std::error_code failure;
    // False means either that the name is taken or that creation failed; both lead to another try,
    // so an unusable base ends in the throw after 100 attempts.
    if (fs::create_directory(candidate, failure)) {
      fs::permissions(candidate, fs::perms::owner_all);  // the owner's alone
      path_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch directory");
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Read-only entries and directories made by tests must not stop the clean-up.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // Each entry is opened up before the iterator steps into it, and add keeps the permission bits
    // already there.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

// Joins as plain text, so even a name starting with a slash stays below the directory, which the
// path operator of std::filesystem would not ensure.
std::string ScratchDir::operator/(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

void ScratchDir::write(std::string_view relative, std::string_view bytes) const {
  // The parent directory must exist already; binary mode keeps CR LF pairs unchanged.
  std::ofstream out(*this / relative, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + std::string(relative));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ScratchDir::makeDirectory(std::string_view relative) const {
  std::filesystem::create_directories(*this / relative);
}

std::string ScratchDir::read(std::string_view relative) const {
  std::ifstream in(*this / relative, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + std::string(relative));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool ScratchDir::exists(std::string_view relative) const {
  std::error_code ignored;
  return std::filesystem::exists(*this / relative, ignored);
}

}  // namespace tolvarn::test
