/*
 * Helpers export and import share. Each step returns its problem as text, "" meaning success, so a
 * caller can stop at the first non-empty message. The league lock is waited for up to ten seconds,
 * and failures become messages naming the league file's path and the errno text.
 */
#include "league/exchange_steps.h"

#include <cstring>

#include "league/league_files.h"
#include "league/league_standings.h"
#include "platform/files.h"

namespace quorvan {

namespace {

// An export or import waits this long at most for the door's record of a game.
constexpr std::chrono::milliseconds kLockLimit{10000};

}  // namespace

ExchangeResult failedWith(ExchangeResult result, std::string problem) {
  result.ok = false;
  result.problem = std::move(problem);
  return result;
}

std::string errnoText(int error) {
  return std::strerror(error);
}

std::string loadProblem(const std::string& dataDirectory, const char* name, int error,
                        bool damaged) {
  const std::string path = leaguePath(dataDirectory, name);
  // A damaged file gets a message without errno text, since its fault is its content, not a failed
  // read.
  return damaged ? path + " is damaged: fix or remove it" : path + ": " + errnoText(error);
}

std::string writeBulletins(const LeagueConfig& config, const std::string& dataDirectory,
                           FileSystem& files) {
  const std::vector<StandingsEntry> standings = readLeagueStandings(dataDirectory, files);
  // Each bulletin is written only when league.cfg names it; the ANSI one comes first, and its
  // failure returns before the plain one is tried.
  if (!config.bulletinAnsi.empty()) {
    if (WriteResult written = writeGroupFile(config.bulletinAnsi, leagueAnsiBulletin(standings),
                                             LinkRule::kTrustedOwners, files);
        !written.ok())
      return "cannot write the bulletin " + config.bulletinAnsi + ": " + errnoText(written.error);
  }
  if (!config.bulletinPlain.empty()) {
    if (WriteResult written = writeGroupFile(config.bulletinPlain, leaguePlainBulletin(standings),
                                             LinkRule::kTrustedOwners, files);
        !written.ok())
      return "cannot write the bulletin " + config.bulletinPlain + ": " + errnoText(written.error);
  }
  return "";
}

std::string recordPassedGames(const std::string& dataDirectory, GamesRecordKind kind,
                              const std::vector<RecordedGame>& games, FileSystem& files) {
  if (int error = addToGamesRecord(dataDirectory, kind, games, files); error != 0)
    return "the exchange went through, but its games are not recorded in " +
           leaguePath(dataDirectory, gamesRecordFileName(kind)) + ": " + errnoText(error);
  return "";
}

Descriptor lockForRun(const std::string& dataDirectory, std::string& problem, FileSystem& files) {
  int error = 0;
  Descriptor lock = lockLeague(dataDirectory, kLockLimit, error, files);
  // A negative descriptor means the lock was not had within kLockLimit; the invalid descriptor is
  // still returned, with problem set, for the caller to check.
  if (lock.get() < 0)
    problem = "cannot take the lock " + leaguePath(dataDirectory, kLeagueLockName) + ": " +
              errnoText(error);
  return lock;
}

}  // namespace quorvan
