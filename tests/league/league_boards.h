#pragma once
// Boards of one league in temporary directories, each with its data directory, its
// mailer's outbound and its secure inbound, and the mailer's part played by hand: what a
// board's flow files name is copied into the addressee's inbound and removed, as the
// mailer does after a session.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "league/bso_flow.h"
#include "league/league_config.h"
#include "league/league_exchange.h"
#include "league/league_files.h"
#include "league/league_packet.h"
#include "league/league_standings.h"
#include "tests/support/rig.h"

namespace quorvan::testing {

// The moment the league tests take as now (seconds since the epoch).
constexpr std::int64_t kNow = 1765000000;

struct Board {
  FtnAddress address;
  std::string name;
  TempDir data, outbound, inbound;

  std::string data_path() const { return data.path(); }
  std::string config(const FtnAddress& hub, const std::vector<FtnAddress>& members) const {
    std::string text = "league = Test League\nbbs = " + name + "\naddress = " + address.text() +
                       "\nhub = " + hub.text() + "\noutbound = " + outbound.path() +
                       "\ninbound = " + inbound.path() + "\nbulletin_ansi = " + data.path() +
                       "/LEAGUE.ANS\nbulletin_plain = " + data.path() + "/LEAGUE.TXT\n";
    if (!members.empty()) {
      text += "members =";
      for (const FtnAddress& member : members)
        text += " " + member.text();
      text += "\n";
    }
    return text;
  }
  // The name of this board's packet `serial`, in the generation of its spool.
  std::string packet(std::uint64_t serial) const {
    return packetFileName(address, loadSpool(data.path()).state.generation, serial);
  }
  // The lines of the flow file for `to`, "" for none.
  std::string flow(const FtnAddress& to) const {
    return outbound.exists(bsoBaseName(to) + ".flo") ? outbound.read(bsoBaseName(to) + ".flo") : "";
  }
};

// One hub (2:5020/1) and its members (2:5020/2, /3, ...).
class League {
 public:
  explicit League(int members) {
    boards_.reserve(static_cast<std::size_t>(members) + 1);
    for (int i = 0; i <= members; ++i) {
      auto& board = boards_.emplace_back(std::make_unique<Board>());
      board->address = {2, 5020, static_cast<unsigned>(i + 1)};
      board->name = i == 0 ? "The Hub" : "Member " + std::to_string(i);
    }
    std::vector<FtnAddress> members_;
    for (int i = 1; i <= members; ++i)
      members_.push_back(boards_[static_cast<std::size_t>(i)]->address);
    for (std::size_t i = 0; i < boards_.size(); ++i)
      boards_[i]->data.write(
          kLeagueConfigName,
          boards_[i]->config(hub().address, i == 0 ? members_ : std::vector<FtnAddress>{}));
    // The hub's roster names its members.
    std::string names;
    for (std::size_t i = 1; i < boards_.size(); ++i)
      names += "board = " + boards_[i]->address.text() + " " + boards_[i]->name + "\n";
    hub().data.write(kLeagueConfigName, hub().data.read(kLeagueConfigName) + names);
  }
  Board& hub() { return *boards_[0]; }
  Board& member(int i) { return *boards_[static_cast<std::size_t>(i)]; }

  // The mailer's session between `from` and `to`: every file named in `from`'s flow file
  // for `to` lands in `to`'s inbound; the sent files and the flow file go. The names
  // delivered, in order.
  std::vector<std::string> deliver(Board& from, Board& to) {
    std::vector<std::string> names;
    std::istringstream lines(from.flow(to.address));
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] != '^')
        continue;
      const std::filesystem::path file = line.substr(1);
      std::filesystem::copy_file(file, to.inbound.path() / file.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
      std::filesystem::remove(file);
      names.push_back(file.filename().string());
    }
    std::filesystem::remove(from.outbound.file(bsoBaseName(to.address) + ".flo"));
    return names;
  }

 private:
  std::vector<std::unique_ptr<Board>> boards_;
};

// The board's settings, which the tests expect to be sound.
inline LeagueConfig settings(const Board& board) {
  LeagueConfigRead read = readLeagueConfig(board.data_path());
  EXPECT_EQ(read.state, LeagueConfigRead::State::kOk) << read.key << " " << read.problem;
  return read.config;
}

// The board's export and import, which the tests expect to succeed.
inline ExchangeResult exported(const Board& board) {
  ExchangeResult result = exportLeague(settings(board), board.data_path());
  EXPECT_TRUE(result.ok) << result.problem;
  return result;
}

inline ExchangeResult imported(const Board& board, std::int64_t now = kNow) {
  ExchangeResult result = importLeague(settings(board), board.data_path(), now);
  EXPECT_TRUE(result.ok) << result.problem;
  return result;
}

// The board's standings, one "score NAME" line a place (listingWithBoards: "score NAME @
// board").
inline std::vector<std::string> listing(const Board& board) {
  std::vector<std::string> out;
  for (const StandingsEntry& entry : readLeagueStandings(board.data_path()))
    out.push_back(std::to_string(entry.score) + " " + entry.name);
  return out;
}

inline std::vector<std::string> listingWithBoards(const Board& board) {
  std::vector<std::string> out;
  for (const StandingsEntry& entry : readLeagueStandings(board.data_path()))
    out.push_back(std::to_string(entry.score) + " " + entry.name + " @ " + entry.board);
  return out;
}

}  // namespace quorvan::testing
