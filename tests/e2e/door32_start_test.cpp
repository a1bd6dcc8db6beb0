// The game started as Linux BBS packages start a door: with the path of a DOOR32.SYS in
// place of a configuration file, the caller's socket on the descriptor the file names and
// standard input and output on /dev/null.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "tests/e2e/door_harness.h"

namespace quorvan::e2e {
namespace {

TEST(Door32Start, TheCallerOnTheNamedDescriptorPlaysAndNothingIsWrittenBack) {
  DoorDirectory directory;
  // Comm type 1: the line as it is, whatever a telnet layer would make of type 2.
  const std::string door32 =
      "1\r\n" + std::to_string(kHandedFd) +
      "\r\n38400\r\nMystic BBS 1.12\r\n7\r\nJOHN DOE\r\nJD\r\n100\r\n60\r\n1\r\n2\r\n";
  directory.write("door32.sys", door32);
  struct stat before {};
  ASSERT_EQ(::stat(directory.file("door32.sys").c_str(), &before), 0);

  DoorProcess door(HandedDescriptor{kHandedFd}, directory, {directory.file("door32.sys")});
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());
  std::size_t play = throughTheOpening(terminal);
  ASSERT_NE(play, std::string::npos) << terminal.received() << directory.read("stderr.txt");
  ASSERT_TRUE(intoTheRound(terminal, play));
  terminal.type("Q");
  std::size_t at = declineTheClosingQuestions(terminal, play);
  ASSERT_NE(at, std::string::npos) << terminal.received().substr(play);
  // No configuration file: the BBS is named by its software, on line 4.
  EXPECT_NE(terminal.waitForText("MYSTIC BBS 1.12", at), std::string::npos)
      << terminal.received().substr(at);

  int status = door.waitExit(15s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  EXPECT_FALSE(directory.exists("JAMBRL.ERR")) << directory.read("JAMBRL.ERR");
  EXPECT_EQ(directory.read("door32.sys"), door32);
  struct stat after {};
  ASSERT_EQ(::stat(directory.file("door32.sys").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "DOOR32.SYS was replaced";
  EXPECT_EQ(directory.writeBacks(), 0) << "the directory's DOOR.SYS is not the drop file";
}

}  // namespace
}  // namespace quorvan::e2e
