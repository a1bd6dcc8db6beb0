// The sysop's commands for the shared table: --scores lists the places, --remove-score
// takes one out under the lock and rebuilds the bulletins a configuration names. A table
// that is missing or damaged, a place it does not hold or words the commands do not take
// are refused, and then not one file in the data directory changes.
#include "game/score_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "game/high_scores.h"
#include "tests/support/as_user.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

constexpr const char* kThreeScores =
    "ALPHA\r\n900\r\nBRAVO\r\n500\r\nCHARLIE\r\n100\r\nNOBODY YET\r\n0\r\n";
constexpr const char* kPending = "VESKAR.PND-abcdef";

// Every file in the directory with its contents.
std::map<std::string, std::string> filesIn(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    std::ifstream in(entry.path(), std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

CommandOutcome run(const std::vector<std::string>& words, const testing::TempDir& data) {
  auto outcome = runScoreCommand(words, data.path());
  EXPECT_TRUE(outcome.has_value());
  return outcome.value_or(CommandOutcome{});
}

TEST(ScoreCommands, ListOnePlacePerLineWithoutTheEndRecord) {
  testing::TempDir data;
  data.write("VESKAR.PLR", kThreeScores);
  CommandOutcome listed = run({"--scores"}, data);
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_EQ(listed.out,
            " 1        900  ALPHA\n"
            " 2        500  BRAVO\n"
            " 3        100  CHARLIE\n");
  EXPECT_EQ(listed.err, "");

  // A game that scored 0 goes in front of the end record, which stays behind it unread, as
  // the game writes it: the caller's place is listed and can be removed.
  data.write("VESKAR.PLR", "GUEST\r\n0\r\nNOBODY YET\r\n0\r\n");
  EXPECT_EQ(run({"--scores"}, data).out, " 1          0  GUEST\n");
  EXPECT_EQ(run({"--remove-score", "1"}, data).exitCode, 0);
  EXPECT_EQ(data.read("VESKAR.PLR"), "NOBODY YET\r\n0\r\n");

  // A table with no places yet lists nothing and says so.
  data.write("VESKAR.PLR", "NOBODY YET\r\n0\r\n");
  CommandOutcome empty = run({"--scores"}, data);
  EXPECT_EQ(empty.exitCode, 0);
  EXPECT_EQ(empty.out, "");
  EXPECT_NE(empty.err.find("holds no scores"), std::string::npos);
}

TEST(ScoreCommands, MissingOrDamagedTablesAreRefusedAndLeftAsTheyAre) {
  struct Case {
    const char* what;
    const char* contents;  // nullptr: no VESKAR.PLR
    const char* message;
  };
  const Case cases[] = {
      {"missing", nullptr, "no high-score table at"},
      {"score not a number", "ALPHA\r\n9x0\r\nNOBODY YET\r\n0\r\n",
       "line 2: \"9x0\" is not a score"},
      {"score too long", "ALPHA\r\n1234567890\r\n", "line 2: \"1234567890\" is not a score"},
      {"name without score", "ALPHA\r\n900\r\nBRAVO\r\n", "line 3: a name without its score"},
      {"text after the end", "NOBODY YET\r\n0\r\nALPHA\r\n900\r\n",
       "line 3: text after the end of the table"},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--scores"}, std::vector<std::string>{"--remove-score", "1"}}) {
      testing::TempDir data;
      if (c.contents != nullptr)
        data.write("VESKAR.PLR", c.contents);
      data.write(kPending, "DELTA\r\n700\r\n");
      const auto before = filesIn(data.path());
      CommandOutcome outcome = run(words, data);
      EXPECT_EQ(outcome.exitCode, kTableProblem) << c.what << " " << words[0];
      EXPECT_EQ(outcome.out, "") << c.what;
      EXPECT_NE(outcome.err.find(c.message), std::string::npos) << c.what << ": " << outcome.err;
      EXPECT_EQ(filesIn(data.path()), before) << c.what << " " << words[0];
    }
  }
}

TEST(ScoreCommands, APlaceTheTableDoesNotHoldIsRefused) {
  for (const char* place : {"0", "4", "-1", "x", "", "1.5", "+1", "99999999999", " 2"}) {
    testing::TempDir data;
    data.write("VESKAR.PLR", kThreeScores);
    const auto before = filesIn(data.path());
    CommandOutcome outcome = run({"--remove-score", place}, data);
    EXPECT_EQ(outcome.exitCode, kUsageProblem) << "'" << place << "'";
    EXPECT_NE(outcome.err.find("from 1 to 3"), std::string::npos) << outcome.err;
    EXPECT_EQ(filesIn(data.path()), before) << "'" << place << "'";
  }
}

TEST(ScoreCommands, WordsTheCommandsDoNotTake) {
  testing::TempDir data;
  data.write("VESKAR.PLR", kThreeScores);
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--scores", "x"}, std::vector<std::string>{"--remove-score"},
        std::vector<std::string>{"--remove-score", "1", "a", "b"}}) {
    CommandOutcome outcome = run(words, data);
    EXPECT_EQ(outcome.exitCode, kUsageProblem) << words.size();
    EXPECT_NE(outcome.err.find("usage: quorvan --scores"), std::string::npos);
  }
  EXPECT_EQ(data.read("VESKAR.PLR"), kThreeScores);
  // Anything else is the door's: a configuration file, LOCAL, --help.
  for (const char* word : {"door.cfg", "LOCAL", "--help", "-h"})
    EXPECT_FALSE(runScoreCommand({word}, data.path()).has_value()) << word;
}

