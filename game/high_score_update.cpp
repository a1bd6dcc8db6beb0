#include "game/high_score_update.h"

#include <cerrno>
#include <cmath>

#include "visit/carrier.h"
#include "visit/error_trap.h"
#include "visit/visit_wait.h"
#include "game/file_fault_code.h"
#include "game/game.h"
#include "game/high_score_file.h"
#include "game/output_helpers.h"
#include "game/pending_scores.h"
#include "platform/signals.h"
#include "session/session.h"

namespace quorvan {

namespace {

// Location numbers of the high-score update in the error log: 101-106 the steps of the
// update (UpdateStep), then the files beside the table.
constexpr int kLocationBase = 100;
constexpr int kPendingNotTakenLocation = 107;
constexpr int kPendingNotRemovedLocation = 108;
constexpr int kScoreNotKeptLocation = 109;

// The file the failed step was about.
std::string failedFile(const HighScoreUpdate& update, UpdateStep step) {
  const std::string dir = tableDirectory(update.directory);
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

// The error code of a step's fault: a wait the caller's hang-up ended is the lock's
// time-out as much as one that ran out.
int faultCode(int error) {
  return errorCodeForFileError(error == ECANCELED ? ETIMEDOUT : error);
}

// One line below the final score, centred, in the game's yellow.
void tellCaller(Game& game, std::string_view notice) {
  game.out.foreground = 14;
  game.out.row = kScoreKeptRow;
  game.out.column = 1 + (80 - static_cast<int>(notice.size())) / 2;
  game.out.text = std::string(notice);
  showLine(game.session.output, game.out);
}

// Every fault of the update in the error log (and the system log), before the caller is
// told: a caller who hung up ends the visit at the next output.
void logUpdateFaults(Session& session, const HighScoreUpdate& update, const UpdateResult& result) {
  const std::string dir = tableDirectory(update.directory);
  for (const PendingFault& fault : result.pendingFaults) {
    const bool notTaken = fault.kind == PendingFault::Kind::kNotTaken;
    logFault(session, errorCodeForFileError(fault.error),
             notTaken ? kPendingNotTakenLocation : kPendingNotRemovedLocation,
             dir + "/" + fault.file);
  }
  if (!result.ok())
    logFault(session, faultCode(result.error), kLocationBase + static_cast<int>(result.failedStep),
             failedFile(update, result.failedStep));
  if (!result.scoreInTable && !result.keptPending)
    logFault(session, errorCodeForFileError(result.pendingError), kScoreNotKeptLocation,
             dir + "/" + std::string(kPendingPrefix));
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
                       }},
      .files = session.platform.files};
  const UpdateResult result = updateHighScores(update);
  // The visit goes on whatever happened, so the drop file still goes back.
  logUpdateFaults(session, update, result);
  if (result.scoreInTable)
    return;
  if (!result.keptPending)
    tellCaller(game, kScoreNotSavedNotice);
  else if (result.failedStep == UpdateStep::kLock && result.error == ETIMEDOUT)
    tellCaller(game, kScoreKeptNotice);
  else
    tellCaller(game, kScoreKeptAfterFaultNotice);
}

}  // namespace quorvan
