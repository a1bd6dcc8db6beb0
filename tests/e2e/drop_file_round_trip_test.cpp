// Every drop-file format through the built door: the BBS's files in a node directory, a
// caller on a socket pair, a whole visit played (or the caller hanging up at the first
// prompt), and the files the door hands back compared byte for byte. The files are written
// as the door writes them, so everything but the time fields comes back as it came; the
// caller's name carries a code page 437 letter (0x84) to show it is kept byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "testing/crlf_lines.h"
#include "tests/e2e/door_harness.h"
#include "tests/handoff/pcboard_fixtures.h"

namespace quorvan::e2e {
namespace {

constexpr int kAllowed = 60;
const std::string kName = "J\x84RGEN SMITH";
const std::string kFirstName = "J\x84RGEN";

// The time fields as one visit may have left them: the visit is short, so the door's
// minutes are 0 to 2 whichever minute boundaries it crossed.
struct Times {
  int left = kAllowed;  // minutes left
  int on = 0;           // minutes since the caller's logon (the logon is the test's start)
  std::string clock;    // the time of day at the write-back, "HH:MM"
};

std::string hourMinute(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
  return text;
}

using testing::crlfLines;

std::string int16Bytes(int value) {
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// One format: the files a BBS leaves for the door, and the files it gets back.
struct Format {
  std::string name;
  // The files in the node directory for a caller who logged on at `logon` ("HH:MM"), the
  // configuration file's lines after the first four, and the words the door is started with.
  std::function<std::map<std::string, std::string>(const std::string& logon)> files = nullptr;
  std::string dropFile;  // the configuration's first line: a name in the node directory
  std::vector<std::string> configMore = {};
  bool handed = false;  // DOOR32.SYS: the socket on the descriptor it names, no /FD
  // The files as the door hands them back; those it leaves alone are left out.
  std::function<std::map<std::string, std::string>(const std::string& logon, const Times&)> back =
      nullptr;
};

// The format by its name in the test's output.
void PrintTo(const Format& format, std::ostream* out) {
  *out << format.name;
}

std::vector<std::string> doorSys(const std::string& left) {
  return {"COM1:",    "38400", "8",           "1",        "38400",    "Y",      "N",   "Y",
          "Y",        kName,   "Springfield", "555-1234", "555-5678", "SECRET", "100", "5",
          "12-13-94", "3600",  left,          "GR",       "24",       "N",      "",    "",
          "",         "1",     "Z",           "0",        "0",        "0",      "0",   ""};
}

std::vector<std::string> callInfo(const std::string& logon, const std::string& left,
                                  const std::string& on) {
  return {kName,      "0",        "Springfield", "50",  left,   "COLOR", "SECRET", "17",
          on,         "x10",      logon,         "x12", "13",   "14",    "15",     "16",
          "555-1212", "01/15/95", "Y",           "Z",   "x21",  "42",    "24",     "x24",
          "5",        "12",       "x27",         "",    "COM2", "x30",   "19200",  "x32",
          "V.42/MNP", "x34",      "3",           "x36"};
}

std::vector<std::string> dorInfo(const std::string& left) {
  return {"Test BBS", "Sam",         "Sysop", "COM2", "9600 BAUD,N,8,1", "0",  kFirstName,
          "SMITH",    "Springfield", "1",     " 20",  " " + left,        "x13"};
}

std::vector<std::string> sfDoors(int logonMinute, const std::string& left) {
  return {"17",       kName,         "SECRET", kFirstName, "14400",
          "2",        left,          "8",      "x9",       "true",
          "50",       "5",           "12",     "14",       std::to_string(logonMinute * 60),
          "30",       "x17",         "x18",    "x19",      "x20",
          "TRUE",     "x22",         "x23",    "3",        "25",
          "26",       "27",          "28",     "29",       "30",
          "555-1212", "Springfield", "x33"};
}

std::vector<std::string> userInfo(const std::string& logon, const std::string& left) {
  return {kName, "9600", "x3", "x4", "Y", logon + ":33", "x7", left, "x9", "10", "0",
          "",    "0",    "",   "",   "",  "0",           "0",  ""};
}

std::vector<std::string> triBbs(const std::string& left) {
  return {"17",  kName, "SECRET", "100",  "Y",     "Y",   left, "555-1212", "Springfield",
          "x10", "3",   "2",      "2400", "19200", "x15", "Y",  "Test BBS", "Sam Sysop"};
}

int minuteOf(const std::string& hhmm) {
  return std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(3, 2));
}

// PCBOARD.SYS for a caller who logged on at `logon`, with its two time figures.
std::string pcbSys(const std::string& logon, int on, int left) {
  std::string record = testing::pcbSysRecord();
  testing::poke(record, 80, "ab  ");  // as PCBOARD.SYS's write-back leaves it: trimmed
  testing::poke(record, 84, kName + std::string(25 - kName.size(), ' '));
  testing::poke(record, 52, int16Bytes(minuteOf(logon)));
  testing::poke(record, 56, logon);
  testing::poke(record, 54, int16Bytes(on));
  testing::poke(record, 109, int16Bytes(left));
  return record;
}

// The users file's record as the door writes it back from a USERS.SYS.
std::string usersRecordFromUsersSys() {
  std::string user = testing::usersRecord();
  testing::poke(user, 61, std::string("217-555-1313\0", 13));
  testing::poke(user, 99, "G");
  testing::poke(user, 107, testing::bytes({80}));
  testing::poke(user, 110, testing::bytes({23}));
  testing::poke(user, 111, testing::bytes({7, 0}));
  testing::poke(user, 113, testing::bytes({9, 0}));
  testing::poke(user, 123, "Nice caller                   ");
  return user;
}

// USERS.SYS as the door writes it back at `clock`.
std::string usersSys(std::int16_t version, const std::string& clock) {
  std::string record = testing::usersSysRecord(version, true);
  testing::poke(record, 40, kName + std::string(26 - kName.size(), '\0'));
  testing::poke(record, 39, testing::bytes({1}));
  testing::poke(record, 134, clock + " ");
  testing::poke(record, 222, testing::bytes({0xAC, 0x8E}));  // 31 December 1999
  return record;
}

Format usersSysFormat(std::int16_t version) {
  Format format{.name = "UsersSys" + std::to_string(version), .dropFile = "USERS.SYS"};
  format.files = [version](const std::string& logon) {
    return std::map<std::string, std::string>{
        {"pcboard.sys", pcbSys(logon, 0, kAllowed)},
        {"Pcboard.Dat", crlfLines(testing::pcbDat("users", "0"))},
        {"users", testing::usersFile(usersRecordFromUsersSys())},
        {"USERS.SYS", usersSys(version, "00:00")}};
  };
  format.back = [version](const std::string& logon, const Times& t) {
    return std::map<std::string, std::string>{
        {"pcboard.sys", pcbSys(logon, t.on, t.left)},
        {"users", testing::usersFile(usersRecordFromUsersSys())},
        {"USERS.SYS", usersSys(version, t.clock)}};
  };
  return format;
}

std::vector<Format> formats() {
  const auto left = [](const Times& t) { return std::to_string(t.left); };
  return {
      {.name = "DoorSys",
       .files =
           [](const std::string&) {
             return std::map<std::string, std::string>{{"DOOR.SYS", crlfLines(doorSys("60"))}};
           },
       .dropFile = "DOOR.SYS",
       .back =
           [left](const std::string&, const Times& t) {
             return std::map<std::string, std::string>{{"DOOR.SYS", crlfLines(doorSys(left(t)))}};
           }},
      {.name = "CallInfo",
       .files =
           [](const std::string& logon) {
             return std::map<std::string, std::string>{
                 {"CALLINFO.BBS", crlfLines(callInfo(logon, "60", "0"))}};
           },
       .dropFile = "CALLINFO.BBS",
       .back =
           [left](const std::string& logon, const Times& t) {
             return std::map<std::string, std::string>{
                 {"CALLINFO.BBS", crlfLines(callInfo(logon, left(t), std::to_string(t.on)))}};
           }},
      {.name = "DorInfo",
       .files =
           [](const std::string&) {
             return std::map<std::string, std::string>{{"DORINFO1.DEF", crlfLines(dorInfo("60"))}};
           },
       .dropFile = "DORINFO1.DEF",
       .back =
           [left](const std::string&, const Times& t) {
             return std::map<std::string, std::string>{
                 {"DORINFO1.DEF", crlfLines(dorInfo(left(t)))}};
           }},
      {.name = "SfDoors",
       .files =
           [](const std::string& logon) {
             return std::map<std::string, std::string>{
                 {"SFDOORS.DAT", crlfLines(sfDoors(minuteOf(logon), "60"))}};
           },
       .dropFile = "SFDOORS.DAT",
       .back =
           [left](const std::string& logon, const Times& t) {
             return std::map<std::string, std::string>{
                 {"SFDOORS.DAT", crlfLines(sfDoors(minuteOf(logon), left(t)))}};
           }},
      {.name = "UserInfo",
       .files =
           [](const std::string& logon) {
             std::vector<std::string> beside(52, "");
             beside[0] = "COM0:";
             beside[1] = "2400";
             beside[3] = "4";
             beside[9] = "DOORSYS NAME";
             return std::map<std::string, std::string>{
                 {"door.sys", crlfLines(beside)},
                 {"USERINFO.DAT", crlfLines(userInfo(logon, "60"))}};
           },
       .dropFile = "USERINFO.DAT",
       .back =
           [left](const std::string& logon, const Times& t) {
             std::vector<std::string> beside(52, "");
             beside[0] = "COM0:";
             beside[1] = "2400";
             beside[3] = "4";
             beside[9] = "DOORSYS NAME";
             return std::map<std::string, std::string>{
                 {"door.sys", crlfLines(beside)},
                 {"USERINFO.DAT", crlfLines(userInfo(logon, left(t)))}};
           }},
      {.name = "TriBbs",
       .files =
           [](const std::string&) {
             return std::map<std::string, std::string>{{"TRIBBS.SYS", crlfLines(triBbs("60"))}};
           },
       .dropFile = "TRIBBS.SYS",
       .back =
           [left](const std::string&, const Times& t) {
             return std::map<std::string, std::string>{{"TRIBBS.SYS", crlfLines(triBbs(left(t)))}};
           }},
      {.name = "PcbSys",
       .files =
           [](const std::string& logon) {
             return std::map<std::string, std::string>{
                 {"PCBOARD.SYS", pcbSys(logon, 0, kAllowed)},
                 {"pcboard.dat", crlfLines(testing::pcbDat("USERS", "0"))},
                 {"USERS", testing::usersFile(testing::usersRecord())}};
           },
       .dropFile = "PCBOARD.SYS",
       .back =
           [](const std::string& logon, const Times& t) {
             return std::map<std::string, std::string>{
                 {"PCBOARD.SYS", pcbSys(logon, t.on, t.left)},
                 {"USERS", testing::usersFile(testing::usersRecord())}};
           }},
      usersSysFormat(0),
      usersSysFormat(1000),
      usersSysFormat(1499),
      usersSysFormat(1500),
      // Read only: the file stays as the BBS wrote it.
      {.name = "GtUser",
       .files =
           [](const std::string& logon) {
             return std::map<std::string, std::string>{
                 {"GTUSER.BBS",
                  "A " + kName + " x 19200,2400 ANSI 12-01-94 90 60 " + logon + "\r\n"}};
           },
       .dropFile = "GTUSER.BBS",
       .configMore = {"1", "1"}},
      {.name = "Door32Sys",
       .files =
           [](const std::string&) {
             return std::map<std::string, std::string>{
                 {"door32.sys", "1\r\n" + std::to_string(kHandedFd) +
                                    "\r\n38400\r\nSome BBS 1.0\r\n7\r\n" + kName +
                                    "\r\nJD\r\n100\r\n60\r\n1\r\n2\r\n"}};
           },
       .dropFile = "door32.sys",
       .handed = true},
  };
}

class DropFileRoundTrip : public ::testing::TestWithParam<Format> {
 protected:
  // The node directory with the format's files and a configuration naming them; the
  // files as they were written.
  std::map<std::string, std::string> setUp(DoorDirectory& directory) {
    logon_ = hourMinute(std::time(nullptr));
    const Format& format = GetParam();
    std::map<std::string, std::string> files = format.files(logon_);
    for (const auto& [name, contents] : files)
      directory.write(name, contents);
    std::string config = directory.file(format.dropFile) + "\r\nTest BBS\r\nSam\r\nSysop\r\n";
    for (const auto& line : format.configMore)
      config += line + "\r\n";
    directory.write("door.cfg", config);
    return files;
  }

