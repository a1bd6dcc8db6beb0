#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>

#include "platform/descriptor.h"
#include "platform/durable_files.h"
#include "platform/file_system.h"
#include "platform/trusted_path.h"

namespace quorvan {

namespace {

// How long a device or FIFO may refuse our bytes before the write gives up.
constexpr std::chrono::milliseconds kDeviceWriteWait{2000};
// A temporary file older than this belongs to a write that was killed: ours take
// milliseconds.
constexpr std::time_t kStaleTemporaryAge = 10 * 60;

WriteResult failed(int error) {
  return WriteResult{error != 0 ? error : EIO};
}

WriteResult lastError() {
  return failed(errno);
}

std::string directoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

bool isTemporaryName(std::string_view name) {
  // Six random characters follow the prefix.
  return name.size() == kTemporaryPrefix.size() + 6 && name.starts_with(kTemporaryPrefix);
}

// Removes the temporary files of writes that were killed before they could clean up:
// ours by name, owner and age, never anything else.
void removeStaleTemporaryFiles(FileSystem& files, int directory) {
  DIR* d = ::fdopendir(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d == nullptr)
    return;
  const std::time_t now = std::time(nullptr);
  while (dirent* entry = ::readdir(d)) {
    if (!isTemporaryName(entry->d_name))
      continue;
    struct stat info {};
    if (::fstatat(::dirfd(d), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        now - info.st_mtime > kStaleTemporaryAge) {
      files.unlinkAt(::dirfd(d), entry->d_name, 0);
    }
  }
  ::closedir(d);
}

// kNewFileMode less the process's umask, for a file whose mode is set explicitly.
mode_t newFileModeUnderUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return kNewFileMode & ~mask;
}

// The group of the directory open on `directory`, where the users who share it find a
// file: what a set-group-id directory gives its new files, given also where the directory
// is not set-group-id (root's own group, or a writer's private one, is no one else's). A
// writer who may not give it (not root, not in that group) keeps its own.
void takeTheDirectorysGroup(int fd, int directory) {
  struct stat held {};
  struct stat folder {};
  if (::fstat(fd, &held) == 0 && ::fstat(directory, &folder) == 0 && held.st_gid != folder.st_gid)
    (void)::fchown(fd, static_cast<uid_t>(-1), folder.st_gid);
}

// A regular file of ours that the group shares: group read and write added where they
// lack, and, while it still has our own group, the directory's group.
int shareWithGroup(FileSystem& files, int fd, int directory) {
  struct stat info {};
  if (::fstat(fd, &info) != 0)
    return errno;
  if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
    return 0;
  if (info.st_gid == ::getegid())
    takeTheDirectorysGroup(fd, directory);
  if ((info.st_mode & 0660) == 0660)
    return 0;
  return files.changeMode(fd, (info.st_mode & 07777) | 0660) == 0 ? 0 : errno;
}

// A regular file rewritten where it is: the new bytes over the old, then cut to length.
// Its inode, and so its owner, group and mode, stay.
WriteResult rewriteInPlace(FileSystem& files, const PathPlace& place, std::string_view contents) {
  Descriptor fd(openAt(place, O_WRONLY | O_NOCTTY, 0, files));
  if (fd.get() < 0)
    return lastError();
  if (!writeAll(fd.get(), contents, files) ||
      files.truncate(fd.get(), static_cast<off_t>(contents.size())) != 0 ||
      files.sync(fd.get()) != 0)
    return lastError();
  return fd.close() ? WriteResult{} : lastError();
}

// A character device or FIFO: written as it is, never waited on for a reader.
WriteResult writeToDevice(FileSystem& files, const PathPlace& place, std::string_view contents) {
  Descriptor fd(openAt(place, O_WRONLY | O_NOCTTY | O_NONBLOCK, 0, files));
  if (fd.get() < 0)
    return lastError();
  if (!writeAll(fd.get(), contents, files))
    return lastError();
  return fd.close() ? WriteResult{} : lastError();
}

// How a replacement treats the file it replaces.
enum class Ownership {
  kNew,          // nothing there: ours, with the umask's mode
  kKeepAll,      // the old file's owner, group and mode
  kGroupShared,  // ours, the old file's group where we are in it (a new one the
                 // directory's), groupSharedMode()
};

// Gives the temporary file the owner, group and mode `ownership` asks for, from the file at
// `place` (and its directory); false with errno set when it cannot.
bool takeOwnership(FileSystem& files, int fd, Ownership ownership, const PathPlace& place) {
  const struct stat& old = place.info;
  switch (ownership) {
    case Ownership::kNew:
      return files.changeMode(fd, newFileModeUnderUmask()) == 0;
    case Ownership::kGroupShared:
      // Not in the old file's group: the new file keeps the directory's.
      if (old.st_nlink == 0)
        takeTheDirectorysGroup(fd, place.directory.get());
      else if (old.st_gid != ::getegid())
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
      return files.changeMode(fd, groupSharedMode()) == 0;
    case Ownership::kKeepAll:
      if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
      break;
  }
  // After the owner: a change of owner clears the set-id bits.
  return files.changeMode(fd, old.st_mode & 07777) == 0;
}

// The new contents in a temporary file beside the old one, flushed and renamed over it,
// so readers see the old file or the new one.
WriteResult replaceAtomically(FileSystem& files, const PathPlace& place, std::string_view contents,
                              Ownership ownership) {
  removeStaleTemporaryFiles(files, place.directory.get());
  Temporary temp = makeTemporaryBeside(place, kTemporaryPrefix, files);
  if (temp.fd.get() < 0)
    return lastError();
  bool ok = takeOwnership(files, temp.fd.get(), ownership, place) &&
            writeAll(temp.fd.get(), contents, files) && files.sync(temp.fd.get()) == 0;
  int error = errno;
  ok = temp.fd.close() && ok;
  const int directory = place.directory.get();
  if (ok && files.renameAt(directory, temp.name.c_str(), directory, place.name.c_str()) == 0)
    return {};
  error = ok ? errno : error;
  files.unlinkAt(directory, temp.name.c_str(), 0);
  return failed(error);
}

// A regular file replaced with its owner, group and mode kept. A door that may not give the
// new file the old one's owner or group (not root, not the owner), or whose directory takes
// no new file, rewrites it in place instead; one that may not write it either leaves it as
// it was, so that its owner can still read and write it.
WriteResult replaceRegularFile(FileSystem& files, const PathPlace& place,
                               std::string_view contents) {
  WriteResult replaced = replaceAtomically(files, place, contents, Ownership::kKeepAll);
  if (replaced.ok() || (replaced.error != EPERM && replaced.error != EACCES))
    return replaced;
  if (::faccessat(place.directory.get(), place.name.c_str(), W_OK, AT_EACCESS) == 0)
    return rewriteInPlace(files, place, contents);
  return replaced;
}

// What a whole-file write does with what is there when it is not a regular file: a
// character device or a FIFO is written in place; a directory, a block device or a socket
// is left alone. Nothing for a regular file, which is replaced.
std::optional<WriteResult> writeUnlessRegular(FileSystem& files, const PathPlace& place,
                                              std::string_view contents) {
  const mode_t kind = place.info.st_mode;
  if (S_ISCHR(kind) || S_ISFIFO(kind))
    return writeToDevice(files, place, contents);
  if (S_ISDIR(kind))
    return failed(EISDIR);
  if (!S_ISREG(kind))
    return failed(EINVAL);
  return std::nullopt;
}

}  // namespace

unsigned groupSharedMode() {
  return newFileModeUnderUmask() | 0660;
}

bool writeAll(int fd, std::string_view bytes, FileSystem& files) {
  using Steady = std::chrono::steady_clock;
  std::optional<Steady::time_point> giveUpAt;
  while (!bytes.empty()) {
    ssize_t n = files.write(fd, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (errno == EINTR)
      continue;
    if (errno != EAGAIN)
      return false;
    const auto now = Steady::now();
    if (!giveUpAt)
      giveUpAt = now + kDeviceWriteWait;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*giveUpAt - now).count();
    if (left <= 0) {
      errno = EAGAIN;
      return false;
    }
    pollfd ready{.fd = fd, .events = POLLOUT, .revents = 0};
    if (::poll(&ready, 1, static_cast<int>(left)) < 0 && errno != EINTR)
      return false;
  }
  return true;
}

namespace {

// The one read loop. Reads from where the descriptor stands, or from `offset` on when one
// is given, until the file ends, `enough` says so, `count` bytes are in, or more than
// `limit` are (kTooLarge).
FileRead readOpened(FileSystem& files, int fd, std::size_t limit,
                    const std::function<bool(std::string_view)>& enough,
                    std::optional<std::uint64_t> offset, std::size_t count) {
  FileRead result;
  char buffer[16384];
  while (result.contents.size() < count) {
    const std::size_t want = std::min(sizeof buffer, count - result.contents.size());
    ssize_t n = offset ? files.readAt(fd, buffer, want,
                                      static_cast<off_t>(*offset + result.contents.size()))
                       : files.read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      result.status = ReadStatus::kNotRead;
      result.error = errno;
      result.contents.clear();
      return result;
    }
    if (n == 0) {
      result.reachedEnd = true;
      break;
    }
    result.contents.append(buffer, static_cast<std::size_t>(n));
    if (result.contents.size() > limit) {
      result.status = ReadStatus::kTooLarge;
      return result;
    }
    if (enough && enough(result.contents))
      break;
  }
  result.status = ReadStatus::kRead;
  return result;
}

FileRead notOpened(int error) {
  FileRead result;
  result.error = error;
  return result;
}

FileRead readOpening(FileSystem& files, const std::string& path, LinkRule rule, std::size_t limit,
                     const std::function<bool(std::string_view)>& enough,
                     std::optional<std::uint64_t> offset, std::size_t count) {
  const PathPlace place = resolvePath(path, rule);
  if (!place.ok())
    return notOpened(place.error);
  Descriptor fd(openAt(place, O_RDONLY | O_NOCTTY | O_NONBLOCK, 0, files));
  if (fd.get() < 0)
    return notOpened(errno);
  return readOpened(files, fd.get(), limit, enough, offset, count);
}

}  // namespace

