/*
 * Lists the league's games record. parseGamesQuery reads --board and --since pairs from the words
 * into a GamesQuery. listGames reads the merged record at a hub or the sent record elsewhere,
 * keeps the games the query wants and builds a heading, a column line and one row per game. A
 * failed read returns kLeagueFailed with the message in the error text; damaged lines only add a
 * note there.
 */
#include "league/games_listing.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "league/games_record.h"
#include "league/league_files.h"
#include "league/league_text.h"

namespace quorvan {

namespace {

// "YYYY-MM-DD HH:MM", UTC.
std::string minuteText(std::int64_t seconds) {
  return utcTimeText(seconds, "%Y-%m-%d %H:%M").value_or("(no date)");
}

std::string firstLine(const LeagueConfig& config, const GamesQuery& query) {
  std::string line = config.isHub() ? "Games merged at the hub " + config.address.text()
                                    : "Games this board sent to the hub " + config.hub.text();
  if (query.board)
    line += ", played on " + query.board->text();
  if (query.since)
    line += ", finished since " + query.sinceText;
  return line + " (oldest first, times UTC):\n";
}

std::string columns(bool hub) {
  return hub ? "finished          merged                score  board           caller  (packet)\n"
             : "finished          sent                  score  caller  (packet)\n";
}

std::string row(const RecordedGame& game, bool hub) {
  char score[24];
  // The score is right-aligned to nine characters; a longer one is not cut but widens the row.
  std::snprintf(score, sizeof score, "%9lld", game.score);
  std::string line = minuteText(game.finished) + "  " + minuteText(game.passed) + "  " + score;
  if (hub) {
    std::string board = game.address.text();
    // Boards shorter than 14 characters are padded so the caller column lines up; a longer one is
    // kept whole and pushes the row out.
    if (board.size() < 14)
      board.resize(14, ' ');
    line += "  " + board;
  }
  // The hub's own games came in no packet.
  return line + "  " + game.caller + "  (" + (game.packet.empty() ? "this board" : game.packet) +
         ")\n";
}

bool wanted(const RecordedGame& game, const GamesQuery& query) {
  // An unset board or since passes every game; since compares with the finish time in seconds, so
  // a day from parseDay lets in games from its midnight UTC on.
  return (!query.board || game.address == *query.board) &&
         (!query.since || game.finished >= *query.since);
}

}  // namespace

std::optional<std::int64_t> parseDay(std::string_view text) {
  // Only the exact shape YYYY-MM-DD passes; years before 1970 are refused and date.ok() rejects
  // days such as 2023-02-30. The result is midnight UTC of that day in seconds since the epoch.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-')
    return std::nullopt;
  auto year = parseDigits(text.substr(0, 4));
  auto month = parseDigits(text.substr(5, 2));
  auto day = parseDigits(text.substr(8, 2));
  if (!year || !month || !day || *year < 1970)
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(*year)),
                                         std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  if (!date.ok())
    return std::nullopt;
  return std::chrono::sys_seconds(std::chrono::sys_days(date)).time_since_epoch().count();
}

namespace {

// An option's value, taken once: given twice, or a value that does not parse, is the
// problem.
template <typename Value>
bool takeOnce(std::optional<Value>& into, std::optional<Value> parsed, const std::string& option,
              const std::string& takes, const std::string& value, std::string& problem) {
  // The duplicate check comes first, so a second --since with a bad value reports "given twice".
  if (into) {
    problem = option + " given twice";
    return false;
  }
  if (!parsed) {
    problem = option + " takes " + takes + ", not " + shownName(value);
    return false;
  }
  into = std::move(parsed);
  return true;
}

}  // namespace

std::optional<GamesQuery> parseGamesQuery(std::span<const std::string> words,
                                          std::string& problem) {
  GamesQuery query;
  // Words are taken as option-value pairs: an unknown option, a last option without a value, or an
  // option given twice stops the parse with problem set.
  for (std::size_t i = 0; i < words.size(); i += 2) {
    const std::string& option = words[i];
    if (option != "--board" && option != "--since") {
      problem = "games does not take " + shownName(option);
      return std::nullopt;
    }
    if (i + 1 == words.size()) {
      problem = option + " needs a value";
      return std::nullopt;
    }
    const std::string& value = words[i + 1];
    const bool taken = option == "--board" ? takeOnce(query.board, parseFtnAddress(value), option,
                                                      "an address zone:net/node", value, problem)
                                           : takeOnce(query.since, parseDay(value), option,
                                                      "a day YYYY-MM-DD", value, problem);
    if (!taken)
      return std::nullopt;
    // The text of --since is kept as given, for the heading's "finished since" part.
    if (option == "--since")
      query.sinceText = value;
  }
  return query;
}

LeagueToolOutcome listGames(const LeagueConfig& config, const std::string& dataDirectory,
                            const GamesQuery& query) {
  const GamesRecordKind kind = config.isHub() ? GamesRecordKind::kMerged : GamesRecordKind::kSent;
  const std::string path = leaguePath(dataDirectory, gamesRecordFileName(kind));
  const GamesRecord record = readGamesRecord(dataDirectory, kind);
  if (record.error != 0)
    return {kLeagueFailed, "",
            "quorvan-league: " + path + ": " + std::strerror(record.error) + "\n"};
  LeagueToolOutcome outcome{0, firstLine(config, query), ""};
  // shown counts matching games, so the column line goes out only before the first row and an
  // empty record can be told from one where nothing matched.
  std::size_t shown = 0;
  for (const RecordedGame& game : record.games) {
    if (!wanted(game, query))
      continue;
    if (shown++ == 0)
      outcome.out += columns(config.isHub());
    outcome.out += row(game, config.isHub());
  }
  if (record.games.empty())
    outcome.out += config.isHub() ? "no games yet: none has been merged here\n"
                                  : "no games yet: none has been sent from here\n";
  else if (shown == 0)
    outcome.out += "no games match: " + std::to_string(record.games.size()) + " recorded\n";
  // Damaged lines don't fail the listing: their count goes to err while the exit code stays 0.
  if (record.damagedLines != 0)
    outcome.err = "quorvan-league: " + std::to_string(record.damagedLines) + " damaged line" +
                  (record.damagedLines == 1 ? "" : "s") + " of " + path + " skipped\n";
  return outcome;
}

}  // namespace quorvan
