// DOOR32.SYS: the caller's connection by its inherited descriptor, the caller's fields,
// its faults, and no write-back.
#include "dropformats/door32_sys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "dropformats/locations.h"
#include "tests/handoff/drop_rig.h"

namespace quorvan {
namespace {

using testing::crlfLines;
using testing::DropRig;

// A DOOR32.SYS as a BBS writes it for a telnet caller on descriptor 5.
std::vector<std::string> door32Sys() {
  // As the tests below read it, line by line: comm type, descriptor, speed, BBS software, user
  // record, real name, alias, security level, minutes allowed, emulation, node.
  return {"2",  "5", "38400", "Mystic BBS 1.12", "17", "John Smith", "Johnny", "100",
          "60", "1", "3"};
}

// n counts from 1, and a shorter list is first padded with empty lines. For example,
// withLine({"1"}, 3, "x") gives {"1", "", "x"}.
std::vector<std::string> withLine(std::vector<std::string> lines, std::size_t n,
                                  const std::string& value) {
  lines.resize(std::max(lines.size(), n));
  lines[n - 1] = value;
  return lines;
}

TEST(Door32Sys, TheCallerAndTheirRecordAreRead) {
  DropRig rig;
  rig.dir.write("door32.sys", crlfLines(door32Sys()));
  rig.configure("door32.sys");
  ASSERT_TRUE(rig.start());
  const CallerRecord& c = rig.caller();
  EXPECT_EQ(c.dropFormat, DropFormat::kDoor32Sys);
  EXPECT_EQ(c.userRecord, 17);
  EXPECT_EQ(c.userName, "John Smith");
  EXPECT_EQ(c.firstName, "John");
  EXPECT_EQ(c.lastName, "Smith");
  EXPECT_EQ(c.alias, "Johnny");
  EXPECT_EQ(c.securityLevel, 100);
  EXPECT_EQ(c.minutesAllowed, 60);
  EXPECT_EQ(c.nodeNumber, 3);
  // What the file does not carry: the clock's time, and the values of the other formats
  // without them.
  EXPECT_EQ(c.logonTime, "10:00");
  // 600 is 10 * 60 + 0, the minute of the day of the 10:00 logon above.
  EXPECT_EQ(c.logonMinute, 600);
  EXPECT_EQ(c.timesOn, 1);
  EXPECT_EQ(c.lastCallDate, "01-01-80");
  EXPECT_TRUE(c.localDisplay);
  // The BBS software is no caller field: the configuration file still names the BBS.
  EXPECT_EQ(rig.s().config.bbsName, "Test BBS");
  // An empty error log means the trap was never entered.
  EXPECT_EQ(rig.errorLog(), "");
}

TEST(Door32Sys, CommTypeNamesTheLine) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int handle;
    bool telnet;
    int comPort;
    const char* speed;
    bool localMode;
  };
  const Case cases[] = {
      {"telnet", door32Sys(), 5, true, 1, "38400", false},
      {"serial", withLine(withLine(door32Sys(), 1, "1"), 3, "19200"), 5, false, 1, "19200", false},
      {"local", withLine(withLine(door32Sys(), 1, "0"), 2, "0"), -1, false, 0, "LOCAL", true},
      {"local, no handle needed", withLine(withLine(door32Sys(), 1, " 0 "), 2, "none"), -1, false,
       0, "LOCAL", true},
      {"a large descriptor", withLine(door32Sys(), 2, " 1023 "), 1023, true, 1, "38400", false},
      {"short: the line alone", {"1", "7"}, 7, false, 1, "", false},
  };
  for (const auto& c : cases) {
    DropRig rig;
    rig.dir.write("DOOR32.SYS", crlfLines(c.lines));
    rig.configure("DOOR32.SYS");
    ASSERT_TRUE(rig.start()) << c.what;
    EXPECT_EQ(rig.caller().connectionHandle, c.handle) << c.what;
    EXPECT_EQ(rig.caller().connectionTelnet, c.telnet) << c.what;
    EXPECT_EQ(rig.caller().comPort, c.comPort) << c.what;
    EXPECT_EQ(rig.caller().connectSpeed, c.speed) << c.what;
    EXPECT_EQ(rig.caller().portSpeed, c.speed) << c.what;
    EXPECT_EQ(rig.caller().localMode, c.localMode) << c.what;
  }
}

TEST(Door32Sys, EmulationSetsTheGraphics) {
  struct Case {
    const char* emulation;
    bool ansi;
    const char* graphicsMode;
  };
  // 0 and an empty line give no ANSI and NG, 3 gives RIP, and 1, 2 and 4 give GR. ANSI and colour
  // always agree.
  const Case cases[] = {{"0", false, "NG"}, {"1", true, "GR"}, {"2", true, "GR"},
                        {"3", true, "RIP"}, {"4", true, "GR"}, {"", false, "NG"}};
  for (const auto& c : cases) {
    // A default WallTime is enough here, since no time field is checked.
    auto parsed = parseDoor32Sys(crlfLines(withLine(door32Sys(), 10, c.emulation)), {}, {});
    ASSERT_TRUE(parsed.ok()) << c.emulation;
    const CallerRecord& caller = parsed.value().caller;
    EXPECT_EQ(caller.ansiOn, c.ansi) << c.emulation;
    EXPECT_EQ(caller.colourOn, c.ansi) << c.emulation;
    EXPECT_EQ(caller.graphicsMode, c.graphicsMode) << c.emulation;
  }
}

