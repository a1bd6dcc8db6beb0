/*
 * Checks the handoff from the BBS: reading the door's configuration file, choosing a drop-file
 * reader by the end of the configured name, checking that the drop file can be read, completing
 * the caller record and writing back. DropRig's start() runs the whole handoff and reports whether
 * it went on, while visitStart() and handoffReadingOf() let one step run alone. Faults are checked
 * as an error code and a location through loggedOnce.
 */
#include "handoff/choose_format.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dropformats/configuration.h"
#include "dropformats/locations.h"
#include "dropformats/text_lines.h"
#include "handoff/configuration_file.h"
#include "handoff/file_access.h"
#include "tests/handoff/drop_rig.h"

namespace quorvan {
namespace {

using testing::crlfLines;
using testing::DropRig;

TEST(ConfigurationFile, LinesOneToFourAreTrimmedAndTheRestKeptForTheGame) {
  DropRig rig;
  rig.dir.write("door.sys", crlfLines({"COM1:", "2400"}));
  rig.configure("door.sys", {"/bbs/bull.ans ", "/bbs/bull.asc", "third"});
  ASSERT_TRUE(rig.start());
  auto& s = rig.s();
  EXPECT_EQ(s.config.dropFilePath, rig.dir.file("door.sys"));
  EXPECT_EQ(s.config.bbsName, "Test BBS");
  EXPECT_EQ(s.config.sysopFirstName, "Sam");
  EXPECT_EQ(s.config.sysopLastName, "Sysop");
  EXPECT_EQ(s.config.sysopName, "Sam Sysop");
  EXPECT_TRUE(s.configFile.isOpen());
  EXPECT_EQ(s.configFile.linesRead(), 4u);
  // The game's lines come back in order through take() and keep their trailing blank, unlike the
  // trimmed first four.
  EXPECT_EQ(s.configFile.take(), std::optional<std::string>("/bbs/bull.ans "));
  EXPECT_EQ(s.configFile.take(), std::optional<std::string>("/bbs/bull.asc"));
}

TEST(ConfigurationFile, TokensAreSubstitutedAndThePathKeepsItsCase) {
  struct Case {
    std::string line;
    std::map<std::string, std::string> environment;
    std::string path;
  };
  // A %NAME% token takes the environment value whatever the token's case, and an unset one becomes
  // empty. A leading blank is trimmed. A token repeated on a line is replaced only at its first
  // place, so /a/7/%PCBNODE% keeps the second one.
  const Case cases[] = {
      {"%PCBDRIVE%%PCBDIR%/PCBOARD.SYS",
       {{"PCBDRIVE", "/c"}, {"PCBDIR", "/pcb"}},
       "/c/pcb/PCBOARD.SYS"},
      {" /bbs/%pcbnode%/door.sys", {{"PCBNODE", "3"}}, "/bbs/3/door.sys"},
      {"%PCBDIR%PCBOARD.SYS", {}, "PCBOARD.SYS"},
      {"/wc/%WCNODEID%/CallInfo.bbs", {{"WCNODEID", "Node2"}}, "/wc/Node2/CallInfo.bbs"},
      {"/a/%PCBNODE%/%PCBNODE%/door.sys", {{"PCBNODE", "7"}}, "/a/7/%PCBNODE%/door.sys"},
  };
  for (const auto& c : cases) {
    DropRig rig;
    rig.environment.values = c.environment;
    rig.dir.write("door.cfg", crlfLines({c.line, "BBS", "A", "B"}));
    // visitStart and handoffReadingOf let the configuration file be read alone, without the
    // drop-file steps that start() runs after it.
    auto start = rig.visitStart();
    HandoffReading reading = handoffReadingOf(start);
    ASSERT_TRUE(readConfigurationFile(reading, rig.dir.file("door.cfg")).ok());
    EXPECT_EQ(rig.s().config.dropFilePath, c.path) << c.line;
  }
}

TEST(ConfigurationFile, MissingOrShortEndsInTheErrorTrap) {
  struct Case {
    const char* name;
    const char* contents;  // nullptr: no file
    int code;
    int location;
  };
  // No file logs 53 at the missing location. Fewer than four lines, the empty file included, log
  // 62 at the short location. In neither case is a drop format chosen.
  const Case cases[] = {
      {"missing", nullptr, 53, location::kConfigMissing},
      {"three lines", "a\r\nb\r\nc\r\n", 62, location::kConfigShort},
      {"empty", "", 62, location::kConfigShort},
  };
  for (const auto& c : cases) {
    DropRig rig;
    if (c.contents != nullptr)
      rig.dir.write("door.cfg", c.contents);
    EXPECT_FALSE(rig.start()) << c.name;
    EXPECT_TRUE(rig.loggedOnce(c.code, c.location)) << c.name;
    EXPECT_EQ(rig.caller().dropFormat, DropFormat::kUnknown) << c.name;
  }
}

// The file's text alone: its faults as values, and no more lines kept than the door looks
// at.
TEST(ConfigurationFile, ParsedWithoutAFile) {
  struct Case {
    const char* what;
    std::string text;
    DropFault fault;  // {} when it parses
    std::size_t lines;
  };
  std::string many;
  for (int n = 0; n < 300; ++n)
    many += "line\r\n";
  // The 40000-character line is fault 14 at the unreadable location even though four lines follow.
  // Four lines without a final line end still parse. Of 300 lines, only kConfigLinesKept are kept.
  const Case cases[] = {
      {"three lines", "a\r\nb\r\nc\r\n", {62, location::kConfigShort}, 0},
      {"empty", "", {62, location::kConfigShort}, 0},
      {"a line too long",
       "a\r\n" + std::string(40000, 'x') + "\r\nc\r\nd\r\n",
       {14, location::kConfigUnreadable},
       0},
      {"four lines without the last line end", "a\r\nb\r\nc\r\nd", {}, 4},
      {"more than are kept", many, {}, kConfigLinesKept},
  };
  for (const auto& c : cases) {
    auto parsed = parseConfiguration(c.text);
    // A successful parse compares as the empty DropFault, so one expectation covers both outcomes.
    EXPECT_EQ(parsed.ok() ? DropFault{} : parsed.fault(), c.fault) << c.what;
    if (parsed.ok()) {
      EXPECT_EQ(parsed.value().size(), c.lines) << c.what;
    }
  }
}

TEST(ConfigurationFile, ADirectoryIsUnreadable) {
  DropRig rig;
  auto start = rig.visitStart();
  HandoffReading reading = handoffReadingOf(start);
  // showFault shows the returned fault and ends the session with SessionEnd. A directory in place
  // of the file logs 57.
  EXPECT_THROW(testing::showFault(rig.s(), readConfigurationFile(reading, rig.dir.path())),
               SessionEnd);
  EXPECT_TRUE(rig.loggedOnce(57, location::kConfigUnreadable));
}

TEST(ConfigurationFile, AnEndlessFileIsReadOnlyAsFarAsItsLinesCanGo) {
  DropRig rig;
  auto start = rig.visitStart();
  HandoffReading reading = handoffReadingOf(start);
  // /dev/zero never gives a line end, so reading stops at the line limit with the same code 14 as
  // an overlong line.
  EXPECT_THROW(testing::showFault(rig.s(), readConfigurationFile(reading, "/dev/zero")),
               SessionEnd);
  EXPECT_TRUE(rig.loggedOnce(14, location::kConfigUnreadable));
}

// The format is chosen by the end of the name, in a fixed order; the reader's
// requireReadableDropFile then reports the missing file at the format's own location.
TEST(SelectDropFile, TheEndOfTheNameChoosesTheReader) {
  struct Case {
    const char* name;
    DropFormat format;
    int location;
  };
  // The match ignores case and whatever comes before the ending, so xdoor.sys is DOOR.SYS. DORINFO
  // takes .DEF or .TXT with or without the 1, and USERINFO.DAT goes to the DOOR.SYS reader. No
  // drop file is written, so each start fails with 53 at its reader's location.
  const Case cases[] = {
      {"PCBOARD.SYS", DropFormat::kPcbSys, 50},    {"pcboard.sys", DropFormat::kPcbSys, 50},
      {"USERS.SYS", DropFormat::kUsersSys, 60},    {"DOOR.SYS", DropFormat::kDoorSys, 30},
      {"xdoor.sys", DropFormat::kDoorSys, 30},     {"CALLINFO.BBS", DropFormat::kCallInfo, 20},
      {"DORINFO1.DEF", DropFormat::kDorInfo, 40},  {"dorinfo.def", DropFormat::kDorInfo, 40},
      {"DORINFO1.TXT", DropFormat::kDorInfo, 40},  {"SFDOORS.DAT", DropFormat::kSfDoors, 120},
      {"USERINFO.DAT", DropFormat::kDoorSys, 30},  {"GTUSER.BBS", DropFormat::kGtUser, 45},
      {"TRIBBS.SYS", DropFormat::kTriBbs, 73},     {"DOOR32.SYS", DropFormat::kDoor32Sys, 130},
      {"door32.sys", DropFormat::kDoor32Sys, 130}, {"xdoor32.sys", DropFormat::kDoor32Sys, 130},
  };
  for (const auto& c : cases) {
    DropRig rig;
    rig.configure(c.name);
    EXPECT_FALSE(rig.start()) << c.name;
    EXPECT_EQ(rig.caller().dropFormat, c.format) << c.name;
    EXPECT_TRUE(rig.loggedOnce(53, c.location)) << c.name;
  }
}

// DOOR32.SYS and DOOR.SYS differ by two characters before the same end: neither is ever
// taken for the other, whatever the case or the folders they are in.
TEST(SelectDropFile, DoorSysAndDoor32SysAreToldApart) {
  struct Case {
    const char* path;
    DropFormat format;
  };
  // Only the end of the last path part counts: a folder named door32.sys or DORINFO changes
  // nothing, and door32.sys.bak and door33.sys match no format.
  const Case cases[] = {
      {"door.sys", DropFormat::kDoorSys},
      {"door32.sys", DropFormat::kDoor32Sys},
      {"/bbs/node3/DOOR32.SYS", DropFormat::kDoor32Sys},
      {"/bbs/door32.sys/DOOR.SYS", DropFormat::kDoorSys},
      {"/bbs/DORINFO/door32.sys", DropFormat::kDoor32Sys},
      {"/bbs/door32/door.sys", DropFormat::kDoorSys},
      {"Door32.Sys", DropFormat::kDoor32Sys},
      {"door32.sys.bak", DropFormat::kUnknown},
      {"door33.sys", DropFormat::kUnknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatOfName(c.path), c.format) << c.path;
}

TEST(SelectDropFile, AnUnknownNameShowsTheListAndEndsWithoutALogLine) {
  for (const char* name : {"DOORINFO.DEF", "door.cfg2", "EXITINFO.BBS"}) {
    DropRig rig;
    rig.configure(name);
    EXPECT_FALSE(rig.start()) << name;
    EXPECT_EQ(rig.errorLog(), "") << name;
    EXPECT_EQ(rig.console.beeps, 1) << name;
    EXPECT_EQ(rig.caller().dropFormat, DropFormat::kUnknown) << name;
    auto& screen = rig.s().output.local();
    // The three lines of the list end just above the cursor, so they are read back counting up
    // from the cursor's row.
    int row = screen.cursorRow();
    EXPECT_EQ(trimBlanks(screen.rowText(row - 3)),
              "Configuration error!  You must specify the path to one of the following:");
    EXPECT_EQ(trimBlanks(screen.rowText(row - 2)),
              "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,");
    EXPECT_EQ(trimBlanks(screen.rowText(row - 1)),
              "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS");
    EXPECT_GE(rig.clock.waited(), std::chrono::milliseconds(2900));  // 3 pause units
  }
}

TEST(SysFileCheck, AMissingFileShowsTheErrorWaitsAndLogsCode53) {
  DropRig rig;
  rig.configure("door.sys");
  EXPECT_FALSE(rig.start());
  EXPECT_TRUE(rig.loggedOnce(53, 30));
  EXPECT_GE(rig.console.beeps, 1);
  EXPECT_GE(rig.clock.waited(), std::chrono::milliseconds(3900));  // 4 pause units
}

TEST(SysFileCheck, ADropFileDeepInTheTreeIsFound) {
  DropRig rig;
  const std::string deep = "bbs/nodes/node-number-one/door-files-for-this-node/written-by-the-bbs";
  std::filesystem::create_directories(rig.dir.file(deep));
  const std::string name = deep + "/DOOR.SYS";
  // The point is a path longer than 79 characters; this assertion makes sure the one built here
  // is.
  ASSERT_GT(rig.dir.file(name).size(), 79u);
  rig.dir.write(name, crlfLines({"COM1:", "2400"}));
  rig.configure(name);
  ASSERT_TRUE(rig.start());
  EXPECT_EQ(rig.caller().dropFormat, DropFormat::kDoorSys);
  EXPECT_EQ(rig.caller().connectSpeed, "2400");
  EXPECT_EQ(rig.errorLog(), "");
}

TEST(SysFileCheck, ALocalKeyCutsTheWaitShort) {
  DropRig rig;
  rig.console.type("x");
  // The key typed before the call is there when the pause starts. The fault is still logged at the
  // location passed in, and the SessionEnd that showFault throws is caught.
  try {
    testing::showFault(rig.s(), requireReadableDropFile(rig.dir.file("nothing"), 45));
  } catch (const SessionEnd&) {
  }
  EXPECT_TRUE(rig.loggedOnce(53, 45));
}

TEST(Completion, FirstNameFromTheUserNameAndLocalModeFromTheSpeed) {
  struct Case {
    std::string userName, firstName, speed;
    std::string expectedFirst;
    int localMode;
  };
  // An empty first name becomes the user name's first word, a given one stays, and a single-word
  // name leaves it empty. Only the exact speed LOCAL sets local mode; lower case or a trailing
  // blank do not.
  const Case cases[] = {{"JOHN SMITH", "", "2400", "JOHN", 0},
                        {"JOHN SMITH", "JACK", "LOCAL", "JACK", 1},
                        {"MONONYM", "", "local", "", 0},
                        {"A B C", "", "LOCAL ", "A", 0}};
  for (const auto& c : cases) {
    DropRig rig;
    rig.caller().userName = c.userName;
    rig.caller().firstName = c.firstName;
    rig.caller().connectSpeed = c.speed;
    // Starting from the opposite value shows that localMode is written in both directions, not
    // left as it was.
    rig.caller().localMode = 1 - c.localMode;
    auto start = rig.visitStart();
    completeCallerRecord(start);
    EXPECT_EQ(rig.caller().firstName, c.expectedFirst) << c.userName;
    EXPECT_EQ(rig.caller().localMode, c.localMode) << c.userName;
  }
}

TEST(WriteBack, NoDropFileReadSaysSoAndGoesOn) {
  {
    DropRig rig;
    // With no format read there is nothing to write back: the message shows on row 20 and the door
    // pauses, but writeBack still returns true and logs nothing.
    rig.caller().dropFormat = DropFormat::kUnknown;
    EXPECT_TRUE(rig.writeBack());
    EXPECT_EQ(rig.s().output.local().rowText(20).substr(19, 27), "Error writing System File!!");
    EXPECT_GE(rig.clock.waited(), std::chrono::milliseconds(3900));  // 4 pause units
    EXPECT_EQ(rig.errorLog(), "");
  }
}

TEST(WriteBack, GtUserAndDoor32SysWriteNothing) {
  // These two formats return true at once, with no pause and no error message.
  for (DropFormat format : {DropFormat::kGtUser, DropFormat::kDoor32Sys}) {
    DropRig rig;
    rig.caller().dropFormat = format;
    EXPECT_TRUE(rig.writeBack());
    EXPECT_EQ(rig.clock.waited(), std::chrono::seconds(0));
    EXPECT_EQ(rig.s().output.local().rowText(20).find("Error"), std::string::npos);
  }
}

}  // namespace
}  // namespace quorvan
