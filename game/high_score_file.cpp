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
  return UpdateResult{step, error};
}

struct TableFile {
  StoredTable table;
  int error = 0;  // errno of the failure
};

// The whole table; an absent file reads as empty.
TableFile readExisting(const std::string& path) {
  FileRead read = readFile(path, kMaxTableSize);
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
int lockExclusive(const std::string& lockPath, Descriptor& lock, const LockWait& wait) {
  // Another node's update takes milliseconds: a short pause between tries costs nothing.
  constexpr std::chrono::milliseconds kRetry{20};
  SystemClock systemClock;
  Clock& clock = wait.clock != nullptr ? *wait.clock : systemClock;
  const MonoTime deadline = clock.monoNow() + wait.limit;
  for (;;) {
    if (lock.get() < 0)
      lock = openLockFile(lockPath);
    if (lock.get() < 0)
      return errno;
    switch (tryLockExclusive(lock.get())) {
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
UpdateResult storeTable(const std::string& dir, const std::string& rebuilt) {
  const std::string tablePath = dir + "/" + kHighScoreFileName;
  const std::string rebuildPath = dir + "/" + kRebuildFileName;
  if (!isPlainFileOrMissing(tablePath)) {
    WriteResult written = writeWholeFile(tablePath, rebuilt);
    return written.ok() ? UpdateResult{} : failure(UpdateStep::kReplace, written.error);
  }
  if (int error = writeNewFileFlushed(rebuildPath, rebuilt); error != 0) {
    removeFile(rebuildPath);
    return failure(UpdateStep::kWriteRebuild, error);
  }
  if (int error = renameFile(rebuildPath, tablePath); error != 0) {
    removeFile(rebuildPath);
    return failure(UpdateStep::kReplace, error);
  }
  flushDirectory(dir);
  return {};
}

// The bulletins are written under the same lock, so they always show the table that
// VESKAR.PLR holds, whichever node finished last.
UpdateResult writeBulletins(const TableChange& change, const std::string& table) {
  const auto places = bulletinPlaces(table);
  if (!change.ansiBulletinPath.empty()) {
    if (WriteResult written = writeWholeFile(change.ansiBulletinPath, ansiBulletin(places));
        !written.ok())
      return failure(UpdateStep::kAnsiBulletin, written.error);
  }
  if (!change.plainBulletinPath.empty()) {
    if (WriteResult written = writeWholeFile(change.plainBulletinPath, plainBulletin(places));
        !written.ok())
      return failure(UpdateStep::kPlainBulletin, written.error);
  }
  return {};
}

}  // namespace

UpdateResult changeHighScores(const TableChange& change) {
  const std::string dir = change.directory.empty() ? "." : change.directory;
  Descriptor lock;
  if (int error = lockExclusive(dir + "/" + kLockFileName, lock, change.lockWait); error != 0)
    return failure(UpdateStep::kLock, error);

  TableFile old = readExisting(dir + "/" + kHighScoreFileName);
  if (old.error != 0)
    return failure(UpdateStep::kRead, old.error);
  std::vector<PendingScore> pending;
  if (change.takePending) {
    pending = readPendingScores(dir);
    for (const PendingScore& kept : pending) {
      if (!kept.name.empty())
        old.table.contents = rebuildTable(old.table.contents, kept.name, kept.score);
    }
  }
  std::optional<std::string> rebuilt = change.change(old.table);
  if (!rebuilt)
    return failure(UpdateStep::kEdit, 0);
  if (UpdateResult stored = storeTable(dir, *rebuilt); !stored.ok())
    return stored;
  removePendingScores(dir, pending);
  return writeBulletins(change, *rebuilt);
}

UpdateResult updateHighScores(const HighScoreUpdate& update) {
  UpdateResult result = changeHighScores(
      TableChange{.directory = update.directory,
                  .ansiBulletinPath = update.ansiBulletinPath,
                  .plainBulletinPath = update.plainBulletinPath,
                  .lockWait = update.lockWait,
                  .takePending = true,
                  .change = [&update](const StoredTable& table) -> std::optional<std::string> {
                    return rebuildTable(table.contents, update.name, update.score);
                  }});
  // A node that never lets go must not cost the caller the score.
  if (result.failedStep == UpdateStep::kLock && result.error == ETIMEDOUT) {
    const std::string dir = update.directory.empty() ? "." : update.directory;
    result.keptPending = keepPendingScore(dir, update.name, update.score) == 0;
  }
  return result;
}

}  // namespace quorvan
