#include "dos/Host.h"
#include "dos/msdos/Break.h"
#include "dos/msdos/Clock.h"
#include "dos/msdos/CommandLine.h"
#include "dos/msdos/Console.h"
#include "dos/msdos/FileSystem.h"
#include "dos/msdos/HostAccess.h"
#include "dos/msdos/Keyboard.h"
#include "dos/msdos/Process.h"

namespace tolvarn::dos {

namespace {

bool consoleOutput(msdos::MsdosFileSystem& files) {
  const Result<DeviceInfo> info = files.deviceInfo(StandardOutput);
  return info.ok() && info.value().consoleOutput;
}

class MsdosHost final : public Host {
 public:
  MsdosHost() : console_(consoleOutput(files_)) {}

  Services services() override {
    return Services{files_, console_, keyboard_, clock_, process_, hostAccess_};
  }

  // DOS hands the program its command tail, in the files' code page; the C
  // runtime's argv is the same text split without DOS's quotes.
  ProgramArguments arguments(std::span<char* const>) override { return msdos::pspArguments(); }

 private:
  msdos::BreakWatch breaks_;
  msdos::MsdosFileSystem files_{breaks_};
  msdos::MsdosConsole console_;
  msdos::MsdosKeyboard keyboard_{breaks_};
  msdos::MsdosClock clock_;
  msdos::MsdosProcess process_;
  msdos::MsdosHostAccess hostAccess_{files_, breaks_};
};

}  // namespace

std::unique_ptr<Host> Host::create() { return std::make_unique<MsdosHost>(); }

}  // namespace tolvarn::dos
