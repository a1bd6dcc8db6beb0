#include "league/league_spool.h"

#include <algorithm>
#include <cerrno>

#include "league/league_config.h"
#include "league/league_files.h"
#include "league/league_text.h"

namespace quorvan {

namespace {

// The door waits this long at most for an export or import to let go of the lock.
constexpr std::chrono::milliseconds kRecordLockLimit{5000};

}  // namespace

int recordLeagueGame(const std::string& dataDirectory, std::string_view callerName, long long score,
                     std::int64_t unixTime) {
  const LeagueConfigRead config = readLeagueConfig(dataDirectory);
  if (config.state == LeagueConfigRead::State::kAbsent)
    return 0;
  if (config.state == LeagueConfigRead::State::kMalformed)
    return EINVAL;
  const std::string name = leagueName(callerName);
  if (name.empty() || score <= 0)
    return 0;
  int error = 0;
  Descriptor lock = lockLeague(dataDirectory, kRecordLockLimit, error);
  if (lock.get() < 0)
    return error;
  Loaded<Spool> spool = loadSpool(dataDirectory);
  if (!spool.ok())
    return spool.damaged ? EILSEQ : spool.error;
  Spool& kept = spool.state;
  kept.games.push_back({kept.nextGame++, std::max<std::int64_t>(unixTime, 0), score, name});
  if (kept.games.size() > kMaxSpooled)
    kept.games.erase(kept.games.begin(), kept.games.end() - kMaxSpooled);
  return storeSpool(dataDirectory, kept);
}

}  // namespace quorvan
