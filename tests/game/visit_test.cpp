// The visit: the yes/no questions, a whole local visit in-process, a remote game whose
// high scores end in the bulletins that the caller is then shown.
#include "game/visit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/calibration.h"
#include "game/game.h"
#include "game/high_scores.h"
#include "game/main_flow.h"
#include "game/round.h"
#include "session/session_end.h"
#include "tests/game/game_fixture.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

class VisitTest : public ::testing::Test {
 protected:
  VisitTest() { testing::startRemoteVisit(rig); }
  testing::Rig rig;
  Game game{rig.s()};
};

TEST_F(VisitTest, YesNoQuestionRepeatsOnAnyOtherAnswer) {
  rig.line.type("x \rn");
  EXPECT_EQ(askYesNo(game, kAnotherGameQuestion, kAnotherGameColumn), "N");
  rig.line.type("y");
  EXPECT_EQ(askYesNo(game, kAnotherGameQuestion, kAnotherGameColumn), "Y");
  const std::string& sent = rig.line.sent();
  std::size_t asked = 0;
  for (std::size_t at = 0;
       (at = sent.find("Accept Another Mission Y/n: ", at)) != std::string::npos; ++at) {
    ++asked;
  }
  EXPECT_EQ(asked, 5u);  // "x", " ", ENTER alone, then "n"; then "y"
  EXPECT_EQ(rig.callerScreen().rowText(8).substr(29, 28), "Accept Another Mission Y/n: ");
}

TEST_F(VisitTest, UnansweredQuestionAsksAgainAfterItsTimeOut) {
  // 300 seconds of silence give "-1"; the question is asked again and then answered.
  rig.clock.after(std::chrono::seconds(310), [this] { rig.line.type("N"); });
  rig.config().inactivityLimit = 1000;  // the framework's own idle limit stays out of this test
  EXPECT_EQ(askYesNo(game, kHighScoreQuestion, kHighScoreColumn), "N");
  EXPECT_GE(rig.clock.monoNow(), std::chrono::seconds(310));
  EXPECT_EQ(rig.callerScreen().rowText(8).substr(24, 39), kHighScoreQuestion);
}

TEST_F(VisitTest, CalibrationShowsItsMessageAndErasesIt) {
  rig.line.takeSent();
  calibrate(game);
  const std::string sent = rig.line.sent();
  EXPECT_NE(sent.find("Calibrating Screen Speed..."), std::string::npos);
  EXPECT_NE(sent.find(std::string(27, ' ')), std::string::npos);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 2);  // the bell with both
  EXPECT_EQ(rig.callerScreen().rowText(21), std::string(80, ' '));
  // The pause runs to 1 ms past the next whole second of the time of day.
  EXPECT_EQ(rig.clock.monoNow(), std::chrono::milliseconds(1001));
}

