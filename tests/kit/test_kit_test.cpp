// The test kit as a door author uses it: only the kit's face and the test kit's, a door
// run against a scripted caller, its screen read back as rows of text.
#include "quorvan/test_kit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "quorvan/kit.h"

namespace {

using quorvan::kit::Colour;
using quorvan::kit::Door;
using quorvan::kit::DoorInfo;
using quorvan::kit::Keypress;
using quorvan::kit::TestCaller;
using quorvan::kit::TestVisit;
using quorvan::kit::TestVisitEnd;
using How = TestVisitEnd::How;

const DoorInfo kInfo{.title = "Test Door", .program = "test_door", .version = "1.0"};

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(TestKit, TheDropFileGivesTheDoorItsCallerOnEitherFormat) {
  for (auto format : {TestCaller::DropFile::kDoorSys, TestCaller::DropFile::kDoor32Sys}) {
    SCOPED_TRACE(format == TestCaller::DropFile::kDoorSys ? "DOOR.SYS" : "DOOR32.SYS");
    TestVisit visit({.name = "Ann Smith",
                     .bbsName = "Anvil BBS",
                     .securityLevel = 55,
                     .node = 3,
                     .minutesLeft = 42,
                     .dropFile = format});
    std::string facts;
    TestVisitEnd end = visit.run(kInfo, [&](Door& door) {
      facts = door.callerFirstName() + "|" + door.bbsName() + "|" +
              std::to_string(door.securityLevel()) + "|" + std::to_string(door.node()) + "|" +
              std::to_string(door.timeLeft().minutes);
      door.say("Hello, " + door.callerFirstName() + ".", Colour::kYellow);
    });
    EXPECT_EQ(facts, "Ann|Anvil BBS|55|3|42");
    EXPECT_EQ(end.how, How::kFinished);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_TRUE(end.errorLog.empty());
    EXPECT_EQ(visit.screen().at(0), "Hello, Ann.");
    EXPECT_TRUE(has(visit.shown(), "Thank you for using Test Door")) << visit.shown();
  }
}

TEST(TestKit, AnAnsiCallerGetsColourAndAPlainOneText) {
  for (bool ansi : {true, false}) {
    SCOPED_TRACE(ansi);
    TestVisit visit({.ansi = ansi});
    bool doorSawAnsi = !ansi;
    visit.run(kInfo, [&](Door& door) {
      doorSawAnsi = door.terminal().ansi;
      door.say("Gold", Colour::kYellow);
    });
    EXPECT_EQ(doorSawAnsi, ansi);
    const bool coloured = std::regex_search(visit.sent(), std::regex("\x1b\\[[0-9;]*m"));
    EXPECT_EQ(coloured, ansi) << visit.sent();
    EXPECT_EQ(visit.screen().at(0), "Gold");
  }
}

// The terminal is asked which character set it shows, and the test's terminal answers as
// its own: a UTF-8 caller is sent the pound sign as UTF-8, and the screen shows the sign.
TEST(TestKit, TheCharacterSetIsTheTerminalsOwn) {
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8);
    TestVisit visit({.utf8 = utf8});
    bool doorSawUtf8 = !utf8;
    visit.run(kInfo, [&](Door& door) {
      doorSawUtf8 = door.terminal().utf8;
      door.say(
          "\x9c"
          "5");
    });
    EXPECT_EQ(doorSawUtf8, utf8);
    EXPECT_EQ(has(visit.sent(),
                  "\xc2\xa3"
                  "5"),
              utf8);
    EXPECT_EQ(visit.screen().at(0),
              "\x9c"
              "5");
  }
}

// Forty lines on a 25-row terminal: the screen holds the last of them in order, each on
// its own row, as the terminal scrolled them.
TEST(TestKit, TheScreenScrollsAsTheTerminalDoes) {
  for (bool ansi : {true, false}) {
    SCOPED_TRACE(ansi);
    TestVisit visit({.ansi = ansi, .rows = 25});
    visit.run(kInfo, [](Door& door) {
      for (int line = 1; line <= 40; ++line)
        door.say("line " + std::to_string(line));
      door.finish(quorvan::kit::Goodbye::kSkip);
    });
    const std::vector<std::string> screen = visit.screen();
    ASSERT_EQ(screen.size(), 25U);
    for (int row = 0; row < 24; ++row)
      EXPECT_EQ(screen[static_cast<std::size_t>(row)], "line " + std::to_string(row + 17));
    EXPECT_EQ(screen[24], "");
  }
}

// The script's keys come as the door reads them, in order, and each named key reaches
// the door as the key it is.
TEST(TestKit, EveryKeyPressedReachesTheDoorAsItself) {
  const std::vector<Keypress> keys = {
      Keypress::of('a'),
      Keypress::of('*'),
      Keypress::named(Keypress::Name::kEnter),
      Keypress::named(Keypress::Name::kEscape),
      Keypress::named(Keypress::Name::kBackspace),
      Keypress::named(Keypress::Name::kTab),
      Keypress::named(Keypress::Name::kUp),
      Keypress::named(Keypress::Name::kDown),
      Keypress::named(Keypress::Name::kLeft),
      Keypress::named(Keypress::Name::kRight),
      Keypress::named(Keypress::Name::kHome),
      Keypress::named(Keypress::Name::kEnd),
      Keypress::named(Keypress::Name::kPageUp),
      Keypress::named(Keypress::Name::kPageDown),
      Keypress::named(Keypress::Name::kInsert),
      Keypress::named(Keypress::Name::kDelete),
      Keypress::functionKey(1),
      Keypress::functionKey(4),
      Keypress::functionKey(5),
      Keypress::functionKey(12),
  };
  TestVisit visit;
  for (const Keypress& key : keys)
    visit.press(key);
  std::vector<Keypress> read;
  TestVisitEnd end = visit.run(kInfo, [&](Door& door) {
    while (auto key = door.readKey(5))
      read.push_back(*key);
  });
  EXPECT_TRUE(end.allKeysRead);
  ASSERT_EQ(read.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_TRUE(read[i] == keys[i]) << "key " << i;
  }
}

