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

struct StoredTable {
  std::string contents;
  int error = 0;  // errno of the failure
};

// The whole table; an absent file reads as empty.
StoredTable readExisting(const std::string& path) {
  FileRead read = readFile(path, kMaxTableSize);
  if (read.status == ReadStatus::kNotOpened && read.error == ENOENT)
    return {};
  if (read.status == ReadStatus::kTooLarge)
    return StoredTable{.contents = "", .error = EFBIG};
  if (!read.ok())
    return StoredTable{.contents = "", .error = read.error};
  return StoredTable{.contents = std::move(read.contents), .error = 0};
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
  const std::array<int, 1> fds{wait.wakeFd};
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
    clock.waitReadable(fds, std::min<MonoTime>(now + kRetry, deadline));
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

}  // namespace

UpdateResult updateHighScores(const HighScoreUpdate& update) {
  const std::string dir = update.directory.empty() ? "." : update.directory;
  const std::string tablePath = dir + "/" + kHighScoreFileName;
  const std::string lockPath = dir + "/" + kLockFileName;

  Descriptor lock;
  if (int error = lockExclusive(lockPath, lock, update.lockWait); error != 0) {
    UpdateResult result = failure(UpdateStep::kLock, error);
    // A node that never lets go must not cost the caller the score.
    if (error == ETIMEDOUT)
      result.keptPending = keepPendingScore(dir, update.name, update.score) == 0;
    return result;
  }

  const StoredTable old = readExisting(tablePath);
  if (old.error != 0)
    return failure(UpdateStep::kRead, old.error);
  const std::vector<PendingScore> pending = readPendingScores(dir);
  std::string rebuilt = old.contents;
  for (const PendingScore& kept : pending) {
    if (!kept.name.empty())
      rebuilt = rebuildTable(rebuilt, kept.name, kept.score);
  }
  rebuilt = rebuildTable(rebuilt, update.name, update.score);
  if (UpdateResult stored = storeTable(dir, rebuilt); !stored.ok())
    return stored;
  removePendingScores(dir, pending);

  // The bulletins are written under the same lock, so they always show the table that
  // VESKAR.PLR holds, whichever node finished last.
  const auto places = bulletinPlaces(rebuilt);
  if (!update.ansiBulletinPath.empty()) {
    if (WriteResult written = writeWholeFile(update.ansiBulletinPath, ansiBulletin(places));
        !written.ok())
      return failure(UpdateStep::kAnsiBulletin, written.error);
  }
  if (!update.plainBulletinPath.empty()) {
    if (WriteResult written = writeWholeFile(update.plainBulletinPath, plainBulletin(places));
        !written.ok())
      return failure(UpdateStep::kPlainBulletin, written.error);
  }
  return {};
}

}  // namespace quorvan
