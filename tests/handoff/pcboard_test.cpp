// PCBOARD.SYS with PCBOARD.DAT and the users file, and USERS.SYS: binary records built
// byte by byte here, read into the caller record, and written back with only the fields
// the door sets changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "dropformats/locations.h"
#include "dropformats/pcb_dat.h"
#include "dropformats/pcboard_sys.h"
#include "dropformats/users_file.h"
#include "dropformats/users_sys.h"
#include "handoff/pcboard_files.h"
#include "tests/handoff/drop_rig.h"
#include "tests/handoff/pcboard_fixtures.h"

namespace quorvan {
namespace {

using testing::bytes;
using testing::crlfLines;
using testing::DropRig;
using testing::pcbDat;
using testing::PcbRig;
using testing::pcbSysRecord;
using testing::poke;
using testing::usersFile;
using testing::usersRecord;
using testing::usersSysRecord;
using testing::UsersSysRig;

// Each expectation traces to a fixture byte. For example, {2, 0} at offset 23 gives userRecord 2,
// and {0x2C, 0x01} in the users record gives 300 downloads.
TEST(PcbSys, ReadsThePcbSysRecordPcbDatAndTheUsersFile) {
  PcbRig rig;
  ASSERT_TRUE(rig.start());
  const auto& c = rig.caller();
  EXPECT_EQ(c.dropFormat, DropFormat::kPcbSys);
  // These four come from offsets 0, 2, 4 and 6, where "-1" reads as true and " 0" as false.
  EXPECT_TRUE(c.localDisplay);
  EXPECT_FALSE(c.printerOn);
  EXPECT_TRUE(c.pageBell);
  EXPECT_FALSE(c.callerAlarm);
  EXPECT_EQ(c.sysopNext, "");
  EXPECT_TRUE(c.errorCorrecting);
  EXPECT_EQ(c.graphicsMode, "Y");
  EXPECT_TRUE(c.colourOn);
  EXPECT_EQ(c.portSpeed, "19200");
  // Trailing blanks are trimmed: "2400 " reads as "2400", and the 15-byte first name reads as
  // "JOHN".
  EXPECT_EQ(c.connectSpeed, "2400");
  EXPECT_EQ(c.userRecord, 2);
  EXPECT_EQ(c.firstName, "JOHN");
  EXPECT_EQ(c.password, "SECRET");
  EXPECT_EQ(c.logonMinute, 1215);
  EXPECT_EQ(c.logonTime, "20:15");
  EXPECT_EQ(c.userName, "JOHN SMITH");
  EXPECT_EQ(c.minutesAllowed, 45);
  EXPECT_EQ(c.nodeNumber, 3);
  EXPECT_EQ(c.comPort, 2);
  EXPECT_EQ(c.location, "Springfield");
  EXPECT_EQ(c.dataPhone, "217-555-1313");
  EXPECT_EQ(c.homePhone, "217-555-1212");
  // The users file's yymmdd "950115" comes out as mm-dd-yy.
  EXPECT_EQ(c.lastCallDate, "01-15-95");
  EXPECT_EQ(c.expertMode, "Y");
  EXPECT_EQ(c.protocol, "Z");
  EXPECT_EQ(c.securityLevel, 100);
  EXPECT_EQ(c.timesOn, 42);
  EXPECT_EQ(c.pageLength, 24);
  EXPECT_EQ(c.uploads, 5);
  EXPECT_EQ(c.downloads, 300);
  EXPECT_FALSE(c.localMode);
}

TEST(PcbSys, WriteBackChangesOnlyTheDoorsFields) {
  PcbRig rig;
  ASSERT_TRUE(rig.start());
  auto& c = rig.caller();
  c.userName = "JOHN SMITH";
  // With 30 minutes left, offset 109 is rewritten as {30, 0}. Offset 54 takes minutesOn as {40,
  // 0}.
  c.minutesLeft = 30;  // 45 allowed, 15 in the door
  c.minutesOn = 40;
  c.securityLevel = 101;
  // These two flags swap, so offsets 0 and 2 trade "-1" and " 0", and sysopNext "N" goes to offset
  // 8.
  c.printerOn = true;
  c.localDisplay = false;
  c.sysopNext = "N";
  rig.visitChangedTheRecord();
  ASSERT_TRUE(rig.writeBack());

  std::string pcb = pcbSysRecord();
  poke(pcb, 0, " 0");
  poke(pcb, 2, "-1");
  poke(pcb, 8, "N");
  poke(pcb, 54, bytes({40, 0}));
  // The four-byte field at 80 comes back left-aligned, with its blanks moved to the end.
  poke(pcb, 80, "ab  ");
  poke(pcb, 109, bytes({30, 0}));
  EXPECT_EQ(rig.dir.read("PCBOARD.SYS"), pcb);

  std::string user = usersRecord();
  // In the users record only the security byte changes. The name, set to the value it already had,
  // writes back the same bytes.
  poke(user, 107, bytes({101}));
  EXPECT_EQ(rig.dir.read("users"), usersFile(user));
}

// The users-file date goes back as yymmdd; a field that held no such date is left alone.
TEST(PcbSys, LastCallDateGoesBackAsYymmdd) {
  struct Case {
    const char* stored;
    const char* lastCallDate;
    const char* changedTo;  // nullptr: left as read
    const char* written;
  };
  // A blank date reads as "--" and a partial one as "01--95", and both return their stored bytes.
  // Only a changed date such as "02-03-96" is encoded again, as "960203".
  const Case cases[] = {{"950115", "01-15-95", nullptr, "950115"},
                        {"      ", "--", nullptr, "      "},
                        {"9501  ", "01--95", nullptr, "9501  "},
                        {"950115", "01-15-95", "02-03-96", "960203"}};
  for (const auto& c : cases) {
    PcbRig rig;
    std::string user = usersRecord();
    poke(user, 87, c.stored);
    rig.dir.write("users", usersFile(user));
    ASSERT_TRUE(rig.start()) << c.stored;
    EXPECT_EQ(rig.caller().lastCallDate, c.lastCallDate) << c.stored;
    if (c.changedTo != nullptr)
      rig.caller().lastCallDate = c.changedTo;
    ASSERT_TRUE(rig.writeBack()) << c.stored;
    // 400 skips the first filler record, and 87 is the date's offset within the record.
    EXPECT_EQ(rig.dir.read("users").substr(400 + 87, 6), c.written) << c.stored;
  }
}

TEST(PcbSys, SysopFlagGraphicsAndNodeEdges) {
  struct Case {
    char sysopByte;
    const char* line78;
    const char* sysopNext;
    char graphicsByte;
    int colour;
    int nodeByte;
  };
  const Case cases[] = {{'N', "-1", "N", '7', false, 3},
                        {' ', "-1", "X", 'Y', true, ' '},
                        {' ', "0", "", 'N', false, 0}};
  for (const auto& c : cases) {
    PcbRig rig;
    std::string pcb = pcbSysRecord();
    pcb[8] = c.sysopByte;
    pcb[11] = c.graphicsByte;
    pcb[111] = static_cast<char>(c.nodeByte);
    rig.dir.write("PCBOARD.SYS", pcb);
    rig.dir.write("pcboard.dat", crlfLines(pcbDat(rig.dir.file("users"), c.line78)));
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(rig.caller().sysopNext, c.sysopNext);
    EXPECT_EQ(rig.caller().colourOn, c.colour);
    EXPECT_EQ(rig.caller().nodeNumber, c.nodeByte);
    ASSERT_TRUE(rig.writeBack());
    std::string back = rig.dir.read("PCBOARD.SYS");
    // An empty sysop flag goes back as a blank, and any other as its first character.
    EXPECT_EQ(back[8], std::string(c.sysopNext).empty() ? ' ' : c.sysopNext[0]);
    // The graphics byte is rewritten from the colour setting alone, so '7' comes back as 'N'.
    EXPECT_EQ(back[11], c.colour == true ? 'Y' : 'N');
  }
}

TEST(PcbSys, PcbDatFromTheEnvironment) {
  PcbRig rig;
  rig.dir.write("elsewhere.dat", crlfLines(pcbDat(rig.dir.file("users"), "-1")));
  rig.environment.values["PCBDAT"] = rig.dir.file("elsewhere.dat");
  ASSERT_TRUE(rig.start());
  EXPECT_EQ(rig.s().drop.pcbDatPath, rig.dir.file("elsewhere.dat"));
  EXPECT_EQ(rig.caller().sysopNext, "X");
}

TEST(PcbSys, AnEmptyConnectSpeedEndsSilently) {
  PcbRig rig;
  std::string pcb = pcbSysRecord();
  // Five blanks at offset 18 leave no connect speed.
  poke(pcb, 18, "     ");
  rig.dir.write("PCBOARD.SYS", pcb);
  // start() returns false here without any error-log line, and PCBOARD.SYS is left as written.
  EXPECT_FALSE(rig.start());
  EXPECT_EQ(rig.errorLog(), "");
  EXPECT_EQ(rig.dir.read("PCBOARD.SYS"), pcb);
  // Silent to the caller, but the system hears why the door ended.
  ASSERT_EQ(rig.log.messages.size(), 1u);
  EXPECT_NE(rig.log.messages[0].find("PCBOARD.SYS holds no connect speed"), std::string::npos);
}

TEST(PcbSys, FaultsEndInTheErrorTrapWithNothingWritten) {
  struct Case {
    const char* name;
    std::function<void(PcbRig&)> damage;
    int code;
    int location;
  };
  const Case cases[] = {
      {"short PCBOARD.SYS",
       [](PcbRig& r) { r.dir.write("PCBOARD.SYS", pcbSysRecord().substr(0, 127)); }, 62,
       location::kPcbSysRead},
      {"no PCBOARD.DAT", [](PcbRig& r) { std::remove(r.dir.file("pcboard.dat").c_str()); }, 53,
       location::kPcbDatRead},
      {"short PCBOARD.DAT",
       [](PcbRig& r) {
         auto lines = pcbDat(r.dir.file("users"), "0");
         // 118 of the 125 lines is short enough to give fault 62.
         lines.resize(118);
         r.dir.write("pcboard.dat", crlfLines(lines));
       },
       62, location::kPcbDatRead},
      {"no users file", [](PcbRig& r) { std::remove(r.dir.file("users").c_str()); }, 53,
       location::kUsersFileRead},
      {"record 0",
       [](PcbRig& r) {
         std::string pcb = pcbSysRecord();
         // Record number 0 comes before the first users record, so it gives code 63.
         poke(pcb, 23, bytes({0, 0}));
         r.dir.write("PCBOARD.SYS", pcb);
       },
       63, location::kUsersFileRead},
      {"record past the end",
       [](PcbRig& r) {
         std::string pcb = pcbSysRecord();
         // Record 4 points past the three records in the users file.
         poke(pcb, 23, bytes({4, 0}));
         r.dir.write("PCBOARD.SYS", pcb);
       },
       63, location::kUsersFileRead},
  };
  for (const auto& c : cases) {
    PcbRig rig;
    c.damage(rig);
    EXPECT_FALSE(rig.start()) << c.name;
    // loggedOnce also fails if the trap wrote more than one line.
    EXPECT_TRUE(rig.loggedOnce(c.code, c.location)) << c.name;
  }
}

TEST(PcbSys, OutOfRangeAtWriteBackLeavesBothFilesAlone) {
  struct Case {
    std::int32_t security;
    std::int16_t pageLength;
    int location;
  };
  // Security 256 and -1 do not fit the users file's one byte at offset 107, nor does page length
  // 256 at 110. Each gives code 5, raised only at write-back.
  const Case cases[] = {{256, 24, location::kUsersSecurity},
                        {-1, 24, location::kUsersSecurity},
                        {255, 256, location::kUsersPageLength}};
  for (const auto& c : cases) {
    PcbRig rig;
    ASSERT_TRUE(rig.start());
    rig.caller().securityLevel = c.security;
    rig.caller().pageLength = c.pageLength;
    rig.s().recordComplete();
    EXPECT_FALSE(rig.writeBack());
    EXPECT_TRUE(rig.loggedOnce(5, c.location));
    // Both files match what the rig first wrote, so no write happens once either value is out of
    // range.
    EXPECT_EQ(rig.dir.read("PCBOARD.SYS"), pcbSysRecord());
    EXPECT_EQ(rig.dir.read("users"), usersFile(usersRecord()));
  }
}

// ---- USERS.SYS ----

TEST(UsersSys, ReadsBothRecordVersions) {
  struct Case {
    std::int16_t version;
    bool alias;
    const char* expectedAlias;
  };
  // 1499 is the short record, which has no alias. For 1500, flag "1" yields "Johnny" and flag "0"
  // yields an empty alias.
  const Case cases[] = {{1499, true, ""}, {1500, true, "Johnny"}, {1500, false, ""}};
  for (const auto& v : cases) {
    UsersSysRig rig(v.version, v.alias);
    ASSERT_TRUE(rig.start()) << v.version;
    const auto& c = rig.caller();
    EXPECT_EQ(c.dropFormat, DropFormat::kUsersSys);
    EXPECT_EQ(rig.s().drop.usersSysVersion, v.version);
    EXPECT_EQ(c.userName, "JOHN SMITH");
    EXPECT_EQ(c.firstName, "JOHN");  // from PCBOARD.SYS
    EXPECT_EQ(c.location, "Springfield");
    EXPECT_EQ(c.password, "SECRET");
    EXPECT_EQ(c.dataPhone, std::string("217-555-1313\0\0", 14));  // NULs kept
    EXPECT_EQ(c.homePhone, "217-555-1212");
    // Byte 140 reads 1 as "Y", and offset 141 gives the protocol.
    EXPECT_EQ(c.expertMode, "Y");
    EXPECT_EQ(c.protocol, "G");
    // USERS.SYS values win over the users file's: 80 at offset 145 instead of 100, page length 23
    // at 149 instead of 24, and protocol "G" instead of "Z".
    EXPECT_EQ(c.securityLevel, 80);
    EXPECT_EQ(c.timesOn, 42);
    EXPECT_EQ(c.pageLength, 23);
    EXPECT_EQ(c.uploads, 7);
    EXPECT_EQ(c.downloads, 9);
    // Offset 220 gives usedToday.
    EXPECT_EQ(c.usedToday, 30);
    EXPECT_EQ(rig.s().drop.comment, "Nice caller");
    EXPECT_EQ(c.lastCallDate, "01-15-95");  // from the users file
    EXPECT_EQ(c.connectSpeed, "2400");
    EXPECT_EQ(c.minutesAllowed, 45);
    EXPECT_EQ(c.alias, v.expectedAlias);
  }
}

TEST(UsersSys, WriteBackUpdatesUsersFilePcbSysAndUsersSys) {
  for (std::int16_t version : {1499, 1500}) {
    UsersSysRig rig(version);
    ASSERT_TRUE(rig.start());
    auto& c = rig.caller();
    c.securityLevel = 81;
    c.minutesLeft = 30;
    c.minutesOn = 40;
    c.callerAlarm = true;
    // Taking five sysop minutes off brings offset 220 down from 30 to 25, as the expected bytes
    // below show.
    rig.s().visitClock.addSysopMinutes(-5);
    rig.visitChangedTheRecord();
    ASSERT_TRUE(rig.writeBack()) << version;

    std::string user = usersRecord();
    // The users file's 13-byte data phone takes the first 13 of USERS.SYS's 14 bytes, one NUL
    // included.
    poke(user, 61, std::string("217-555-1313\0", 13));
    poke(user, 99, "G");
    poke(user, 107, bytes({81}));
    poke(user, 110, bytes({23}));
    poke(user, 111, bytes({7, 0}));
    poke(user, 113, bytes({9, 0}));
    // The comment is padded with blanks to the users file's 30 bytes.
    poke(user, 123, "Nice caller                   ");
    EXPECT_EQ(rig.dir.read("users"), usersFile(user)) << version;

    std::string pcb = pcbSysRecord();
    // callerAlarm true goes to offset 6 as "-1".
    poke(pcb, 6, "-1");
    poke(pcb, 54, bytes({40, 0}));
    poke(pcb, 109, bytes({30, 0}));
    EXPECT_EQ(rig.dir.read("pcboard.sys"), pcb) << version;  // offset 80 untouched

    std::string expected = usersSysRecord(version, true);
    // Byte 39 becomes 1, and offset 134 takes the rig's starting clock as "10:00 ".
    poke(expected, 39, bytes({1}));
    poke(expected, 134, "10:00 ");
    poke(expected, 145, bytes({81, 0}));
    poke(expected, 220, bytes({25, 0}));
    // The date written matches the users file's "991231" at offset 185, not the visit's clock.
    poke(expected, 222, bytes({0xAC, 0x8E}));  // 36524: 31 December 1999
    EXPECT_EQ(rig.dir.read("USERS.SYS"), expected + "trailing records") << version;
  }
}

// The long record's routines on their own: the read takes the record and its alias, the
// write stores the door's fields into USERS.SYS alone.
TEST(UsersSys, TheLongRecordAlone) {
  UsersSysRig rig(1500);
  ASSERT_TRUE(rig.start());
  const std::string users = rig.dir.read("users");
  const std::string pcbSys = rig.dir.read("pcboard.sys");
  // The alias is cleared so that the read below must set it again.
  rig.caller().alias = "";
  auto start = rig.visitStart();
  HandoffReading reading = handoffReadingOf(start);
  ASSERT_TRUE(readUsersSys15(reading).ok());
  EXPECT_EQ(rig.caller().alias, "Johnny");
  EXPECT_EQ(rig.s().drop.usersSysRecord.size(), 285u);
  rig.caller().alias = "Jack";
  HandoffWriting writing = handoffWritingOf(rig.s());
  ASSERT_TRUE(writeUsersSys15(writing).ok());
  // A shorter alias is padded with blanks to 26 bytes.
  EXPECT_EQ(rig.dir.read("USERS.SYS").substr(259, 26), "Jack" + std::string(22, ' '));
  EXPECT_EQ(rig.dir.read("users"), users);
  EXPECT_EQ(rig.dir.read("pcboard.sys"), pcbSys);

  // A short file is the same fault as for the whole read.
  rig.dir.write("USERS.SYS", usersSysRecord(1500, true).substr(0, 280));
  // showFault throws SessionEnd for this fault, so reaching ADD_FAILURE means the short record was
  // accepted.
  try {
    testing::showFault(rig.s(), readUsersSys15(reading));
    ADD_FAILURE() << "a short record read";
  } catch (const SessionEnd&) {
  }
  EXPECT_TRUE(rig.loggedOnce(62, location::kUsersSysRead));
}

TEST(UsersSys, ExpertByteIsReadButNeverRewritten) {
  UsersSysRig rig(1499);
  std::string record = usersSysRecord(1499, false);
  // 2 at offset 140 is neither of the values the fixtures use. It reads as "N", and the write-back
  // leaves the byte as it was.
  record[140] = 2;
  rig.dir.write("USERS.SYS", record);
  ASSERT_TRUE(rig.start());
  EXPECT_EQ(rig.caller().expertMode, "N");
  ASSERT_TRUE(rig.writeBack());
  EXPECT_EQ(rig.dir.read("USERS.SYS")[140], 2);
  EXPECT_EQ(rig.dir.read("users")[400 + 98], 'N');  // the users file takes "N"
}

TEST(UsersSys, NoAliasWritesBlanks) {
  UsersSysRig rig(1500, false);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.writeBack());
  // With the alias flag "0", the whole 26-byte field goes back as blanks.
  EXPECT_EQ(rig.dir.read("USERS.SYS").substr(259, 26), std::string(26, ' '));
}

TEST(UsersSys, AShortPcbSysShowsItsMessageAndLogsNothing) {
  UsersSysRig rig(1499);
  // 100 bytes is short of the 128-byte record.
  rig.dir.write("pcboard.sys", pcbSysRecord().substr(0, 100));
  EXPECT_FALSE(rig.start());
  // Unlike a short PCBOARD.SYS under the PcbSys tests, which logs code 62, this path logs nothing
  // to JAMBRL.ERR.
  EXPECT_EQ(rig.errorLog(), "");
  EXPECT_NE(rig.s()
                .output.local()
                .rowText(rig.s().output.local().cursorRow())
                .find("Error reading PCBOARD.SYS"),
            std::string::npos);
  // The rig's clock records a wait of at least 3.9 seconds, showing the message was held before
  // the program ended.
  EXPECT_GE(rig.clock.waited(), std::chrono::milliseconds(3900));
  ASSERT_EQ(rig.log.messages.size(), 1u);
  EXPECT_NE(rig.log.messages[0].find("Error reading PCBOARD.SYS: " + rig.dir.file("pcboard.sys")),
            std::string::npos);
}

// The write-back reads every file it rewrites before it writes the first one, and reads
// no more of a file than a record file can hold.
TEST(UsersSys, AWriteBackStopsBeforeItsFirstWriteOrWritesADeviceInPlace) {
  struct Case {
    const char* name;
    std::function<void(UsersSysRig&)> damage;
    bool writtenBack;
  };
  const Case cases[] = {
      {"USERS.SYS larger than any record file",
       [](UsersSysRig& r) {
         // 2 << 20 adds 2 MiB after the record. The write-back stops with fault 75 and leaves the
         // other two files as first written.
         r.dir.write("USERS.SYS", usersSysRecord(1499, false) + std::string(2 << 20, 'x'));
       },
       false},
      {"USERS.SYS a link to an endless device",
       [](UsersSysRig& r) {
         std::remove(r.dir.file("USERS.SYS").c_str());
         // /dev/zero never ends, yet the write-back completes and leaves USERS.SYS a link, so the
         // read stops at a bounded length.
         ASSERT_EQ(::symlink("/dev/zero", r.dir.file("USERS.SYS").c_str()), 0);
       },
       true},
  };
  for (const auto& c : cases) {
    UsersSysRig rig(1499);
    c.damage(rig);
    ASSERT_TRUE(rig.start()) << c.name;
    rig.caller().securityLevel = 99;
    rig.s().recordComplete();
    EXPECT_EQ(rig.writeBack(), c.writtenBack) << c.name;
    if (!c.writtenBack) {
      EXPECT_TRUE(rig.loggedOnce(75, location::kUsersSysWrite)) << c.name;
      EXPECT_EQ(rig.dir.read("pcboard.sys"), pcbSysRecord()) << c.name;
      EXPECT_EQ(rig.dir.read("users"), usersFile(usersRecord())) << c.name;
    } else {
      EXPECT_EQ(rig.errorLog(), "") << c.name;
      EXPECT_TRUE(std::filesystem::is_symlink(rig.dir.file("USERS.SYS"))) << c.name;
      EXPECT_TRUE(std::filesystem::is_character_file("/dev/zero")) << c.name;
      // The users file's security byte at 400 + 107 holding 99 shows that this write-back went
      // through.
      EXPECT_EQ(static_cast<unsigned char>(rig.dir.read("users")[400 + 107]), 99) << c.name;
    }
  }
}

TEST(UsersSys, FaultsEndInTheErrorTrap) {
  struct Case {
    const char* name;
    std::function<void(UsersSysRig&)> damage;
    int code;
    int location;
  };
  const Case cases[] = {
      {"no PCBOARD.SYS", [](UsersSysRig& r) { std::remove(r.dir.file("pcboard.sys").c_str()); }, 53,
       location::kUsersSysPcbSys},
      {"short USERS.SYS",
       [](UsersSysRig& r) { r.dir.write("USERS.SYS", usersSysRecord(1499, false).substr(0, 257)); },
       62, location::kUsersSysRead},
      {"short long record",
       [](UsersSysRig& r) { r.dir.write("USERS.SYS", usersSysRecord(1500, true).substr(0, 280)); },
       62, location::kUsersSysRead},
      {"no PCBOARD.DAT", [](UsersSysRig& r) { std::remove(r.dir.file("Pcboard.Dat").c_str()); }, 53,
       location::kPcbDatRead},
  };
  for (const auto& c : cases) {
    UsersSysRig rig(1499);
    c.damage(rig);
    EXPECT_FALSE(rig.start()) << c.name;
    EXPECT_TRUE(rig.loggedOnce(c.code, c.location)) << c.name;
  }
}

// The record parsers and writers return their faults as values, each with the code and
// location the error trap reports.
TEST(PcbRecords, FaultsAsValues) {
  // A success maps to DropFault{}, so an expected {} in the table means the call succeeded.
  auto faultOf = [](const auto& parsed) { return parsed.ok() ? DropFault{} : parsed.fault(); };
  auto datLines = pcbDat("users", "0");
  auto shortDat = datLines;
  shortDat.resize(118);
  auto bigFlag = datLines;
  bigFlag[77] = "99999";
  auto longLine = datLines;
  longLine[3] = std::string(40000, 'x');
  CallerRecord tooSecure;
  // 256 is one past what the one-byte field can hold.
  tooSecure.securityLevel = 256;
  CallerRecord longPages;
  longPages.pageLength = 256;
  std::string long1500 = usersSysRecord(1500, true);
  struct Case {
    const char* what;
    DropFault fault;
    DropFault expected;
  };
  const Case cases[] = {
      {"short PCBOARD.SYS",
       faultOf(pcbSysRecordOf(pcbSysRecord().substr(0, 127))),
       {62, location::kPcbSysRead}},
      {"sound PCBOARD.SYS", faultOf(pcbSysRecordOf(pcbSysRecord() + "more")), {}},
      {"short PCBOARD.DAT", faultOf(parsePcbDat(crlfLines(shortDat))), {62, location::kPcbDatRead}},
      {"line 78 too large", faultOf(parsePcbDat(crlfLines(bigFlag))), {6, location::kPcbDatRead}},
      {"a line too long", faultOf(parsePcbDat(crlfLines(longLine))), {14, location::kPcbDatRead}},
      {"record 0", faultOf(usersRecordOffset(0)), {63, location::kUsersFileRead}},
      {"record past the end",
       faultOf(usersRecordOf(usersRecord().substr(0, 399))),
       {63, location::kUsersFileRead}},
      {"security above 255",
       faultOf(usersRecordBytes(tooSecure, usersRecord(), {})),
       {5, location::kUsersSecurity}},
      {"page length above 255",
       faultOf(usersRecordBytes(longPages, usersRecord(), {})),
       {5, location::kUsersPageLength}},
      {"short USERS.SYS",
       faultOf(usersSysRecordOf(usersSysRecord(1499, false).substr(0, 257))),
       {62, location::kUsersSysRead}},
      {"short long record",
       faultOf(usersSysRecordOf(long1500.substr(0, 284))),
       {62, location::kUsersSysRead}},
      {"long record", faultOf(usersSysRecordOf(long1500)), {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.fault, c.expected) << c.what;
}

// Bytes to records and back without a file: a record as read comes back byte for byte
// when the session changed nothing, whatever follows it in its file kept.
TEST(PcbRecords, UnchangedRecordsComeBackAsRead) {
  const std::string pcb = pcbSysRecord();
  CallerRecord caller = withPcbSysFields({}, pcb, PcbSysNames::kTake);
  // With minutes left equal to minutes allowed, offset 109 is rewritten with the same 45, so
  // nothing changes.
  caller.minutesLeft = caller.minutesAllowed;
  std::string back = pcbSysBytes(caller, pcb, false);
  EXPECT_EQ(back, pcb);
  // recordOverFile lays the record over the start of the file's bytes and keeps any tail. A file
  // shorter than the record yields the record alone.
  EXPECT_EQ(recordOverFile(back, pcb + "more"), pcb + "more");
  EXPECT_EQ(recordOverFile(back, "short"), pcb);

  const std::string user = usersRecord();
  caller = withUsersFields(caller, user);
  EXPECT_EQ(usersRecordBytes(caller, user, {}).value(), user);

  const std::string usersSys = usersSysRecord(1499, false);
  // A file with bytes after its 258-byte record still parses, and it gives version 1499.
  UsersSysDrop drop = withUsersSysFields(caller, usersSysRecordOf(usersSys + "more").value());
  EXPECT_EQ(drop.version, 1499);
  // The logon time at 134 comes from the clock passed here, so it is "09:05 ". With 0 passed,
  // offset 220 keeps its 30, and only bytes 39, 134 and 222 differ from the record as read.
  std::string written = usersSysBytes(drop.caller, usersSys, user, 0, {1994, 12, 13, 9, 5, 0});
  std::string expected = usersSys;
  poke(expected, 39, bytes({1}));
  poke(expected, 134, "09:05 ");
  poke(expected, 222, bytes({0xAC, 0x8E}));  // 31 December 1999
  EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace quorvan
