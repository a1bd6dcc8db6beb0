// The league across the users of one group, as the sysop's guide sets it up: the door
// runs as one user of the games group, the league's tool as another, the mailer as a
// third, each under its own umask; and the tool once run by root. Every file one of them
// makes, the others can go on with.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "league/bso_flow.h"
#include "league/league_exchange.h"
#include "league/league_files.h"
#include "league/league_spool.h"
#include "tests/league/league_boards.h"
#include "tests/support/as_user.h"

namespace quorvan {
namespace {

using testing::Board;

using testing::kNow;
// The games group, and its users besides the door's (testing::kBbsUser).
constexpr gid_t kGames = 65520;
constexpr uid_t kToolUser = 65531;
constexpr uid_t kMailerUser = 65530;
constexpr uid_t kRoot = 0;

struct stat statOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// Whether the games group may read and write the file (and search a directory).
bool sharedWithGames(const std::string& path) {
  const struct stat info = statOf(path);
  const mode_t wanted = S_ISDIR(info.st_mode) ? 0070 : 0060;
  return info.st_gid == kGames && (info.st_mode & wanted) == wanted;
}

// Runs `body` as `user` of the games group under `mask`; root runs it here.
bool as(uid_t user, mode_t mask, const std::function<bool()>& body) {
  auto masked = [&] {
    const mode_t before = ::umask(mask);
    const bool ok = body();
    ::umask(before);
    return ok;
  };
  return user == kRoot ? masked() : testing::asUserInGroup(user, kGames, masked);
}

// A directory of the games group: `mode` 2775 hands its group down, 0775 does not.
void giveToGames(const std::string& path, mode_t mode) {
  ASSERT_EQ(::chown(path.c_str(), 0, kGames), 0);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

bool exportedBy(const Board& board) {
  LeagueConfigRead read = readLeagueConfig(board.data_path());
  ExchangeResult result = exportLeague(read.config, board.data_path());
  return result.ok;
}

bool importedBy(const Board& board) {
  LeagueConfigRead read = readLeagueConfig(board.data_path());
  return importLeague(read.config, board.data_path(), kNow).ok;
}

class LeagueGroupSharing : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0)
      GTEST_SKIP() << "needs root to run the door, the tool and the mailer as users of a group";
    for (testing::Board* board : {&league_.hub(), &league_.member(1)}) {
      giveToGames(board->data_path(), 02775);
      giveToGames(board->outbound.path(), 02770);
      giveToGames(board->inbound.path(), 02770);
      ::chmod(board->data.file(kLeagueConfigName).c_str(), 0644);
    }
  }
  testing::League league_{1};
};

TEST_F(LeagueGroupSharing, TheDoorTheToolAndRootShareTheSpoolAndTheOutbound) {
  Board& one = league_.member(1);
  const std::string spool = one.data.file(kSpoolFileName);
  struct Step {
    const char* what;
    uid_t user;
    mode_t mask;
    std::function<bool()> run;
  };
  auto record = [&](const char* name) {
    return [&one, name] { return recordLeagueGame(one.data_path(), name, 100, kNow) == 0; };
  };
  auto send = [&] { return exportedBy(one); };
  const Step steps[] = {
      {"the door makes the spool, umask 022", testing::kBbsUser, 022, record("ANN")},
      {"the tool sends it, umask 022", kToolUser, 022, send},
      {"the door records into the tool's spool, umask 077", testing::kBbsUser, 077, record("BOB")},
      {"root sends it", kRoot, 022, send},
      {"the door records into root's spool", testing::kBbsUser, 022, record("CAT")},
      {"the tool sends after root", kToolUser, 027, send},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(as(step.user, step.mask, step.run)) << step.what;
    EXPECT_TRUE(sharedWithGames(spool)) << step.what;
    EXPECT_EQ(statOf(spool).st_uid, step.user) << step.what;
    for (const auto& entry : std::filesystem::directory_iterator(one.outbound.path()))
      EXPECT_TRUE(sharedWithGames(entry.path().string())) << step.what << ": " << entry.path();
  }
  EXPECT_TRUE(loadSpool(one.data_path()).state.games.empty());
  // Three packets, each read by the mailer's user through the group, which then removes
  // them and the flow file as it does once they are sent.
  const std::string flow = one.outbound.file(bsoBaseName(league_.hub().address) + ".flo");
  ASSERT_TRUE(as(kMailerUser, 022, [&] {
    std::ifstream lines(flow);
    int sent = 0;
    for (std::string line; std::getline(lines, line); ++sent) {
      if (!std::ifstream(line.substr(1)).good() || ::unlink(line.substr(1).c_str()) != 0)
        return false;
    }
    return sent == 3 && ::unlink(flow.c_str()) == 0;
  }));
}

TEST_F(LeagueGroupSharing, RootsImportLeavesTheLogAndTheRefusedPacketsToTheGroup) {
  Board& hub = league_.hub();
  // Without a group handed down, root's new files still take the directory's.
  giveToGames(hub.data_path(), 0775);
  hub.inbound.write("quorvan-league-2-5020-2-1.qlp", "not a packet");
  ASSERT_TRUE(as(kRoot, 077, [&] { return importedBy(hub); }));
  for (const char* name : {kLeagueLogName, kBadPacketsName, "LEAGUE.TXT"})
    EXPECT_TRUE(sharedWithGames(hub.data.file(name))) << name;
  // The tool goes on after root: another refused packet is logged and moved aside.
  hub.inbound.write("quorvan-league-2-5020-2-2.qlp", "not a packet either");
  ::chown(hub.inbound.file("quorvan-league-2-5020-2-2.qlp").c_str(), kToolUser, kGames);
  ASSERT_TRUE(as(kToolUser, 022, [&] { return importedBy(hub); }));
  EXPECT_TRUE(std::filesystem::is_empty(hub.inbound.path()));
  EXPECT_NE(hub.data.read(kLeagueLogName).find("quorvan-league-2-5020-2-2.qlp refused"),
            std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(hub.data.file(kBadPacketsName)),
                          std::filesystem::directory_iterator()),
            2);
}

}  // namespace
}  // namespace quorvan