// Keys that wait for a prompt come only once the door has shown it; the menu and ask read
// them as the caller typed them.
TEST(TestKit, KeysWaitForWhatTheDoorShows) {
  TestVisit visit;
  visit.typeWhenShown("Your name? ", "Bob\r").typeWhenShown("Your choice? ", "b");
  std::optional<std::string> name;
  char chosen = 0;
  TestVisitEnd end = visit.run(kInfo, [&](Door& door) {
    // Nothing comes before the prompt: the door waits its five seconds in vain.
    EXPECT_FALSE(door.readKey(5).has_value());
    name = door.ask({.prompt = "Your name? "});
    chosen = door.menu({.title = "Shop", .items = {{'A', "Apples"}, {'B', "Bread"}}});
  });
  EXPECT_EQ(end.how, How::kFinished);
  EXPECT_TRUE(end.allKeysRead);
  EXPECT_EQ(name, "Bob");
  EXPECT_EQ(chosen, 'B');
  EXPECT_TRUE(has(visit.shown(), "(B) Bread")) << visit.shown();
}

// The visit's clock moves only while the door waits, and at once: a wait in the script
// passes as the door's time-out does, and a silent caller's visit ends on the keyboard
// limit without the test waiting for it.
TEST(TestKit, TimePassesOnlyWhileTheDoorWaits) {
  TestVisit visit;
  visit.wait(20).type("x");
  std::optional<Keypress> early;
  std::optional<Keypress> late;
  int secondsAtStart = 0;
  int secondsAfterKey = 0;
  TestVisitEnd end = visit.run(kInfo, [&](Door& door) {
    secondsAtStart = door.timeLeft().seconds;
    early = door.readKey(10);
    late = door.readKey(60);
    secondsAfterKey = door.timeLeft().seconds;
    for (;;)
      door.readKey(0);
  });
  EXPECT_FALSE(early.has_value());
  ASSERT_TRUE(late.has_value());
  EXPECT_TRUE(*late == Keypress::of('x'));
  EXPECT_EQ(secondsAtStart - secondsAfterKey, 20);
  EXPECT_EQ(end.how, How::kTimeUp);
  EXPECT_GE(end.secondsPassed, 5 * 60);
  EXPECT_LT(end.secondsPassed, 10 * 60);
}

TEST(TestKit, TheCallerMayHangUp) {
  TestVisit visit;
  visit.type("a").hangUp().type("never");
  int keys = 0;
  TestVisitEnd end = visit.run(kInfo, [&](Door& door) {
    for (;;) {
      if (door.readKey(30))
        ++keys;
    }
  });
  EXPECT_EQ(end.how, How::kHungUp);
  EXPECT_EQ(keys, 1);
  EXPECT_FALSE(end.allKeysRead);
}

TEST(TestKit, AnExceptionEndsInTheErrorTrap) {
  TestVisit visit;
  TestVisitEnd end = visit.run(kInfo, [](Door& door) {
    door.say("about to fail");
    throw std::runtime_error("the dragon's file is gone");
  });
  EXPECT_EQ(end.how, How::kTrapped);
  EXPECT_EQ(end.exitCode, 0);
  ASSERT_FALSE(end.errorLog.empty());
  EXPECT_TRUE(has(end.errorLog.back(), "the dragon's file is gone"));
  EXPECT_TRUE(has(visit.shown(), "about to fail\n"
                                 "\nSorry: this door has met a fault and must end here."))
      << visit.shown();
}

// The door's files and settings: the configuration's own lines, a file written in the
// data directory that the test reads after, a line in the error log, a page to the sysop.
TEST(TestKit, TheDoorsFilesAndSettingsAreTheTests) {
  TestVisit visit;
  visit.setConfigurationLines({"turns 20", "dragons on"});
  {
    std::ofstream news(visit.dataDirectory() + "/news.txt");
    news << "The ^dragon^ sleeps.\n";
  }
  std::vector<std::string> lines;
  TestVisitEnd end = visit.run(kInfo, [&](Door& door) {
    lines = door.configurationLines();
    EXPECT_TRUE(door.showFile(door.dataDirectory() + "/news.txt"));
    std::ofstream(door.dataDirectory() + "/scores.txt") << "Test Caller 100\n";
    door.logError("the bank was locked");
    door.pageSysop();
  });
  EXPECT_EQ(lines, (std::vector<std::string>{"turns 20", "dragons on"}));
  EXPECT_EQ(visit.screen().at(0), "The dragon sleeps.");
  std::ifstream scores(visit.dataDirectory() + "/scores.txt");
  std::string score;
  std::getline(scores, score);
  EXPECT_EQ(score, "Test Caller 100");
  ASSERT_EQ(end.errorLog.size(), 1U);
  EXPECT_TRUE(has(end.errorLog[0], "the bank was locked"));
  EXPECT_EQ(visit.sysopBeeps(), 1);
}

TEST(TestKit, AVisitRunsOnce) {
  TestVisit visit;
  visit.run(kInfo, [](Door&) {});
  EXPECT_THROW(visit.run(kInfo, [](Door&) {}), std::logic_error);
}

}  // namespace
