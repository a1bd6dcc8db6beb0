// The game's side of the high-score update when it cannot be done: the fault is logged,
// the table stays as it was and the visit goes on; the wait for another node's lock is
// bounded and ends at once when the caller is gone.
#include "game/high_score_update.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "game/game.h"
#include "game/high_score_file.h"
#include "game/high_scores.h"
#include "game/pending_scores.h"
#include "game/round.h"
#include "platform/descriptor.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "session/session_end.h"
#include "tests/game/game_fixture.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char* kOldTable = "OLD ONE\r\n900\r\nNOBODY YET\r\n0\r\n";

// A remote game just over, with a table on disk.
struct GameOver {
  GameOver() {
    testing::startRemoteVisit(rig);
    rig.dir.write("VESKAR.PLR", kOldTable);
    game.state.score = 500.0f;
  }
  ~GameOver() { setHangupSignalled(false); }
  // Another node holds the lock and never lets go.
  void holdTheLock() {
    lock = Descriptor(
        ::open(rig.dir.file("VESKAR.LCK").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0640));
    ASSERT_EQ(::flock(lock.get(), LOCK_EX | LOCK_NB), 0);
  }
  void letGoOfTheLock() { lock = Descriptor(); }
  std::string errorLog() const {
    return rig.dir.exists("JAMBRL.ERR") ? rig.dir.read("JAMBRL.ERR") : "";
  }

  testing::Rig rig;
  Game game{rig.s()};
  Descriptor lock;
};

TEST(HighScoreUpdate, AFailedUpdateIsLoggedAndTheGameGoesOn) {
  struct Case {
    const char* what;
    std::function<void(GameOver&)> damage;
    const char* logged;
    const char* file;  // the file named after the line, in the working directory
  };
  const Case cases[] = {
      {"a bulletin in a missing directory",
       [](GameOver& t) { t.game.settings.ansiBulletinPath = "no/such/dir/TOP.ANS"; },
       "Jambrel: ERROR #  76  in Line 105  ON 12-13-1994", "no/such/dir/TOP.ANS"},
      {"VESKAR.PLR a directory",
       [](GameOver& t) {
         std::filesystem::remove(t.rig.dir.file("VESKAR.PLR"));
         std::filesystem::create_directory(t.rig.dir.file("VESKAR.PLR"));
       },
       "Jambrel: ERROR #  75  in Line 102  ON 12-13-1994", "VESKAR.PLR"},
      {"VESKAR.LCK a directory",
       [](GameOver& t) { std::filesystem::create_directory(t.rig.dir.file("VESKAR.LCK")); },
       "Jambrel: ERROR #  75  in Line 101  ON 12-13-1994", "VESKAR.LCK"},
  };
  for (const Case& c : cases) {
    GameOver t;
    c.damage(t);
    startNewGame(t.game);
    t.rig.line.type("Q");
    EXPECT_NO_THROW(playGame(t.game)) << c.what;
    EXPECT_EQ(t.errorLog().substr(0, 48), c.logged) << c.what;
    ASSERT_EQ(t.rig.log.messages.size(), 1u) << c.what;
    EXPECT_EQ(t.rig.log.messages[0].substr(0, 48), c.logged) << c.what;
    const std::string named = " (file: " + t.rig.dir.file(c.file) + ")\r\n";
    EXPECT_TRUE(t.errorLog().ends_with(named)) << c.what << ": " << t.errorLog();
    // The caller still sees the final score: the game went on.
    EXPECT_EQ(t.rig.callerScreen().rowText(7).substr(34, 15), "FINAL SCORE: 0 ") << c.what;
  }
}

TEST(HighScoreUpdate, ALockNeverLetGoIsGivenUpAfterAFewSeconds) {
  GameOver t;
  t.holdTheLock();
  const MonoTime start = t.rig.clock.monoNow();
  recordHighScore(t.game);
  const MonoTime waited = t.rig.clock.monoNow() - start;
  EXPECT_GE(waited, seconds(5));
  EXPECT_LT(waited, milliseconds(5100));
  EXPECT_EQ(t.rig.dir.read("VESKAR.PLR"), kOldTable);
  EXPECT_FALSE(t.rig.dir.exists("VESKAR.BAK"));
  EXPECT_EQ(t.errorLog().substr(0, 34), "Jambrel: ERROR #  24  in Line 101 ");
}

