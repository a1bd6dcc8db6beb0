// The visit's one wait on the fake clock: pauses counted in the old timer's units, a
// pause the sysop's key ends, and what a lost caller does to a wait and to output.
#include "visit/visit_wait.h"

#include <gtest/gtest.h>

#include "platform/signals.h"
#include "session/session.h"
#include "session/session_end.h"
#include "tests/support/rig.h"
#include "visit/carrier.h"

namespace quorvan {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Two pause units of 18 / 18.2065 s, truncated to whole nanoseconds.
constexpr nanoseconds kTwoUnits{1'977'315'793};

class PauseTest : public ::testing::Test {
 protected:
  ~PauseTest() override { setHangupSignalled(false); }
  testing::Rig rig;
};

TEST_F(PauseTest, ZeroReturnsAtOnce) {
  pause(rig.s(), pauseUnits(0));
  pause(rig.s(), pauseUnits(-3));
  pauseOrSysopKey(rig.s(), pauseUnits(0));
  EXPECT_EQ(rig.clock.monoNow(), nanoseconds{0});
}

// The lengths every pause has always had, to the nanosecond (count x 18 / 18.2065 s,
// truncated): the pause lengths must not drift by a rounding.
TEST(PauseUnits, LengthsToTheNanosecond) {
  struct Case {
    int count;
    long long nanoseconds;
  };
  const Case cases[] = {{1, 988'657'896},        {2, 1'977'315'793},          {3, 2'965'973'690},
                        {4, 3'954'631'587},      {5, 4'943'289'484},          {30, 29'659'736'907},
                        {1000, 988'657'896'904}, {50'000, 49'432'894'845'247}};
  for (const Case& c : cases)
    EXPECT_EQ(pauseUnits(c.count), nanoseconds{c.nanoseconds}) << c.count << " units";
}

TEST_F(PauseTest, TwoUnitsRunTheirLength) {
  pause(rig.s(), pauseUnits(2));
  EXPECT_EQ(rig.clock.monoNow(), kTwoUnits);
  EXPECT_NEAR(static_cast<double>(kTwoUnits.count()) / 1e9, 1.977, 0.001);
  EXPECT_EQ(pauseUnits(2), kTwoUnits);
  EXPECT_GE(rig.console.presents, 1);  // the sysop sees the screen during the pause
}

TEST_F(PauseTest, KeysDoNotEndAPlainDelay) {
  rig.clock.after(milliseconds(300), [this] { rig.console.type("x"); });
  pause(rig.s(), pauseUnits(2));
  EXPECT_EQ(rig.clock.monoNow(), kTwoUnits);
  EXPECT_EQ(rig.console.keys.size(), 1u);
}

TEST_F(PauseTest, HangUpDuringADelayEndsTheSession) {
  rig.remoteCaller();
  rig.s().life.armCarrierWatch();
  rig.clock.after(milliseconds(500), [] { setHangupSignalled(true); });
  EXPECT_THROW(pause(rig.s(), pauseUnits(30)), SessionEnd);
  EXPECT_TRUE(rig.s().life.carrierHandlerRunning());
  // The session end has pauses of its own, but the 30 units were cut short.
  EXPECT_LT(rig.clock.monoNow(), pauseUnits(10));
}

TEST_F(PauseTest, LocalKeyEndsTheWaitAndIsConsumed) {
  rig.clock.after(milliseconds(500), [this] { rig.console.type("q"); });
  pauseOrSysopKey(rig.s(), pauseUnits(2));
  EXPECT_EQ(rig.clock.monoNow(), milliseconds(500));
  EXPECT_TRUE(rig.console.keys.empty());
}

TEST_F(PauseTest, WithoutAKeyTheWaitRunsItsLength) {
  pauseOrSysopKey(rig.s(), pauseUnits(2));
  EXPECT_EQ(rig.clock.monoNow(), kTwoUnits);
}

TEST_F(PauseTest, PendingKeyEndsTheWaitAtOnce) {
  rig.console.type("q");
  pauseOrSysopKey(rig.s(), pauseUnits(2));
  EXPECT_EQ(rig.clock.monoNow(), nanoseconds{0});
  EXPECT_TRUE(rig.console.keys.empty());
}

}  // namespace
}  // namespace quorvan
