// The door object's calls as a kit door has them (its text flowing, as the kit's start
// sets it): lines that scroll on any height, prompts that end their line, keys read
// through the session's decoder, line editing and masking at ask, menus and files.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "kit/door_impl.h"
#include "tests/visit/visit_fixture.h"

namespace quorvan::testing {
namespace {

using kit::Colour;
using kit::Keypress;
using Name = kit::Keypress::Name;

// What was sent, without the colours.
std::string withoutColours(const std::string& sent) {
  static const std::regex colours("\x1b\\[[0-9;]*m");
  return std::regex_replace(sent, colours, "");
}

class DoorCallsTest : public DoorTest {
 protected:
  void SetUp() override { kitCaller(true); }
  void kitCaller(bool ansi) {
    remote(ansi);
    s().output.setFlowingText(true);
    rig.line.takeSent();
  }
  kit::Door::Impl impl{s()};
  kit::Door door{impl};
};

TEST_F(DoorCallsTest, LinesScrollOnAnyHeightWithOneLineEndEach) {
  for (bool ansi : {true, false}) {
    kitCaller(ansi);
    std::string expected;
    for (int line = 1; line <= 40; ++line) {
      door.say("line " + std::to_string(line));
      expected += "line " + std::to_string(line) + "\r\n";
    }
    std::string sent = rig.line.takeSent();
    // No cursor placing pins a line to a row; without the colours it is the text itself.
    EXPECT_EQ(sent.find('f'), std::string::npos) << ansi;
    if (!ansi) {
      EXPECT_EQ(sent, expected);
    }
  }
}

TEST_F(DoorCallsTest, TheGoodbyeFollowsTheTextOnAnyHeight) {
  rig.config().gameTitle = "Kit Door";
  for (int line = 1; line <= 40; ++line)
    door.say("line " + std::to_string(line));
  rig.line.takeSent();
  EXPECT_TRUE(ends([&] { door.finish(); }));
  const std::string sent = rig.line.sent();
  // Centred on the terminal's own row: no row is named.
  EXPECT_FALSE(std::regex_search(sent, std::regex("\x1b\\[[0-9]+;[0-9]+[fH]"))) << sent;
  EXPECT_NE(withoutColours(sent).find("\r\x1b[25CThank you for using Kit Door"), std::string::npos)
      << sent;
}

TEST_F(DoorCallsTest, ALongLineWrapsAndTheNextStartsBelowIt) {
  door.clearScreen();
  door.say(std::string(100, 'a'));
  door.say("next");
  LocalScreen& screen = rig.callerScreen();
  EXPECT_EQ(screen.rowText(1), std::string(80, 'a'));
  EXPECT_EQ(screen.rowText(2).substr(0, 21), std::string(20, 'a') + " ");
  EXPECT_EQ(screen.rowText(3).substr(0, 5), "next ");
}

TEST_F(DoorCallsTest, PromptsEndTheirLine) {
  for (bool ansi : {true, false}) {
    kitCaller(ansi);
    rig.line.type("\r");
    door.pause();
    door.say("after");
    EXPECT_TRUE(withoutColours(rig.line.sent()).ends_with("Continue \r\nafter\r\n"))
        << rig.line.sent();
    rig.line.takeSent();
    EXPECT_EQ(door.ask({.prompt = "? ", .timeoutSeconds = 2}), std::nullopt);
    door.say("after");
    EXPECT_TRUE(withoutColours(rig.line.sent()).ends_with("? \r\nafter\r\n")) << rig.line.sent();
  }
}

TEST_F(DoorCallsTest, TheCallersEditingKeysActOnTheLine) {
  struct Case {
    const char* typed;
    const char* answer;
  };
  const Case cases[] = {
      {"abd\x1b[Dc\r", "abcd"},                        // Left, then typed in the middle
      {"bcd\x1b[HA\x1b[F!\r", "Abcd!"},                // Home, End
      {"abcd\x1b[D\x1b[D\x1b[3~\r", "abd"},            // Delete at the cursor
      {"abcd\x1b[D\x1b[D\x7f\r", "acd"},               // backspace before it
      {"ab\x1b[D\x1b[D\x1b[D\x1b[C\x1b[CX\r", "abX"},  // no further than the line's ends
      {"x\x1b[A\x1b[B\x1bOP\r", "x"},                  // other keys are no text
  };
  for (const Case& c : cases) {
    rig.line.type(c.typed);
    EXPECT_EQ(door.ask({.prompt = "? "}), c.answer) << c.typed;
    // The caller's screen shows the line as it was answered.
    EXPECT_EQ(rig.callerScreen().rowText(rig.callerScreen().cursorRow() - 1).substr(0, 10),
              ("? " + std::string(c.answer) + "        ").substr(0, 10))
        << c.typed;
  }
}

TEST_F(DoorCallsTest, AMaskedAnswerShowsStars) {
  rig.line.type("secret\r");
  EXPECT_EQ(door.ask({.prompt = "Password: ", .masked = true}), "secret");
  EXPECT_EQ(rig.line.sent().find("secret"), std::string::npos) << rig.line.sent();
  EXPECT_NE(withoutColours(rig.line.sent()).find("******"), std::string::npos) << rig.line.sent();
}

TEST_F(DoorCallsTest, KeysComeOneACallAsTheirNames) {
  struct Case {
    std::string typed;
    Keypress key;
  };
  const Case cases[] = {
      {"a", Keypress::of('a')},
      {"\r", Keypress::named(Name::kEnter)},
      {"\x1b[A", Keypress::named(Name::kUp)},
      {"\x1b[D", Keypress::named(Name::kLeft)},
      {"\x1b[H", Keypress::named(Name::kHome)},
      {"\x1b[F", Keypress::named(Name::kEnd)},
      {"\x1b[3~", Keypress::named(Name::kDelete)},
      {"\x1bOP", Keypress::functionKey(1)},
      {"\x1b[15~", Keypress::functionKey(5)},
      {"\x7f", Keypress::named(Name::kBackspace)},
      {std::string("\0x", 2), Keypress::of('x')},  // a NUL is no key
  };
  for (const Case& c : cases) {
    rig.line.type(c.typed);
    EXPECT_EQ(door.readKey(5), c.key) << c.typed;
  }
  // A pasted burst gives its keys one per call.
  rig.line.type("xyz\x1b[B");
  EXPECT_EQ(door.readKey(5), Keypress::of('x'));
  EXPECT_EQ(door.readKey(5), Keypress::of('y'));
  EXPECT_EQ(door.readKey(5), Keypress::of('z'));
  EXPECT_EQ(door.readKey(5), Keypress::named(Name::kDown));
}

TEST_F(DoorCallsTest, NoKeyInTimeIsNoKey) {
  const double before = elapsed();
  EXPECT_EQ(door.readKey(3), std::nullopt);
  EXPECT_EQ(elapsed() - before, 4.0);  // more than 3 seconds have passed
}

TEST_F(DoorCallsTest, AMenuReturnsTheChosenItemsKey) {
  rig.line.type("x\x1b[Ab");
  const char chosen =
      door.menu({.title = "Main", .items = {{.key = 'A', .text = "Attack"}, {'B', "Bank"}}});
  EXPECT_EQ(chosen, 'B');
  const std::string sent = rig.line.sent();
  EXPECT_NE(sent.find("Main"), std::string::npos);
  EXPECT_NE(sent.find("(A) "), std::string::npos);
  EXPECT_NE(sent.find("Bank"), std::string::npos);
}

TEST_F(DoorCallsTest, AFileIsShownAScreenfulAtATime) {
  kitCaller(false);
  rig.caller().pageLength = 10;
  std::string text;
  for (int line = 1; line <= 30; ++line)
    text += "^line^ " + std::to_string(line) + "\r\n";
  rig.dir.write("news.txt", text);
  rig.line.type("\rn");
  EXPECT_TRUE(door.showFile(rig.dir.file("news.txt")));
  const std::string sent = rig.line.takeSent();
  // Nine lines, more, nine more, more and no: the markers translated, line 19 never shown.
  EXPECT_NE(sent.find("line 9\r\nMore (Y/n)? \r\nline 10\r\n"), std::string::npos) << sent;
  EXPECT_NE(sent.find("line 18\r\nMore (Y/n)? n\r\n"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("line 19"), std::string::npos) << sent;
  EXPECT_FALSE(door.showFile(rig.dir.file("missing.txt")));
}

TEST_F(DoorCallsTest, AnsiArtGoesAsItIsToAnAnsiTerminalAndWithoutItsSequencesToAPlainOne) {
  rig.dir.write("art.ans", "\x1b[1;31mRED\x1b[0m\r\n");
  EXPECT_TRUE(door.showFile(rig.dir.file("art.ans")));
  EXPECT_NE(rig.line.takeSent().find("\x1b[1;31mRED"), std::string::npos);
  kitCaller(false);
  EXPECT_TRUE(door.showFile(rig.dir.file("art.ans")));
  EXPECT_EQ(rig.line.takeSent(), "RED\r\n");
}

TEST_F(DoorCallsTest, TheScreenCallsPlaceAndColourOnAnAnsiTerminalOnly) {
  // Below row 24: the door's text is not kept to the sysop's rows on a taller terminal.
  door.placeCursor(30, 5);
  door.write("x", Colour::kYellow, Colour::kBlue);
  const std::string ansi = rig.line.takeSent();
  EXPECT_TRUE(ansi.starts_with("\x1b[30;5H")) << ansi;
  EXPECT_NE(ansi.find("44"), std::string::npos) << ansi;  // the blue background
  EXPECT_FALSE(ansi.ends_with("\r\n")) << ansi;
  kitCaller(false);
  door.placeCursor(30, 5);
  door.write("x", Colour::kYellow, Colour::kBlue);
  EXPECT_EQ(rig.line.takeSent(), "x");
}

TEST_F(DoorCallsTest, TheCallersFacts) {
  rig.caller().alias = "Zed\x1b";
  rig.caller().nodeNumber = 3;
  rig.caller().utf8 = true;
  EXPECT_EQ(door.callerAlias(), "Zed");
  EXPECT_EQ(door.node(), 3);
  const kit::Terminal terminal = door.terminal();
  EXPECT_TRUE(terminal.ansi && terminal.colour && terminal.utf8);
  EXPECT_EQ(terminal.rows, 24);  // no page length in the drop file
  at(milliseconds(static_cast<long>(elapsed() * 1000) + 90'500), [] {});
  door.readKey(90);
  const kit::TimeLeft left = door.timeLeft();
  EXPECT_EQ(left.minutes * 60 - left.seconds, rig.clock.wallNow().second) << left.minutes;
  EXPECT_LT(left.minutes, 60);
}

TEST_F(DoorCallsTest, TheDoorsOwnFilesAndLog) {
  rig.config().dataDirectory = rig.dir.path();
  EXPECT_EQ(door.dataDirectory(), rig.dir.path());
  door.logError("the bank\x1b[2J is closed");
  const std::string log = rig.dir.read("JAMBRL.ERR");
  EXPECT_TRUE(log.ends_with(" the bank[2J is closed\r\n")) << log;
  const int beeps = rig.console.beeps;
  door.pageSysop();
  EXPECT_EQ(rig.console.beeps, beeps + 1);
}

}  // namespace
}  // namespace quorvan::testing
