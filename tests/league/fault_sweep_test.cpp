// Every file call of the league's steps failed in turn, as a disk fails (once, and from
// there on): the door's record of a game, a member's export and the hub's import. After
// the fault, and a run that meets none, every game recorded is in the hub's standings
// once; a game the door could not record is told as such; a good packet is never moved
// aside for a fault.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "league/bso_flow.h"
#include "league/league_exchange.h"
#include "league/league_files.h"
#include "league/league_spool.h"
#include "league/league_standings.h"
#include "testing/failing_file_system.h"
#include "tests/league/league_boards.h"

namespace quorvan {
namespace {

using testing::Board;
using testing::FailingFileSystem;

using testing::kNow;

// The number of file calls `step` makes on a league of its own when nothing fails.
std::size_t callsOf(const std::function<void(testing::League&, FileSystem&)>& prepare,
                    const std::function<void(testing::League&, FileSystem&)>& step) {
  testing::League league(1);
  FailingFileSystem files;
  prepare(league, machineFiles());
  step(league, files);
  return files.calls().size();
}

// Runs `check` once for every call of `step` failed in turn, once and from there on.
void sweep(const std::function<void(testing::League&, FileSystem&)>& prepare,
           const std::function<void(testing::League&, FileSystem&)>& step,
           const std::function<void(testing::League&, const std::string&)>& check) {
  const std::size_t steps = callsOf(prepare, step);
  ASSERT_GT(steps, 0u);
  // Each error a disk gives, failing once (a passing fault) and from there on (a disk that
  // filled up, went read-only or lost its permissions stays so).
  std::vector<std::pair<FailingFileSystem::Failing, int>> faults;
  for (auto how : {FailingFileSystem::Failing::kOnce, FailingFileSystem::Failing::kFromThereOn}) {
    for (int error : {EIO, ENOSPC, EROFS, EDQUOT, EACCES})
      faults.emplace_back(how, error);
  }
  std::cout << steps << " file calls, " << steps * faults.size() << " runs with one failed\n";
  for (const auto& [how, error] : faults) {
    for (std::size_t index = 0; index < steps; ++index) {
      testing::League league(1);
      prepare(league, machineFiles());
      FailingFileSystem files;
      files.fail(index, error, how);
      step(league, files);
      const std::string what =
          "call " + std::to_string(index) + " (" +
          (files.calls().size() > index ? callName(files.calls()[index].call) : "?") + ") " +
          (how == FailingFileSystem::Failing::kOnce ? "once" : "from there on") + ", errno " +
          std::to_string(error);
      check(league, what);
    }
  }
}

void recordThree(testing::League& league, FileSystem& files) {
  const std::string data = league.member(1).data_path();
  ASSERT_TRUE(recordGameInLeague(data, "ANN", 100, kNow, files).ok());
  ASSERT_TRUE(recordGameInLeague(data, "BOB", 200, kNow, files).ok());
  ASSERT_TRUE(recordGameInLeague(data, "CAT", 300, kNow, files).ok());
}

// The member's export with nothing failing, the mailer's session, and the hub's import.
void deliverAll(testing::League& league) {
  Board& one = league.member(1);
  // A busy file our own failed run could not remove: the mailer removes it once old.
  std::filesystem::remove(one.outbound.file(bsoBaseName(league.hub().address) + ".bsy"));
  ExchangeResult sent = exportLeague(settings(one), one.data_path());
  EXPECT_TRUE(sent.ok) << sent.problem;
  league.deliver(one, league.hub());
  ExchangeResult taken = importLeague(settings(league.hub()), league.hub().data_path(), kNow);
  EXPECT_TRUE(taken.ok) << taken.problem;
}

const std::vector<std::string> kAllThree{"300 CAT", "200 BOB", "100 ANN"};

TEST(LeagueFaultSweep, TheDoorsRecordIsWholeOrToldAsNotMade) {
  sweep([](testing::League&, FileSystem&) {},
        [](testing::League& league, FileSystem& files) {
          const std::string data = league.member(1).data_path();
          ASSERT_TRUE(recordGameInLeague(data, "ANN", 100, kNow).ok());
          const LeagueRecord record = recordGameInLeague(data, "BOB", 200, kNow, files);
          if (!record.ok())
            league.member(1).data.write("BOB.FAILED", record.problem);
        },
        [](testing::League& league, const std::string& what) {
          Board& one = league.member(1);
          Loaded<Spool> spool = loadSpool(one.data_path());
          ASSERT_TRUE(spool.ok()) << what;
          const bool told = one.data.exists("BOB.FAILED");
          EXPECT_EQ(spool.state.games.size(), told ? 1u : 2u) << what;
          if (told) {
            EXPECT_NE(one.data.read("BOB.FAILED").find("the game of BOB (200 points)"),
                      std::string::npos)
                << what;
            std::filesystem::remove(one.data.file("BOB.FAILED"));
          }
          deliverAll(league);
          const std::vector<std::string> expected =
              told ? std::vector<std::string>{"100 ANN"}
                   : std::vector<std::string>{"200 BOB", "100 ANN"};
          EXPECT_EQ(listing(league.hub()), expected) << what;
        });
}

TEST(LeagueFaultSweep, AMembersExportLosesNoGame) {
  sweep(
      recordThree,
      [](testing::League& league, FileSystem& files) {
        Board& one = league.member(1);
        exportLeague(settings(one), one.data_path(), files);
      },
      [](testing::League& league, const std::string& what) {
        deliverAll(league);
        EXPECT_EQ(listing(league.hub()), kAllThree) << what;
        EXPECT_TRUE(loadSpool(league.member(1).data_path()).state.games.empty()) << what;
      });
}

TEST(LeagueFaultSweep, TheHubsImportLosesNoGameAndSetsNoGoodPacketAside) {
  sweep(
      [](testing::League& league, FileSystem& files) {
        recordThree(league, files);
        Board& one = league.member(1);
        ASSERT_TRUE(exportLeague(settings(one), one.data_path()).ok);
        league.deliver(one, league.hub());
      },
      [](testing::League& league, FileSystem& files) {
        Board& hub = league.hub();
        importLeague(settings(hub), hub.data_path(), kNow, files);
      },
      [](testing::League& league, const std::string& what) {
        Board& hub = league.hub();
        ExchangeResult again = importLeague(settings(hub), hub.data_path(), kNow);
        EXPECT_TRUE(again.ok) << what << ": " << again.problem;
        EXPECT_EQ(listing(hub), kAllThree) << what;
        EXPECT_TRUE(std::filesystem::is_empty(hub.inbound.path())) << what;
        EXPECT_FALSE(hub.data.exists(kBadPacketsName)) << what;
      });
}

}  // namespace
}  // namespace quorvan
