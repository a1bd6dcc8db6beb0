#include "score_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

namespace {

// A table of ten short lines is far smaller: anything past this is not ours to read.
constexpr std::size_t kLargestFile = 64 * 1024;
// Another node holds the lock for the milliseconds of one update.
constexpr std::chrono::milliseconds kRetryPause{50};

// A descriptor closed when it goes (and with it any flock taken on it).
class FileHandle {
 public:
  explicit FileHandle(int fd = -1) : fd_(fd) {}
  ~FileHandle() { close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  int get() const { return fd_; }
  // Closes it now, for the error close() may report.
  int close() {
    const int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

std::string failed(std::string_view what, int error) {
  return std::string(what) + ": " + std::system_category().message(error);
}

// The lock file is shared by nodes that may run as different users of one group: 0660,
// less the process's umask. Never a link another user planted.
std::string openLock(const std::string& path, FileHandle& lock) {
  lock = FileHandle(::open(
      path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0660));
  return lock.get() < 0 ? failed("cannot open " + path, errno) : "";
}

// Whether `path` still names the file locked on `fd`: one removed or replaced while we
// waited guards nothing, and the node that made the new one would not wait for us.
bool stillNamed(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Takes the lock, trying again after short pauses until `wait.limit` has passed.
std::string takeLock(const std::string& path, const LockWait& wait, FileHandle& lock) {
  const LockWait::Clock::time_point deadline = wait.now() + wait.limit;
  for (;;) {
    if (lock.get() < 0) {
      if (std::string problem = openLock(path, lock); !problem.empty())
        return problem;
    }
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
      if (stillNamed(lock.get(), path))
        return "";
      lock.close();  // opened again after the pause
    } else if (errno != EWOULDBLOCK && errno != EINTR) {
      return failed("cannot lock " + path, errno);
    }
    const LockWait::Clock::time_point now = wait.now();
    if (now >= deadline) {
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait.limit);
      return path + " stayed locked for " + std::to_string(seconds.count()) + " seconds";
    }
    wait.pauseUntil(std::min(now + kRetryPause, deadline));
  }
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The new table beside the old one, flushed to the disk, then renamed over it.
std::string replaceTable(const std::string& directory, const std::string& text) {
  const std::string newPath = directory + "/" + kNewFileName;
  const std::string scorePath = directory + "/" + kScoreFileName;
  // Only the lock's holder writes it: one left there is from an update that died.
  if (::unlink(newPath.c_str()) != 0 && errno != ENOENT)
    return failed("cannot remove " + newPath, errno);
  FileHandle file(::open(newPath.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0660));
  if (file.get() < 0)
    return failed("cannot make " + newPath, errno);
  if (!writeAll(file.get(), text) || ::fsync(file.get()) != 0 || file.close() != 0) {
    const int error = errno;
    ::unlink(newPath.c_str());
    return failed("cannot write " + newPath, error);
  }
  if (::rename(newPath.c_str(), scorePath.c_str()) != 0) {
    const int error = errno;
    ::unlink(newPath.c_str());
    return failed("cannot rename " + newPath + " to " + scorePath, error);
  }
  // The rename itself made lasting.
  FileHandle folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0)
    ::fsync(folder.get());
  return "";
}

}  // namespace

ScoreRead readScores(const std::string& directory) {
  const std::string path = directory + "/" + kScoreFileName;
  // Not blocking: a FIFO put in its place must not hold the door. Never through a link:
  // the table is replaced whole, and a link in its place would be lost.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0 && errno == ENOENT)
    return {.table = ScoreTable{}, .problem = ""};
  if (file.get() < 0)
    return {.table = std::nullopt, .problem = failed("cannot open " + path, errno)};
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
    return {.table = std::nullopt, .problem = path + " is not a plain file"};

  std::string text;
  char buffer[4096];
  while (text.size() < kLargestFile) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return {.table = std::nullopt, .problem = failed("cannot read " + path, errno)};
    if (got == 0)
      break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  // A line cut at the limit is no line.
  if (text.size() >= kLargestFile) {
    const auto lastLineEnd = text.rfind('\n');
    text.resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
  }
  return {.table = parseScoreTable(text), .problem = ""};
}

ScoreSave saveScore(const std::string& directory, std::string_view name, int score,
                    const LockWait& wait) {
  FileHandle lock;
  if (std::string problem = takeLock(directory + "/" + kLockFileName, wait, lock); !problem.empty())
    return {.recorded = std::nullopt, .problem = problem};
  ScoreRead read = readScores(directory);
  if (!read.table)  // written over, the other callers' scores would be lost
    return {.recorded = std::nullopt, .problem = read.problem};
  const Recorded recorded = recordScore(*read.table, name, score);
  if (recorded.placing != Placing::kNewBest)
    return {.recorded = recorded, .problem = ""};
  if (std::string problem = replaceTable(directory, scoreTableText(*read.table)); !problem.empty())
    return {.recorded = std::nullopt, .problem = problem};
  return {.recorded = recorded, .problem = ""};
}
