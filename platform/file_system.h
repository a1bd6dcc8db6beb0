#pragma once
// The calls through which the door changes and reads files: open, read, write, flush,
// truncate, mode, rename, link, unlink, directory and lock, one virtual each. The base
// class makes the machine's own calls; a test derives from it and fails any one of them as
// a disk does (EIO, ENOSPC, EROFS, EDQUOT, EACCES), to show that every step of an update
// survives the fault. Looking a path up (platform/trusted_path.h) stays outside: it changes
// nothing.
#include <sys/types.h>

#include <cstddef>

namespace quorvan {

class FileSystem {
 public:
  FileSystem() = default;
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;
  virtual ~FileSystem() = default;

  // Each as the system call of the same job: a result, or -1 with errno set.
  virtual int openAt(int directory, const char* name, int flags, mode_t mode);
  virtual ssize_t read(int fd, void* buffer, std::size_t count);
  virtual ssize_t readAt(int fd, void* buffer, std::size_t count, off_t offset);
  virtual ssize_t write(int fd, const void* bytes, std::size_t count);
  virtual ssize_t writeAt(int fd, const void* bytes, std::size_t count, off_t offset);
  virtual int sync(int fd);
  virtual int truncate(int fd, off_t length);
  virtual int changeMode(int fd, mode_t mode);
  virtual int renameAt(int fromDirectory, const char* from, int toDirectory, const char* to);
  virtual int linkAt(int fromDirectory, const char* from, int toDirectory, const char* to);
  virtual int unlinkAt(int directory, const char* name, int flags);
  virtual int makeDirectoryAt(int directory, const char* name, mode_t mode);
  // flock(2)'s operations.
  virtual int lock(int fd, int operation);
};

// The machine's files, for everyone who is not a test.
FileSystem& machineFiles();

}  // namespace quorvan