// The place goes, the rest move up in order, the end record stays; a score waiting
// beside the table is left waiting, so the places the sysop listed are the ones removed.
TEST(ScoreCommands, RemovalKeepsTheRestAndLeavesWaitingScores) {
  struct Case {
    const char* place;
    const char* after;
  };
  const Case cases[] = {
      {"1", "BRAVO\r\n500\r\nCHARLIE\r\n100\r\nNOBODY YET\r\n0\r\n"},
      {"2", "ALPHA\r\n900\r\nCHARLIE\r\n100\r\nNOBODY YET\r\n0\r\n"},
      {"3", "ALPHA\r\n900\r\nBRAVO\r\n500\r\nNOBODY YET\r\n0\r\n"},
  };
  for (const Case& c : cases) {
    testing::TempDir data;
    data.write("VESKAR.PLR", kThreeScores);
    data.write(kPending, "DELTA\r\n700\r\n");
    CommandOutcome outcome = run({"--remove-score", c.place}, data);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(data.read("VESKAR.PLR"), c.after) << c.place;
    EXPECT_EQ(data.read(kPending), "DELTA\r\n700\r\n");
    EXPECT_FALSE(data.exists("VESKAR.BAK"));
  }

  // A full table (twenty places, no end record) gets its end record back.
  std::string full;
  for (int place = 20; place >= 1; --place)
    full += "P" + std::to_string(place) + "\r\n" + std::to_string(place * 10) + "\r\n";
  testing::TempDir data;
  data.write("VESKAR.PLR", full);
  ASSERT_EQ(run({"--remove-score", "20"}, data).exitCode, 0);
  EXPECT_EQ(data.read("VESKAR.PLR"), full.substr(0, full.find("P1\r\n")) + "NOBODY YET\r\n0\r\n");
}

