#include "visit/start.h"

#include <gtest/gtest.h>

#include "session/session_end.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

struct CommandCase {
  std::vector<std::string> words;
  std::string config;
  bool local;
  int inherited;  // /FD: the connection is standard input and output
  int irq;
};

TEST(CommandLine, SwitchesCountOnlyAsSeparateWords) {
  const CommandCase cases[] = {
      {{"LOCAL"}, "", true, 0, 0},
      {{"local"}, "", true, 0, 0},
      {{"DOOR.CFG", "/5"}, "DOOR.CFG", false, 0, 5},
      {{"DOOR.CFG", "/fd"}, "DOOR.CFG", false, 1, 0},
      {{"/usr/local/bbs/door.cfg"}, "/usr/local/bbs/door.cfg", false, 0, 0},
      {{"/home/fd/door.cfg", "/FD"}, "/home/fd/door.cfg", false, 1, 0},
      {{"/bbs/LOCAL/door.cfg", "/12"}, "/bbs/LOCAL/door.cfg", false, 0, 12},
      {{"door.cfg", "/%IRQ%"}, "door.cfg", false, 0, 7},
      {{"door.cfg", "*"}, "door.cfg", false, 0, 0},
  };
  for (const auto& c : cases) {
    testing::Rig rig;
    rig.environment.values["IRQ"] = "7";
    std::string config = parseCommandLine(rig.config(), rig.environment, c.words);
    EXPECT_EQ(config, c.config) << c.words[0];
    EXPECT_EQ(rig.s().config.startedLocal, c.local) << c.words[0];
    EXPECT_EQ(rig.s().config.lineKind == LineKind::kInheritedConnection, c.inherited != 0)
        << c.words[0];
    EXPECT_EQ(rig.s().config.irqNumber, c.irq) << c.words[0];
  }
}

// The IRQ setting is read as the drop files write numbers: no hexadecimal, no exponent,
// halves rounded to even, kept within 16 bits.
TEST(CommandLine, TheIrqSettingIsReadByTheDropFileNumberRules) {
  const std::pair<const char*, int> cases[] = {
      {"7", 7},   {" 9", 9},  {"0x10", 0}, {"1e2", 1},          {"2.5", 2},
      {"3.5", 4}, {"-4", -4}, {"junk", 0}, {"99999999", 32767}, {"", 0},
  };
  for (const auto& [setting, irq] : cases) {
    testing::Rig rig;
    rig.environment.values["IRQ"] = setting;
    parseCommandLine(rig.config(), rig.environment, {"door.cfg", "/%IRQ%"});
    EXPECT_EQ(rig.s().config.irqNumber, irq) << setting;
  }
}

TEST(CommandLine, TailIsUpperCasedWords) {
  testing::Rig rig;
  parseCommandLine(rig.config(), rig.environment, {"door.cfg", "/fd"});
  EXPECT_EQ(rig.s().config.commandTail, "DOOR.CFG /FD");
}

TEST(LocalSetUp, FillsTheCallerRecord) {
  testing::Rig rig(WallTime{1994, 12, 13, 9, 7, 30});
  rig.localSession();
  const auto& c = rig.caller();
  EXPECT_EQ(c.userName, "SysOp");
  EXPECT_EQ(c.minutesAllowed, 999);
  EXPECT_EQ(c.logonTime, "09:07");
  EXPECT_EQ(c.logonMinute, 547);
  EXPECT_EQ(c.lastCallDate, "121394");
  EXPECT_EQ(c.connectSpeed, "LOCAL");
  EXPECT_EQ(rig.s().config.bbsName, "Local");
}

}  // namespace
}  // namespace quorvan

namespace quorvan {
namespace {

TEST(SerialLineOpen, APortThatCannotBeOpenedEndsInTheErrorTrap) {
  testing::Rig rig;
  rig.caller().comPort = 3;
  rig.line.failOpen = true;
  EXPECT_THROW(openCallerLine(rig.s()), SessionEnd);
  EXPECT_NE(rig.dir.read("JAMBRL.ERR").find("ERROR #  68  in Line 1012 "), std::string::npos);
}

// The log names the device the port stands for.
TEST(SerialLineOpen, TheDeviceThatCannotBeOpenedIsNamed) {
  struct Case {
    const char* setting;  // QUORVAN_COM3, nullptr when unset
    const char* device;
  };
  // An empty setting names no device: the line opens /dev/ttyS2, and so says the log.
  const Case cases[] = {
      {nullptr, "/dev/ttyS2"}, {"", "/dev/ttyS2"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"}};
  for (const Case& c : cases) {
    testing::Rig rig;
    if (c.setting != nullptr)
      rig.environment.values["QUORVAN_COM3"] = c.setting;
    rig.caller().comPort = 3;
    rig.line.failOpen = true;
    EXPECT_THROW(openCallerLine(rig.s()), SessionEnd);
    const std::string log = rig.dir.read("JAMBRL.ERR");
    const std::string named = std::string(" (file: ") + c.device + ")\r\n";
    ASSERT_GE(log.size(), named.size());
    EXPECT_EQ(log.substr(log.size() - named.size()), named) << log;
  }
}

TEST(SerialLineOpen, PortZeroStaysClosedWithoutComplaint) {
  testing::Rig rig;
  rig.caller().comPort = 0;
  openCallerLine(rig.s());
  EXPECT_FALSE(rig.line.isOpen());
  EXPECT_FALSE(rig.dir.exists("JAMBRL.ERR"));
}

TEST(SerialLineOpen, AnUnusableInheritedConnectionEndsWithTheFossilMessage) {
  testing::Rig rig;
  rig.remoteCaller();
  rig.config().lineKind = LineKind::kInheritedConnection;
  rig.line.connectionUnusable = true;
  EXPECT_THROW(openCallerLine(rig.s()), SessionEnd);
  // The local screen ends on the write-back's complaint (no drop file was read here); the
  // message itself went out on row 10, centred.
  EXPECT_NE(
      rig.line.sent().find("\x1b[10;25f\x1b[1;31;40m\x1b[5;31;40mFossil driver not initialized!"),
      std::string::npos);
}

}  // namespace
}  // namespace quorvan
