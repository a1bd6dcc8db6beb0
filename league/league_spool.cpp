/*
 * Adds a caller's finished game to the board's league spool. recordGameInLeague reads the league
 * config, takes the league lock, loads the spool, appends the game under the next game number,
 * trims the oldest games beyond kMaxSpooled and stores the spool; each failure returns an error
 * number with a message naming the lost game. recordLeagueGame makes the same call without a files
 * argument and returns only the error number.
 */
#include "league/league_spool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "league/league_config.h"
#include "league/league_files.h"
#include "league/league_text.h"

namespace quorvan {

namespace {

// The door waits this long at most for an export or import to let go of the lock.
constexpr std::chrono::milliseconds kRecordLockLimit{5000};

// The message ends with the caller's shown name and the score, so a failure says which game was
// lost.
LeagueRecord notRecorded(int error, const std::string& why, std::string_view name,
                         long long score) {
  return {error, why + "; the league did not get the game of " + shownName(name) + " (" +
                     std::to_string(score) + " points)"};
}

}  // namespace

LeagueRecord recordGameInLeague(const std::string& dataDirectory, std::string_view callerName,
                                long long score, std::int64_t unixTime, FileSystem& files) {
  const LeagueConfigRead config = readLeagueConfig(dataDirectory);
  // No league configured: nothing is recorded and no error returned.
  if (config.state == LeagueConfigRead::State::kAbsent)
    return {};
  const std::string name = leagueName(callerName);
  // A malformed config is reported even for a game that would be skipped below.
  if (config.state == LeagueConfigRead::State::kMalformed)
    return notRecorded(EINVAL, leagueConfigFault(config, dataDirectory), name, score);
  // An empty cleaned name or a score of zero or less is skipped silently, with no error.
  if (name.empty() || score <= 0)
    return {};
  const std::string spoolPath = leaguePath(dataDirectory, kSpoolFileName);
  int error = 0;
  Descriptor lock = lockLeague(dataDirectory, kRecordLockLimit, error, files);
  if (lock.get() < 0)
    return notRecorded(error,
                       leaguePath(dataDirectory, kLeagueLockName) + ": " + std::strerror(error),
                       name, score);
  Loaded<Spool> spool = loadSpool(dataDirectory, files);
  if (spool.damaged)
    return notRecorded(EILSEQ, spoolPath + " is damaged: fix or remove it", name, score);
  if (!spool.ok())
    return notRecorded(spool.error, spoolPath + ": " + std::strerror(spool.error), name, score);
  Spool& kept = spool.state;
  // Within the digits a packet carries.
  constexpr long long kLargest = 999999999999999999;
  // Time is clamped to 0 through 10^18 - 1 and the score, already positive, is cut to that bound,
  // so both fit the 18 digits a packet record allows.
  kept.games.push_back({kept.nextGame++, std::clamp<std::int64_t>(unixTime, 0, kLargest),
                        std::min(score, kLargest), name});
  // Keeps the newest kMaxSpooled games: with one game too many, only the oldest is erased.
  if (kept.games.size() > kMaxSpooled)
    kept.games.erase(kept.games.begin(), kept.games.end() - kMaxSpooled);
  if (int stored = storeSpool(dataDirectory, kept, files); stored != 0)
    return notRecorded(stored, spoolPath + ": " + std::strerror(stored), name, score);
  return {};
}

int recordLeagueGame(const std::string& dataDirectory, std::string_view callerName, long long score,
                     std::int64_t unixTime) {
  return recordGameInLeague(dataDirectory, callerName, score, unixTime).error;
}

}  // namespace quorvan
