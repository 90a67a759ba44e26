#pragma once

// A DOS for the MS-DOS host's tests on this machine: the runtime's functions
// (dosrt.h) over a megabyte of conventional memory of its own, and INT 21h,
// 10h, 16h and 2Fh answered as DOS's documentation says, in one of two
// dialects: MS-DOS with SHARE loaded, or DOSBox's DOS, which differs where
// the table in docs/MSDOS.md says. Faults DOS would meet on a real disk (a
// critical error, a failed call) are put in by the test.

#include <dosrt.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dos/FileSystem.h"

namespace tolvarn::dos::msdos::fake {

enum class Dialect { MsDos, DosBox };

constexpr std::uint16_t TransferSegment = 0x9000;
constexpr std::uint16_t PspSegment = 0x1000;
constexpr std::uint16_t EnvironmentSegment = 0x0F00;

struct FakeFile {
  std::string data;
  std::uint8_t attributes = attribute::Archive;
};

struct OpenHandle {
  std::string name;  // the canonical name; empty for a device
  std::uint16_t deviceWord = 0;  // nonzero for a device
  Access access = Access::ReadWrite;
  Sharing sharing = Sharing::Compatibility;
  std::uint32_t position = 0;
};

// One call as the host made it.
struct Call {
  std::uint8_t vector;
  std::uint16_t ax;
  std::string name;  // the ASCIIZ name at DS:DX or DS:SI, for the calls with one
};

// A failure put in: the next call of the function whose name holds `part`
// fails with `code`, or raises the critical error `critical` (INT 24h,
// answered Fail).
struct InjectedFailure {
  std::uint8_t function;
  std::string part;
  std::uint16_t code = 0;
  std::optional<std::uint8_t> critical;
  std::uint8_t kind = 0;  // AH of INT 24h
};

class FakeDos {
 public:
  explicit FakeDos(Dialect dialect = Dialect::MsDos);
  ~FakeDos();
  FakeDos(const FakeDos&) = delete;
  FakeDos& operator=(const FakeDos&) = delete;

  // The machine the runtime's functions reach; one at a time.
  static FakeDos& current();

  // Setting up.
  void addDirectory(const std::string& name);
  void addFile(const std::string& name, std::string data, std::uint8_t attributes = attribute::Archive);
  void setEnvironment(const std::vector<std::string>& strings);
  void setCommandTail(const std::string& tail);
  void setVideo(int mode, int columns, int lastRow, int page, std::uint16_t pageOffset);
  // A standard handle redirected to a file instead of the console.
  void redirect(std::uint16_t handle, const std::string& name);
  void inject(InjectedFailure failure) { injected_.push_back(std::move(failure)); }
  void pressKey(std::uint16_t key) { keys_.push_back(key); }

  // Looking.
  bool exists(const std::string& name) const;
  std::string contents(const std::string& name) const;
  std::uint8_t attributesOf(const std::string& name) const;
  std::vector<std::string> filesIn(const std::string& directory) const;
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<std::uint16_t> functionsCalled() const;  // AX of each INT 21h
  std::uint8_t* memoryAt(std::uint32_t linear) { return memory_.data() + linear; }
  std::size_t openHandles() const { return handles_.size(); }
  int commitsOf(const std::string& name) const;
  int diskResets() const { return diskResets_; }  // function 0Dh

  // What the machine states for the runtime.
  bool breakNoted = false;
  std::optional<std::pair<std::uint8_t, std::uint8_t>> criticalNoted;
  Dialect dialect;
  std::set<char> drives{'A', 'C'};
  // Devices a driver added (DEVICE= in CONFIG.SYS), by name: like NUL, in
  // every directory.
  std::set<std::string> drivers;
  std::string currentDirectory = "FAX\\IN";  // of drive C, function 47h
  std::uint8_t breakChecking = 1;  // function 33h
  std::uint16_t version = 0x0006;  // AL 6, AH 0: DOS 6.00
  std::uint16_t year = 1999, month = 12, day = 31;
  std::uint8_t hour = 23, minute = 59, second = 58, hundredths = 7;
  std::size_t diskSpace = 1u << 24;  // bytes the disk still takes
  int border = -1;                   // INT 10h 0Bh, -1 while never set
  std::uint8_t cursorRow = 0, cursorColumn = 0;
  std::uint16_t rawConsoleWord = 0x80D3;  // CON as 4400h reports it
  // Called at each idle call (INT 2Fh 1680h), with the BIOS tick advanced.
  std::function<void()> onIdle;
  // EXEC: what was run, and what it returns.
  std::vector<std::pair<std::string, std::string>> executed;
  int execStatus = 0;
  std::uint16_t execError = 0;
  std::function<void()> duringExec;

  // The runtime's entry points.
  void interrupt(std::uint8_t vector, dosrt_registers& regs);
  int exec(const char* path, const char* tail, std::uint16_t* error);

 private:
  struct Place {
    std::string name;       // canonical, "C:\DIR\FILE.EXT"
    bool device = false;
    std::uint16_t error = 0;  // when the name leads nowhere
  };
  struct SearchRecord {
    std::vector<std::pair<std::string, std::uint8_t>> entries;
    std::size_t next = 0;
  };

  void dos(dosrt_registers& regs);
  void video(dosrt_registers& regs);
  void keyboard(dosrt_registers& regs);
  std::string nameAt(std::uint16_t segment, std::uint32_t offset) const;
  Place place(const std::string& name) const;
  bool directoryExists(const std::string& canonical) const;
  bool conflicts(const std::string& name, Access access, Sharing sharing) const;
  bool injectedFailure(std::uint8_t function, const std::string& name, dosrt_registers& regs);
  void fail(dosrt_registers& regs, std::uint16_t code, std::uint8_t locus = 2);
  void succeed(dosrt_registers& regs) { regs.flags &= ~1u; }
  std::uint16_t addHandle(OpenHandle handle);
  void openFile(dosrt_registers& regs);
  void createFile(dosrt_registers& regs, bool onlyNew, const std::string& forced = "");
  void readFile(dosrt_registers& regs);
  void writeFile(dosrt_registers& regs);
  void findEntries(dosrt_registers& regs, bool first);
  void fillDta(SearchRecord& search, std::uint16_t id, dosrt_registers& regs);

  std::vector<std::uint8_t> memory_;
  std::map<std::string, FakeFile> files_;
  std::map<std::string, int> commits_;
  std::set<std::string> directories_;
  std::map<std::uint16_t, OpenHandle> handles_;
  std::vector<SearchRecord> searches_;
  std::vector<InjectedFailure> injected_;
  std::vector<Call> calls_;
  std::vector<std::uint16_t> keys_;
  std::uint16_t lastError_ = 0;
  std::uint8_t lastLocus_ = 0;
  std::uint32_t dta_ = 0;
  int videoMode_ = 3;
  int videoColumns_ = 80;
  int videoPage_ = 0;
  unsigned temporaryCount_ = 0;
  int diskResets_ = 0;
};

}  // namespace tolvarn::dos::msdos::fake
