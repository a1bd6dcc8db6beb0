#pragma once
// An advisory lock that nodes of one BBS share through a lock file: each node opens the
// file and takes the lock on it in turn. The lock goes when its descriptor is closed.
//
// Read access is enough to take a lock, so a lock file anyone may open is one anyone can
// hold for ever: ours may be opened by its owner and group only. A lock file that others
// may open (made by an older door under a looser umask) is replaced by a private one, since
// whoever opened the old one would keep it open; a node that still waits on the old file
// sees that the name now leads elsewhere and opens it again (stillNamedBy).
#include <string>

#include "platform/descriptor.h"
#include "platform/file_system.h"
#include "platform/trusted_path.h"

namespace quorvan {

// The mode a lock file is made with (less the umask): nothing for others.
inline constexpr unsigned kLockFileMode = 0660;

// Opens (making it when missing) the lock file at `path`, walked by the rule for shared
// directories (platform/trusted_path.h); an invalid descriptor with errno set on failure.
// Read-only is enough to lock, so nodes running as different users of one group can share a
// lock file that one of them made.
Descriptor openLockFile(const std::string& path, LinkRule rule = LinkRule::kTrustedOwners,
                        FileSystem& files = machineFiles());

enum class LockAttempt { kTaken, kBusy, kFailed };
// One try for the exclusive lock, without waiting: kBusy while another holds it (or a
// signal broke in), kFailed with errno set on any other failure.
LockAttempt tryLockExclusive(int fd, FileSystem& files = machineFiles());

// Whether `path` still leads to the file open on `fd`: false once the lock file was
// replaced, and a lock taken on the old one guards nothing.
bool stillNamedBy(int fd, const std::string& path);

}  // namespace quorvan
