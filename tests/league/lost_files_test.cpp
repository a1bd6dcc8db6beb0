// A spool or standings file lost (removed, or damaged and removed as the tool advises):
// the games and standings made after it never take the ids of those merged or sent
// before, and no packet overwrites one still waiting in the outbound.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "league/league_exchange.h"
#include "league/league_files.h"
#include "league/league_spool.h"
#include "league/league_standings.h"
#include "tests/league/league_boards.h"

namespace quorvan {
namespace {

using testing::Board;

using testing::kNow;

// The file removed as the sysop removes it, or damaged and then removed after the tool's
// advice ("fix or remove it").
void lose(Board& board, const char* name, bool damagedFirst) {
  if (damagedFirst) {
    board.data.write(name, "damaged");
    EXPECT_FALSE(loadSpool(board.data_path()).ok() && loadStandings(board.data_path()).ok());
  }
  std::filesystem::remove(board.data.file(name));
}

TEST(LeagueLostFiles, NewGamesAndStandingsAreNeverTakenForOldOnes) {
  struct Case {
    const char* what;
    bool atHub;  // whose file is lost
    const char* name;
    bool damagedFirst;
  };
  const Case cases[] = {
      {"a member's spool removed", false, kSpoolFileName, false},
      {"a member's spool damaged, then removed", false, kSpoolFileName, true},
      {"the hub's spool removed", true, kSpoolFileName, false},
      // The hub's standings lost are refused until the sysop acts (season_test.cpp).
  };
  for (const Case& c : cases) {
    testing::League league(1);
    Board& hub = league.hub();
    Board& one = league.member(1);
    // A first round: ANN's game reaches the hub and the standings reach the member.
    recordLeagueGame(one.data_path(), "ANN", 100, kNow);
    exported(one);
    league.deliver(one, hub);
    imported(hub);
    exported(hub);
    league.deliver(hub, one);
    imported(one);
    ASSERT_EQ(listing(one), std::vector<std::string>{"100 ANN"}) << c.what;

    lose(c.atHub ? hub : one, c.name, c.damagedFirst);
    // A second round: BOB's game, numbered 1 again wherever the spool was made again.
    recordLeagueGame(one.data_path(), "BOB", 200, kNow + 1);
    exported(one);
    league.deliver(one, hub);
    const ExchangeResult merged = imported(hub);
    ASSERT_EQ(merged.notes.size(), 1u) << c.what;
    EXPECT_NE(merged.notes[0].find("merged 1 new games of 1"), std::string::npos)
        << c.what << ": " << merged.notes[0];
    exported(hub);
    league.deliver(hub, one);
    const ExchangeResult taken = imported(one);
    ASSERT_EQ(taken.notes.size(), 1u) << c.what;
    EXPECT_NE(taken.notes[0].find("took the standings"), std::string::npos)
        << c.what << ": " << taken.notes[0];
    // The member takes what the hub has now, never ignoring it.
    const std::vector<std::string> expected{"200 BOB", "100 ANN"};
    EXPECT_EQ(listing(hub), expected) << c.what;
    EXPECT_EQ(listing(one), expected) << c.what;
  }
}

TEST(LeagueLostFiles, APacketNeverOverwritesOneWaitingInTheOutbound) {
  struct Case {
    const char* what;
    std::function<void(Board&, const std::string& spoolBefore)> lose;
  };
  const Case cases[] = {
      {"the spool removed",
       [](Board& board, const std::string&) {
         std::filesystem::remove(board.data.file(kSpoolFileName));
       }},
      // The spool put back from a copy older than the packet it sent.
      {"the spool put back from an older copy",
       [](Board& board, const std::string& before) { board.data.write(kSpoolFileName, before); }},
  };
  for (const Case& c : cases) {
    testing::League league(1);
    Board& hub = league.hub();
    Board& one = league.member(1);
    recordLeagueGame(one.data_path(), "ANN", 100, kNow);
    const std::string before = one.data.read(kSpoolFileName);
    exported(one);
    const std::string waiting = one.packet(1);
    const std::string waitingBytes = one.outbound.read(waiting);

    c.lose(one, before);
    recordLeagueGame(one.data_path(), "BOB", 200, kNow + 1);
    exported(one);
    // The packet that waited is as it was, and both are in the flow file.
    EXPECT_EQ(one.outbound.read(waiting), waitingBytes) << c.what;
    EXPECT_EQ(league.deliver(one, hub).size(), 2u) << c.what;
    imported(hub);
    EXPECT_EQ(listing(hub), (std::vector<std::string>{"200 BOB", "100 ANN"})) << c.what;
  }
}

TEST(LeagueLostFiles, StandingsOfTheHubsGenerationBeforeAreOld) {
  testing::League league(1);
  Board& hub = league.hub();
  Board& one = league.member(1);
  recordLeagueGame(hub.data_path(), "ANN", 100, kNow);
  exported(hub);
  const std::string oldName = hub.packet(1);
  const std::string oldPacket = hub.outbound.read(oldName);
  league.deliver(hub, one);
  imported(one);
  // The hub's spool is made again: its next standings, serial 1 again, are taken; the
  // packet of the generation before, delivered again, is old.
  std::filesystem::remove(hub.data.file(kSpoolFileName));
  recordLeagueGame(hub.data_path(), "BOB", 200, kNow);
  exported(hub);
  EXPECT_EQ(league.deliver(hub, one), std::vector<std::string>{hub.packet(1)});
  imported(one);
  EXPECT_EQ(listing(one), (std::vector<std::string>{"200 BOB", "100 ANN"}));
  one.inbound.write(oldName, oldPacket);
  const ExchangeResult replay = imported(one);
  ASSERT_EQ(replay.notes.size(), 1u);
  EXPECT_NE(replay.notes[0].find("seen before: standings of the hub's generation"),
            std::string::npos)
      << replay.notes[0];
  EXPECT_EQ(listing(one), (std::vector<std::string>{"200 BOB", "100 ANN"}));
}

TEST(LeagueLostFiles, FilesOfTheFormatBeforeGenerationsAreBroughtForward) {
  testing::League league(1);
  Board& one = league.member(1);
  // A spool with a game not yet sent: it goes out, under a generation of its own.
  one.data.write(kSpoolFileName,
                 "QUORVAN-LEAGUE-SPOOL 1\r\nnext 8 3\r\ngame\t7\t1765000000\t500\tANN\r\n");
  Loaded<Spool> spool = loadSpool(one.data_path());
  ASSERT_TRUE(spool.ok());
  EXPECT_EQ(spool.state.nextGame, 8u);
  EXPECT_EQ(spool.state.nextPacket, 3u);
  EXPECT_EQ(spool.state.games, (std::vector<SpooledGame>{{7, 1765000000, 500, "ANN"}}));
  // Standings: their entries stay; what the hub had merged is forgotten.
  one.data.write(kStandingsFileName,
                 "QUORVAN-LEAGUE-STANDINGS 1\r\nversion 4\r\nsent 2:5020/2 4\r\n"
                 "seen 2:5020/2 1-9\r\ngame\t900\t1765000000\t2:5020/2\t3\tMember 1\tBOB\r\n");
  Loaded<StandingsState> standings = loadStandings(one.data_path());
  ASSERT_TRUE(standings.ok());
  EXPECT_EQ(standings.state.version, 4u);
  EXPECT_TRUE(standings.state.seen.empty());
  ASSERT_EQ(standings.state.entries.size(), 1u);
  EXPECT_EQ(standings.state.entries[0].name, "BOB");
  EXPECT_EQ(standings.state.entries[0].serial, 3u);
}

}  // namespace
}  // namespace quorvan
