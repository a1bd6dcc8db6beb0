#include "dropformats/door_sys.h"

#include <gtest/gtest.h>

#include "display/status_line.h"
#include "platform/files.h"
#include "tests/handoff/drop_rig.h"
#include "tests/handoff/text_fixtures.h"

namespace quorvan {
namespace {

using testing::crlfLines;
using testing::DropRig;
using testing::fullDoorSys;

TEST(DoorSys, PortLineDecidesALocalCall) {
  struct Case {
    const char* line1;
    int comPort;
    const char* speed;
    const char* writtenBack;
  };
  const Case cases[] = {{"COM2:", 2, "9600", "COM2:"},  {"COM0:", 0, "LOCAL", "COM0:"},
                        {"local", 0, "LOCAL", "COM0:"}, {"Local", 0, "LOCAL", "COM0:"},
                        {"COM16", 0, "LOCAL", "COM16"}, {"COM15", 15, "9600", "COM15"},
                        {"COM", 0, "LOCAL", "COM"}};
  for (const auto& c : cases) {
    DropRig rig;
    rig.dir.write("door.sys", crlfLines({c.line1, "9600"}));
    rig.configure("door.sys");
    ASSERT_TRUE(rig.start()) << c.line1;
    EXPECT_EQ(rig.caller().comPort, c.comPort) << c.line1;
    EXPECT_EQ(rig.caller().connectSpeed, c.speed) << c.line1;
    EXPECT_EQ(rig.caller().localMode, std::string(c.speed) == "LOCAL") << c.line1;
    ASSERT_TRUE(rig.writeBack());
    EXPECT_TRUE(
        rig.dir.read("door.sys").starts_with(std::string(c.writtenBack) + "\r\n9600\r\n0\r\n0\r\n"))
        << c.line1;
  }
}

TEST(DoorSys, GraphicsAndDisplayLines) {
  struct Case {
    const char* line20;
    const char* mode;
    int colour;
  };
  const Case cases[] = {
      {"gr", "GR", true}, {"NG", "NG", false}, {"  RIP  ", "RIP", true}, {"", "", false}};
  for (const auto& c : cases) {
    DropRig rig;
    std::vector<std::string> lines(20, "");
    lines[0] = "COM1:";
    lines[19] = c.line20;
    rig.dir.write("DOOR.SYS", crlfLines(lines));
    rig.configure("DOOR.SYS");
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(rig.caller().graphicsMode, c.mode);
    EXPECT_EQ(rig.caller().colourOn, c.colour);
    EXPECT_FALSE(rig.caller().localDisplay);  // line 6 empty
  }
}

// 32 lines, 33 when the BBS gave line 33 but not 34, 52 when it gave both.
TEST(DoorSys, WrittenBackWith32Or33Or52Lines) {
  struct Case {
    int linesRead;
    const char* line33;
    const char* line34;
    int linesWritten;
  };
  const Case cases[] = {{31, "", "", 32},   {32, "", "", 32},  {33, "x", "", 33}, {40, "x", "", 33},
                        {52, "x", "y", 52}, {52, "", "y", 32}, {34, "x", "y", 52}};
  for (const auto& c : cases) {
    DropRig rig;
    std::vector<std::string> lines(static_cast<std::size_t>(c.linesRead), "");
    lines[0] = "COM1:";
    if (c.linesRead >= 33)
      lines[32] = c.line33;
    if (c.linesRead >= 34)
      lines[33] = c.line34;
    rig.dir.write("DOOR.SYS", crlfLines(lines));
    rig.configure("DOOR.SYS");
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.writeBack());
    std::string back = rig.dir.read("DOOR.SYS");
    // Every written line ends in CRLF, so counting '\n' counts lines.
    EXPECT_EQ(std::count(back.begin(), back.end(), '\n'), c.linesWritten) << c.linesRead;
  }
}

TEST(DoorSys, EmptyLogonTimeIsTheDoorsStart) {
  DropRig rig(WallTime{1994, 12, 13, 21, 7, 30});
  rig.dir.write("DOOR.SYS", crlfLines({"COM1:", "2400"}));
  rig.configure("DOOR.SYS");
  ASSERT_TRUE(rig.start());
  EXPECT_EQ(rig.caller().logonTime, "21:07");
  // 21 * 60 + 7 = 1267; the clock's 30 seconds are dropped.
  EXPECT_EQ(rig.caller().logonMinute, 21 * 60 + 7);
  ASSERT_TRUE(rig.writeBack());
  // Only 32 lines go back, so the logon time does not show; the date reshaping of an
  // empty line gives "--".
  std::string back = rig.dir.read("DOOR.SYS");
  EXPECT_NE(back.find("\r\n--\r\n"), std::string::npos);
}

TEST(DoorSys, LogonTimeGoesBackInLine44OfAFullFile) {
  DropRig rig(WallTime{1994, 12, 13, 21, 7, 30});
  auto lines = fullDoorSys();
  lines[43] = "";
  rig.dir.write("DOOR.SYS", crlfLines(lines));
  rig.configure("DOOR.SYS");
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.writeBack());
  auto back = splitLines(rig.dir.read("DOOR.SYS"));
  ASSERT_EQ(back.size(), 52u);
  EXPECT_EQ(back[43], "21:07");
  EXPECT_EQ(back[17], "3600");  // line 18 as read
}

// The write-back takes the minutes left as the status line last worked them out.
TEST(DoorSys, TenMinutesInTheDoorComeOffLine19) {
  DropRig rig(WallTime{1994, 12, 13, 10, 0, 0});
  rig.dir.write("DOOR.SYS", crlfLines(fullDoorSys()));
  rig.configure("DOOR.SYS");
  ASSERT_TRUE(rig.start());
  rig.s().visitClock.startAt(600);
  rig.clock.advance(std::chrono::minutes(10));
  drawStatusLine(rig.s());
  ASSERT_TRUE(rig.writeBack());
  auto back = splitLines(rig.dir.read("DOOR.SYS"));
  EXPECT_EQ(back[18], "50");
  EXPECT_EQ(back[17], "3600");
}

}  // namespace
}  // namespace quorvan

namespace quorvan {
namespace {

// An end-of-file byte inside a field is part of it: the lines after it are read, and the
// write-back keeps them (it once blanked them, security level and time included).
TEST(DoorSys, AnEndOfFileByteInsideANameEndsNothing) {
  DropRig rig;
  auto lines = fullDoorSys();
  lines[9] =
      "JOHN\x1a"
      "DOE";
  // The trailing 0x1A after the last CRLF adds no line: the write-back below still has exactly 52.
  rig.dir.write("DOOR.SYS", testing::crlfLines(lines) + "\x1a");
  rig.configure("DOOR.SYS");
  ASSERT_TRUE(rig.start());
  EXPECT_EQ(rig.caller().userName,
            "JOHN\x1a"
            "DOE");
  EXPECT_EQ(rig.caller().securityLevel, 100);
  EXPECT_EQ(rig.caller().minutesAllowed, 60);
  ASSERT_TRUE(rig.writeBack());
  auto back = splitLines(rig.dir.read("DOOR.SYS"));
  ASSERT_EQ(back.size(), 52u);
  EXPECT_EQ(back[9],
            "JOHN\x1a"
            "DOE");
  EXPECT_EQ(back[13], "SECRET");
  EXPECT_EQ(back[14], "100");
  EXPECT_EQ(back[11], "217-555-1212");
}

}  // namespace
}  // namespace quorvan
