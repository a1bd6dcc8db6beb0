// Other users beside the door, as an attacker would try them on the real program: a member
// of the data directory's group planting links there, a BBS node directory with a link
// to a password file as its drop file, someone outside the group holding the lock. The
// door runs as root, the worst case, and the links are given their owners with lchown.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/descriptor.h"
#include "tests/e2e/door_harness.h"
#include "tests/support/as_user.h"

namespace quorvan::e2e {
namespace {

namespace fs = std::filesystem;
using testing::kBbsUser;
using testing::kMallory;

constexpr auto kPlantedExitLimit = 30s;

#define REQUIRE_ROOT()  \
  if (::geteuid() != 0) \
  GTEST_SKIP() << "other users' files and links are made only by root"

void own(const std::string& path, uid_t owner, gid_t group, mode_t mode) {
  ASSERT_EQ(::lchown(path.c_str(), owner, group), 0) << path;
  if (!fs::is_symlink(path)) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
  }
}

void plantLink(const std::string& target, const std::string& link, uid_t owner) {
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
  own(link, owner, owner, 0);
}

struct stat statOf(const std::string& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info;
}

std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A home only its owner may enter, with a secret only its owner may read.
struct VictimHome {
  VictimHome() {
    ::chmod(root.path().c_str(), 0755);
    fs::create_directory(path);
    root.write("home/secret", kSecret);
    own(path + "/secret", kBbsUser, kBbsUser, 0600);
    own(path, kBbsUser, kBbsUser, 0700);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(path))
      found.push_back(entry.path().filename());
    return found;
  }
  static constexpr const char* kSecret = "THE VICTIM'S SECRET\r\n99999\r\n";
  testing::TempDir root;
  std::string path = root.file("home");
};

// A data directory its group shares (02775), as the package makes it.
std::string sharedDirectory(const testing::TempDir& dir, uid_t owner) {
  ::chmod(dir.path().c_str(), 0755);
  const std::string path = dir.file("data");
  fs::create_directory(path);
  own(path, owner, owner, 02775);
  return path;
}

// The lock and the error log linked into the victim's home, to files not there yet: a
// door following them would make the victim's login files.
TEST(PlantedLinks, TheLockAndTheErrorLogMakeNothingWhereTheyPoint) {
  REQUIRE_ROOT();
  VictimHome home;
  testing::TempDir dataRoot;
  const std::string data = sharedDirectory(dataRoot, 0);
  plantLink(home.path + "/.profile", data + "/VESKAR.LCK", kMallory);
  plantLink(home.path + "/.bashrc", data + "/JAMBRL.ERR", kMallory);
  DoorDirectory directory;
  DoorProcess door(Link::kSocketPair, directory, {}, {{"QUORVAN_DATA", data}});
  playAWholeVisit(door);
  EXPECT_EQ(home.names(), std::vector<std::string>{"secret"});
  EXPECT_TRUE(fs::is_symlink(data + "/VESKAR.LCK"));
  EXPECT_TRUE(fs::is_symlink(data + "/JAMBRL.ERR"));
  // The fault still reaches the sysop: the system log (here standard error) names the
  // lock file, and says that the error log could not be written.
  const std::string said = directory.read("stderr.txt");
  EXPECT_NE(said.find("ERROR #  70  in Line 101"), std::string::npos) << said;
  EXPECT_NE(said.find("(file: " + data + "/VESKAR.LCK)"), std::string::npos) << said;
  EXPECT_NE(said.find("JAMBRL.ERR could not be written"), std::string::npos) << said;
  EXPECT_EQ(directory.writeBacks(), 1) << "the visit went on to its write-back";
}

// The table linked to the victim's secret, the bulletins to the victim's login file: the
// secret is neither read into the table nor shown in a bulletin, and nothing is made.
TEST(PlantedLinks, ATableLinkedToASecretIsNeitherReadNorPublished) {
  REQUIRE_ROOT();
  VictimHome home;
  testing::TempDir dataRoot;
  const std::string data = sharedDirectory(dataRoot, 0);
  plantLink(home.path + "/secret", data + "/VESKAR.PLR", kMallory);
  plantLink(home.path + "/.bash_profile", data + "/BULL.TXT", kMallory);
  plantLink(home.path + "/secret", data + "/BULL.ANS", kMallory);
  DoorDirectory directory;
  directory.write("door.cfg", directory.file("DOOR.SYS") + "\r\nTest BBS\r\nSam\r\nSysop\r\n" +
                                  data + "/BULL.ANS\r\n" + data + "/BULL.TXT\r\n");
  DoorProcess door(Link::kSocketPair, directory, {}, {{"QUORVAN_DATA", data}});
  playAWholeVisit(door);
  EXPECT_EQ(home.names(), std::vector<std::string>{"secret"});
  EXPECT_EQ(contentsOf(home.path + "/secret"), VictimHome::kSecret);
  for (const char* name : {"VESKAR.PLR", "BULL.TXT", "BULL.ANS"})
    EXPECT_TRUE(fs::is_symlink(data + "/" + name)) << name;
  const std::string log = contentsOf(data + "/JAMBRL.ERR");
  EXPECT_EQ(log.substr(0, 34), "Jambrel: ERROR #  70  in Line 102 ") << log;
  EXPECT_NE(log.find("(file: " + data + "/VESKAR.PLR)"), std::string::npos) << log;
}

