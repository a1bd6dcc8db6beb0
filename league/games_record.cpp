#include "league/games_record.h"

#include <cerrno>

#include "league/league_files.h"
#include "league/league_text.h"
#include "platform/files.h"

namespace quorvan {

namespace {

constexpr std::string_view kMergedMagic = "QUORVAN-LEAGUE-MERGED 1";
constexpr std::string_view kSentMagic = "QUORVAN-LEAGUE-SENT 1";
constexpr const char* kLineEnd = "\r\n";
// What stands for no packet (a game the hub merged from its own spool).
constexpr std::string_view kNoPacket = "-";
// A packet's name is kept to this length: the league's own are well under it, and a name
// someone chose longer cannot swell the record.
constexpr std::size_t kMaxPacketNameShown = 100;
// Far more than the bounded record fills (its longest lines are some 230 bytes).
constexpr std::size_t kMaxRecordSize = 4 * 1024 * 1024;

std::string_view magicOf(GamesRecordKind kind) {
  return kind == GamesRecordKind::kMerged ? kMergedMagic : kSentMagic;
}

bool parseRecordLine(std::string_view line, RecordedGame& game) {
  const std::vector<std::string_view> fields = splitAt(line, '\t');
  if (fields.size() != 7 || fields[0] != "game")
    return false;
  auto passed = parseDigits(fields[1]);
  auto finished = parseDigits(fields[2]);
  auto score = parseDigits(fields[3]);
  auto address = parseFtnAddress(fields[4]);
  const std::string_view packet = fields[5];
  const std::string_view caller = fields[6];
  const bool packetSound =
      packet == kNoPacket || (packet.size() <= kMaxPacketNameShown && isPrintableAscii(packet) &&
                              packet.starts_with(kPacketPrefix));
  // A caller's name is kept as the league cleans it: anything else (a control byte, say)
  // was not written here.
  if (!passed || !finished || !score || !address || !packetSound || caller.empty() ||
      leagueName(caller) != caller)
    return false;
  game = RecordedGame{.passed = static_cast<std::int64_t>(*passed),
                      .finished = static_cast<std::int64_t>(*finished),
                      .score = static_cast<long long>(*score),
                      .address = *address,
                      .packet = packet == kNoPacket ? "" : std::string(packet),
                      .caller = std::string(caller)};
  return true;
}

}  // namespace

RecordedGame recordedGame(const LeagueGame& game, std::int64_t passed,
                          std::string_view packetName) {
  std::string packet = shownName(packetName);
  if (packet.size() > kMaxPacketNameShown)
    packet = packet.substr(0, kMaxPacketNameShown - 3) + "...";
  return RecordedGame{.passed = passed,
                      .finished = game.time,
                      .score = game.score,
                      .address = game.address,
                      .packet = std::move(packet),
                      .caller = leagueName(game.name)};
}

const char* gamesRecordFileName(GamesRecordKind kind) {
  return kind == GamesRecordKind::kMerged ? kMergedGamesFileName : kSentGamesFileName;
}

std::string formatGamesRecord(GamesRecordKind kind, const std::vector<RecordedGame>& games) {
  std::string out = std::string(magicOf(kind)) + kLineEnd;
  for (const RecordedGame& game : games) {
    out += "game\t" + std::to_string(game.passed) + "\t" + std::to_string(game.finished) + "\t" +
           std::to_string(game.score) + "\t" + game.address.text() + "\t" +
           (game.packet.empty() ? std::string(kNoPacket) : game.packet) + "\t" + game.caller +
           kLineEnd;
  }
  return out;
}

GamesRecord parseGamesRecord(GamesRecordKind kind, std::string_view text) {
  GamesRecord record;
  const std::vector<std::string> lines = splitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == 0 && lines[i] == magicOf(kind))
      continue;
    RecordedGame game;
    if (parseRecordLine(lines[i], game))
      record.games.push_back(std::move(game));
    else
      ++record.damagedLines;
  }
  return record;
}

GamesRecord readGamesRecord(const std::string& dataDirectory, GamesRecordKind kind,
                            FileSystem& files) {
  FileRead read = readFile(leaguePath(dataDirectory, gamesRecordFileName(kind)), kMaxRecordSize, {},
                           LinkRule::kTrustedOwners, files);
  if (read.status == ReadStatus::kNotOpened && read.error == ENOENT)
    return {};
  // A record grown past its bound was not written here: what was read is taken, and the
  // line cut short counts as damaged.
  if (!read.ok() && read.status != ReadStatus::kTooLarge)
    return GamesRecord{.games = {}, .damagedLines = 0, .error = read.error != 0 ? read.error : EIO};
  return parseGamesRecord(kind, read.contents);
}

int addToGamesRecord(const std::string& dataDirectory, GamesRecordKind kind,
                     const std::vector<RecordedGame>& games, FileSystem& files) {
  if (games.empty())
    return 0;
  GamesRecord record = readGamesRecord(dataDirectory, kind, files);
  if (record.error != 0)
    return record.error;
  record.games.insert(record.games.end(), games.begin(), games.end());
  if (record.games.size() > kMaxRecordedGames)
    record.games.erase(record.games.begin(), record.games.end() - kMaxRecordedGames);
  return writeGroupFile(leaguePath(dataDirectory, gamesRecordFileName(kind)),
                        formatGamesRecord(kind, record.games), LinkRule::kTrustedOwners, files)
      .error;
}

}  // namespace quorvan
