// The error trap: its log line, its screen, its pause and the end it makes.
#include "visit/error_trap.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/signals.h"
#include "session/session.h"
#include "session/session_end.h"
#include "tests/support/rig.h"
#include "visit/visit_wait.h"

namespace quorvan {
namespace {

TEST(ErrorLogLine, NumbersHaveASignPlaceAndATrailingBlank) {
  EXPECT_EQ(errorLogLine(53, 30, "12-13-1994", "10:11:12"),
            "Jambrel: ERROR #  53  in Line 30  ON 12-13-1994 AT 10:11:12");
  EXPECT_EQ(errorLogLine(7, -5, "01-02-2026", "00:00:09"),
            "Jambrel: ERROR #  7  in Line-5  ON 01-02-2026 AT 00:00:09");
  EXPECT_EQ(errorLogLine(-1, 0, "01-02-2026", "00:00:09"),
            "Jambrel: ERROR # -1  in Line 0  ON 01-02-2026 AT 00:00:09");
}

TEST(ErrorLogLine, TheFileAtFaultFollowsTheTime) {
  EXPECT_EQ(errorLogLine(53, 30, "12-14-2026", "02:01:58", "/bbs/node1/DOOR.SYS"),
            "Jambrel: ERROR #  53  in Line 30  ON 12-14-2026 AT 02:01:58 (file: "
            "/bbs/node1/DOOR.SYS)");
  EXPECT_EQ(errorLogLine(53, 30, "12-14-2026", "02:01:58", ""),
            "Jambrel: ERROR #  53  in Line 30  ON 12-14-2026 AT 02:01:58");
}

TEST(ErrorText, TableAndUndefinedCodes) {
  EXPECT_EQ(errorText(53), "File not found");
  EXPECT_EQ(errorText(1), "NEXT without FOR");
  EXPECT_EQ(errorText(76), "Path not found");
  EXPECT_EQ(errorText(57), "Device I/O Error");
  for (int code : {0, 8, 12, 99, -53})
    EXPECT_EQ(errorText(code), "Undefined error") << code;
}

class ErrorTrapTest : public ::testing::Test {
 protected:
  // The rig's wall clock starts at the time the expected log lines carry, and remoteCaller gives
  // the session an open caller line that the trap is expected to close.
  ErrorTrapTest() : rig(WallTime{1994, 12, 13, 10, 11, 12}) { rig.remoteCaller(); }
  // setHangupSignalled is a free function whose flag the fixture does not hold, so clearing it
  // here keeps one test's hang-up from cutting the next test's pause short.
  ~ErrorTrapTest() override { setHangupSignalled(false); }

  // Runs the trap and reports whether it ended the program with exit code 0.
  bool trap(int code, int location) {
    // The trap is expected never to return: it ends by throwing SessionEnd, so returning normally
    // falls through to false.
    try {
      endInErrorTrap(rig.s(), code, location);
    } catch (const SessionEnd& end) {
      return end.exitCode == 0;
    }
    return false;
  }
  std::string log() { return rig.dir.read("JAMBRL.ERR"); }

  testing::Rig rig;
};

TEST_F(ErrorTrapTest, LogsShowsAndEnds) {
  rig.console.type("x");  // the sysop's key cuts the pause short
  // Emptying what was sent so far lets the later check see only what the trap itself sends.
  rig.line.takeSent();
  ASSERT_TRUE(trap(53, 30));
  EXPECT_EQ(log(), "Jambrel: ERROR #  53  in Line 30  ON 12-13-1994 AT 10:11:12\r\n");

  LocalScreen& screen = rig.s().output.local();
  // substr(19, 31) starts at column 20 because substr counts from zero; attribute 0x8C covers
  // columns 20 to 33, the 14 characters of "File not found", and column 34 already has 0x0F.
  EXPECT_EQ(screen.rowText(20).substr(19, 31), "File not found  Aborting.......");
  EXPECT_EQ(screen.cell(20, 20).attr, 0x8C);  // blinking light red on black
  EXPECT_EQ(screen.cell(20, 33).attr, 0x8C);
  EXPECT_EQ(screen.cell(20, 34).attr, 0x0F);
  EXPECT_EQ(screen.cell(8, 20), (Cell{'#', 207}));
  EXPECT_EQ(rig.console.beeps, 1);
  EXPECT_GE(rig.console.presents, 1);
  // The key typed before the trap is the one the pause consumed.
  EXPECT_TRUE(rig.console.keys.empty());

  // The caller sees nothing; the line is handed back as it was found.
  EXPECT_EQ(rig.line.sent(), "");
  EXPECT_FALSE(rig.line.isOpen());
  EXPECT_EQ(rig.line.closes, 1);
}

TEST_F(ErrorTrapTest, ClearsTheTextAreaButNotTheSysopRows) {
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c)
      rig.s().output.local().putCell(r, c, 'x', 0x07);
  }
  rig.console.type("x");
  trap(53, 30);
  // Rows 1 to 23 are cleared, while rows 24 and 25 keep their content.
  EXPECT_EQ(rig.s().output.local().rowText(1), std::string(80, ' '));
  EXPECT_EQ(rig.s().output.local().rowText(23), std::string(80, ' '));
  EXPECT_EQ(rig.s().output.local().rowText(24), std::string(80, 'x'));
}

