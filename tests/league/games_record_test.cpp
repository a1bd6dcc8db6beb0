// Who played: the hub's record of the games it merged and a member's of the games it sent,
// as `quorvan-league games` lists them, with and without --board and --since; the bound,
// damaged lines, and names from outside shown without a control byte.
#include "league/games_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "league/games_listing.h"
#include "league/league_exchange.h"
#include "league/league_spool.h"
#include "league/league_tool.h"
#include "tests/league/league_boards.h"

namespace quorvan {
namespace {

using testing::Board;
using testing::kNow;

// Seconds in one day.
constexpr std::int64_t kDay = 24 * 60 * 60;

// "games" is put before the given options, and the tool runs on the board's data directory at
// kNow.
LeagueToolOutcome gamesOf(const Board& board, std::vector<std::string> words = {}) {
  words.insert(words.begin(), "games");
  return runLeagueTool(words, board.data_path(), kNow, "test");
}

// Exporting at a chosen time makes the sent column differ from the finished column.
ExchangeResult exportedAt(const Board& board, std::int64_t now) {
  ExchangeResult result =
      exportLeague(testing::settings(board), board.data_path(), now, machineFiles());
  EXPECT_TRUE(result.ok) << result.problem;
  return result;
}

// The game finished 60 seconds before it was passed on, was played on member 1's address 2:5020/2,
// and has an empty packet name.
RecordedGame playedBy(const std::string& caller, std::int64_t passed) {
  return RecordedGame{.passed = passed,
                      .finished = passed - 60,
                      .score = 100,
                      .address = {2, 5020, 2},
                      .packet = "",
                      .caller = caller};
}

// kNow is 2025-12-06 05:46:40 UTC. Member 1 sends ANN's game of that day and BOB's of the
// next, member 2 CAT's under a packet name with a terminal control in it, and the hub
// merges its own SYSOP's game at its export.
TEST(LeagueGames, TheHubListsWhatItMergedAndAMemberWhatItSent) {
  testing::League league(2);
  Board& hub = league.hub();
  Board& one = league.member(1);
  Board& two = league.member(2);
  ASSERT_EQ(recordLeagueGame(one.data_path(), "ANN", 500, kNow), 0);
  ASSERT_EQ(recordLeagueGame(one.data_path(), "BOB", 900, kNow + kDay), 0);
  ASSERT_EQ(recordLeagueGame(two.data_path(), "CAT", 700, kNow + 60), 0);
  ASSERT_EQ(recordLeagueGame(hub.data_path(), "SYSOP", 600, kNow + 120), 0);
  // Both members export an hour after BOB's game, so each member's games all go out in its packet
  // 1.
  exportedAt(one, kNow + kDay + 3600);
  exportedAt(two, kNow + kDay + 3600);

  const LeagueToolOutcome sent = gamesOf(one);
  EXPECT_EQ(sent.exitCode, 0);
  EXPECT_EQ(sent.err, "");
  // Both of member 1's games show the same sent time, the export an hour after BOB's game, and the
  // same packet.
  EXPECT_EQ(sent.out,
            "Games this board sent to the hub 2:5020/1 (oldest first, times UTC):\n"
            "finished          sent                  score  caller  (packet)\n"
            "2025-12-06 05:46  2025-12-07 06:46        500  ANN  (" +
                one.packet(1) +
                ")\n"
                "2025-12-07 05:46  2025-12-07 06:46        900  BOB  (" +
                one.packet(1) + ")\n");

  league.deliver(one, hub);
  // A delivered packet of member 2 is renamed to hold an escape byte and a tab; its content is
  // still valid, so it merges, and the listing shows its name escaped.
  const std::string hostile = "quorvan-league-\x1b[2J\t.qlp";
  std::filesystem::rename(hub.inbound.file(league.deliver(two, hub).at(0)),
                          hub.inbound.file(hostile));
  // The hub imports two days after kNow, which fills the merged column, and merges its own SYSOP
  // game at its export a minute later.
  ASSERT_TRUE(testing::imported(hub, kNow + 2 * kDay).ok);
  exportedAt(hub, kNow + 2 * kDay + 60);

  const std::string columns =
      "finished          merged                score  board           caller  (packet)\n";
  const std::string cat =
      "2025-12-06 05:47  2025-12-08 05:46        700  2:5020/3        CAT  "
      "(quorvan-league-\\x1B[2J\\x09.qlp)\n";
  const std::string ann = "2025-12-06 05:46  2025-12-08 05:46        500  2:5020/2        ANN  (" +
                          one.packet(1) + ")\n";
  const std::string bob = "2025-12-07 05:46  2025-12-08 05:46        900  2:5020/2        BOB  (" +
                          one.packet(1) + ")\n";
  // Oldest here means earliest merged: CAT's row comes before ANN's even though ANN finished
  // first, and SYSOP's row, merged a minute later, is last.
  const std::string sysop =
      "2025-12-06 05:48  2025-12-08 05:47        600  2:5020/1        SYSOP  (this board)\n";
  const struct {
    std::vector<std::string> words;
    std::string out;
  } cases[] = {
      {{},
       "Games merged at the hub 2:5020/1 (oldest first, times UTC):\n" + columns + cat + ann + bob +
           sysop},
      {{"--board", "2:5020/3"},
       "Games merged at the hub 2:5020/1, played on 2:5020/3 (oldest first, times UTC):\n" +
           columns + cat},
      {{"--since", "2025-12-07"},
       "Games merged at the hub 2:5020/1, finished since 2025-12-07 (oldest first, times "
       "UTC):\n" +
           columns + bob},
      {{"--since", "2025-12-07", "--board", "2:5020/2"},
       "Games merged at the hub 2:5020/1, played on 2:5020/2, finished since 2025-12-07 "
       "(oldest first, times UTC):\n" +
           columns + bob},
      {{"--board", "2:5020/2", "--since", "2025-12-08"},
       "Games merged at the hub 2:5020/1, played on 2:5020/2, finished since 2025-12-08 "
       "(oldest first, times UTC):\n"
       "no games match: 4 recorded\n"},
  };
  for (const auto& query : cases) {
    SCOPED_TRACE(::testing::PrintToString(query.words));
    const LeagueToolOutcome listed = gamesOf(hub, query.words);
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.out, query.out);
    EXPECT_EQ(listed.err, "");
    // No raw escape byte may appear anywhere in any listing.
    EXPECT_EQ(listed.out.find('\x1b'), std::string::npos);
  }
}

// With nothing recorded, the hub and a member each say so plainly, and each in its own words.
TEST(LeagueGames, NoGamesYetIsSaidPlainly) {
  testing::League league(1);
  const LeagueToolOutcome atHub = gamesOf(league.hub());
  EXPECT_EQ(atHub.exitCode, 0);
  EXPECT_EQ(atHub.out,
            "Games merged at the hub 2:5020/1 (oldest first, times UTC):\n"
            "no games yet: none has been merged here\n");
  // A member whose hub's node is busy sent nothing, so it lists nothing.
  Board& one = league.member(1);
  ASSERT_EQ(recordLeagueGame(one.data_path(), "ANN", 500, kNow), 0);
  one.outbound.write(bsoBaseName(league.hub().address) + ".bsy", "");
  EXPECT_FALSE(exportLeague(testing::settings(one), one.data_path(), kNow, machineFiles()).ok);
  const LeagueToolOutcome atMember = gamesOf(one);
  EXPECT_EQ(atMember.exitCode, 0);
  EXPECT_EQ(atMember.out,
            "Games this board sent to the hub 2:5020/1 (oldest first, times UTC):\n"
            "no games yet: none has been sent from here\n");
  // The busy export failed before anything was sent, so no record of sent games was ever made.
  EXPECT_FALSE(one.data.exists(kSentGamesFileName));
}

// The exchange is done first: a record that cannot be written fails the run after the
// games went out, and they are not sent again.
TEST(LeagueGames, ARecordThatCannotBeWrittenFailsTheRunOnlyAfterTheExchange) {
  testing::League league(1);
  Board& one = league.member(1);
  ASSERT_EQ(recordLeagueGame(one.data_path(), "ANN", 500, kNow), 0);
  // A directory at the record's path makes writing the record fail, and it fails only after the
  // packet has gone out.
  std::filesystem::create_directory(one.data.file(kSentGamesFileName));
  const ExchangeResult sent =
      exportLeague(testing::settings(one), one.data_path(), kNow, machineFiles());
  EXPECT_FALSE(sent.ok);
  // rfind at position 0 checks that the problem starts with the given text.
  EXPECT_EQ(sent.problem.rfind("the exchange went through, but its games are not recorded in " +
                                   one.data.file(kSentGamesFileName),
                               0),
            0u)
      << sent.problem;
  EXPECT_TRUE(one.outbound.exists(one.packet(1)));
  // The packet was written and the spool emptied, so the games count as sent and will not be sent
  // again.
  EXPECT_TRUE(loadSpool(one.data_path()).state.games.empty());
  const LeagueToolOutcome listed = gamesOf(one);
  // Listing then fails with kLeagueFailed, because the record's path is a directory, and the error
  // names that path.
  EXPECT_EQ(listed.exitCode, kLeagueFailed);
  EXPECT_EQ(listed.err.rfind("quorvan-league: " + one.data.file(kSentGamesFileName), 0), 0u);
}

TEST(LeagueGames, WordsTheCommandDoesNotTakeAreRefusedWithItsUsage) {
  testing::TempDir here;  // no settings: the words are refused before they are looked for
  // The refused words are, in turn: a missing value, an address without a node, a repeated option,
  // a day that does not exist, month 13, a day before 1970, an unpadded month, a repeated --since,
  // an unknown option and a bare address.
  const std::vector<std::string> refused[] = {
      {"games", "--board"},
      {"games", "--board", "2:5020"},
      {"games", "--board", "2:5020/2", "--board", "2:5020/3"},
      {"games", "--since", "2025-02-29"},
      {"games", "--since", "2025-13-01"},
      {"games", "--since", "1969-12-31"},
      {"games", "--since", "2025-1-01"},
      {"games", "--since", "2025-12-01", "--since", "2025-12-02"},
      {"games", "--all"},
      {"games", "2:5020/2"},
  };
  for (const std::vector<std::string>& words : refused) {
    SCOPED_TRACE(::testing::PrintToString(words));
    const LeagueToolOutcome outcome = runLeagueTool(words, here.path(), kNow, "test");
    EXPECT_EQ(outcome.exitCode, kLeagueUsage);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind("quorvan-league: ", 0), 0u);
    EXPECT_TRUE(outcome.err.ends_with(kGamesUsage));
  }
  // The refused runs created nothing in the directory.
  EXPECT_TRUE(std::filesystem::is_empty(here.path()));
}

