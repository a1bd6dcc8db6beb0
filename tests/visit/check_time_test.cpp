#include "visit/check_time.h"

#include <gtest/gtest.h>

#include "visit/carrier.h"
#include "tests/visit/visit_fixture.h"

namespace quorvan::testing {
namespace {

using CheckTimeTest = DoorTest;

TEST(KeyboardTimeoutText, MinutesAndUnpaddedHundredths) {
  const std::pair<int, const char*> cases[] = {
      {300, "Keyboard timeout after 5.0 minutes . . ."},
      {90, "Keyboard timeout after 1.50 minutes . . ."},
      {65, "Keyboard timeout after 1.8 minutes . . ."},
      {60, "Keyboard timeout after 1.0 minutes . . ."},
      {119, "Keyboard timeout after 1.98 minutes . . ."},
      {3600, "Keyboard timeout after 60.0 minutes . . ."},
  };
  for (const auto& [limit, text] : cases)
    EXPECT_EQ(keyboardTimeoutText(limit), text) << limit;
}

TEST(SecondsOfDay, FromTheWallClock) {
  Rig rig(WallTime{1994, 12, 13, 23, 59, 58});
  EXPECT_EQ(secondsOfDayNow(rig.s().platform.clock), 86398);
  rig.clock.advance(std::chrono::seconds(3));
  EXPECT_EQ(secondsOfDayNow(rig.s().platform.clock), 1);
}

TEST_F(CheckTimeTest, ShortInactivityLimitCountsAs300) {
  rig.config().inactivityLimit = 30;
  s().visitClock.noteKeyAt(secondsOfDayNow(s().platform.clock) - 100);
  EXPECT_FALSE(ends([&] { checkTimeLimits(s()); }));
  s().visitClock.noteKeyAt(secondsOfDayNow(s().platform.clock) - 301);
  EXPECT_TRUE(ends([&] { checkTimeLimits(s()); }));
  EXPECT_NE(rig.line.sent().find("Keyboard timeout after 5.0 minutes"), std::string::npos);
}

TEST_F(CheckTimeTest, UnsetLastKeyTimeStartsNow) {
  s().visitClock.noteKeyAt(0);
  rig.clock.advance(seconds(1000));
  EXPECT_FALSE(ends([&] { checkTimeLimits(s()); }));
  EXPECT_EQ(s().visitClock.lastKeySecond(), secondsOfDayNow(s().platform.clock));
}

TEST_F(CheckTimeTest, IdleEqualToTheLimitIsAllowed) {
  s().visitClock.noteKeyAt(secondsOfDayNow(s().platform.clock) - 300);
  EXPECT_FALSE(ends([&] { checkTimeLimits(s()); }));
  EXPECT_TRUE(rig.line.sent().empty());
}

TEST_F(CheckTimeTest, OneSecondMoreEndsWithTheTimeoutMessage) {
  s().visitClock.noteKeyAt(secondsOfDayNow(s().platform.clock) - 301);
  s().output.moveTo(5, s().output.column());
  auto goodbye = whenSent("Thank you for using", 10);
  EXPECT_TRUE(ends([&] { checkTimeLimits(s()); }));
  const std::string& sent = rig.line.sent();
  const std::string text = "Keyboard timeout after 5.0 minutes . . .";
  auto at = sent.find(text);
  ASSERT_NE(at, std::string::npos) << sent;
  // Two line ends, the line centred in light red with the beep after it, a line end.
  EXPECT_TRUE(sent.starts_with("\r\n\r\n\x1b[7;20f\x1b[1;31;40m" + text + "\x1b[0m\a\r\n")) << sent;
  auto bell = sent.find('\a', at);
  EXPECT_NE(bell, std::string::npos);
  EXPECT_LT(bell, sent.find("Thank you for using"));
  EXPECT_GE(*goodbye, 2.9);  // after a pause of three seconds
  EXPECT_LE(*goodbye, 3.25);
  // Centred on row 7.
  std::string row = rig.callerScreen().rowText(7);
  EXPECT_EQ(row.find(text), (80 - text.size()) / 2 - 1) << row;
}

TEST_F(CheckTimeTest, IdleAcrossMidnightCountsInFull) {
  Rig late(WallTime{1994, 12, 13, 23, 58, 0});
  late.remoteCaller();
  late.s().visitClock.startAt(23 * 60 + 58);
  drawStatusLine(late.s());
  late.s().visitClock.noteKeyAt(secondsOfDayNow(late.s().platform.clock));
  late.clock.advance(seconds(300));  // 00:03:00
  EXPECT_FALSE(ends([&] { checkTimeLimits(late.s()); }));
  late.clock.advance(seconds(1));
  EXPECT_TRUE(ends([&] { checkTimeLimits(late.s()); }));
  EXPECT_NE(late.line.sent().find("Keyboard timeout"), std::string::npos);
}

TEST_F(CheckTimeTest, TimeExpiresWithLessThanTwoMinutesLeft) {
  s().visitClock.noteKeyAt(secondsOfDayNow(s().platform.clock));
  rig.caller().minutesAllowed = 2;  // nothing used yet: two minutes left
  drawStatusLine(s());              // the figures recomputed
  EXPECT_FALSE(ends([&] { checkTimeLimits(s()); }));
  rig.caller().minutesAllowed = 1;
  // The check reads the figures last computed, not the clock.
  EXPECT_FALSE(ends([&] { checkTimeLimits(s()); }));
  drawStatusLine(s());
  auto goodbye = whenSent("Thank you for using", 10);
  EXPECT_TRUE(ends([&] { checkTimeLimits(s()); }));
  const std::string& sent = rig.line.sent();
  auto at = sent.find("Sorry, but your time has expired!");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(sent.find('\a', at), std::string::npos);
  EXPECT_EQ(*goodbye, 0.0);  // no pause before the goodbye
}

// Time left runs down with nothing on the sysop's screen: the status line's figures are
// recomputed at every half minute whether or not the local display shows them.
TEST_F(CheckTimeTest, TimeExpiresWithoutTheStatusLineBeingDrawn) {
  rig.caller().minutesAllowed = 3;
  rig.s().output.setLocalDisplay(false);  // nothing on the sysop's screen draws the figures
  drawStatusLine(s());
  auto expired = whenSent("Sorry, but your time has expired!", 130);
  for (int i = 1; i <= 150; ++i)
    at(milliseconds(i * 1000 + 500), [&] { rig.line.type("a"); });
  EXPECT_TRUE(ends([&] { input(InputArgs{.maxLength = 0}); }));
  EXPECT_GT(*expired, 120.0);
  EXPECT_LE(*expired, 121.0);
}

TEST_F(CheckTimeTest, MinutesAllowed999NeverExpiresWithinADay) {
  rig.caller().minutesAllowed = 999;
  for (int hour = 1; hour <= 16; ++hour) {
    rig.clock.advance(seconds(3600));
    drawStatusLine(s());
    s().visitClock.noteKeyAt(secondsOfDayNow(s().platform.clock));
    EXPECT_FALSE(ends([&] { checkTimeLimits(s()); })) << hour;
  }
}

// Three minutes allowed: the status line at 10:01:00 and 10:01:30 leaves two minutes, at
// 10:02:00 one. The check on that pass still reads two; the visit ends on the next pass,
// and the drop file is handed one minute left, as the sysop saw it.
TEST_F(CheckTimeTest, TimeRunsOutWhileThePromptWaits) {
  rig.caller().minutesAllowed = 3;
  drawStatusLine(s());
  auto expired = whenSent("Sorry, but your time has expired!", 130);
  for (int i = 1; i <= 150; ++i)
    at(milliseconds(i * 1000 + 500), [&] { rig.line.type("a"); });
  EXPECT_TRUE(ends([&] {
    InputArgs args = question();
    args.maxLength = 0;
    args.timeout = 0;
    input(args);
  }));
  EXPECT_GT(*expired, 120.0);
  EXPECT_LE(*expired, 121.0);
  const CallerRecord back = s().recordToWriteBack();
  EXPECT_EQ(back.minutesLeft, 1);
  EXPECT_EQ(back.minutesInDoor, 2);
}

// An idle caller: nothing wakes the prompt between the seconds, and the pass after the
// minute's recompute comes a second later.
TEST_F(CheckTimeTest, TimeRunsOutWhileTheCallerIsIdle) {
  rig.caller().minutesAllowed = 3;
  drawStatusLine(s());
  auto expired = whenSent("Sorry, but your time has expired!", 130);
  EXPECT_TRUE(ends([&] { input(InputArgs{.maxLength = 0, .timeout = 0}); }));
  EXPECT_GT(*expired, 120.0);
  EXPECT_LE(*expired, 121.25);
  EXPECT_EQ(s().recordToWriteBack().minutesLeft, 1);
}

// Counts the opens of the line at chosen moments of an idle prompt.
struct RefreshTally {
  int before50 = -1, after55 = -1, before110 = -1, after115 = -1, atEnd = -1;
};

RefreshTally idleFor130Seconds(DoorTest& test, Rig& rig) {
  RefreshTally tally;
  int base = rig.line.opens;
  rig.clock.at(milliseconds(49'500), [&] { tally.before50 = rig.line.opens - base; });
  rig.clock.at(milliseconds(56'500), [&] { tally.after55 = rig.line.opens - base; });
  rig.clock.at(milliseconds(109'500), [&] { tally.before110 = rig.line.opens - base; });
  rig.clock.at(milliseconds(116'500), [&] { tally.after115 = rig.line.opens - base; });
  InputArgs args = DoorTest::question();
  args.timeout = 130;
  EXPECT_TRUE(inputLine(rig.s(), args).timedOut);
  tally.atEnd = rig.line.opens - base;
  (void)test;
  return tally;
}

TEST_F(CheckTimeTest, IdleRemoteLineIsReopenedInTwoWindows) {
  RefreshTally tally = idleFor130Seconds(*this, rig);
  EXPECT_EQ(tally.before50, 0);
  EXPECT_GE(tally.after55, 2);
  EXPECT_LE(tally.after55, 3);
  EXPECT_EQ(tally.before110, tally.after55);
  EXPECT_GE(tally.after115 - tally.before110, 2);
  EXPECT_LE(tally.after115 - tally.before110, 3);
  EXPECT_EQ(tally.atEnd, tally.after115);
  EXPECT_EQ(rig.line.closes, rig.line.opens - 1);
  // Reopened as the start-up opened it, with the carrier watch back on.
  EXPECT_EQ(rig.line.lastOptions.comPort, 1);
  EXPECT_EQ(rig.line.lastOptions.flowControl, 3);
  EXPECT_TRUE(s().life.carrierWatchOn());
  EXPECT_FALSE(rig.caller().localMode);
}

TEST_F(CheckTimeTest, LocalSessionIsNeverRefreshed) {
  local();
  int opens = rig.line.opens;
  idleFor130Seconds(*this, rig);
  EXPECT_EQ(rig.line.opens, opens);
  EXPECT_TRUE(rig.caller().localMode);
}

TEST_F(CheckTimeTest, FossilGoneAtARefreshEndsTheSession) {
  rig.config().lineKind = LineKind::kInheritedConnection;
  at(milliseconds(45'000), [&] { rig.line.connectionUnusable = true; });
  auto failed = whenSent("Fossil driver not initialized!", 70);
  EXPECT_TRUE(ends([&] { idleFor130Seconds(*this, rig); }));
  EXPECT_GE(*failed, 51.5);  // the first refresh at 50 idle seconds, then 2 seconds closed
  EXPECT_LE(*failed, 53.0);
}

TEST_F(CheckTimeTest, CarrierGoneAtARefreshEndsTheSession) {
  s().visitClock.noteKeyAt(secondsOfDayNow(s().platform.clock) - 50);
  s().life.armCarrierWatch();
  rig.line.dropCarrier();
  EXPECT_TRUE(ends([&] { checkTimeLimits(s()); }));
  EXPECT_EQ(rig.line.opens, 2);  // the rig's open and the refresh
  EXPECT_EQ(rig.line.sent().find("Thank you"), std::string::npos);  // no goodbye lines
}

}  // namespace
}  // namespace quorvan::testing
