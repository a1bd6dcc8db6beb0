// The caller's XON/XOFF over a scripted line, with the telnet layer between or without it:
// what reaches the door, when our sending is held, and the receive bound while it is.
#include "line/flow_control_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "line/telnet_line.h"
#include "testing/fake_caller_line.h"
#include "tests/line/line_test_support.h"

namespace quorvan {
namespace {

using namespace std::string_literals;
using testing::hex;

const LineOptions kRaw{.comPort = 1, .lineKind = LineKind::kInheritedConnection};
using testing::kTelnetOptions;

using testing::kSb;
using testing::kSe;

// The flow control over a scripted caller, as the factory stacks it.
struct Stack {
  explicit Stack(bool telnet, LineLimits limits = {}) {
    auto fake = std::make_unique<FakeCallerLine>();
    caller = fake.get();
    std::unique_ptr<CallerLine> inner = std::move(fake);
    if (telnet) {
      auto layer = std::make_unique<TelnetLine>(std::move(inner));
      telnetLine = layer.get();
      inner = std::move(layer);
    }
    line = std::make_unique<FlowControlLine>(std::move(inner), limits);
    line->open(telnet ? kTelnetOptions : kRaw);
    caller->takeSent();  // the telnet offer
    caller->queued = 0;  // the line below holds nothing unsent
  }
  bool held() const { return line->queuedBytes() == CallerLine::kHeld; }
  // Every byte waiting, over a few polls as the door's loop takes them.
  std::string drain() {
    std::string got;
    for (int poll = 0; poll < 8; ++poll) {
      while (line->waiting())
        got += static_cast<char>(line->read().value_or('?'));
    }
    return got;
  }
  // The input arriving all at once, or a byte at a time with the door polling between.
  std::string arrive(const std::string& bytes, bool split) {
    if (!split) {
      caller->type(bytes);
      return drain();
    }
    std::string got;
    for (char c : bytes) {
      caller->type(std::string(1, c));
      got += drain();
    }
    return got;
  }

