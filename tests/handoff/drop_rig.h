#pragma once
// A test rig for the drop files: writes a configuration file and drop files into the
// rig's directory, starts the door's reading steps as startVisit runs them, and reads back
// what the door wrote and logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handoff/choose_format.h"
#include "handoff/configuration_file.h"
#include "handoff/write_back.h"
#include "session/session_end.h"
#include "testing/crlf_lines.h"
#include "tests/support/rig.h"
#include "visit/end.h"
#include "visit/error_trap.h"
#include "visit/show_handoff_fault.h"
#include "visit/start.h"

namespace quorvan::testing {

// A handoff step's fault shown as the visit shows it: the end of the program (SessionEnd)
// for every fault but a write-back with nothing to write.
inline void showFault(Session& session, const HandoffResult& result) {
  if (!result.ok())
    showHandoffFault(session, result.fault());
}

struct DropRig : Rig {
  explicit DropRig(WallTime start = WallTime{1994, 12, 13, 10, 0, 0}) : Rig(start) {}

  // A configuration file naming `dropName` in the rig's directory, then `more` lines.
  void configure(const std::string& dropName, const std::vector<std::string>& more = {}) {
    std::vector<std::string> lines = {dir.file(dropName), "  Test BBS  ", " Sam ", " Sysop "};
    lines.insert(lines.end(), more.begin(), more.end());
    dir.write("door.cfg", crlfLines(lines));
  }

  // The configuration file, the drop file and the completion, as startVisit runs them.
  // False when the program ended on the way.
  bool start() {
    try {
      auto begun = visitStart();
      HandoffReading reading = handoffReadingOf(begun);
      showFault(s(), readConfigurationFile(reading, dir.file("door.cfg")));
      showFault(s(), readDropFileByName(reading));
      completeCallerRecord(begun);
      return true;
    } catch (const SessionEnd& end) {
      EXPECT_EQ(end.exitCode, 0);
      return false;
    }
  }

  // writeBackDropFile as endVisit runs it; false when the program ended in it.
  bool writeBack() {
    try {
      HandoffWriting writing = handoffWritingOf(s());
      showFault(s(), writeBackDropFile(writing));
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
