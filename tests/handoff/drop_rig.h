#pragma once
// A test rig for the drop files: writes a configuration file and drop files into the
// rig's directory, starts the door's reading steps as startVisit runs them, and reads back
// what the door wrote and logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "visit/start.h"
#include "visit/error_trap.h"
#include "handoff/select.h"
#include "session/session_end.h"
#include "tests/support/rig.h"

namespace quorvan::testing {

// Lines joined with CR LF after each, as a BBS writes them.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines)
    out += line + "\r\n";
  return out;
}

struct DropRig : Rig {
  explicit DropRig(WallTime start = WallTime{1994, 12, 13, 10, 0, 0}) : Rig(start) {}

  // A configuration file naming `dropName` in the rig's directory, then `more` lines.
  void configure(const std::string& dropName, const std::vector<std::string>& more = {}) {
    std::vector<std::string> lines = {dir.file(dropName), "  Test BBS  ", " Sam ", " Sysop "};
    lines.insert(lines.end(), more.begin(), more.end());
    dir.write("door.cfg", crlf(lines));
  }

  // The configuration file, the drop file and the completion, as startVisit runs them.
  // False when the program ended on the way.
  bool start() {
    try {
      auto begun = visitStart();
      readConfigurationFile(begun, dir.file("door.cfg"));
      readDropFileByName(begun);
      completeCallerRecord(begun);
      return true;
    } catch (const SessionEnd& end) {
      EXPECT_EQ(end.exitCode, 0);
      return false;
    }
  }

  // writeBackDropFile; false when the program ended in it.
  bool writeBack() {
    try {
      writeBackDropFile(s());
      return true;
    } catch (const SessionEnd& end) {
      EXPECT_EQ(end.exitCode, 0);
      return false;
    }
  }

  std::string errorLog() const { return dir.exists("JAMBRL.ERR") ? dir.read("JAMBRL.ERR") : ""; }
  int errorLines() const {
    std::string log = errorLog();
    return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
  }
  // True when the log holds exactly one line, for `code` at `location`.
  ::testing::AssertionResult loggedOnce(int code, int location) const {
    std::string log = errorLog();
    std::string expected = errorLogLine(code, location, "D", "T");
    expected = expected.substr(0, expected.find(" ON "));
    if (errorLines() != 1 || log.substr(0, expected.size()) != expected ||
        log.substr(expected.size(), 4) != " ON ") {
      return ::testing::AssertionFailure()
             << "log is \"" << log << "\", expected one line \"" << expected << " ON ...\"";
    }
    return ::testing::AssertionSuccess();
  }
};

}  // namespace quorvan::testing
