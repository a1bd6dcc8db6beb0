// Links planted in shared directories: who may have made a link decides whether the door
// follows it, for every way the door reaches a file (read, replace, append, lock).
// Links are given their owners with lchown, so these tests run as root (CI does).
#include "platform/trusted_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/file_lock.h"
#include "platform/files.h"
#include "tests/support/as_user.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;
using testing::kBbsUser;
using testing::kMallory;
using testing::kNobody;

constexpr uid_t kRoot = 0;

#define REQUIRE_ROOT()  \
  if (::geteuid() != 0) \
  GTEST_SKIP() << "links are given other owners only by root"

// A directory `name` in `dir` with `mode` (the set-id and sticky bits too), owned by
// `owner`.
std::string makeDirectory(const testing::TempDir& dir, const std::string& name, mode_t mode,
                          uid_t owner) {
  const std::string path = dir.file(name);
  fs::create_directory(path);
  EXPECT_EQ(::chown(path.c_str(), owner, owner), 0);
  EXPECT_EQ(::chmod(path.c_str(), mode), 0);
  return path;
}

void plantLink(const std::string& target, const std::string& link, uid_t owner) {
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
  ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0) << link;
}

void makeFile(const std::string& path, const std::string& contents, uid_t owner, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
  ::close(fd);
  ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

ino_t inodeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Who may have planted a link, by the directory it is in, as the door running as nobody
// sees it: followed only where no one else could have made it.
TEST(TrustedPath, ALinkIsFollowedOnlyWhenWhoeverCouldPlantItIsTrusted) {
  REQUIRE_ROOT();
  struct Case {
    const char* what;
    mode_t directoryMode;
    uid_t directoryOwner;
    uid_t linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"group-writable, someone else's link", 02775, kRoot, kMallory, false},
      {"world-writable and sticky, someone else's link", 01777, kRoot, kMallory, false},
      {"world-writable, someone else's link", 0777, kRoot, kMallory, false},
      {"group-writable, the door's own link", 02775, kRoot, kNobody, true},
      {"group-writable, root's link", 02775, kBbsUser, kRoot, true},
      {"group-writable, the directory owner's link", 02775, kBbsUser, kBbsUser, true},
      {"only its owner writes it: any link there", 0755, kBbsUser, kMallory, true},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string shared = makeDirectory(dir, "shared", c.directoryMode, c.directoryOwner);
    makeFile(dir.file("target"), "the target", kNobody, 0644);
    plantLink(dir.file("target"), shared + "/VESKAR.PLR", c.linkOwner);
    const ino_t target = inodeOf(dir.file("target"));
    const bool followed = testing::asUser(kNobody, [&] {
      PathPlace place = resolvePath(shared + "/VESKAR.PLR");
      return place.ok() && place.exists && place.info.st_ino == target;
    });
    EXPECT_EQ(followed, c.followed) << c.what;
    const bool refused = testing::asUser(
        kNobody, [&] { return resolvePath(shared + "/VESKAR.PLR").error == kUntrustedLinkError; });
    EXPECT_EQ(refused, !c.followed) << c.what;
  }
}

// A door running as root, with a member of the shared group planting links in the data
// directory: nothing is read, made, replaced or appended through them, and the lock file
// is not made where they point.
TEST(TrustedPath, NothingIsReadOrWrittenThroughAPlantedLink) {
  REQUIRE_ROOT();
  testing::TempDir dir;
  const std::string shared = makeDirectory(dir, "shared", 02775, kRoot);
  const std::string home = makeDirectory(dir, "home", 0700, kBbsUser);
  makeFile(home + "/secret", "only the owner reads this\r\n900\r\n", kBbsUser, 0600);
  plantLink(home + "/secret", shared + "/VESKAR.PLR", kMallory);
  plantLink(home + "/.profile", shared + "/VESKAR.LCK", kMallory);  // dangling
  plantLink(home + "/.bashrc", shared + "/JAMBRL.ERR", kMallory);   // dangling
  plantLink(home + "/secret", shared + "/TOP.ANS", kMallory);

  const FileRead read = readFile(shared + "/VESKAR.PLR", 1024);
  EXPECT_EQ(read.status, ReadStatus::kNotOpened);
  EXPECT_EQ(read.error, kUntrustedLinkError);
  EXPECT_EQ(writeWholeFile(shared + "/TOP.ANS", "bulletin").error, kUntrustedLinkError);
  EXPECT_EQ(appendToFile(shared + "/JAMBRL.ERR", "logged\r\n").error, kUntrustedLinkError);
  EXPECT_LT(openLockFile(shared + "/VESKAR.LCK").get(), 0);
  EXPECT_EQ(errno, kUntrustedLinkError);
  EXPECT_FALSE(canOpenForReading(shared + "/VESKAR.PLR"));

  EXPECT_EQ(fs::directory_iterator(home)->path().filename(), "secret");
  EXPECT_EQ(std::distance(fs::directory_iterator(home), fs::directory_iterator()), 1)
      << "nothing was made in the victim's home";
  std::ifstream secret(home + "/secret", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(secret), {}),
            "only the owner reads this\r\n900\r\n");
  for (const char* link : {"VESKAR.PLR", "VESKAR.LCK", "JAMBRL.ERR", "TOP.ANS"})
    EXPECT_TRUE(fs::is_symlink(shared + "/" + link)) << link << " is left for the sysop to see";
}

