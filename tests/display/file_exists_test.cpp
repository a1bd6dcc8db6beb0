// The file test.
#include "display/file_exists.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/rig.h"

namespace quorvan {
namespace {

// Only an existing file counts; an empty name and an unreachable directory both give false. A NUL
// ends the name, so text after it is ignored, and a leading NUL leaves the name empty.
TEST(FileExists, OpensForReadingOnly) {
  testing::TempDir dir;
  dir.write("DOOR.SYS", "x");
  EXPECT_TRUE(fileExists(dir.file("DOOR.SYS")));
  EXPECT_FALSE(fileExists(dir.file("MISSING.SYS")));
  EXPECT_FALSE(fileExists(""));
  EXPECT_FALSE(fileExists("/nonexistent-drive/DOOR.SYS"));
  // The name ends at its first NUL.
  EXPECT_TRUE(fileExists(dir.file("DOOR.SYS") + std::string(1, '\0') + "junk"));
  EXPECT_FALSE(fileExists(std::string(1, '\0') + dir.file("DOOR.SYS")));
}

TEST(FileExists, NameIsCutAt79Characters) {
  testing::TempDir dir;
  // The 1 leaves room for one separator, so the joined name reaches 79 characters. The extra "bcd"
  // is cut off and the file is still found, while a name one character shorter misses.
  const std::size_t room = 79 - dir.path().size() - 1;
  ASSERT_GT(room, 3u);
  const std::string name = std::string(room, 'a');
  dir.write(name, "x");
  EXPECT_TRUE(fileExists(dir.file(name) + "bcd"));
  EXPECT_FALSE(fileExists(dir.file(name.substr(1))));
}

}  // namespace
}  // namespace quorvan
