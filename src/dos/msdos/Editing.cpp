// A copy for the user to edit, made by function 5Ah in TEMP, and the editor
// the user chose run on it through EXEC.

#include <dosrt.h>

#include <optional>
#include <string>

#include "dos/msdos/DosCall.h"
#include "dos/msdos/DosNames.h"
#include "dos/msdos/Editor.h"
#include "dos/msdos/Environment.h"
#include "dos/msdos/HostAccess.h"

namespace tolvarn::dos::msdos {

namespace {

// Function 5Ah appends a name of its own: 8.3, made anew, never opened by
// anyone before.
constexpr std::size_t UniqueNameBytes = 13;

// TEMP, else TMP, else the current directory: with its separator at the end,
// as function 5Ah wants it.
std::string editCopyDirectory(MsdosFileSystem& files) {
  std::optional<std::string> directory = environmentVariable("TEMP");
  if (!directory || directory->empty()) directory = environmentVariable("TMP");
  if (!directory || directory->empty()) {
    const char drive = files.currentDrive();
    const Result<std::string> current = files.currentDirectory(drive);
    directory = std::string(1, drive) + ":\\" + (current.ok() ? current.value() : "");
  }
  return asPrefix(*directory);
}

}  // namespace

Result<std::string> MsdosHostAccess::makeEditCopy(std::span<const std::uint8_t> bytes) {
  const std::string directory = editCopyDirectory(files_);
  if (directory.size() + UniqueNameBytes > MostNameBytes || !putName(directory, 0)) {
    return Error::of(code::PathNotFound);
  }
  dosrt_registers regs = registersFor(0x5A00);
  regs.ecx = attribute::Normal;
  regs.ds = dosrt_transfer_segment();
  if (!callDos(regs)) return failureOf(regs);
  const Handle handle = lowWord(regs.eax);
  const std::string made(textAt(0, MostNameBytes + 1));
  Result<void> done = files_.writeAll(handle, bytes);
  const Result<void> closed = files_.close(handle);
  if (done.ok()) done = closed;
  if (!done.ok()) {
    static_cast<void>(files_.remove(made));
    return done.error();
  }
  return made;
}

Result<Handle> MsdosHostAccess::openEditCopy(const std::string& hostPath) {
  return refusingDevice(openHostFile(hostPath));
}

Result<Handle> MsdosHostAccess::refusingDevice(Result<Handle> opened) {
  if (!opened.ok()) return opened;
  const Result<DeviceInfo> info = files_.deviceInfo(opened.value());
  if (info.ok() && !info.value().characterDevice) return opened;
  static_cast<void>(files_.close(opened.value()));
  if (!info.ok()) return info.error();
  return Error::of(code::AccessDenied);
}

Result<EditorRun> MsdosHostAccess::runEditor(const std::string& hostPath) {
  std::optional<std::string> chosen = environmentVariable("VISUAL");
  if (!chosen || chosen->empty()) chosen = environmentVariable("EDITOR");
  const EditorCommand command = editorCommandOf(chosen.value_or(""));

  std::optional<std::string> program;
  for (const std::string& place : editorPlaces(command.program, environmentVariable("PATH").value_or(""))) {
    const Result<std::uint8_t> attributes = files_.attributesOf(place);
    if (attributes.ok() && (attributes.value() & attribute::Directory) == 0) {
      program = place;
      break;
    }
  }
  if (!program) return Error::of(code::FileNotFound);
  std::string tail = commandTailOf(command.arguments, hostPath);
  if (isBatchFile(*program)) {
    // Only the command interpreter runs a batch file.
    tail = commandTailOf("/C " + *program + (command.arguments.empty() ? "" : " ") +
                             command.arguments,
                         hostPath);
    program = environmentVariable("COMSPEC").value_or("C:\\COMMAND.COM");
  }
  if (tail.empty()) return Error::of(code::InvalidFunction);

  // A break noted before stays the run's; one while the editor runs is the
  // editor's.
  breaks_.pending();
  std::uint16_t error = 0;
  const int status = dosrt_exec(program->c_str(), tail.c_str(), &error);
  breaks_.forgetNoted();
  if (status < 0) return Error::of(error);
  EditorRun run;
  run.editor = command.arguments.empty() ? command.program
                                         : command.program + " " + command.arguments;
  // The low byte is the program's return code; the high one says how it ended.
  run.status = status & 0xFF;
  return run;
}

}  // namespace tolvarn::dos::msdos
