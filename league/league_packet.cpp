/*
 * Turns a LeaguePacket into the CR LF text of the league format and reads such text back, refusing
 * any text whose form is wrong. formatPacket writes the header lines, one gameLine per record, and
 * last a crc line over every byte before it. parsePacket checks size, magic and version, splits
 * the bytes into printable lines, verifies the crc, then reads the headers in their fixed order
 * and each record with parseGameLine. A failed parse carries only its problem text, made by
 * refused. packetFileName and isPacketFileName name and recognise packet files.
 */
#include "league/league_packet.h"

#include <cstdio>

#include "league/crc32.h"
#include "league/league_text.h"

namespace quorvan {

namespace {

// Every line written ends in this, and parsing splits only on it, so a bare LF never ends a line.
constexpr std::string_view kLineEnd = "\r\n";
// The lines before the records: the magic, league, kind, from, to, generation, serial,
// (in version 3 standings) season, count.
constexpr std::size_t kFirstHeaderLines = 8;

// Any kind other than kScores is written as standings; parsePacket accepts exactly these two
// words.
std::string kindText(PacketKind kind) {
  return kind == PacketKind::kScores ? "scores" : "standings";
}

// Eight lowercase hex digits with leading zeros, the form the crc line must match byte for byte:
// 0x1a2b becomes 00001a2b. The buffer holds the eight digits and snprintf's terminating NUL.
std::string hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// A failed parse: ok stays false and the packet stays default; only problem is set.
PacketParse refused(std::string problem) {
  PacketParse parse;
  parse.problem = std::move(problem);
  return parse;
}

// The value of a header line "<word> <value>"; false when the line is not that.
bool headerValue(std::string_view line, std::string_view word, std::string_view& value) {
  // The line must hold the word, one space and at least one byte more: for "crc", the line "crc "
  // is refused and "crc 0a1b" gives "0a1b". Further spaces stay in the value.
  if (line.size() <= word.size() + 1 || line.substr(0, word.size()) != word ||
      line[word.size()] != ' ')
    return false;
  value = line.substr(word.size() + 1);
  return true;
}

}  // namespace

bool parseGameLine(std::string_view line, LeagueGame& game) {
  const std::vector<std::string_view> fields = splitAt(line, '\t');
  // Exactly eight fields; a line with an extra or a missing TAB is refused.
  if (fields.size() != 8 || fields[0] != "game")
    return false;
  auto score = parseDigits(fields[1], kMaxNumberDigits);
  auto time = parseDigits(fields[2], kMaxNumberDigits);
  auto address = parseFtnAddress(fields[3]);
  auto generation = parseGeneration(fields[4]);
  auto serial = parseDigits(fields[5], kMaxNumberDigits);
  // The address must print back exactly as written, so an address that parses but is spelled
  // another way is refused.
  if (!score || !time || !address || !generation || !serial || address->text() != fields[3])
    return false;
  game.score = static_cast<long long>(*score);
  game.time = static_cast<std::int64_t>(*time);
  game.address = *address;
  game.generation = *generation;
  game.serial = *serial;
  game.board = leagueName(fields[6]);
  game.name = leagueName(fields[7]);
  // A name that leagueName cleans to nothing refuses the record; game has been filled by then, so
  // a caller must not use it on false.
  return !game.board.empty() && !game.name.empty();
}

// The inverse of parseGameLine for cleaned names; nothing here escapes a TAB, so board and name
// must hold none.
std::string gameLine(const LeagueGame& game) {
  return "game\t" + std::to_string(game.score) + "\t" + std::to_string(game.time) + "\t" +
         game.address.text() + "\t" + game.generation.text() + "\t" + std::to_string(game.serial) +
         "\t" + game.board + "\t" + game.name;
}

std::string formatPacket(const LeaguePacket& packet) {
  // Only standings with a season get version 3 and the season line; a scores packet's season is
  // dropped, and standings without one are written as version 2.
  const bool withSeason = packet.kind == PacketKind::kStandings && packet.season;
  std::string out;
  out += std::string(withSeason ? kSeasonPacketMagic : kPacketMagic) + std::string(kLineEnd);
  out += "league " + packet.league + std::string(kLineEnd);
  out += "kind " + kindText(packet.kind) + std::string(kLineEnd);
  out += "from " + packet.from.text() + std::string(kLineEnd);
  out += "to " + packet.to.text() + std::string(kLineEnd);
  out += "generation " + packet.generation.text() + std::string(kLineEnd);
  out += "serial " + std::to_string(packet.serial) + std::string(kLineEnd);
  if (withSeason)
    out += "season " + seasonFields(*packet.season) + std::string(kLineEnd);
  out += "count " + std::to_string(packet.games.size()) + std::string(kLineEnd);
  for (const LeagueGame& game : packet.games)
    out += gameLine(game) + std::string(kLineEnd);
  // The crc covers every byte so far, from the magic through the last record's CR LF, which is
  // exactly what parsePacket hashes up to the crc line's start.
  out += "crc " + hex8(crc32(out)) + std::string(kLineEnd);
  return out;
}

PacketParse parsePacket(std::string_view bytes) {
  if (bytes.size() > kMaxPacketSize)
    return refused("larger than " + std::to_string(kMaxPacketSize) + " bytes");
  // Compares the magic without its last character, the version digit, so any "QUORVAN-LEAGUE "
  // text passes here and the tests below tell versions apart.
  if (bytes.substr(0, kPacketMagic.size() - 1) != kPacketMagic.substr(0, kPacketMagic.size() - 1))
    return refused("not a league packet");
  if (bytes.starts_with(std::string(kFirstVersionMagic) + std::string(kLineEnd)))
    return refused(
        "version 1 of the packet format, from a board whose quorvan is older than this one's: "
        "this board takes versions 2 and 3 only; the sender must upgrade");
  const bool seasonVersion =
      bytes.starts_with(std::string(kSeasonPacketMagic) + std::string(kLineEnd));
  // Magic not followed by CR LF, or any other version digit, ends here.
  if (!seasonVersion && !bytes.starts_with(std::string(kPacketMagic) + std::string(kLineEnd)))
    return refused("a version of the packet format this program does not know");

  // Every line ends in CR LF; the last is the checksum's, over every byte before it.
  std::vector<std::string_view> lines;
  std::size_t lastStart = 0;
  // Every byte must belong to a CR LF-ended line; after the loop lastStart is the offset of the
  // final line, which must be the crc line.
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find(kLineEnd, start);
    if (end == std::string_view::npos)
      return refused("truncated: the last line has no CR LF");
    const std::string_view line = bytes.substr(start, end - start);
    for (char c : line) {
      // Only bytes 32 to 126 and TAB pass, so a lone CR or LF inside a line and any byte above 127
      // are refused.
      if ((c < 32 || c > 126) && c != '\t')
        return refused("line " + std::to_string(lines.size() + 1) +
                       " holds a byte that is not printable ASCII");
    }
    lines.push_back(line);
    lastStart = start;
    start = end + kLineEnd.size();
  }
  std::string_view crcText;
  // Nine lines at least make lines[0] to lines[8] valid, which covers every header index read
  // before the second length check below.
  if (lines.size() < kFirstHeaderLines + 1 || !headerValue(lines.back(), "crc", crcText))
    return refused("truncated: no checksum line");
  // The hash runs up to the crc line's first byte, so it includes the CR LF of the line before.
  if (crcText != hex8(crc32(bytes.substr(0, lastStart))))
    return refused("the checksum does not match");

