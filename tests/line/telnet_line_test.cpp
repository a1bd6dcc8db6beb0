// The telnet layer on the caller's connection: what the door reads and what goes out,
// over a scripted inner line, and over a real socket pair through the factory.
#include "line/telnet_line.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <memory>
#include <string>
#include <vector>

#include "line/connection_line.h"
#include "line/flow_control_line.h"
#include "line/line_factory.h"
#include "platform/environment.h"
#include "testing/fake_caller_line.h"
#include "testing/fake_environment.h"
#include "tests/line/line_test_support.h"

namespace quorvan {
namespace {

using namespace std::string_literals;
using testing::readSome;
using testing::SocketPair;
using testing::writeAll;

using testing::kTelnetOffer;
using testing::kTelnetOptions;

// Readable names for the protocol's bytes.
const std::string kIac = "\xff";
using testing::kSb;
using testing::kSe;
std::string naws(const std::string& size) {
  return kSb + "\x1f"s + size + kSe;
}
// The report a telnet client sends on resize: 81 columns (0x51 = 'Q') by 25 rows.
const std::string kNawsQ = naws("\x00\x51\x00\x19"s);

using testing::hex;

class TelnetOverFake : public ::testing::Test {
 protected:
  TelnetOverFake() : line(makeInner()) {}
  void SetUp() override {
    ASSERT_TRUE(line.open(kTelnetOptions).opened);
    offered = caller->takeSent();
  }

  std::unique_ptr<CallerLine> makeInner() {
    auto inner = std::make_unique<FakeCallerLine>();
    caller = inner.get();
    return inner;
  }
  // Takes every waiting byte over a few polls, as the door's loop does (a poll takes a
  // bounded share of what holds only commands).
  std::string drain() {
    std::string got;
    for (int poll = 0; poll < 8; ++poll) {
      while (line.waiting())
        got += static_cast<char>(line.read().value_or('?'));
    }
    return got;
  }

