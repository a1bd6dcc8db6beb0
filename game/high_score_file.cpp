#include "game/high_score_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "game/high_scores.h"
#include "platform/descriptor.h"
#include "platform/files.h"

namespace quorvan {

namespace {

UpdateResult failure(UpdateStep step, int error) {
  return UpdateResult{step, error};
}

// The whole table; an absent file reads as empty. False (errno set) on any other failure.
bool readExisting(const std::string& path, std::string& contents) {
  FileRead read = readFile(path, kMaxTableSize);
  if (read.status == ReadStatus::kNotOpened && read.error == ENOENT) {
    contents.clear();
    return true;
  }
  if (read.status == ReadStatus::kTooLarge) {
    errno = EFBIG;
    return false;
  }
  if (!read.ok()) {
    errno = read.error;
    return false;
  }
  contents = std::move(read.contents);
  return true;
}

// Writes a new file; one left by an update that was killed (we hold the lock, so no
// update is running) is removed first, whatever it is.
bool writeAllAndSync(const std::string& path, const std::string& contents) {
  ::unlink(path.c_str());
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644));
  if (fd.get() < 0)
    return false;
  return writeAll(fd.get(), contents) && ::fsync(fd.get()) == 0 && fd.close();
}

void syncDirectory(const std::string& directory) {
  Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0)
    ::fsync(fd.get());
}

// Tries the lock until it is ours, the wait's limit passes or the caller is gone; 0 or
// the errno of the failure (ETIMEDOUT, ECANCELED).
int lockExclusive(int fd, const LockWait& wait) {
  // Another node's update takes milliseconds: a short pause between tries costs nothing.
  constexpr std::chrono::milliseconds kRetry{20};
  SystemClock systemClock;
  Clock& clock = wait.clock != nullptr ? *wait.clock : systemClock;
  const MonoTime deadline = clock.monoNow() + wait.limit;
  const std::array<int, 1> fds{wait.wakeFd};
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
      return 0;
    if (errno != EWOULDBLOCK && errno != EINTR)
      return errno;
    if (wait.abandon && wait.abandon())
      return ECANCELED;
    const MonoTime now = clock.monoNow();
    if (now >= deadline)
      return ETIMEDOUT;
    clock.waitReadable(fds, std::min<MonoTime>(now + kRetry, deadline));
  }
}

// A plain file (or none yet) is replaced through VESKAR.BAK; anything else is written
// through: a link keeps pointing at its shared file, a device or FIFO is not replaced.
bool isPlainFileOrMissing(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0)
    return errno == ENOENT;
  return S_ISREG(info.st_mode);
}

// Makes `rebuilt` the table: through VESKAR.BAK, flushed and renamed, for a plain file.
UpdateResult storeTable(const std::string& dir, const std::string& rebuilt) {
  const std::string tablePath = dir + "/" + kHighScoreFileName;
  const std::string rebuildPath = dir + "/" + kRebuildFileName;
  if (!isPlainFileOrMissing(tablePath)) {
    WriteResult written = writeWholeFile(tablePath, rebuilt);
    return written.ok() ? UpdateResult{} : failure(UpdateStep::kReplace, written.error);
  }
  if (!writeAllAndSync(rebuildPath, rebuilt)) {
    int error = errno;
    std::remove(rebuildPath.c_str());
    return failure(UpdateStep::kWriteRebuild, error);
  }
  if (::rename(rebuildPath.c_str(), tablePath.c_str()) != 0) {
    int error = errno;
    std::remove(rebuildPath.c_str());
    return failure(UpdateStep::kReplace, error);
  }
  syncDirectory(dir);
  return {};
}

}  // namespace

UpdateResult updateHighScores(const HighScoreUpdate& update) {
  const std::string dir = update.directory.empty() ? "." : update.directory;
  const std::string tablePath = dir + "/" + kHighScoreFileName;
  const std::string lockPath = dir + "/" + kLockFileName;

  // A read-only descriptor is enough for flock, so nodes running as different users can
  // share a lock file that only one of them created.
  Descriptor lock(
      ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0644));
  if (lock.get() < 0)
    return failure(UpdateStep::kLock, errno);
  if (int error = lockExclusive(lock.get(), update.lockWait); error != 0)
    return failure(UpdateStep::kLock, error);

  std::string old;
  if (!readExisting(tablePath, old))
    return failure(UpdateStep::kRead, errno);
  const std::string rebuilt = rebuildTable(old, update.name, update.score);
  if (UpdateResult stored = storeTable(dir, rebuilt); !stored.ok())
    return stored;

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
