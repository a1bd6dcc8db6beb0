#pragma once
// An advisory lock that nodes of one BBS share through a lock file: each node opens the
// file and takes the lock on it in turn. The lock goes when its descriptor is closed.
#include <string>

#include "platform/descriptor.h"

namespace quorvan {

// Opens (making it when missing) the lock file at `path`; an invalid descriptor with errno
// set on failure. Read-only is enough to lock, so nodes running as different users can
// share a lock file that one of them made.
Descriptor openLockFile(const std::string& path);

enum class LockAttempt { kTaken, kBusy, kFailed };
// One try for the exclusive lock, without waiting: kBusy while another holds it (or a
// signal broke in), kFailed with errno set on any other failure.
LockAttempt tryLockExclusive(int fd);

}  // namespace quorvan
