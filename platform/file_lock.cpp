#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/files.h"

namespace quorvan {

Descriptor openLockFile(const std::string& path) {
  return Descriptor(
      ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, kNewFileMode));
}

LockAttempt tryLockExclusive(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
    return LockAttempt::kTaken;
  return errno == EWOULDBLOCK || errno == EINTR ? LockAttempt::kBusy : LockAttempt::kFailed;
}

}  // namespace quorvan
