// The sysop's console in a DOOR32.SYS session: the caller on descriptor 5 as the drop file
// names it, standard input and output on /dev/null, the sysop's view on the pty named by
// QUORVAN_CONSOLE. A small shell moves the harness's connection to descriptor 5 before it
// starts the door, as a BBS hands it over.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <map>
#include <string>
#include <vector>

#include "tests/e2e/door_harness.h"
#include "tests/e2e/sysop_terminal.h"

namespace quorvan::e2e {
namespace {

std::string door32Sys(int commType) {
  return std::to_string(commType) + "\r\n" + std::to_string(kHandedFd) +
         "\r\n38400\r\nMystic BBS 1.12\r\n7\r\nJOHN DOE\r\nJD\r\n100\r\n60\r\n1\r\n2\r\n";
}

// The door started on DOOR32.SYS with the caller (the harness's socket pair or pty, on
// standard input and output) moved to descriptor 5.
std::vector<std::string> handedOverOnFive(const DoorDirectory& directory) {
  return {"-c", "exec 5<&0 0</dev/null 1>/dev/null; exec \"$0\" \"$1\"", QUORVAN_BINARY,
          directory.file("door32.sys")};
}

TEST(Door32Console, TheSysopWatchesChatsAndSendsTheCallerBack) {
  for (int commType : {1, 2}) {
    SCOPED_TRACE("comm type " + std::to_string(commType));
    SysopTerminal sysop;
    ASSERT_FALSE(sysop.name().empty());
    DoorDirectory directory;
    directory.write("door32.sys", door32Sys(commType));
    DoorProcess door(Link::kSocketPair, directory, handedOverOnFive(directory),
                     {{"QUORVAN_CONSOLE", sysop.name()}, {"QUORVAN_CONSOLE_TERM", "xterm"}},
                     "/bin/sh");
    ASSERT_TRUE(door.started());
    Terminal caller(door.peerFd());
    caller.telnet = commType == 2;

    std::size_t at = caller.waitForText("to Continue", 0);
    ASSERT_NE(at, std::string::npos) << caller.received() << directory.read("stderr.txt");
    ASSERT_TRUE(waitForBoth(
        caller, sysop, [&] { return sysop.has("HOME=Help"); }, 10s))
        << "the status line on the sysop's console";
    EXPECT_EQ(caller.received().find("HOME=Help"), std::string::npos);

    // F10: the chat, which the caller sees; ESC alone ends it.
    sysop.type("\x1b[21~");
    at = caller.waitForText("Sysop CHAT active at ", at);
    ASSERT_NE(at, std::string::npos);
    sysop.type("\x1b");
    at = caller.waitForText("Sysop CHAT ended at ", at);
    ASSERT_NE(at, std::string::npos);

    // F8: back to the BBS.
    sysop.type("\x1b[19~");
    EXPECT_NE(caller.waitForText("Thank you for using", at), std::string::npos);
    const int status = door.waitExit(15s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
    EXPECT_EQ(directory.read("door32.sys"), door32Sys(commType)) << "not written back";
  }
}

// QUORVAN_CONSOLE naming the caller's own terminal, here by the handed descriptor's path:
// no console there, so the sysop's keys never reach the caller, who plays on as usual.
TEST(Door32Console, TheCallersTerminalIsNoConsole) {
  DoorDirectory directory;
  directory.write("door32.sys", door32Sys(1));
  DoorProcess door(Link::kPty, directory, handedOverOnFive(directory),
                   {{"QUORVAN_CONSOLE", "/dev/fd/" + std::to_string(kHandedFd)},
                    {"QUORVAN_CONSOLE_TERM", "xterm"}},
                   "/bin/sh");
  ASSERT_TRUE(door.started());
  Terminal caller(door.peerFd());
  const std::size_t play = throughTheOpening(caller);
  ASSERT_NE(play, std::string::npos) << caller.received() << directory.read("stderr.txt");
  ASSERT_TRUE(intoTheRound(caller, play));
  caller.type("Q");
  EXPECT_NE(declineTheClosingQuestions(caller, play), std::string::npos);
  const int status = door.waitExit(15s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  EXPECT_EQ(caller.received().find("HOME=Help"), std::string::npos)
      << "the sysop's console drew on the caller's terminal";
}

}  // namespace
}  // namespace quorvan::e2e
