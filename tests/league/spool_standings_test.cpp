// The spool the door records games in, and the hub's merge into bounded standings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>

#include "league/league_files.h"
#include "league/league_spool.h"
#include "league/league_standings.h"
#include "platform/files.h"
#include "tests/league/league_boards.h"

namespace quorvan {
namespace {

TEST(LeagueSpool, RecordsCleanedNamesWithSerials) {
  testing::League league(1);
  const std::string data = league.member(1).data_path();
  // The expected names show the cleaning: control bytes are dropped, trailing blanks are cut, and
  // each byte above ASCII becomes one printable character.
  EXPECT_EQ(recordLeagueGame(data, "J\x81RGEN\x1b[2J  ", 4300, 1765000000), 0);
  EXPECT_EQ(recordLeagueGame(data,
                             "\xA4"
                             "ANDU",
                             50, 1765000001),
            0);
  EXPECT_EQ(recordLeagueGame(data, std::string(50, 'N'), 7, 1765000002), 0);
  // Past what a packet's digits carry: the largest they do.
  EXPECT_EQ(recordLeagueGame(data, "MAX", LLONG_MAX, INT64_MAX), 0);
  // Nothing to rank: not recorded.
  EXPECT_EQ(recordLeagueGame(data, "\x1b\x1b", 100, 1765000003), 0);
  // A zero score is not recorded either. Neither skipped game takes a serial: the kept games are 1
  // to 4, and the next serial is 5.
  EXPECT_EQ(recordLeagueGame(data, "ZERO", 0, 1765000004), 0);
  Loaded<Spool> spool = loadSpool(data);
  ASSERT_TRUE(spool.ok());
  EXPECT_EQ(spool.state.nextGame, 5u);
  EXPECT_EQ(spool.state.games,
            (std::vector<SpooledGame>{{1, 1765000000, 4300, "JURGEN[2J"},
                                      {2, 1765000001, 50, "?ANDU"},
                                      {3, 1765000002, 7, std::string(36, 'N')},
                                      {4, 999999999999999999, 999999999999999999, "MAX"}}));
}

TEST(LeagueSpool, AGameNotRecordedIsToldWithItsFileAndFault) {
  struct Case {
    const char* what;
    const char* config;  // league.cfg, nullptr: the board's own
    const char* spool;   // LEAGUE.SPL, nullptr: none
    int error;
    const char* problem;  // after the data directory's path
  };
  // The problem text follows the data path and names the failing file and the lost game. A
  // malformed league.cfg gives EINVAL and a damaged spool gives EILSEQ.
  const Case cases[] = {
      {"malformed settings", "league = L\n", nullptr, EINVAL,
       "/league.cfg: address is missing; the league did not get the game of ANN (500 points)"},
      {"a damaged spool", nullptr, "QUORVAN-LEAGUE-SPOOL 2\r\nnext 1 1\r\n", EILSEQ,
       "/LEAGUE.SPL is damaged: fix or remove it; the league did not get the game of ANN (500 "
       "points)"},
  };
  for (const Case& c : cases) {
    testing::League league(1);
    testing::Board& board = league.member(1);
    if (c.config != nullptr)
      board.data.write(kLeagueConfigName, c.config);
    if (c.spool != nullptr)
      board.data.write(kSpoolFileName, c.spool);
    const LeagueRecord record = recordGameInLeague(board.data_path(), "ANN", 500, 1765000000);
    EXPECT_EQ(record.error, c.error) << c.what;
    EXPECT_EQ(record.problem, board.data_path() + c.problem) << c.what;
  }
}

TEST(LeagueSpool, NothingWithoutSettingsAndNothingOnMalformedOnes) {
  testing::TempDir none;
  // With no league.cfg the game is dropped without error and no spool is made.
  EXPECT_EQ(recordLeagueGame(none.path(), "GUEST", 10, 1), 0);
  EXPECT_FALSE(none.exists(kSpoolFileName));
  none.write(kLeagueConfigName, "league = L\n");
  // A league.cfg without an address is refused with EINVAL, still before any spool is written.
  EXPECT_EQ(recordLeagueGame(none.path(), "GUEST", 10, 1), EINVAL);
  EXPECT_FALSE(none.exists(kSpoolFileName));
}

TEST(LeagueSpool, KeepsTheNewestGamesAndLeavesADamagedSpoolAlone) {
  testing::League league(1);
  testing::Board& board = league.member(1);
  Spool full;
  for (std::uint64_t i = 1; i <= kMaxSpooled; ++i)
    full.games.push_back({i, 0, 1, "OLD"});
  full.nextGame = kMaxSpooled + 1;
  ASSERT_EQ(storeSpool(board.data_path(), full), 0);
  // One more game drops the oldest: the first game left is serial 2, and the new game takes serial
  // kMaxSpooled + 1.
  EXPECT_EQ(recordLeagueGame(board.data_path(), "NEW", 5, 9), 0);
  Loaded<Spool> spool = loadSpool(board.data_path());
  ASSERT_TRUE(spool.ok());
  ASSERT_EQ(spool.state.games.size(), kMaxSpooled);
  EXPECT_EQ(spool.state.games.front().serial, 2u);
  EXPECT_EQ(spool.state.games.back(), (SpooledGame{kMaxSpooled + 1, 9, 5, "NEW"}));

  board.data.write(kSpoolFileName, "QUORVAN-LEAGUE-SPOOL 1\r\nnext x\r\n");
  // An unreadable spool refuses the game with EILSEQ and is left byte for byte as it was.
  EXPECT_EQ(recordLeagueGame(board.data_path(), "NEW", 5, 9), EILSEQ);
  EXPECT_EQ(board.data.read(kSpoolFileName), "QUORVAN-LEAGUE-SPOOL 1\r\nnext x\r\n");
}

constexpr Generation kFirst{0x1111111111111111};
constexpr Generation kSecond{0x2222222222222222};

// A game of board 2:5020/`node`, named "Board `node`", for caller `name`. Its time is 0 and its
// generation kFirst unless given.
LeagueGame game(unsigned node, std::uint64_t serial, long long score, const std::string& name,
                std::int64_t time = 0, Generation generation = kFirst) {
  return {score, time, {2, 5020, node}, generation, serial, "Board " + std::to_string(node), name};
}

// The seen ranges of `board`'s generation `generation`, as text.
std::string seenOf(StandingsState& state, const std::string& board, Generation generation) {
  // Walks the board's generations for the one asked; an empty string means it holds none.
  for (const auto& [held, ranges] : state.seen[board].generations()) {
    if (held == generation)
      return ranges.text();
  }
  return "";
}

// Each place as "score name@address", so one caller name at two boards gives two places.
std::vector<std::string> places(const StandingsState& state) {
  std::vector<std::string> out;
  for (const LeagueGame& entry : state.entries)
    out.push_back(std::to_string(entry.score) + " " + entry.name + "@" + entry.address.text());
  return out;
}

TEST(LeagueStandings, TheBestGameOfEachCallerOfEachBoard) {
  StandingsState state;
  // All five games are new. ANN at board 2 keeps only her best score of 300, and board 3 keeps one
  // place for each caller.
  EXPECT_EQ(
      mergeGames(state, {game(2, 1, 100, "ANN"), game(2, 2, 300, "ANN"), game(2, 3, 200, "ANN"),
                         game(3, 1, 150, "ANN"), game(3, 2, 150, "BOB", -1)}),
      5u);
  // Equal scores: the earlier game first.
  EXPECT_EQ(places(state),
            (std::vector<std::string>{"300 ANN@2:5020/2", "150 BOB@2:5020/3", "150 ANN@2:5020/3"}));
  EXPECT_EQ(state.version, 1u);
  // The same games again change nothing, even among new ones.
  EXPECT_EQ(mergeGames(state, {game(2, 2, 300, "ANN"), game(3, 1, 150, "ANN")}), 0u);
  // Serial 1 was already seen, so only serial 4 is counted, although its score of 10 changes no
  // place.
  EXPECT_EQ(mergeGames(state, {game(2, 1, 100, "ANN"), game(2, 4, 10, "ANN")}), 1u);
  EXPECT_EQ(state.version, 1u);
  EXPECT_EQ(seenOf(state, "2:5020/2", kFirst), "1-4");
  EXPECT_EQ(seenOf(state, "2:5020/3", kFirst), "1-2");
  // A board whose spool was made again counts from 1 again, in a new generation: new games.
  EXPECT_EQ(mergeGames(state, {game(2, 1, 400, "ANN", 0, kSecond)}), 1u);
  EXPECT_EQ(places(state).front(), "400 ANN@2:5020/2");
  EXPECT_EQ(seenOf(state, "2:5020/2", kSecond), "1-1");
  EXPECT_EQ(seenOf(state, "2:5020/2", kFirst), "1-4");
}

TEST(LeagueStandings, BoundedToTheBestHundred) {
  StandingsState state;
  std::vector<LeagueGame> games;
  for (std::uint64_t i = 1; i <= 5000; ++i)
    games.push_back(game(2, i, static_cast<long long>((i * 7919) % 5000), "P" + std::to_string(i)));
  mergeGames(state, games);
  ASSERT_EQ(state.entries.size(), kMaxStandings);
  EXPECT_EQ(state.entries.front().score, 4999);
  EXPECT_EQ(state.entries.back().score, 4900);
  // A game below the last place does not enter; one above it does, and the last goes.
  mergeGames(state, {game(3, 1, 4899, "LOW"), game(3, 2, 4950, "HIGH")});
  EXPECT_EQ(state.entries.size(), kMaxStandings);
  EXPECT_EQ(state.entries.back().score, 4901);
  StandingsState reread;
  // A written and reread state keeps its places and all 5000 serials as seen, not only the hundred
  // that placed.
  ASSERT_TRUE(parseStandings(formatStandings(state), reread));
  EXPECT_EQ(reread.entries, state.entries);
  EXPECT_EQ(seenOf(reread, "2:5020/2", kFirst), "1-5000");
}

TEST(LeagueStandings, SeenRangesStayFewWhateverTheOrder) {
  SerialRanges ranges;
  for (std::uint64_t serial : {5, 3, 4, 1, 9, 2, 8})
    ranges.add(serial);
  EXPECT_EQ(ranges.text(), "1-5,8-9");
  EXPECT_TRUE(ranges.contains(4));
  EXPECT_FALSE(ranges.contains(6));
  // Every other serial: past the bound the lowest ranges are forgotten, never joined over
  // serials no game had.
  SerialRanges sparse;
  // The odd serials from 1 to 999 make 500 single ranges. Only the highest kMaxRanges of them are
  // kept, so 999 - 2*(kMaxRanges - 1) is the lowest serial still known.
  for (std::uint64_t serial = 1; serial < 1000; serial += 2)
    sparse.add(serial);
  EXPECT_EQ(sparse.ranges().size(), SerialRanges::kMaxRanges);
  EXPECT_TRUE(sparse.contains(999));
  EXPECT_TRUE(sparse.contains(999 - 2 * (SerialRanges::kMaxRanges - 1)));
  EXPECT_FALSE(sparse.contains(999 - 2 * SerialRanges::kMaxRanges));
  for (std::uint64_t serial = 2; serial < 1000; serial += 2)
    EXPECT_FALSE(sparse.contains(serial)) << serial;
  SerialRanges reread;
  EXPECT_TRUE(reread.parse(sparse.text()));
  EXPECT_EQ(reread.text(), sparse.text());
  // Refused: a lone serial, a reversed range, ranges that touch, a non-digit, and a trailing
  // comma.
  for (const char* bad : {"1", "2-1", "1-3,3-4", "1-2,x-9", "1-2,"})
    EXPECT_FALSE(reread.parse(bad)) << bad;
}

TEST(LeagueStandings, BulletinsShowTheTopTenWithTheirBoards) {
  std::vector<StandingsEntry> standings;
  for (int i = 0; i < 12; ++i)
    standings.push_back({"CALLER " + std::to_string(i), 1000 - i, "Board " + std::to_string(i),
                         "2:5020/" + std::to_string(i)});
  standings[0].name = std::string(36, 'W');
  const std::string plain = leaguePlainBulletin(standings);
  const std::vector<std::string> lines = splitLines(plain);
  // Twelve entries still give 15 lines, because only the top ten places are shown.
  ASSERT_EQ(lines.size(), 15u);
  // Every line but the last is 79 columns wide, and the first line is 4 bytes longer.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    EXPECT_EQ(lines[i].size() - (i == 0 ? 4 : 0), 79u) << i;
  // The 36-letter name is cut to 30 in the first place's line.
  EXPECT_EQ(lines[4], std::string(2, '\xB0') + "  [ 1]       1000  " + std::string(30, 'W') +
                          "  Board 0" + std::string(15, ' ') + "  " + std::string(2, '\xB0'));
  EXPECT_NE(lines[13].find("[10]        991  CALLER 9"), std::string::npos);
  EXPECT_EQ(plain.find("CALLER 10"), std::string::npos);
  // Scores as long as packets carry them: every digit shown, the lines as wide as ever.
  standings[1].score = 999999999999999999;
  standings[2].score = 123456789012345678;
  // The two long scores now rank first and second, and the long-name entry falls to third.
  std::sort(standings.begin(), standings.end(),
            [](const StandingsEntry& a, const StandingsEntry& b) { return a.score > b.score; });
  const std::vector<std::string> wide = splitLines(leaguePlainBulletin(standings));
  for (std::size_t i = 1; i + 1 < wide.size(); ++i)
    EXPECT_EQ(wide[i].size(), 79u) << i;
  EXPECT_NE(wide[4].find("[ 1]  999999999999999999  CALLER 1"), std::string::npos) << wide[4];
  EXPECT_NE(wide[5].find("[ 2]  123456789012345678  CALLER 2"), std::string::npos) << wide[5];
  EXPECT_NE(wide[6].find("[ 3]                1000  " + std::string(30, 'W') + "  Board 0"),
            std::string::npos)
      << wide[6];
  const std::string ansi = leagueAnsiBulletin(standings);
  EXPECT_NE(ansi.find("\x1b[1;37m[ 1]  999999999999999999"), std::string::npos);
  // Empty standings still give the full 15-line frame.
  EXPECT_EQ(splitLines(leaguePlainBulletin({})).size(), 15u);
}

}  // namespace
}  // namespace quorvan
