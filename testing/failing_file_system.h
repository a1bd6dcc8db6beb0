#pragma once
// A file system that makes the machine's calls and fails the ones a test chooses, as a
// disk does: the call with a given number (counting every call from 0), once or from there
// on (a disk that filled up or went read-only stays so). It notes every call it saw, so a
// test can first count the steps of an operation and then fail each in turn.
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace quorvan::testing {

class FailingFileSystem : public FileSystem {
 public:
  enum class Call {
    kOpen,
    kRead,
    kWrite,
    kSync,
    kTruncate,
    kChangeMode,
    kRename,
    kLink,
    kUnlink,
    kMakeDirectory,
    kLock
  };
  enum class Failing { kOnce, kFromThereOn };

  // Fails call number `index` with `error` (and, kFromThereOn, every call after it).
  void fail(std::size_t index, int error, Failing how = Failing::kOnce);
  // Fails every call of the kind `call` with `error` (a full disk fails every write).
  void failEvery(Call call, int error);
  // Fails nothing more; the calls seen are forgotten.
  void reset();

  // The calls seen, in order, and whether each was failed.
  struct Seen {
    Call call;
    bool failed;
  };
  const std::vector<Seen>& calls() const { return calls_; }

  int openAt(int directory, const char* name, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, std::size_t count) override;
  ssize_t readAt(int fd, void* buffer, std::size_t count, off_t offset) override;
  ssize_t write(int fd, const void* bytes, std::size_t count) override;
  ssize_t writeAt(int fd, const void* bytes, std::size_t count, off_t offset) override;
  int sync(int fd) override;
  int truncate(int fd, off_t length) override;
  int changeMode(int fd, mode_t mode) override;
  int renameAt(int fromDirectory, const char* from, int toDirectory, const char* to) override;
  int linkAt(int fromDirectory, const char* from, int toDirectory, const char* to) override;
  int unlinkAt(int directory, const char* name, int flags) override;
  int makeDirectoryAt(int directory, const char* name, mode_t mode) override;
  int lock(int fd, int operation) override;

 private:
  // Notes the call; true (errno set) when it is to fail.
  bool failsNow(Call call);

  std::vector<Seen> calls_;
  std::size_t failAt_ = static_cast<std::size_t>(-1);
  int error_ = 0;
  Failing how_ = Failing::kOnce;
  std::optional<Call> failEvery_;
};

// The call's name, for a test's messages.
std::string callName(FailingFileSystem::Call call);

}  // namespace quorvan::testing
