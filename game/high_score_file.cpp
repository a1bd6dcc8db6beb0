#include "game/high_score_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "game/high_scores.h"
#include "platform/files.h"

namespace quorvan {

namespace {

// An open descriptor, closed when the object goes (which also drops a flock on it).
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

UpdateResult failure(UpdateStep step, int error) {
  return UpdateResult{step, error};
}

// The whole file; an absent file reads as empty. False (errno set) on any other failure.
bool readExisting(const std::string& path, std::string& contents) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno != ENOENT)
      return false;
    contents.clear();
    return true;
  }
  contents.clear();
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    if (n == 0)
      return true;
    contents.append(buffer, static_cast<std::size_t>(n));
  }
}

bool writeAllAndSync(const std::string& path, const std::string& contents) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0)
    return false;
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = ::write(fd.get(), contents.data() + done, contents.size() - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0)
    return false;
  return ::close(fd.release()) == 0;
}

void syncDirectory(const std::string& directory) {
  Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0)
    ::fsync(fd.get());
}

bool lockExclusive(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR)
      return false;
  }
  return true;
}

}  // namespace

UpdateResult updateHighScores(const HighScoreUpdate& update) {
  const std::string dir = update.directory.empty() ? "." : update.directory;
  const std::string tablePath = dir + "/" + kHighScoreFileName;
  const std::string rebuildPath = dir + "/" + kRebuildFileName;
  const std::string lockPath = dir + "/" + kLockFileName;

  // A read-only descriptor is enough for flock, so nodes running as different users can
  // share a lock file that only one of them created.
  Descriptor lock(::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644));
  if (lock.get() < 0 || !lockExclusive(lock.get()))
    return failure(UpdateStep::kLock, errno);

  std::string old;
  if (!readExisting(tablePath, old))
    return failure(UpdateStep::kRead, errno);
  const std::string rebuilt = rebuildTable(old, update.name, update.score);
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

  // The bulletins are written under the same lock, so they always show the table that
  // VESKAR.PLR holds, whichever node finished last.
  const auto places = bulletinPlaces(rebuilt);
  if (!update.ansiBulletinPath.empty()) {
    errno = 0;
    if (!replaceFileAtomically(update.ansiBulletinPath, ansiBulletin(places))) {
      return failure(UpdateStep::kAnsiBulletin, errno);
    }
  }
  if (!update.plainBulletinPath.empty()) {
    errno = 0;
    if (!replaceFileAtomically(update.plainBulletinPath, plainBulletin(places))) {
      return failure(UpdateStep::kPlainBulletin, errno);
    }
  }
  return {};
}

}  // namespace quorvan
