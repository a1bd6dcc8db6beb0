#include "league/group_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/durable_files.h"

namespace quorvan {

namespace {

constexpr mode_t kGroupReadWrite = 0660;

// A file or directory of root's at `path` takes the group of the directory that holds it,
// where the group's users find it: root's own group is no one's.
void giveRootsFileTheDirectoryGroup(const std::string& path) {
  if (::geteuid() != 0)
    return;
  const PathPlace place = resolvePath(path);
  struct stat folder {};
  if (!place.ok() || !place.exists || place.info.st_uid != 0 ||
      !(S_ISREG(place.info.st_mode) || S_ISDIR(place.info.st_mode)) ||
      ::fstat(place.directory.get(), &folder) != 0 || place.info.st_gid == folder.st_gid)
    return;
  (void)::fchownat(place.directory.get(), place.name.c_str(), static_cast<uid_t>(-1), folder.st_gid,
                   AT_SYMLINK_NOFOLLOW);
}

WriteResult givenToTheGroup(const std::string& path, WriteResult written) {
  if (written.ok())
    giveRootsFileTheDirectoryGroup(path);
  return written;
}

}  // namespace

WriteResult writeGroupShared(const std::string& path, std::string_view contents,
                             FileSystem& files) {
  return givenToTheGroup(path, writeGroupFile(path, contents, LinkRule::kTrustedOwners, files));
}

WriteResult writeNewGroupShared(const std::string& path, std::string_view contents,
                                FileSystem& files) {
  return givenToTheGroup(path, writeNewGroupFile(path, contents, LinkRule::kTrustedOwners, files));
}

WriteResult appendGroupShared(const std::string& path, std::string_view bytes, FileSystem& files) {
  return givenToTheGroup(path, appendToFile(path, bytes, NewFile::kGroupShared, files));
}

int makeGroupDirectory(const std::string& path, FileSystem& files) {
  const int error = makeDirectory(path, NewFile::kGroupShared, files);
  if (error == 0)
    giveRootsFileTheDirectoryGroup(path);
  return error;
}

void openFileToTheGroup(int fd, const std::string& directory, FileSystem& files) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid())
    return;
  if ((info.st_mode & kGroupReadWrite) != kGroupReadWrite)
    (void)files.changeMode(fd, (info.st_mode & 07777) | kGroupReadWrite);
  if (info.st_uid != 0)
    return;
  Descriptor folder(
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat held {};
  if (folder.get() >= 0 && ::fstat(folder.get(), &held) == 0 && held.st_gid != info.st_gid)
    (void)::fchown(fd, static_cast<uid_t>(-1), held.st_gid);
}

}  // namespace quorvan