// A lock that never comes free costs no score: the score waits beside the table, the
// caller is told, and the next update that has the lock takes it in.
TEST(HighScoreUpdate, AScoreTheLockKeptOutIsTakenInByTheNextUpdate) {
  GameOver t;
  t.holdTheLock();
  recordHighScore(t.game);
  EXPECT_EQ(t.rig.dir.read("VESKAR.PLR"), kOldTable);
  EXPECT_EQ(t.errorLog().substr(0, 34), "Jambrel: ERROR #  24  in Line 101 ");
  EXPECT_EQ(namesStartingWith(t.rig.dir.path(), kPendingPrefix).size(), 1u);
  EXPECT_NE(t.rig.callerScreen().rowText(kScoreKeptRow).find(kScoreKeptNotice), std::string::npos);

  t.letGoOfTheLock();
  t.game.state.score = 700.0f;
  recordHighScore(t.game);
  EXPECT_EQ(t.rig.dir.read("VESKAR.PLR"),
            "OLD ONE\r\n900\r\nJOHN DOE\r\n700\r\nJOHN DOE\r\n500\r\nNOBODY YET\r\n0\r\n");
  EXPECT_TRUE(namesStartingWith(t.rig.dir.path(), kPendingPrefix).empty());
}

TEST(HighScoreUpdate, ALockLetGoWhileWaitingIsTaken) {
  GameOver t;
  t.holdTheLock();
  t.rig.clock.after(seconds(2), [&t] { t.letGoOfTheLock(); });
  const MonoTime start = t.rig.clock.monoNow();
  recordHighScore(t.game);
  EXPECT_GE(t.rig.clock.monoNow() - start, seconds(2));
  EXPECT_LT(t.rig.clock.monoNow() - start, milliseconds(2100));
  EXPECT_EQ(t.rig.dir.read("VESKAR.PLR"),
            "OLD ONE\r\n900\r\nJOHN DOE\r\n500\r\nNOBODY YET\r\n0\r\n");
  EXPECT_EQ(t.errorLog(), "");
}

// A caller who hangs up, or a hang-up signal, ends the wait at once; the score is not lost
// with the caller: it waits beside the table, the error log says why it is not in it, and
// the next update takes it in. The carrier watch ends the session from there.
TEST(HighScoreUpdate, TheCallerHangingUpEndsTheWaitAtOnceAndTheScoreWaits) {
  struct Case {
    const char* what;
    std::function<void(GameOver&)> hangUp;
    MonoTime endsBy;
  };
  const Case cases[] = {
      {"carrier lost a second in",
       [](GameOver& t) { t.rig.clock.after(seconds(1), [&t] { t.rig.line.dropCarrier(); }); },
       milliseconds(1100)},
      {"SIGHUP before the wait", [](GameOver&) { setHangupSignalled(true); }, milliseconds(0)},
  };
  for (const Case& c : cases) {
    GameOver t;
    t.holdTheLock();
    c.hangUp(t);
    const MonoTime start = t.rig.clock.monoNow();
    try {
      recordHighScore(t.game);
    } catch (const SessionEnd&) {
      // The notice met the hang-up: the session ends as any hang-up ends it.
    }
    EXPECT_LE(t.rig.clock.monoNow() - start, c.endsBy) << c.what;
    EXPECT_EQ(t.rig.dir.read("VESKAR.PLR"), kOldTable) << c.what;
    EXPECT_EQ(t.errorLog().substr(0, 34), "Jambrel: ERROR #  24  in Line 101 ") << c.what;
    const auto pending = namesStartingWith(t.rig.dir.path(), kPendingPrefix);
    ASSERT_EQ(pending.size(), 1u) << c.what;
    EXPECT_EQ(t.rig.dir.read(pending[0]), "JOHN DOE\r\n500\r\n") << c.what;

    t.letGoOfTheLock();
    setHangupSignalled(false);
    EXPECT_TRUE(updateHighScores({.directory = t.rig.dir.path(),
                                  .name = "NEXT",
                                  .score = 100,
                                  .ansiBulletinPath = "",
                                  .plainBulletinPath = ""})
                    .scoreInTable);
    EXPECT_EQ(t.rig.dir.read("VESKAR.PLR"),
              "OLD ONE\r\n900\r\nJOHN DOE\r\n500\r\nNEXT\r\n100\r\nNOBODY YET\r\n0\r\n")
        << c.what;
  }
}

// A full or read-only disk: the score can go neither into the table nor beside it. The
// caller is told plainly, the error log names the files and the faults, and the visit goes
// on to its end.
TEST(HighScoreUpdate, AScoreThatCannotBeKeptIsToldAndLogged) {
  for (int error : {ENOSPC, EROFS, EDQUOT, EIO}) {
    GameOver t;
    t.rig.files.failEvery(testing::FailingFileSystem::Call::kWrite, error);
    recordHighScore(t.game);
    EXPECT_EQ(t.rig.dir.read("VESKAR.PLR"), kOldTable) << error;
    EXPECT_TRUE(namesStartingWith(t.rig.dir.path(), kPendingPrefix).empty()) << error;
    EXPECT_NE(t.rig.callerScreen().rowText(kScoreKeptRow).find(kScoreNotSavedNotice),
              std::string::npos)
        << error;
    const std::string log = t.errorLog();
    EXPECT_NE(log.find(" in Line 103 "), std::string::npos) << log;  // VESKAR.BAK
    EXPECT_NE(log.find(" in Line 109 "), std::string::npos) << log;  // nor kept beside it
    EXPECT_EQ(t.rig.log.messages.size(), 2u) << "the system log has them too";
  }
}

