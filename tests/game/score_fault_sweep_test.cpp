// Every file call of the high-score update failed in turn, with each error a disk gives, once
// and from there on: afterwards the table and the bulletins are the old or the new, never
// torn; the game's score is in the table, waits beside it, or the update says it could not be
// kept (and the door then tells the caller and logs it); a score that was waiting stays until
// it is in the table; nothing else is left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "game/high_score_file.h"
#include "game/high_scores.h"
#include "game/pending_scores.h"
#include "platform/files.h"
#include "testing/failing_file_system.h"
#include "tests/support/as_user.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

using testing::FailingFileSystem;

constexpr const char* kTwoOldScores = "OLD ONE\r\n900\r\nOLD TWO\r\n400\r\nNOBODY YET\r\n0\r\n";
constexpr const char* kWaiting = "VESKAR.PND-WAITED";
constexpr const char* kOldBulletin = "old bulletin";

// A data directory with a table, a score that waited for the lock, and the two bulletins.
struct Board {
  Board() {
    dir.write("VESKAR.PLR", kTwoOldScores);
    dir.write(kWaiting, "EARLIER\r\n300\r\n");
    dir.write("TOP.ANS", kOldBulletin);
    dir.write("TOP.TXT", kOldBulletin);
  }
  UpdateResult finishGame(FileSystem& files) const {
    return updateHighScores({.directory = dir.path(),
                             .name = "JOHN DOE",
                             .score = 500,
                             .ansiBulletinPath = dir.file("TOP.ANS"),
                             .plainBulletinPath = dir.file("TOP.TXT"),
                             .lockWait = {},
                             .files = files});
  }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      found.insert(entry.path().filename().string());
    return found;
  }
  // The pending files other than the one that waited before the game.
  std::vector<std::string> newPending() const {
    std::vector<std::string> found;
    for (const std::string& name : names()) {
      if (name.starts_with(kPendingPrefix) && name != kWaiting)
        found.push_back(name);
    }
    return found;
  }
  testing::TempDir dir;
};

// What one failed call ended as, for the summary.
enum class Outcome {
  kInTable,
  kInTableEarlierLeftWaiting,
  kInTableWaitingFileLeft,
  kWaiting,
  kNotKept
};

const char* outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kInTable:
      return "in the table";
    case Outcome::kInTableEarlierLeftWaiting:
      return "in the table; the earlier waiting score not read, left waiting (logged)";
    case Outcome::kInTableWaitingFileLeft:
      return "in the table with the earlier score; its waiting file not removed (logged)";
    case Outcome::kWaiting:
      return "kept waiting beside the table";
    case Outcome::kNotKept:
      return "not kept: the caller told and the fault logged";
  }
  return "?";
}

