#include "session/line_pace.h"

#include <gtest/gtest.h>

#include "line/caller_line.h"

namespace quorvan {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(LinePace, TheConnectSpeedGivesBytesASecondOnEightNOne) {
  struct Case {
    const char* speed;
    std::uint32_t bytesPerSecond;
  };
  // 38400 and up are what BBSes name for the port: they tell nothing of the line.
  const Case cases[] = {{"2400", 240},
                        {"14400 BAUD", 1440},
                        {" 9600", 960},
                        {"33600", 3360},
                        {"38400", 0},
                        {"115200", 0},
                        {"300", 30},
                        {"LOCAL", 0},
                        {"", 0},
                        {"0", 0},
                        {"ARQ 2400", 0},
                        {"110", 0},
                        {"99999999999999999999", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(LinePace::bytesPerSecondOf(c.speed), c.bytesPerSecond) << '"' << c.speed << '"';
}

// At 2400 bps a 245-byte frame takes about a second to drain: nothing more goes until what
// is left fits within the horizon (150 ms is 36 bytes).
TEST(LinePace, WhatWasSentDrainsAtTheNamedSpeed) {
  LinePace pace(240, milliseconds(150), 4096);
  const MonoTime start = seconds(100);
  EXPECT_EQ(pace.room(start, std::nullopt), 36u);
  pace.noteSent(245, start);
  struct Step {
    MonoTime at;
    std::size_t draining;
    std::size_t room;
  };
  const Step steps[] = {{start, 245, 0},
                        {start + milliseconds(500), 125, 0},
                        {start + milliseconds(900), 29, 7},
                        {start + seconds(2), 0, 36}};
  for (const Step& step : steps) {
    EXPECT_EQ(pace.draining(step.at), step.draining);
    EXPECT_EQ(pace.room(step.at, std::nullopt), step.room);
  }
  // A line that fell idle drains nothing more: the first part was gone before the second.
  LinePace split(240, milliseconds(150), 4096);
  split.noteSent(100, start);
  split.noteSent(145, start + milliseconds(500));
  EXPECT_EQ(split.draining(start + milliseconds(500)), 145u);
  EXPECT_EQ(split.draining(start + milliseconds(1000)), 25u);
}

// A BBS that names the port's speed while the modem connected slower: the line's own
// count of what it still holds is the one that tells.
TEST(LinePace, TheLinesOwnCountHoldsBackWhatTheSpeedWouldAllow) {
  LinePace pace(3840, milliseconds(150), 4096);  // "38400": 576 bytes within the horizon
  const MonoTime now = seconds(5);
  struct Case {
    std::optional<std::size_t> queued;
    std::size_t room;
  };
  const Case cases[] = {{std::nullopt, 576}, {0u, 576},  {100u, 476},
                        {576u, 0},           {2000u, 0}, {CallerLine::kHeld, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(pace.room(now, c.queued), c.room) << (c.queued ? *c.queued : -1);
}

TEST(LinePace, WithNoSpeedNamedOnlyTheLineTells) {
  LinePace pace(0, milliseconds(150), 4096);
  pace.noteSent(100000, seconds(1));
  EXPECT_EQ(pace.draining(seconds(1)), 0u);
  EXPECT_EQ(pace.room(seconds(1), std::nullopt), 4096u);
  EXPECT_EQ(pace.room(seconds(1), 1000u), 3096u);
  EXPECT_EQ(pace.room(seconds(1), CallerLine::kHeld), 0u);
}

}  // namespace
}  // namespace quorvan
