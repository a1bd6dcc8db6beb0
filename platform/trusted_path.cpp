/*
 * Resolves a path one name at a time through O_PATH directory descriptors, never letting the
 * kernel follow a link, so each symbolic link is checked before its target's names are spliced
 * into the queue still to walk. resolvePath starts at "/" or the working directory. walkNames ends
 * at a PathPlace holding the last directory and final name, with its stat when it exists. openAt
 * then opens through that pair with O_NOFOLLOW. Owners of followed links other than root and the
 * effective user are recorded; under kOwnersOfTheirFiles the final file must belong to each of
 * them.
 */
#include "platform/trusted_path.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string_view>

namespace quorvan {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

std::deque<std::string> namesOf(std::string_view path) {
  std::deque<std::string> names;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    if (!name.empty())
      names.emplace_back(name);
    if (slash == std::string_view::npos)
      break;
    path.remove_prefix(slash + 1);
  }
  return names;
}

Descriptor openDirectory(int at, const char* name) {
  return Descriptor(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// A link owned by root or the door's user is followed. Any other owner's link is followed only
// when the directory holding it is writable by neither group nor others, or that owner also owns
// the directory. A failed stat of the directory refuses the link.
bool trustedLink(const struct stat& link, int directory) {
  if (link.st_uid == 0 || link.st_uid == ::geteuid())
    return true;
  struct stat holder {};
  if (::fstat(directory, &holder) != 0)
    return false;
  const bool othersMayWrite = (holder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return !othersMayWrite || link.st_uid == holder.st_uid;
}

std::string readLink(int directory, const std::string& name) {
  std::string target(4096, '\0');
  const ssize_t n = ::readlinkat(directory, name.c_str(), target.data(), target.size());
  target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return target;
}

PathPlace failure(int error) {
  PathPlace place;
  place.error = error != 0 ? error : EIO;
  return place;
}

// The walk's state: the directory reached so far, the names still to go and the owners of
// the links followed that were neither the door's user nor root.
struct Walk {
  Descriptor directory;
  std::deque<std::string> names;
  std::vector<uid_t> foreignLinkOwners;
  int links = 0;
};

// The directory `walk` stands in, as a place of its own (a path ending in "." or "..").
PathPlace directoryItself(Walk& walk) {
  PathPlace place;
  place.exists = ::fstat(walk.directory.get(), &place.info) == 0;
  if (!place.exists)
    return failure(errno);
  place.directory = std::move(walk.directory);
  place.name.assign(1, '.');
  return place;
}

// Follows the link `name` in the walk's directory when it may be followed; 0 or errno.
int followLink(Walk& walk, const std::string& name, const struct stat& link) {
  if (!trustedLink(link, walk.directory.get()))
    return kUntrustedLinkError;
  if (++walk.links > kMaxLinks)
    return ELOOP;
  const std::string target = readLink(walk.directory.get(), name);
  // A link that cannot be read, or has an empty target, ends the walk with ENOENT.
  if (target.empty())
    return ENOENT;
  if (link.st_uid != 0 && link.st_uid != ::geteuid())
    walk.foreignLinkOwners.push_back(link.st_uid);
  // An absolute target restarts from the root; a relative one goes on from the directory holding
  // the link.
  if (target.front() == '/') {
    walk.directory = openDirectory(AT_FDCWD, "/");
    if (walk.directory.get() < 0)
      return errno;
  }
  std::deque<std::string> more = namesOf(target);
  // The target's names go before those left, so "a/l/b" with l pointing to "x/y" walks a, x, y, b.
  walk.names.insert(walk.names.begin(), more.begin(), more.end());
  if (walk.names.empty())
    walk.names.emplace_back(".");  // a link to "/"
  return 0;
}

// Whether every foreign link on the way leads to a file of its own owner.
bool linksLeadToTheirOwnersFiles(const Walk& walk, const PathPlace& place) {
  for (uid_t owner : walk.foreignLinkOwners) {
    if (!place.exists || place.info.st_uid != owner)
      return false;
  }
  return true;
}

PathPlace walkNames(Walk& walk) {
  for (;;) {
    std::string name = std::move(walk.names.front());
    walk.names.pop_front();
    const bool last = walk.names.empty();
    if (name == "." || name == "..") {
      if (name == "..")
        walk.directory = openDirectory(walk.directory.get(), "..");
      if (walk.directory.get() < 0)
        return failure(errno);
      if (last)
        return directoryItself(walk);
      continue;
    }
    struct stat info {};
    if (::fstatat(walk.directory.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      // Only a missing last name is no error: the place then names a file that could be created,
      // with exists left false.
      if (errno != ENOENT || !last)
        return failure(errno);
      PathPlace place;
      place.directory = std::move(walk.directory);
      place.name = std::move(name);
      return place;
    }
    if (S_ISLNK(info.st_mode)) {
      if (int error = followLink(walk, name, info); error != 0)
        return failure(error);
      continue;
    }
    if (last) {
      PathPlace place;
      place.directory = std::move(walk.directory);
      place.name = std::move(name);
      place.exists = true;
      place.info = info;
      return place;
    }
    if (!S_ISDIR(info.st_mode))
      return failure(ENOTDIR);
    walk.directory = openDirectory(walk.directory.get(), name.c_str());
    if (walk.directory.get() < 0)
      return failure(errno);
  }
}

}  // namespace

PathPlace resolvePath(const std::string& path, LinkRule rule) {
  if (path.empty())
    return failure(ENOENT);
  Walk walk;
  walk.directory = openDirectory(AT_FDCWD, path.front() == '/' ? "/" : ".");
  if (walk.directory.get() < 0)
    return failure(errno);
  walk.names = namesOf(path);
  if (walk.names.empty())
    walk.names.emplace_back(".");
  PathPlace place = walkNames(walk);
  // The owner check waits for the end because the final file's owner decides it; a missing final
  // file fails it whenever a foreign link was followed.
  if (place.ok() && rule == LinkRule::kOwnersOfTheirFiles &&
      !linksLeadToTheirOwnersFiles(walk, place))
    return failure(kUntrustedLinkError);
  return place;
}

int openAt(const PathPlace& place, int flags, mode_t mode, FileSystem& files) {
  return files.openAt(place.directory.get(), place.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC,
                      mode);
}

}  // namespace quorvan
