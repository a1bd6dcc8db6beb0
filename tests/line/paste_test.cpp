// A paste larger than the line's receive buffer, read as the door reads keys while it also
// checks the carrier and sends between keys: every byte reaches the door and none is
// dropped, because each layer of the line takes from the one below only what its buffer
// can hold (the connection, from the kernel). On a
// telnet connection a command among the paste (a window-size report near the buffer's
// edge) is never cut, so no later key is swallowed.
#include <gtest/gtest.h>
#include <poll.h>

#include <memory>
#include <string>

#include "line/connection_line.h"
#include "line/flow_control_line.h"
#include "line/line_factory.h"
#include "line/telnet_line.h"
#include "platform/environment.h"
#include "testing/fake_environment.h"
#include "tests/line/line_test_support.h"

namespace quorvan {
namespace {

using namespace std::string_literals;
using testing::readSome;
using testing::SocketPair;
using testing::writeAll;

using testing::kTelnetOffer;

// 8000 keys of a paste (letters and digits, and an ENTER every 100) and a final ENTER, as
// the caller typed them.
std::string pasteKeys() {
  std::string keys;
  for (int i = 0; i < 8000; ++i)
    keys += i % 100 == 99 ? '\r' : static_cast<char>('0' + i % 43);
  return keys + "\r";
}

// Reads keys as the door's loop does: a key, then now and then a carrier check or some
// output (each of which reads from the connection too), until `count` keys came or the
// line stays quiet.
std::string readKeys(CallerLine& line, std::size_t count) {
  std::string got;
  for (int quiet = 0; got.size() < count && quiet < 50;) {
    if (!line.waiting()) {
      pollfd p{line.pollFd(), POLLIN, 0};
      quiet += ::poll(&p, 1, 20) <= 0 ? 1 : 0;
      continue;
    }
    got += static_cast<char>(line.read().value_or('?'));
    if (got.size() % 7 == 0)
      line.noCarrier();
    if (got.size() % 97 == 0)
      line.send("*");
  }
  return got;
}

TEST(Paste, NothingIsDroppedOnARawLine) {
  SocketPair pair;
  auto inner = std::make_unique<ConnectionLine>(LineLimits{}, pair.door.get(), pair.door.get());
  ConnectionLine* raw = inner.get();
  FlowControlLine line(std::move(inner), LineLimits{});
  ASSERT_TRUE(line.open({.comPort = 1, .lineKind = LineKind::kInheritedConnection}).opened);
  const std::string keys = pasteKeys();
  writeAll(pair.peer.get(), keys);
  const std::string got = readKeys(line, keys.size());
  EXPECT_EQ(got.size(), keys.size());
  EXPECT_TRUE(got == keys);
  EXPECT_EQ(raw->droppedBytes(), 0u);
  EXPECT_EQ(line.droppedBytes(), 0u);
}

TEST(Paste, ACommandNearTheBufferEdgeSwallowsNoKey) {
  const std::string keys = pasteKeys();
  // The window-size report at every offset around the receive buffer's size.
  for (std::size_t at = 3990; at <= 4100; at += 11) {
    SocketPair pair;
    // A buffer that is no multiple of the line's reads, as a kernel's reads may fall.
    LineLimits limits{.receiveCapacity = 4000};
    auto inner = std::make_unique<ConnectionLine>(limits, pair.door.get(), pair.door.get());
    ConnectionLine* raw = inner.get();
    auto layer = std::make_unique<TelnetLine>(std::move(inner));
    TelnetLine* telnet = layer.get();
    FlowControlLine line(std::move(layer), limits);
    ASSERT_TRUE(
        line.open({.comPort = 1, .lineKind = LineKind::kInheritedConnection, .telnet = true})
            .opened);
    std::string wire;
    for (char c : keys)
      wire += c == '\r' ? "\r\0"s : std::string(1, c);
    wire.insert(at, "\xff\xfa\x1f\x00\x51\x00\x19\xff\xf0"s);
    writeAll(pair.peer.get(), wire);
    const std::string got = readKeys(line, keys.size());
    EXPECT_EQ(got.size(), keys.size()) << "report at byte " << at;
    EXPECT_TRUE(got == keys) << "report at byte " << at;
    EXPECT_EQ(raw->droppedBytes(), 0u);
    EXPECT_EQ(line.droppedBytes(), 0u);
    EXPECT_EQ(telnet->commandsConsumed(), 1u);
  }
}

// The idle caller's refresh closes and opens the line again: the offer is not repeated.
TEST(Paste, TheFactoryOffersOncePerConnection) {
  FakeEnvironment environment;
  SocketPair pair;
  auto line = makeCallerLine(environment);
  LineOptions options{.comPort = 1,
                      .lineKind = LineKind::kInheritedConnection,
                      .inheritedFd = pair.door.get(),
                      .telnet = true};
  ASSERT_TRUE(line->open(options).opened);
  line->close();
  ASSERT_TRUE(line->open(options).opened);
  line->send("k");
  EXPECT_EQ(readSome(pair.peer.get(), kTelnetOffer.size() + 1, std::chrono::milliseconds(500)),
            kTelnetOffer + "k");
}

}  // namespace
}  // namespace quorvan