TEST(LeagueGames, ARefusedOptionSaysWhatItTakes) {
  struct Case {
    std::vector<std::string> words;
    std::string problem;
  };
  const Case cases[] = {
      {{"--board", "2:5020"}, "--board takes an address zone:net/node, not 2:5020"},
      {{"--board", "2:5020/2", "--board", "2:5020/3"}, "--board given twice"},
      {{"--since", "2025-13-01"}, "--since takes a day YYYY-MM-DD, not 2025-13-01"},
      {{"--since", "2025-12-01", "--since", "2025-12-02"}, "--since given twice"},
      {{"--since"}, "--since needs a value"},
  };
  for (const Case& c : cases) {
    std::string problem;
    // On refusal parseGamesQuery returns nullopt and puts the reason in problem.
    EXPECT_EQ(parseGamesQuery(c.words, problem), std::nullopt) << c.problem;
    EXPECT_EQ(problem, c.problem);
  }
  std::string problem;
  const std::vector<std::string> both = {"--since", "2025-12-06", "--board", "2:5020/2"};
  // The options may come in any order, and sinceText keeps the day as it was written for the
  // heading.
  const std::optional<GamesQuery> query = parseGamesQuery(both, problem);
  ASSERT_TRUE(query.has_value()) << problem;
  EXPECT_EQ(query->since, parseDay("2025-12-06"));
  EXPECT_EQ(query->sinceText, "2025-12-06");
  EXPECT_TRUE(query->board.has_value());
}

