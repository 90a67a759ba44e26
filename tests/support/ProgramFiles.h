#pragma once

// The files a run reads, as the tests of the built program write them.

#include <string>
#include <vector>

namespace tolvarn::test {

// TOLVARN.CFG: the paths of the fax reception log, the number list and the
// activity log.
inline std::string configuration(const std::string& faxLog, const std::string& numberList,
                                 const std::string& activityLog) {
  return faxLog + "\r\n" + numberList + "\r\n" + activityLog + "\r\n";
}

// TOLVARN.CFG naming the three files in the run's own directory.
inline const std::string LocalConfiguration =
    configuration("FAXIN.LOG", "NUMBERS.TXT", "TOLVARN.LOG");

// TOLVARN.CFG of runs from directories of their own that share one number
// list and one activity log on drive D:.
inline const std::string SharedConfiguration =
    configuration("FAXIN.LOG", "D:\\NUMBERS.TXT", "D:\\TOLVARN.LOG");

// A fax reception log of one record whose third item carries `sender` in its
// columns 46 to 57.
inline std::string faxLog(const std::string& sender) {
  return "12-23-2026,14:02:11,\"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 " + sender +
         " OK\"\r\n";
}

// A number list: the identifiers a line each, then the EOF line that ends it.
inline std::string numberList(const std::vector<std::string>& identifiers) {
  std::string list;
  for (const std::string& identifier : identifiers) list += identifier + "\r\n";
  return list + "EOF\r\n";
}

// `count` distinct entries of twelve columns, a line each, without the end marker.
inline std::string numberedEntries(int count) {
  std::string list;
  for (int i = 1; i <= count; ++i) list += "+4670" + std::to_string(1000000 + i) + "\r\n";
  return list;
}

}  // namespace tolvarn::test
