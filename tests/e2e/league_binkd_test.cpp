// Three boards of a league linked by binkd on loopback, run as their sysops run them: a
// hub answering calls and two members calling it. Games finished on both members (and on
// the hub) reach every board's standings through quorvan-league's export and import
// around the members' calls, round after round. A board claiming a member's address
// without the link's password delivers nothing: binkd refuses the session, so nothing of
// it reaches the hub's inbound or the standings.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "league/league_spool.h"
#include "tests/e2e/binkd_nodes.h"
#include "tests/support/rig.h"

namespace quorvan::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHubAddress = "77:1/1";
constexpr const char* kEastAddress = "77:1/2";
constexpr const char* kWestAddress = "77:1/3";
// BSO names a node's flow file by its net and node in hex.
constexpr const char* kToHub = "00010001.flo";
constexpr const char* kToEast = "00010002.flo";
constexpr const char* kToWest = "00010003.flo";
constexpr std::int64_t kFinished = 1797292800;  // when the first games ended

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    result.push_back(line);
  return result;
}

std::vector<std::string> filesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A flow file's lines each attach a file in the same outbound, to be deleted once sent.
void expectAttachments(const BinkdNode& board, const std::string& flow) {
  const std::string path = board.outbound() + "/" + flow;
  ASSERT_TRUE(fs::exists(path)) << board.name << " has no " << flow;
  const std::vector<std::string> attached = lines(readFile(path));
  EXPECT_FALSE(attached.empty()) << flow;
  for (const std::string& line : attached) {
    ASSERT_GT(line.size(), 2u) << line;
    EXPECT_EQ(line.substr(0, 2), "^/") << line;
    const fs::path packet = line.substr(1);
    EXPECT_EQ(packet.parent_path(), fs::path(board.outbound())) << line;
    EXPECT_TRUE(fs::is_regular_file(packet)) << line;
  }
}

constexpr const char* kFirstSeason = "Loopback League, season 1";

// The standings' title (the league and its season), then every caller on a place of its
// own, with the board the game was played on.
void expectPlaces(const std::string& standings, const std::string& title,
                  const std::vector<std::pair<std::string, std::string>>& expected) {
  const std::vector<std::string> shown = lines(standings);
  ASSERT_EQ(shown.size(), expected.size() + 1) << standings;
  EXPECT_EQ(shown[0], title);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NE(shown[i + 1].find(expected[i].first), std::string::npos) << shown[i + 1];
    EXPECT_NE(shown[i + 1].find(expected[i].second), std::string::npos) << shown[i + 1];
  }
}