  FakeCallerLine* caller = nullptr;
  TelnetLine line;
  std::string offered;
};

struct LineCase {
  const char* name;
  std::string typed;
  std::string read;
};

const std::vector<LineCase>& lineCases() {
  static const std::vector<LineCase> table = {
      {"plain text untouched", "Hello, y/n?\x1b[A\t\x7f\x01~"s, "Hello, y/n?\x1b[A\t\x7f\x01~"s},
      {"high bytes untouched", "\x80\xb0\xdb\xfe"s, "\x80\xb0\xdb\xfe"s},
      {"NUL alone untouched", "a\0b"s, "a\0b"s},
      {"window size Q x 25", kNawsQ, ""},
      {"window size amid keys", "y" + kNawsQ + "n", "yn"},
      {"window size 80 x 24", naws("\x00\x50\x00\x18"s) + "k", "k"},
      {"window size with an escaped FF", naws("\x00\xff\xff\x00\x19"s) + "k", "k"},
      {"window size all FF", naws("\xff\xff\xff\xff\xff\xff\xff\xff"s) + "k", "k"},
      {"window size of CR LF and Y", naws("\x00\x0d\x0a\x59"s) + "k", "k"},
      {"terminal type IS", kSb + "\x18\x00"s + "XTERM-256COLOR" + kSe + "n", "n"},
      {"terminal type SEND", kSb + "\x18\x01"s + kSe + "n", "n"},
      {"new environ", kSb + "\x27\x00\x00"s + "USER\x01"s + "sam" + kSe + "n", "n"},
      {"DO and WILL", "\xff\xfd\x01\xff\xfb\x1f\xff\xfb\x18\xff\xfd\x03"s + "y", "y"},
      {"WONT and DONT", "\xff\xfc\x01\xff\xfe\x1f"s + "y", "y"},
      {"NOP, AYT, GA, BREAK, IP", "\xff\xf1\xff\xf6\xff\xf9\xff\xf3\xff\xf4"s + "y", "y"},
      {"IAC IAC is one FF", "a\xff\xff"s + "b", "a\xff"s + "b"},
      {"CR NUL is CR", "yes\r\0"s + "no\r\0"s, "yes\rno\r"},
      {"CR LF is CR", "yes\r\nno\r\n"s, "yes\rno\r"},
      {"lone LF stays LF", "a\nb\n"s, "a\nb\n"},
      {"LF CR stays", "\n\r\0"s, "\n\r"},
      {"CR then a key", "\rq"s, "\rq"},
      {"CR CR NUL", "\r\r\0"s, "\r\r"},
      {"CR, command, LF", "\r"s + "\xff\xf1"s + "\n", "\r"},
      {"compression never agreed", kSb + "\x56"s + kSe + "hello", "hello"},
      {"subnegotiation of 20000 bytes",
       kSb + "\x18\x00"s + std::string(20000, 'x') + "\xff\xff"s + "x" + kSe + "ok", "ok"},
  };
  return table;
}

TEST_F(TelnetOverFake, ReadsTheDataOfEachInput) {
  for (const auto& c : lineCases()) {
    caller->type(c.typed);
    EXPECT_EQ(hex(drain()), hex(c.read)) << c.name;
    EXPECT_FALSE(caller->hasInput()) << c.name;
    EXPECT_FALSE(line.waiting()) << c.name;
    EXPECT_EQ(line.read(), std::nullopt) << c.name;
  }
}

TEST_F(TelnetOverFake, ACommandSplitAcrossArrivalsAtAnyPoint) {
  // Every case's input cut in two at every point: the first part arrives, the door polls
  // and reads, then the rest arrives.
  for (const auto& c : lineCases()) {
    if (c.typed.size() > 64)
      continue;
    for (std::size_t cut = 0; cut <= c.typed.size(); ++cut) {
      caller->type(c.typed.substr(0, cut));
      std::string got = drain();
      caller->type(c.typed.substr(cut));
      got += drain();
      EXPECT_EQ(hex(got), hex(c.read)) << c.name << ", cut after " << cut;
    }
  }
}

TEST_F(TelnetOverFake, APollThatFindsOnlyCommandsReportsNoKey) {
  caller->type("\xff"s);  // the start of a report; the rest comes later
  EXPECT_FALSE(line.waiting());
  EXPECT_EQ(line.read(), std::nullopt);
  caller->type("\xfa\x1f\x00\x51\x00\x19"s);
  EXPECT_FALSE(line.waiting());
  caller->type("\xff\xf0"s);
  EXPECT_FALSE(line.waiting());
  EXPECT_EQ(line.read(), std::nullopt);
  caller->type("Q");
  EXPECT_TRUE(line.waiting());
  EXPECT_EQ(line.read(), 'Q');
  EXPECT_GE(line.commandsConsumed(), 1u);
}

TEST_F(TelnetOverFake, OffersCharacterModeAndRefusesWhatItDoesNotSupport) {
  EXPECT_EQ(hex(offered), hex(kTelnetOffer)) << "the door's own offer at open";
  caller->type("\xff\xfd\x01\xff\xfb\x1f"s);  // DO ECHO (the answer), WILL NAWS
  drain();
  EXPECT_EQ(hex(caller->takeSent()), hex("\xff\xfe\x1f"s));  // DONT NAWS only
  caller->type("\xff\xfb\x03\xff\xfd\x00"s + "k");           // WILL SGA, DO BINARY, a key
  EXPECT_EQ(drain(), "k");
  EXPECT_EQ(hex(caller->takeSent()), hex("\xff\xfd\x03\xff\xfb\x00"s));  // both agreed
  caller->type("\xff\xfd\x01\xff\xfd\x03\xff\xfb\x03"s);                 // the same again: settled
  caller->type("\xff\xfc\x01\xff\xfe\x1f"s + kNawsQ + "\xff\xf6"s);      // WONT, DONT, SB, AYT
  drain();
  EXPECT_EQ(caller->sent(), "") << "no answer to what was not asked";
}

TEST(TelnetOverFakeLocal, ALocalSessionsConnectionCarriesNoOffer) {
  auto inner = std::make_unique<FakeCallerLine>();
  FakeCallerLine* caller = inner.get();
  TelnetLine line(std::move(inner));
  LineOptions local = kTelnetOptions;
  local.comPort = 0;  // the drop file says local; the connection is watched for a hang-up
  line.open(local);
  EXPECT_EQ(caller->sent(), "");
  TelnetLine again(std::make_unique<FakeCallerLine>(), false);  // reopened: offered before
  auto* fake = static_cast<FakeCallerLine*>(&again.inner());
  again.open(kTelnetOptions);
  EXPECT_EQ(fake->sent(), "");
}

TEST_F(TelnetOverFake, SendDoublesEachFFAndLeavesTheRest) {
  std::string all;
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
    expected += static_cast<char>(b);
    if (b == 0xff)
      expected += static_cast<char>(b);
  }
  line.send(all);
  EXPECT_EQ(hex(caller->takeSent()), hex(expected));
  line.send("\xff\xff"s);
  EXPECT_EQ(hex(caller->takeSent()), hex("\xff\xff\xff\xff"s));
  line.send("\x1b[2J\r\nScore: 100\r\n");
  EXPECT_EQ(caller->takeSent(), "\x1b[2J\r\nScore: 100\r\n");  // CR LF and CR untouched
  line.send("");
  EXPECT_EQ(caller->takeSent(), "");
}

TEST_F(TelnetOverFake, TakesFromTheInnerLineOneReadAtATime) {
  const std::string keys(2000, 'a');
  caller->type(kNawsQ + keys);
  EXPECT_TRUE(line.waiting());
  // One read was decoded; the other keys stay in the inner line's bounded buffer (and the
  // kernel behind it) until the door has read these.
  std::string rest;
  while (caller->hasInput())
    rest += static_cast<char>(caller->read().value_or('?'));
  EXPECT_EQ(rest.size(), kNawsQ.size() + keys.size() - TelnetLine::kDecodeChunk);
  std::string got;
  while (line.waiting())
    got += static_cast<char>(line.read().value_or('?'));
  EXPECT_EQ(got.size(), TelnetLine::kDecodeChunk - kNawsQ.size());
}

TEST_F(TelnetOverFake, AFloodOfCommandsIsTakenAPollAtATimeAndNoKeyIsLost) {
  std::string flood;
  for (std::size_t i = 0; i < TelnetLine::kMaxBytesPerPoll; ++i)
    flood += "\xff\xf1";  // NOP
  caller->type(flood + "k");
  EXPECT_FALSE(line.waiting());  // a bounded share of the flood per poll
  EXPECT_TRUE(caller->hasInput());
  std::string got;
  for (int poll = 0; poll < 4 && got.empty(); ++poll)
    got = drain();
  EXPECT_EQ(got, "k");
}

TEST_F(TelnetOverFake, PurgeDropsDataButFollowsACommandToItsEnd) {
  caller->type("abc\xff\xfa\x1f\x00"s);  // keys, and a report cut short
  line.purge();
  EXPECT_FALSE(line.waiting());
  caller->type("\x51\x00\x19\xff\xf0"s + "z");  // the rest of the report, then a key
  EXPECT_EQ(drain(), "z");
}

TEST_F(TelnetOverFake, CarrierLossPassesThrough) {
  caller->type("ab");
  EXPECT_TRUE(line.waiting());  // 'a' decoded
  caller->dropCarrier();
  EXPECT_FALSE(line.waiting());
  EXPECT_TRUE(line.carrierLossRaised());
  EXPECT_TRUE(line.noCarrier());
  EXPECT_EQ(line.pollFd(), -1);  // the fake's
}

TEST_F(TelnetOverFake, ReopeningStartsTheProtocolAfresh) {
  caller->type("\xff\xfa\x1f\x00"s);  // cut short by the close
  drain();
  line.close();
  EXPECT_FALSE(line.isOpen());
  caller->purge();
  ASSERT_TRUE(line.open(kTelnetOptions).opened);
  EXPECT_TRUE(line.isOpen());
  EXPECT_EQ(hex(caller->takeSent()), hex(kTelnetOffer));
  caller->type("yes");
  EXPECT_EQ(drain(), "yes");
  EXPECT_EQ(caller->opens, 2);
  EXPECT_EQ(caller->closes, 1);
  EXPECT_TRUE(caller->lastOptions.telnet);
}

// Over a real connection: the descriptor the door polls is the inner line's, and a report
// that is all the caller sent leaves the door asleep.
TEST(TelnetOverSocket, OnlyCommandsMakeTheDescriptorReadableButNoKeyWaits) {
  SocketPair pair;
  auto inner = std::make_unique<ConnectionLine>(LineLimits{}, pair.door.get(), pair.door.get());
  int innerFd = -1;
  TelnetLine line(std::move(inner));
  ASSERT_TRUE(line.open(kTelnetOptions).opened);
  innerFd = line.inner().pollFd();
  EXPECT_EQ(line.pollFd(), innerFd);
  EXPECT_GE(innerFd, 0);
  EXPECT_EQ(hex(readSome(pair.peer.get(), kTelnetOffer.size())), hex(kTelnetOffer));

  writeAll(pair.peer.get(), kNawsQ);
  pollfd p{line.pollFd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 2000), 1);
  EXPECT_FALSE(line.waiting());
  EXPECT_EQ(line.read(), std::nullopt);

