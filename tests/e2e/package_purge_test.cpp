// The package's purge (dist/postrm) on a data directory where members of the games group
// planted things under the door's file names: the purge's own function, taken from the
// script as dpkg runs it, on a test's directory. It must always complete, remove the
// door's files, leave what is not the door's, and follow no link out of the directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/support/rig.h"

namespace quorvan::e2e {
namespace {

namespace fs = std::filesystem;

// The script is sourced with no arguments, so its own purge of /var/games/quorvan does
// not run; then its function purges `data`.
Finished purgeDoorFiles(const std::string& data) {
  const std::string script = std::string(QUORVAN_SOURCE_DIR) + "/dist/postrm";
  return runBinary(
      "/bin/sh", "/",
      {"-c", "script=$1 target=$2; set --; . \"$script\"; purge_door_files \"$target\"", "sh",
       script, data});
}

void writeFile(const fs::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

// Every name under `root`, links not followed, with a regular file's contents.
std::map<std::string, std::string> treeOf(const fs::path& root) {
  std::map<std::string, std::string> tree;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    std::string contents;
    if (!it->is_symlink() && it->is_regular_file()) {
      std::ifstream in(it->path(), std::ios::binary);
      contents.assign(std::istreambuf_iterator<char>(in), {});
    }
    tree[it->path().lexically_relative(root).string()] = contents;
  }
  return tree;
}

std::set<std::string> namesUnder(const fs::path& root) {
  std::set<std::string> names;
  for (const auto& entry : treeOf(root))
    names.insert(entry.first);
  return names;
}

// Outside the data directory: what a planted link points at.
struct Outside {
  testing::TempDir dir;
  fs::path secret = fs::path(dir.path()) / "secret";
  fs::path folder = fs::path(dir.path()) / "folder";
  Outside() {
    writeFile(secret, "the sysop's password\n");
    fs::create_directory(folder);
    writeFile(folder / "inside", "kept\n");
  }
};

struct PlantCase {
  const char* what;
  std::function<void(const fs::path& data, const Outside& outside)> plant;
  std::set<std::string> left;  // empty: the data directory went
};

// The door's own files of every kind, each where nothing was planted under its name.
void writeDoorFiles(const fs::path& data) {
  for (const char* name :
       {"VESKAR.PLR", "VESKAR.LCK", "VESKAR.BAK", "JAMBRL.ERR", "VESKAR.PND-1", ".quorvan-tmp-1",
        "LEAGUE.SPL", "LEAGUE.STD", "LEAGUE.END", "LEAGUE.MRG", "LEAGUE.SNT", "LEAGUE.LCK",
        "LEAGUE.LOG", "LEAGUE.RUN", "JAMBRL.ERR.1", "LEAGUE.LOG.2.gz"}) {
    if (!fs::exists(fs::symlink_status(data / name)))
      writeFile(data / name, "the door's\n");
  }
  if (!fs::exists(fs::symlink_status(data / "LEAGUE.BAD"))) {
    fs::create_directory(data / "LEAGUE.BAD");
    writeFile(data / "LEAGUE.BAD" / "0000beef.pkt", "refused\n");
  }
}

TEST(PackagePurge, CompletesWhateverStandsUnderTheDoorsFileNames) {
  const PlantCase kCases[] = {
      {"nothing planted: the door's files and the directory go", [](auto&, auto&) {}, {}},
      {"a directory named VESKAR.BAK, not entered",
       [](const fs::path& data, auto&) {
         fs::create_directory(data / "VESKAR.BAK");
         writeFile(data / "VESKAR.BAK" / "VESKAR.PLR", "theirs\n");
       },
       {"VESKAR.BAK", "VESKAR.BAK/VESKAR.PLR"}},
      {"a directory named VESKAR.PND-x",
       [](const fs::path& data, auto&) { fs::create_directory(data / "VESKAR.PND-x"); },
       {"VESKAR.PND-x"}},
      {"a directory named LEAGUE.LOG",
       [](const fs::path& data, auto&) { fs::create_directory(data / "LEAGUE.LOG"); },
       {"LEAGUE.LOG"}},
      {"a link named VESKAR.PLR to a file outside: the link goes",
       [](const fs::path& data, const Outside& outside) {
         fs::create_symlink(outside.secret, data / "VESKAR.PLR");
       },
       {}},
      {"a link named VESKAR.BAK to a directory outside: the link goes",
       [](const fs::path& data, const Outside& outside) {
         fs::create_directory_symlink(outside.folder, data / "VESKAR.BAK");
       },
       {}},
      {"a FIFO named VESKAR.LCK, never opened",
       [](const fs::path& data, auto&) {
         ASSERT_EQ(::mkfifo((data / "VESKAR.LCK").c_str(), 0660), 0);
       },
       {}},
      {"a FIFO among the waiting scores",
       [](const fs::path& data, auto&) {
         ASSERT_EQ(::mkfifo((data / "VESKAR.PND-fifo").c_str(), 0660), 0);
       },
       {}},
      {"names with blanks, a newline and leading dashes",
       [](const fs::path& data, auto&) {
         writeFile(data / "VESKAR.PND- -rf\n*", "");
         writeFile(data / ".quorvan-tmp---no-preserve-root", "");
       },
       {}},
      {"LEAGUE.BAD a link to a directory outside: not entered, the link goes",
       [](const fs::path& data, const Outside& outside) {
         fs::create_directory_symlink(outside.folder, data / "LEAGUE.BAD");
       },
       {}},
      {"LEAGUE.BAD a plain file: it goes",
       [](const fs::path& data, auto&) { writeFile(data / "LEAGUE.BAD", "theirs\n"); },
       {}},
      {"in LEAGUE.BAD, a link and a directory stay beside the packets that go",
       [](const fs::path& data, const Outside& outside) {
         fs::create_directory(data / "LEAGUE.BAD");
         writeFile(data / "LEAGUE.BAD" / "0000cafe.pkt", "refused\n");
         fs::create_symlink(outside.secret, data / "LEAGUE.BAD" / "0000dead.pkt");
         fs::create_directory(data / "LEAGUE.BAD" / "sub");
       },
       {"LEAGUE.BAD", "LEAGUE.BAD/0000dead.pkt", "LEAGUE.BAD/sub"}},
      {"the sysop's own files stay, and the directory with them",
       [](const fs::path& data, auto&) {
         writeFile(data / "league.cfg", "hub\n");
         writeFile(data / "VESKAR.PLR.copy", "");
         writeFile(data / "JAMBRL.ERR.old", "");
       },
       {"league.cfg", "VESKAR.PLR.copy", "JAMBRL.ERR.old"}},
  };
  for (const PlantCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const Outside outside;
    const auto outsideBefore = treeOf(outside.dir.path());
    const testing::TempDir parent;
    const fs::path data = fs::path(parent.path()) / "quorvan";
    fs::create_directory(data);
    c.plant(data, outside);
    writeDoorFiles(data);

    const Finished purge = purgeDoorFiles(data);

    EXPECT_TRUE(WIFEXITED(purge.status) && WEXITSTATUS(purge.status) == 0)
        << purge.status << " " << purge.err;
    EXPECT_EQ(purge.out + purge.err, "");
    EXPECT_EQ(namesUnder(data), c.left);
    EXPECT_EQ(fs::exists(data), !c.left.empty());
    EXPECT_EQ(treeOf(outside.dir.path()), outsideBefore);
  }
}

}  // namespace
}  // namespace quorvan::e2e
