/*
 * Follows one configured path the way a run would, from its text in TOLVARN.CFG to a full DOS name
 * and on to the host, and sorts what lies there into a CheckedFile::State. Control enters through
 * locateFile, which lets locateName fill the CheckedFile stage by stage and then writes one place
 * line from the result. A stage that fails reports its own finding and ends the search, so the
 * fields filled so far show how far the path led. When nothing is found under the name, the host
 * directory is searched for entries a run cannot see.
 */
#include "check/PathCheck.h"

#include <system_error>

#include "channels/DeviceName.h"
#include "channels/FullFileName.h"
#include "dos/DosText.h"
#include "errors/Attempt.h"
#include "system/DirectoryQueries.h"

namespace tolvarn {

namespace {

using State = CheckedFile::State;

// The column the place lines share: labelOf pads shorter labels to it and would cut a longer one,
// so a new role's label must fit in 19 characters.
constexpr std::size_t LabelWidth = 19;
// Indexed by FileRole::item, which must therefore lie between 0 and 3; 0 is for a role that no
// item of TOLVARN.CFG names.
constexpr const char* Ordinals[] = {"", "first", "second", "third"};
constexpr const char* ShortName = "at most 8 characters, then a dot and at most 3";
constexpr const char* NameRules =
    "components of at most 8 characters with an extension of at most 3, none that begins "
    "with a blank, none of \" + , ; < = > [ ] |";

// The colon counts as a separator too, so that C:FAXIN.LOG gives FAXIN.LOG just as
// C:\FAX\FAXIN.LOG does; a name that ends in a separator gives an empty string.
std::string lastComponentOf(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\/:");
  return std::string(separator == name.npos ? name : name.substr(separator + 1));
}

std::string pathOfRole(const FileRole& role) {
  return std::string("the path of ") + role.name + " (the " + Ordinals[role.item] +
         " item of TOLVARN.CFG)";
}

std::string suffixOf(State state) {
  switch (state) {
    case State::Missing: return " (not there)";
    case State::MissingDirectory: return " (no such directory)";
    case State::Directory: return " (a directory)";
    case State::Special: return " (not an ordinary file)";
    case State::Device: return " (a device)";
    default: return "";
  }
}

std::string labelOf(const FileRole& role) {
  std::string label = role.label;
  label.resize(LabelWidth, ' ');
  return label;
}

// Puts together label, configured text, DOS name, host path and state, leaving out what is not
// known. A role with item 0 has no configured text to show, and a device known only by its DOS
// name ends the line early, since it has neither a full name nor a host path.
std::string placeLine(const CheckedFile& file, const CheckReport& report) {
  std::string line = labelOf(*file.role);
  if (file.role->item != 0) line += report.quoted(file.configured) + " -> ";
  if (file.state == State::Device && file.fullName.empty()) return line + "a device";
  line += file.fullName.empty() ? std::string("no DOS name") : report.shown(file.fullName);
  if (!file.host.empty()) line += " -> " + printableName(file.host);
  return line + suffixOf(file.state);
}

// A name the 8.3 rules cut short leads elsewhere than its writer meant.
void reportShortened(const CheckedFile& file, CheckReport& report) {
  std::string written = lastComponentOf(file.configured);
  // Trailing blanks and NULs are dropped before the comparison, so that they alone cause no
  // warning. The explicit length 2 is needed because a view made from the literal alone would end
  // at its NUL.
  const std::size_t kept = written.find_last_not_of(std::string_view(" \0", 2));
  written.resize(kept == std::string::npos ? 0 : kept + 1);
  if (written.empty() || written == "." || written == "..") return;
  const std::string used = lastComponentOf(file.fullName);
  // Case is no shortening: faxin.log and FAXIN.LOG compare equal here, while numberlist.txt
  // against NUMBERLI.TXT goes on to the warning.
  if (dos::capitals(written) == used) return;
  report.warning(
      file.role->name + std::string(" is named ") + report.quoted(written) +
          ", which is no 8.3 name: a run shortens it to " + report.shown(used) + " and uses " +
          report.shown(file.fullName),
      "give the file an 8.3 name (" + std::string(ShortName) + ") and write that in TOLVARN.CFG");
}

// Host entries beside the missing `fullName` (whose host path is `hostPath`)
// that would be its last component but that a run cannot see: names that are
// no 8.3 names, and links that lead out of the drive or nowhere, which a run
// can neither read nor replace. A file a run `creates` when missing is made
// under its DOS name in capitals: only a link of that very name is in its
// way. True when a link is in the way.
bool reportHiddenEntries(dos::FileSystem& files, dos::HostAccess& host,
                         const std::string& fullName, const std::string& hostPath,
                         bool creates, CheckReport& report) {
  const dos::Result<std::vector<std::string>> beside = host.hostNamesBeside(fullName);
  if (!beside.ok()) return false;
  bool link = false;
  const std::string dosComponent = lastComponentOf(fullName);
  const std::size_t separator = hostPath.find_last_of("\\/");
  const std::string directory =
      separator == std::string::npos ? std::string() : hostPath.substr(0, separator + 1);
  for (const std::string& name : beside.value()) {
    if (name.find_first_of("\\/") != std::string::npos) continue;
    std::string dosName;
    // The root of C: serves only to put the bare host name through the DOS name rules; just the
    // last component of the result is used. A name those rules refuse is passed over.
    if (failureOf([&] { dosName = fullFileName(files, "C:\\" + name); })) continue;
    if (lastComponentOf(dosName) != dosComponent) continue;
    const std::string entry = printableName(directory + name);
    // With fullName ending in FAXACT.LOG, a link faxact.log gets this warning when the run creates
    // the file, but the next branch's error when the run needs it to be there.
    if (creates && dos::capitals(name) == dosComponent && name != dosComponent) {
      report.warning("the host entry " + entry + " is a link that leads out of its drive or " +
                         "nowhere, which a run cannot see: it creates " + printable(fullName) +
                         " beside it, and what the link leads to gets no entries",
                     "remove the link, or make it lead to a file inside the drive");
    } else if (dos::capitals(name) == dosComponent) {
      link = true;
      report.error("the host entry " + entry + " is a link that leads out of its drive or " +
                       "nowhere, so a run cannot use it as " + report.shown(dosComponent),
                   "put the file itself there, or a link that stays inside the drive");
    } else {
      report.warning("the host entry " + entry + " would be " + report.shown(dosComponent) +
                         ", but its name is no 8.3 name, so a run cannot see it",
                     "rename it to an 8.3 name (" + std::string(ShortName) +
                         ") and write that name in TOLVARN.CFG");
    }
  }
  return link;
}

// The first directory of a full name that does not exist: C:\FAX of
// C:\FAX\IN\FAXIN.LOG when there is no C:\FAX.
std::string firstMissingDirectory(dos::FileSystem& files, const std::string& fullName) {
  std::size_t at = fullName.find_first_of("\\/", 3);
  for (; at != std::string::npos; at = fullName.find_first_of("\\/", at + 1)) {
    const std::string prefix = fullName.substr(0, at);
    if (!files.fileId(prefix).ok()) return prefix;
  }
  // Each prefix was found, so no single directory can be blamed and the whole directory part is
  // named instead.
  return fullName.substr(0, fullName.find_last_of("\\/"));
}

void reportMissingDirectory(dos::FileSystem& files, dos::HostAccess& host, const CheckedFile& file,
                            CheckReport& report) {
  const std::string missing = firstMissingDirectory(files, file.fullName);
  report.error("the directory " + report.shown(missing) + " of " + file.role->name + " " +
                   report.shown(file.fullName) + " does not exist: a run ends in error 76",
               "make the directory, or correct " + pathOfRole(*file.role));
  const dos::Result<std::string> hostPath = host.hostName(missing);
  if (hostPath.ok()) {
    (void)reportHiddenEntries(files, host, missing, hostPath.value(), false, report);
  }
}

// What an existing name is: an ordinary file is what the run's lookups find.
State kindOf(ChannelTable& channels, const std::string& fullName) {
  // The lookup has to come first: a DOS search with the directory attribute finds ordinary files
  // as well, so its success means a directory only once the lookup has found nothing.
  std::string found;
  if (!failureOf([&] { found = lookupFile(channels, fullName); }) && !found.empty()) {
    return State::File;
  }
  dos::Search search;
  const auto directory = channels.files().findFirst(fullName, dos::attribute::Directory, search);
  return directory.ok() ? State::Directory : State::Special;
}

// Whether this account may not read the file: opened and closed again at
// once, which changes nothing. A lock another program holds says nothing.
bool refusesReading(dos::FileSystem& files, const std::string& fullName) {
  const dos::Result<dos::Handle> opened =
      files.open(fullName, dos::Access::Read, dos::Sharing::DenyNone);
  if (opened.ok()) {
    (void)files.close(opened.value());
    return false;
  }
  // DOS can report a lock as access denied too; the extended code tells it from missing
  // permission. Other failures count as no refusal.
  return opened.error().code == dos::code::AccessDenied &&
         opened.error().extended != dos::code::SharingViolation &&
         opened.error().extended != dos::code::LockViolation;
}

// file.fullName stays empty until the name has passed the tests of its form, and other code relies
// on that: an empty full name means there is no DOS name to compare or look up.
void locateName(ChannelTable& channels, dos::HostAccess& hostAccess, CheckedFile& file,
                CheckReport& report) {
  dos::FileSystem& files = channels.files();
  const FileRole& role = *file.role;
  if (file.configured.empty()) {
    report.error(pathOfRole(role) + " is empty (a blank line?): a run ends in error 52",
                 "write the path of " + std::string(role.name) + " there");
    return;
  }
  // Tested on the text as configured, before fullFileName could make a path of it; fullName stays
  // empty, by which such a device is told from one found through its path.
  if (deviceNameOf(file.configured)) {
    file.state = State::Device;
    return;
  }

  std::string full;
  const auto refused = failureOf([&] { full = fullFileName(files, file.configured); });
  if (refused == error::DeviceUnavailable) {
    const char drive = file.configured.size() >= 2 && file.configured[1] == ':'
                           ? dos::capital(file.configured[0])
                           : files.currentDrive();
    report.error(pathOfRole(role) + " is on drive " + drive + ":, which does not exist: a run " +
                     "ends in error 68",
                 std::string("use a drive that exists (on a POSIX host the variable "
                             "TOLVARN_DRIVE_") +
                     drive + " names the directory that is drive " + drive + ":)");
    return;
  }
  if (refused) {
    report.error(pathOfRole(role) + " is no valid DOS name: a run ends in error 64",
                 "write a DOS path: " + std::string(NameRules));
    return;
  }
  if (dos::hasWildcard(full)) {
    report.error(pathOfRole(role) + " holds a wildcard (* or ?): a run ends in error 64",
                 "name one file, without * and ?");
    return;
  }
  if (dos::isSeparator(full.back())) {
    report.error(pathOfRole(role) + " ends in a separator, so it names a directory's " +
                     "entries and no file: a run ends in error 75",
                 "remove the backslash at its end");
    return;
  }
  file.fullName = full;
  reportShortened(file, report);

  // A host path can be made for a missing file but not below a missing directory, so a failure
  // here is put down to the directory.
  const dos::Result<std::string> host = hostAccess.hostName(full);
  if (!host.ok()) {
    file.state = State::MissingDirectory;
    reportMissingDirectory(files, hostAccess, file, report);
    return;
  }
  file.host = host.value();
  const dos::Result<dos::FileId> id = files.fileId(full);
  if (id.ok()) {
    file.fileId = id.value();
    file.state = kindOf(channels, full);
    dos::Search search;
    const dos::Result<dos::FoundEntry> entry = files.findFirst(full, dos::attribute::Normal, search);
    file.readOnly = file.state == State::File && entry.ok() &&
                    (entry.value().attributes & dos::attribute::ReadOnly) != 0;
    file.unreadable = file.state == State::File && refusesReading(files, full);
  } else if (id.error().code == dos::code::InvalidFunction) {
    // A device node reached by a file's name is none of DOS's devices: a
    // run refuses it as it refuses a FIFO that nobody writes.
    file.state = dos::namesDosDevice(full) ? State::Device : State::Special;
  } else {
    file.state = State::Missing;
    // Of the roles only the activity log is made by a run, so it alone passes true for creates.
    // Roles are told apart by address, so callers must pass the shared role objects and no copies.
    file.unusableLink = reportHiddenEntries(files, hostAccess, full, file.host,
                                            file.role == &ActivityLogRole, report);
  }
}

}  // namespace

// The role is kept as a pointer, so it must outlive the result.
CheckedFile locateFile(ChannelTable& channels, dos::HostAccess& host, const FileRole& role,
                       const std::string& configured, CheckReport& report) {
  CheckedFile file;
  file.role = &role;
  file.configured = configured;
  locateName(channels, host, file, report);
  report.place(placeLine(file, report));
  return file;
}

void placeNotGiven(const FileRole& role, CheckReport& report) {
  report.place(labelOf(role) + "not given");
}

}  // namespace tolvarn