  PacketParse parse;
  LeaguePacket& packet = parse.packet;
  std::string_view value;
  // lines[0], the magic, was checked above.
  if (!headerValue(lines[1], "league", value))
    return refused("line 2 is not the league line");
  packet.league = std::string(value);
  if (!headerValue(lines[2], "kind", value) || (value != "scores" && value != "standings"))
    return refused("line 3 is not the kind scores or standings");
  packet.kind = value == "scores" ? PacketKind::kScores : PacketKind::kStandings;
  std::optional<FtnAddress> from, to;
  if (!headerValue(lines[3], "from", value) || !(from = parseFtnAddress(value)))
    return refused("line 4 is not the sender's address");
  if (!headerValue(lines[4], "to", value) || !(to = parseFtnAddress(value)))
    return refused("line 5 is not the addressee's address");
  packet.from = *from;
  packet.to = *to;
  std::optional<Generation> generation;
  if (!headerValue(lines[5], "generation", value) || !(generation = parseGeneration(value)))
    return refused("line 6 is not the sender's generation");
  packet.generation = *generation;
  std::optional<std::uint64_t> serial, count;
  if (!headerValue(lines[6], "serial", value) || !(serial = parseDigits(value)))
    return refused("line 7 is not the packet's serial");
  packet.serial = *serial;
  // Version 3 standings name their season; its scores packets are version 2's.
  const bool seasonLine = seasonVersion && packet.kind == PacketKind::kStandings;
  // Worked: version 3 standings give 9 header lines, the count on lines[8] and records from
  // lines[9]; otherwise 8, with the count on lines[7].
  const std::size_t headerLines = kFirstHeaderLines + (seasonLine ? 1 : 0);
  if (seasonLine) {
    if (!headerValue(lines[7], "season", value) || !(packet.season = parseSeasonFields(value)))
      return refused("line 8 is not the standings' season");
  }
  if (lines.size() < headerLines + 1)
    return refused("truncated: no count line");
  if (!headerValue(lines[headerLines - 1], "count", value) || !(count = parseDigits(value, 6)))
    return refused("line " + std::to_string(headerLines) + " is not the count of records");
  const std::size_t limit = packet.kind == PacketKind::kScores ? kMaxPacketRecords : kMaxStandings;
  if (*count > limit)
    return refused("more than " + std::to_string(limit) + " records");
  // Every line between count and crc must be a record: with 9 header lines and 12 lines in all,
  // count must be 12 - 9 - 1 = 2.
  if (*count != lines.size() - headerLines - 1)
    return refused("the count says " + std::to_string(*count) + " records, the packet holds " +
                   std::to_string(lines.size() - headerLines - 1));
  packet.games.resize(*count);
  for (std::size_t i = 0; i < *count; ++i) {
    if (!parseGameLine(lines[headerLines + i], packet.games[i]))
      return refused("line " + std::to_string(headerLines + 1 + i) +
                     " is not a well-formed record");
  }
  parse.ok = true;
  return parse;
}

std::string packetFileName(const FtnAddress& from, Generation generation, std::uint64_t serial) {
  // Only the zone, net and node of the address enter the name, joined by hyphens with the
  // generation's text and the decimal serial.
  return std::string(kPacketPrefix) + std::to_string(from.zone) + "-" + std::to_string(from.net) +
         "-" + std::to_string(from.node) + "-" + generation.text() + "-" + std::to_string(serial) +
         std::string(kPacketSuffix);
}

bool isPacketFileName(std::string_view name) {
  // Checks the prefix, the suffix and at least one byte between; the middle is not parsed, so a
  // matching file may still be refused by parsePacket.
  return name.size() > kPacketPrefix.size() + kPacketSuffix.size() &&
         name.substr(0, kPacketPrefix.size()) == kPacketPrefix &&
         name.substr(name.size() - kPacketSuffix.size()) == kPacketSuffix;
}

}  // namespace quorvan
