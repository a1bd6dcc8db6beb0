#include "game/high_score_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "game/high_scores.h"
#include "game/pending_scores.h"
#include "platform/descriptor.h"
#include "platform/durable_files.h"
#include "platform/file_lock.h"
#include "platform/files.h"

namespace quorvan {

namespace {

UpdateResult failure(UpdateStep step, int error) {
  UpdateResult result;
  result.failedStep = step;
  result.error = error;
  return result;
}

struct TableFile {
  StoredTable table;
  int error = 0;  // errno of the failure
};

// The whole table; an absent file reads as empty.
TableFile readExisting(const std::string& path, LinkRule links, FileSystem& files) {
  FileRead read = readFile(path, kMaxTableSize, {}, links, files);
  if (read.status == ReadStatus::kNotOpened && read.error == ENOENT)
    return {};
  if (read.status == ReadStatus::kTooLarge)
    return TableFile{.table = {}, .error = EFBIG};
  if (!read.ok())
    return TableFile{.table = {}, .error = read.error};
  return TableFile{.table = {.present = true, .contents = std::move(read.contents)}, .error = 0};
}

// Tries the lock until it is ours, the wait's limit passes or the caller is gone; 0 or
// the errno of the failure (ETIMEDOUT, ECANCELED). A lock file replaced while we waited
// on it guards nothing any more: the one that now has its name is opened and tried.
int lockExclusive(const std::string& lockPath, Descriptor& lock, const LockWait& wait,
                  LinkRule links, FileSystem& files) {
  // Another node's update takes milliseconds: a short pause between tries costs nothing.
  constexpr std::chrono::milliseconds kRetry{20};
  SystemClock systemClock;
  Clock& clock = wait.clock != nullptr ? *wait.clock : systemClock;
  const MonoTime deadline = clock.monoNow() + wait.limit;
  for (;;) {
    if (lock.get() < 0)
      lock = openLockFile(lockPath, links, files);
    if (lock.get() < 0)
      return errno;
    switch (tryLockExclusive(lock.get(), files)) {
      case LockAttempt::kTaken:
        if (stillNamedBy(lock.get(), lockPath))
          return 0;
        lock = Descriptor(-1);
        continue;
      case LockAttempt::kFailed:
        return errno;
      case LockAttempt::kBusy:
        break;
    }
    if (wait.abandon && wait.abandon())
      return ECANCELED;
    const MonoTime now = clock.monoNow();
    if (now >= deadline)
      return ETIMEDOUT;
    const MonoTime retry = std::min<MonoTime>(now + kRetry, deadline);
    if (wait.wait)
      wait.wait(retry);
    else
      clock.waitReadable({}, retry);
  }
}

// Makes `rebuilt` the table. A plain file (or none yet) is replaced through VESKAR.BAK,
// flushed and renamed; anything else is written through: a link keeps pointing at its
// shared file, a device or FIFO is not replaced.
UpdateResult storeTable(const TableChange& change, const std::string& dir,
                        const std::string& rebuilt) {
  FileSystem& files = change.files;
  const std::string tablePath = dir + "/" + kHighScoreFileName;
  const std::string rebuildPath = dir + "/" + kRebuildFileName;
  if (!isPlainFileOrMissing(tablePath)) {
    WriteResult written = writeWholeFile(tablePath, rebuilt, change.links, files);
    return written.ok() ? UpdateResult{} : failure(UpdateStep::kReplace, written.error);
  }
  if (int error = writeNewFileFlushed(rebuildPath, rebuilt, files); error != 0) {
    removeFile(rebuildPath, files);
    return failure(UpdateStep::kWriteRebuild, error);
  }
  if (int error = renameFile(rebuildPath, tablePath, files); error != 0) {
    removeFile(rebuildPath, files);
    return failure(UpdateStep::kReplace, error);
  }
  flushDirectory(dir, files);
  return {};
}

// The bulletins are written under the same lock, so they always show the table that
// VESKAR.PLR holds, whichever node finished last.
UpdateResult writeBulletins(const TableChange& change, const std::string& table) {
  const auto places = bulletinPlaces(table);
  const struct {
    const std::string& path;
    std::string text;
    UpdateStep step;
  } bulletins[] = {
      {change.ansiBulletinPath, ansiBulletin(places), UpdateStep::kAnsiBulletin},
      {change.plainBulletinPath, plainBulletin(places), UpdateStep::kPlainBulletin},
  };
  for (const auto& bulletin : bulletins) {
    if (bulletin.path.empty())
      continue;
    if (WriteResult written =
            writeWholeFile(bulletin.path, bulletin.text, change.links, change.files);
        !written.ok())
      return failure(bulletin.step, written.error);
  }
  return {};
}

// The scores waiting beside the table join it; those that hold no score stay, reported.
std::vector<PendingScore> takePendingScores(const std::string& dir, StoredTable& table,
                                            std::vector<PendingFault>& faults, FileSystem& files) {
  std::vector<PendingScore> taken;
  for (PendingScore& kept : readPendingScores(dir, files)) {
    if (!kept.holdsScore()) {
      faults.push_back(
          {.kind = PendingFault::Kind::kNotTaken, .file = kept.file, .error = kept.error});
      continue;
    }
    table.contents = rebuildTable(table.contents, kept.name, kept.score);
    taken.push_back(std::move(kept));
  }
  return taken;
}

}  // namespace

UpdateResult changeHighScores(const TableChange& change) {
  const std::string dir = tableDirectory(change.directory);
  Descriptor lock;
  if (int error = lockExclusive(dir + "/" + kLockFileName, lock, change.lockWait, change.links,
                                change.files);
      error != 0)
    return failure(UpdateStep::kLock, error);

  TableFile old = readExisting(dir + "/" + kHighScoreFileName, change.links, change.files);
  if (old.error != 0)
    return failure(UpdateStep::kRead, old.error);
  std::vector<PendingFault> pendingFaults;
  std::vector<PendingScore> taken;
  if (change.takePending)
    taken = takePendingScores(dir, old.table, pendingFaults, change.files);
  std::optional<std::string> rebuilt = change.change(old.table);
  UpdateResult result;
  if (!rebuilt)
    result = failure(UpdateStep::kEdit, 0);
  else
    result = storeTable(change, dir, *rebuilt);
  if (result.ok()) {
    // Only once the table holds their scores: a file that stays is told, never lost.
    for (RemovalFault& stays : removePendingScores(dir, taken, change.files)) {
      pendingFaults.push_back({.kind = PendingFault::Kind::kNotRemoved,
                               .file = std::move(stays.file),
                               .error = stays.error});
    }
    result = writeBulletins(change, *rebuilt);
  }
  result.pendingFaults = std::move(pendingFaults);
  return result;
}

UpdateResult updateHighScores(const HighScoreUpdate& update) {
  UpdateResult result = changeHighScores(
      TableChange{.directory = update.directory,
                  .ansiBulletinPath = update.ansiBulletinPath,
                  .plainBulletinPath = update.plainBulletinPath,
                  .lockWait = update.lockWait,
                  .takePending = true,
                  .links = LinkRule::kTrustedOwners,
                  .files = update.files,
                  .change = [&update](const StoredTable& table) -> std::optional<std::string> {
                    return rebuildTable(table.contents, update.name, update.score);
                  }});
  // The table is stored before the bulletins: a bulletin's fault leaves the score in it.
  result.scoreInTable = result.ok() || result.failedStep == UpdateStep::kAnsiBulletin ||
                        result.failedStep == UpdateStep::kPlainBulletin;
  if (!result.scoreInTable) {
    // A node that never lets go, a caller gone during the wait, a full disk or a table
    // that cannot be read must not cost the caller the score.
    const std::string dir = tableDirectory(update.directory);
    result.pendingError = keepPendingScore(dir, update.name, update.score, update.files);
    result.keptPending = result.pendingError == 0;
  }
  return result;
}

}  // namespace quorvan