class LeagueOverBinkd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (binkdProgram().empty())
      GTEST_SKIP() << "binkd is not installed (Debian package binkd)";
    network_ = std::make_unique<BinkdNetwork>(root_.path(), "quorvan", 77);
    hub_ = &network_->addNode("hub", kHubAddress);
    east_ = &network_->addNode("east", kEastAddress);
    west_ = &network_->addNode("west", kWestAddress);
    network_->link("east", "hub", "EastSecret1");
    network_->link("west", "hub", "WestSecret2");
    writeLeagueConfig(*hub_, "Harbour Hub", std::string(kEastAddress) + " " + kWestAddress,
                      "board = " + std::string(kEastAddress) +
                          " East Board\nboard = " + kWestAddress + " West Board\n");
    writeLeagueConfig(*east_, "East Board");
    writeLeagueConfig(*west_, "West Board");
    ASSERT_TRUE(network_->startHub("hub")) << network_->problem() << '\n' << network_->logs();
  }

  void TearDown() override {
    if (network_) {
      EXPECT_TRUE(network_->stopHub()) << "the hub's binkd did not end on SIGTERM";
    }
  }

  // The hub's roster: its members, and the names their games are shown under.
  static void writeLeagueConfig(const BinkdNode& board, const std::string& bbs,
                                const std::string& members = "", const std::string& names = "") {
    std::ofstream out(board.data() + "/league.cfg");
    out << "# the loopback league\nleague = Loopback League\naddress = " << board.address
        << "\nbbs = " << bbs << "\nhub = " << kHubAddress << "\noutbound = " << board.outbound()
        << "\ninbound = " << board.inbound() << "\nbulletin_plain = " << board.data()
        << "/LEAGUE.TXT\n";
    if (!members.empty())
      out << "members = " << members << '\n' << names;
  }

  static Finished league(const BinkdNode& board, const std::string& command) {
    return runBinary(QUORVAN_LEAGUE_BINARY, board.data(), {command},
                     {{"QUORVAN_DATA", board.data()}});
  }

  // One round as the boards' timers and binkd make it: the members export and call the
  // hub, the hub imports and exports, the members call again and import the packets the
  // hub sent each (after a season change, the ended season's final standings as well).
  void exchange(std::size_t standingsPackets = 1) {
    for (const BinkdNode* member : {east_, west_}) {
      Finished exported = league(*member, "export");
      ASSERT_EQ(exitCode(exported), 0) << member->name << ": " << exported.err;
      expectAttachments(*member, kToHub);
      call(*member);
      // binkd sent what was attached, and deleted it and the flow file.
      EXPECT_FALSE(fs::exists(member->outbound() + "/" + kToHub)) << network_->logs();
    }
    EXPECT_EQ(filesIn(hub_->inbound()).size(), 2u) << network_->logs();
    EXPECT_TRUE(filesIn(hub_->unsecureInbound()).empty()) << network_->logs();

    Finished imported = league(*hub_, "import");
    ASSERT_EQ(exitCode(imported), 0) << imported.err;
    EXPECT_TRUE(filesIn(hub_->inbound()).empty());
    Finished sent = league(*hub_, "export");
    ASSERT_EQ(exitCode(sent), 0) << sent.err;
    expectAttachments(*hub_, kToEast);
    expectAttachments(*hub_, kToWest);

    for (const BinkdNode* member : {east_, west_}) {
      call(*member);
      EXPECT_EQ(filesIn(member->inbound()).size(), standingsPackets) << network_->logs();
      Finished taken = league(*member, "import");
      ASSERT_EQ(exitCode(taken), 0) << member->name << ": " << taken.err;
      EXPECT_TRUE(filesIn(member->inbound()).empty()) << member->name;
    }
  }

  void call(const BinkdNode& caller) {
    Finished call = network_->poll(caller.name);
    ASSERT_EQ(exitCode(call), 0) << caller.name << ": " << call.err << '\n' << network_->logs();
  }

  // The hub's standings, once every board shows the same, with the same bulletin.
  std::string agreedStandings() {
    Finished atHub = league(*hub_, "standings");
    EXPECT_EQ(exitCode(atHub), 0) << atHub.err;
    for (const BinkdNode* member : {east_, west_}) {
      Finished shown = league(*member, "standings");
      EXPECT_EQ(exitCode(shown), 0) << member->name << ": " << shown.err;
      EXPECT_EQ(shown.out, atHub.out) << member->name;
      EXPECT_EQ(readFile(member->data() + "/LEAGUE.TXT"), readFile(hub_->data() + "/LEAGUE.TXT"))
          << member->name;
    }
    return atHub.out;
  }

  testing::TempDir root_;
  std::unique_ptr<BinkdNetwork> network_;
  const BinkdNode* hub_ = nullptr;
  const BinkdNode* east_ = nullptr;
  const BinkdNode* west_ = nullptr;
};

TEST_F(LeagueOverBinkd, GamesOnBothMembersReachEveryBoardsStandings) {
  ASSERT_EQ(recordLeagueGame(east_->data(), "ALICE", 4300, kFinished), 0);
  ASSERT_EQ(recordLeagueGame(west_->data(), "BOB", 5200, kFinished + 60), 0);
  ASSERT_EQ(recordLeagueGame(hub_->data(), "CAROL", 3100, kFinished + 120), 0);
  ASSERT_NO_FATAL_FAILURE(exchange());
  const std::string standings = agreedStandings();
  expectPlaces(standings, kFirstSeason,
               {{"BOB", "West Board"}, {"ALICE", "East Board"}, {"CAROL", "Harbour Hub"}});
  const std::string bulletin = readFile(east_->data() + "/LEAGUE.TXT");
  for (const char* shown : {"ALICE", "BOB", "CAROL", "East Board", "West Board"})
    EXPECT_NE(bulletin.find(shown), std::string::npos) << shown << " in\n" << bulletin;
}

// The second round carries only the games finished since the first: a caller's better game
// replaces the one before it, a new caller joins, and no game counts twice.
TEST_F(LeagueOverBinkd, LaterRoundsCarryOnlyTheNewGames) {
  ASSERT_EQ(recordLeagueGame(east_->data(), "ALICE", 4300, kFinished), 0);
  ASSERT_EQ(recordLeagueGame(west_->data(), "BOB", 5200, kFinished + 60), 0);
  ASSERT_NO_FATAL_FAILURE(exchange());
  expectPlaces(agreedStandings(), kFirstSeason, {{"BOB", "West Board"}, {"ALICE", "East Board"}});

  ASSERT_EQ(recordLeagueGame(east_->data(), "ALICE", 6100, kFinished + 3600), 0);
  ASSERT_EQ(recordLeagueGame(west_->data(), "DAVE", 800, kFinished + 3660), 0);
  ASSERT_NO_FATAL_FAILURE(exchange());
  const std::string standings = agreedStandings();
  expectPlaces(standings, kFirstSeason,
               {{"ALICE", "East Board"}, {"BOB", "West Board"}, {"DAVE", "West Board"}});
  EXPECT_NE(lines(standings)[1].find("6100"), std::string::npos) << standings;
  EXPECT_EQ(standings.find("4300"), std::string::npos) << standings;
}

