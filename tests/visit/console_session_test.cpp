// A whole visit's worth of the sysop's console: the door started from a configuration
// file and a DOOR.SYS, the sysop's keys pressed while a prompt waits, and the drop file
// the door writes back at the end.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "testing/crlf_lines.h"
#include "tests/visit/visit_fixture.h"
#include "visit/start.h"

namespace quorvan::testing {
namespace {

class ConsoleSessionTest : public DoorTest {
 protected:
  void SetUp() override {
    std::vector<std::string> door(52, "");
    door[0] = "COM1:";
    door[1] = "2400";
    door[3] = "1";
    door[4] = "2400";
    door[5] = "Y";  // local display
    door[6] = "N";  // printer
    door[7] = "N";  // page bell
    door[8] = "N";  // caller alarm
    door[9] = "JOHN DOE";
    door[14] = "50";  // security level
    door[15] = "3";
    door[16] = "12-01-94";
    door[18] = "60";  // minutes allowed
    door[19] = "GR";
    door[43] = "09:30";  // logon time
    rig.dir.write("DOOR.SYS", crlfLines(door));
    rig.dir.write("door.cfg", crlfLines({rig.dir.file("DOOR.SYS"), "Test BBS", "Sam", "Sysop"}));
    startVisit(s(), {rig.dir.file("door.cfg")}, {});
    rig.line.takeSent();
  }

  std::vector<std::string> writtenBack() { return splitLines(rig.dir.read("DOOR.SYS")); }

  void prompt() {
    InputArgs args = question();
    args.timeout = 0;
    input(args);
  }
};

TEST_F(ConsoleSessionTest, SysopKeysAreWrittenBackIntoTheDropFile) {
  ASSERT_EQ(rig.caller().dropFormat, DropFormat::kDoorSys);
  ASSERT_FALSE(rig.caller().localMode);
  const Key up = Key::named(Key::Kind::kUp);
  const Key keys[] = {up, up, up, Key::function(3), Key::named(Key::Kind::kRight)};
  for (int i = 0; i < 5; ++i) {
    const Key key = keys[i];
    at(milliseconds(500 + 1000 * i), [this, key] { rig.console.press(key); });
  }
  at(milliseconds(70'500), [this] {
    // A minute in the door, fifteen minutes given.
    EXPECT_EQ(rig.s().visitClock.figuresNow().minutesLeft, 60 + 15 - 1);
    EXPECT_NE(s().output.local().rowText(25).find(" 74"), std::string::npos)
        << s().output.local().rowText(25);
    rig.console.press(Key::function(8));
  });
  EXPECT_TRUE(ends([&] { prompt(); }));
  EXPECT_NE(rig.line.sent().find("Thank you for using"), std::string::npos);
  auto back = writtenBack();
  ASSERT_GE(back.size(), 20u);
  EXPECT_EQ(back[18], "74");  // minutes left
  EXPECT_EQ(back[6], "Y");    // printer toggled on
  EXPECT_EQ(back[14], "51");  // security level
}

TEST_F(ConsoleSessionTest, IdleCallerIsPutOutAfterFiveMinutes) {
  auto timeout = whenSent("Keyboard timeout after 5.0 minutes . . .", 320);
  EXPECT_TRUE(ends([&] { prompt(); }));
  EXPECT_GE(*timeout, 301.0);
  EXPECT_LE(*timeout, 302.0);
  EXPECT_NE(rig.line.sent().find("Thank you for using"), std::string::npos);
  auto back = writtenBack();
  ASSERT_GE(back.size(), 20u);
  EXPECT_EQ(back[18], "55");  // five minutes used
}

TEST_F(ConsoleSessionTest, LocalDisplaySwitchIsWrittenBack) {
  at(milliseconds(500), [this] { rig.console.press(Key::function(9)); });
  at(milliseconds(1500), [this] { rig.console.press(Key::function(8)); });
  EXPECT_TRUE(ends([&] { prompt(); }));
  EXPECT_EQ(writtenBack()[5], "N");
}

}  // namespace
}  // namespace quorvan::testing