TEST(LeagueGames, DaysAreTakenAsMidnightUtc) {
  // Subtracting kNow's hours, minutes and seconds gives the midnight that starts its day; the leap
  // day in 2024 is taken, while 29 February 2025 is refused below.
  EXPECT_EQ(parseDay("2025-12-06"), kNow - (5 * 3600 + 46 * 60 + 40));
  EXPECT_EQ(parseDay("1970-01-01"), 0);
  EXPECT_EQ(parseDay("2024-02-29"), 1709164800);
  // Refused are unpadded fields, other separators, a trailing space, a sign, a zero month or day,
  // and the empty text.
  for (const char* wrong : {"2025-02-29", "2025-12-6", "2025/12/06", "2025-12-06 ", "+025-12-06",
                            "2025-00-10", "2025-12-00", ""})
    EXPECT_EQ(parseDay(wrong), std::nullopt) << wrong;
}

// The record is filled to kMaxRecordedGames with callers P0, P1 and so on. Adding two games drops
// the two oldest, so P2 comes first and the last of the old callers sits third from the end. That
// caller being P9999 means the limit is 10000.
TEST(LeagueGames, TheRecordKeepsTheNewestGames) {
  testing::TempDir data;
  std::vector<RecordedGame> held;
  for (std::size_t i = 0; i < kMaxRecordedGames; ++i)
    held.push_back(playedBy("P" + std::to_string(i), kNow + static_cast<std::int64_t>(i)));
  data.write(kSentGamesFileName, formatGamesRecord(GamesRecordKind::kSent, held));
  ASSERT_EQ(addToGamesRecord(data.path(), GamesRecordKind::kSent,
                             {playedBy("NEW1", kNow + kDay), playedBy("NEW2", kNow + kDay)}),
            0);
  const GamesRecord record = readGamesRecord(data.path(), GamesRecordKind::kSent);
  ASSERT_EQ(record.games.size(), kMaxRecordedGames);
  EXPECT_EQ(record.games.front().caller, "P2");
  EXPECT_EQ(record.games[kMaxRecordedGames - 3].caller, "P9999");
  EXPECT_EQ(record.games.back(), playedBy("NEW2", kNow + kDay));
  EXPECT_EQ(record.damagedLines, 0u);
}

