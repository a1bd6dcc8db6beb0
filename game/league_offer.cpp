#include "game/league_offer.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "visit/error_trap.h"
#include "game/file_fault_code.h"
#include "game/game.h"
#include "game/high_score_update.h"
#include "game/output_helpers.h"
#include "game/playfield.h"
#include "game/visit.h"
#include "league/league_config.h"
#include "league/league_files.h"
#include "league/league_spool.h"
#include "league/league_standings.h"
#include "session/session.h"

namespace quorvan {

namespace {

// Location numbers of the league in the error log, after the drop files' and the
// high-score update's.
constexpr int kLeagueSettingsLocation = 140;
constexpr int kLeagueSpoolLocation = 141;

// What is wrong in league.cfg, for the error log line that names the file.
std::string settingsFault(const LeagueConfigRead& read) {
  std::string where = read.line > 0 ? "line " + std::to_string(read.line) : "";
  if (!read.key.empty())
    where += (where.empty() ? "" : ": ") + read.key;
  return where.empty() ? read.problem : where + " " + read.problem;
}

// Tells the caller below the high scores' notice that the league will not see the game.
void tellLeagueMissedTheGame(Game& game) {
  game.out.foreground = 14;
  game.out.row = kScoreKeptRow + 1;
  game.out.column = 1 + (80 - static_cast<int>(kLeagueNotSpooledNotice.size())) / 2;
  game.out.text = std::string(kLeagueNotSpooledNotice);
  showLine(game.session.output, game.out);
}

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
               directory + "/" + kLeagueConfigName, settingsFault(read));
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
  const LeagueRecord recorded =
      recordGameInLeague(directory, session.caller.userName, std::llround(game.state.score),
                         session.platform.clock.unixNow(), session.platform.files);
  if (recorded.ok())
    return;
  // The game is the league's no more: the log says why and which game, and the caller is
  // told.
  logFault(session, errorCodeForFileError(recorded.error), kLeagueSpoolLocation,
           directory + "/" + kSpoolFileName, recorded.problem);
  tellLeagueMissedTheGame(game);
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
