// The built door on a raw telnet socket (/TELNET): the window-size report a telnet client
// sends on resize is the protocol's, never a key, mid-round or at a yes/no prompt; and
// without the switch the same bytes do reach the game as keys, so the switch is what
// matters.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/e2e/door_harness.h"

namespace quorvan::e2e {
namespace {

using namespace std::string_literals;

constexpr auto kTelnetExitLimit = 15s;

// Window-size reports (NAWS) as a client sends them, written as they are (the terminal's
// own typing would escape the FF bytes): 81 x 25 (0x51 = 'Q', the key that ends a round)
// and 78 x 89 ('N' and 'Y', the answers to a yes/no prompt).
const std::string kResizeQ = "\xff\xfa\x1f\x00\x51\x00\x19\xff\xf0"s;
const std::string kResizeNY = "\xff\xfa\x1f\x00\x4e\x00\x59\xff\xf0"s;

// Lets the round run on for a few thousand bytes of frames.
bool moreFrames(Terminal& terminal) {
  std::size_t target = terminal.received().size() + 4000;
  return terminal.waitUntil([&] { return terminal.received().size() > target; }, 30s);
}

TEST(TelnetSession, WindowSizeReportsAreNeverKeys) {
  DoorDirectory directory;
  DoorProcess door(Link::kSocketPair, directory, {"door.cfg", "/FD", "/TELNET"});
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());
  terminal.telnet = true;    // ENTER goes as CR NUL, a 0xFF typed as IAC IAC
  writeRaw(door, kResizeQ);  // as a client reports its size on connecting

  std::size_t play = throughTheOpening(terminal);
  ASSERT_NE(play, std::string::npos) << terminal.received();
  ASSERT_TRUE(intoTheRound(terminal, play));

  // Mid-round: the report is split as a slow network may split it.
  std::size_t resized = terminal.received().size();
  writeRaw(door, kResizeQ.substr(0, 1));
  terminal.waitUntil([] { return false; }, 200ms);  // frames flow meanwhile
  writeRaw(door, kResizeQ.substr(1));
  ASSERT_TRUE(moreFrames(terminal));
  writeRaw(door, kResizeQ + kResizeQ);
  ASSERT_TRUE(moreFrames(terminal));
  EXPECT_EQ(terminal.received().find("Accept Another Mission", resized), std::string::npos)
      << "the report ended the round";

  terminal.type("Q");
  std::size_t at = terminal.waitForText("Accept Another Mission", resized);
  ASSERT_NE(at, std::string::npos);
  // At the yes/no prompt: a report holding N and Y answers nothing.
  writeRaw(door, kResizeNY);
  terminal.waitUntil([] { return false; }, 1500ms);
  EXPECT_EQ(terminal.received().find("Would You Like To See The High Scores", at),
            std::string::npos)
      << "the report answered the prompt";
  terminal.type("N");
  at = terminal.waitForText("Would You Like To See The High Scores", at);
  ASSERT_NE(at, std::string::npos);
  terminal.type("N");
  at = terminal.waitForText("Returning You To: ", at);
  ASSERT_NE(at, std::string::npos);

  int status = door.waitExit(kTelnetExitLimit);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  EXPECT_EQ(directory.writeBacks(), 1);
}

TEST(TelnetSession, WithoutTheSwitchTheReportReachesTheGameAsKeys) {
  DoorDirectory directory;
  DoorProcess door(Link::kSocketPair, directory);  // DOOR.SYS says nothing of telnet
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());
  std::size_t play = throughTheOpening(terminal);
  ASSERT_NE(play, std::string::npos) << terminal.received();
  ASSERT_TRUE(intoTheRound(terminal, play));
  std::size_t resized = terminal.received().size();
  writeRaw(door, kResizeQ);
  EXPECT_NE(terminal.waitForText("Accept Another Mission", resized), std::string::npos)
      << "the Q in the report ends the round on a raw line";
}

}  // namespace
}  // namespace quorvan::e2e
