// The carrier watch: how a lost carrier or a hang-up signal ends the session.
#include "visit/carrier.h"

#include <gtest/gtest.h>

#include "display/display.h"
#include "platform/signals.h"
#include "session/session_end.h"
#include "tests/support/rig.h"
#include "visit/end.h"
#include "visit/visit_wait.h"

namespace quorvan {
namespace {

class CarrierWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    setHangupSignalled(false);
    rig.remoteCaller();
    // A DOOR.SYS session, so that the write-back leaves a file to look at.
    rig.config().dropFilePath = rig.dir.file("DOOR.SYS");
    rig.s().drop.path = rig.dir.file("DOOR.SYS");
    rig.caller().dropFormat = DropFormat::kDoorSys;
    rig.s().life.armCarrierWatch();
  }
  void TearDown() override { setHangupSignalled(false); }

  // Runs `body`; true when it ended the session with exit code 0.
  template <typename Body>
  bool endsSession(Body body) {
    try {
      body();
    } catch (const SessionEnd& end) {
      return end.exitCode == 0;
    }
    return false;
  }
  void show(const std::string& text) {
    DisplayArgs args{.text = text, .row = 3, .column = 1};
    displayText(rig.s().output, args);
  }
  std::string localRow(int row) { return rig.s().output.local().rowText(row); }

  testing::Rig rig;
};

TEST_F(CarrierWatch, LossFoundWhileDrawingEndsTheSessionAtTheNextWait) {
  rig.line.dropCarrierAfter(4);
  EXPECT_TRUE(endsSession([&] {
    show("a frame of play");
    show("and the rest of the frame");  // a send never ends the visit
    waitOnce(rig.s(), rig.clock.monoNow() + std::chrono::milliseconds(75));
    ADD_FAILURE() << "the session went on after the carrier was lost";
  }));
  EXPECT_TRUE(rig.s().life.writtenBack());
  EXPECT_TRUE(rig.dir.exists("DOOR.SYS"));
  EXPECT_EQ(localRow(10).substr(19, 30), "Carrier lost ... Loading Test ");
  EXPECT_FALSE(rig.line.isOpen());  // closed, not hung up
  EXPECT_EQ(rig.line.closes, 1);
  // Nothing of the local message went to the caller.
  EXPECT_EQ(rig.line.sent().find("Carrier"), std::string::npos);
}

TEST_F(CarrierWatch, WithTheLocalDisplayOffNothingIsShownButTheSessionStillEnds) {
  rig.s().output.setLocalDisplay(false);
  rig.line.dropCarrier();
  rig.line.waiting();  // the poll that finds the carrier gone raises the event
  EXPECT_TRUE(endsSession([&] { checkPoint(rig.s()); }));
  EXPECT_TRUE(rig.dir.exists("DOOR.SYS"));
  EXPECT_EQ(localRow(10).find("Carrier"), std::string::npos);
}

TEST_F(CarrierWatch, HangupSignalEndsTheSessionLikeALostCarrier) {
  setHangupSignalled(true);
  EXPECT_TRUE(endsSession([&] { checkPoint(rig.s()); }));
  EXPECT_TRUE(rig.dir.exists("DOOR.SYS"));
  EXPECT_NE(localRow(10).find("Carrier lost ..."), std::string::npos);
}

TEST_F(CarrierWatch, SwitchedOffTheEventWaitsUntilItIsOnAgain) {
  rig.s().life.switchCarrierWatch(false);
  setHangupSignalled(true);
  EXPECT_FALSE(endsSession([&] { checkPoint(rig.s()); }));
  rig.s().life.switchCarrierWatch(true);
  EXPECT_TRUE(endsSession([&] { checkPoint(rig.s()); }));
}

// The goodbye has no wait in it: a line lost during it ends nothing early, and the visit
// ends once, with the drop file written back and the line let go.
TEST_F(CarrierWatch, LossDuringTheGoodbyeLinesStillEndsOnce) {
  rig.line.dropCarrierAfter(10);
  EXPECT_TRUE(endsSession([&] { endVisit(rig.s(), GoodbyeLines::kSay); }));
  EXPECT_TRUE(rig.dir.exists("DOOR.SYS"));
  EXPECT_FALSE(rig.s().life.carrierHandlerRunning());
  EXPECT_EQ(rig.line.sent().find("reloads"), std::string::npos);  // the line took no more
  bool sysopSawItAll = false;
  for (int row = 1; row <= 23; ++row)
    sysopSawItAll = sysopSawItAll || localRow(row).find("reloads") != std::string::npos;
  EXPECT_TRUE(sysopSawItAll);
  EXPECT_EQ(rig.line.closes, 1);
}

TEST_F(CarrierWatch, OnceTheWriteBackHasBegunNothingInterruptsIt) {
  rig.s().life.takeWriteBack();
  setHangupSignalled(true);
  rig.line.dropCarrier();
  rig.line.waiting();
  EXPECT_FALSE(endsSession([&] { checkPoint(rig.s()); }));
}

TEST_F(CarrierWatch, LocalSessionHasNoCarrierWatchButHonoursAHangupSignal) {
  testing::Rig local;
  local.localSession();
  local.line.dropCarrier();
  local.line.waiting();
  EXPECT_FALSE(endsSession([&] { checkPoint(local.s()); }));
  setHangupSignalled(true);
  bool ended = false;
  try {
    checkPoint(local.s());
  } catch (const SessionEnd& end) {
    ended = end.exitCode == 0;
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(local.s().output.local().rowText(10).find("Carrier"), std::string::npos);
}

}  // namespace
}  // namespace quorvan
