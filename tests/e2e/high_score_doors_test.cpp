// Twenty doors of a multi-line BBS finishing their games at the same moment against one
// VESKAR.PLR: every door ends normally, the table keeps every record it held, no
// VESKAR.BAK is left behind, and the bulletins show the table the file holds.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/high_scores.h"
#include "platform/files.h"
#include "tests/e2e/door_harness.h"

namespace quorvan::e2e {
namespace {

constexpr int kDoors = 20;

TEST(HighScoreDoors, TwentyDoorsFinishingAtOnceLoseNoRecord) {
  DoorDirectory directory;
  const std::string before =
      "OLD ONE\r\n90000\r\nOLD TWO\r\n80000\r\nOLD THREE\r\n70000\r\nNOBODY YET\r\n0\r\n";
  ASSERT_TRUE(writeWholeFile(directory.file("VESKAR.PLR"), before).ok());
  std::vector<std::unique_ptr<DoorProcess>> doors;
  std::vector<std::unique_ptr<Terminal>> terminals;
  std::vector<std::size_t> at(kDoors, 0);
  for (int i = 0; i < kDoors; ++i) {
    doors.push_back(std::make_unique<DoorProcess>(Link::kSocketPair, directory));
    ASSERT_TRUE(doors.back()->started());
    terminals.push_back(std::make_unique<Terminal>(doors.back()->peerFd()));
  }
  // Every door through one step before the next step; the waits overlap.
  auto step = [&](const std::string& text, const std::string& key) {
    for (int i = 0; i < kDoors; ++i) {
      at[i] = terminals[i]->waitForText(text, at[i], 60s);
      if (at[i] == std::string::npos) {
        ADD_FAILURE() << "door " << i << " never showed " << text;
        return false;
      }
      if (!key.empty())
        terminals[i]->type(key);
    }
    return true;
  };
  ASSERT_TRUE(step("AN ON-LINE ARCADE GAME", ""));
  ASSERT_TRUE(step("to Continue", "\r"));
  ASSERT_TRUE(step("To Operate Turret:", ""));
  ASSERT_TRUE(step("to Continue", "\r"));
  ASSERT_TRUE(step("GOOD LUCK, CAPTAIN", ""));
  ASSERT_TRUE(step("to Continue", "\r"));
  ASSERT_TRUE(step("Torpedos:", ""));
  // All quit at once: twenty high-score updates at the same moment.
  for (auto& terminal : terminals)
    terminal->type("Q");
  ASSERT_TRUE(step("Accept Another Mission", "N"));
  ASSERT_TRUE(step("Would You Like To See The High Scores", ""));
  for (int i = 1; i < kDoors; ++i)
    terminals[i]->type("N");
  // The first caller looks at the high scores: the ANSI bulletin's lines arrive.
  terminals[0]->type("Y");
  at[0] = terminals[0]->waitForText("QUORVAN - TOP SCORING MAURADERS", at[0], 30s);
  ASSERT_NE(at[0], std::string::npos);
  at[0] = terminals[0]->waitForText("to Continue", at[0], 30s);
  ASSERT_NE(at[0], std::string::npos);
  terminals[0]->type("\r");
  for (int i = 0; i < kDoors; ++i) {
    // Keep reading, so no door blocks on a full connection while it says goodbye.
    terminals[i]->waitForEnd(30s);
    int status = doors[i]->waitExit(30s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "door " << i << ": " << describeStatus(status);
  }

  const std::string after = directory.read("VESKAR.PLR");
  EXPECT_FALSE(canOpenForReading(directory.file("VESKAR.BAK")));
  std::vector<std::string> lines = splitLines(after);
  ASSERT_EQ(lines.size() % 2, 0u) << after;
  ASSERT_GE(lines.size(), 8u) << after;
  // The records it held, in their places; then the games of score 0 (every caller quit
  // at once), which a score-0 record ends the table with.
  EXPECT_EQ(after.substr(0, before.size() - std::string("NOBODY YET\r\n0\r\n").size()),
            before.substr(0, before.size() - std::string("NOBODY YET\r\n0\r\n").size()));
  for (std::size_t i = 6; i < lines.size(); i += 2) {
    EXPECT_TRUE(lines[i] == "JOHN DOE" || lines[i] == "NOBODY YET") << lines[i];
    EXPECT_EQ(lines[i + 1], "0");
  }
  // The bulletins were written from the table the file holds, to the byte.
  auto places = bulletinPlaces(after);
  EXPECT_EQ(directory.read("BULL.ANS"), ansiBulletin(places));
  EXPECT_EQ(directory.read("BULL.TXT"), plainBulletin(places));
}

}  // namespace
}  // namespace quorvan::e2e