// The bulletins the configuration names (the two lines after the four start-up lines, or
// after GTUSER.BBS's port and node) are rebuilt from the new table; a configuration that
// names none, or cannot be read, writes none.
TEST(ScoreCommands, RemovalRebuildsTheBulletinsTheConfigurationNames) {
  testing::TempDir data;
  testing::TempDir bbs;
  const std::string start = "C:\\DOOR.SYS\r\nTest BBS\r\nSam\r\nSysop\r\n";
  const std::string bulletins = bbs.file("B.ANS") + "\r\n" + bbs.file("B.TXT") + "\r\n";
  bbs.write("plain.cfg", start + bulletins);
  bbs.write("gtuser.cfg", "/bbs/GTUSER.BBS\r\nTest BBS\r\nSam\r\nSysop\r\n1\r\n2\r\n" + bulletins);
  for (const char* config : {"plain.cfg", "gtuser.cfg"}) {
    data.write("VESKAR.PLR", kThreeScores);
    ASSERT_EQ(run({"--remove-score", "1", bbs.file(config)}, data).exitCode, 0) << config;
    const std::string table = data.read("VESKAR.PLR");
    EXPECT_EQ(bbs.read("B.ANS"), ansiBulletin(bulletinPlaces(table))) << config;
    EXPECT_EQ(bbs.read("B.TXT"), plainBulletin(bulletinPlaces(table))) << config;
    std::filesystem::remove(bbs.file("B.ANS"));
    std::filesystem::remove(bbs.file("B.TXT"));
  }

  // Four lines name no bulletins: only the table changes.
  bbs.write("short.cfg", start);
  data.write("VESKAR.PLR", kThreeScores);
  ASSERT_EQ(run({"--remove-score", "1", bbs.file("short.cfg")}, data).exitCode, 0);
  EXPECT_FALSE(bbs.exists("B.ANS"));

  // A configuration that cannot be read stops the removal before anything changes.
  data.write("VESKAR.PLR", kThreeScores);
  const auto before = filesIn(data.path());
  CommandOutcome missing = run({"--remove-score", "1", bbs.file("none.cfg")}, data);
  EXPECT_EQ(missing.exitCode, kUsageProblem);
  EXPECT_NE(missing.err.find("none.cfg"), std::string::npos);
  EXPECT_EQ(filesIn(data.path()), before);
}

// Run by root in a data directory the games group may write, the commands follow a link of
// another user only to that user's own files: a link the directory's owner planted to a
// file of root's is refused, and the file stays as it was. The owner's link to the owner's
// own table still works.
TEST(ScoreCommands, RootFollowsAnotherUsersLinkOnlyToThatUsersFiles) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "the rule is root's: files of other users are made only by root";
  testing::TempDir data;
  testing::TempDir elsewhere;
  ASSERT_EQ(::chown(data.path().c_str(), testing::kBbsUser, testing::kBbsUser), 0);
  ASSERT_EQ(::chmod(data.path().c_str(), 02775), 0);
  elsewhere.write("rootfile", kThreeScores);  // root's, with a table's bytes
  const auto plantLink = [&data](const std::string& name, const std::string& target) {
    ASSERT_EQ(::symlink(target.c_str(), data.file(name).c_str()), 0);
    ASSERT_EQ(::lchown(data.file(name).c_str(), testing::kBbsUser, testing::kBbsUser), 0);
  };
  plantLink("VESKAR.PLR", elsewhere.file("rootfile"));
  CommandOutcome removed = run({"--remove-score", "1"}, data);
  EXPECT_NE(removed.exitCode, 0) << removed.err;
  EXPECT_EQ(elsewhere.read("rootfile"), kThreeScores);
  EXPECT_NE(run({"--scores"}, data).exitCode, 0) << "nor read on another user's word";

  // The directory owner's link to the owner's own table is followed.
  elsewhere.write("theirs", kThreeScores);
  ASSERT_EQ(::chown(elsewhere.file("theirs").c_str(), testing::kBbsUser, testing::kBbsUser), 0);
  std::filesystem::remove(data.file("VESKAR.PLR"));
  plantLink("VESKAR.PLR", elsewhere.file("theirs"));
  EXPECT_EQ(run({"--remove-score", "1"}, data).exitCode, 0);
  EXPECT_EQ(elsewhere.read("theirs"), "BRAVO\r\n500\r\nCHARLIE\r\n100\r\nNOBODY YET\r\n0\r\n");
}

}  // namespace
}  // namespace quorvan