// Each damaged line is skipped and said; the good ones around it are listed, and the next
// write leaves the damaged ones out.
TEST(LeagueGames, DamagedLinesAreSkipped) {
  testing::League league(1);
  Board& hub = league.hub();
  // A line has tab-separated fields: "game", the time passed on, the time finished, the score, the
  // board's address, the packet ("-" for this board) and the caller, ending with CR LF.
  const std::string good = "game\t1765000100\t1765000000\t4300\t2:5020/2\t-\tGUEST\r\n";
  // The damaged lines are: a score with a letter, a caller holding control bytes, an address that
  // cannot be read, a missing caller field, a packet with a path in it, an empty caller, and a
  // header of the sent kind inside the merged record.
  const std::vector<std::string> damaged = {
      "game\t1765000100\t1765000000\t43x0\t2:5020/2\t-\tANN",
      "game\t1765000100\t1765000000\t4300\t2:5020/2\t-\tEVIL\x1b[2J",
      "game\t1765000100\t1765000000\t4300\tnowhere\t-\tANN",
      "game\t1765000100\t1765000000\t4300\t2:5020/2\t-",
      "game\t1765000100\t1765000000\t4300\t2:5020/2\t/etc/passwd\tANN",
      "game\t1765000100\t1765000000\t4300\t2:5020/2\t-\t",
      "QUORVAN-LEAGUE-SENT 1",
  };
  std::string text = "QUORVAN-LEAGUE-MERGED 1\r\n" + good;
  for (const std::string& line : damaged)
    text += line + "\r\n";
  // Good lines stand before and after the seven damaged ones.
  hub.data.write(kMergedGamesFileName, text + good);

  const LeagueToolOutcome listed = gamesOf(hub);
  EXPECT_EQ(listed.exitCode, 0);
  const std::string row =
      "2025-12-06 05:46  2025-12-06 05:48       4300  2:5020/2        GUEST  (this board)\n";
  // Both good rows are listed and no damaged one is.
  EXPECT_TRUE(listed.out.ends_with("(packet)\n" + row + row)) << listed.out;
  EXPECT_EQ(listed.err, "quorvan-league: 7 damaged lines of " +
                            hub.data.file(kMergedGamesFileName) + " skipped\n");

  ASSERT_EQ(
      addToGamesRecord(hub.data_path(), GamesRecordKind::kMerged, {playedBy("NEW", kNow + kDay)}),
      0);
  const GamesRecord record = readGamesRecord(hub.data_path(), GamesRecordKind::kMerged);
  EXPECT_EQ(record.games.size(), 3u);
  EXPECT_EQ(record.damagedLines, 0u);
}

}  // namespace
}  // namespace quorvan
