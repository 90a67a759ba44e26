#include "dos/Host.h"
#include "dos/win32/Clock.h"
#include "dos/win32/CommandLine.h"
#include "dos/win32/Console.h"
#include "dos/win32/FileSystem.h"
#include "dos/win32/HostAccess.h"
#include "dos/win32/Keyboard.h"
#include "dos/win32/Process.h"

namespace tolvarn::dos {

namespace {

class Win32Host final : public Host {
 public:
  Services services() override {
    return Services{files_, console_, keyboard_, clock_, process_, hostAccess_};
  }

  // The C runtime's argv is in the ANSI code page; the files are in the OEM one.
  ProgramArguments arguments(std::span<char* const>) override {
    return win32::oemArguments();
  }

 private:
  win32::Win32FileSystem files_;
  win32::Win32Console console_;
  win32::Win32Keyboard keyboard_;
  win32::Win32Clock clock_;
  win32::Win32Process process_;
  win32::Win32HostAccess hostAccess_{files_};
};

}  // namespace

std::unique_ptr<Host> Host::create() {
  win32::installLastResort();
  return std::make_unique<Win32Host>();
}

}  // namespace tolvarn::dos
