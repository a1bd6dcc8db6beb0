/*
 * Wraps each file system call so a test can make chosen ones fail. Every override first asks
 * failsNow, which numbers the call by its place in calls_, records it, and sets errno when it is
 * to fail; only a call that is not failed goes on to the base FileSystem. fail and failEvery set
 * the plan that failsNow reads on each call. reset forgets the recorded calls and both plans but
 * keeps error_ and how_. A test can run an operation once to count its calls, then reset and fail
 * each index in turn.
 */
#include "testing/failing_file_system.h"

#include <cerrno>

namespace quorvan::testing {

// The index counts from 0 over every call of any kind since the last reset. `error` replaces any
// error given to failEvery, since both share error_.
void FailingFileSystem::fail(std::size_t index, int error, Failing how) {
  failAt_ = index;
  error_ = error;
  how_ = how;
}

// Sits beside any index set by fail rather than replacing it, so both plans apply at once.
void FailingFileSystem::failEvery(Call call, int error) {
  failEvery_ = call;
  error_ = error;
}

void FailingFileSystem::reset() {
  calls_.clear();
  // The largest size_t is an index no call reaches, so neither the single failure nor kFromThereOn
  // (which needs index > failAt_) fires.
  failAt_ = static_cast<std::size_t>(-1);
  failEvery_.reset();
}

bool FailingFileSystem::failsNow(Call call) {
  // A call's number is how many calls came before it. Example: fail(2, ENOSPC, kFromThereOn) lets
  // calls 0 and 1 through, then fails 2, 3 and every later one.
  const std::size_t index = calls_.size();
  const bool failed =
      index == failAt_ || (how_ == Failing::kFromThereOn && index > failAt_) || failEvery_ == call;
  // A failed call is recorded too, so it still takes its number in the count.
  calls_.push_back({call, failed});
  if (failed)
    errno = error_;
  return failed;
}

int FailingFileSystem::openAt(int directory, const char* name, int flags, mode_t mode) {
  // A failed call returns -1 with errno set and never reaches the disk.
  return failsNow(Call::kOpen) ? -1 : FileSystem::openAt(directory, name, flags, mode);
}

ssize_t FailingFileSystem::read(int fd, void* buffer, std::size_t count) {
  return failsNow(Call::kRead) ? -1 : FileSystem::read(fd, buffer, count);
}

ssize_t FailingFileSystem::readAt(int fd, void* buffer, std::size_t count, off_t offset) {
  // readAt counts as kRead, so failEvery(kRead) fails both kinds of read.
  return failsNow(Call::kRead) ? -1 : FileSystem::readAt(fd, buffer, count, offset);
}

ssize_t FailingFileSystem::write(int fd, const void* bytes, std::size_t count) {
  return failsNow(Call::kWrite) ? -1 : FileSystem::write(fd, bytes, count);
}

ssize_t FailingFileSystem::writeAt(int fd, const void* bytes, std::size_t count, off_t offset) {
  // writeAt counts as kWrite, like write.
  return failsNow(Call::kWrite) ? -1 : FileSystem::writeAt(fd, bytes, count, offset);
}

int FailingFileSystem::sync(int fd) {
  return failsNow(Call::kSync) ? -1 : FileSystem::sync(fd);
}

int FailingFileSystem::truncate(int fd, off_t length) {
  return failsNow(Call::kTruncate) ? -1 : FileSystem::truncate(fd, length);
}

int FailingFileSystem::changeMode(int fd, mode_t mode) {
  return failsNow(Call::kChangeMode) ? -1 : FileSystem::changeMode(fd, mode);
}

int FailingFileSystem::renameAt(int fromDirectory, const char* from, int toDirectory,
                                const char* to) {
  return failsNow(Call::kRename) ? -1 : FileSystem::renameAt(fromDirectory, from, toDirectory, to);
}

int FailingFileSystem::linkAt(int fromDirectory, const char* from, int toDirectory,
                              const char* to) {
  return failsNow(Call::kLink) ? -1 : FileSystem::linkAt(fromDirectory, from, toDirectory, to);
}

int FailingFileSystem::unlinkAt(int directory, const char* name, int flags) {
  return failsNow(Call::kUnlink) ? -1 : FileSystem::unlinkAt(directory, name, flags);
}

int FailingFileSystem::makeDirectoryAt(int directory, const char* name, mode_t mode) {
  return failsNow(Call::kMakeDirectory) ? -1 : FileSystem::makeDirectoryAt(directory, name, mode);
}

int FailingFileSystem::lock(int fd, int operation) {
  return failsNow(Call::kLock) ? -1 : FileSystem::lock(fd, operation);
}

// The names are those of the system calls, not of the enumerators; for example, kSync gives
// "fsync".
std::string callName(FailingFileSystem::Call call) {
  using Call = FailingFileSystem::Call;
  switch (call) {
    case Call::kOpen:
      return "open";
    case Call::kRead:
      return "read";
    case Call::kWrite:
      return "write";
    case Call::kSync:
      return "fsync";
    case Call::kTruncate:
      return "truncate";
    case Call::kChangeMode:
      return "chmod";
    case Call::kRename:
      return "rename";
    case Call::kLink:
      return "link";
    case Call::kUnlink:
      return "unlink";
    case Call::kMakeDirectory:
      return "mkdir";
    case Call::kLock:
      return "lock";
  }
  // Reached only for a value outside the enumerators, because every enumerator returns inside the
  // switch.
  return "?";
}

}  // namespace quorvan::testing
