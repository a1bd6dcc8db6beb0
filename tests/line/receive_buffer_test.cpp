#include "line/receive_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvan {
namespace {

std::string drain(ReceiveBuffer& buffer) {
  std::string out;
  while (!buffer.empty())
    out += static_cast<char>(buffer.pop());
  return out;
}

TEST(ReceiveBuffer, FlowControlBytesNeverReachTheDoorAndSwitchTheHold) {
  struct Case {
    std::string in;
    std::string data;
    bool held;
  };
  const Case cases[] = {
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
      {std::string("\0\x1b[24;80R", 9), std::string("\0\x1b[24;80R", 9), false},
  };
  for (const auto& c : cases) {
    ReceiveBuffer buffer;
    // Byte by byte and all at once give the same result.
    ReceiveBuffer split;
    buffer.take(c.in);
    for (char ch : c.in)
      split.take(std::string_view(&ch, 1));
    EXPECT_EQ(drain(buffer), c.data) << c.in;
    EXPECT_EQ(drain(split), c.data) << c.in;
    EXPECT_EQ(buffer.sendingHeld(), c.held) << c.in;
    EXPECT_EQ(split.sendingHeld(), c.held) << c.in;
  }
}

TEST(ReceiveBuffer, DropsDataBeyondCapacityButStillSeesTheXon) {
  ReceiveBuffer buffer(4);
  buffer.take(
      "\x13"
      "abcdef\x11");
  EXPECT_TRUE(buffer.full());
  EXPECT_FALSE(buffer.sendingHeld());
  EXPECT_EQ(buffer.dropped(), 2u);
  EXPECT_EQ(drain(buffer), "abcd");
  EXPECT_EQ(buffer.pop(), 0);  // nothing waits: 0 at once
}

// The lines read at most room(): what they take then is never dropped.
TEST(ReceiveBuffer, RoomIsWhatCanBeTakenWithoutDropping) {
  ReceiveBuffer buffer(8);
  EXPECT_EQ(buffer.room(), 8u);
  buffer.take("abcde");
  EXPECT_EQ(buffer.room(), 3u);
  buffer.take("\x13xyz");  // the XOFF is not kept: three data bytes fill it
  EXPECT_EQ(buffer.room(), 0u);
  EXPECT_TRUE(buffer.full());
  EXPECT_EQ(buffer.dropped(), 0u);
  buffer.pop();
  EXPECT_EQ(buffer.room(), 1u);
}

// Held by XOFF with the buffer full, the line reads on to find the XON: a telnet command
// among what is dropped then is dropped whole or kept whole, so the decoder above never
// sees one cut (which would swallow the keys after it).
TEST(ReceiveBuffer, WhenFullAndHeldATelnetCommandIsNeverCut) {
  using namespace std::string_literals;
  const std::string sb = "\xff\xfa"s;
  const std::string se = "\xff\xf0"s;
  struct Case {
    std::string in;
    std::string kept;
  };
  const Case cases[] = {
      // A negotiation and a subnegotiation that start while full: dropped whole.
      {"\x13"s + "abcdefgh" + "\xff\xfd\x01"s + sb + "\x18\x13\xff\xff"s + se + "i\x11"s,
       "abcdefgh"},
      // One that starts with room: its structure is kept, its body gives way.
      {"\x13"s + "abcdef" + sb + "\x1f\xff\xff\x00\xff\xff"s + se + "x\x11"s, "abcdef" + sb + se},
      // A three-byte command that starts with one byte of room is kept whole.
      {"\x13"s + "abcdefg" + "\xff\xfb\x03"s + "x\x11"s, "abcdefg\xff\xfb\x03"s},
  };
  for (const auto& c : cases) {
    ReceiveBuffer buffer(8);
    buffer.setTelnet(true);
    buffer.take(c.in);
    EXPECT_FALSE(buffer.sendingHeld());
    std::string kept;
    while (!buffer.empty())
      kept += static_cast<char>(buffer.pop());
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(kept.size() + buffer.dropped() + 2, c.in.size()) << "all but XOFF and XON";
    // The framing is back among the data: the next key is kept.
    buffer.take("k");
    EXPECT_EQ(buffer.pop(), 'k');
  }
}

TEST(ReceiveBuffer, OnATelnetConnectionOnlyTheDataHoldsFlowControl) {
  using namespace std::string_literals;
  struct Case {
    std::string in;
    std::string data;
    bool held;
  };
  const Case cases[] = {
      // A window of 19 columns by 17 rows: a command, kept whole for the telnet layer.
      {"\xff\xfa\x1f\x00\x13\x00\x11\xff\xf0"s, "\xff\xfa\x1f\x00\x13\x00\x11\xff\xf0"s, false},
      // An escaped FF and an escaped IAC SE inside a subnegotiation.
      {"\xff\xfa\x1f\xff\xff\x13\xff\xff\xf0\x13\xff\xf0"s,
       "\xff\xfa\x1f\xff\xff\x13\xff\xff\xf0\x13\xff\xf0"s, false},
      // Option 19 and option 17.
      {"\xff\xfd\x13\xff\xfb\x11"s, "\xff\xfd\x13\xff\xfb\x11"s, false},
      // Among the data they still are flow control: after a command, after IAC IAC.
      {"\xff\xf1\x13"s, "\xff\xf1"s, true},
      {"\xff\xff\x13"s, "\xff\xff"s, true},
      {"a\x13\xff\xfa\x1f\x00\x50\x00\x11\xff\xf0"s, "a\xff\xfa\x1f\x00\x50\x00\x11\xff\xf0"s,
       true},
  };
  for (const auto& c : cases) {
    ReceiveBuffer buffer;
    buffer.setTelnet(true);
    ReceiveBuffer split;
    split.setTelnet(true);
    buffer.take(c.in);
    for (char ch : c.in)
      split.take(std::string_view(&ch, 1));
    EXPECT_EQ(drain(buffer), c.data);
    EXPECT_EQ(drain(split), c.data);
    EXPECT_EQ(buffer.sendingHeld(), c.held);
    EXPECT_EQ(split.sendingHeld(), c.held);
  }
  ReceiveBuffer raw;  // without telnet the same bytes are flow control
  raw.take("\xff\xfa\x1f\x00\x13\x00\x50\xff\xf0"s);
  EXPECT_TRUE(raw.sendingHeld());
}

}  // namespace
}  // namespace quorvan
