// The lock nodes share: private to its group, so that no one outside it can hold the table
// for ever, whoever made the lock file first.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/as_user.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

struct stat statOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info;
}

// An older door made its lock file under a looser umask: anyone could open it and hold the
// lock. The lock file is made private to its group, whoever made it.
TEST(LockFile, OthersCanNeverOpenIt) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "files are given other owners only by root";
  struct Case {
    const char* what;
    bool existing;
    uid_t owner;  // of the existing file
  };
  const Case cases[] = {
      {"made now", false, 0},
      {"the door's own, open to others", true, testing::kNobody},
      {"another node user's, open to others", true, testing::kBbsUser},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const std::string path = dir.file("VESKAR.LCK");
    Descriptor old;
    if (c.existing) {
      dir.write("VESKAR.LCK", "");
      ::chown(path.c_str(), c.owner, c.owner);
      ::chmod(path.c_str(), 0664);
      old = Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    }
    const ino_t before = statOf(path).st_ino;
    EXPECT_TRUE(testing::asUnprivileged([&] {
      ::umask(002);
      Descriptor lock = openLockFile(path);
      return lock.get() >= 0 && tryLockExclusive(lock.get()) == LockAttempt::kTaken &&
             stillNamedBy(lock.get(), path);
    })) << c.what;
    const struct stat after = statOf(path);
    EXPECT_EQ(after.st_mode & 07777, 0660u) << c.what;
    // Whoever opened the old file before it was replaced sees that it guards nothing now.
    if (c.existing) {
      EXPECT_NE(after.st_ino, before) << c.what << ": replaced, not made private";
      EXPECT_FALSE(stillNamedBy(old.get(), path)) << c.what;
    }
    // Someone outside the group cannot open it to hold the lock.
    EXPECT_TRUE(testing::asUser(testing::kMallory, [&] {
      return ::open(path.c_str(), O_RDONLY | O_CLOEXEC) < 0 && errno == EACCES;
    })) << c.what;
  }
}

}  // namespace
}  // namespace quorvan
