// The kit's start on the test rig, from a drop file on disk: which callers get colour (the
// drop file's graphics or the terminal's answer), and what the start sets for a door that
// writes line by line.
#include "kit/kit_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/door_impl.h"
#include "testing/crlf_lines.h"
#include "tests/visit/visit_fixture.h"

namespace quorvan::testing {
namespace {

// DOOR.SYS for a caller on COM1 with line 20's graphics mode.
std::string doorSys(const std::string& graphics) {
  std::vector<std::string> door(52, "");
  door[0] = "COM1:";
  door[1] = "19200";
  door[3] = "1";
  door[9] = "JOHN DOE";
  door[14] = "50";
  door[18] = "60";
  door[19] = graphics;
  door[20] = "40";  // page length
  return crlfLines(door);
}

// DORINFO1.DEF for a caller on COM1 with line 10's graphics setting.
std::string dorInfo(const std::string& graphics) {
  return crlfLines({"Test BBS", "Sam", "Sysop", "COM1", "19200 BAUD,N,8,1", "0", "JOHN", "DOE",
                    "Town", graphics, "50", "60", "-1"});
}

// The kit's start on `dropFile` written as `contents`, the caller's terminal answering
// the cursor-place question once when `answers`.
void startKit(Rig& rig, const std::string& dropFile, const std::string& contents,
              const std::vector<std::string>& words = {}, bool answers = false) {
  rig.dir.write(dropFile, contents);
  rig.dir.write("door.cfg",
                crlfLines({rig.dir.file(dropFile), "Test BBS", "Sam", "Sysop", "own line"}));
  if (answers)
    rig.clock.at(milliseconds(500), [&rig] { rig.line.type("\x1b[5;1R"); });
  std::vector<std::string> all{rig.dir.file("door.cfg")};
  all.insert(all.end(), words.begin(), words.end());
  kit::startKitVisit(rig.s(), all, "Kit Door");
  rig.line.takeSent();
}

TEST(KitStart, CallersWithGraphicsOrAnAnsiTerminalGetColour) {
  struct Case {
    const char* name;
    std::string dropFile;
    std::string contents;
    bool answers;
    bool colour;
  };
  const Case cases[] = {
      {"DOOR.SYS GR", "DOOR.SYS", doorSys("GR"), false, true},
      {"DOOR.SYS NG", "DOOR.SYS", doorSys("NG"), false, false},
      {"DOOR.SYS NG, the terminal answers", "DOOR.SYS", doorSys("NG"), true, true},
      {"DORINFO graphics", "DORINFO1.DEF", dorInfo("1"), false, true},
      {"DORINFO without", "DORINFO1.DEF", dorInfo("0"), false, false},
  };
  for (const Case& c : cases) {
    Rig rig;
    startKit(rig, c.dropFile, c.contents, {}, c.answers);
    EXPECT_EQ(rig.s().caller.ansiOn, c.colour) << c.name;
    EXPECT_EQ(rig.s().caller.colourOn, c.colour) << c.name;
    kit::Door::Impl impl(rig.s());
    kit::Door door(impl);
    door.say("hello", kit::Colour::kYellow);
    const std::string sent = rig.line.takeSent();
    EXPECT_EQ(sent.find("\x1b["), c.colour ? std::string::size_type{0} : std::string::npos)
        << c.name << ": " << sent;
    EXPECT_NE(sent.find("hello"), std::string::npos) << c.name;
  }
}

class KitStartTest : public DoorTest {
 protected:
  void SetUp() override {}
};

TEST_F(KitStartTest, TextFlowsAndKeysComeAsTypedTheConfigurationLinesStayForTheDoor) {
  startKit(rig, "DOOR.SYS", doorSys("GR"), {"/FD"});
  EXPECT_TRUE(s().output.flowingText());
  kit::Door::Impl impl(s());
  kit::Door door(impl);
  // A "*" typed on a connection handed over is a key like any other.
  rig.line.type("*");
  EXPECT_EQ(door.readKey(5), kit::Keypress::of('*'));
  EXPECT_EQ(door.configurationLines(), std::vector<std::string>{"own line"});
  EXPECT_EQ(door.configurationLines(), std::vector<std::string>{"own line"});  // read once
  EXPECT_EQ(door.terminal().rows, 40);
  EXPECT_EQ(door.node(), 1);
  EXPECT_EQ(door.securityLevel(), 50);
}

}  // namespace
}  // namespace quorvan::testing
