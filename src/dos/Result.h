#pragma once

#include <cstdint>
#include <utility>
#include <variant>

namespace tolvarn::dos {

// DOS error codes as the system functions return them (and as function 59h
// reports them as the extended error).
namespace code {
constexpr std::uint16_t InvalidFunction = 1;
constexpr std::uint16_t FileNotFound = 2;
constexpr std::uint16_t PathNotFound = 3;
constexpr std::uint16_t NoHandle = 4;
constexpr std::uint16_t AccessDenied = 5;
constexpr std::uint16_t InvalidHandle = 6;
constexpr std::uint16_t OutOfMemory = 8;
constexpr std::uint16_t InvalidDrive = 15;
constexpr std::uint16_t NoMoreFiles = 18;
constexpr std::uint16_t SharingViolation = 32;
constexpr std::uint16_t LockViolation = 33;
constexpr std::uint16_t DiskFull = 39;  // data that did not fit showed only at the close
constexpr std::uint16_t FileExists = 80;
constexpr std::uint16_t CannotMakeEntry = 82;
constexpr std::uint16_t CriticalFailure = 83;  // the critical-error handler failed the call
constexpr std::uint16_t BrokenPipe = 109;      // the reader of a pipe has gone
}  // namespace code

// The kind of a critical error: a disk or device failure that DOS would put to
// the user as "Abort, Retry, Fail?". The program's handler never asks; the call
// fails and the kind tells the program which number to raise.
enum class Critical : std::uint8_t {
  None,
  WriteProtect,
  UnknownUnit,
  NotReady,
  UnknownMedia,
  OutOfPaper,
  WriteFault,
  GeneralFailure,
};

struct Error {
  std::uint16_t code = 0;
  std::uint16_t extended = 0;  // function 59h; equals `code` unless the host knows better
  Critical critical = Critical::None;
  bool onCharacterDevice = false;  // the critical error concerns a device, not a disk

  static Error of(std::uint16_t c) { return Error{c, c, Critical::None, false}; }
};

// What a DOS function hands back: its value, or the error it set the carry for.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(error) {}

  bool ok() const { return state_.index() == 0; }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(error), failed_(true) {}

  bool ok() const { return !failed_; }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

}  // namespace tolvarn::dos
