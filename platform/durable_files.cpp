/*
 * Each step reports the errno of the call that failed, and Descriptor closes whatever is left open
 * on every return. New files are created with O_EXCL and O_NOFOLLOW, so a step never writes
 * through a link or into a file someone else made.
 */
#include "platform/durable_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/descriptor.h"
#include "platform/files.h"

namespace quorvan {

std::string randomName(std::string_view prefix) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string name(prefix);
  for (int i = 0; i < 6; ++i)
    name += kLetters[random() % kLetters.size()];
  return name;
}

Temporary makeTemporaryBeside(const PathPlace& place, std::string_view prefix, FileSystem& files) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = randomName(prefix);
    Descriptor fd(files.openAt(place.directory.get(), name.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                               0600));
    // Only a name clash retries. Any other error returns at once with errno still set.
    if (fd.get() >= 0 || errno != EEXIST)
      return Temporary{std::move(fd), std::move(name)};
  }
  // All 100 names were taken: the descriptor is invalid, the name is empty and errno is still
  // EEXIST.
  return Temporary{Descriptor(-1), {}};
}

int writeNewFileFlushed(const std::string& path, const std::string& contents, FileSystem& files) {
  // Whether the unlink fails is ignored. If something reappears at the path before the open,
  // O_EXCL makes the open fail with EEXIST.
  files.unlinkAt(AT_FDCWD, path.c_str(), 0);
  Descriptor fd(files.openAt(AT_FDCWD, path.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                             kNewFileMode));
  if (fd.get() < 0)
    return errno;
  // The mode is set through the descriptor after creation, so the umask cannot take bits from
  // groupSharedMode(). Checking close catches write errors that are reported late.
  if (files.changeMode(fd.get(), groupSharedMode()) != 0 || !writeAll(fd.get(), contents, files) ||
      files.sync(fd.get()) != 0 || !fd.close())
    return errno;
  return 0;
}

int renameFile(const std::string& from, const std::string& to, FileSystem& files) {
  return files.renameAt(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str()) == 0 ? 0 : errno;
}

int removeFile(const std::string& path, FileSystem& files) {
  // A file that is already gone counts as removed.
  if (files.unlinkAt(AT_FDCWD, path.c_str(), 0) == 0 || errno == ENOENT)
    return 0;
  return errno;
}

int makeDirectory(const std::string& path, NewFile newFile, FileSystem& files) {
  if (files.makeDirectoryAt(AT_FDCWD, path.c_str(), 0777) == 0) {
    if (newFile == NewFile::kGroupShared) {
      // Through a descriptor: the name may be swapped for a link behind our back. The
      // set-group-id bit a shared directory hands down stays.
      Descriptor made(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      struct stat info {};
      if (made.get() < 0 || ::fstat(made.get(), &info) != 0 ||
          files.changeMode(made.get(), (info.st_mode & 07777) | 0770) != 0)
        return errno;
      // The group of the directory it is made in, as a set-group-id one would give it.
      struct stat parent {};
      // If the group cannot be changed, the directory is kept as made and still reported as made.
      if (::fstatat(made.get(), "..", &parent, 0) == 0 && parent.st_gid != info.st_gid)
        (void)::fchown(made.get(), static_cast<uid_t>(-1), parent.st_gid);
    }
    return 0;
  }
  const int error = errno;
  struct stat info {};
  // lstat means a link to a directory found at the path is returned as EEXIST, not accepted.
  if (error == EEXIST && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return 0;
  return error;
}

void flushDirectory(const std::string& directory, FileSystem& files) {
  // If the directory cannot be opened, nothing is flushed and nothing is reported.
  Descriptor fd(files.openAt(AT_FDCWD, directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (fd.get() >= 0)
    files.sync(fd.get());
}

bool isPlainFileOrMissing(const std::string& path) {
  struct stat info {};
  // Any lstat failure other than a missing path, such as a permission error, gives false.
  if (::lstat(path.c_str(), &info) != 0)
    return errno == ENOENT;
  return S_ISREG(info.st_mode);
}

}  // namespace quorvan
