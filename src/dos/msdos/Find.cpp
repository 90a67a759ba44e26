// Functions 4Eh and 4Fh, each search with a DTA of its own.

#include "dos/msdos/Find.h"

#include <cstring>
#include <string>
#include <string_view>

#include "dos/DosText.h"
#include "dos/msdos/DosCall.h"
#include "dos/msdos/FileSystem.h"

namespace tolvarn::dos::msdos {

namespace {

constexpr std::size_t AttributeAt = 0x15;
constexpr std::size_t NameAt = 0x1E;
constexpr std::size_t NameBytes = 13;
constexpr std::uint8_t SearchedAttributes = attribute::Hidden | attribute::System |
                                            attribute::Directory;

// DOS keeps its place in the DTA; the search keeps the DTA between calls,
// so that searches never disturb each other.
class DtaSearch final : public SearchState {
 public:
  DiskTransferArea dta{};
  std::uint8_t wanted = 0;
};

// Points DOS's DTA at the transfer buffer and puts the search's own in it.
void lendDta(const DiskTransferArea& dta) {
  std::memcpy(dosrt_transfer_buffer() + DtaOffset, dta.data(), dta.size());
  dosrt_registers regs = registersFor(0x1A00);
  regs.ds = dosrt_transfer_segment();
  regs.edx = DtaOffset;
  callDos(regs);
}

void takeDta(DiskTransferArea& dta) {
  std::memcpy(dta.data(), dosrt_transfer_buffer() + DtaOffset, dta.size());
}

// Function 4Fh until an entry the search reports, or its end.
Result<FoundEntry> nextReported(DtaSearch& search) {
  for (;;) {
    lendDta(search.dta);
    dosrt_registers regs = registersFor(0x4F00);
    const bool found = callDos(regs);
    if (!found) return failureOf(regs);
    takeDta(search.dta);
    if (std::optional<FoundEntry> entry = entryOfDta(search.dta, search.wanted)) return *entry;
  }
}

}  // namespace

std::optional<FoundEntry> entryOfDta(const DiskTransferArea& dta, std::uint8_t wanted) {
  const std::uint8_t attributes = dta[AttributeAt];
  const char* text = reinterpret_cast<const char*>(dta.data() + NameAt);
  const std::string_view name(text, strnlen(text, NameBytes));
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  if ((attributes & attribute::VolumeLabel) != 0) return std::nullopt;
  if ((attributes & SearchedAttributes & ~wanted) != 0) return std::nullopt;
  return FoundEntry{capitals(name), attributes};
}

Result<FoundEntry> MsdosFileSystem::findFirst(const std::string& pattern, std::uint8_t attributes,
                                              Search& search) {
  search.state.reset();
  if (!putName(pattern, 0)) return Error::of(code::PathNotFound);
  auto state = std::make_unique<DtaSearch>();
  state->wanted = attributes & SearchedAttributes;
  lendDta(state->dta);
  dosrt_registers regs = registersFor(0x4E00);
  regs.ecx = state->wanted;
  regs.ds = dosrt_transfer_segment();
  if (!callDos(regs)) {
    Error failure = failureOf(regs);
    // DOS tells an empty first search from a finished one.
    if (failure.code == code::NoMoreFiles) failure = Error::of(code::FileNotFound);
    return failure;
  }
  takeDta(state->dta);
  DtaSearch& started = *state;
  search.state = std::move(state);
  if (std::optional<FoundEntry> entry = entryOfDta(started.dta, started.wanted)) return *entry;
  Result<FoundEntry> next = nextReported(started);
  if (!next.ok() && next.error().code == code::NoMoreFiles) return Error::of(code::FileNotFound);
  return next;
}

Result<FoundEntry> MsdosFileSystem::findNext(Search& search) {
  auto* state = dynamic_cast<DtaSearch*>(search.state.get());
  if (state == nullptr) return Error::of(code::NoMoreFiles);
  return nextReported(*state);
}

}  // namespace tolvarn::dos::msdos
