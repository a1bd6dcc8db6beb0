#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/rig.h"

namespace quorvan {
namespace {

TEST(ReplaceFileAtomically, ReplacesTheContentsAndLeavesNoTemporaryFile) {
  testing::TempDir dir;
  dir.write("DOOR.SYS", "old");
  ASSERT_TRUE(replaceFileAtomically(dir.file("DOOR.SYS"), "new\r\n"));
  EXPECT_EQ(dir.read("DOOR.SYS"), "new\r\n");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

TEST(ReplaceFileAtomically, ALinkedFileIsReplacedWhereItLivesAndTheLinkStays) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.file("node1"));
  dir.write("node1/DOOR.SYS", "old");
  ASSERT_EQ(::symlink("node1/DOOR.SYS", dir.file("DOOR.SYS").c_str()), 0);
  ASSERT_TRUE(replaceFileAtomically(dir.file("DOOR.SYS"), "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("DOOR.SYS")));
  EXPECT_EQ(dir.read("node1/DOOR.SYS"), "new");
}

TEST(ReplaceFileAtomically, AMissingDirectoryFailsAndWritesNothing) {
  testing::TempDir dir;
  EXPECT_FALSE(replaceFileAtomically(dir.file("nowhere/DOOR.SYS"), "new"));
}

TEST(FindCaseInsensitive, FindsTheFileBesideWhateverItsCase) {
  testing::TempDir dir;
  dir.write("door.sys", "x");
  EXPECT_EQ(findCaseInsensitive(dir.file("DOOR.SYS")), dir.file("door.sys"));
  EXPECT_EQ(findCaseInsensitive(dir.file("MISSING.SYS")), dir.file("MISSING.SYS"));
}

TEST(SplitLines, AcceptsEveryLineEndAndStopsAtTheEndOfFileMark) {
  EXPECT_EQ(splitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(splitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(splitLines("a\r\n\x1a"
                       "b\r\n"),
            (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace quorvan