  writeAll(pair.peer.get(), "\xff"s);  // a command split across two writes
  EXPECT_FALSE(line.waiting());
  writeAll(pair.peer.get(), "\xfa\x1f\x00\x51\x00\x19\xff\xf0"s + "N\r\0"s);
  std::string got;
  for (int tries = 0; tries < 100 && got.size() < 2; ++tries) {
    while (line.waiting())
      got += static_cast<char>(line.read().value_or('?'));
    pollfd q{line.pollFd(), POLLIN, 0};
    ::poll(&q, 1, 20);
  }
  EXPECT_EQ(got, "N\r");

  line.send("\xdb\xff"s);
  EXPECT_EQ(hex(readSome(pair.peer.get(), 3)), hex("\xdb\xff\xff"s));
  pair.peer.reset();
  EXPECT_TRUE(line.noCarrier());
}

// A window 19 rows high carries the XOFF byte: it must not hold the door's sending. The
// caller's flow control sits on the telnet layer, as the factory stacks them.
TEST(TelnetOverSocket, AWindowSizeOfNineteenIsNoXoff) {
  SocketPair pair;
  // A held send would count as a dead line at once: a millisecond's stall limit.
  const LineLimits limits{.sendStall = std::chrono::milliseconds(1)};
  FlowControlLine line(std::make_unique<TelnetLine>(std::make_unique<ConnectionLine>(
                           limits, pair.door.get(), pair.door.get())),
                       limits);
  ASSERT_TRUE(line.open(kTelnetOptions).opened);
  writeAll(pair.peer.get(), naws("\x00\x13\x00\x13"s) + naws("\x00\x11\x00\x11"s) + "k");
  std::string got;
  for (int tries = 0; tries < 100 && got.empty(); ++tries) {
    while (line.waiting())
      got += static_cast<char>(line.read().value_or('?'));
    pollfd q{line.pollFd(), POLLIN, 0};
    ::poll(&q, 1, 20);
  }
  EXPECT_EQ(got, "k");
  line.send("frame");
  EXPECT_EQ(readSome(pair.peer.get(), kTelnetOffer.size() + 5), kTelnetOffer + "frame");
  EXPECT_FALSE(line.carrierLossRaised());
  EXPECT_FALSE(line.noCarrier());
}