TEST_F(VisitTest, CalibrationPausesToJustPastTheNextWholeSecond) {
  rig.clock.advance(std::chrono::milliseconds(59'250));  // 10:00:59.250
  calibrate(game);
  EXPECT_EQ(rig.clock.monoNow(), std::chrono::milliseconds(60'001));  // 10:01:00.001
}

TEST_F(VisitTest, GameOverRecordsTheScoreAndTheCallerSeesTheBulletin) {
  game.settings.ansiBulletinPath = "TOPSCORE.ANS";  // relative to the working directory
  game.settings.plainBulletinPath = "TOPSCORE.TXT";
  startNewGame(game);
  rig.line.type("Q");
  playGame(game);
  EXPECT_EQ(rig.callerScreen().rowText(7).substr(34, 15), "FINAL SCORE: 0 ");
  EXPECT_EQ(rig.dir.read("VESKAR.PLR"), "JOHN DOE\r\n0\r\nNOBODY YET\r\n0\r\n");
  auto places = bulletinPlaces(rig.dir.read("VESKAR.PLR"));
  EXPECT_EQ(rig.dir.read("TOPSCORE.ANS"), ansiBulletin(places));
  EXPECT_EQ(rig.dir.read("TOPSCORE.TXT"), plainBulletin(places));

  rig.line.type("\r");
  showBulletin(game);
  LocalScreen& screen = rig.callerScreen();
  EXPECT_EQ(screen.rowText(3).substr(21, 31), "QUORVAN - TOP SCORING MAURADERS");
  EXPECT_EQ(screen.rowText(5).substr(2, 28), "  [1]      0 JOHN DOE       ");
  // A score of 0 ends the table where it stands: the filler follows it.
  EXPECT_EQ(screen.rowText(6).substr(4, 20), "[2]   0000 VASKORIN ");
}

// The bulletin shown at the high-score offer: the configured one when it can be read, else
// the table drawn from VESKAR.PLR, so no caller is shown an empty screen.
TEST_F(VisitTest, WithoutABulletinToShowTheTableIsDrawnFromTheScoreFile) {
  struct Case {
    const char* what;
    const char* configured;  // the ANSI bulletin path of the configuration file
    bool written;            // whether that bulletin exists
  };
  const Case cases[] = {{"no bulletin configured", "", false},
                        {"a relative bulletin that is missing", "TOPSCORE.ANS", false},
                        {"an absolute bulletin that is missing", "/nonexistent/TOP.ANS", false},
                        {"the sysop's own bulletin", "TOPSCORE.ANS", true}};
  rig.dir.write("VESKAR.PLR", "ACE PILOT\r\n12345\r\nNOBODY YET\r\n0\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.settings.ansiBulletinPath = c.configured;
    if (c.written)
      rig.dir.write(c.configured, "\x1b[2J\x1b[1;1HTHE SYSOP'S OWN SCORES\r\n\x1a");
    rig.line.type("\r");
    showBulletin(game);
    LocalScreen& screen = rig.callerScreen();
    if (c.written) {
      EXPECT_EQ(screen.rowText(1).substr(0, 22), "THE SYSOP'S OWN SCORES");
      EXPECT_EQ(screen.rowText(5), std::string(80, ' '));
      continue;
    }
    EXPECT_EQ(screen.rowText(3).substr(21, 31), "QUORVAN - TOP SCORING MAURADERS");
    EXPECT_EQ(screen.rowText(5).substr(2, 28), "  [1]  12345 ACE PILOT      ");
    EXPECT_EQ(screen.rowText(6).substr(4, 21), "[2]      0 NOBODY YET");
  }
}

TEST_F(VisitTest, ASecondGameStartsAtLevelOneWithNoScoreAndNoTorpedoInFlight) {
  startNewGame(game);
  rig.line.type(" ");  // fire, then quit while the torpedo flies
  setUpLevel(game);
  playFrame(game);
  playFrame(game);
  game.state.score = 700.0f;
  EXPECT_TRUE(game.state.torpedoInFlight);
  startNewGame(game);
  setUpLevel(game);
  EXPECT_EQ(game.state.level, 1);
  EXPECT_EQ(game.state.score, 0.0f);
  EXPECT_FALSE(game.state.torpedoInFlight);
}

// A whole local visit: title, control keys, calibration, instructions, a game ended with
// Q, "no more missions", the high-score offer and the closing lines, then the end.
TEST(LocalVisit, RunsFromTitleToClosingLines) {
  testing::Rig rig;
  rig.environment.values["QUORVAN_SUPPORT_PHONE"] = "(555) 010-2400";
  rig.console.type("\r\r\rQ");
  // Keys typed during a round never answer the prompts after it: the answers come once
  // the round (ended by Q in its first frame) is long over.
  rig.clock.after(std::chrono::seconds(120), [&] { rig.console.type("xny\r"); });
  EXPECT_THROW(runVisit(rig.s(), {"LOCAL"}), SessionEnd);
  EXPECT_EQ(rig.s().caller.userName, "SYSOP");
  EXPECT_EQ(rig.s().config.gameTitle, "Quorvan V1.1a");
  EXPECT_EQ(rig.s().config.titleSuffix, "");
  EXPECT_EQ(rig.s().config.inactivityLimit, 300);
  EXPECT_TRUE(rig.s().config.ripProbe);
  EXPECT_FALSE(rig.s().configFile.isOpen());
  // A local session has no bulletin paths: nothing but the table and its lock is written.
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(rig.dir.path())) {
    files.insert(entry.path().filename().string());
  }
  EXPECT_EQ(files, (std::set<std::string>{"VESKAR.LCK", "VESKAR.PLR"}));
  EXPECT_EQ(rig.dir.read("VESKAR.PLR"), "SYSOP\r\n0\r\nNOBODY YET\r\n0\r\n");
  LocalScreen& screen = rig.s().output.local();
  // The session's goodbye may scroll the screen after the closing lines: find them.
  int row = 1;
  while (row < 23 && screen.rowText(row).find("Closing") == std::string::npos)
    ++row;
  EXPECT_EQ(screen.rowText(row).substr(0, 53),
            "\xAE Closing Quorvan V1.1a and Returning You To: LOCAL \xAF");
  EXPECT_EQ(screen.rowText(row + 1).substr(0, 69),
            "\xAE For Support Call NARWENDE BBS: (555) 010-2400 2400-14.4k 24 Hours \xAF");
  EXPECT_TRUE(rig.console.keys.empty());
}

// The sysop's own game: Y at the high-score offer shows the table from VESKAR.PLR on the
// local screen, with the game just played entered in it.
TEST(LocalVisit, YesAtTheHighScoreOfferShowsTheScoreFile) {
  testing::Rig rig;
  rig.dir.write("VESKAR.PLR", "ACE PILOT\r\n12345\r\nNOBODY YET\r\n0\r\n");
  rig.console.type("\r\r\rQ");
  rig.clock.after(std::chrono::seconds(120), [&] { rig.console.type("ny"); });
  std::vector<std::string> shown;
  rig.clock.after(std::chrono::seconds(200), [&] {
    for (int row = 1; row <= 8; ++row)
      shown.push_back(rig.s().output.local().rowText(row));
    rig.console.press(Key::enter());
  });
  EXPECT_THROW(runVisit(rig.s(), {"LOCAL"}), SessionEnd);
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[2].substr(21, 31), "QUORVAN - TOP SCORING MAURADERS");
  EXPECT_EQ(shown[4].substr(2, 28), "  [1]  12345 ACE PILOT      ");
  EXPECT_EQ(shown[5].substr(4, 16), "[2]      0 SYSOP");
  EXPECT_EQ(shown[6].substr(4, 19), "[3]   0000 VASKORIN");  // a score of 0 ends the table
  EXPECT_TRUE(rig.console.keys.empty());
}

}  // namespace
}  // namespace quorvan