// The hub's sysop ends the season: every board keeps the final standings in the same
// bulletin named after the season and shows the new season's; a game played before the
// change and sent after it counts in the season it was played in.
TEST_F(LeagueOverBinkd, ASeasonChangeReachesEveryBoard) {
  ASSERT_EQ(recordLeagueGame(east_->data(), "ALICE", 4300, kFinished), 0);
  ASSERT_EQ(recordLeagueGame(west_->data(), "BOB", 5200, kFinished + 60), 0);
  ASSERT_NO_FATAL_FAILURE(exchange());
  agreedStandings();

  const Finished refused = runBinary(QUORVAN_LEAGUE_BINARY, east_->data(), {"new-season"},
                                     {{"QUORVAN_DATA", east_->data()}});
  EXPECT_EQ(exitCode(refused), 1);
  EXPECT_NE(refused.err.find("new-season is run at the hub"), std::string::npos) << refused.err;
  const Finished change = runBinary(QUORVAN_LEAGUE_BINARY, hub_->data(),
                                    {"new-season", "Spring Cup"}, {{"QUORVAN_DATA", hub_->data()}});
  ASSERT_EQ(exitCode(change), 0) << change.err;
  EXPECT_NE(change.out.find("season 1 ended"), std::string::npos) << change.out;
  EXPECT_NE(change.out.find("season 2 (Spring Cup) began"), std::string::npos) << change.out;

  // DAVE's game ended before the change; CAROL's after it.
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  ASSERT_EQ(recordLeagueGame(west_->data(), "DAVE", 9000, now - 3600), 0);
  ASSERT_EQ(recordLeagueGame(east_->data(), "CAROL", 700, now + 60), 0);
  ASSERT_NO_FATAL_FAILURE(exchange(2));
  expectPlaces(agreedStandings(), "Loopback League, season 2 (Spring Cup)",
               {{"CAROL", "East Board"}});
  const std::string ended = readFile(hub_->data() + "/LEAGUE-1.TXT");
  for (const char* shown : {"DAVE", "BOB", "ALICE"})
    EXPECT_NE(ended.find(shown), std::string::npos) << shown << " in\n" << ended;
  for (const BinkdNode* member : {east_, west_})
    EXPECT_EQ(readFile(member->data() + "/LEAGUE-1.TXT"), ended) << member->name;
}

// A board that knows a member's address but not the link's password: binkd refuses its
// session, its packet stays in its own outbound, and the standings never show its game.
TEST_F(LeagueOverBinkd, AnImpostorWithoutTheLinksPasswordDeliversNothing) {
  const BinkdNode& impostor = network_->addNode("impostor", kEastAddress);
  network_->linkOneWay("impostor", "hub", "Guessed");
  writeLeagueConfig(impostor, "East Board");
  ASSERT_EQ(recordLeagueGame(impostor.data(), "MALLORY", 99999, kFinished), 0);
  ASSERT_EQ(recordLeagueGame(west_->data(), "BOB", 5200, kFinished + 60), 0);

  Finished exported = league(impostor, "export");
  ASSERT_EQ(exitCode(exported), 0) << exported.err;
  expectAttachments(impostor, kToHub);
  ASSERT_NO_FATAL_FAILURE(call(impostor));
  EXPECT_TRUE(fs::exists(impostor.outbound() + "/" + kToHub)) << network_->logs();
  EXPECT_TRUE(filesIn(hub_->inbound()).empty()) << network_->logs();
  EXPECT_TRUE(filesIn(hub_->unsecureInbound()).empty()) << network_->logs();
  EXPECT_NE(readFile(hub_->log()).find("Bad password"), std::string::npos) << network_->logs();

  ASSERT_EQ(exitCode(league(*west_, "export")), 0);
  ASSERT_NO_FATAL_FAILURE(call(*west_));
  ASSERT_EQ(exitCode(league(*hub_, "import")), 0);
  Finished atHub = league(*hub_, "standings");
  ASSERT_EQ(exitCode(atHub), 0) << atHub.err;
  expectPlaces(atHub.out, kFirstSeason, {{"BOB", "West Board"}});
}

}  // namespace
}  // namespace quorvan::e2e
