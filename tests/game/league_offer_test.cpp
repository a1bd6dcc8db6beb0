// The game's side of the league: a finished game goes into the league's spool and the
// standings are offered after the high scores, only on a board with league.cfg.
#include "game/league_offer.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "game/high_score_update.h"
#include "game/round.h"
#include "game/visit.h"
#include "league/league_config.h"
#include "league/league_files.h"
#include "tests/game/game_fixture.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

const char kMemberSettings[] =
    "league = Test League\naddress = 2:5020/2\nbbs = Member Board\nhub = 2:5020/1\n"
    "outbound = /nonexistent/out\ninbound = /nonexistent/in\n";

class LeagueOfferTest : public ::testing::Test {
 protected:
  LeagueOfferTest() { testing::startRemoteVisit(rig); }

  // Standings that hold two games from two boards.
  void writeStandings() const {
    StandingsState state;
    state.version = 3;
    state.entries = {
        LeagueGame{.score = 4200,
                   .time = 1,
                   .address = {2, 5020, 3},
                   .serial = 7,
                   .board = "East Board",
                   .name = "ACE PILOT"},
        LeagueGame{.score = 900,
                   .time = 2,
                   .address = {2, 5020, 2},
                   .serial = 1,
                   .board = "Member Board",
                   .name = "JOHN DOE"},
    };
    ASSERT_EQ(storeStandings(rig.dir.path(), state), 0);
  }

  testing::Rig rig;
  Game game{rig.s()};
};

TEST_F(LeagueOfferTest, WithoutLeagueSettingsNothingIsSpooledOrAsked) {
  writeStandings();  // standings alone do not make a league
  game.state.score = 1234;
  rig.line.takeSent();
  spoolGameForLeague(game);
  offerLeagueStandings(game);
  EXPECT_EQ(rig.line.sent(), "");
  EXPECT_FALSE(rig.dir.exists(kSpoolFileName));
  EXPECT_FALSE(rig.dir.exists("JAMBRL.ERR"));
}

TEST_F(LeagueOfferTest, AFinishedGameGoesIntoTheSpoolWithTheCallersName) {
  rig.dir.write(kLeagueConfigName, kMemberSettings);
  game.state.score = 1234;
  spoolGameForLeague(game);
  const Loaded<Spool> spool = loadSpool(rig.dir.path());
  ASSERT_TRUE(spool.ok());
  ASSERT_EQ(spool.state.games.size(), 1u);
  EXPECT_EQ(spool.state.games[0].name, "JOHN DOE");
  EXPECT_EQ(spool.state.games[0].score, 1234);
  EXPECT_EQ(spool.state.games[0].time, rig.clock.unixNow());
  EXPECT_FALSE(rig.dir.exists("JAMBRL.ERR"));
}

TEST_F(LeagueOfferTest, SettingsThatAreNotSettingsAreLoggedAndTheGameGoesOn) {
  rig.dir.write(kLeagueConfigName, "league = Test League\naddress = not an address\n");
  writeStandings();
  game.state.score = 1234;
  rig.line.takeSent();
  spoolGameForLeague(game);
  offerLeagueStandings(game);
  EXPECT_EQ(rig.line.sent(), "");
  EXPECT_FALSE(rig.dir.exists(kSpoolFileName));
  // The line names the file, the line in it and what is wrong, at the league's location.
  const std::string log = rig.dir.read("JAMBRL.ERR");
  EXPECT_NE(log.find(" in Line 140 "), std::string::npos) << log;
  EXPECT_NE(log.find("league.cfg) (fault: line 2: address "), std::string::npos) << log;
}

// A game the spool cannot take (a damaged spool, a full disk) costs the league that game:
// the log says why, and the caller is told below the final score.
TEST_F(LeagueOfferTest, AGameTheSpoolCannotTakeIsLoggedAndTold) {
  rig.dir.write(kLeagueConfigName, kMemberSettings);
  rig.dir.write(kSpoolFileName, "not a spool\r\n");
  game.state.score = 1234;
  spoolGameForLeague(game);
  EXPECT_EQ(rig.dir.read(kSpoolFileName), "not a spool\r\n");
  const std::string log = rig.dir.read("JAMBRL.ERR");
  EXPECT_NE(log.find(" in Line 141 "), std::string::npos) << log;
  EXPECT_NE(log.find("LEAGUE.SPL)"), std::string::npos) << log;
  EXPECT_NE(rig.callerScreen().rowText(kScoreKeptRow + 1).find(kLeagueNotSpooledNotice),
            std::string::npos);
}

TEST_F(LeagueOfferTest, TheStandingsAreOfferedWhenTheyHoldAnEntry) {
  struct Case {
    const char* what;
    bool standings;
    const char* answer;  // "" when no question may come
    bool shown;
  };
  const Case cases[] = {{"no standings yet", false, "", false},
                        {"declined", true, "n", false},
                        {"accepted", true, "y\r", true}};
  rig.dir.write(kLeagueConfigName, kMemberSettings);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.standings)
      writeStandings();
    rig.line.takeSent();
    rig.line.type(c.answer);
    offerLeagueStandings(game);
    EXPECT_EQ(rig.line.sent().find(kLeagueQuestion) != std::string::npos, c.standings);
    LocalScreen& screen = rig.callerScreen();
    bool boardsShown = false;
    for (int row = 1; row <= 24; ++row) {
      const std::string text = screen.rowText(row);
      boardsShown = boardsShown || (text.find("ACE PILOT") != std::string::npos &&
                                    text.find("East Board") != std::string::npos);
    }
    EXPECT_EQ(boardsShown, c.shown);
  }
}

// A whole game on a league board: the score table and the spool both take it.
TEST_F(LeagueOfferTest, PlayingAGameSpoolsItBesideTheHighScores) {
  rig.dir.write(kLeagueConfigName, kMemberSettings);
  startNewGame(game);
  game.state.score = 500;  // a quit at once scores nothing, and nothing is spooled
  rig.line.type("Q");
  playGame(game);
  EXPECT_TRUE(rig.dir.exists("VESKAR.PLR"));
  const Loaded<Spool> spool = loadSpool(rig.dir.path());
  ASSERT_EQ(spool.state.games.size(), 1u);
  EXPECT_EQ(spool.state.games[0].score, 500);
}

}  // namespace
}  // namespace quorvan
