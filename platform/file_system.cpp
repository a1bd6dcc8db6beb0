/*
 * Forwards every FileSystem call unchanged to the POSIX call of the same job, so its result and
 * errno are the system's own; machineFiles hands everyone one shared instance of this base class.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvan {

int FileSystem::openAt(int directory, const char* name, int flags, mode_t mode) {
  return ::openat(directory, name, flags, mode);
}

ssize_t FileSystem::read(int fd, void* buffer, std::size_t count) {
  return ::read(fd, buffer, count);
}

ssize_t FileSystem::readAt(int fd, void* buffer, std::size_t count, off_t offset) {
  // pread reads at `offset` without moving the descriptor's file position.
  return ::pread(fd, buffer, count, offset);
}

ssize_t FileSystem::write(int fd, const void* bytes, std::size_t count) {
  return ::write(fd, bytes, count);
}

ssize_t FileSystem::writeAt(int fd, const void* bytes, std::size_t count, off_t offset) {
  return ::pwrite(fd, bytes, count, offset);
}

int FileSystem::sync(int fd) {
  return ::fsync(fd);
}

int FileSystem::truncate(int fd, off_t length) {
  return ::ftruncate(fd, length);
}

int FileSystem::changeMode(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}

int FileSystem::renameAt(int fromDirectory, const char* from, int toDirectory, const char* to) {
  return ::renameat(fromDirectory, from, toDirectory, to);
}

int FileSystem::linkAt(int fromDirectory, const char* from, int toDirectory, const char* to) {
  // Flags 0: a symbolic link named by `from` is linked as itself, not followed.
  return ::linkat(fromDirectory, from, toDirectory, to, 0);
}

int FileSystem::unlinkAt(int directory, const char* name, int flags) {
  return ::unlinkat(directory, name, flags);
}

int FileSystem::makeDirectoryAt(int directory, const char* name, mode_t mode) {
  return ::mkdirat(directory, name, mode);
}

int FileSystem::lock(int fd, int operation) {
  // flock locks the open file description, so the lock lasts until every descriptor sharing it is
  // closed.
  return ::flock(fd, operation);
}

FileSystem& machineFiles() {
  // Holds no state: the machine's calls.
  static FileSystem machine;
  // Made once, on the first call, and the same object on every call after.
  return machine;
}

}  // namespace quorvan