  FakeCallerLine* caller = nullptr;
  TelnetLine* telnetLine = nullptr;
  std::unique_ptr<FlowControlLine> line;
};

struct FlowCase {
  std::string in;
  std::string data;
  bool held;
};

TEST(FlowControlLine, FlowControlBytesNeverReachTheDoorAndSwitchTheHold) {
  const FlowCase cases[] = {
      {"abc", "abc", false},
      {"a\x13"
       "b",
       "ab", true},
      {"a\x13"
       "b\x11"
       "c",
       "abc", false},
      {"\x11\x11", "", false},
      {"\x13\x13\x11", "", false},
      {"\x11x\x13", "x", true},
      {"\0\x1b[24;80R"s, "\0\x1b[24;80R"s, false},
      {"\xff\xfa\x1f\x00\x13\x00\x50\xff\xf0"s, "\xff\xfa\x1f\x00\x00\x50\xff\xf0"s, true},
  };
  for (bool split : {false, true}) {
    for (const auto& c : cases) {
      Stack stack(false);
      EXPECT_EQ(hex(stack.arrive(c.in, split)), hex(c.data)) << hex(c.in) << " split " << split;
      EXPECT_EQ(stack.held(), c.held) << hex(c.in) << " split " << split;
    }
  }
}

// On a telnet connection flow control is among the data only: a 17 or 19 inside a command
// (a window of 19 columns by 17 rows, an option number) holds nothing.
TEST(FlowControlLine, OnATelnetConnectionOnlyTheDataHoldsFlowControl) {
  const FlowCase cases[] = {
      {kSb + "\x1f\x00\x13\x00\x11"s + kSe, "", false},
      // An escaped FF and an escaped IAC SE inside a subnegotiation.
      {kSb + "\x1f\xff\xff\x13\xff\xff\xf0\x13"s + kSe, "", false},
      // Option 19 and option 17.
      {"\xff\xfd\x13\xff\xfb\x11"s, "", false},
      // Among the data they still are flow control: after a command, after IAC IAC.
      {"\xff\xf1\x13"s, "", true},
      {"\xff\xff\x13"s, "\xff"s, true},
      {"a\x13"s + kSb + "\x1f\x00\x50\x00\x11"s + kSe, "a", true},
      // CR NUL stays telnet's: one CR. A NUL anywhere else is a byte.
      {"\r\0a\0\x13"s, "\ra\0"s, true},
  };
  for (bool split : {false, true}) {
    for (const auto& c : cases) {
      Stack stack(true);
      EXPECT_EQ(hex(stack.arrive(c.in, split)), hex(c.data)) << hex(c.in) << " split " << split;
      EXPECT_EQ(stack.held(), c.held) << hex(c.in) << " split " << split;
    }
  }
}

TEST(FlowControlLine, DropsDataBeyondCapacityButStillSeesTheXon) {
  Stack stack(false, {.receiveCapacity = 4});
  stack.caller->type(
      "\x13"
      "abcdef\x11");
  EXPECT_TRUE(stack.line->waiting());
  EXPECT_FALSE(stack.held());
  EXPECT_EQ(stack.line->droppedBytes(), 2u);
  EXPECT_EQ(stack.drain(), "abcd");
  EXPECT_EQ(stack.line->read(), std::nullopt);  // nothing waits: none at once
}

// Unless our sending is held it takes only its room: the rest waits below, nothing is
// dropped.
TEST(FlowControlLine, TakesOnlyItsRoomUnlessHeld) {
  const std::string keys = "abcdefghijklmnopqrst";
  Stack stack(false, {.receiveCapacity = 8});
  stack.caller->type(keys);
  EXPECT_TRUE(stack.line->waiting());
  EXPECT_TRUE(stack.caller->hasInput());
  EXPECT_EQ(stack.drain(), keys);
  EXPECT_EQ(stack.line->droppedBytes(), 0u);

  Stack held(false, {.receiveCapacity = 8});
  held.caller->type("\x13" + keys);
  EXPECT_TRUE(held.line->waiting());
  EXPECT_FALSE(held.caller->hasInput()) << "read on to find the XON";
  EXPECT_EQ(held.drain(), keys.substr(0, 8));
  EXPECT_EQ(held.line->droppedBytes(), keys.size() - 8);
}

// Held by XOFF with the buffer full, the line reads on to find the XON: the telnet layer
// decodes every byte of it, so only data is dropped, never part of a command (a command
// cut short would swallow the keys after it).
TEST(FlowControlLine, WhenFullAndHeldATelnetCommandIsNeverCut) {
  struct Case {
    std::string in;
    std::string kept;
    std::size_t dropped;
    std::size_t commands;
    std::string replies;
  };
  const Case cases[] = {
      // A negotiation and a subnegotiation that come while full.
      {"\x13"s + "abcdefgh" + "\xff\xfd\x01"s + kSb + "\x18\x13\xff\xff"s + kSe + "i\x11"s,
       "abcdefgh", 1, 2, ""},
      // One that starts with room, its body with FFs, NUL and XOFF.
      {"\x13"s + "abcdef" + kSb + "\x1f\xff\xff\x00\x13\xff\xff"s + kSe + "xyz\x11"s, "abcdefxy", 1,
       1, ""},
      // A three-byte command that starts with one byte of room: answered.
      {"\x13"s + "abcdefg" + "\xff\xfb\x03"s + "xy\x11"s, "abcdefgx", 1, 1, "\xff\xfd\x03"s},
  };
  for (const auto& c : cases) {
    Stack stack(true, {.receiveCapacity = 8});
    stack.caller->type(c.in);
    EXPECT_EQ(stack.drain(), c.kept) << hex(c.in);
    EXPECT_FALSE(stack.held()) << hex(c.in);
    EXPECT_EQ(stack.line->droppedBytes(), c.dropped) << hex(c.in);
    EXPECT_EQ(stack.telnetLine->commandsConsumed(), c.commands) << hex(c.in);
    EXPECT_EQ(hex(stack.caller->takeSent()), hex(c.replies)) << hex(c.in);
    // The framing is back among the data: the next key is kept.
    stack.caller->type("k");
    EXPECT_EQ(stack.drain(), "k") << hex(c.in);
  }
}

TEST(FlowControlLine, PurgeDropsTheDataButXonAndXoffAmongItCount) {
  for (bool telnet : {false, true}) {
    Stack stack(telnet);
    // On telnet, a command cut short by the purge (its 17 no XON).
    stack.caller->type(telnet ? "ab\x13" + kSb + "\x1f\x00\x11"s
                              : "ab\x13"
                                "c");
    stack.line->purge();
    EXPECT_FALSE(stack.line->waiting());
    EXPECT_TRUE(stack.held()) << "telnet " << telnet;
    stack.caller->type(telnet ? "\x00\x19"s + kSe + "\x11" + "d" : "\x11"s + "d");
    EXPECT_EQ(stack.drain(), "d") << "telnet " << telnet;
    EXPECT_FALSE(stack.held()) << "telnet " << telnet;
  }
}

TEST(FlowControlLine, SendsOnlyWhileNotHeldAndANeverReleasedXoffEndsTheLine) {
  // The stall limit is the line's own real clock: a millisecond, so the test waits no
  // longer than that.
  Stack stack(true, {.sendStall = std::chrono::milliseconds(1)});
  stack.line->send("before \xff"s);
  EXPECT_EQ(hex(stack.caller->takeSent()), hex("before \xff\xff"s));
  stack.caller->queued = 7;
  EXPECT_EQ(stack.line->queuedBytes(), 7u) << "the inner line's count while not held";
  stack.caller->type("\x13");
  stack.line->send("held");
  EXPECT_EQ(stack.caller->takeSent(), "");
  EXPECT_TRUE(stack.line->carrierLossRaised());
  EXPECT_TRUE(stack.line->noCarrier());
  EXPECT_FALSE(stack.line->waiting());
  stack.caller->type("\x11");
  stack.line->send("after");
  EXPECT_EQ(stack.caller->takeSent(), "") << "a dead line stays dead";
  // Opened again, the line starts afresh.
  stack.line->close();
  ASSERT_TRUE(stack.line->open(kTelnetOptions).opened);
  EXPECT_FALSE(stack.line->carrierLossRaised());
  EXPECT_FALSE(stack.held());
}

// A flood, of data while held or of telnet commands, is taken a poll at a time.
TEST(FlowControlLine, AFloodCannotHoldTheDoor) {
  Stack data(false);
  data.caller->type("\x13" + std::string(3 * FlowControlLine::kMaxBytesPerPoll, 'x') + "\x11k");
  EXPECT_TRUE(data.line->waiting());
  EXPECT_TRUE(data.caller->hasInput()) << "a bounded share per poll";
  EXPECT_TRUE(data.held());

  Stack commands(true);
  std::string flood;
  for (std::size_t i = 0; i < TelnetLine::kMaxBytesPerPoll; ++i)
    flood += "\xff\xf1";  // NOP
  commands.caller->type(flood + "\x13k");
  EXPECT_FALSE(commands.line->waiting());
  EXPECT_TRUE(commands.caller->hasInput());
  EXPECT_EQ(commands.drain(), "k");
  EXPECT_TRUE(commands.held());

  // A key right after one poll's share of commands is found by that poll.
  Stack edge(true);
  edge.caller->type(flood.substr(0, TelnetLine::kMaxBytesPerPoll) + "k");
  EXPECT_TRUE(edge.line->waiting());
  EXPECT_EQ(edge.line->read(), 'k');
}

TEST(FlowControlLine, CarrierLossPassesThrough) {
  Stack stack(false);
  stack.caller->type("ab");
  EXPECT_TRUE(stack.line->waiting());
  stack.caller->dropCarrier();
  EXPECT_FALSE(stack.line->waiting());
  EXPECT_TRUE(stack.line->carrierLossRaised());
  EXPECT_TRUE(stack.line->noCarrier());
}

}  // namespace
}  // namespace quorvan
