#include "support/TestDrive.h"

#include <stdexcept>

#include "dos/DosText.h"
#include "support/MemoryFileSystem.h"
#include "support/TestHost.h"

#if defined(TOLVARN_MSDOS)
#include <gtest/gtest.h>

#include "support/msdos/DosScratch.h"
#elif defined(_WIN32)
#include <windows.h>

#include "support/Forwarding.h"
#include "support/win32/WindowsScratch.h"
#else
#include <sys/stat.h>

#include <filesystem>

#include "support/ScratchDrive.h"
#endif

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

#if defined(TOLVARN_MSDOS)

// Drive C: itself, which DOSBox mounts over an empty directory of the tests.
struct HostDrive {
  DosScratch directory;
};

namespace {

std::string onHost(std::string_view relative) { return std::string(relative); }

std::unique_ptr<dos::FileSystem> filesOn(const HostDrive&) { return std::make_unique<HostFileSystem>(); }

}  // namespace

#elif defined(_WIN32)

namespace {

// A name relative to the scratch directory as Windows spells it.
std::string onHost(std::string_view relative) {
  std::string name(relative);
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

// Makes a directory and those above it that are missing, as the POSIX
// scratch directory does.
void makeDirectories(const WindowsScratch& scratch, const std::string& relative) {
  for (std::size_t end = relative.find('\\'); end != std::string::npos;
       end = relative.find('\\', end + 1)) {
    if (!scratch.exists(relative.substr(0, end))) scratch.makeDirectory(relative.substr(0, end));
  }
  scratch.makeDirectory(relative);
}

bool onDriveC(const std::string& name) {
  return name.size() >= 2 && (name[0] == 'C' || name[0] == 'c') && name[1] == ':';
}

// Drive C: of Windows is the system's own, so the test's drive C: is a
// scratch directory on it: names from the root of C: are taken from the
// root of the scratch directory, and its current directory is told from
// there. Everything else is the Win32 host's own doing.
class ScratchRootedFiles final : public ForwardingFileSystem {
 public:
  ScratchRootedFiles(std::unique_ptr<dos::FileSystem> host, std::string root)
      : ForwardingFileSystem(*host), host_(std::move(host)), root_(std::move(root)) {}

  dos::Result<std::string> currentDirectory(char letter) override {
    auto directory = inner_.currentDirectory(letter);
    if (!directory.ok() || (letter != 'C' && letter != 'c')) return directory;
    const std::string root = root_.substr(3);  // without C:\ as DOS tells it
    const std::string inside = directory.value();
    if (dos::capitals(inside).rfind(root, 0) != 0) return directory;
    std::string rest = inside.substr(root.size());
    if (!rest.empty() && rest.front() == '\\') rest.erase(0, 1);
    return rest;
  }
  dos::Result<dos::Handle> open(const std::string& name, dos::Access access,
                                dos::Sharing sharing) override {
    return inner_.open(rooted(name), access, sharing);
  }
  dos::Result<dos::Handle> create(const std::string& name, std::uint8_t attributes) override {
    return inner_.create(rooted(name), attributes);
  }
  dos::Result<dos::Handle> createNew(const std::string& name, std::uint8_t attributes) override {
    return inner_.createNew(rooted(name), attributes);
  }
  dos::Result<dos::FileId> fileId(const std::string& name) override {
    return inner_.fileId(rooted(name));
  }
  dos::Result<void> remove(const std::string& name) override { return inner_.remove(rooted(name)); }
  dos::Result<dos::FoundEntry> findFirst(const std::string& pattern, std::uint8_t attributes,
                                         dos::Search& search) override {
    return inner_.findFirst(rooted(pattern), attributes, search);
  }

 private:
  // C:\X and C:/X lead into the scratch directory; C:X, a name without a
  // drive and a device name already do, as the scratch directory is current.
  std::string rooted(const std::string& name) const {
    if (onDriveC(name) && name.size() > 2 && (name[2] == '\\' || name[2] == '/')) {
      return root_ + name.substr(2);
    }
    if (!name.empty() && (name[0] == '\\' || name[0] == '/')) return root_ + name;
    return name;
  }

  std::unique_ptr<dos::FileSystem> host_;
  std::string root_;
};

}  // namespace

// The scratch directory as the current directory, put back when it goes.
struct HostDrive {
  HostDrive() {
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    workingDirectory = current;
    const std::string root = directory.dosPath();
    SetCurrentDirectoryW(std::wstring(root.begin(), root.end()).c_str());
  }
  ~HostDrive() { SetCurrentDirectoryW(workingDirectory.c_str()); }