// What the line gives, up to `want` bytes, waiting for them about two seconds at most.
std::string readFromLine(CallerLine& line, std::size_t want) {
  std::string got;
  for (int tries = 0; tries < 100 && got.size() < want; ++tries) {
    while (line.waiting())
      got += static_cast<char>(line.read().value_or('?'));
    pollfd p{line.pollFd(), POLLIN, 0};
    ::poll(&p, 1, 20);
  }
  return got;
}

// A connection the BBS hands over on descriptor `fd`, speaking telnet or not.
LineOptions handedOver(int fd, bool telnet) {
  return {.comPort = 1,
          .lineKind = LineKind::kInheritedConnection,
          .inheritedFd = fd,
          .telnet = telnet};
}

// The factory: the telnet layer only when the connection speaks telnet, on the descriptor
// the BBS names.
TEST(LineFactory, WrapsTheNamedDescriptorInTelnetWhenAsked) {
  FakeEnvironment environment;
  for (bool telnet : {false, true}) {
    SocketPair pair;
    auto line = makeCallerLine(environment);
    ASSERT_TRUE(line->open(handedOver(pair.door.get(), telnet)).opened);
    line->send("\xff"s);
    EXPECT_EQ(hex(readSome(pair.peer.get(), telnet ? 8 : 1, std::chrono::milliseconds(500))),
              hex(telnet ? kTelnetOffer + "\xff\xff"s : "\xff"s));
    writeAll(pair.peer.get(), kNawsQ + "k");
    const std::string got = readFromLine(*line, telnet ? 1 : 10);
    EXPECT_EQ(hex(got), hex(telnet ? "k"s : kNawsQ + "k")) << "telnet " << telnet;
    line->close();
  }
}

// The factory's whole stack on a socket: a NUL among the caller's keys reaches the reader
// as a byte and the keys after it follow; on telnet CR NUL stays one CR. XON and XOFF
// among the data are the line's either way.
TEST(LineFactory, ANulIsAByteAndCrNulStaysTelnets) {
  FakeEnvironment environment;
  for (bool telnet : {false, true}) {
    SocketPair pair;
    auto line = makeCallerLine(environment);
    ASSERT_TRUE(line->open(handedOver(pair.door.get(), telnet)).opened);
    writeAll(pair.peer.get(), "\0a\0b\r\0c\x13\x11"s + "d");
    const std::string expected = telnet ? "\0a\0b\rcd"s : "\0a\0b\r\0cd"s;
    const std::string got = readFromLine(*line, expected.size());
    EXPECT_EQ(hex(got), hex(expected)) << "telnet " << telnet;
    EXPECT_NE(line->queuedBytes(), CallerLine::kHeld) << "the XON released the XOFF";
    line->close();
  }
}

}  // namespace
}  // namespace quorvan
