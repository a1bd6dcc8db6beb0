#pragma once
// The quorvan-league tool's commands, run without a terminal:
//   export      sends this board's games (a member) or the standings (the hub)
//   import      takes the packets in the inbound, and writes the league bulletins
//   standings   prints the standings, one line per place
//   new-season  the hub: ends the season under way and starts the next
// The settings are league.cfg in the data directory; without it nothing runs.
#include <cstdint>
#include <string>
#include <vector>

#include "league/league_files.h"

namespace quorvan {

struct LeagueToolOutcome {
  int exitCode = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error: what failed, and where to look when it helps
};

// Exit codes: 1 for a run that failed (settings, files, outbound), 2 for words the tool
// does not take.
inline constexpr int kLeagueFailed = 1;
inline constexpr int kLeagueUsage = 2;

// `words` are the words after the program's name; `dataDirectory` "" is the working
// directory; `now` is seconds since 1970 UTC.
LeagueToolOutcome runLeagueTool(const std::vector<std::string>& words,
                                const std::string& dataDirectory, std::int64_t now,
                                const std::string& version);

// The standings as `standings` prints them: a first line naming the league and the season
// ("Harbour League, season 2 (Spring Cup)"), then one line per place: the place
// right-aligned in three columns, the score in nine, the caller and the board, two blanks
// between.
std::string standingsListing(const std::string& league, const StandingsState& standings);

}  // namespace quorvan
