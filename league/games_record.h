#pragma once
// The games a board passed on, kept so its sysop can answer "did my caller's game
// arrive?": at the hub the games it merged (from its members' packets and its own
// spool), at a member the games it sent to the hub. One file each in the data directory,
// CR LF text replaced whole for the group (league/group_files.h), holding the newest
// kMaxRecordedGames. A line that is not a record is skipped when the file is read and
// dropped when it is next written: the record is a report, the standings do not hang on it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "league/league_config.h"
#include "league/league_packet.h"
#include "platform/file_system.h"

namespace quorvan {

// The hub's games merged, and a member's games sent.
inline constexpr const char* kMergedGamesFileName = "LEAGUE.MRG";
inline constexpr const char* kSentGamesFileName = "LEAGUE.SNT";
// Each record keeps at most this many games; the oldest go first.
inline constexpr std::size_t kMaxRecordedGames = 10000;

enum class GamesRecordKind { kMerged, kSent };

struct RecordedGame {
  std::int64_t passed = 0;  // when the hub merged it, or the member sent it
  std::int64_t finished = 0;
  long long score = 0;
  FtnAddress address;  // the board it was played on
  // The packet that carried it, shown escaped; "" for a game the hub merged from its own
  // spool.
  std::string packet;
  std::string caller;  // cleaned as the league cleans names
  bool operator==(const RecordedGame&) const = default;
};

// The record of `game`, passed on at `passed` in the packet of the file `packetName`
// ("" for none). The packet's name may be anyone's choice: it is kept escaped.
RecordedGame recordedGame(const LeagueGame& game, std::int64_t passed, std::string_view packetName);

struct GamesRecord {
  std::vector<RecordedGame> games;  // oldest first
  std::size_t damagedLines = 0;     // lines that were not records, skipped
  int error = 0;                    // errno when the file could not be read
};

const char* gamesRecordFileName(GamesRecordKind kind);
std::string formatGamesRecord(GamesRecordKind kind, const std::vector<RecordedGame>& games);
GamesRecord parseGamesRecord(GamesRecordKind kind, std::string_view text);
// The record in `dataDirectory`; an absent file is an empty record.
GamesRecord readGamesRecord(const std::string& dataDirectory, GamesRecordKind kind,
                            FileSystem& files = machineFiles());
// `games` join the record, the newest kMaxRecordedGames kept; 0 or the errno of the
// failure (a record that cannot be read is not replaced).
int addToGamesRecord(const std::string& dataDirectory, GamesRecordKind kind,
                     const std::vector<RecordedGame>& games, FileSystem& files = machineFiles());

}  // namespace quorvan
