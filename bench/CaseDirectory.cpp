/*
 * Builds the directory tree one benchmark case runs in and checks afterwards that the runs left
 * the expected traces there. The constructor writes the number list, the configuration files and
 * an empty activity log. The fax logs come from restoreFaxLogs, which has to be called before each
 * round of runs, since expectDecided demands that they are gone. The object remembers how much of
 * the activity log it has checked, so every expectDecided call judges just the text added since
 * the one before.
 */
#include "CaseDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace bench {

namespace {

// The received fax: the sender identifier stands in columns 46 to 57 of the
// record's third item.
const std::string FaxLogRecord = std::string("12-23-2026,14:02:11,\"RECEIVED 3 PAGES 14400 BPS ") +
                                 "V.17 ECM 00:01:42 " + SenderId + " OK\"\r\n";

// A directory that already exists is an error too, so a case cannot start among leftovers. The
// parent must exist.
void makeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0755) != 0) {
    throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
  }
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
  file.close();
  // Tested after close, which flushes the buffer, so a failed open, write or flush all end here.
  if (!file) throw std::runtime_error("cannot write " + path);
}

bool exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// Whether pattern, with 9 for any digit, describes text.
bool matchesDigits(const std::string& text, std::size_t at, const std::string& pattern) {
  // Keeps the index below within text.
  if (text.size() < at + pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[at + i]);
    if (pattern[i] == '9' ? !std::isdigit(c) : c != static_cast<unsigned char>(pattern[i])) {
      return false;
    }
  }
  return true;
}

bool isEntry(const std::string& line, int code) {
  const std::string tail =
      std::string(" from ") + SenderId + (code == 2 ? " was not forwarded" : " was forwarded");
  // The pattern is 38 characters long, so once it has matched, substr(38) cannot throw. The
  // comparison with tail covers the rest of the line, so extra text fails as well.
  return matchesDigits(line, 0, "Fax received at 99:99:99 on 99-99-9999") &&
         line.substr(38) == tail;
}

}  // namespace

CaseDirectory::CaseDirectory(std::string root, const std::string& numberList, int faxLines)
    : root_(std::move(root)) {
  makeDirectory(root_);
  writeFile(root_ + "/NUMBERS.TXT", numberList);
  // An existing log: every run appends, none writes the header.
  writeFile(root_ + "/TOLVARN.LOG", "");
  // With one line the configuration names the shared files without "..", because the run works in
  // the root.
  if (faxLines == 1) {
    writeFile(root_ + "/TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n");
    lines_.push_back(root_);
    return;
  }
  for (int line = 1; line <= faxLines; ++line) {
    char name[16];
    std::snprintf(name, sizeof name, "/LINE%02d", line);
    const std::string directory = root_ + name;
    makeDirectory(directory);
    writeFile(directory + "/TOLVARN.CFG", "FAXIN.LOG\r\n..\\NUMBERS.TXT\r\n..\\TOLVARN.LOG\r\n");
    lines_.push_back(directory);
  }
}

void CaseDirectory::restoreFaxLogs() const {
  for (const std::string& line : lines_) writeFile(line + "/FAXIN.LOG", FaxLogRecord);
}

void CaseDirectory::expectDecided(const std::vector<int>& exitCodes, int code,
                                  const std::string& what) {
  // Read once, before any check, so that the failure messages can quote it and the next call
  // starts after it.
  const std::string log = newLogText();
  auto failure = [&](const std::string& why) {
    return std::runtime_error(what + ": " + why + "; the activity log gained:\n" + log);
  };
  for (std::size_t run = 0; run < exitCodes.size(); ++run) {
    if (exitCodes[run] != code) {
      throw failure("exit code " + std::to_string(exitCodes[run]) + ", expected " +
                    std::to_string(code));
    }
  }
  for (const std::string& line : lines_) {
    if (exists(line + "/FAXIN.LOG")) throw failure("the fax log in " + line + " is still there");
  }
  std::size_t entries = 0;
  // Each pass takes one line and jumps over its CR LF. An entry for code 2 has 38 + 6 + 12 + 18 =
  // 74 characters, so the next one begins 76 bytes further on.
  for (std::size_t begin = 0; begin < log.size();) {
    const std::size_t end = log.find("\r\n", begin);
    if (end == std::string::npos) throw failure("the activity log ends inside a line");
    if (!isEntry(log.substr(begin, end - begin), code)) throw failure("not an entry");
    ++entries;
    begin = end + 2;
  }
  if (entries != exitCodes.size()) {
    throw failure(std::to_string(entries) + " entries for " + std::to_string(exitCodes.size()) +
                  " runs");
  }
}

std::string CaseDirectory::newLogText() {
  std::ifstream file(root_ + "/TOLVARN.LOG", std::ios::binary);
  // Skips what earlier calls returned; the offset then grows by the bytes read here.
  file.seekg(static_cast<std::streamoff>(logChecked_));
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  logChecked_ += text.size();
  return text;
}

std::string numberList(int count, std::size_t length) {
  std::string list;
  // Stops one short of count because SenderId is the last item: a count of 500 gives 499 generated
  // items and then the sender.
  for (int entry = 1; entry < count; ++entry) {
    char identifier[16];
    std::snprintf(identifier, sizeof identifier, "+468%08d", entry);
    std::string item = identifier;
    // Pads with 7s or cuts to length. Entry 1 is "+46800000001", which stays as it is at length 12
    // and becomes "+4680000000177" at 14.
    item.resize(length, '7');
    list += item + "\r\n";
  }
  return list + SenderId + "\r\nEOF\r\n";
}

}  // namespace bench
