#include "support/TestDrive.h"

#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>

#include "dos/DosText.h"
#include "support/MemoryFileSystem.h"
#include "support/ScratchDrive.h"
#include "support/TestHost.h"

namespace tolvarn::test {

namespace {

std::string dosNameOf(std::string_view relative) {
  std::string name = "C:\\" + dos::capitals(relative);
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

}  // namespace

const char* nameOf(DriveKind kind) { return kind == DriveKind::Host ? "on the host" : "in memory"; }

TestDrive::TestDrive(DriveKind kind) : kind_(kind) {
  if (kind == DriveKind::Host) {
    // The host's file system reads the drive variables when it is made. No
    // other program holds the drive's files, so a conflict is one at once.
    scratch_ = std::make_unique<ScratchDrive>();
    files_ = std::make_unique<HostFileSystem>(WithoutRetry);
  } else {
    auto memory = std::make_unique<MemoryFileSystem>();
    memory_ = memory.get();
    files_ = std::move(memory);
  }
}

TestDrive::~TestDrive() = default;

void TestDrive::write(std::string_view relative, std::string_view bytes) const {
  if (memory_ != nullptr) {
    memory_->put(dosNameOf(relative), std::string(bytes));
  } else {
    scratch_->directory.write(relative, bytes);
  }
}

void TestDrive::makeDirectory(std::string_view relative) const {
  if (memory_ != nullptr) {
    memory_->makeDirectory(dosNameOf(relative));
  } else {
    scratch_->directory.makeDirectory(relative);
  }
}

std::string TestDrive::read(std::string_view relative) const {
  if (memory_ == nullptr) return scratch_->directory.read(relative);
  const auto bytes = memory_->contents(dosNameOf(relative));
  if (!bytes) throw std::runtime_error("cannot read " + std::string(relative));
  return *bytes;
}

bool TestDrive::exists(std::string_view relative) const {
  if (memory_ != nullptr) return memory_->exists(dosNameOf(relative));
  return scratch_->directory.exists(relative);
}

void TestDrive::makeReadOnly(std::string_view relative) const {
  if (memory_ != nullptr) {
    memory_->setAttributes(dosNameOf(relative), dos::attribute::ReadOnly);
  } else {
    std::filesystem::permissions(scratch_->directory / relative,
                                 std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
  }
}

void TestDrive::makeSystemEntry(std::string_view relative) const {
  if (memory_ != nullptr) {
    memory_->put(dosNameOf(relative), "", dos::attribute::System);
  } else if (::mkfifo(hostPath(relative).c_str(), 0644) != 0) {
    throw std::runtime_error("cannot make " + std::string(relative));
  }
}

std::string TestDrive::hostPath(std::string_view relative) const {
  if (scratch_ == nullptr) throw std::logic_error("a memory drive has no host path");
  return scratch_->directory / relative;
}

}  // namespace tolvarn::test
