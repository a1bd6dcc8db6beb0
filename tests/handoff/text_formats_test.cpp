// CALLINFO.BBS, DORINFOx.DEF, SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS and TRIBBS.SYS: the
// edges of each format (the whole round trip of each is in round_trip_test.cpp).
#include <gtest/gtest.h>

#include "dropformats/callinfo.h"
#include "dropformats/gtuser.h"
#include "platform/files.h"
#include "tests/handoff/drop_rig.h"
#include "tests/handoff/text_fixtures.h"

namespace quorvan {
namespace {

using testing::callInfo;
using testing::crlfLines;
using testing::dorInfo;
using testing::DropRig;
using testing::sfDoors;
using testing::triBbs;

// ---- CALLINFO.BBS ----

TEST(CallInfo, SpeedCodesBothWays) {
  struct Case {
    const char* code;
    const char* line28;
    const char* speed;
    const char* writtenBack;
  };
  const Case cases[] = {
      {"0", "", "2400", "0"}, {"1", "", "300", "1"},          {"2", "", "1200", "2"},
      {"3", "", "9600", "3"}, {"4", "", "19200", "4"},        {"5", "", "LOCAL", "5"},
      {"6", "", "6", "6"},    {"3", " local ", "LOCAL", "5"}, {"", "", "", ""}};
  for (const auto& c : cases) {
    DropRig rig;
    auto lines = callInfo();
    lines[1] = c.code;
    lines[27] = c.line28;
    rig.dir.write("CALLINFO.BBS", crlfLines(lines));
    rig.configure("CALLINFO.BBS");
    ASSERT_TRUE(rig.start()) << c.code;
    EXPECT_EQ(rig.caller().connectSpeed, c.speed) << c.code;
    ASSERT_TRUE(rig.writeBack());
    EXPECT_EQ(splitLines(rig.dir.read("CALLINFO.BBS"))[1], c.writtenBack) << c.code;
  }
  // A speed with no code comes back as its own text.
  EXPECT_EQ(codeOfSpeed("14400"), "14400");
}

TEST(CallInfo, PortNodeAndShortFiles) {
  DropRig rig;
  auto lines = callInfo();
  lines.resize(30);
  lines[28] = "COM0";
  lines[5] = "MONO";
  rig.dir.write("CALLINFO.BBS", crlfLines(lines));
  rig.configure("CALLINFO.BBS");
  ASSERT_TRUE(rig.start());
  EXPECT_EQ(rig.caller().comPort, 0);
  EXPECT_TRUE(rig.caller().localMode);
  EXPECT_FALSE(rig.caller().colourOn);
  EXPECT_EQ(rig.caller().nodeNumber, 1);
  ASSERT_TRUE(rig.writeBack());
  auto back = splitLines(rig.dir.read("CALLINFO.BBS"));
  ASSERT_EQ(back.size(), 36u);
  EXPECT_EQ(back[1], "5");
  for (int n : {31, 32, 33, 34, 36})
    EXPECT_EQ(back[static_cast<std::size_t>(n - 1)], "") << n;
  EXPECT_EQ(back[34], "1");
}

// ---- DORINFOx.DEF ----

TEST(DorInfo, PortSpeedColourAndNodeEdges) {
  // Each case writes a 12-line file with chosen port, speed and colour lines. The node comes from
  // the file name's digit, whatever its case, and is 1 when there is no digit.
  struct Case {
    const char* file;
    const char* line4;
    const char* line5;
    const char* line10;
    int port;
    const char* speed;
    int colour;
    int node;
  };
  // COM0 makes the speed LOCAL despite "9600 BAUD", and "2400" without BAUD reads as empty here.
  // An empty colour line counts as colour on, and " 0" as off.
  const Case cases[] = {
      {"DORINFO1.DEF", "COM0", "9600 BAUD", "2", 0, "LOCAL", true, 1},
      {"DORINFO.DEF", "COM1", "2400", "", 1, "", true, 1},
      {"dorinfo7.def", "COM4", "14400 BAUD", " 0", 4, "14400", false, 7},
  };
  for (const auto& c : cases) {
    DropRig rig;
    rig.dir.write(c.file, crlfLines({"BBS", "A", "B", c.line4, c.line5, "0", "X", "Y", "Z",
                                     c.line10, "-5", "10"}));
    rig.configure(c.file);
    ASSERT_TRUE(rig.start()) << c.file;
    EXPECT_EQ(rig.caller().comPort, c.port) << c.file;
    EXPECT_EQ(rig.caller().connectSpeed, c.speed) << c.file;
    EXPECT_EQ(rig.caller().colourOn, c.colour) << c.file;
    EXPECT_EQ(rig.caller().nodeNumber, c.node) << c.file;
    rig.s().visitClock.noteShown(TimeFigures{.minutesLeft = 0});
    ASSERT_TRUE(rig.writeBack());
    auto back = splitLines(rig.dir.read(c.file));
    ASSERT_EQ(back.size(), 12u) << c.file;  // no line 13
    EXPECT_EQ(back[3], c.port == 0 ? "COM0" : c.line4) << c.file;
    EXPECT_EQ(back[10], "-5") << c.file;
    EXPECT_EQ(back[11], " 0") << c.file;
  }
}

// ---- SFDOORS.DAT ----

TEST(SfDoors, LocalSpeedLogonTimeAndLineCount) {
  struct Case {
    const char* speed;
    const char* seconds;
    const char* line10;
    const char* logon;
    const char* speedBack;
    int ansi;
  };
  // Speeds "0" and "" both mean local and come back as "0". Seconds become hours and minutes
  // without padding: 3661 is one hour and 61 seconds, giving "1:1", and 86399 gives "23:59".
  // "TrUe" turns ANSI on, so case does not matter; "FALSE" and "" leave it off.
  const Case cases[] = {{"0", "3661", "FALSE", "1:1", "0", false},
                        {"", "0", "TrUe", "0:0", "0", true},
                        {"2400", "86399", "", "23:59", "2400", false}};
  for (const auto& c : cases) {
    DropRig rig;
    auto lines = sfDoors();
    lines.resize(32);
    lines[4] = c.speed;
    lines[14] = c.seconds;
    lines[9] = c.line10;
    rig.dir.write("SFDOORS.DAT", crlfLines(lines));
    rig.configure("SFDOORS.DAT");
    ASSERT_TRUE(rig.start()) << c.speed;
    EXPECT_EQ(rig.caller().logonTime, c.logon) << c.speed;
    EXPECT_EQ(rig.caller().ansiOn, c.ansi) << c.speed;
    EXPECT_EQ(rig.caller().localMode, std::string(c.speedBack) == "0") << c.speed;
    ASSERT_TRUE(rig.writeBack());
    auto back = splitLines(rig.dir.read("SFDOORS.DAT"));
    // The file keeps its 32 lines; write-back adds none.
    ASSERT_EQ(back.size(), 32u) << c.speed;
    EXPECT_EQ(back[4], c.speedBack) << c.speed;
    EXPECT_EQ(back[15], "30") << c.speed;  // line 16 comes back as read
  }
}

// ---- USERINFO.DAT with its DOOR.SYS ----

TEST(UserInfo, MissingDoorSysIsReportedAtItsLocation) {
  // Without a DOOR.SYS beside it, USERINFO.DAT on its own cannot start the door.
  DropRig rig;
  rig.dir.write("USERINFO.DAT", crlfLines({"JOHN"}));
  rig.configure("USERINFO.DAT");
  EXPECT_FALSE(rig.start());
  EXPECT_TRUE(rig.loggedOnce(53, 30));
}

// ---- GTUSER.BBS ----

TEST(GtUser, SecurityFromTheFirstCharacter) {
  struct Case {
    int character;
    int level;
  };
  // Digits count down from 62 and letters continue the count: '9' gives 62 − 9 = 53, 'A' gives 52,
  // 'Z' gives 52 − 25 = 27, 'a' gives 26 and 'z' gives 1. Anything else, even -1, gives 63.
  const Case cases[] = {{'0', 62}, {'9', 53}, {'A', 52}, {'Z', 27},
                        {'a', 26}, {'z', 1},  {'#', 63}, {-1, 63}};
  for (const auto& c : cases)
    EXPECT_EQ(gtUserSecurity(c.character), c.level) << c.character;
}

TEST(GtUser, FieldsPortNodeAndMinutes) {
  struct Case {
    std::vector<std::string> more;  // configuration lines after line 4
    std::string line;
    WallTime now;
    int port, node;
    std::string first, user, portSpeed, connectSpeed;
    int colour;
    int minutes;
    std::size_t configNext;
  };
  // Minutes allowed come from the last number and the clock time. Sixty minus the 15 minutes past
  // 20:00 gives 45. 120 minus the 20 minutes from 23:50 across midnight to 00:10 gives 70. Thirty
  // at exactly 10:00 stays 30.
  const Case cases[] = {
      {{"2", "5", "/bull.ans"},
       "A JOHN SMITH x 19200,2400 ANSI 12-01-94 90 60 20:00",
       {1994, 12, 13, 20, 15, 0},
       2,
       5,
       "JOHN",
       "JOHN SMITH",
       "19200",
       "2400",
       true,
       45,
       6},
      {{},
       "0 MARY ; x 2400 MONO 12-01-94 90 120 23:50",
       {1994, 12, 13, 0, 10, 0},
       1,
       1,
       "MARY",
       "MARY  ",
       "",
       "2400",
       false,
       70,
       4},
      {{"0"},
       "z BOB BROWN x LOCAL ANSI 12-01-94 30 30 10:00",
       {1994, 12, 13, 10, 0, 0},
       1,
       1,
       "BOB",
       "BOB BROWN",
       "",
       "LOCAL",
       true,
       30,
       5},
  };
  for (const auto& c : cases) {
    DropRig rig(c.now);
    rig.dir.write("GTUSER.BBS", c.line + "\r\n");
    rig.configure("GTUSER.BBS", c.more);
    ASSERT_TRUE(rig.start()) << c.line;
    const auto& r = rig.caller();
    EXPECT_EQ(r.dropFormat, DropFormat::kGtUser);
    EXPECT_EQ(r.comPort, c.port) << c.line;
    EXPECT_EQ(r.nodeNumber, c.node) << c.line;
    EXPECT_EQ(r.firstName, c.first) << c.line;
    EXPECT_EQ(r.userName, c.user) << c.line;
    // "19200,2400" splits into port and connect speeds; a single "2400" sets only the connect
    // speed.
    EXPECT_EQ(r.portSpeed, c.portSpeed) << c.line;
    EXPECT_EQ(r.connectSpeed, c.connectSpeed) << c.line;
    EXPECT_EQ(r.colourOn, c.colour) << c.line;
    EXPECT_EQ(r.lastCallDate, "12-01-94") << c.line;
    EXPECT_EQ(r.minutesAllowed, c.minutes) << c.line;
    EXPECT_TRUE(r.localDisplay) << c.line;
    EXPECT_EQ(rig.s().configFile.linesRead(), c.configNext) << c.line;
    // Nothing is written back for this format.
    ASSERT_TRUE(rig.writeBack());
    // GTUSER.BBS must come back byte for byte, CR LF included.
    EXPECT_EQ(rig.dir.read("GTUSER.BBS"), c.line + "\r\n");
  }
}

// ---- TRIBBS.SYS ----

TEST(TriBbs, OnlyAnExactZeroIsLocal) {
  struct Case {
    const char* line13;
    const char* line14;
    const char* connect;
    const char* port;
    int local;
    const char* line18;
    const char* sysopFirst;
  };
  const Case cases[] = {{"0", "0", "LOCAL", "LOCAL", 1, "Boss", "Sam"},
                        {"0 ", "0", "0 ", "0 ", 0, "Boss", "Sam"},
                        {"2400", "0", "2400", "2400", 0, "Boss", "Sam"}};
  for (const auto& c : cases) {
    DropRig rig;
    auto lines = triBbs();
    lines[12] = c.line13;
    lines[13] = c.line14;
    lines[17] = c.line18;
    rig.dir.write("TRIBBS.SYS", crlfLines(lines));
    rig.configure("TRIBBS.SYS");
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(rig.caller().connectSpeed, c.connect);
    EXPECT_EQ(rig.caller().portSpeed, c.port);
    EXPECT_EQ(rig.caller().localMode, c.local);
    EXPECT_EQ(rig.s().config.sysopName, "Boss");
    EXPECT_EQ(rig.s().config.sysopFirstName, c.sysopFirst);  // one word: only SysopName changes
    ASSERT_TRUE(rig.writeBack());
    auto back = splitLines(rig.dir.read("TRIBBS.SYS"));
    EXPECT_EQ(back[12], c.local ? "0" : c.connect);
    EXPECT_EQ(back[13], c.local ? "0" : c.port);
  }
}

}  // namespace
}  // namespace quorvan
