#pragma once
// The league's standings as this board holds them, and the bulletins drawn from them.
#include <string>
#include <vector>

#include "league/league_packet.h"
#include "platform/file_system.h"

namespace quorvan {

struct StandingsEntry {
  std::string name;  // cleaned
  long long score = 0;
  std::string board;    // the board's name, cleaned
  std::string address;  // the board's FTN address as text
};

// The entries of standings as the bulletins show them.
std::vector<StandingsEntry> standingsEntries(const std::vector<LeagueGame>& games);
// The standings held in `dataDirectory`, best first; empty when there are none.
std::vector<StandingsEntry> readLeagueStandings(const std::string& dataDirectory,
                                                FileSystem& files = machineFiles());
std::string leagueAnsiBulletin(const std::vector<StandingsEntry>& standings);
std::string leaguePlainBulletin(const std::vector<StandingsEntry>& standings);

}  // namespace quorvan
