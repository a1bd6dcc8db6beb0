// The real door on a slow line: a socket pair whose caller takes the door's bytes no faster
// than a modem would, through buffers of a few KB. The opening pages go at full speed (a
// test has no minutes to spare); play runs on the slow line, whether the drop file names
// its speed or names a faster port speed. The caller's screen must stay whole (one turret
// on the ground row, the timer in its place), the another-mission prompt must arrive whole
// after play, and the visit must end as any visit does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/throttled_caller.h"
#include "game/visit.h"

namespace quorvan::e2e {
namespace {

using bench::SteadyClock;
using bench::ThrottledCaller;
using namespace std::chrono_literals;

// Takes what the line carries until `done` says so or `limit` passes.
template <typename Done>
bool pumpUntil(ThrottledCaller& caller, Done done, std::chrono::milliseconds limit) {
  const auto deadline = SteadyClock::now() + limit;
  while (!done()) {
    if (!caller.open() || SteadyClock::now() >= deadline)
      return done();
    pollfd line{caller.fd(), POLLIN, 0};
    ::poll(&line, 1, static_cast<int>(ThrottledCaller::kTick.count()));
    caller.take(SteadyClock::now());
  }
  return true;
}

bool rowHas(const ThrottledCaller& caller, int row, const std::string& text) {
  return caller.screen().rowText(row).find(text) != std::string::npos;
}

struct Line {
  const char* name;
  int dropFileSpeed;  // what DOOR.SYS names
  int lineSpeed;      // what the line carries in play
};

class SlowLine : public ::testing::TestWithParam<Line> {};

TEST_P(SlowLine, PlayKeepsTheCallersScreenWholeAndTheVisitEndsAsAnyVisit) {
  const Line& c = GetParam();
  {
    ThrottledCaller caller(0);
    ASSERT_TRUE(caller.start(QUORVAN_BINARY, c.dropFileSpeed, "slow"));
    // The opening's three pauses.
    std::size_t answered = 0;
    for (int pause = 0; pause < 3; ++pause) {
      ASSERT_TRUE(pumpUntil(
          caller,
          [&] { return caller.received().find("to Continue", answered) != std::string::npos; },
          20s));
      answered = caller.received().find("to Continue", answered) + 1;
      caller.type("\r");
    }
    // Play starts when the turret shows; from then on the line is slow.
    ASSERT_TRUE(pumpUntil(
        caller, [&] { return rowHas(caller, 23, "\xCE"); }, 20s));
    caller.setBitsPerSecond(c.lineSpeed);
    const auto playEnd = SteadyClock::now() + 4s;
    int key = 0;
    while (SteadyClock::now() < playEnd) {
      pumpUntil(
          caller, [] { return false; }, 400ms);
      caller.type(key++ % 2 == 0 ? ">" : "<");
    }
    caller.type("Q");
    ASSERT_TRUE(pumpUntil(
        caller, [&] { return rowHas(caller, 8, kAnotherGameQuestion); }, 30s))
        << caller.screen().rowText(8);
    // Whole: the ground row holds one turret, armed, and nothing of the turrets drawn
    // before it; the timer's label stands on row 1.
    const std::string ground = caller.screen().rowText(23);
    const std::size_t gun = ground.find('\xCE');
    ASSERT_NE(gun, std::string::npos) << ground;
    EXPECT_EQ(ground.find('\xCE', gun + 1), std::string::npos) << ground;
    EXPECT_EQ(ground.substr(gun - 1, 3), "\xDD\xCE\xDE") << ground;
    EXPECT_EQ(ground.find('\xDD'), gun - 1) << ground;
    EXPECT_TRUE(rowHas(caller, 1, "Time:")) << caller.screen().rowText(1);
    caller.setBitsPerSecond(0);
    caller.type("N");
    ASSERT_TRUE(pumpUntil(
        caller,
        [&] {
          return rowHas(caller, 10, kHighScoreQuestion) ||
                 caller.received().find(kHighScoreQuestion) != std::string::npos;
        },
        20s));
    caller.type("N");
    ASSERT_TRUE(pumpUntil(
        caller, [&] { return !caller.open(); }, 30s));
    EXPECT_NE(caller.received().find("and Returning You To:"), std::string::npos);
    const int status = caller.reap(10s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

// The rows 2-21 where the caller's screen shows a torpedo cell (0 when none shows).
int torpedoRowShown(const ThrottledCaller& caller) {
  for (int row = 2; row <= 21; ++row) {
    if (caller.screen().rowText(row).find('\xBA') != std::string::npos)
      return row;
  }
  return 0;
}

// At 2400 bps a caller who holds the turret still and fires sees the torpedo climb: each
// shot shows on several rows, each higher than the one before.
TEST(SlowLineTorpedo, AtTwentyFourHundredACallerSeesTheTorpedoClimb) {
  ThrottledCaller caller(0);
  ASSERT_TRUE(caller.start(QUORVAN_BINARY, 2400, "climb"));
  std::size_t answered = 0;
  for (int pause = 0; pause < 3; ++pause) {
    ASSERT_TRUE(pumpUntil(
        caller,
        [&] { return caller.received().find("to Continue", answered) != std::string::npos; }, 20s));
    answered = caller.received().find("to Continue", answered) + 1;
    caller.type("\r");
  }
  ASSERT_TRUE(pumpUntil(
      caller, [&] { return rowHas(caller, 23, "\xCE"); }, 20s));
  caller.setBitsPerSecond(2400);
  // The level's first screen drains before the first shot.
  pumpUntil(
      caller, [] { return false; }, 3s);
  // The gun on the ground row shows armed while no torpedo flies.
  auto armed = [&] { return rowHas(caller, 23, "\xCE"); };
  int shotsSeenClimbing = 0;
  for (int shot = 0; shot < 3; ++shot) {
    // The last shot is over on the caller's screen before the next is fired.
    ASSERT_TRUE(pumpUntil(
        caller, [&] { return armed() && torpedoRowShown(caller) == 0; }, 10s))
        << "shot " << shot;
    caller.type(" ");
    ASSERT_TRUE(pumpUntil(
        caller, [&] { return !armed(); }, 5s))
        << "shot " << shot;
    // The rows the torpedo shows on until the gun is armed again, each higher than the last.
    std::vector<int> rows;
    bool climbing = true;
    pumpUntil(
        caller,
        [&] {
          if (const int row = torpedoRowShown(caller);
              row != 0 && (rows.empty() || rows.back() != row)) {
            climbing = climbing && (rows.empty() || row < rows.back());
            rows.push_back(row);
          }
          return armed();
        },
        5s);
    EXPECT_TRUE(climbing) << "shot " << shot;
    shotsSeenClimbing += climbing && rows.size() >= 3 ? 1 : 0;
  }
  EXPECT_GE(shotsSeenClimbing, 2);
  caller.setBitsPerSecond(0);
  caller.type("Q");
  ASSERT_TRUE(pumpUntil(
      caller, [&] { return rowHas(caller, 8, kAnotherGameQuestion); }, 30s));
  caller.type("N");
  ASSERT_TRUE(pumpUntil(
      caller, [&] { return caller.received().find(kHighScoreQuestion) != std::string::npos; },
      20s));
  caller.type("N");
  ASSERT_TRUE(pumpUntil(
      caller, [&] { return !caller.open(); }, 30s));
  const int status = caller.reap(10s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

INSTANTIATE_TEST_SUITE_P(Lines, SlowLine,
                         ::testing::Values(Line{"SpeedNamed", 2400, 2400},
                                           Line{"PortSpeedNamed", 38400, 9600}),
                         [](const ::testing::TestParamInfo<Line>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace quorvan::e2e
