#pragma once
// Where a path leads when only links that can be trusted are followed.
//
// The door writes beside other people's files: a node directory the BBS's group can write,
// a data directory every node's user shares. Whoever can write such a directory can plant
// a link there that sends the door's next write into their victim's files. So a path is
// walked one name at a time, and a link is followed only when the one who could have made
// it is trusted:
// - in a directory no one but its owner can write, every link (its owner or root made it);
// - in a directory its group or everyone can write, only a link owned by the door's own
//   user, by root, or by the directory's owner.
// The walk holds each directory open as it goes, so a name swapped for a link behind its
// back is not followed either: the last name is always used through the directory's
// descriptor and never followed again.
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/descriptor.h"
#include "platform/file_system.h"

namespace quorvan {

// The errno of a path refused because of a link on it.
inline constexpr int kUntrustedLinkError = EPERM;

enum class LinkRule {
  // Links planted by those who may write a shared directory are refused.
  kTrustedOwners,
  // Besides: a link of another user (not the door's, not root's) may lead only to a file
  // of that same user, so that the door never writes, on someone's word, a file that
  // person could not write. For the BBS's drop files, which the door writes back.
  kOwnersOfTheirFiles,
};

struct PathPlace {
  Descriptor directory;  // the directory that holds `name` (opened for lookups only)
  std::string name;      // the last name, in `directory`; never a link
  bool exists = false;
  struct stat info {};  // what `name` is, when it exists
  int error = 0;        // errno when the path cannot be used; kUntrustedLinkError for a link
  bool ok() const { return error == 0; }
};

// Walks `path` (relative to the working directory unless it starts with "/"). A path
// whose last name is missing is fine (the place where a file would be made); one whose
// directories are missing is ENOENT. A path that ends in a directory's own name ("x/.",
// "/") names no file in a directory: EISDIR.
PathPlace resolvePath(const std::string& path, LinkRule rule = LinkRule::kTrustedOwners);

// Opens `place`'s name with `flags` (O_NOFOLLOW is added), as openat does; -1 and errno.
int openAt(const PathPlace& place, int flags, mode_t mode = 0, FileSystem& files = machineFiles());

}  // namespace quorvan