// A directory planted on the way is a link like any other.
TEST(TrustedPath, APlantedDirectoryOnTheWayIsRefusedAndATrustedOneFollowed) {
  REQUIRE_ROOT();
  testing::TempDir dir;
  const std::string shared = makeDirectory(dir, "shared", 01777, kRoot);
  const std::string elsewhere = makeDirectory(dir, "elsewhere", 0755, kRoot);
  makeFile(elsewhere + "/DOOR.SYS", "x", kRoot, 0644);
  plantLink(elsewhere, shared + "/node1", kMallory);
  EXPECT_EQ(resolvePath(shared + "/node1/DOOR.SYS").error, kUntrustedLinkError);
  ::lchown((shared + "/node1").c_str(), kRoot, kRoot);
  PathPlace place = resolvePath(shared + "/node1/DOOR.SYS");
  ASSERT_TRUE(place.ok());
  EXPECT_EQ(place.info.st_ino, inodeOf(elsewhere + "/DOOR.SYS"));
}

// Paths as a configuration names them: relative, with "." and "..", a relative link.
TEST(TrustedPath, WalksPathsAsTheKernelWould) {
  testing::TempDir dir;
  fs::create_directories(dir.file("a/b"));
  dir.write("a/b/DOOR.SYS", "x");
  fs::create_symlink("b/DOOR.SYS", dir.file("a/link"));
  fs::create_symlink("../a/./b", dir.file("a/b-again"));
  const ino_t target = inodeOf(dir.file("a/b/DOOR.SYS"));
  for (const std::string& path :
       {dir.file("a/b/DOOR.SYS"), dir.file("a/link"), dir.file("a/b/../b/./DOOR.SYS"),
        dir.file("a/b-again/DOOR.SYS"), dir.file("a//b/DOOR.SYS")}) {
    PathPlace place = resolvePath(path);
    ASSERT_TRUE(place.ok()) << path;
    EXPECT_EQ(place.info.st_ino, target) << path;
  }
  EXPECT_FALSE(resolvePath(dir.file("a/b/NEW")).exists);
  EXPECT_TRUE(resolvePath(dir.file("a/b/NEW")).ok()) << "a file to be made";
  EXPECT_EQ(resolvePath(dir.file("a/missing/NEW")).error, ENOENT);
  EXPECT_EQ(resolvePath(dir.file("a/b/DOOR.SYS/x")).error, ENOTDIR);
  fs::create_symlink("loop", dir.file("loop"));
  EXPECT_EQ(resolvePath(dir.file("loop")).error, ELOOP);
  EXPECT_TRUE(S_ISDIR(resolvePath(dir.file("a/b/.")).info.st_mode));
}

// The write-back's rule: another user's link leads only to that user's own file, so a
// BBS user's link cannot point a door running as root at the password file.
TEST(TrustedPath, AWrittenBackFileIsReachedOnlyThroughLinksToTheirOwnersFiles) {
  REQUIRE_ROOT();
  testing::TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const std::string node = makeDirectory(dir, "node", 0755, kBbsUser);
  makeFile(dir.file("shadow"), "root:$6$hash:19000:0:99999:7:::\n", kRoot, 0640);
  makeFile(dir.file("bbs-door.sys"), "COM1:\r\n", kBbsUser, 0640);
  plantLink(dir.file("shadow"), node + "/DOOR.SYS", kBbsUser);
  plantLink(dir.file("bbs-door.sys"), node + "/DOOR2.SYS", kBbsUser);
  plantLink(dir.file("shadow"), node + "/DOOR3.SYS", kRoot);
  const LinkRule rule = LinkRule::kOwnersOfTheirFiles;
  EXPECT_EQ(resolvePath(node + "/DOOR.SYS", rule).error, kUntrustedLinkError);
  EXPECT_TRUE(resolvePath(node + "/DOOR.SYS").ok()) << "the general rule trusts its directory";
  EXPECT_TRUE(resolvePath(node + "/DOOR2.SYS", rule).ok()) << "the BBS user's own file";
  EXPECT_TRUE(resolvePath(node + "/DOOR3.SYS", rule).ok()) << "root's link";
  EXPECT_EQ(writeWholeFile(node + "/DOOR.SYS", "COM1:\r\n", rule).error, kUntrustedLinkError);
  std::ifstream shadow(dir.file("shadow"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(shadow), {}),
            "root:$6$hash:19000:0:99999:7:::\n");
}

}  // namespace
}  // namespace quorvan
