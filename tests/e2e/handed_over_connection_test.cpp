// A drop file that says the session is local while the BBS hands the caller's connection
// over all the same (/FD): nothing goes over the connection, but its hang-up ends the
// visit, with the drop file written back, instead of leaving the door running on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/e2e/door_harness.h"

namespace quorvan::e2e {
namespace {

TEST(HandedOverConnection, AHangUpEndsALocalSessionWithTheWriteBack) {
  DoorDirectory directory;
  std::string doorSys = directory.read("DOOR.SYS");
  ASSERT_TRUE(doorSys.starts_with("COM1:\r\n")) << doorSys.substr(0, 10);
  directory.write("DOOR.SYS", "COM0:" + doorSys.substr(5));
  const int writtenBefore = directory.writeBacks();

  DoorProcess door(Link::kSocketPair, directory);
  ASSERT_TRUE(door.started());
  door.hangUp();
  // Without the watch, the door would sit at its title until the inactivity limit.
  int status = door.waitExit(15s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  EXPECT_EQ(directory.writeBacks() - writtenBefore, 1);
  EXPECT_EQ(directory.doorSysLine(1), "COM0:");
  EXPECT_EQ(directory.doorSysLine(10), "JOHN DOE");
}

}  // namespace
}  // namespace quorvan::e2e
