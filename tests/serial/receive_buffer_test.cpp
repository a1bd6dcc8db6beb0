/*
 * Checks that ReceiveBuffer keeps only data bytes for pop, takes the two flow-control bytes out to
 * switch sendingHeld on and off, and, when full, counts the bytes it drops while still acting on
 * flow control.
 */
#include "serial/receive_buffer.h"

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
  // As the cases show, 0x13 holds and 0x11 releases, the last one seen winning, so 0x13 0x13 0x11
  // ends released; NUL and ESC pass as data.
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
  // With capacity 4, abcd fit, e and f are counted as dropped, and the final 0x11 still clears the
  // hold set at the start.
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

}  // namespace
}  // namespace quorvan
