// The door started with a drop file's path where the configuration file's would be, as
// BBS packages on Linux start doors: the drop file is read by its name, the BBS's and
// sysop's names come from it where it has them, and no configuration file is open.
#include <gtest/gtest.h>

#include <cstdio>

#include "dropformats/bbs_names.h"
#include "dropformats/configuration.h"
#include "platform/files.h"
#include "tests/handoff/drop_rig.h"
#include "tests/handoff/text_fixtures.h"

namespace quorvan {
namespace {

using testing::crlfLines;
using testing::dorInfo;
using testing::DropRig;
using testing::fullDoorSys;
using testing::triBbs;

// The door's reading step as startVisit runs it, with `word` the first command-line word;
// false when the program ended on the way.
bool startWith(DropRig& rig, const std::string& word) {
  try {
    auto start = rig.visitStart();
    HandoffReading reading = handoffReadingOf(start);
    testing::showFault(rig.s(), readHandoff(reading, word));
    completeCallerRecord(start);
    return true;
  } catch (const SessionEnd& end) {
    EXPECT_EQ(end.exitCode, 0);
    return false;
  }
}

std::vector<std::string> doorSysWithSysop(const std::string& sysop) {
  auto lines = fullDoorSys();
  lines[34] = sysop;
  return lines;
}

TEST(DropFileAlone, NamesComeFromTheDropFileWhereItHasThem) {
  struct Case {
    const char* file;
    std::vector<std::string> lines;
    const char* bbs;
    const char* sysop;
    const char* sysopFirst;
    const char* sysopLast;
    DropFormat format;
  };
  const Case cases[] = {
      {"door32.sys",
       {"2", "5", "38400", " Mystic BBS 1.12 ", "1", "JOHN SMITH", "J", "10", "60", "1", "2"},
       "Mystic BBS 1.12",
       "Sysop",
       "Sysop",
       "",
       DropFormat::kDoor32Sys},
      {"DOOR32.SYS",
       {"0", "0", "0", "", "1", "JOHN SMITH"},
       "the BBS",
       "Sysop",
       "Sysop",
       "",
       DropFormat::kDoor32Sys},
      {"DOOR.SYS", doorSysWithSysop(" Sam  Sysop "), "the BBS", "Sam  Sysop", "Sam", "Sysop",
       DropFormat::kDoorSys},
      {"door.sys", {"COM1:", "2400"}, "the BBS", "Sysop", "Sysop", "", DropFormat::kDoorSys},
      {"DORINFO1.DEF", dorInfo(), "Test BBS", "Sam Sysop", "Sam", "Sysop", DropFormat::kDorInfo},
      {"TRIBBS.SYS", triBbs(), "Test BBS", "Sam  Sysop", "Sam", "Sysop", DropFormat::kTriBbs},
      {"GTUSER.BBS",
       {"A JOHN SMITH x 2400 ANSI 12-01-94 90 60 20:00"},
       "the BBS",
       "Sysop",
       "Sysop",
       "",
       DropFormat::kGtUser},
  };
  for (const auto& c : cases) {
    DropRig rig;
    rig.dir.write(c.file, crlfLines(c.lines));
    ASSERT_TRUE(startWith(rig, " " + rig.dir.file(c.file) + " ")) << c.file;
    const VisitConfig& config = rig.s().config;
    EXPECT_EQ(rig.caller().dropFormat, c.format) << c.file;
    EXPECT_EQ(config.dropFilePath, rig.dir.file(c.file)) << c.file;
    EXPECT_EQ(config.configPath, "") << c.file;
    EXPECT_EQ(config.bbsName, c.bbs) << c.file;
    EXPECT_EQ(config.sysopName, c.sysop) << c.file;
    EXPECT_EQ(config.sysopFirstName, c.sysopFirst) << c.file;
    EXPECT_EQ(config.sysopLastName, c.sysopLast) << c.file;
    // No configuration file: the game's further lines (bulletin paths) are not there.
    EXPECT_FALSE(rig.s().configFile.isOpen()) << c.file;
    EXPECT_EQ(rig.s().configFile.take(), std::nullopt) << c.file;
    EXPECT_EQ(rig.errorLog(), "") << c.file;
  }
}

TEST(DropFileAlone, GtUserTakesThePortAndNodeDefaults) {
  DropRig rig;
  rig.dir.write("GTUSER.BBS", "A JOHN SMITH x 2400 ANSI 12-01-94 90 60 20:00\r\n");
  ASSERT_TRUE(startWith(rig, rig.dir.file("GTUSER.BBS")));
  EXPECT_EQ(rig.caller().comPort, 1);
  EXPECT_EQ(rig.caller().nodeNumber, 1);
}

TEST(DropFileAlone, DoorSysIsWrittenBackAndDoor32SysIsNot) {
  DropRig rig;
  rig.dir.write("door.sys", crlfLines({"COM1:", "2400", "8", "1"}));
  ASSERT_TRUE(startWith(rig, rig.dir.file("door.sys")));
  rig.caller().userName = "CHANGED";
  ASSERT_TRUE(rig.writeBack());
  EXPECT_EQ(splitLines(rig.dir.read("door.sys"))[9], "CHANGED");

  DropRig alone;
  const std::string contents = crlfLines({"1", "5", "19200", "BBS", "1", "JOHN SMITH"});
  alone.dir.write("door32.sys", contents);
  ASSERT_TRUE(startWith(alone, alone.dir.file("door32.sys")));
  EXPECT_EQ(alone.caller().connectionHandle, 5);
  alone.caller().userName = "CHANGED";
  ASSERT_TRUE(alone.writeBack());
  EXPECT_EQ(alone.dir.read("door32.sys"), contents);
}

TEST(DropFileAlone, AMissingDropFileIsReportedAsWhenConfigured) {
  DropRig rig;
  EXPECT_FALSE(startWith(rig, rig.dir.file("door32.sys")));
  EXPECT_TRUE(rig.loggedOnce(53, 130));
  EXPECT_EQ(rig.s().config.configPath, "");
}

// Any other name is a configuration file, as before: its names win over the drop file's.
TEST(DropFileAlone, AnyOtherNameIsAConfigurationFile) {
  DropRig rig;
  rig.dir.write("door32.sys", crlfLines({"2", "5", "38400", "Mystic BBS 1.12"}));
  rig.configure("door32.sys", {"BULL.ANS"});
  ASSERT_TRUE(startWith(rig, rig.dir.file("door.cfg")));
  EXPECT_EQ(rig.s().config.configPath, rig.dir.file("door.cfg"));
  EXPECT_EQ(rig.s().config.bbsName, "Test BBS");
  EXPECT_EQ(rig.s().config.sysopName, "Sam Sysop");
  EXPECT_EQ(rig.s().configFile.take(), std::optional<std::string>("BULL.ANS"));
  EXPECT_EQ(rig.caller().connectionHandle, 5);
}

TEST(DropFileAlone, NamesOfTheFormatsThatGiveNone) {
  for (DropFormat format : {DropFormat::kPcbSys, DropFormat::kUsersSys, DropFormat::kCallInfo,
                            DropFormat::kSfDoors, DropFormat::kUserInfo}) {
    BbsNames names = bbsNamesOf(format, std::vector<std::string>(60, "Named Here"));
    EXPECT_EQ(names.bbsName, "the BBS");
    EXPECT_EQ(names.sysopName, "Sysop");
  }
  // A file shorter than the line that names them gives none either.
  EXPECT_EQ(bbsNamesOf(DropFormat::kTriBbs, {"17"}).bbsName, "the BBS");
  EXPECT_EQ(bbsNamesOf(DropFormat::kDoorSys, {"COM1:"}).sysopName, "Sysop");
}

// A TRIBBS.SYS started alone has no configured sysop to write into line 18: the line goes
// back as the BBS wrote it, blank or not.
TEST(DropFileAlone, TriBbsKeepsItsOwnSysopLine) {
  for (const std::string sysop : {"", "Sam  Sysop"}) {
    DropRig rig;
    auto lines = triBbs();
    lines[17] = sysop;
    rig.dir.write("TRIBBS.SYS", crlfLines(lines));
    ASSERT_TRUE(startWith(rig, rig.dir.file("TRIBBS.SYS")));
    ASSERT_TRUE(rig.writeBack());
    EXPECT_EQ(splitLines(rig.dir.read("TRIBBS.SYS"))[17], sysop);
  }
}

TEST(DropFileAlone, AConfigurationFileNamedLikeADorInfoIsStillOne) {
  DropRig rig;
  rig.dir.write("DORINFO1.DEF", crlfLines(dorInfo()));
  rig.configure("DORINFO1.DEF");
  std::rename(rig.dir.file("door.cfg").c_str(), rig.dir.file("dorinfo.cfg").c_str());
  ASSERT_TRUE(startWith(rig, rig.dir.file("dorinfo.cfg")));
  EXPECT_EQ(rig.s().config.configPath, rig.dir.file("dorinfo.cfg"));
  EXPECT_EQ(rig.s().config.bbsName, "Test BBS");
  EXPECT_EQ(rig.caller().dropFormat, DropFormat::kDorInfo);
}

}  // namespace
}  // namespace quorvan
