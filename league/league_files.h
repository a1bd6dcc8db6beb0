#pragma once
// The league's files in the data directory, which every node's user shares (one group):
//   LEAGUE.SPL  the spool: games finished here and not yet sent, with the spool's
//               generation (drawn when the spool is made) and this board's next game
//               serial and packet serial in it
//   LEAGUE.STD  the standings of the season under way, and what the hub has merged (to
//               ignore replays)
//   LEAGUE.END  the same of the season that ended last: its final standings
//   LEAGUE.LCK  the lock every change of the two above is made under
//   LEAGUE.LOG  one line per packet import looked at, appended
//   LEAGUE.BAD/ packets import refused, moved aside
// Both data files are CR LF text, replaced whole for the group (league/group_files.h),
// read bounded.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/generation.h"
#include "league/league_packet.h"
#include "league/season.h"
#include "league/seen_games.h"
#include "platform/descriptor.h"
#include "platform/file_system.h"

namespace quorvan {

inline constexpr const char* kSpoolFileName = "LEAGUE.SPL";
inline constexpr const char* kStandingsFileName = "LEAGUE.STD";
inline constexpr const char* kEndedSeasonFileName = "LEAGUE.END";
inline constexpr const char* kLeagueLockName = "LEAGUE.LCK";
inline constexpr const char* kLeagueLogName = "LEAGUE.LOG";
inline constexpr const char* kBadPacketsName = "LEAGUE.BAD";
// The spool keeps at most this many games; the oldest go first.
inline constexpr std::size_t kMaxSpooled = 10000;

// `name` in the data directory ("" = the working directory).
std::string leaguePath(const std::string& dataDirectory, const std::string& name);

struct SpooledGame {
  std::uint64_t serial = 0;
  std::int64_t time = 0;
  long long score = 0;
  std::string name;
  bool operator==(const SpooledGame&) const = default;
};

struct Spool {
  Generation generation;           // drawn when the spool is made
  std::uint64_t nextGame = 1;      // this board's serial for its next game
  std::uint64_t nextPacket = 1;    // this board's serial for its next packet
  std::vector<SpooledGame> games;  // oldest first
};

struct StandingsState {
  // The hub: how often its standings changed; a member: the serial of the hub's packet
  // that the standings are.
  std::uint64_t version = 0;
  // The season the standings are of.
  Season season;
  // The hub: the version it last sent to each member, by address.
  std::map<std::string, std::uint64_t> sent;
  std::vector<LeagueGame> entries;        // best first, at most kMaxStandings
  std::map<std::string, SeenGames> seen;  // the hub: by board address
  // A member: the generation of the hub's spool the standings came in, and the hub's
  // generations before it, most recent last, whose packets are out of date.
  std::optional<Generation> hubGeneration;
  std::vector<Generation> pastHubGenerations;
};
// The most past generations of the hub a member remembers.
inline constexpr std::size_t kMaxPastHubGenerations = 8;

// A file read: its state, or why not. An absent file reads as a fresh state.
template <typename State>
struct Loaded {
  State state;
  int error = 0;         // errno when it could not be read
  bool damaged = false;  // read but not a file of its kind
  bool absent = false;   // there was no file: the state is a fresh one
  bool ok() const { return error == 0 && !damaged; }
};

// An empty spool of a new generation.
Spool newSpool();
std::string formatSpool(const Spool& spool);
// Also reads the spool of the format before generations, giving it a new generation.
bool parseSpool(std::string_view text, Spool& spool);
Loaded<Spool> loadSpool(const std::string& dataDirectory, FileSystem& files = machineFiles());
int storeSpool(const std::string& dataDirectory, const Spool& spool,
               FileSystem& files = machineFiles());

std::string formatStandings(const StandingsState& state);
// Also reads the standings of the format before generations: their games count as of
// generation 0, and what the hub had merged of them is forgotten.
bool parseStandings(std::string_view text, StandingsState& state);
Loaded<StandingsState> loadStandings(const std::string& dataDirectory,
                                     FileSystem& files = machineFiles());
int storeStandings(const std::string& dataDirectory, const StandingsState& state,
                   FileSystem& files = machineFiles());
// The season that ended last, in LEAGUE.END (the standings' form); absent before the first
// season ends.
Loaded<StandingsState> loadEndedSeason(const std::string& dataDirectory,
                                       FileSystem& files = machineFiles());
int storeEndedSeason(const std::string& dataDirectory, const StandingsState& state,
                     FileSystem& files = machineFiles());

// The games not seen before join the hub's standings: each is marked seen, and the best
// game of each caller of each board is kept, the best kMaxStandings in all. The number of
// games not seen before (added to `fresh` when given); the version goes up when the
// entries changed.
std::size_t mergeGames(StandingsState& state, const std::vector<LeagueGame>& games,
                       std::vector<LeagueGame>* fresh = nullptr);

// Takes the league's lock, waiting for it up to `limit`; the descriptor that holds it, or
// an invalid one with `error` set (ETIMEDOUT when it never came free).
Descriptor lockLeague(const std::string& dataDirectory, std::chrono::milliseconds limit, int& error,
                      FileSystem& files = machineFiles());

}  // namespace quorvan