  std::unique_ptr<DoorProcess> start(const DoorDirectory& directory) {
    if (GetParam().handed) {
      return std::make_unique<DoorProcess>(HandedDescriptor{kHandedFd}, directory,
                                           std::vector<std::string>{"door.cfg"});
    }
    return std::make_unique<DoorProcess>(Link::kSocketPair, directory);
  }

  // Every file handed back is one the door may have written for some short visit, and
  // the files it does not write are as they were.
  void checkHandedBack(const DoorDirectory& directory,
                       const std::map<std::string, std::string>& before, std::time_t from) {
    const Format& format = GetParam();
    std::set<std::string> clocks;
    for (std::time_t at = from; at <= std::time(nullptr) + 1; at += 30)
      clocks.insert(hourMinute(at));
    clocks.insert(hourMinute(std::time(nullptr)));
    std::map<std::string, std::string> expected = before;
    bool matched = format.back == nullptr;
    for (int inDoor = 0; inDoor <= 2 && !matched; ++inDoor) {
      for (int on = 0; on <= 2 && !matched; ++on) {
        for (const std::string& clock : clocks) {
          std::map<std::string, std::string> back =
              format.back(logon_, Times{kAllowed - inDoor, on, clock});
          bool all = true;
          for (const auto& [name, contents] : back)
            all = all && directory.read(name) == contents;
          if (all) {
            matched = true;
            for (const auto& [name, contents] : back)
              expected[name] = contents;
            break;
          }
        }
      }
    }
    for (const auto& [name, contents] : expected) {
      EXPECT_EQ(directory.read(name), contents) << name << (matched ? "" : " (no time fits)");
    }
  }

