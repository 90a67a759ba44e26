#pragma once

#include <unistd.h>

#include <utility>

namespace tolvarn::dos::posix {

// A host descriptor that closes itself, or one lent by its owner (a drive's
// root, open for the whole run) that it leaves open.
class HostDescriptor {
 public:
  HostDescriptor() = default;
  static HostDescriptor owned(int fd) { return HostDescriptor(fd, true); }
  static HostDescriptor lent(int fd) { return HostDescriptor(fd, false); }
  ~HostDescriptor() { reset(); }
  HostDescriptor(HostDescriptor&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), owned_(other.owned_) {}
  HostDescriptor& operator=(HostDescriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
      owned_ = other.owned_;
    }
    return *this;
  }
  HostDescriptor(const HostDescriptor&) = delete;
  HostDescriptor& operator=(const HostDescriptor&) = delete;

  int get() const { return fd_; }
  // Hands an owned descriptor over to a caller that closes it itself.
  int release() { return std::exchange(fd_, -1); }

 private:
  HostDescriptor(int fd, bool owned) : fd_(fd), owned_(owned) {}
  void reset() {
    if (owned_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
  bool owned_ = false;
};

}  // namespace tolvarn::dos::posix
