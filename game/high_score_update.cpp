#include "game/high_score_update.h"

#include <cerrno>
#include <cmath>

#include "door/carrier.h"
#include "door/error_trap.h"
#include "door/visit_wait.h"
#include "game/file_fault_code.h"
#include "game/game.h"
#include "game/high_score_file.h"
#include "game/output_helpers.h"
#include "platform/signals.h"
#include "session/session.h"

namespace quorvan {

namespace {

// Location numbers of the high-score update in the error log.
constexpr int kLocationBase = 100;

// The file the failed step was about.
std::string failedFile(const HighScoreUpdate& update, UpdateStep step) {
  const std::string dir = update.directory.empty() ? "." : update.directory;
  switch (step) {
    case UpdateStep::kLock:
      return dir + "/" + kLockFileName;
    case UpdateStep::kWriteRebuild:
      return dir + "/" + kRebuildFileName;
    case UpdateStep::kAnsiBulletin:
      return update.ansiBulletinPath;
    case UpdateStep::kPlainBulletin:
      return update.plainBulletinPath;
    case UpdateStep::kRead:
    case UpdateStep::kEdit:
    case UpdateStep::kReplace:
    case UpdateStep::kNone:
      break;
  }
  return dir + "/" + kHighScoreFileName;
}

// Tells the caller that the score was not lost, below the final score.
void sayScoreIsKept(Game& game) {
  game.out.foreground = 14;
  game.out.row = kScoreKeptRow;
  game.out.column = 1 + (80 - static_cast<int>(kScoreKeptNotice.size())) / 2;
  game.out.text = std::string(kScoreKeptNotice);
  showLine(game.session.output, game.out);
}

}  // namespace

std::string bulletinPath(const VisitConfig& config, const std::string& configured) {
  if (configured.empty() || configured.front() == '/')
    return configured;
  return config.workPath(configured);
}

void recordHighScore(Game& game) {
  Session& session = game.session;
  HighScoreUpdate update{
      .directory = session.config.sharedDirectory(),
      .name = session.caller.userName,
      .score = std::llround(game.state.score),
      .ansiBulletinPath = bulletinPath(session.config, game.settings.ansiBulletinPath),
      .plainBulletinPath = bulletinPath(session.config, game.settings.plainBulletinPath),
      .lockWait = {.clock = &session.platform.clock,
                   .abandon = [&session] { return callerGone(session); },
                   .wait =
                       [&session](MonoTime deadline) {
                         waitOnce(session, deadline, {.ifCallerGone = IfCallerGone::kCarryOn});
                       }}};
  UpdateResult result = updateHighScores(update);
  // A caller who hung up while we waited is seen to by the next check point.
  if (result.ok() || result.error == ECANCELED)
    return;
  // The table stays as it was; the visit goes on, so the drop file still goes back.
  if (result.keptPending)
    sayScoreIsKept(game);
  logFault(session, errorCodeForFileError(result.error),
           kLocationBase + static_cast<int>(result.failedStep),
           failedFile(update, result.failedStep));
}

}  // namespace quorvan