// Checks the board after one run with call `index` failed; what the game's score became.
// `removalFailed`: an unlink was among the failed calls, so a rebuild or temporary file the
// update could not clean away may stay (the next update replaces the one, the other goes
// once it is old).
Outcome checkBoard(const Board& board, const UpdateResult& result, bool removalFailed,
                   const std::string& context) {
  const auto reported = [&result](PendingFault::Kind kind) {
    return std::any_of(result.pendingFaults.begin(), result.pendingFaults.end(),
                       [kind](const PendingFault& fault) {
                         const bool named = fault.file == kWaiting ||
                                            fault.file == std::string(kPendingPrefix) + "*";
                         return named && fault.kind == kind;
                       });
  };
  // A waiting score that could not be read stays waiting, said so, and the game's goes in.
  const bool waitingNotRead = reported(PendingFault::Kind::kNotTaken);
  const std::string newTable =
      waitingNotRead ? rebuildTable(kTwoOldScores, "JOHN DOE", 500)
                     : rebuildTable(rebuildTable(kTwoOldScores, "EARLIER", 300), "JOHN DOE", 500);
  const std::string table = board.dir.read("VESKAR.PLR");
  EXPECT_TRUE(table == kTwoOldScores || table == newTable) << context << ": a torn table:\n"
                                                           << table;
  const bool inTable = table == newTable;
  EXPECT_EQ(result.scoreInTable, inTable) << context;

  // The bulletins show the table or are as they were.
  const auto places = bulletinPlaces(newTable);
  for (const auto& [name, fresh] :
       {std::pair{"TOP.ANS", ansiBulletin(places)}, std::pair{"TOP.TXT", plainBulletin(places)}}) {
    const std::string bulletin = board.dir.read(name);
    EXPECT_TRUE(bulletin == kOldBulletin || (inTable && bulletin == fresh))
        << context << ": " << name;
  }

  const bool waitingLeft = board.dir.exists(kWaiting);
  if (waitingLeft) {
    EXPECT_EQ(board.dir.read(kWaiting), "EARLIER\r\n300\r\n") << context;
  }
  EXPECT_EQ(waitingLeft, !inTable || waitingNotRead || reported(PendingFault::Kind::kNotRemoved))
      << context << ": the earlier score is in the table or still waiting, never both unsaid";

  const std::vector<std::string> pending = board.newPending();
  Outcome outcome = Outcome::kInTable;
  if (inTable) {
    EXPECT_TRUE(pending.empty()) << context;
    outcome = !waitingLeft     ? Outcome::kInTable
              : waitingNotRead ? Outcome::kInTableEarlierLeftWaiting
                               : Outcome::kInTableWaitingFileLeft;
  } else if (result.keptPending) {
    EXPECT_EQ(pending.size(), 1u) << context;
    if (pending.size() == 1) {
      EXPECT_EQ(board.dir.read(pending[0]), "JOHN DOE\r\n500\r\n") << context;
    }
    outcome = Outcome::kWaiting;
  } else {
    EXPECT_TRUE(pending.empty()) << context << ": no half-made waiting file";
    EXPECT_NE(result.pendingError, 0) << context;
    outcome = Outcome::kNotKept;
  }

  // Nothing else: no rebuild file, no temporary file, no other name.
  for (const std::string& name : board.names()) {
    const bool leftover = name == "VESKAR.BAK" || name.starts_with(kTemporaryPrefix);
    const bool expected = name == "VESKAR.PLR" || name == "VESKAR.LCK" || name == "TOP.ANS" ||
                          name == "TOP.TXT" || name.starts_with(kPendingPrefix) ||
                          (leftover && removalFailed);
    EXPECT_TRUE(expected) << context << ": left behind: " << name;
  }
  return outcome;
}

TEST(HighScoreFaultSweep, EveryFailedCallKeepsTheScoreOrSaysSo) {
  FailingFileSystem files;
  std::size_t steps = 0;
  {
    Board board;
    ASSERT_TRUE(board.finishGame(files).ok());
    steps = files.calls().size();
  }
  ASSERT_GT(steps, 10u);
  const int errors[] = {EIO, ENOSPC, EROFS, EDQUOT, EACCES};
  std::map<std::string, std::map<Outcome, int>> summary;  // by failed call
  std::size_t runs = 0;
  for (auto how : {FailingFileSystem::Failing::kOnce, FailingFileSystem::Failing::kFromThereOn}) {
    for (std::size_t index = 0; index < steps; ++index) {
      for (int error : errors) {
        Board board;
        files.reset();
        files.fail(index, error, how);
        const UpdateResult result = board.finishGame(files);
        ASSERT_GT(files.calls().size(), index);
        const std::string call = callName(files.calls()[index].call);
        const std::string context =
            "call " + std::to_string(index) + " (" + call + ") failing with " +
            std::strerror(error) +
            (how == FailingFileSystem::Failing::kOnce ? ", once" : ", from there on");
        const bool removalFailed = std::any_of(
            files.calls().begin(), files.calls().end(), [](const FailingFileSystem::Seen& seen) {
              return seen.failed && seen.call == FailingFileSystem::Call::kUnlink;
            });
        ++summary[call][checkBoard(board, result, removalFailed, context)];
        ++runs;
      }
    }
  }
  // The figures for the record: how many failure points, and what each ended as.
  std::cout << steps << " file calls in one update; " << runs << " runs with one failed\n";
  for (const auto& [call, outcomes] : summary) {
    for (const auto& [outcome, count] : outcomes)
      std::cout << "  " << call << ": " << count << " " << outcomeName(outcome) << "\n";
  }
}

