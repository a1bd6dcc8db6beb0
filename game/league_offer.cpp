#include "game/league_offer.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "door/error_trap.h"
#include "game/file_fault_code.h"
#include "game/game.h"
#include "game/playfield.h"
#include "game/visit.h"
#include "league/league_config.h"
#include "league/league_spool.h"
#include "league/league_standings.h"
#include "session/session.h"

namespace quorvan {

namespace {

// Location numbers of the league in the error log, after the high-score update's.
constexpr int kLeagueSettingsLocation = 120;
constexpr int kLeagueSpoolLocation = 121;

// The league's settings when this board is in a league; a file that is not settings is
// logged.
std::optional<LeagueConfig> leagueOfThisBoard(Game& game) {
  Session& session = game.session;
  const std::string directory = session.config.sharedDirectory();
  LeagueConfigRead read = readLeagueConfig(directory);
  switch (read.state) {
    case LeagueConfigRead::State::kAbsent:
      return std::nullopt;
    case LeagueConfigRead::State::kMalformed:
      logFault(session, error_code::kPathFileAccessError, kLeagueSettingsLocation,
               directory + "/" + kLeagueConfigName);
      return std::nullopt;
    case LeagueConfigRead::State::kOk:
      break;
  }
  return std::move(read.config);
}

}  // namespace

void spoolGameForLeague(Game& game) {
  if (!leagueOfThisBoard(game))
    return;
  Session& session = game.session;
  const std::string directory = session.config.sharedDirectory();
  const int error =
      recordLeagueGame(directory, session.caller.userName, std::llround(game.state.score),
                       session.platform.clock.unixNow());
  if (error != 0)
    logFault(session, errorCodeForFileError(error), kLeagueSpoolLocation, directory);
}

void offerLeagueStandings(Game& game) {
  if (!leagueOfThisBoard(game))
    return;
  const std::vector<StandingsEntry> standings =
      readLeagueStandings(game.session.config.sharedDirectory());
  if (standings.empty())
    return;
  // The question stands alone: the screen before it may hold the high-score bulletin.
  clearToBlack(game);
  if (askYesNo(game, kLeagueQuestion, kLeagueColumn) == "Y")
    showBulletinText(game, leagueAnsiBulletin(standings));
}

}  // namespace quorvan
