#include "line/receive_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvan {
namespace {

std::string drain(ReceiveBuffer& buffer) {
  std::string out;
  while (const std::optional<std::uint8_t> byte = buffer.pop())
    out += static_cast<char>(*byte);
  return out;
}

// Every byte value is a byte: NUL, XON, XOFF and IAC are kept as they came.
TEST(ReceiveBuffer, KeepsEveryByteValueInOrder) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  ReceiveBuffer buffer(256);
  buffer.keep(all);
  EXPECT_EQ(drain(buffer), all);
  EXPECT_EQ(buffer.dropped(), 0u);
  EXPECT_EQ(buffer.pop(), std::nullopt);  // nothing waits: none at once
}

TEST(ReceiveBuffer, DropsAndCountsWhatIsKeptBeyondCapacity) {
  ReceiveBuffer buffer(4);
  buffer.keep("abcdef");
  EXPECT_TRUE(buffer.full());
  EXPECT_EQ(buffer.dropped(), 2u);
  EXPECT_EQ(drain(buffer), "abcd");
  buffer.reset();
  EXPECT_EQ(buffer.dropped(), 0u);
}

// The lines read at most room(): what they take then is never dropped.
TEST(ReceiveBuffer, RoomIsWhatCanBeTakenWithoutDropping) {
  ReceiveBuffer buffer(8);
  EXPECT_EQ(buffer.room(), 8u);
  buffer.keep("abcde");
  EXPECT_EQ(buffer.room(), 3u);
  buffer.keep("\x13xy");  // a 19 is a byte like any other here
  EXPECT_EQ(buffer.room(), 0u);
  EXPECT_TRUE(buffer.full());
  EXPECT_EQ(buffer.dropped(), 0u);
  buffer.pop();
  EXPECT_EQ(buffer.room(), 1u);
  buffer.clear();
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(buffer.room(), 8u);
}

}  // namespace
}  // namespace quorvan
