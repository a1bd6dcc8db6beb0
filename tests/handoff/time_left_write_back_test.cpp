// The caller's time running out at a prompt, in every format that is written back: three
// minutes allowed, the expiry comes on the pass after the status line's recompute at the
// second minute, and the drop file is handed back one minute left (the figure the sysop saw).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "display/status_line.h"
#include "dropformats/binary_fields.h"
#include "platform/files.h"
#include "tests/handoff/drop_rig.h"
#include "tests/handoff/pcboard_fixtures.h"
#include "tests/handoff/text_fixtures.h"
#include "visit/line_editor.h"

namespace quorvan {
namespace {

using std::chrono::milliseconds;
using testing::crlfLines;
using testing::DropRig;

struct Expiry {
  std::string what;
  std::function<void(DropRig&)> files;  // the drop file (and its companions) in place
  std::string readBack;                 // the file the minutes left are read from
  std::function<std::string(const std::string&)> minutesLeft;  // from that file's bytes
};

std::function<std::string(const std::string&)> textLine(std::size_t number) {
  return [number](const std::string& bytes) {
    const auto lines = splitLines(bytes);
    return lines.size() >= number ? lines[number - 1] : "<no line " + std::to_string(number) + ">";
  };
}

// PCBOARD.SYS's minutes left, offset 109.
std::string pcbSysMinutesLeft(const std::string& bytes) {
  return std::to_string(binary::int16At(bytes, 109));
}

std::function<void(DropRig&)> textFile(const std::string& name,
                                       const std::vector<std::string>& lines) {
  return [name, lines](DropRig& rig) {
    rig.dir.write(name, crlfLines(lines));
    rig.configure(name);
  };
}

std::function<void(DropRig&)> usersSys(std::int16_t version) {
  return [version](DropRig& rig) {
    rig.dir.write("pcboard.sys", testing::pcbSysRecord());
    rig.dir.write("Pcboard.Dat", crlfLines(testing::pcbDat(rig.dir.file("users"), "0")));
    rig.dir.write("users", testing::usersFile(testing::usersRecord()));
    rig.dir.write("USERS.SYS", testing::usersSysRecord(version, true));
    rig.configure("USERS.SYS");
  };
}

std::vector<Expiry> expiries() {
  std::vector<std::string> doorSysBeside(52, "");
  doorSysBeside[0] = "COM0:";
  doorSysBeside[1] = "2400";
  doorSysBeside[3] = "4";
  doorSysBeside[9] = "DOORSYS NAME";
  const std::vector<std::string> userInfo = {"JOHN SMITH", "9600", "x3", "x4", "Y",
                                             "20:15:33",   "x7",   "60", "x9", "010"};
  return {
      {"DOOR.SYS", textFile("DOOR.SYS", testing::fullDoorSys()), "DOOR.SYS", textLine(19)},
      {"CALLINFO.BBS", textFile("CALLINFO.BBS", testing::callInfo()), "CALLINFO.BBS", textLine(5)},
      {"DORINFO3.DEF", textFile("DORINFO3.DEF", testing::dorInfo()), "DORINFO3.DEF",
       [](const std::string& bytes) { return textLine(12)(bytes).substr(1); }},  // sign place
      {"SFDOORS.DAT", textFile("SFDOORS.DAT", testing::sfDoors()), "SFDOORS.DAT", textLine(7)},
      {"USERINFO.DAT",
       [doorSysBeside, userInfo](DropRig& rig) {
         rig.dir.write("door.sys", crlfLines(doorSysBeside));
         textFile("USERINFO.DAT", userInfo)(rig);
       },
       "USERINFO.DAT", textLine(8)},
      {"TRIBBS.SYS", textFile("TRIBBS.SYS", testing::triBbs()), "TRIBBS.SYS", textLine(7)},
      {"PCBOARD.SYS",
       [](DropRig& rig) {
         rig.dir.write("PCBOARD.SYS", testing::pcbSysRecord());
         rig.dir.write("pcboard.dat", crlfLines(testing::pcbDat(rig.dir.file("USERS"), "0")));
         rig.dir.write("users", testing::usersFile(testing::usersRecord()));
         rig.configure("PCBOARD.SYS");
       },
       "PCBOARD.SYS", pcbSysMinutesLeft},
      {"USERS.SYS 0", usersSys(0), "pcboard.sys", pcbSysMinutesLeft},
      {"USERS.SYS 1000", usersSys(1000), "pcboard.sys", pcbSysMinutesLeft},
      {"USERS.SYS 1499", usersSys(1499), "pcboard.sys", pcbSysMinutesLeft},
      {"USERS.SYS 1500", usersSys(1500), "pcboard.sys", pcbSysMinutesLeft},
  };
}

TEST(TimeLeftWriteBack, ExpiryHandsBackTheMinuteLeft) {
  for (const Expiry& expiry : expiries()) {
    DropRig rig;
    expiry.files(rig);
    ASSERT_TRUE(rig.start()) << expiry.what;
    // The visit as startVisit leaves it: three minutes allowed, the door started now, the
    // status line drawn, a caller on the line typing a key a second.
    rig.caller().minutesAllowed = 3;
    rig.s().visitClock.start();
    drawStatusLine(rig.s());
    rig.line.open(LineOptions{.comPort = 1});
    for (int second = 1; second <= 150; ++second)
      rig.clock.at(milliseconds(second * 1000 + 500), [&rig] { rig.line.type("a"); });

    bool ended = false;
    try {
      inputLine(rig.s(), InputArgs{.maxLength = 0});
    } catch (const SessionEnd& end) {
      ended = end.exitCode == 0;
    }
    ASSERT_TRUE(ended) << expiry.what;
    // Nothing waits between the message and the end: the end's moment is the message's.
    EXPECT_NE(rig.line.sent().find("Sorry, but your time has expired!"), std::string::npos)
        << expiry.what;
    const double expired = std::chrono::duration<double>(rig.clock.monoNow()).count();
    EXPECT_GT(expired, 120.0) << expiry.what;
    EXPECT_LE(expired, 121.0) << expiry.what;
    EXPECT_EQ(expiry.minutesLeft(rig.dir.read(expiry.readBack)), "1") << expiry.what;
    EXPECT_EQ(rig.errorLog(), "") << expiry.what;
  }
}

}  // namespace
}  // namespace quorvan
