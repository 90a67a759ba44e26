/*
 * Builds the host object that owns the POSIX services and hands them out together through one
 * call.
 */
#include "dos/Host.h"
#include "dos/posix/PosixClock.h"
#include "dos/posix/PosixConsole.h"
#include "dos/posix/PosixFileSystem.h"
#include "dos/posix/PosixKeyboard.h"
#include "dos/posix/PosixProcess.h"

namespace tolvarn::dos {

namespace {

class PosixHost final : public Host {
 public:
  // The file system has asked already whether standard output is a terminal.
  PosixHost()
      : console_(StandardOutput, files_.deviceInfo(StandardOutput).value().consoleOutput),
        process_(console_, files_) {}

  Services services() override {
    return Services{files_, console_, keyboard_, clock_, process_};
  }

 private:
  // Members are built in this order, whatever the initialiser list says: files_ comes before
  // console_, whose constructor argument queries it, and both come before process_, which is
  // handed them.
  posix::PosixFileSystem files_;
  posix::PosixConsole console_;
  posix::PosixKeyboard keyboard_;
  posix::PosixClock clock_;
  posix::PosixProcess process_;
};

}  // namespace

std::unique_ptr<Host> Host::create() { return std::make_unique<PosixHost>(); }

}  // namespace tolvarn::dos
