// An exception no code expected ends in the error trap with its text: the right code, the
// door's own location, nothing to the caller, no write-back, exit code 0.
#include "visit/unexpected_fault.h"

#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "session/session.h"
#include "session/session_end.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

struct NotAStandardException {};

template <typename Fault>
std::exception_ptr thrown(Fault fault) {
  try {
    throw fault;
  } catch (...) {
    return std::current_exception();
  }
}

TEST(UnexpectedFault, EndsInTheErrorTrapWithItsText) {
  struct Case {
    std::exception_ptr fault;
    std::string logged;  // the line after the date and time
    std::string shown;   // the error screen's text
  };
  const Case cases[] = {
      {thrown(std::runtime_error("the table ran dry")), " (fault: the table ran dry)",
       "Internal error"},
      // One line in the log, whatever the text holds.
      {thrown(std::logic_error("two\r\nlines\x1b[2J")), " (fault: two??lines?[2J)",
       "Internal error"},
      {thrown(std::logic_error(std::string(300, 'x'))), " (fault: " + std::string(200, 'x') + ")",
       "Internal error"},
      {thrown(NotAStandardException{}), " (fault: an exception of no standard type)",
       "Internal error"},
  };
  for (const Case& c : cases) {
    testing::Rig rig(WallTime{1994, 12, 13, 10, 11, 12});
    rig.remoteCaller();
    rig.console.type("x");  // the sysop's key cuts the trap's pause short
    rig.line.takeSent();
    int exitCode = -1;
    try {
      endOnUnexpectedFault(rig.s(), c.fault);
    } catch (const SessionEnd& end) {
      exitCode = end.exitCode;
    }
    EXPECT_EQ(exitCode, 0) << c.logged;
    EXPECT_EQ(rig.dir.read("JAMBRL.ERR"),
              "Jambrel: ERROR #  51  in Line 1000  ON 12-13-1994 AT 10:11:12" + c.logged + "\r\n");
    EXPECT_EQ(rig.s().output.local().rowText(20).substr(19, c.shown.size()), c.shown);
    EXPECT_EQ(rig.line.sent(), "");  // as the trap does: the caller sees nothing
    EXPECT_FALSE(rig.line.isOpen());
    EXPECT_FALSE(rig.s().life.writtenBack());
  }
}

TEST(UnexpectedFault, MemoryRunningOutIsOutOfMemory) {
  testing::Rig rig(WallTime{1994, 12, 13, 10, 11, 12});
  rig.remoteCaller();
  rig.console.type("x");
  EXPECT_THROW(endOnUnexpectedFault(rig.s(), thrown(std::bad_alloc())), SessionEnd);
  const std::string log = rig.dir.read("JAMBRL.ERR");
  EXPECT_TRUE(
      log.starts_with("Jambrel: ERROR #  7  in Line 1000  ON 12-13-1994 AT 10:11:12 "
                      "(fault: "))
      << log;
  ASSERT_EQ(rig.log.messages.size(), 1u);
  EXPECT_TRUE(rig.log.messages[0].ends_with(") (Out of Memory)")) << rig.log.messages[0];
}

}  // namespace
}  // namespace quorvan
