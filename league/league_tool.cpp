/*
 * Runs the quorvan-league command line as a function: the words after the program's name become a
 * LeagueToolOutcome of exit code, standard output and standard error. Help and version answer
 * before anything is read, and check is handed its own words. Every other set of words is
 * validated before league.cfg is read, and only then do games, new-season, standings, export or
 * import run. Export and import end by writing the run stamp, whatever their outcome.
 * standingsListing formats loaded standings for the standings command.
 */
#include "league/league_tool.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

#include "league/games_listing.h"
#include "league/league_check.h"
#include "league/league_config.h"
#include "league/league_exchange.h"
#include "league/league_files.h"
#include "league/league_standings.h"
#include "league/league_text.h"
#include "league/run_stamp.h"
#include "league/season_change.h"
#include "platform/data_directory.h"

namespace quorvan {

namespace {

constexpr const char* kUsage =
    "Usage: quorvan-league export | import | standings | check\n"
    "       quorvan-league games [--board ADDRESS] [--since YYYY-MM-DD]\n"
    "       quorvan-league new-season [NAME]\n"
    "\n"
    "  export     a member: packs the games finished here into a packet for the hub;\n"
    "             the hub: takes its own games into the standings and sends them to\n"
    "             the members that lack them. Packets go into the mailer's outbound.\n"
    "  import     takes the league's packets from the mailer's secure inbound, and\n"
    "             writes the league bulletins league.cfg names\n"
    "  standings  prints the league and the season, then the standings: place,\n"
    "             score, caller and board, one line each\n"
    "  games      the hub: the games it merged; a member: the games it sent; oldest\n"
    "             first. --board: those played on ADDRESS (zone:net/node); --since:\n"
    "             those finished from that day on (UTC)\n"
    "  check [--timer-user NAME] [--binkd-user NAME]\n"
    "             whether this board is set up for the league (users games and ftn\n"
    "             unless named): \"all well\", or each fault and its fix\n"
    "  new-season [NAME]\n"
    "             the hub: ends the season under way, keeping its final standings as\n"
    "             bulletins named after it, and starts the next (NAME: up to 36\n"
    "             printable ASCII characters); the members follow at the next exchange\n"
    "  -h, --help this text; --version: the program's version\n"
    "\n"
    "The settings are league.cfg in QUORVAN_DATA, else in the working directory.\n";

// Every failure leaves standard output empty and gives standard error the program's prefix and a
// line end.
LeagueToolOutcome failure(int code, const std::string& message) {
  return {code, "", "quorvan-league: " + message + "\n"};
}

// Each note becomes one line; no notes give "".
std::string lines(const std::vector<std::string>& notes) {
  std::string out;
  for (const std::string& note : notes)
    out += note + "\n";
  return out;
}

// new-season [NAME], the name as the standings keep it or refused.
LeagueToolOutcome newSeasonCommand(const std::string& name, const LeagueConfig& config,
                                   const std::string& dataDirectory, std::int64_t now) {
  // A name that leagueName would change is refused rather than altered, so the standings keep
  // exactly what was typed. The length bound is the same kMaxSeasonName that parseSeasonFields
  // applies when reading a name back.
  if (leagueName(name) != name || name.starts_with(" ") || name.size() > kMaxSeasonName)
    return failure(kLeagueUsage,
                   "a season's name is printable ASCII, at most " + std::to_string(kMaxSeasonName) +
                       " characters, with no blank at either end: " + shownName(name));
  // On failure the notes still go to standard output, since steps taken before the failure are
  // reported in them.
  ExchangeResult result = startNewSeason(config, dataDirectory, now, name);
  if (!result.ok) {
    LeagueToolOutcome outcome = failure(kLeagueFailed, result.problem);
    outcome.out = lines(result.notes);
    return outcome;
  }
  return {0, lines(result.notes), ""};
}

}  // namespace

// Places count from 1 in the order of the entries. "%3zu  %9lld  " turns place 1 with score 1234
// into "  1       1234  ". A score of more than nine digits widens its line rather than being cut.
std::string standingsListing(const std::string& league, const StandingsState& standings) {
  std::string out = league + ", " + seasonTitle(standings.season) + "\n";
  std::size_t place = 0;
  for (const StandingsEntry& entry : standingsEntries(standings.entries)) {
    char head[32];
    std::snprintf(head, sizeof head, "%3zu  %9lld  ", ++place, entry.score);
    out += head + entry.name + "  " + entry.board + "\n";
  }
  return out;
}

LeagueToolOutcome runLeagueTool(const std::vector<std::string>& words,
                                const std::string& dataDirectory, std::int64_t now,
                                const std::string& version) {
  // Help and version are recognised only as the sole word, and they need no league.cfg.
  if (words.size() == 1 && (words[0] == "-h" || words[0] == "--help"))
    return {0, kUsage, ""};
  if (words.size() == 1 && words[0] == "--version")
    return {0, "quorvan-league " + version + "\n", ""};
  // check gets the remaining words before league.cfg is read here.
  if (!words.empty() && words[0] == "check")
    return runLeagueCheck({words.begin() + 1, words.end()}, dataDirectory, now);
  // new-season takes at most one more word; with more, it falls to the usage error below.
  const bool newSeason = !words.empty() && words[0] == "new-season" && words.size() <= 2;
  std::optional<GamesQuery> games;
  if (!words.empty() && words[0] == "games") {
    std::string problem;
    // The games options are parsed before the settings, so a wrong option is a usage error (exit
    // 2) followed by the games usage text.
    games = parseGamesQuery(std::span(words).subspan(1), problem);
    if (!games)
      return {kLeagueUsage, "", "quorvan-league: " + problem + "\n" + kGamesUsage};
  } else if (!newSeason && (words.size() != 1 || (words[0] != "export" && words[0] != "import" &&
                                                  words[0] != "standings"))) {
    // export, import and standings must be the sole word: "export now" is refused, with the full
    // usage text.
    LeagueToolOutcome usage = failure(
        kLeagueUsage, "expected one of export, import, standings, games, check, new-season");
    usage.err += kUsage;
    return usage;
  }
  // The settings are read only once the words are known to be good, so a usage error never depends
  // on the files.
  const LeagueConfigRead read = readLeagueConfig(dataDirectory);
  if (read.state != LeagueConfigRead::State::kOk) {
    LeagueToolOutcome outcome = failure(kLeagueFailed, leagueConfigFault(read, dataDirectory));
    // Without QUORVAN_DATA the working directory was the board's: most often that is the
    // sysop's shell, not the board's directory.
    if (read.state == LeagueConfigRead::State::kAbsent && dataDirectory.empty())
      outcome.err += "quorvan-league: " + dataDirectoryHint("quorvan-league " + words[0]) + "\n";
    return outcome;
  }
  // words cannot be empty here, because an empty list failed the command test above.
  const std::string& command = words[0];
  if (games)
    return listGames(read.config, dataDirectory, *games);
  if (newSeason)
    return newSeasonCommand(words.size() == 2 ? words[1] : "", read.config, dataDirectory, now);
  if (command == "standings") {
    const std::string path = leaguePath(dataDirectory, kStandingsFileName);
    Loaded<StandingsState> loaded = loadStandings(dataDirectory);
    if (loaded.damaged)
      return failure(kLeagueFailed, path + " is damaged");
    if (loaded.error != 0)
      return failure(kLeagueFailed, path + ": " + std::strerror(loaded.error));
    // No standings yet is not a failure: exit 0, with only a note on standard error.
    if (loaded.absent)
      return {0, "",
              "quorvan-league: no standings yet: " + path +
                  " holds the league's games once the first has been exchanged\n"};
    // A season just begun has no games yet: the title says which season it is.
    LeagueToolOutcome listing{0, standingsListing(read.config.league, loaded.state), ""};
    // The listing is still printed, so the season's title appears even with no places under it.
    if (loaded.state.entries.empty())
      listing.err = "quorvan-league: no games yet in " + seasonTitle(loaded.state.season) +
                    ": they join at the next exchange\n";
    return listing;
  }
  // Only export and import reach this point; every other command has returned above.
  ExchangeResult result = command == "export"
                              ? exportLeague(read.config, dataDirectory, now, machineFiles())
                              : importLeague(read.config, dataDirectory, now);
  LeagueToolOutcome outcome{0, lines(result.notes), ""};
  // A failed exchange keeps its notes on standard output and puts its problem on standard error
  // with exit 1.
  if (!result.ok)
    outcome = {kLeagueFailed, lines(result.notes), "quorvan-league: " + result.problem + "\n"};
  // For `check`: when the exchange last ran and how it ended.
  const WriteResult stamped =
      stampLeagueRun(dataDirectory, {now, command, result.ok ? "" : result.problem});
  // The stamp is written after a failed exchange too. A stamp that cannot be written adds to
  // standard error but leaves the exit code as the exchange set it.
  if (!stamped.ok())
    outcome.err += "quorvan-league: " + leaguePath(dataDirectory, kRunStampName) + ": " +
                   std::strerror(stamped.error) + "\n";
  return outcome;
}

}  // namespace quorvan