  WindowsScratch directory;
  std::wstring workingDirectory;
};

namespace {

// The Win32 host's files, the root of C: in the scratch directory.
std::unique_ptr<dos::FileSystem> filesOn(const HostDrive& drive) {
  return std::make_unique<ScratchRootedFiles>(std::make_unique<HostFileSystem>(WithoutRetry),
                                              drive.directory.dosPath());
}

}  // namespace

#else

// A scratch directory as drive C: through the drive variables.
struct HostDrive : ScratchDrive {};

namespace {

std::string onHost(std::string_view relative) { return std::string(relative); }

// The host's file system reads the drive variables when it is made.
std::unique_ptr<dos::FileSystem> filesOn(const HostDrive&) {
  return std::make_unique<HostFileSystem>(WithoutRetry);
}

}  // namespace

#endif

TestDrive::TestDrive(DriveKind kind) : kind_(kind) {
  if (kind == DriveKind::Host) {
    // No other program holds the drive's files, so a conflict is one at once.
    host_ = std::make_unique<HostDrive>();
    files_ = filesOn(*host_);
  } else {
    auto memory = std::make_unique<MemoryFileSystem>();
    memory_ = memory.get();
    files_ = std::move(memory);
  }
}

const char* nameOf(DriveKind kind) { return kind == DriveKind::Host ? "on the host" : "in memory"; }

TestDrive::~TestDrive() = default;

void TestDrive::write(std::string_view relative, std::string_view bytes) const {
  if (memory_ != nullptr) {
    memory_->put(dosNameOf(relative), std::string(bytes));
  } else {
    host_->directory.write(onHost(relative), bytes);
  }
}

void TestDrive::makeDirectory(std::string_view relative) const {
  if (memory_ != nullptr) {
    memory_->makeDirectory(dosNameOf(relative));
    return;
  }
#ifdef _WIN32
  makeDirectories(host_->directory, onHost(relative));
#else  // the POSIX and the DOS host
  host_->directory.makeDirectory(relative);
#endif
}

std::string TestDrive::read(std::string_view relative) const {
  if (memory_ == nullptr) return host_->directory.read(onHost(relative));
  const auto bytes = memory_->contents(dosNameOf(relative));
  if (!bytes) throw std::runtime_error("cannot read " + std::string(relative));
  return *bytes;
}

bool TestDrive::exists(std::string_view relative) const {
  if (memory_ != nullptr) return memory_->exists(dosNameOf(relative));
  return host_->directory.exists(onHost(relative));
}

void TestDrive::makeReadOnly(std::string_view relative) const {
  if (memory_ != nullptr) {
    memory_->setAttributes(dosNameOf(relative), dos::attribute::ReadOnly);
    return;
  }
#if defined(_WIN32)
  host_->directory.setAttributes(onHost(relative), FILE_ATTRIBUTE_READONLY);
#elif defined(TOLVARN_MSDOS)
  if (!HostKeepsAttributes) testing::skipCase("the host drive keeps no read-only attribute");
  host_->directory.setAttributes(relative, dos::attribute::ReadOnly);
#else
  std::filesystem::permissions(host_->directory / onHost(relative), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
#endif
}

void TestDrive::makeSystemEntry(std::string_view relative) const {
  if (memory_ != nullptr) {
    memory_->put(dosNameOf(relative), "", dos::attribute::System);
    return;
  }
#if defined(_WIN32)
  host_->directory.write(onHost(relative), "");
  host_->directory.setAttributes(onHost(relative), FILE_ATTRIBUTE_SYSTEM);
#elif defined(TOLVARN_MSDOS)
  if (!HostKeepsAttributes) testing::skipCase("the host drive keeps no system attribute");
  host_->directory.write(relative, "");
  host_->directory.setAttributes(relative, dos::attribute::System);
#else
  if (::mkfifo(hostPath(relative).c_str(), 0644) != 0) {
    throw std::runtime_error("cannot make " + std::string(relative));
  }
#endif
}

void TestDrive::enter(std::string_view relative) const {
  if (memory_ != nullptr) {
    memory_->setCurrentDirectory('C', dosNameOf(relative).substr(3));
    return;
  }
#if defined(TOLVARN_MSDOS)
  host_->directory.enter(relative);
#elif defined(_WIN32)
  const std::string path = host_->directory / onHost(relative);
  if (!SetCurrentDirectoryW(std::wstring(path.begin(), path.end()).c_str())) {
    throw std::runtime_error("cannot enter " + path);
  }
#else
  host_->environment.enter(hostPath(relative));
#endif
}

std::unique_ptr<dos::FileSystem> TestDrive::hostFilesAnew() const {
  if (host_ == nullptr) throw std::logic_error("a memory drive has no host files");
  return filesOn(*host_);
}

std::string TestDrive::hostPath(std::string_view relative) const {
  if (host_ == nullptr) throw std::logic_error("a memory drive has no host path");
  return host_->directory / onHost(relative);
}

}  // namespace tolvarn::test
