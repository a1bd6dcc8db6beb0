// The built door over real connections: a socket pair and a pty handed over on standard
// input and output (/FD), and a pty standing in for the serial device of COM1.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>

#include "tests/e2e/door_harness.h"

namespace quorvan::e2e {
namespace {

constexpr auto kRemoteExitLimit = 15s;

class RemoteSession : public ::testing::TestWithParam<Link> {};

TEST_P(RemoteSession, DetectsAnsiPlaysAndEndsThroughTheClosingScreen) {
  DoorDirectory directory;
  DoorProcess door(GetParam(), directory);
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());

  std::size_t play = throughTheOpening(terminal);
  ASSERT_NE(play, std::string::npos) << terminal.received();
  // Answered at the first attempt; then the character-set probe asks twice more (and this
  // terminal, answering the same place each time, keeps code page 437).
  EXPECT_EQ(terminal.cursorQueries(), 3);
  EXPECT_EQ(terminal.received().rfind("\x1b[!", 0), 0u) << "the RIP query comes first";
  EXPECT_NE(terminal.received().find("\x1b[2J"), std::string::npos) << "ANSI output";
  ASSERT_TRUE(intoTheRound(terminal, play));
  terminal.type("Q");
  std::size_t at = declineTheClosingQuestions(terminal, play);
  ASSERT_NE(at, std::string::npos) << terminal.received().substr(play);
  EXPECT_NE(terminal.waitForText("TEST BBS", at), std::string::npos)
      << terminal.received().substr(at - 200);

  int status = door.waitExit(kRemoteExitLimit);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  EXPECT_EQ(directory.writeBacks(), 1);
  EXPECT_EQ(directory.doorSysLine(10), "JOHN DOE");
  EXPECT_EQ(directory.doorSysLine(1), "COM1:");
}

TEST_P(RemoteSession, CallerHangingUpMidRoundEndsTheSessionAtOnce) {
  DoorDirectory directory;
  DoorProcess door(GetParam(), directory);
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());
  std::size_t play = throughTheOpening(terminal);
  ASSERT_NE(play, std::string::npos) << terminal.received();
  ASSERT_TRUE(intoTheRound(terminal, play));

  door.hangUp();
  int status = door.waitExit(kRemoteExitLimit);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  EXPECT_EQ(directory.writeBacks(), 1);  // written back, and only once
  EXPECT_EQ(directory.doorSysLine(10), "JOHN DOE");
}

INSTANTIATE_TEST_SUITE_P(Links, RemoteSession,
                         ::testing::Values(Link::kSocketPair, Link::kPty, Link::kControllingPty,
                                           Link::kSerialPty),
                         [](const auto& info) {
                           switch (info.param) {
                             case Link::kSocketPair:
                               return std::string("SocketPair");
                             case Link::kPty:
                               return std::string("Pty");
                             case Link::kControllingPty:
                               return std::string("ControllingPty");
                             case Link::kSerialPty:
                               return std::string("PtyAsCom1");
                             case Link::kPipes:
                             case Link::kNull:
                             case Link::kClosed:
                               break;
                           }
                           return std::string("Null");
                         });

TEST(RemoteSessionSignals, TerminateSignalMidRoundEndsWithTheWriteBack) {
  // As socat and some BBS packages hang up: SIGTERM, then SIGKILL a moment later.
  for (int number : {SIGTERM, SIGHUP}) {
    DoorDirectory directory;
    DoorProcess door(Link::kSocketPair, directory);
    ASSERT_TRUE(door.started());
    Terminal terminal(door.peerFd());
    std::size_t play = throughTheOpening(terminal);
    ASSERT_NE(play, std::string::npos);
    ASSERT_TRUE(intoTheRound(terminal, play));
    door.signal(number);
    int status = door.waitExit(kRemoteExitLimit);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << strsignal(number) << ": " << describeStatus(status);
    EXPECT_EQ(directory.writeBacks(), 1) << strsignal(number);
  }
}

TEST(RemoteSessionSignals, SigpipeIsIgnoredAndAReaderGoingAwayIsCarrierLoss) {
  DoorDirectory directory;
  DoorProcess door(Link::kPipes, directory);  // started with SIGPIPE at its default
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd(), door.peerWriteFd());
  std::size_t play = throughTheOpening(terminal);
  ASSERT_NE(play, std::string::npos) << terminal.received();
  ASSERT_TRUE(intoTheRound(terminal, play));
  // A write to a pipe without a reader raises SIGPIPE; the door must have it ignored.
  std::ifstream status("/proc/" + std::to_string(door.pid()) + "/status");
  std::string line, ignored;
  while (std::getline(status, line)) {
    if (line.starts_with("SigIgn:"))
      ignored = line.substr(7);
  }
  ASSERT_FALSE(ignored.empty());
  EXPECT_TRUE(std::stoull(ignored, nullptr, 16) & (1ull << (SIGPIPE - 1))) << ignored;

  door.stopReading();  // standard input stays open: only the output tells
  int exit = door.waitExit(kRemoteExitLimit);
  EXPECT_TRUE(WIFEXITED(exit) && WEXITSTATUS(exit) == 0) << describeStatus(exit);
  EXPECT_EQ(directory.writeBacks(), 1);
}

TEST(RemoteSessionDetection, SilentTerminalCostsTheFullTimeAndGetsPlainText) {
  DoorDirectory directory;
  DoorProcess door(Link::kSocketPair, directory);
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());
  terminal.answerQueries = false;
  // A moment the first query had not been sent yet: no query seen, and nothing unread.
  auto beforeFirstQuery = std::chrono::steady_clock::now();
  ASSERT_TRUE(terminal.waitUntil(
      [&] {
        if (terminal.cursorQueries() >= 1)
          return true;
        const auto now = std::chrono::steady_clock::now();
        pollfd unread{door.peerFd(), POLLIN, 0};
        if (::poll(&unread, 1, 0) == 0)
          beforeFirstQuery = now;
        return false;
      },
      30s));
  std::size_t at = terminal.waitForText("AN ON-LINE ARCADE GAME", 0);
  ASSERT_NE(at, std::string::npos);
  // Two unanswered ANSI attempts of 2 s each lie between: load can only lengthen that.
  EXPECT_GE(std::chrono::steady_clock::now() - beforeFirstQuery, 3500ms);
  EXPECT_EQ(terminal.cursorQueries(), 2);
  std::size_t afterQueries = terminal.received().rfind("\x1b[6n") + 4;
  EXPECT_EQ(terminal.received().find('\x1b', afterQueries), std::string::npos)
      << "no escape sequences for a plain terminal";
  door.hangUp();
  int status = door.waitExit(kRemoteExitLimit);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
}

TEST(RemoteSessionStart, UnusableInheritedConnectionEndsThroughTheFossilFailure) {
  DoorDirectory directory;
  DoorProcess door(Link::kNull, directory);
  ASSERT_TRUE(door.started());
  int status = door.waitExit(kRemoteExitLimit);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  EXPECT_EQ(directory.writeBacks(), 1);
}

}  // namespace
}  // namespace quorvan::e2e