TEST(Door32Sys, AShortFileLeavesTheRestEmpty) {
  auto parsed =
      parseDoor32Sys(crlfLines({"2", "5", "38400", "BBS"}), {}, WallTime{1994, 1, 1, 9, 5, 0});
  ASSERT_TRUE(parsed.ok());
  const CallerRecord& c = parsed.value().caller;
  EXPECT_EQ(c.connectionHandle, 5);
  EXPECT_EQ(c.userName, "");
  EXPECT_EQ(c.securityLevel, 0);
  EXPECT_EQ(c.minutesAllowed, 0);
  EXPECT_EQ(c.nodeNumber, 1);  // node 0 or none is the first node
  EXPECT_EQ(c.logonTime, "09:05");
  // The parsed lines are padded to the full kDoor32SysLines even though only four were given.
  EXPECT_EQ(parsed.value().lines.size(), static_cast<std::size_t>(kDoor32SysLines));
}

// The connection must be named exactly: a handle read leniently as 0 would take the
// caller's keys from standard input.
TEST(Door32Sys, ABadHandleOrCommTypeIsAFault) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    DropFault fault;
  };
  const DropFault badHandle{6, location::numberOnLine(location::kDoor32SysRead, 2)};
  const DropFault badType{5, location::kDoor32SysRead};
  const Case cases[] = {
      {"handle not a number", withLine(door32Sys(), 2, "socket"), badHandle},
      {"handle negative", withLine(door32Sys(), 2, "-1"), badHandle},
      {"handle empty", withLine(door32Sys(), 2, ""), badHandle},
      {"handle with more after it", withLine(door32Sys(), 2, "5x"), badHandle},
      {"handle with a fraction", withLine(door32Sys(), 2, "5.4"), badHandle},
      {"handle too large", withLine(door32Sys(), 2, "4294967296"), badHandle},
      {"serial call, no handle", {"1"}, badHandle},
      {"comm type unknown", withLine(door32Sys(), 1, "3"), badType},
      {"comm type not a number", withLine(door32Sys(), 1, "TELNET"), badType},
      {"empty file", {}, badType},
      {"security too large", withLine(door32Sys(), 8, "3000000000"), {6, 13108}},
      {"node too large", withLine(door32Sys(), 11, "40000"), {6, 13111}},
      {"the first fault in the file", withLine(withLine(door32Sys(), 2, "x"), 9, "99999"),
       badHandle},
  };
  for (const auto& c : cases) {
    auto parsed = parseDoor32Sys(crlfLines(c.lines), {}, {});
    ASSERT_FALSE(parsed.ok()) << c.what;
    EXPECT_EQ(parsed.fault(), c.fault) << c.what;
  }
}

TEST(Door32Sys, ABadHandleEndsInTheErrorTrapWithTheFileUntouched) {
  DropRig rig;
  const std::string contents = crlfLines(withLine(door32Sys(), 2, "-5"));
  rig.dir.write("door32.sys", contents);
  rig.configure("door32.sys");
  EXPECT_FALSE(rig.start());
  // 13102 is numberOnLine(kDoor32SysRead, 2), the descriptor line.
  EXPECT_TRUE(rig.loggedOnce(6, 13102));
  EXPECT_EQ(rig.dir.read("door32.sys"), contents);
}

TEST(Door32Sys, AMissingFileIsReportedAtItsOwnLocation) {
  DropRig rig;
  rig.configure("door32.sys");
  EXPECT_FALSE(rig.start());
  // The format is set from the configured name even though the file is missing, with code 53
  // logged at the check location.
  EXPECT_EQ(rig.caller().dropFormat, DropFormat::kDoor32Sys);
  EXPECT_TRUE(rig.loggedOnce(53, location::kDoor32SysCheck));
}

// The BBS does not read DOOR32.SYS back: the end writes nothing, says nothing and waits
// for nothing.
TEST(Door32Sys, NothingIsWrittenBack) {
  DropRig rig;
  const std::string contents = crlfLines(door32Sys());
  rig.dir.write("door32.sys", contents);
  rig.configure("door32.sys");
  ASSERT_TRUE(rig.start());
  struct stat before {};
  // The inode is taken before the write-back, so a file replaced by a new one would show a
  // different number.
  ASSERT_EQ(::stat(rig.dir.file("door32.sys").c_str(), &before), 0);
  rig.caller().minutesLeft = 5;
  rig.caller().userName = "CHANGED";
  EXPECT_TRUE(rig.writeBack());
  struct stat after {};
  ASSERT_EQ(::stat(rig.dir.file("door32.sys").c_str(), &after), 0);
  // The same inode and bytes show the file was neither rewritten nor replaced.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(rig.dir.read("door32.sys"), contents);
  EXPECT_EQ(rig.clock.waited(), std::chrono::seconds(0));
  EXPECT_EQ(rig.console.beeps, 0);
  // Rows 1 to 23 of the local screen must show no error text.
  for (int row = 1; row <= 23; ++row)
    EXPECT_EQ(rig.s().output.local().rowText(row).find("Error"), std::string::npos) << row;
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(rig.dir.path()))
    ++files;
  // Two entries means no temporary file and no JAMBRL.ERR were made.
  EXPECT_EQ(files, 2u);  // door.cfg and door32.sys
}

}  // namespace
}  // namespace quorvan
