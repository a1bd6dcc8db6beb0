#pragma once
// Seasons at the hub and at a member: the hub's sysop ends the season under way and starts
// the next (new-season); its final standings go into LEAGUE.END and a bulletin pair named
// after it, and the new season's standings, empty, reach every member at the next
// exchange, which keeps the ended season's the same way. A game counts in the season its
// end time falls in, so a game played before the change that reaches the hub after it
// still counts in the season it was played in.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "league/league_config.h"
#include "league/league_exchange.h"
#include "league/league_files.h"
#include "platform/file_system.h"

namespace quorvan {

// Ends the season under way at the hub and starts the next, named `name` ("" for none),
// begun at `now`. Refused on a member, and when `now` is not after the start of the season
// under way.
ExchangeResult startNewSeason(const LeagueConfig& config, const std::string& dataDirectory,
                              std::int64_t now, const std::string& name,
                              FileSystem& files = machineFiles());

// Writes the final standings of the ended season `ended` as the bulletin pair named after
// it (league/season.h), beside the bulletins league.cfg names, or in the data directory as
// LEAGUE-<n>.ANS and .TXT where it names none. "" or the problem; the paths written are
// added to `written`.
std::string archiveSeason(const LeagueConfig& config, const std::string& dataDirectory,
                          const StandingsState& ended, std::vector<std::string>& written,
                          FileSystem& files);

// What became of games merged by the season they were played in.
struct SeasonMerge {
  std::size_t current = 0;  // new games of the season under way
  std::size_t ended = 0;    // new games of the season that ended last
  bool endedChanged = false;
  // Games played before the season that ended last began: counted nowhere.
  std::vector<LeagueGame> tooOld;
};
// The hub: each game joins the standings of the season its end time falls in: `current`,
// or `ended` (the season that ended last, when kept).
// The games counted (in either season) are added to `fresh` when given.
SeasonMerge mergeBySeason(StandingsState& current, std::optional<StandingsState>& ended,
                          const std::vector<LeagueGame>& games,
                          std::vector<LeagueGame>* fresh = nullptr);
// The notes for the log and the tool's output of such a merge besides the games counted
// in the season under way: those counted in the ended season, and each game counted
// nowhere.
std::vector<std::string> seasonMergeNotes(const SeasonMerge& merge,
                                          const std::optional<StandingsState>& ended);

// The hub: why its standings may not be made afresh, "" when they may. LEAGUE.STD missing
// after the hub has sent standings (its spool's packets) or ended a season would start
// the standings again from nothing while the members keep the old ones.
std::string missingStandingsProblem(const LeagueConfig& config, const std::string& dataDirectory,
                                    const Loaded<StandingsState>& standings, FileSystem& files);

}  // namespace quorvan
