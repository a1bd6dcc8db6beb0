// The caller's character set over a real connection: a terminal that moves one column for
// the probe's character gets UTF-8; /CP437 sends today's bytes with no probe at all.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/e2e/door_harness.h"

namespace quorvan::e2e {
namespace {

// The title's double line: 0xCD in code page 437, U+2550 in UTF-8.
const std::string kDoubleLineCp437 = "\xcd\xcd\xcd";
const std::string kDoubleLineUtf8 = "\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90";

TEST(CharacterSet, AUtf8TerminalGetsUtf8AndTheProbeIsErased) {
  DoorDirectory directory;
  DoorProcess door(Link::kSocketPair, directory);
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());
  // The detection's answer, then the probe's two: one column apart.
  terminal.cursorReports = {"\x1b[24;80R", "\x1b[3;10R", "\x1b[3;11R"};
  std::size_t play = throughTheOpening(terminal);
  ASSERT_NE(play, std::string::npos) << terminal.received();
  const std::string& received = terminal.received();
  EXPECT_NE(received.find(kDoubleLineUtf8), std::string::npos);
  EXPECT_EQ(received.find(kDoubleLineCp437), std::string::npos);
  // The probe's character was erased where it was drawn.
  EXPECT_NE(received.find("\xe2\x95\x90\x1b[6n\x1b[3;10f \x1b[3;10f"), std::string::npos);
  door.signal(SIGTERM);
  door.waitExit(15s);
}

TEST(CharacterSet, TheCodePageSwitchSendsNoProbe) {
  DoorDirectory directory;
  DoorProcess door(Link::kSocketPair, directory, {"door.cfg", "/FD", "/CP437"});
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());
  terminal.cursorReports = {"\x1b[24;80R", "\x1b[3;10R", "\x1b[3;11R"};
  std::size_t play = throughTheOpening(terminal);
  ASSERT_NE(play, std::string::npos) << terminal.received();
  EXPECT_EQ(terminal.cursorQueries(), 1);
  EXPECT_EQ(terminal.received().find("\xe2"), std::string::npos);
  EXPECT_NE(terminal.received().find(kDoubleLineCp437), std::string::npos);
  door.signal(SIGTERM);
  door.waitExit(15s);
}

}  // namespace
}  // namespace quorvan::e2e