// With a shared data directory the table, its lock and the error log live there; the
// bulletins the configuration names relative stay the BBS's, in the working directory.
TEST(HighScoreUpdate, TheTableOfASharedDataDirectoryIsUpdatedThere) {
  GameOver t;
  testing::TempDir shared;
  t.rig.config().dataDirectory = shared.path();
  shared.write("VESKAR.PLR", kOldTable);
  t.game.settings.plainBulletinPath = "TOP.TXT";
  recordHighScore(t.game);
  EXPECT_EQ(shared.read("VESKAR.PLR"), "OLD ONE\r\n900\r\nJOHN DOE\r\n500\r\nNOBODY YET\r\n0\r\n");
  EXPECT_TRUE(shared.exists("VESKAR.LCK"));
  EXPECT_FALSE(t.rig.dir.exists("VESKAR.LCK"));
  EXPECT_EQ(t.rig.dir.read("VESKAR.PLR"), kOldTable);  // the working directory's is not used
  EXPECT_TRUE(t.rig.dir.exists("TOP.TXT"));
  EXPECT_FALSE(shared.exists("TOP.TXT"));

  // A failure is logged in the shared directory too.
  std::filesystem::remove(shared.file("VESKAR.PLR"));
  std::filesystem::create_directory(shared.file("VESKAR.PLR"));
  recordHighScore(t.game);
  EXPECT_EQ(shared.read("JAMBRL.ERR").substr(0, 34), "Jambrel: ERROR #  75  in Line 102 ");
  EXPECT_EQ(t.errorLog(), "");
}

// Two nodes in directories of their own, one data directory and one bulletin for the BBS:
// the second game's rewrite of the bulletin keeps the first caller's score, and the
// second node's own table (left from before the data directory was shared) is not used.
TEST(HighScoreUpdate, TwoNodesSharingTheDataDirectoryKeepOneTableAndOneBulletin) {
  testing::TempDir shared;
  testing::TempDir bulletins;
  GameOver first;
  GameOver second;
  shared.write("VESKAR.PLR", kOldTable);
  second.rig.dir.write("VESKAR.PLR", "NODE TWO OLD\r\n5000\r\nNOBODY YET\r\n0\r\n");
  struct Node {
    GameOver& node;
    const char* name;
    float score;
  };
  for (const Node& n :
       {Node{first, "FIRST CALLER", 1000.0f}, Node{second, "SECOND CALLER", 300.0f}}) {
    n.node.rig.config().dataDirectory = shared.path();
    n.node.rig.caller().userName = n.name;
    n.node.game.state.score = n.score;
    n.node.game.settings.ansiBulletinPath = bulletins.file("TOP.ANS");
    recordHighScore(n.node.game);
  }
  const std::string table = shared.read("VESKAR.PLR");
  EXPECT_EQ(table,
            "FIRST CALLER\r\n1000\r\nOLD ONE\r\n900\r\nSECOND CALLER\r\n300\r\n"
            "NOBODY YET\r\n0\r\n");
  EXPECT_EQ(bulletins.read("TOP.ANS"), ansiBulletin(bulletinPlaces(table)));
  for (const char* shown : {"FIRST CALLER", "SECOND CALLER"})
    EXPECT_NE(bulletins.read("TOP.ANS").find(shown), std::string::npos) << shown;
  EXPECT_EQ(bulletins.read("TOP.ANS").find("NODE TWO OLD"), std::string::npos);
}

// A VESKAR.PLR in the shared directory that is a link keeps pointing at its file.
TEST(HighScoreUpdate, ALinkAsTheSharedTableIsWrittenThrough) {
  GameOver t;
  testing::TempDir shared;
  testing::TempDir elsewhere;
  t.rig.config().dataDirectory = shared.path();
  elsewhere.write("scores", kOldTable);
  std::filesystem::create_symlink(elsewhere.file("scores"), shared.file("VESKAR.PLR"));
  recordHighScore(t.game);
  EXPECT_TRUE(std::filesystem::is_symlink(shared.file("VESKAR.PLR")));
  EXPECT_EQ(elsewhere.read("scores"), "OLD ONE\r\n900\r\nJOHN DOE\r\n500\r\nNOBODY YET\r\n0\r\n");
  EXPECT_FALSE(shared.exists("VESKAR.BAK"));
}

}  // namespace
}  // namespace quorvan
