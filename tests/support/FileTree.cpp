/*
 * Turns a map of paths and contents into real entries below a scratch directory, and derives one
 * such map from another. writeFiles walks the map in key order and lets the marker in the contents
 * choose what to make at each path. A socket, FIFO or link that cannot be made throws.
 */
#include "support/FileTree.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace tolvarn::test {

namespace {

void makeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The strict comparison leaves room for a closing zero, which the zeroed address already holds.
  const bool fits = fd >= 0 && path.size() < sizeof address.sun_path;
  if (fits) path.copy(address.sun_path, path.size());
  const bool bound =
      fits && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // Closing the descriptor leaves the bound name in the file system, which is all the tree needs.
  if (fd >= 0) close(fd);
  if (!bound) throw std::runtime_error("cannot make the socket " + path);
}

// The text between "<kind:" and ">".
std::string markedTarget(const std::string& bytes, const std::string& kind) {
  // For "<symlink:a/b>" the kind has 7 characters, so the target starts at 9 and is 13 - 7 - 3 = 3
  // long.
  return bytes.substr(kind.size() + 2, bytes.size() - kind.size() - 3);
}

}  // namespace

Files changed(Files files, const Files& changes) {
  for (const auto& [name, bytes] : changes) {
    if (bytes == "<none>") {
      files.erase(name);
    } else {
      files[name] = bytes;
    }
  }
  return files;
}

void writeFiles(const ScratchDir& dir, const Files& files) {
  for (const auto& [name, bytes] : files) {
    if (name.ends_with("/")) {
      dir.makeDirectory(name);
      continue;
    }
    const auto slash = name.rfind('/');
    if (slash != std::string::npos) dir.makeDirectory(name.substr(0, slash));
    if (bytes == "<socket>") {
      makeSocket(dir / name);
    } else if (bytes == "<fifo>") {
      if (mkfifo((dir / name).c_str(), 0644) != 0) {
        throw std::runtime_error("cannot make the FIFO " + name);
      }
    } else if (bytes.starts_with("<symlink:")) {
      std::filesystem::create_symlink(markedTarget(bytes, "symlink"), dir / name);
    } else if (bytes.starts_with("<hardlink:")) {
      // The target must exist by now, so within one map its path has to sort before the link's.
      std::filesystem::create_hard_link(dir / markedTarget(bytes, "hardlink"), dir / name);
    } else if (bytes.starts_with("<readonly:")) {
      dir.write(name, markedTarget(bytes, "readonly"));
      // The bytes go in first, as the file takes no writing by its owner afterwards.
      std::filesystem::permissions(dir / name, std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read);
    } else {
      dir.write(name, bytes);
    }
  }
}

}  // namespace tolvarn::test
