#include "game/visit.h"

#include <cctype>

#include "visit/continue_prompt.h"
#include "visit/line_editor.h"
#include "game/calibration.h"
#include "game/game.h"
#include "game/high_score_file.h"
#include "game/high_score_update.h"
#include "game/high_scores.h"
#include "game/league_offer.h"
#include "game/playfield.h"
#include "game/round.h"
#include "game/screens.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "session/session.h"

namespace quorvan {

namespace {

// More than the bulletin the door writes (about 2 KB) or any screen a sysop puts there.
constexpr std::size_t kMaxBulletinSize = 256 * 1024;

// The lines of the configured ANSI bulletin up to its end-of-file mark; without one to
// show (no path, or it cannot be read: a local session has neither) the same table drawn
// from VESKAR.PLR in the data directory, the table every node shares, so the sysop
// playing locally and a caller of a door with no bulletins still see the scores.
std::string bulletinToShow(const Game& game) {
  const Session& session = game.session;
  std::string path = bulletinPath(session.config, game.settings.ansiBulletinPath);
  if (!path.empty()) {
    if (FileRead read = readFile(path, kMaxBulletinSize); read.ok())
      return std::string(beforeEndMark(read.contents));
  }
  FileRead table = readFile(session.config.dataPath(kHighScoreFileName), kMaxTableSize);
  return ansiBulletin(bulletinPlaces(table.ok() ? table.contents : std::string()));
}

}  // namespace

std::string askYesNo(Game& game, const std::string& question, int column) {
  for (;;) {
    InputArgs args{.maxLength = 1,
                   .timeout = 300,
                   .echoForeground = 11,
                   .autoEnter = true,
                   .prompt = question,
                   .promptForeground = 15,
                   .promptRow = 8,
                   .promptColumn = column};
    std::string answer = asciiUpper(inputLine(game.session, args).text);
    if (answer == "Y" || answer == "N")
      return answer;
  }
}

void showBulletin(Game& game) {
  showBulletinText(game, bulletinToShow(game));
}

void showBulletinText(Game& game, const std::string& bulletin) {
  Session& session = game.session;
  clearToBlack(game);
  game.out.foreground = 6;
  game.out.row = 1;
  game.out.column = 1;
  // The bulletin's own escape sequences colour it; marker characters in callers' names
  // are shown as they are.
  game.out.markers = false;
  for (const std::string& line : splitLines(bulletin)) {
    game.out.text = line;
    showLine(session.output, game.out);
  }
  game.out.markers = true;
  pauseForKey(session);
}

void playVisit(Game& game) {
  showTitleScreen(game);
  startNewGame(game);
  calibrate(game);
  clearToBlack(game);
  showInstructions(game);
  for (;;) {
    playGame(game);
    if (askYesNo(game, kAnotherGameQuestion, kAnotherGameColumn) == "N")
      break;
    startNewGame(game);
  }
  if (askYesNo(game, kHighScoreQuestion, kHighScoreColumn) == "Y")
    showBulletin(game);
  offerLeagueStandings(game);
  showClosingLines(game);
}

}  // namespace quorvan