FileRead readFile(const std::string& path, std::size_t limit,
                  const std::function<bool(std::string_view)>& enough, LinkRule rule,
                  FileSystem& files) {
  return readOpening(files, path, rule, limit, enough, std::nullopt,
                     std::numeric_limits<std::size_t>::max());
}

FileRead readFileAt(const std::string& path, std::uint64_t offset, std::size_t count, LinkRule rule,
                    FileSystem& files) {
  return readOpening(files, path, rule, count, {}, offset, count);
}

WriteResult writeFileAt(const std::string& path, std::uint64_t offset, std::string_view bytes,
                        LinkRule rule, FileSystem& files) {
  const PathPlace place = resolvePath(path, rule);
  if (!place.ok())
    return failed(place.error);
  Descriptor fd(openAt(place, O_WRONLY | O_NOCTTY | O_NONBLOCK, 0, files));
  if (fd.get() < 0)
    return lastError();
  ssize_t n;
  do {
    n = files.writeAt(fd.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  if (n < 0)
    return lastError();
  if (n != static_cast<ssize_t>(bytes.size()))
    return failed(EIO);
  // A device that cannot be flushed (EINVAL) has nothing to flush.
  if (files.sync(fd.get()) != 0 && errno != EINVAL)
    return lastError();
  return fd.close() ? WriteResult{} : lastError();
}

int openForReadingError(const std::string& path, LinkRule rule) {
  const PathPlace place = resolvePath(path, rule);
  if (!place.ok())
    return place.error;
  Descriptor fd(openAt(place, O_RDONLY | O_NOCTTY | O_NONBLOCK));
  return fd.get() < 0 ? errno : 0;
}

bool canOpenForReading(const std::string& path, LinkRule rule) {
  return openForReadingError(path, rule) == 0;
}

FileKind fileKind(const std::string& path, LinkRule rule) {
  const PathPlace place = resolvePath(path, rule);
  if (!place.ok() || !place.exists)
    return FileKind::kMissing;
  if (S_ISREG(place.info.st_mode))
    return FileKind::kRegular;
  if (S_ISDIR(place.info.st_mode))
    return FileKind::kDirectory;
  return FileKind::kOther;
}

WriteResult writeWholeFile(const std::string& path, std::string_view contents, LinkRule rule,
                           FileSystem& files) {
  // A link the BBS or the sysop made (from a node directory, say) leads to the file it
  // points at, which is replaced in its own directory: the link stays.
  const PathPlace place = resolvePath(path, rule);
  if (!place.ok())
    return failed(place.error);
  if (!place.exists)
    return replaceAtomically(files, place, contents, Ownership::kNew);
  if (auto written = writeUnlessRegular(files, place, contents))
    return *written;
  return replaceRegularFile(files, place, contents);
}

WriteResult writeGroupFile(const std::string& path, std::string_view contents, LinkRule rule,
                           FileSystem& files) {
  const PathPlace place = resolvePath(path, rule);
  if (!place.ok())
    return failed(place.error);
  if (place.exists) {
    if (auto written = writeUnlessRegular(files, place, contents))
      return *written;
  }
  WriteResult replaced = replaceAtomically(files, place, contents, Ownership::kGroupShared);
  if (replaced.ok() || !place.exists || (replaced.error != EPERM && replaced.error != EACCES))
    return replaced;
  if (::faccessat(place.directory.get(), place.name.c_str(), W_OK, AT_EACCESS) == 0)
    return rewriteInPlace(files, place, contents);
  return replaced;
}

WriteResult writeNewGroupFile(const std::string& path, std::string_view contents, LinkRule rule,
                              FileSystem& files) {
  const PathPlace place = resolvePath(path, rule);
  if (!place.ok())
    return failed(place.error);
  if (place.exists)
    return failed(EEXIST);
  Temporary temp = makeTemporaryBeside(place, kTemporaryPrefix, files);
  if (temp.fd.get() < 0)
    return lastError();
  bool ok = takeOwnership(files, temp.fd.get(), Ownership::kGroupShared, place) &&
            writeAll(temp.fd.get(), contents, files) && files.sync(temp.fd.get()) == 0;
  int error = errno;
  ok = temp.fd.close() && ok;
  const int directory = place.directory.get();
  // A link, unlike a rename, never takes the place of a file that came meanwhile.
  if (ok && files.linkAt(directory, temp.name.c_str(), directory, place.name.c_str()) == 0)
    error = 0;
  else if (ok)
    error = errno;
  files.unlinkAt(directory, temp.name.c_str(), 0);
  return error == 0 ? WriteResult{} : failed(error);
}

WriteResult appendToFile(const std::string& path, std::string_view bytes, NewFile newFile,
                         FileSystem& files) {
  const PathPlace place = resolvePath(path);
  if (!place.ok())
    return failed(place.error);
  Descriptor fd(
      openAt(place, O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_NONBLOCK, kNewFileMode, files));
  if (fd.get() < 0)
    return lastError();
  // A regular file of ours that the group shares: one made under a tighter umask is
  // opened up to the group (by its maker, the only one who may).
  if (newFile == NewFile::kGroupShared)
    (void)shareWithGroup(files, fd.get(), place.directory.get());
  if (!writeAll(fd.get(), bytes, files))
    return lastError();
  return fd.close() ? WriteResult{} : lastError();
}

std::string findCaseInsensitive(const std::string& path) {
  if (::access(path.c_str(), F_OK) == 0)
    return path;
  std::string dir = directoryOf(path);
  auto slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr)
    return path;
  std::string found = path;
  while (dirent* entry = ::readdir(d)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
      found =
          (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + entry->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

DirectoryNames listNamesStartingWith(const std::string& directory, std::string_view prefix,
                                     FileSystem& files) {
  DirectoryNames listed;
  const PathPlace place = resolvePath(directory);
  if (!place.ok()) {
    listed.error = place.error;
    return listed;
  }
  DIR* d = ::fdopendir(openAt(place, O_RDONLY | O_DIRECTORY, 0, files));
  if (d == nullptr) {
    listed.error = errno;
    return listed;
  }
  while (dirent* entry = ::readdir(d)) {
    if (std::string_view(entry->d_name).starts_with(prefix))
      listed.names.emplace_back(entry->d_name);
  }
  ::closedir(d);
  return listed;
}

std::vector<std::string> namesStartingWith(const std::string& directory, std::string_view prefix,
                                           FileSystem& files) {
  return listNamesStartingWith(directory, prefix, files).names;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  bool pending = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      pending = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
      continue;
    }
    current.push_back(c);
    pending = true;
  }
  if (pending)
    lines.push_back(current);
  return lines;
}

std::string_view withoutTrailingEndMarks(std::string_view text) {
  while (!text.empty() && text.back() == '\x1a')
    text.remove_suffix(1);
  return text;
}

std::string_view beforeEndMark(std::string_view text) {
  return text.substr(0, text.find('\x1a'));
}

}  // namespace quorvan
