#pragma once
// League packets (docs/league-packets.md): the text a board sends another through the
// mailer. A member sends its finished games to the hub (kind "scores", version 2); the
// hub sends the standings to every member (kind "standings", version 3: version 2 with
// the season's line).
//
// CR LF lines, printable ASCII with TAB between a record's fields:
//   QUORVAN-LEAGUE 2 | QUORVAN-LEAGUE 3
//   league <league's name>
//   kind scores | standings
//   from <sender's address>
//   to <addressee's address>
//   generation <the sender's spool generation, 16 lowercase hex digits>
//   serial <packet serial, unique per sender and generation>
//   season <number> <start> [<name>]                      (version 3 standings only)
//   count <records>
//   game TAB score TAB time TAB address TAB generation TAB serial TAB board TAB name
//                                                                       (count times)
//   crc <CRC-32 of every byte before this line, 8 lowercase hex digits>
// A game is known by the address of the board it was played on, that board's spool
// generation and its serial for it, so a game merged twice counts once, and a board whose
// spool was lost and made again never sends a game under the id of one merged before.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "league/generation.h"
#include "league/league_config.h"
#include "league/season.h"

namespace quorvan {

// Scores packets, and standings from a hub whose quorvan predates seasons.
inline constexpr std::string_view kPacketMagic = "QUORVAN-LEAGUE 2";
// Standings packets, which carry the season they are of.
inline constexpr std::string_view kSeasonPacketMagic = "QUORVAN-LEAGUE 3";
// The first line of the packets of the format before generations.
inline constexpr std::string_view kFirstVersionMagic = "QUORVAN-LEAGUE 1";
// A larger file is refused by its size, unread.
inline constexpr std::size_t kMaxPacketSize = 1024 * 1024;
// The most games one packet carries: well under the size bound at the longest lines.
inline constexpr std::size_t kMaxPacketRecords = 5000;
// The most entries the standings hold, and a standings packet carries.
inline constexpr std::size_t kMaxStandings = 100;
// The league's packets in an outbound or inbound: kPacketPrefix, the sender's zone, net,
// node, generation and the packet's serial, kPacketSuffix
// ("quorvan-league-2-5020-1-5be3a1f09c0d2e47-17.qlp").
inline constexpr std::string_view kPacketPrefix = "quorvan-league-";
inline constexpr std::string_view kPacketSuffix = ".qlp";
// Scores and times are at most this many digits.
inline constexpr std::size_t kMaxNumberDigits = 18;

enum class PacketKind { kScores, kStandings };

struct LeagueGame {
  long long score = 0;
  std::int64_t time = 0;     // when it ended, seconds since 1970 UTC
  FtnAddress address;        // the board it was played on
  Generation generation{};   // that board's spool generation (0: a game of a file from
                             // before generations)
  std::uint64_t serial = 0;  // that board's serial for it, in that generation
  std::string board;         // that board's name
  std::string name;          // the caller's name
  bool operator==(const LeagueGame&) const = default;
};

struct LeaguePacket {
  std::string league;
  PacketKind kind = PacketKind::kScores;
  FtnAddress from, to;
  Generation generation{};  // the sender's
  std::uint64_t serial = 0;
  std::vector<LeagueGame> games;
  // Standings: the season they are of (written as version 3); none in a version 2 packet.
  std::optional<Season> season{};
  bool operator==(const LeaguePacket&) const = default;
};

// A record's line without its line end, as packets and the standings file hold it:
// "game", score, time, address, generation, serial, board and name, TAB between.
std::string gameLine(const LeagueGame& game);
// The record of such a line, names cleaned; false when the line is not one.
bool parseGameLine(std::string_view line, LeagueGame& game);

// The packet's bytes: version 3 for standings of a season, else version 2.
std::string formatPacket(const LeaguePacket& packet);

struct PacketParse {
  bool ok = false;
  LeaguePacket packet;
  std::string problem;  // when not ok: what is wrong, one line
};
// The packet in `bytes`, checked for its form alone (magic, version, lines, fields,
// count, checksum); names are cleaned by leagueName. Who may send it is the import's check.
PacketParse parsePacket(std::string_view bytes);

// The file name of the packet `serial` of `generation` from `from`.
std::string packetFileName(const FtnAddress& from, Generation generation, std::uint64_t serial);
// Whether a file name in an inbound is a league packet's.
bool isPacketFileName(std::string_view name);

}  // namespace quorvan
