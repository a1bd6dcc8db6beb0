#pragma once
// league.cfg: the settings of the league across boards, read from the data directory.
// Without the file nothing of the league runs; a malformed file is reported with its line
// and key, and nothing is sent or changed.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvan {

struct FtnAddress {
  unsigned zone = 0, net = 0, node = 0;
  std::string text() const;  // "2:5020/1"
  bool operator==(const FtnAddress&) const = default;
};
std::optional<FtnAddress> parseFtnAddress(std::string_view text);

inline constexpr const char* kLeagueConfigName = "league.cfg";

struct LeagueConfig {
  std::string league;
  FtnAddress address;
  std::string bbs;
  FtnAddress hub;
  std::string outbound, inbound;
  std::vector<FtnAddress> members;
  // The hub: the names the roster gives members ("board = 2:5020/2 Member One").
  std::vector<std::pair<FtnAddress, std::string>> boardNames;
  std::string bulletinAnsi, bulletinPlain;  // "" = not written
  // How long a refused packet is kept in LEAGUE.BAD before an import removes it.
  int badDays = kDefaultBadDays;
  static constexpr int kDefaultBadDays = 30;
  static constexpr int kMostBadDays = 3650;
  bool isHub() const { return address == hub; }
  // The name the games of the board at `board` are shown under: this board's own name,
  // the roster's name for a member, else the member's address. Never a name a member
  // chose for itself.
  std::string boardName(const FtnAddress& board) const;
};

struct LeagueConfigRead {
  enum class State { kAbsent, kOk, kMalformed };
  State state = State::kAbsent;
  LeagueConfig config;
  int line = 0;         // kMalformed: the line (1-based; 0 = the file as a whole)
  std::string key;      // kMalformed: the key at fault ("" if none)
  std::string problem;  // kMalformed: what is wrong, one line
};

// league.cfg in `dataDirectory` ("" = the working directory).
LeagueConfigRead readLeagueConfig(const std::string& dataDirectory);
// What is wrong with the settings read, one line naming the file, the line and the key
// ("/var/games/quorvan/league.cfg line 7: colour is not a setting of league.cfg").
std::string leagueConfigFault(const LeagueConfigRead& read, const std::string& dataDirectory);

}  // namespace quorvan
