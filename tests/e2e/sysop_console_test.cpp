// The sysop's console of the built door in a remote session: the caller on a socket pair
// (/FD), the sysop's view on a pty named by QUORVAN_CONSOLE. The sysop changes the time,
// chats with the caller and sends the caller back to the BBS.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/e2e/door_harness.h"
#include "tests/e2e/sysop_terminal.h"

namespace quorvan::e2e {
namespace {

bool screenShows(LocalScreen& screen, const std::string& text) {
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    if (screen.rowText(row).find(text) != std::string::npos)
      return true;
  }
  return false;
}

TEST(SysopConsole, TimeChatAndBackToTheBbs) {
  SysopTerminal sysop;
  ASSERT_FALSE(sysop.name().empty());
  DoorDirectory directory;
  DoorProcess door(Link::kSocketPair, directory, {},
                   {{"QUORVAN_CONSOLE", sysop.name()},
                    {"QUORVAN_CONSOLE_TERM", "xterm"},
                    {"SHELL", "/bin/sh"},
                    {"PS1", "sysop-shell> "}});
  ASSERT_TRUE(door.started());
  Terminal caller(door.peerFd());
  auto waitBoth = [&](const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return waitForBoth(caller, sysop, done, limit);
  };

  // The first page break of the opening: the door waits for input.
  std::size_t at = caller.waitForText("AN ON-LINE ARCADE GAME", 0);
  ASSERT_NE(at, std::string::npos) << directory.read("stderr.txt");
  at = caller.waitForText("to Continue", at);
  ASSERT_NE(at, std::string::npos);
  ASSERT_TRUE(waitBoth([&] { return sysop.has("HOME=Help"); }, 10s)) << "status line";
  EXPECT_EQ(caller.received().find("HOME=Help"), std::string::npos);

  // Three presses of the up arrow: 15 minutes more.
  for (int i = 0; i < 3; ++i)
    sysop.type("\x1b[A");

  // F10: the chat. The caller sees it and types into it; the sysop sees that.
  std::size_t sysopMark = sysop.received().size();
  sysop.type("\x1b[21~");
  at = caller.waitForText("Sysop CHAT active at ", at);
  ASSERT_NE(at, std::string::npos);
  caller.type("hello sysop\r");
  EXPECT_TRUE(waitBoth([&] { return sysop.has("hello sysop", sysopMark); }, 10s));
  sysop.type("hi there");
  ASSERT_TRUE(caller.waitUntil([&] { return screenShows(caller.screen(), "hi there"); }, 10s));
  EXPECT_TRUE(screenShows(caller.screen(), "hello sysop"));
  sysop.type("\r\x1b");  // Enter, then ESC alone ends the chat
  at = caller.waitForText("Sysop CHAT ended at ", at);
  ASSERT_NE(at, std::string::npos);
  at = caller.waitForText("to Continue", at);
  ASSERT_NE(at, std::string::npos);
  caller.type("\r");
  // Back at the opening's page break, repainted.
  EXPECT_TRUE(caller.waitUntil(
      [&] { return screenShows(caller.screen(), "AN ON-LINE ARCADE GAME"); }, 10s));
  EXPECT_FALSE(screenShows(caller.screen(), "hello sysop"));

  // F5: a shell on the sysop's terminal; the caller is told and waits.
  sysopMark = sysop.received().size();
  sysop.type("\x1b[15~");
  at = caller.waitForText("Sysop has exited to DOS ...", at);
  ASSERT_NE(at, std::string::npos);
  // The sysop types once the shell's prompt is there.
  ASSERT_TRUE(waitBoth([&] { return sysop.has("sysop-shell> ", sysopMark); }, 10s));
  sysop.type("echo shell-$((6 * 7))\rexit\r");
  EXPECT_TRUE(waitBoth([&] { return sysop.has("shell-42"); }, 10s));
  at = caller.waitForText("I'm back. Thanks for waiting!", at);
  ASSERT_NE(at, std::string::npos);
  at = caller.waitForText("to Continue", at);
  ASSERT_NE(at, std::string::npos);
  caller.type("\r");
  EXPECT_TRUE(caller.waitUntil(
      [&] { return screenShows(caller.screen(), "AN ON-LINE ARCADE GAME"); }, 10s));

  // F8: back to the BBS with the goodbye lines.
  sysop.type("\x1b[19~");
  at = caller.waitForText("Thank you for using", at);
  ASSERT_NE(at, std::string::npos);
  int status = door.waitExit(15s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  EXPECT_EQ(directory.writeBacks(), 1);
  // 60 minutes from the drop file, 15 given, none or one used.
  std::string left = directory.doorSysLine(19);
  EXPECT_TRUE(left == "75" || left == "74") << left;
}

}  // namespace
}  // namespace quorvan::e2e
