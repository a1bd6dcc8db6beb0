// Seasons: the hub's sysop ends the season under way and starts the next; the final
// standings are kept at every board as a bulletin pair named after the season, the new
// season's standings reach every member, and each game counts in the season its end time
// falls in, however late it reaches the hub.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "league/league_exchange.h"
#include "league/league_files.h"
#include "league/league_packet.h"
#include "league/league_spool.h"
#include "league/league_standings.h"
#include "league/league_tool.h"
#include "league/season_change.h"
#include "tests/league/league_boards.h"

namespace quorvan {
namespace {

using testing::Board;
using testing::kNow;

// Ends the hub's season at `now` and starts the next. An empty `name` leaves the new season
// unnamed, which is why season 1's archives carry only its number. A refused change is a non-fatal
// failure that shows its problem text, and the result is still returned so the caller can check
// its notes.
ExchangeResult startSeasonAt(const Board& hub, std::int64_t now, const std::string& name = "") {
  ExchangeResult result = startNewSeason(testing::settings(hub), hub.data_path(), now, name);
  EXPECT_TRUE(result.ok) << result.problem;
  return result;
}

// The one note of a run that holds `text`, or a failure.
void expectSeasonNote(const ExchangeResult& result, const std::string& text) {
  // Every note passed over is kept for the failure message. The search stops at the first note
  // holding `text`, so no later note is looked at.
  std::string notes;
  for (const std::string& note : result.notes) {
    if (note.find(text) != std::string::npos)
      return;
    notes += note + "\n";
  }
  // Reached only when no note matched. The failure is non-fatal, so the calling test goes on.
  ADD_FAILURE() << "no note holds \"" << text << "\" in:\n" << notes;
}

// Each entry as "score name", in stored order, so the ended season's places compare with a literal
// list.
std::vector<std::string> endedPlaces(const std::vector<LeagueGame>& entries) {
  std::vector<std::string> out;
  for (const LeagueGame& entry : entries)
    out.push_back(std::to_string(entry.score) + " " + entry.name);
  return out;
}

// A first round: ANN at member 1, BOB at member 2 and SYSOP at the hub reach every board.
void firstSeasonRound(testing::League& league) {
  Board& hub = league.hub();
  recordLeagueGame(league.member(1).data_path(), "ANN", 500, kNow);
  recordLeagueGame(league.member(2).data_path(), "BOB", 700, kNow + 1);
  recordLeagueGame(hub.data_path(), "SYSOP", 600, kNow + 2);
  // Both members send before the hub imports, so one import merges both packets and the hub's next
  // export carries all three games back out.
  for (int i : {1, 2}) {
    testing::exported(league.member(i));
    league.deliver(league.member(i), hub);
  }
  testing::imported(hub);
  testing::exported(hub);
  for (int i : {1, 2}) {
    league.deliver(hub, league.member(i));
    testing::imported(league.member(i));
  }
  // Member 2 holds ANN's game, which reached it only through the hub, and the places are ordered
  // by score.
  ASSERT_EQ(testing::listing(league.member(2)),
            (std::vector<std::string>{"700 BOB", "600 SYSOP", "500 ANN"}));
}

TEST(LeagueSeasons, ASeasonChangeReachesTwoMembersWithTheGamesPlayedDuringIt) {
  testing::League league(2);
  Board& hub = league.hub();
  Board& one = league.member(1);
  Board& two = league.member(2);
  firstSeasonRound(league);
  // Read before the change, so the archive can be compared byte for byte with the bulletin it
  // replaces.
  const std::string firstSeasonAnsi = hub.data.read("LEAGUE.ANS");

  // CAT finishes on member 1 before the change; the member sends it after.
  recordLeagueGame(one.data_path(), "CAT", 800, kNow + 10);
  // CAT ended at kNow + 10, before this start at kNow + 20, but it is still only in member 1's
  // spool.
  const ExchangeResult change = startSeasonAt(hub, kNow + 20, "Winter Cup");
  expectSeasonNote(change, "season 1 ended: its final standings are in " +
                               hub.data.file("LEAGUE-1.ANS") + " and " +
                               hub.data.file("LEAGUE-1.TXT"));
  expectSeasonNote(change, "season 2 (Winter Cup) began at 2025-12-06T05:47:00Z");
  // The archive is the season's last bulletin, unchanged. The hub starts the new season with no
  // places and an empty plain bulletin.
  EXPECT_EQ(hub.data.read("LEAGUE-1.ANS"), firstSeasonAnsi);
  EXPECT_TRUE(testing::listing(hub).empty());
  EXPECT_EQ(hub.data.read("LEAGUE.TXT"), leaguePlainBulletin({}));
  // DAN finishes on member 1 after the change, before the member has heard of it.
  recordLeagueGame(one.data_path(), "DAN", 300, kNow + 30);

  testing::exported(one);
  league.deliver(one, hub);
  // The packet carries CAT, which ended before the start and so belongs to season 1, and DAN,
  // which ended after it and belongs to season 2: two new games, one counted in the ended season.
  const ExchangeResult merged = testing::imported(hub);
  expectSeasonNote(merged,
                   "merged 2 new games of 2 from 2:5020/2; 1 new games counted in the ended "
                   "season 1, in which they were played");
  EXPECT_EQ(testing::listing(hub), std::vector<std::string>{"300 DAN"});
  // CAT ranks first in the ended season, and the plain archive is written again to include it.
  EXPECT_EQ(endedPlaces(loadEndedSeason(hub.data_path()).state.entries),
            (std::vector<std::string>{"800 CAT", "700 BOB", "600 SYSOP", "500 ANN"}));
  EXPECT_NE(hub.data.read("LEAGUE-1.TXT").find("CAT"), std::string::npos);

  // Member 1 polls: the final standings of season 1 and those of season 2.
  testing::exported(hub);
  league.deliver(hub, one);
  testing::imported(one);
  // Member 2 polls late: after the hub's next change of the standings.
  recordLeagueGame(hub.data_path(), "EVE", 400, kNow + 40);
  testing::exported(hub);
  league.deliver(hub, one);
  testing::imported(one);
  // Member 2 takes at once everything that piled up for it across both of the hub's exports.
  // Imported together, the packets must leave it where member 1 is.
  EXPECT_EQ(league.deliver(hub, two).size(), 3u);
  testing::imported(two);

  const std::vector<std::string> current{"400 EVE", "300 DAN"};
  EXPECT_EQ(testing::listing(hub), current);
  // Both members agree with the hub on the places, the season's number, start and name, the plain
  // bulletin and the archive pair.
  for (Board* member : {&one, &two}) {
    EXPECT_EQ(testing::listing(*member), current) << member->name;
    EXPECT_EQ(loadStandings(member->data_path()).state.season,
              (Season{.number = 2, .start = kNow + 20, .name = "Winter Cup"}))
        << member->name;
    EXPECT_EQ(member->data.read("LEAGUE.TXT"), hub.data.read("LEAGUE.TXT")) << member->name;
    for (const char* archive : {"LEAGUE-1.ANS", "LEAGUE-1.TXT"})
      EXPECT_EQ(member->data.read(archive), hub.data.read(archive)) << member->name << archive;
  }

  // The next change keeps season 2 under its name; a game of season 1 arriving after it is
  // counted nowhere, and says so.
  startSeasonAt(hub, kNow + 50);
  // The ended season 2 is archived under its number and the letters of its name, although the new
  // season was given no name.
  EXPECT_TRUE(hub.data.exists("LEAGUE-2-Winter-Cup.TXT"));
  // A scores packet built by hand at serial 9. Its game ended at kNow + 5, before the ended season
  // 2 began at kNow + 20, so it falls in no season the hub keeps.
  hub.inbound.write(
      one.packet(9),
      formatPacket(LeaguePacket{
          .league = "Test League",
          .kind = PacketKind::kScores,
          .from = one.address,
          .to = hub.address,
          .generation = loadSpool(one.data_path()).state.generation,
          .serial = 9,
          .games = {{900, kNow + 5, one.address, loadSpool(one.data_path()).state.generation, 77,
                     "Member 1", "FRED"}}}));
  const ExchangeResult late = testing::imported(hub);
  expectSeasonNote(late,
                   "not counted: the game of FRED at 2:5020/2 (score 900, ended "
                   "2025-12-06T05:46:45Z) was played in a season before the ended season 2 "
                   "(Winter Cup)");
  // The refusal is written to the league log as well as to the run's notes.
  EXPECT_NE(hub.data.read(kLeagueLogName).find("not counted: the game of FRED"), std::string::npos);
}

TEST(LeagueSeasons, GamesCountInTheSeasonTheirEndTimeFallsIn) {
  StandingsState current;
  current.season = {.number = 3, .start = 2000, .name = ""};
  StandingsState endedState;
  endedState.season = {.number = 2, .start = 1000, .name = ""};
  struct Case {
    std::int64_t time;
    bool keptEnded;
    const char* counted;  // "current", "ended" or "nowhere"
  };
  // Both season starts are inclusive: 2000 is current and 1999 is ended; 1000 is ended and 999 is
  // older than any kept season. With no ended season kept, 1999 has nowhere to go.
  const Case cases[] = {
      {2000, true, "current"}, {5000, true, "current"}, {1999, true, "ended"},
      {1000, true, "ended"},   {999, true, "nowhere"},  {1999, false, "nowhere"},
  };
  for (const Case& c : cases) {
    // Copies, so every case starts from the same two seasons.
    StandingsState now = current;
    std::optional<StandingsState> ended;
    if (c.keptEnded)
      ended = endedState;
    const LeagueGame game{100, c.time, {2, 5020, 2}, Generation{7}, 1, "Board", "ANN"};
    const SeasonMerge merge = mergeBySeason(now, ended, {game});
    // Each case merges one game, so a count of 1 tells where it went.
    const std::string counted = merge.current == 1 ? "current"
                                : merge.ended == 1 ? "ended"
                                                   : "nowhere";
    EXPECT_EQ(counted, c.counted) << c.time << (c.keptEnded ? " with" : " without");
    // A game counted nowhere is listed in tooOld; a counted game is not.
    EXPECT_EQ(merge.tooOld.size(), counted == "nowhere" ? 1u : 0u) << c.time;
    // Merged again, it counts nowhere new.
    const SeasonMerge again = mergeBySeason(now, ended, {game});
    EXPECT_EQ(again.current + again.ended, 0u) << c.time;
  }
}

TEST(LeagueSeasons, ArchivesAreNamedByTheSeasonsNumberAndTheLettersOfItsName) {
  struct Case {
    const char* bulletin;
    Season season;
    const char* archive;
  };
  // The extension, if any, stays at the end. The name is cut down to its runs of letters joined by
  // hyphens, so "../../etc/passwd" gives "etc-passwd", and a name with no letters leaves only the
  // number.
  const Case cases[] = {
      {"/bbs/LEAGUE.ANS", {3, 1, "Winter Cup"}, "/bbs/LEAGUE-3-Winter-Cup.ANS"},
      {"/bbs/LEAGUE.TXT", {12, 1, ""}, "/bbs/LEAGUE-12.TXT"},
      {"/bbs/bull.d/LEAGUE", {2, 1, "Cup"}, "/bbs/bull.d/LEAGUE-2-Cup"},
      {"/bbs/.league", {2, 1, "Cup"}, "/bbs/.league-2-Cup"},
      {"LEAGUE.TXT", {2, 1, "../../etc/passwd"}, "LEAGUE-2-etc-passwd.TXT"},
      {"/bbs/LEAGUE.TXT", {5, 1, "/ .. \\ *?"}, "/bbs/LEAGUE-5.TXT"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(seasonArchivePath(c.bulletin, c.season), c.archive) << c.bulletin;
}

TEST(LeagueSeasons, NewSeasonIsTheHubsAndNamesAreChecked) {
  testing::League league(1);
  Board& hub = league.hub();
  Board& one = league.member(1);
  struct Case {
    const Board* board;
    std::vector<std::string> words;
    int exitCode;
    const char* err;
  };
  // Only the hub may start a season. A name must be printable, at most 36 characters, without a
  // blank at either end, and only one name word is taken.
  const Case cases[] = {
      {&one, {"new-season"}, kLeagueFailed, "new-season is run at the hub (2:5020/1)"},
      {&hub, {"new-season", "\x1b[2J"}, kLeagueUsage, "printable ASCII, at most 36"},
      {&hub, {"new-season", std::string(37, 'A')}, kLeagueUsage, "at most 36"},
      {&hub, {"new-season", " Cup"}, kLeagueUsage, "no blank at either end"},
      {&hub, {"new-season", "A", "B"}, kLeagueUsage, "expected one of"},
      {&hub, {"new-season", "Cup 2027"}, 0, ""},
      // The same second again: the season under way is not older than now.
      {&hub, {"new-season"}, kLeagueFailed, "season 2 (Cup 2027) began at"},
  };
  // Every run is at kNow, so the last case tries again in the very second the "Cup 2027" season
  // began.
  for (const Case& c : cases) {
    const LeagueToolOutcome outcome = runLeagueTool(c.words, c.board->data_path(), kNow, "1");
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.words.back() << ": " << outcome.err;
    // For the accepted case c.err is empty, and finding an empty string returns 0, so any error
    // text passes.
    EXPECT_NE(outcome.err.find(c.err), std::string::npos) << c.words.back() << ": " << outcome.err;
  }
  // The refused member wrote no standings, and the hub kept the one season that was accepted.
  EXPECT_FALSE(one.data.exists(kStandingsFileName));
  EXPECT_EQ(loadStandings(hub.data_path()).state.season.name, "Cup 2027");
}

// `standings` names the league and the season its places are of, so a sysop sees whether a
// member has followed the hub's change; a season just begun says it has no games yet.
TEST(LeagueSeasons, StandingsNameTheSeasonTheyAreOf) {
  testing::League league(1);
  Board& hub = league.hub();
  Board& one = league.member(1);
  auto standings = [](const Board& board) {
    return runLeagueTool({"standings"}, board.data_path(), kNow + 100, "1");
  };
  recordLeagueGame(one.data_path(), "ANN", 500, kNow);
  testing::exported(one);
  league.deliver(one, hub);
  testing::imported(hub);
  testing::exported(hub);
  league.deliver(hub, one);
  testing::imported(one);
  for (const Board* board : {&hub, &one}) {
    const LeagueToolOutcome shown = standings(*board);
    // After one round trip both boards show the league, the season and the same single place.
    EXPECT_EQ(shown.out, "Test League, season 1\n  1        500  ANN  Member 1\n") << board->name;
    EXPECT_EQ(shown.err, "") << board->name;
  }

  startSeasonAt(hub, kNow + 20, "Spring Cup");
  const LeagueToolOutcome begun = standings(hub);
  EXPECT_EQ(begun.exitCode, 0);
  // A season just begun prints only its heading and exits with 0, and it tells the sysop on the
  // error stream that no game has joined yet.
  EXPECT_EQ(begun.out, "Test League, season 2 (Spring Cup)\n");
  EXPECT_EQ(begun.err,
            "quorvan-league: no games yet in season 2 (Spring Cup): they join at the next "
            "exchange\n");
  // rfind at position 0 checks only that the output begins with the season 1 heading.
  EXPECT_EQ(standings(one).out.rfind("Test League, season 1\n", 0), 0u)
      << "a member shows the season it holds until it hears of the change";

  testing::exported(hub);
  league.deliver(hub, one);
  testing::imported(one);
  EXPECT_EQ(standings(one).out, begun.out);
}

TEST(LeagueSeasons, AHubWithoutItsStandingsRefusesUntilANewSeason) {
  // A damaged file and a plain missing one are tested alike; in both cases the file is gone before
  // the exchange runs.
  for (const bool damagedFirst : {false, true}) {
    testing::League league(2);
    Board& hub = league.hub();
    Board& one = league.member(1);
    firstSeasonRound(league);
    const std::string held = one.data.read(kStandingsFileName);
    if (damagedFirst)
      hub.data.write(kStandingsFileName, "damaged");
    std::filesystem::remove(hub.data.file(kStandingsFileName));
    recordLeagueGame(one.data_path(), "ZED", 200, kNow + 10);
    testing::exported(one);
    league.deliver(one, hub);

    // Both the export and the import refuse while the standings are gone, naming the file and the
    // command that ends this state.
    for (const ExchangeResult& run :
         {exportLeague(testing::settings(hub), hub.data_path()),
          importLeague(testing::settings(hub), hub.data_path(), kNow)}) {
      EXPECT_FALSE(run.ok);
      EXPECT_NE(run.problem.find("LEAGUE.STD is missing, but this hub has sent standings "
                                 "before"),
                std::string::npos)
          << run.problem;
      EXPECT_NE(run.problem.find("\"quorvan-league new-season\""), std::string::npos);
    }
    // A refused run writes no standings, queues nothing for the member and leaves the member's
    // packet in the inbound.
    EXPECT_FALSE(hub.data.exists(kStandingsFileName));
    EXPECT_EQ(hub.flow(one.address), "");
    EXPECT_TRUE(hub.inbound.exists(one.packet(2)));

    // The sysop ends the season: the members keep theirs as its final standings.
    expectSeasonNote(startSeasonAt(hub, kNow + 5),
                     "is missing: there are no final standings to keep");
    testing::imported(hub);
    testing::exported(hub);
    league.deliver(hub, one);
    testing::imported(one);
    EXPECT_EQ(testing::listing(hub), std::vector<std::string>{"200 ZED"});
    EXPECT_EQ(testing::listing(one), std::vector<std::string>{"200 ZED"});
    EXPECT_EQ(loadStandings(one.data_path()).state.season.number, 2u);
    // With the hub's standings lost, the member's own season 1 places become the final standings
    // it keeps.
    EXPECT_EQ(endedPlaces(loadEndedSeason(one.data_path()).state.entries),
              (std::vector<std::string>{"700 BOB", "600 SYSOP", "500 ANN"}));
    EXPECT_NE(one.data.read("LEAGUE-1.TXT").find("SYSOP"), std::string::npos);
  }
}

TEST(LeagueSeasons, StandingsOfAHubBeforeSeasonsAreOfTheSeasonHeld) {
  testing::League league(1);
  Board& hub = league.hub();
  Board& one = league.member(1);
  const Season held{.number = 4, .start = kNow - 100, .name = "Autumn"};
  StandingsState state;
  state.season = held;
  // The member already holds the named season 4 before any packet arrives.
  ASSERT_EQ(storeStandings(one.data_path(), state), 0);
  // Version 2 standings, as a hub whose quorvan predates seasons sends them.
  const LeaguePacket packet{
      .league = "Test League",
      .kind = PacketKind::kStandings,
      .from = hub.address,
      .to = one.address,
      .generation = Generation{5},
      .serial = 3,
      .games = {{100, kNow, one.address, Generation{6}, 1, "Member 1", "ANN"}}};
  const std::string bytes = formatPacket(packet);
  // A version 2 packet carries no season, so its places are taken into the season the member
  // holds.
  EXPECT_TRUE(bytes.starts_with("QUORVAN-LEAGUE 2\r\n"));
  one.inbound.write(packetFileName(hub.address, Generation{5}, 3), bytes);
  testing::imported(one);
  EXPECT_EQ(testing::listing(one), std::vector<std::string>{"100 ANN"});
  EXPECT_EQ(loadStandings(one.data_path()).state.season, held);
  // No season change was heard, so no ended season is written.
  EXPECT_FALSE(one.data.exists(kEndedSeasonFileName));
}

}  // namespace
}  // namespace quorvan