  std::string logon_;
};

// A played visit ends through the game's own end, not the hang-up's: once for each writer.
// The four USERS.SYS versions share their writer (the hang-up visit covers each), and the
// files never written back are shown left alone by the hang-up visit.
class PlayedRoundTrip : public DropFileRoundTrip {};

std::vector<Format> formatsWrittenBack() {
  std::vector<Format> written;
  for (Format& format : formats()) {
    const bool sameWriterAsAnother =
        format.name.starts_with("UsersSys") && format.name != "UsersSys1500";
    if (format.back != nullptr && !sameWriterAsAnother)
      written.push_back(std::move(format));
  }
  return written;
}

TEST_P(PlayedRoundTrip, APlayedVisitHandsTheFilesBack) {
  DoorDirectory directory;
  const std::time_t from = std::time(nullptr);
  const auto before = setUp(directory);
  auto door = start(directory);
  playAWholeVisit(*door);
  EXPECT_FALSE(directory.exists("JAMBRL.ERR")) << directory.read("JAMBRL.ERR");
  EXPECT_EQ(directory.read("stderr.txt"), "");
  checkHandedBack(directory, before, from);
}

TEST_P(DropFileRoundTrip, AHangUpAtTheFirstPromptHandsTheFilesBack) {
  DoorDirectory directory;
  const std::time_t from = std::time(nullptr);
  const auto before = setUp(directory);
  auto door = start(directory);
  ASSERT_TRUE(door->started());
  Terminal terminal(door->peerFd());
  ASSERT_NE(terminal.waitForText("to Continue", 0), std::string::npos) << terminal.received();
  door->hangUp();
  const int status = door->waitExit(15s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  EXPECT_FALSE(directory.exists("JAMBRL.ERR")) << directory.read("JAMBRL.ERR");
  checkHandedBack(directory, before, from);
}

INSTANTIATE_TEST_SUITE_P(Formats, DropFileRoundTrip, ::testing::ValuesIn(formats()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Formats, PlayedRoundTrip, ::testing::ValuesIn(formatsWrittenBack()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quorvan::e2e
