// The sysop's table commands run as a sysop runs them: --scores prints the table of the
// data directory (QUORVAN_DATA, else the working directory); --remove-score takes one
// place out and, given a configuration file, rebuilds the bulletins it names relative to
// the working directory. A refused command exits non-zero and leaves every file alone.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "game/high_scores.h"
#include "tests/e2e/program_run.h"
#include "tests/support/rig.h"

namespace quorvan::e2e {
namespace {

constexpr const char* kSorted = "CHEATER\r\n99999\r\nGUEST\r\n4300\r\nNOBODY YET\r\n0\r\n";

TEST(ScoreCommandsProgram, ScoresPrintTheDataDirectorysTable) {
  testing::TempDir data;
  testing::TempDir here;
  data.write("VESKAR.PLR", kSorted);
  here.write("VESKAR.PLR", "HERE\r\n5\r\nNOBODY YET\r\n0\r\n");
  Finished shared = runProgram(here.path(), {"--scores"}, {{"QUORVAN_DATA", data.path()}});
  EXPECT_EQ(exitCode(shared), 0) << shared.err;
  EXPECT_EQ(shared.out, " 1      99999  CHEATER\n 2       4300  GUEST\n");
  EXPECT_EQ(shared.err, "");
  // Without QUORVAN_DATA the table is the working directory's.
  Finished local = runProgram(here.path(), {"--scores"});
  EXPECT_EQ(exitCode(local), 0);
  EXPECT_EQ(local.out, " 1          5  HERE\n");
  EXPECT_EQ(data.read("VESKAR.PLR"), kSorted);
}

TEST(ScoreCommandsProgram, RemoveScoreWithAndWithoutAConfiguration) {
  testing::TempDir data;
  testing::TempDir here;
  const std::map<std::string, std::string> environment{{"QUORVAN_DATA", data.path()}};
  data.write("VESKAR.PLR", kSorted);
  Finished bare = runProgram(here.path(), {"--remove-score", "1"}, environment);
  EXPECT_EQ(exitCode(bare), 0) << bare.err;
  EXPECT_EQ(bare.out + bare.err, "");
  EXPECT_EQ(data.read("VESKAR.PLR"), "GUEST\r\n4300\r\nNOBODY YET\r\n0\r\n");
  EXPECT_TRUE(std::filesystem::is_empty(here.path()));

  // The configuration's bulletins are relative to the working directory, as the door has them.
  data.write("VESKAR.PLR", kSorted);
  here.write("door.cfg", "/bbs/DOOR.SYS\r\nTest BBS\r\nSam\r\nSysop\r\nBULL.ANS\r\nBULL.TXT\r\n");
  Finished configured =
      runProgram(here.path(), {"--remove-score", "1", here.file("door.cfg")}, environment);
  EXPECT_EQ(exitCode(configured), 0) << configured.err;
  const std::string table = data.read("VESKAR.PLR");
  EXPECT_EQ(table, "GUEST\r\n4300\r\nNOBODY YET\r\n0\r\n");
  ASSERT_TRUE(here.exists("BULL.ANS"));
  EXPECT_EQ(here.read("BULL.ANS"), ansiBulletin(bulletinPlaces(table)));
  EXPECT_EQ(here.read("BULL.TXT"), plainBulletin(bulletinPlaces(table)));
  EXPECT_EQ(here.read("BULL.TXT").find("CHEATER"), std::string::npos);
}

// Run from the sysop's shell without QUORVAN_DATA, a missing table says where it was looked
// for and how to point the command at the package's data directory; given QUORVAN_DATA, the
// message names that directory alone.
TEST(ScoreCommandsProgram, AMissingTableSaysWhereItWasLookedForAndWhereToLook) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--scores"}, std::vector<std::string>{"--remove-score", "1"}}) {
    testing::TempDir here;
    Finished bare = runProgram(here.path(), words);
    EXPECT_EQ(exitCode(bare), 1) << words[0];
    EXPECT_EQ(bare.out, "");
    EXPECT_EQ(bare.err.rfind("quorvan: no high-score table at ./VESKAR.PLR\nquorvan: ", 0), 0u)
        << bare.err;
    EXPECT_NE(bare.err.find("QUORVAN_DATA is not set, so only the working directory (" +
                            std::filesystem::canonical(here.path()).string() + ") was looked in"),
              std::string::npos)
        << bare.err;
    const std::string rerun = "QUORVAN_DATA=/var/games/quorvan quorvan " + words[0];
    EXPECT_NE(bare.err.find(rerun), std::string::npos) << bare.err;
    EXPECT_TRUE(std::filesystem::is_empty(here.path()));

    testing::TempDir data;
    Finished pointed = runProgram(here.path(), words, {{"QUORVAN_DATA", data.path()}});
    EXPECT_EQ(exitCode(pointed), 1);
    EXPECT_EQ(pointed.err, "quorvan: no high-score table at " + data.path() + "/VESKAR.PLR\n");
  }
}

TEST(ScoreCommandsProgram, RefusalsExitNonZeroAndChangeNothing) {
  struct Case {
    const char* what;
    const char* table;  // nullptr: none
    std::vector<std::string> words;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"no table", nullptr, {"--scores"}, 1, "no high-score table at "},
      {"no table to remove from", nullptr, {"--remove-score", "1"}, 1, "no high-score table at "},
      {"damaged", "GUEST\r\nlots\r\n", {"--scores"}, 1, "line 2: \"lots\" is not a score"},
      {"damaged, removal", "GUEST\r\nlots\r\n", {"--remove-score", "1"}, 1, "is not a score"},
      {"place past the table", kSorted, {"--remove-score", "3"}, 2, "from 1 to 2"},
      {"not a place", kSorted, {"--remove-score", "two"}, 2, "from 1 to 2"},
  };
  for (const Case& c : cases) {
    testing::TempDir data;
    if (c.table != nullptr)
      data.write("VESKAR.PLR", c.table);
    Finished run = runProgram(data.path(), c.words, {{"QUORVAN_DATA", data.path()}});
    EXPECT_EQ(exitCode(run), c.code) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    // Not even the lock file is made.
    const std::size_t files = c.table != nullptr ? 1 : 0;
    EXPECT_EQ(
        static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(data.path()),
                                               std::filesystem::directory_iterator())),
        files)
        << c.what;
    if (c.table != nullptr) {
      EXPECT_EQ(data.read("VESKAR.PLR"), c.table) << c.what;
    }
  }
}

}  // namespace
}  // namespace quorvan::e2e
