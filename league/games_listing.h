#pragma once
// quorvan-league games [--board ADDRESS] [--since YYYY-MM-DD]: the games this board passed
// on, from its games record (league/games_record.h), oldest first. The hub lists the games
// it merged, a member the games it sent; the first line says which. Times are UTC.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "league/league_config.h"
#include "league/league_tool.h"

namespace quorvan {

inline constexpr const char* kGamesUsage =
    "Usage: quorvan-league games [--board ADDRESS] [--since YYYY-MM-DD]\n";

struct GamesQuery {
  std::optional<FtnAddress> board;    // only the games played on this board
  std::optional<std::int64_t> since;  // only games finished from this moment on (UTC)
  std::string sinceText;              // as the sysop wrote it
};

// The query of the words after "games"; nullopt, with `problem` set, for words the
// command does not take.
std::optional<GamesQuery> parseGamesQuery(std::span<const std::string> words, std::string& problem);

// Midnight UTC starting the day "YYYY-MM-DD", in seconds since 1970; nullopt for anything
// else (a day that does not exist, a year before 1970).
std::optional<std::int64_t> parseDay(std::string_view text);

// The listing on standard output (the damaged lines skipped said on standard error);
// exit 1 when the record cannot be read.
LeagueToolOutcome listGames(const LeagueConfig& config, const std::string& dataDirectory,
                            const GamesQuery& query);

}  // namespace quorvan
