// The example door, built on the kit without the game, run as a BBS runs a door: over a
// socket pair on standard input and output, with a DOOR.SYS it greets the caller from and
// writes back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/e2e/door_harness.h"

namespace quorvan::e2e {
namespace {

TEST(ExampleDoor, GreetsAsksSaysGoodbyeAndWritesTheDropFileBack) {
  DoorDirectory directory;
  DoorProcess door(Link::kSocketPair, directory, {}, {}, QUORVAN_EXAMPLE_BINARY);
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());
  std::size_t at = terminal.waitForText("Hello, ", 0);
  ASSERT_NE(at, std::string::npos) << terminal.received();
  at = terminal.waitForText("What is your favourite colour? ", at);
  ASSERT_NE(at, std::string::npos) << terminal.received();
  terminal.type("blue\r");
  at = terminal.waitForText("So it is blue.", at);
  ASSERT_NE(at, std::string::npos) << terminal.received();
  at = terminal.waitForText("Thank you for using ", at);
  ASSERT_NE(at, std::string::npos) << terminal.received();
  terminal.waitForEnd(15s);
  int status = door.waitExit(15s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  EXPECT_EQ(directory.writeBacks(), 1);
  EXPECT_EQ(directory.doorSysLine(10), "JOHN DOE");
  // The caller's name came from the drop file, shown in colour.
  EXPECT_NE(terminal.received().find("JOHN"), std::string::npos);
  EXPECT_NE(terminal.received().find("Test BBS"), std::string::npos);
}

}  // namespace
}  // namespace quorvan::e2e
