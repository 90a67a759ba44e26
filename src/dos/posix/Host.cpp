#include "dos/Host.h"
#include "dos/posix/Clock.h"
#include "dos/posix/Console.h"
#include "dos/posix/FileSystem.h"
#include "dos/posix/HostAccess.h"
#include "dos/posix/Keyboard.h"
#include "dos/posix/Process.h"

namespace tolvarn::dos {

namespace {

class PosixHost final : public Host {
 public:
  // The file system has asked already whether standard output is a terminal.
  PosixHost()
      : console_(StandardOutput, files_.deviceInfo(StandardOutput).value().consoleOutput),
        process_(console_, files_) {}

  Services services() override {
    return Services{files_, console_, keyboard_, clock_, process_, hostAccess_};
  }

  // The bytes as they came: the host has no code page of its own.
  ProgramArguments arguments(std::span<char* const> given) override {
    return ProgramArguments{{given.begin() + (given.empty() ? 0 : 1), given.end()}, std::nullopt};
  }

 private:
  // The host lasts as long as the process.
  posix::PosixFileSystem files_{posix::PosixFileSystemOptions{.rootsCloseWithProcess = true}};
  posix::PosixConsole console_;
  posix::PosixKeyboard keyboard_;
  posix::PosixClock clock_;
  posix::PosixProcess process_;
  posix::PosixHostAccess hostAccess_{files_};
};

}  // namespace

std::unique_ptr<Host> Host::create() { return std::make_unique<PosixHost>(); }

}  // namespace tolvarn::dos