TEST_F(ErrorTrapTest, PausesTwoUnitsWithoutAKey) {
  trap(53, 30);
  // With no key, the pause runs its full two units on the fake clock. The log line is written
  // after the pause, so its seconds field reads one past the rig's start.
  EXPECT_EQ(rig.clock.monoNow(), pauseUnits(2));
  // The log line carries the time it was written.
  EXPECT_EQ(log(), "Jambrel: ERROR #  53  in Line 30  ON 12-13-1994 AT 10:11:13\r\n");
}

TEST_F(ErrorTrapTest, HangUpCutsThePauseShortAndStillLogs) {
  // After 100 ms of fake time the hang-up flag is raised. The trap must see it during its pause,
  // log at the unchanged second, and still end with exit code 0.
  rig.clock.after(std::chrono::milliseconds(100), [] { setHangupSignalled(true); });
  ASSERT_TRUE(trap(70, 12));
  EXPECT_LE(rig.clock.monoNow(), std::chrono::milliseconds(100));
  EXPECT_EQ(log(), "Jambrel: ERROR #  70  in Line 12  ON 12-13-1994 AT 10:11:12\r\n");
  EXPECT_FALSE(rig.s().life.writtenBack());  // the trap never writes the drop file back
}

TEST_F(ErrorTrapTest, UndefinedCodesShowTheirOwnText) {
  for (int code : {8, 12, 99}) {
    // A fresh VisitLife clears the mark the previous round's trap left, without which the next
    // trap would end at once, as FaultInsideTheTrapEndsAtOnce shows.
    rig.s().life = VisitLife{};  // a new visit
    rig.console.type("x");
    ASSERT_TRUE(trap(code, 4));
    EXPECT_EQ(rig.s().output.local().rowText(20).substr(19, 15), "Undefined error") << code;
  }
  EXPECT_EQ(log(),
            "Jambrel: ERROR #  8  in Line 4  ON 12-13-1994 AT 10:11:12\r\n"
            "Jambrel: ERROR #  12  in Line 4  ON 12-13-1994 AT 10:11:12\r\n"
            "Jambrel: ERROR #  99  in Line 4  ON 12-13-1994 AT 10:11:12\r\n");
}

TEST_F(ErrorTrapTest, NegativeLocationAndAppendingToAnOldLog) {
  // The trap appends to an existing log rather than replacing it.
  rig.dir.write("JAMBRL.ERR", "an older line\r\n");
  rig.console.type("x");
  trap(62, -7);
  EXPECT_EQ(log(),
            "an older line\r\n"
            "Jambrel: ERROR #  62  in Line-7  ON 12-13-1994 AT 10:11:12\r\n");
}

TEST_F(ErrorTrapTest, FaultInsideTheTrapEndsAtOnce) {
  // A visit already marked as inside the trap skips the log and the pause, so no file appears and
  // no fake time passes.
  rig.s().life.enterErrorTrap();
  ASSERT_TRUE(trap(53, 30));
  EXPECT_FALSE(rig.dir.exists("JAMBRL.ERR"));
  EXPECT_EQ(rig.clock.monoNow(), std::chrono::nanoseconds{0});
}

TEST_F(ErrorTrapTest, LogsInTheSharedDataDirectory) {
  testing::TempDir shared;
  // A configured data directory takes the log instead of the work directory, which gets no copy.
  rig.config().dataDirectory = shared.path();
  rig.console.type("x");
  ASSERT_TRUE(trap(53, 30));
  EXPECT_EQ(shared.read("JAMBRL.ERR"),
            "Jambrel: ERROR #  53  in Line 30  ON 12-13-1994 AT 10:11:12\r\n");
  EXPECT_FALSE(rig.dir.exists("JAMBRL.ERR"));
}

TEST_F(ErrorTrapTest, NamesTheFileInTheLogAndTheSystemLog) {
  rig.console.type("x");
  try {
    // The third argument names the file at fault. Both logs carry it, and the system log also gets
    // the error text in parentheses.
    endInErrorTrap(rig.s(), 68, 1012, "/dev/ttyS2");
  } catch (const SessionEnd&) {
  }
  const std::string line =
      "Jambrel: ERROR #  68  in Line 1012  ON 12-13-1994 AT 10:11:12 (file: /dev/ttyS2)";
  EXPECT_EQ(log(), line + "\r\n");
  ASSERT_EQ(rig.log.messages.size(), 1u);
  EXPECT_EQ(rig.log.messages[0], line + " (Device unavailable)");
}

TEST_F(ErrorTrapTest, UnwritableLogStillEnds) {
  // A work directory that does not exist makes the log write fail, yet the trap still ends with
  // exit code 0 and closes the line.
  rig.config().workDirectory = rig.dir.file("no-such-directory");
  rig.console.type("x");
  EXPECT_TRUE(trap(61, 3));
  EXPECT_FALSE(rig.line.isOpen());
}

}  // namespace
}  // namespace quorvan
