#pragma once
// What export and import share: the league's lock for a run, the messages of their
// failures, and the league bulletins.
#include <string>

#include "league/games_record.h"
#include "league/league_config.h"
#include "league/league_exchange.h"
#include "platform/descriptor.h"
#include "platform/file_system.h"

namespace quorvan {

// `result` failed with `problem`.
ExchangeResult failedWith(ExchangeResult result, std::string problem);
std::string errnoText(int error);
// The message for a league file of `name` that could not be loaded.
std::string loadProblem(const std::string& dataDirectory, const char* name, int error,
                        bool damaged);
// Writes the bulletins league.cfg names from the standings held; "" or the problem.
std::string writeBulletins(const LeagueConfig& config, const std::string& dataDirectory,
                           FileSystem& files);
// `games` join the games record of `kind`; "" or the problem.
std::string recordPassedGames(const std::string& dataDirectory, GamesRecordKind kind,
                              const std::vector<RecordedGame>& games, FileSystem& files);
// The league's lock for one run, waiting for the door's record of a game to let go; an
// invalid descriptor with `problem` set when it could not be had.
Descriptor lockForRun(const std::string& dataDirectory, std::string& problem, FileSystem& files);

}  // namespace quorvan
