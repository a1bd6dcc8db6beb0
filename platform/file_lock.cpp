#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/durable_files.h"
#include "platform/files.h"
#include "platform/trusted_path.h"

namespace quorvan {

namespace {

constexpr mode_t kOthers = S_IRWXO;

// A private lock file renamed over `place`'s name; the old descriptor when that fails.
Descriptor replaceWithPrivate(FileSystem& files, const PathPlace& place, Descriptor old) {
  Temporary fresh = makeTemporaryBeside(place, kTemporaryPrefix, files);
  if (fresh.fd.get() < 0)
    return old;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const int directory = place.directory.get();
  if (files.changeMode(fresh.fd.get(), kLockFileMode & ~mask & ~kOthers) != 0 ||
      files.renameAt(directory, fresh.name.c_str(), directory, place.name.c_str()) != 0) {
    files.unlinkAt(directory, fresh.name.c_str(), 0);
    return old;
  }
  // Opened for writing when made; a lock needs no more than reading.
  return Descriptor(openAt(place, O_RDONLY | O_NOCTTY | O_NONBLOCK, 0, files));
}

}  // namespace

Descriptor openLockFile(const std::string& path, LinkRule rule, FileSystem& files) {
  const PathPlace place = resolvePath(path, rule);
  if (!place.ok()) {
    errno = place.error;
    return Descriptor(-1);
  }
  Descriptor fd(
      openAt(place, O_RDONLY | O_CREAT | O_NOCTTY | O_NONBLOCK, kLockFileMode & ~kOthers, files));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      (info.st_mode & kOthers) == 0)
    return fd;
  // Making it private would not do: whoever opened it already would keep it open.
  return replaceWithPrivate(files, place, std::move(fd));
}

LockAttempt tryLockExclusive(int fd, FileSystem& files) {
  if (files.lock(fd, LOCK_EX | LOCK_NB) == 0)
    return LockAttempt::kTaken;
  return errno == EWOULDBLOCK || errno == EINTR ? LockAttempt::kBusy : LockAttempt::kFailed;
}

bool stillNamedBy(int fd, const std::string& path) {
  const PathPlace place = resolvePath(path);
  struct stat held {};
  return place.ok() && place.exists && ::fstat(fd, &held) == 0 &&
         held.st_dev == place.info.st_dev && held.st_ino == place.info.st_ino;
}

}  // namespace quorvan
