// The example door, built on the kit without the game, run as a BBS runs a door: over a
// socket pair on standard input and output, with a DOOR.SYS it greets the caller from and
// writes back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/e2e/door_harness.h"

namespace quorvan::e2e {
namespace {

TEST(ExampleDoor, GreetsAsksSaysGoodbyeAndWritesTheDropFileBack) {
  DoorDirectory directory;
  DoorProcess door(Link::kSocketPair, directory, {}, {}, QUORVAN_EXAMPLE_BINARY);
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());
  std::size_t at = terminal.waitForText("Hello, ", 0);
  ASSERT_NE(at, std::string::npos) << terminal.received();
  at = terminal.waitForText("What is your favourite colour? ", at);
  ASSERT_NE(at, std::string::npos) << terminal.received();
  terminal.type("blue\r");
  at = terminal.waitForText("So it is blue.", at);
  ASSERT_NE(at, std::string::npos) << terminal.received();
  at = terminal.waitForText("Thank you for using ", at);
  ASSERT_NE(at, std::string::npos) << terminal.received();
  terminal.waitForEnd(15s);
  int status = door.waitExit(15s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  EXPECT_EQ(directory.writeBacks(), 1);
  EXPECT_EQ(directory.doorSysLine(10), "JOHN DOE");
  // The caller's name came from the drop file, shown in colour.
  EXPECT_NE(terminal.received().find("JOHN"), std::string::npos);
  EXPECT_NE(terminal.received().find("Test BBS"), std::string::npos);
}

// The caller's screen row that begins with `start`, without its trailing blanks; 0 and ""
// when no row does.
std::pair<int, std::string> rowStartingWith(LocalScreen& screen, const std::string& start) {
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    std::string text = screen.rowText(row);
    if (text.starts_with(start))
      return {row, text.substr(0, text.find_last_not_of(' ') + 1)};
  }
  return {0, ""};
}

// Answers the question with colour markers and waits for the goodbye and the door's end.
void answerWithMarkers(Terminal& terminal, DoorProcess& door, std::size_t from) {
  terminal.type("^red^ and |blue|\r");
  ASSERT_NE(terminal.waitForText("Thank you for using ", from), std::string::npos)
      << terminal.received();
  terminal.waitForEnd(15s);
  EXPECT_EQ(rowStartingWith(terminal.screen(), "So it is ").second, "So it is ^red^ and |blue|.");
  // The title the door gave its run call.
  bool named = false;
  for (int row = 1; row <= LocalScreen::kRows; ++row)
    named = named || terminal.screen().rowText(row).find("Thank you for using Hello Door") !=
                         std::string::npos;
  EXPECT_TRUE(named) << terminal.received();
  int status = door.waitExit(15s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
}

// The colour-marker characters in a caller's name and answer are shown as they are: the
// greeting and the echo of the answer lose no character of them.
TEST(ExampleDoor, ShowsMarkerCharactersOfTheCallersNameAndAnswerAsTheyAre) {
  DoorDirectory directory;
  std::string doorSys = directory.read("DOOR.SYS");
  const std::size_t name = doorSys.find("\r\nJOHN DOE\r\n");
  ASSERT_NE(name, std::string::npos);
  directory.write("DOOR.SYS", doorSys.replace(name + 2, 8, "J^O|E DOE"));

  DoorProcess door(Link::kSocketPair, directory, {}, {}, QUORVAN_EXAMPLE_BINARY);
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());
  std::size_t at = terminal.waitForText("What is your favourite colour? ", 0);
  ASSERT_NE(at, std::string::npos) << terminal.received();
  EXPECT_EQ(rowStartingWith(terminal.screen(), "Hello, ").second,
            "Hello, J^O|E, and welcome to Test BBS.");
  answerWithMarkers(terminal, door, at);
  EXPECT_EQ(directory.doorSysLine(10), "J^O|E DOE");
}

// On a terminal that takes ANSI (a DOOR32.SYS that says so) the name keeps its colour from
// its first character to its last, and the text after it is grey again.
TEST(ExampleDoor, ColoursTheWholeNameOnAnAnsiTerminal) {
  DoorDirectory directory;
  directory.write("door32.sys", "1\r\n" + std::to_string(kHandedFd) +
                                    "\r\n38400\r\nMystic BBS 1.12\r\n7\r\nJ^O|E DOE\r\nJD\r\n"
                                    "100\r\n60\r\n1\r\n2\r\n");
  DoorProcess door(HandedDescriptor{kHandedFd}, directory, {directory.file("door32.sys")},
                   QUORVAN_EXAMPLE_BINARY);
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());
  std::size_t at = terminal.waitForText("What is your favourite colour? ", 0);
  ASSERT_NE(at, std::string::npos) << terminal.received();
  auto [row, greeting] = rowStartingWith(terminal.screen(), "Hello, ");
  EXPECT_EQ(greeting, "Hello, J^O|E, and welcome to Mystic BBS 1.12.");
  constexpr std::uint8_t kLightRed = 0x0C;
  constexpr std::uint8_t kGrey = 0x07;
  const int first = static_cast<int>(std::string("Hello, ").size()) + 1;
  const int end = first + static_cast<int>(std::string("J^O|E").size());
  for (int column = first; column < end; ++column)
    EXPECT_EQ(terminal.screen().cell(row, column).attr, kLightRed) << "column " << column;
  EXPECT_EQ(terminal.screen().cell(row, first - 1).attr, kGrey);
  EXPECT_EQ(terminal.screen().cell(row, end).attr, kGrey);
  answerWithMarkers(terminal, door, at);
}

}  // namespace
}  // namespace quorvan::e2e
