#include "league/group_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/durable_files.h"

namespace quorvan {

namespace {

constexpr mode_t kGroupReadWrite = 0660;
constexpr mode_t kGroupAll = 0770;

WriteResult errorOf(int error) {
  return WriteResult{error};
}

// Root's new file takes the group of its directory, where the group's users find it.
int giveDirectoryGroup(int fd, int directory) {
  if (::geteuid() != 0)
    return 0;
  struct stat folder {};
  if (::fstat(directory, &folder) != 0 || ::fchown(fd, static_cast<uid_t>(-1), folder.st_gid) != 0)
    return errno;
  return 0;
}

// The mode the umask gave, with the group's read and write added.
int openToTheGroup(int fd, mode_t extra) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || ::fchmod(fd, (info.st_mode & 07777) | extra) != 0)
    return errno;
  return 0;
}

}  // namespace

WriteResult writeGroupShared(const std::string& path, std::string_view contents) {
  const PathPlace place = resolvePath(path);
  if (!place.ok())
    return errorOf(place.error);
  if (place.exists && !S_ISREG(place.info.st_mode))
    return writeWholeFile(path, contents);
  // The new file is ours, made under the umask, then opened to the group.
  std::string name;
  Descriptor fd;
  for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
    name = randomName(kTemporaryPrefix);
    fd = Descriptor(::openat(place.directory.get(), name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                             kNewFileMode));
    if (fd.get() < 0 && (errno == EACCES || errno == EROFS) && place.exists)
      return writeWholeFile(path, contents);
    if (fd.get() < 0 && errno != EEXIST)
      return errorOf(errno);
  }
  if (fd.get() < 0)
    return errorOf(EEXIST);
  int error = openToTheGroup(fd.get(), kGroupReadWrite);
  if (error == 0)
    error = giveDirectoryGroup(fd.get(), place.directory.get());
  if (error == 0 && (!writeAll(fd.get(), contents) || ::fsync(fd.get()) != 0))
    error = errno;
  if (error == 0 && !fd.close())
    error = errno;
  if (error == 0 && ::renameat(place.directory.get(), name.c_str(), place.directory.get(),
                               place.name.c_str()) != 0)
    error = errno;
  if (error != 0) {
    ::unlinkat(place.directory.get(), name.c_str(), 0);
    return errorOf(error);
  }
  ::fsync(place.directory.get());
  return {};
}

WriteResult appendGroupShared(const std::string& path, std::string_view bytes) {
  const PathPlace place = resolvePath(path);
  if (!place.ok())
    return errorOf(place.error);
  Descriptor fd(openAt(place, O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
                       kNewFileMode));
  if (fd.get() < 0)
    return errorOf(errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0)
    return errorOf(errno);
  // Made just now by us: opened to the group before anything is in it.
  if (!place.exists && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
    if (int error = openToTheGroup(fd.get(), kGroupReadWrite); error != 0)
      return errorOf(error);
    if (int error = giveDirectoryGroup(fd.get(), place.directory.get()); error != 0)
      return errorOf(error);
  }
  if (!writeAll(fd.get(), bytes))
    return errorOf(errno);
  return fd.close() ? WriteResult{} : errorOf(errno);
}

void openFileToTheGroup(int fd, const std::string& directory) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid())
    return;
  if ((info.st_mode & kGroupReadWrite) != kGroupReadWrite)
    ::fchmod(fd, (info.st_mode & 07777) | kGroupReadWrite);
  Descriptor folder(
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0)
    giveDirectoryGroup(fd, folder.get());
}

int makeGroupDirectory(const std::string& path) {
  const PathPlace place = resolvePath(path);
  if (!place.ok())
    return place.error;
  if (place.exists)
    return S_ISDIR(place.info.st_mode) ? 0 : EEXIST;
  if (::mkdirat(place.directory.get(), place.name.c_str(), 0777) != 0)
    return errno == EEXIST ? 0 : errno;
  Descriptor fd(openAt(place, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0)
    return errno;
  if (int error = giveDirectoryGroup(fd.get(), place.directory.get()); error != 0)
    return error;
  return openToTheGroup(fd.get(), kGroupAll);
}

}  // namespace quorvan