// The sysop's own link, in the directory the sysop owns, is followed as always.
TEST(PlantedLinks, TheDirectoryOwnersLinkStillLeadsToTheTable) {
  REQUIRE_ROOT();
  testing::TempDir dataRoot;
  testing::TempDir elsewhere;
  const std::string data = sharedDirectory(dataRoot, kBbsUser);
  elsewhere.write("scores", "OLD ONE\r\n900\r\nNOBODY YET\r\n0\r\n");
  plantLink(elsewhere.file("scores"), data + "/VESKAR.PLR", kBbsUser);
  DoorDirectory directory;
  DoorProcess door(Link::kSocketPair, directory, {}, {{"QUORVAN_DATA", data}});
  playAWholeVisit(door);
  EXPECT_TRUE(fs::is_symlink(data + "/VESKAR.PLR"));
  // The round's score depends on what the torpedoes hit: the caller's record is there.
  const std::string table = elsewhere.read("scores");
  EXPECT_TRUE(table.starts_with("OLD ONE\r\n900\r\n")) << table;
  EXPECT_NE(table.find("JOHN DOE\r\n"), std::string::npos) << table;
  EXPECT_FALSE(fs::exists(data + "/JAMBRL.ERR")) << contentsOf(data + "/JAMBRL.ERR");
}

// A node directory the BBS's group may write, its DOOR.SYS a link to a copy of the
// password file: planted by someone in the group, or by the BBS's own user. Neither is
// read, and the file keeps its bytes, owner and group.
TEST(PlantedLinks, ADropFileLinkedToAPasswordFileIsNeitherReadNorReplaced) {
  REQUIRE_ROOT();
  for (uid_t linkOwner : {kMallory, kBbsUser}) {
    testing::TempDir etc;
    ::chmod(etc.path().c_str(), 0755);
    const std::string shadow = etc.file("shadow");
    const std::string password = "root:$y$j9T$hash:20000:0:99999:7:::\nbbs:!:20000::::::\n";
    etc.write("shadow", password);
    own(shadow, 0, 42, 0640);
    DoorDirectory directory;
    own(directory.path(), kBbsUser, kBbsUser, 02775);
    fs::remove(directory.file("DOOR.SYS"));
    plantLink(shadow, directory.file("DOOR.SYS"), linkOwner);
    DoorProcess door(Link::kSocketPair, directory);
    ASSERT_TRUE(door.started());
    const int status = door.waitExit(kPlantedExitLimit);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
    EXPECT_EQ(etc.read("shadow"), password) << linkOwner;
    EXPECT_EQ(statOf(shadow).st_gid, 42u) << linkOwner;
    EXPECT_EQ(statOf(shadow).st_mode & 07777, 0640u) << linkOwner;
    EXPECT_EQ(directory.read("JAMBRL.ERR").substr(0, 33), "Jambrel: ERROR #  70  in Line 30 ")
        << linkOwner;
  }
}

// The BBS's DOOR.SYS, readable by its group only, comes back with its owner, group and
// mode: the BBS can still read it after the visit.
TEST(DropFileWriteBack, TheBbsStillOwnsItsDropFile) {
  REQUIRE_ROOT();
  DoorDirectory directory;
  own(directory.path(), kBbsUser, kBbsUser, 02775);
  own(directory.file("DOOR.SYS"), kBbsUser, kBbsUser, 0640);
  DoorProcess door(Link::kSocketPair, directory);
  playAWholeVisit(door);
  EXPECT_EQ(directory.writeBacks(), 1);
  const struct stat after = statOf(directory.file("DOOR.SYS"));
  EXPECT_EQ(after.st_uid, kBbsUser);
  EXPECT_EQ(after.st_gid, kBbsUser);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  const std::string path = directory.file("DOOR.SYS");
  EXPECT_TRUE(testing::asUser(kBbsUser, [&] { return ::access(path.c_str(), R_OK | W_OK) == 0; }));
}

// Someone outside the group opened the lock file an older door left open to everyone, and
// holds the lock: the game's end does not wait for them and the score is recorded.
TEST(SharedLock, AnOutsiderHoldingTheLockCostsNoScore) {
  REQUIRE_ROOT();
  testing::TempDir dataRoot;
  const std::string data = sharedDirectory(dataRoot, 0);
  const std::string lockPath = data + "/VESKAR.LCK";
  dataRoot.write("data/VESKAR.LCK", "");
  own(lockPath, 0, 0, 0664);
  int held[2];
  int release[2];
  ASSERT_EQ(::pipe2(held, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
  const pid_t outsider = fork();
  if (outsider == 0) {
    ::close(release[1]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kMallory) != 0 || ::setuid(kMallory) != 0)
      _exit(2);
    int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
      _exit(3);
    (void)!::write(held[1], "x", 1);
    char byte;
    (void)!::read(release[0], &byte, 1);  // until the test ends
    _exit(0);
  }
  ::close(held[1]);
  ::close(release[0]);
  char byte = 0;
  ASSERT_EQ(::read(held[0], &byte, 1), 1) << "the outsider holds the lock";

  DoorDirectory directory;
  DoorProcess door(Link::kSocketPair, directory, {}, {{"QUORVAN_DATA", data}});
  playAWholeVisit(door);
  ::close(release[1]);
  ::waitpid(outsider, nullptr, 0);
  ::close(held[0]);

  const std::string table = contentsOf(data + "/VESKAR.PLR");
  EXPECT_TRUE(table.starts_with("JOHN DOE\r\n")) << table;
  EXPECT_FALSE(fs::exists(data + "/JAMBRL.ERR")) << contentsOf(data + "/JAMBRL.ERR");
  EXPECT_EQ(statOf(lockPath).st_mode & S_IRWXO, 0u) << "no one outside the group may open it";
}

}  // namespace
}  // namespace quorvan::e2e
