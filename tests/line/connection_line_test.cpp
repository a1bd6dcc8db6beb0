// The inherited connection, driven over real socket pairs, ptys and pipes.
#include "line/connection_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>

#include <cerrno>
#include <functional>
#include <future>
#include <thread>

#include "line/flow_control_line.h"
#include "platform/signals.h"
#include "tests/line/line_test_support.h"
#include "tests/line/wait_watch.h"

namespace quorvan {
namespace {

using namespace std::chrono_literals;
using testing::Fd;
using testing::Pty;
using testing::readSome;
using testing::SocketPair;
using testing::WaitWatch;
using testing::writeAll;

const LineOptions kInherited{.comPort = 1, .lineKind = LineKind::kInheritedConnection};

// The connection with the caller's flow control on it, as the factory stacks them.
FlowControlLine flowControlled(LineLimits limits, int fd) {
  return FlowControlLine(std::make_unique<ConnectionLine>(limits, fd, fd), limits);
}

class StdioLine : public ::testing::Test {
 protected:
  void SetUp() override {
    installHangupHandlers();
    setHangupSignalled(false);
  }
  void TearDown() override { setHangupSignalled(false); }

  // Takes the waiting bytes as the door's polls do, until `count` came or nothing more
  // arrives for a long while (a pty hands its bytes on a moment after they were written).
  static std::string receive(CallerLine& line, std::size_t count) {
    std::string got;
    for (int tries = 0; tries < 200 && got.size() < count; ++tries) {
      while (got.size() < count && line.waiting())
        got += static_cast<char>(line.read().value_or('?'));
      pollfd p{line.pollFd(), POLLIN, 0};
      if (got.size() < count && ::poll(&p, 1, 10'000) <= 0)
        break;
    }
    return got;
  }
};

// A stall limit no test reaches: only what the test does ends a held send.
constexpr std::chrono::milliseconds kNoStall = std::chrono::hours(1);

// What a send on a thread of its own did around its first wait for the connection.
struct HeldSend {
  bool waited = false;     // it waited, and `atWait` ran as that wait began
  bool endedSoon = false;  // it ended within ten seconds after
};

// Runs `send` on a thread of its own and `atWait` at the moment the thread first waits for
// the connection, then gives the send ten seconds to end: with kNoStall only what `atWait`
// did can end it. `letGo` frees a sender still held after that; the thread has ended on
// return.
HeldSend whenTheSenderWaits(const std::function<void()>& send, const std::function<void()>& atWait,
                            const std::function<void()>& letGo) {
  WaitWatch watch;
  std::promise<void> ended;
  std::thread sender([&] {
    if (watch.watchThisThread())
      send();
    ended.set_value();
  });
  HeldSend held;
  held.waited = watch.atFirstWait(atWait, 10s);
  if (!held.waited) {
    watch.stopWatching();
    atWait();
  }
  held.endedSoon = ended.get_future().wait_for(10s) == std::future_status::ready;
  if (!held.endedSoon)
    letGo();
  sender.join();
  return held;
}

TEST_F(StdioLine, CarriesBytesBothWaysOverASocket) {
  SocketPair pair;
  ConnectionLine line({}, pair.door.get(), pair.door.get());
  ASSERT_TRUE(line.open(kInherited).opened);
  EXPECT_TRUE(line.isOpen());
  EXPECT_FALSE(line.waiting());
  EXPECT_EQ(line.read(), std::nullopt);

  line.send("\x1b[2J\x1b[1;1fHello");
  EXPECT_EQ(readSome(pair.peer.get(), 15), "\x1b[2J\x1b[1;1fHello");

  // Every byte value reaches the reader as it came, NUL included; XON and XOFF are taken
  // off above the connection (line/flow_control_line.h).
  const std::string typed("y\0k\x13\x11\xff\r", 7);
  writeAll(pair.peer.get(), typed);
  EXPECT_EQ(receive(line, typed.size()), typed);
  EXPECT_FALSE(line.noCarrier());
  EXPECT_FALSE(line.carrierLossRaised());
}

TEST_F(StdioLine, BytesArrivingBetweenPollsAreKeptInOrder) {
  SocketPair pair;
  ConnectionLine line({}, pair.door.get(), pair.door.get());
  ASSERT_TRUE(line.open(kInherited).opened);
  std::string typed;
  for (int i = 0; i < 3000; ++i)
    typed += static_cast<char>('a' + i % 26);
  writeAll(pair.peer.get(), typed);
  std::string got;
  for (int tries = 0; tries < 100 && got.size() < typed.size(); ++tries) {
    while (line.waiting())
      got += static_cast<char>(line.read().value_or('?'));
  }
  EXPECT_EQ(got, typed);
  EXPECT_EQ(line.droppedBytes(), 0u);
}

TEST_F(StdioLine, PeerClosingIsCarrierLossForEveryOperation) {
  enum class Probe { kWaiting, kNoCarrier, kSend };
  for (Probe probe : {Probe::kWaiting, Probe::kNoCarrier, Probe::kSend}) {
    SocketPair pair;
    ConnectionLine line({}, pair.door.get(), pair.door.get());
    ASSERT_TRUE(line.open(kInherited).opened);
    pair.peer.reset();
    switch (probe) {
      case Probe::kWaiting:
        EXPECT_FALSE(line.waiting());
        break;
      case Probe::kNoCarrier:
        EXPECT_TRUE(line.noCarrier());
        break;
      case Probe::kSend:
        line.send("goodbye");  // EPIPE, not a SIGPIPE that kills us
        break;
    }
    EXPECT_TRUE(line.carrierLossRaised()) << static_cast<int>(probe);
    EXPECT_TRUE(line.noCarrier());
    EXPECT_FALSE(line.waiting());
    line.send("more");  // dropped at once
  }
}

TEST_F(StdioLine, SendToAPeerThatResetTheConnectionIsCarrierLoss) {
  SocketPair pair;
  ConnectionLine line({}, pair.door.get(), pair.door.get());
  ASSERT_TRUE(line.open(kInherited).opened);
  // Unread data at close makes the peer's close a reset on a stream socket.
  line.send("unread");
  pair.peer.reset();
  line.send(std::string(100000, 'x'));
  EXPECT_TRUE(line.carrierLossRaised());
}

// The stall limit is the line's own real clock: a millisecond here, so that the test waits
// no longer than that. The connection's fullness and the XOFF hold deterministically.
TEST_F(StdioLine, AStalledPeerDoesNotHoldTheSenderForever) {
  SocketPair pair;
  int small = 4096;
  setsockopt(pair.door.get(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  ConnectionLine line({.sendStall = 1ms}, pair.door.get(), pair.door.get());
  ASSERT_TRUE(line.open(kInherited).opened);
  line.send(std::string(1 << 20, 'x'));  // the peer reads nothing
  EXPECT_TRUE(line.carrierLossRaised());
  EXPECT_TRUE(line.noCarrier());
}

// A full connection holds the sender (well within its limit) until the peer reads.
TEST_F(StdioLine, AFullConnectionHoldsTheSenderUntilThePeerReads) {
  SocketPair pair;
  int small = 4096;
  setsockopt(pair.door.get(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  ConnectionLine line({.sendStall = kNoStall}, pair.door.get(), pair.door.get());
  ASSERT_TRUE(line.open(kInherited).opened);
  const std::string text(200000, 'x');
  std::string got;
  std::thread peer;
  const HeldSend held = whenTheSenderWaits(
      [&] { line.send(text); },
      [&] { peer = std::thread([&] { got = readSome(pair.peer.get(), text.size(), 10s); }); },
      [] { setHangupSignalled(true); });
  peer.join();
  EXPECT_TRUE(held.waited);
  EXPECT_TRUE(held.endedSoon);
  EXPECT_EQ(got.size(), text.size());
  EXPECT_FALSE(line.carrierLossRaised());
}

// Over the connection with its flow control: a NUL is a key's byte, XON and XOFF are not.
TEST_F(StdioLine, WithFlowControlXonAndXoffAreTheLinesAndANulIsAByte) {
  SocketPair pair;
  FlowControlLine line = flowControlled({}, pair.door.get());
  ASSERT_TRUE(line.open(kInherited).opened);
  writeAll(pair.peer.get(), std::string("y\0\x13\x11k\r", 6));
  EXPECT_EQ(receive(line, 4), std::string("y\0k\r", 4));
  EXPECT_EQ(line.droppedBytes(), 0u);
}

TEST_F(StdioLine, XoffHoldsSendingUntilXon) {
  SocketPair pair;
  FlowControlLine line = flowControlled({.sendStall = kNoStall}, pair.door.get());
  ASSERT_TRUE(line.open(kInherited).opened);
  writeAll(pair.peer.get(), "\x13");
  std::string heldBack = "(not looked at)";
  const HeldSend held = whenTheSenderWaits([&] { line.send("after xon"); },
                                           [&] {
                                             heldBack = readSome(pair.peer.get(), 9, 0ms);
                                             writeAll(pair.peer.get(), "k\x11");
                                           },
                                           [] { setHangupSignalled(true); });
  EXPECT_TRUE(held.waited);
  EXPECT_EQ(heldBack, "");  // nothing went out while XOFF held
  EXPECT_TRUE(held.endedSoon) << "the XON did not end the wait";
  EXPECT_FALSE(line.carrierLossRaised());
  EXPECT_EQ(readSome(pair.peer.get(), 9), "after xon");
  EXPECT_EQ(line.read(), 'k');
}

TEST_F(StdioLine, XoffNeverReleasedCountsAsADeadLine) {
  SocketPair pair;
  FlowControlLine line = flowControlled({.sendStall = 1ms}, pair.door.get());
  ASSERT_TRUE(line.open(kInherited).opened);
  writeAll(pair.peer.get(), "\x13");
  line.send("held");
  EXPECT_TRUE(line.carrierLossRaised());
  EXPECT_EQ(readSome(pair.peer.get(), 4, 0ms), "");  // nothing went out while held
}

TEST_F(StdioLine, AHangupSignalEndsABlockedSendAtOnce) {
  SocketPair pair;
  int small = 4096;
  setsockopt(pair.door.get(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  ConnectionLine line({.sendStall = kNoStall}, pair.door.get(), pair.door.get());
  ASSERT_TRUE(line.open(kInherited).opened);
  const HeldSend held =
      whenTheSenderWaits([&] { line.send(std::string(1 << 20, 'x')); },
                         [] { kill(getpid(), SIGTERM); }, [&] { pair.peer.reset(); });
  EXPECT_TRUE(held.waited);
  EXPECT_TRUE(held.endedSoon) << "the signal did not end the wait";
  EXPECT_TRUE(hangupSignalled());
  EXPECT_FALSE(line.carrierLossRaised());
}

TEST_F(StdioLine, PollFdWakesForBytesAndForAHangupSignal) {
  SocketPair pair;
  ConnectionLine line({}, pair.door.get(), pair.door.get());
  ASSERT_TRUE(line.open(kInherited).opened);
  pollfd p{line.pollFd(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0);
  writeAll(pair.peer.get(), "x");
  EXPECT_EQ(::poll(&p, 1, 10'000), 1);
  EXPECT_EQ(line.read(), 'x');
  EXPECT_EQ(::poll(&p, 1, 0), 0);
  setHangupSignalled(true);
  EXPECT_EQ(::poll(&p, 1, 10'000), 1);
}

TEST_F(StdioLine, PurgeDropsEverythingReceivedSoFar) {
  SocketPair pair;
  ConnectionLine line({}, pair.door.get(), pair.door.get());
  ASSERT_TRUE(line.open(kInherited).opened);
  writeAll(pair.peer.get(), "abc");
  EXPECT_TRUE(line.waiting());
  writeAll(pair.peer.get(), "def");  // still in the kernel
  line.purge();
  EXPECT_FALSE(line.waiting());
  writeAll(pair.peer.get(), "g");
  EXPECT_EQ(receive(line, 1), "g");
}

TEST_F(StdioLine, UnusableStandardStreamsAreRefused) {
  Fd file(::open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
  Fd null(::open("/dev/null", O_RDWR | O_CLOEXEC));
  SocketPair pair;
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  Fd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
  struct Case {
    const char* what;
    int in;
    int out;
    LineOpenResult result;  // with the system's reason for the refusal
  };
  // Nothing to wait on in a regular file or /dev/null: epoll refuses them (EPERM).
  const Case cases[] = {
      {"closed input", 1000, pair.door.get(), lineNotOpened(EBADF)},
      {"closed output", pair.door.get(), 1001, lineNotOpened(EBADF)},
      {"a regular file", file.get(), pair.door.get(), lineNotOpened(EPERM)},
      {"/dev/null", null.get(), null.get(), lineNotOpened(EPERM)},
      {"output only for reading", pair.door.get(), readEnd.get(), lineNotOpened(EBADF)},
      {"input only for writing", writeEnd.get(), pair.door.get(), lineNotOpened(EBADF)},
      {"a pair of pipes", readEnd.get(), writeEnd.get(), lineOpened()},
  };
  for (const auto& c : cases) {
    ConnectionLine line({}, c.in, c.out);
    const LineOpenResult result = line.open(kInherited);
    EXPECT_EQ(result.opened, c.result.opened) << c.what;
    EXPECT_EQ(result.error, c.result.error) << c.what;
    EXPECT_EQ(line.isOpen(), c.result.opened) << c.what;
    line.send("nothing happens when closed");
    EXPECT_FALSE(line.noCarrier()) << c.what;
  }
}

TEST_F(StdioLine, OnAPtyRawWhileOpenAndRestoredOnClose) {
  Pty pty;
  ASSERT_GE(pty.slave.get(), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave.get(), &before), 0);
  ASSERT_TRUE(before.c_lflag & ECHO);
  int flagsBefore = fcntl(pty.slave.get(), F_GETFL);
  {
    ConnectionLine line({}, pty.slave.get(), pty.slave.get());
    ASSERT_TRUE(line.open(kInherited).opened);
    termios during{};
    tcgetattr(pty.slave.get(), &during);
    EXPECT_FALSE(during.c_lflag & (ECHO | ICANON | ISIG));
    EXPECT_FALSE(during.c_oflag & OPOST);
    // A key arrives at once, unechoed and untranslated; Ctrl-C is a key, not a signal.
    writeAll(pty.master.get(), "\r\x03");
    EXPECT_EQ(receive(line, 2), "\r\x03");
    line.send("\r\n");
    EXPECT_EQ(readSome(pty.master.get(), 2), "\r\n");
    line.close();
    EXPECT_FALSE(line.isOpen());
  }
  termios after{};
  tcgetattr(pty.slave.get(), &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(fcntl(pty.slave.get(), F_GETFL), flagsBefore);
}

TEST_F(StdioLine, PtyWhoseOtherSideGoesAwayLosesCarrier) {
  Pty pty;
  ASSERT_GE(pty.slave.get(), 0);
  ConnectionLine line({}, pty.slave.get(), pty.slave.get());
  ASSERT_TRUE(line.open(kInherited).opened);
  pollfd p{line.pollFd(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0);
  pty.master.reset();
  EXPECT_EQ(::poll(&p, 1, 10'000), 1);  // an idle door wakes for the hang-up
  EXPECT_TRUE(line.noCarrier());
  EXPECT_TRUE(line.carrierLossRaised());
  line.send("x");  // EIO: dropped
}

// What the line still holds, as the system counts it: a pipe's unread bytes, none once
// read; a local socket only whether it takes more (its count is of buffers, not bytes); a
// held XOFF holds everything.
TEST_F(StdioLine, SaysHowManySentBytesTheOtherSideHasNotTaken) {
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  Fd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
  SocketPair pair;
  {
    ConnectionLine line({}, pair.door.get(), writeEnd.get());
    ASSERT_TRUE(line.open(kInherited).opened);
    EXPECT_EQ(line.queuedBytes(), 0u);
    const std::string frame(300, 'x');
    line.send(frame);
    EXPECT_EQ(line.queuedBytes(), frame.size());
    EXPECT_EQ(readSome(readEnd.get(), frame.size()), frame);
    EXPECT_EQ(line.queuedBytes(), 0u);
  }
  SocketPair small;
  const int least = 1;  // the kernel raises it to its least
  ASSERT_EQ(setsockopt(small.door.get(), SOL_SOCKET, SO_SNDBUF, &least, sizeof least), 0);
  FlowControlLine line = flowControlled({}, small.door.get());
  ASSERT_TRUE(line.open(kInherited).opened);
  line.send("one small frame");
  EXPECT_EQ(line.queuedBytes(), 0u);  // still takes more
  line.send(std::string(300, 'x'));
  EXPECT_EQ(line.queuedBytes(), CallerLine::kHeld);
  EXPECT_EQ(readSome(small.peer.get(), 15 + 300).size(), 15u + 300u);
  EXPECT_EQ(line.queuedBytes(), 0u);
  writeAll(small.peer.get(), "\x13");
  EXPECT_EQ(receive(line, 0), "");  // the XOFF is taken off the line
  line.waiting();
  EXPECT_EQ(line.queuedBytes(), CallerLine::kHeld);
}

// A pty hands every byte on at once: it tells nothing until it would take no more.
TEST_F(StdioLine, APtyThatTakesNoMoreHoldsEverything) {
  Pty pty;
  ASSERT_GE(pty.slave.get(), 0);
  ConnectionLine line({}, pty.slave.get(), pty.slave.get());
  ASSERT_TRUE(line.open(kInherited).opened);
  EXPECT_EQ(line.queuedBytes(), 0u);
  // Filled from beside the line, until it takes no more.
  Fd filler(::open(pty.name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  ASSERT_GE(filler.get(), 0);
  const std::string block(1024, 'x');
  std::size_t filled = 0;
  for (ssize_t n; (n = ::write(filler.get(), block.data(), block.size())) > 0;)
    filled += static_cast<std::size_t>(n);
  EXPECT_EQ(line.queuedBytes(), CallerLine::kHeld);
  EXPECT_EQ(readSome(pty.master.get(), filled).size(), filled);
  EXPECT_EQ(line.queuedBytes(), 0u);
}

TEST_F(StdioLine, SocketFlagsAreNotTouchedAndPipeFlagsAreRestored) {
  SocketPair pair;
  int socketFlags = fcntl(pair.door.get(), F_GETFL);
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  Fd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
  int readFlags = fcntl(readEnd.get(), F_GETFL);
  {
    ConnectionLine socketLine({}, pair.door.get(), pair.door.get());
    ASSERT_TRUE(socketLine.open(kInherited).opened);
    EXPECT_EQ(fcntl(pair.door.get(), F_GETFL), socketFlags);
    ConnectionLine pipeLine({}, readEnd.get(), pair.door.get());
    ASSERT_TRUE(pipeLine.open(kInherited).opened);
    EXPECT_TRUE(fcntl(readEnd.get(), F_GETFL) & O_NONBLOCK);
  }  // destroyed while open: closes itself
  EXPECT_EQ(fcntl(readEnd.get(), F_GETFL), readFlags);
}

}  // namespace
}  // namespace quorvan
