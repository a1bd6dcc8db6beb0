/*
 * Gives an open file, such as the league's lock file, to the group: it adds group read and write,
 * and moves a file owned by root to its directory's group.
 */
#include "league/group_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/durable_files.h"

namespace quorvan {

namespace {

constexpr mode_t kGroupReadWrite = 0660;

}  // namespace

void openFileToTheGroup(int fd, const std::string& directory, FileSystem& files) {
  struct stat info {};
  // Only a file that the effective user owns is changed; any other file is left as it is.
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
