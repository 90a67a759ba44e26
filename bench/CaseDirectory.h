// The files of one benchmark case for one program, and the check that each
// run did the whole job.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// The sender identifier of the fax log that every run reads.
inline constexpr const char* SenderId = "+46705550123";

// A directory that is drive C: for the runs: the number list and the activity
// log at its root, and one TOLVARN.CFG and fax log per fax line. With one
// line the run works in the root itself; with several, each line has its own
// subdirectory and names the shared files through "..".
class CaseDirectory {
 public:
  CaseDirectory(std::string root, const std::string& numberList, int faxLines);

  const std::string& root() const { return root_; }
  const std::vector<std::string>& workingDirectories() const { return lines_; }

  // Puts the fax log back in every line before a run.
  void restoreFaxLogs() const;

  // Throws unless every run exited with code, deleted its fax log and added
  // exactly one entry to the activity log; what stands in the log since the
  // last check goes into the message.
  void expectDecided(const std::vector<int>& exitCodes, int code, const std::string& what);

 private:
  std::string newLogText();

  std::string root_;
  std::vector<std::string> lines_;
  std::size_t logChecked_ = 0;
};

// A number list of count identifiers with SenderId the last, then the end
// marker. Every identifier but the last is length bytes long.
std::string numberList(int count, std::size_t length);

}  // namespace bench
