// A damaged drop file of any format ends in the error trap: one line in JAMBRL.ERR, the
// program's end (exit code 0), and the file left as the BBS wrote it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "dropformats/callinfo.h"
#include "dropformats/door32_sys.h"
#include "dropformats/door_sys.h"
#include "dropformats/dorinfo.h"
#include "dropformats/gtuser.h"
#include "dropformats/locations.h"
#include "dropformats/sfdoors.h"
#include "dropformats/tribbs.h"
#include "dropformats/userinfo.h"
#include "tests/handoff/drop_rig.h"

namespace quorvan {
namespace {

using testing::crlfLines;
using testing::DropRig;

std::vector<std::string> lines(std::size_t count, std::size_t index, const std::string& value,
                               const std::string& fill = "COM1") {
  std::vector<std::string> out(count, fill);
  out[index - 1] = value;
  return out;
}

// Two numbers too large for any field: the first in the file is the one reported.
std::vector<std::string> twoBad(std::size_t count, std::size_t first, std::size_t second) {
  auto out = lines(count, first, "99999999999");
  out[second - 1] = "99999999999";
  return out;
}

struct Damaged {
  const char* name;
  std::string contents;
  int code;
  int location;
};

std::vector<Damaged> damagedFiles() {
  const std::string tooLong(40000, 'x');
  return {
      {"DOOR.SYS", crlfLines(lines(52, 19, "99999")), 6, 3119},
      {"DOOR.SYS", crlfLines(lines(52, 15, "3000000000")), 6, 3115},
      {"DOOR.SYS", crlfLines(lines(52, 1, "CO")), 5, location::kDoorSysRead},
      {"DOOR.SYS", crlfLines({"COM99999"}), 6, 3101},
      {"DOOR.SYS", crlfLines(lines(52, 41, "-32769")), 6, 3141},
      {"DOOR.SYS", crlfLines(twoBad(52, 15, 30)), 6, 3115},
      {"DOOR.SYS", crlfLines(twoBad(52, 3, 4)), 6, 3103},
      {"DOOR.SYS", crlfLines(lines(52, 10, tooLong)), 14, location::kDoorSysRead},
      {"CALLINFO.BBS", crlfLines(lines(36, 29, "C")), 5, location::kCallInfoRead},
      {"CALLINFO.BBS", crlfLines(lines(28, 1, "JOHN")), 5, location::kCallInfoRead},
      {"CALLINFO.BBS", crlfLines(lines(36, 5, "40000")), 6, 2105},
      {"DORINFO1.DEF", crlfLines(lines(13, 4, "")), 5, location::kDorInfoRead},
      {"DORINFO1.DEF", crlfLines(lines(13, 12, "99999999999999999999")), 6, 4112},
      {"SFDOORS.DAT", crlfLines(lines(33, 7, "32768")), 6, 12107},
      {"SFDOORS.DAT", crlfLines(lines(33, 15, "99999999999")), 6, 12115},
      {"SFDOORS.DAT", crlfLines(twoBad(33, 8, 11)), 6, 12108},
      {"SFDOORS.DAT", crlfLines(twoBad(33, 24, 25)), 6, 12124},
      {"SFDOORS.DAT", crlfLines(twoBad(33, 13, 14)), 6, 12113},
      {"USERINFO.DAT", crlfLines(lines(19, 8, "70000")), 6, 7608},
      {"GTUSER.BBS", "A JOHN SMITH x 2400 ANSI 12-01-94 90 60:00\r\n", 5, location::kGtUserRead},
      {"GTUSER.BBS", "", 5, location::kGtUserRead},
      {"GTUSER.BBS", "A JOHN SMITH x 2400 ANSI 12-01-94 99999 60 20:00\r\n", 6, 4608},
      {"TRIBBS.SYS", crlfLines(lines(18, 7, "123456")), 6, 7107},
      {"TRIBBS.SYS", crlfLines(lines(18, 4, "9999999999")), 6, 7104},
      {"DOOR32.SYS", crlfLines(lines(11, 2, "COM1", "2")), 6, 13102},
      {"DOOR32.SYS", crlfLines(lines(11, 1, "9", "2")), 5, location::kDoor32SysRead},
      {"DOOR32.SYS", crlfLines(lines(11, 9, "32768", "1")), 6, 13109},
      {"DOOR32.SYS", crlfLines(lines(11, 5, tooLong, "1")), 14, location::kDoor32SysRead},
  };
}

// The parser of each format, by the file's name: the fault it returns, if any.
std::optional<DropFault> parseFault(const std::string& name, const std::string& bytes) {
  const WallTime now{1994, 12, 13, 10, 0, 0};
  auto faultOf = [](const auto& parsed) {
    return parsed.ok() ? std::nullopt : std::optional<DropFault>(parsed.fault());
  };
  if (name == "DOOR.SYS")
    return faultOf(parseDoorSys(bytes, {}, now));
  if (name == "CALLINFO.BBS")
    return faultOf(parseCallInfo(bytes, {}));
  if (name == "DORINFO1.DEF")
    return faultOf(parseDorInfo(bytes, {}, name, now));
  if (name == "SFDOORS.DAT")
    return faultOf(parseSfDoors(bytes, {}, now));
  if (name == "USERINFO.DAT")
    return faultOf(parseUserInfo(bytes, {}));
  if (name == "GTUSER.BBS")
    return faultOf(parseGtUser(bytes, {}, now));
  if (name == "TRIBBS.SYS")
    return faultOf(parseTriBbs(bytes, {}, {}, now));
  if (name == "DOOR32.SYS")
    return faultOf(parseDoor32Sys(bytes, {}, now));
  ADD_FAILURE() << "no parser for " << name;
  return std::nullopt;
}

TEST(DamagedDropFiles, OneLogLineAndTheFileUntouched) {
  for (const auto& c : damagedFiles()) {
    DropRig rig;
    rig.dir.write(c.name, c.contents);
    if (std::string(c.name) == "USERINFO.DAT")
      rig.dir.write("DOOR.SYS", crlfLines({"COM1:"}));
    rig.configure(c.name);
    EXPECT_FALSE(rig.start()) << c.name << " " << c.location;
    EXPECT_TRUE(rig.loggedOnce(c.code, c.location)) << c.name << " " << c.location;
    EXPECT_EQ(rig.dir.read(c.name), c.contents) << c.name;
  }
}

// The parsers return the fault the error trap logs, as a value: the first bad field in
// the file is the one reported, whatever follows it.
TEST(DamagedDropFiles, TheParserReturnsTheFaultTheTrapLogs) {
  for (const auto& c : damagedFiles()) {
    EXPECT_EQ(parseFault(c.name, c.contents), (DropFault{c.code, c.location}))
        << c.name << " " << c.location;
  }
}

TEST(DamagedDropFiles, NoTemporaryFileIsLeftBehind) {
  DropRig rig;
  rig.dir.write("DOOR.SYS", crlfLines({"COM1:", "2400"}));
  rig.configure("DOOR.SYS");
  ASSERT_TRUE(rig.start());
  // A write-back that cannot replace the file (its directory is gone) ends in the trap.
  rig.s().drop.path = rig.dir.file("gone/DOOR.SYS");
  EXPECT_FALSE(rig.writeBack());
  EXPECT_TRUE(rig.loggedOnce(75, location::kDoorSysWrite));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(rig.dir.path())) {
    ++files;
  }
  EXPECT_EQ(files, 3u);  // door.cfg, DOOR.SYS, JAMBRL.ERR
}

}  // namespace
}  // namespace quorvan
