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
  // mkstemp's six characters follow the prefix.
  return name.size() == kTemporaryPrefix.size() + 6 && name.starts_with(kTemporaryPrefix);
}

// Removes the temporary files of writes that were killed before they could clean up:
// ours by name, owner and age, never anything else.
void removeStaleTemporaryFiles(const std::string& directory) {
  DIR* d = ::opendir(directory.c_str());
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
      ::unlinkat(::dirfd(d), entry->d_name, 0);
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

// A regular file rewritten where it is (made when missing): the new bytes over the old,
// then cut to length.
WriteResult rewriteInPlace(const std::string& path, std::string_view contents) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, kNewFileMode));
  if (fd.get() < 0)
    return lastError();
  if (!writeAll(fd.get(), contents) ||
      ::ftruncate(fd.get(), static_cast<off_t>(contents.size())) != 0 || ::fsync(fd.get()) != 0)
    return lastError();
  return fd.close() ? WriteResult{} : lastError();
}

// A character device or FIFO: written as it is, never waited on for a reader.
WriteResult writeToDevice(const std::string& path, std::string_view contents) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0)
    return lastError();
  if (!writeAll(fd.get(), contents))
    return lastError();
  return fd.close() ? WriteResult{} : lastError();
}

WriteResult replaceAtomically(const std::string& path, std::string_view contents, mode_t mode) {
  const std::string directory = directoryOf(path);
  removeStaleTemporaryFiles(directory);
  std::string temp = directory + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
  Descriptor fd(::mkstemp(temp.data()));
  if (fd.get() < 0)
    return lastError();
  bool ok = writeAll(fd.get(), contents) && ::fchmod(fd.get(), mode) == 0 && ::fsync(fd.get()) == 0;
  int error = errno;
  ok = fd.close() && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0)
    return {};
  error = ok ? errno : error;
  ::unlink(temp.c_str());
  return failed(error);
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) {
  using Steady = std::chrono::steady_clock;
  std::optional<Steady::time_point> giveUpAt;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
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
FileRead readOpened(int fd, std::size_t limit, const std::function<bool(std::string_view)>& enough,
                    std::optional<std::uint64_t> offset, std::size_t count) {
  FileRead result;
  char buffer[16384];
  while (result.contents.size() < count) {
    const std::size_t want = std::min(sizeof buffer, count - result.contents.size());
    ssize_t n =
        offset ? ::pread(fd, buffer, want, static_cast<off_t>(*offset + result.contents.size()))
               : ::read(fd, buffer, want);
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

FileRead readOpening(const std::string& path, std::size_t limit,
                     const std::function<bool(std::string_view)>& enough,
                     std::optional<std::uint64_t> offset, std::size_t count) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    FileRead result;
    result.error = errno;
    return result;
  }
  return readOpened(fd.get(), limit, enough, offset, count);
}

}  // namespace

FileRead readFile(const std::string& path, std::size_t limit,
                  const std::function<bool(std::string_view)>& enough) {
  return readOpening(path, limit, enough, std::nullopt, std::numeric_limits<std::size_t>::max());
}

FileRead readFileAt(const std::string& path, std::uint64_t offset, std::size_t count) {
  return readOpening(path, count, {}, offset, count);
}

WriteResult writeFileAt(const std::string& path, std::uint64_t offset, std::string_view bytes) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0)
    return lastError();
  ssize_t n;
  do {
    n = ::pwrite(fd.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  if (n < 0)
    return lastError();
  if (n != static_cast<ssize_t>(bytes.size()))
    return failed(EIO);
  // A device that cannot be flushed (EINVAL) has nothing to flush.
  if (::fsync(fd.get()) != 0 && errno != EINVAL)
    return lastError();
  return fd.close() ? WriteResult{} : lastError();
}

bool canOpenForReading(const std::string& path) {
  if (path.empty())
    return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}

FileKind fileKind(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    return FileKind::kMissing;
  if (S_ISREG(info.st_mode))
    return FileKind::kRegular;
  if (S_ISDIR(info.st_mode))
    return FileKind::kDirectory;
  return FileKind::kOther;
}

WriteResult writeWholeFile(const std::string& requested, std::string_view contents) {
  struct stat target {};
  if (::stat(requested.c_str(), &target) != 0) {
    if (errno != ENOENT)
      return lastError();
    struct stat link {};
    // A link to nothing yet: the file is made where the link points.
    if (::lstat(requested.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      return rewriteInPlace(requested, contents);
    return replaceAtomically(requested, contents, newFileModeUnderUmask());
  }
  if (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode))
    return writeToDevice(requested, contents);
  if (S_ISDIR(target.st_mode))
    return failed(EISDIR);
  if (!S_ISREG(target.st_mode))
    return failed(EINVAL);

  // A BBS may link the file from elsewhere (a node directory, say): replace what the link
  // points at, in that file's own directory, and keep the link.
  std::string path = requested;
  if (char* real = ::realpath(requested.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  WriteResult replaced = replaceAtomically(path, contents, target.st_mode & 07777);
  if (replaced.ok())
    return replaced;
  // The directory takes no new file, but the file itself may still be written.
  if ((replaced.error == EACCES || replaced.error == EPERM) && ::access(path.c_str(), W_OK) == 0)
    return rewriteInPlace(path, contents);
  return replaced;
}

WriteResult appendToFile(const std::string& path, std::string_view bytes) {
  Descriptor fd(::open(path.c_str(),
                       O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
                       kNewFileMode));
  if (fd.get() < 0)
    return lastError();
  if (!writeAll(fd.get(), bytes))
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