// A waiting score the update cannot take (another user's file it may not read, bytes that
// are not a score, a file larger than a score can be, a directory under the name) is never
// removed: it stays byte for byte, the update says so, and the game's score and the
// other waiting scores go in as ever.
TEST(WaitingScores, OnesThatCannotBeTakenStayAndAreReported) {
  struct Case {
    const char* what;
    std::function<void(const testing::TempDir&, const std::string&)> plant;
    int error;
  };
  const Case cases[] = {
      {"another user's, not readable by the door's",
       [](const testing::TempDir& dir, const std::string& name) {
         dir.write(name, "THEIRS\r\n800\r\n");
         ::chmod(dir.file(name).c_str(), 0);
         if (::geteuid() == 0)
           ::chown(dir.file(name).c_str(), testing::kBbsUser, testing::kBbsUser);
       },
       EACCES},
      {"not a score",
       [](const testing::TempDir& dir, const std::string& name) {
         dir.write(name, "THEIRS\r\nmany\r\n");
       },
       EILSEQ},
      {"larger than a score",
       [](const testing::TempDir& dir, const std::string& name) {
         dir.write(name, "THEIRS\r\n" + std::string(300, '9') + "\r\n");
       },
       EFBIG},
      {"a score of more digits than the table holds",
       [](const testing::TempDir& dir, const std::string& name) {
         dir.write(name, "THEIRS\r\n12345678901\r\n");
       },
       EILSEQ},
      {"a directory",
       [](const testing::TempDir& dir, const std::string& name) {
         std::filesystem::create_directory(dir.file(name));
       },
       EISDIR},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    ::chmod(dir.path().c_str(), 0777);  // the door's user may write it
    dir.write("VESKAR.PLR", kTwoOldScores);
    dir.write("VESKAR.PND-GOODIE", "EARLIER\r\n300\r\n");
    c.plant(dir, "VESKAR.PND-THEIRS");
    const bool isDirectory = std::filesystem::is_directory(dir.file("VESKAR.PND-THEIRS"));
    // Root reads any file: the bytes to find again afterwards.
    const bool readable = !isDirectory && (::geteuid() == 0 || c.error != EACCES);
    const std::string before = readable ? dir.read("VESKAR.PND-THEIRS") : "";
    const bool updated = testing::asUnprivileged([&] {
      const UpdateResult result = updateHighScores({.directory = dir.path(),
                                                    .name = "JOHN DOE",
                                                    .score = 500,
                                                    .ansiBulletinPath = "",
                                                    .plainBulletinPath = ""});
      return result.scoreInTable && result.pendingFaults.size() == 1 &&
             result.pendingFaults[0].file == "VESKAR.PND-THEIRS" &&
             result.pendingFaults[0].kind == PendingFault::Kind::kNotTaken &&
             result.pendingFaults[0].error == c.error;
    });
    EXPECT_TRUE(updated) << c.what;
    EXPECT_EQ(dir.read("VESKAR.PLR"),
              rebuildTable(rebuildTable(kTwoOldScores, "EARLIER", 300), "JOHN DOE", 500))
        << c.what;
    EXPECT_FALSE(dir.exists("VESKAR.PND-GOODIE")) << c.what;
    ASSERT_TRUE(dir.exists("VESKAR.PND-THEIRS")) << c.what;
    if (readable) {
      EXPECT_EQ(dir.read("VESKAR.PND-THEIRS"), before) << c.what;
    }
  }
}

}  // namespace
}  // namespace quorvan
