// League packets: the exact bytes of one, the round trip, and the forms that are refused.
#include <gtest/gtest.h>

#include <string>

#include "league/crc32.h"
#include "league/league_packet.h"

namespace quorvan {
namespace {

// The checksum was worked out apart from this program (zlib's crc32 of the bytes above it).
constexpr std::string_view kPinned =
    "QUORVAN-LEAGUE 2\r\n"
    "league Test League\r\n"
    "kind scores\r\n"
    "from 2:5020/2\r\n"
    "to 2:5020/1\r\n"
    "generation 5be3a1f09c0d2e47\r\n"
    "serial 7\r\n"
    "count 2\r\n"
    "game\t4300\t1765000000\t2:5020/2\t5be3a1f09c0d2e47\t41\tMember One\tGUEST\r\n"
    "game\t99999\t1765000060\t2:5020/2\t5be3a1f09c0d2e47\t42\tMember One\tJOHN DOE\r\n"
    "crc bc22edb3\r\n";

constexpr Generation kGeneration{0x5be3a1f09c0d2e47};

// Builds the packet that formatPacket must turn into exactly kPinned: each named field becomes one
// header line and each game one tab-separated record, in kPinned's order. The season is left
// unset, so the packet formats as version 2.
LeaguePacket pinnedPacket() {
  return LeaguePacket{
      .league = "Test League",
      .kind = PacketKind::kScores,
      .from = {2, 5020, 2},
      .to = {2, 5020, 1},
      .generation = kGeneration,
      .serial = 7,
      .games = {{4300, 1765000000, {2, 5020, 2}, kGeneration, 41, "Member One", "GUEST"},
                {99999, 1765000060, {2, 5020, 2}, kGeneration, 42, "Member One", "JOHN DOE"}}};
}

// "123456789" is the usual check input for CRC-32. The empty input must give 0, because the
// starting and final inversions of the register cancel when no bytes are fed.
TEST(LeaguePacket, Crc32IsTheCommonOne) {
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(crc32(""), 0u);
}

// Checks both directions against the same bytes: formatting gives kPinned and parsing kPinned
// gives an equal packet, so a change to field order, line ends or hex case breaks one side or the
// other.
TEST(LeaguePacket, OnePacketsExactBytes) {
  EXPECT_EQ(formatPacket(pinnedPacket()), kPinned);
  PacketParse parse = parsePacket(kPinned);
  ASSERT_TRUE(parse.ok) << parse.problem;
  EXPECT_EQ(parse.packet, pinnedPacket());
}

TEST(LeaguePacket, RoundTripOfBothKinds) {
  // A standings packet at the edges of its fields: node 0, net 65535, an all-ones generation and
  // an 18-digit serial, starting with no games.
  LeaguePacket standings{.league = "L",
                         .kind = PacketKind::kStandings,
                         .from = {1, 2, 3},
                         .to = {1, 65535, 0},
                         .generation = {0xffffffffffffffff},
                         .serial = 123456789012345678ull,
                         .games = {}};
  // A hundred games whose scores fall from 1000 to 901 while times, nodes and serials rise with i.
  // Each generation puts i in the top byte, so i=1 gives 0x0100000000000000. Names are 36 copies
  // of a letter cycling A to Z. A hundred is the most standings that parse, as the "too many
  // standings" case refuses 101.
  for (int i = 0; i < 100; ++i) {
    standings.games.push_back({1000 - i,
                               i,
                               {1, 2, static_cast<unsigned>(i)},
                               {static_cast<std::uint64_t>(i) << 56},
                               static_cast<std::uint64_t>(i),
                               "Board #" + std::to_string(i),
                               std::string(36, static_cast<char>('A' + i % 26))});
  }
  PacketParse parse = parsePacket(formatPacket(standings));
  ASSERT_TRUE(parse.ok) << parse.problem;
  EXPECT_EQ(parse.packet, standings);

  // With zero games, "count 0" and no record lines between the header and the checksum must still
  // parse back equal.
  LeaguePacket empty = pinnedPacket();
  empty.games.clear();
  parse = parsePacket(formatPacket(empty));
  ASSERT_TRUE(parse.ok) << parse.problem;
  EXPECT_EQ(parse.packet, empty);

  // The largest scores packet stays within the size bound at the longest fields.
  LeaguePacket full = pinnedPacket();
  // kMaxPacketRecords games, each at the longest value of every field: 18-digit numbers, 65535 in
  // all three address parts, an all-ones generation and 36-character names. The formatted bytes
  // must stay within kMaxPacketSize and still parse, so the record bound and the size bound agree.
  full.games.assign(kMaxPacketRecords, {999999999999999999,
                                        999999999999999999,
                                        {65535, 65535, 65535},
                                        {0xffffffffffffffff},
                                        999999999999999999,
                                        std::string(36, 'B'),
                                        std::string(36, 'N')});
  const std::string bytes = formatPacket(full);
  EXPECT_LE(bytes.size(), kMaxPacketSize);
  EXPECT_TRUE(parsePacket(bytes).ok);
}

// `text` with its checksum line made right for it, so the form and not the checksum is what
// a case tests.
std::string resealed(std::string text) {
  // rfind takes the last "crc ", and the checksum covers every byte before that line. The text
  // must hold a checksum line, since npos would make resize fail.
  const std::size_t crc = text.rfind("crc ");
  text.resize(crc);
  char hex[9];
  // %08x gives eight lowercase, zero-padded hex digits as in kPinned. The ninth byte of hex holds
  // the terminating NUL.
  std::snprintf(hex, sizeof hex, "%08x", crc32(text));
  return text + "crc " + hex + "\r\n";
}

// Replaces only the first occurrence of `from`, which must be present: a find that returns npos
// makes replace throw out_of_range.
std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string out(text);
  out.replace(out.find(from), from.size(), to);
  return out;
}

// Every case must fail with a problem text that contains its fragment. A resealed case has a
// correct checksum, so only its form is at fault. Where a case is not resealed, the fragment shows
// which reason is reported for it.
TEST(LeaguePacket, MalformedFormsAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;
  };
  // kPinned is a string_view; a std::string copy lets replaced, substr and + build the cases.
  const std::string pinned(kPinned);
  // The two truncations differ: dropping the last 30 bytes cuts inside a line ("truncated"), while
  // cutting just before the first "game" ends cleanly at a line end with no checksum line.
  const Case cases[] = {
      {"garbage",
       "\x7f"
       "ELF\x02\x01\x01",
       "not a league packet"},
      {"empty", "", "not a league packet"},
      {"another version", replaced(pinned, "LEAGUE 2", "LEAGUE 4"), "version"},
      {"the version before generations", replaced(pinned, "LEAGUE 2", "LEAGUE 1"),
       "version 1 of the packet format, from a board whose quorvan is older"},
      {"no generation line", resealed(replaced(pinned, "generation 5be3a1f09c0d2e47\r\n", "")),
       "line 6"},
      {"a generation in capitals",
       resealed(replaced(pinned, "generation 5be3a1f09c0d2e47", "generation 5BE3A1F09C0D2E47")),
       "line 6 is not the sender's generation"},
      {"a short generation in a record",
       resealed(replaced(pinned, "\t5be3a1f09c0d2e47\t41", "\t5be3a1f09c0d2e4\t41")), "line 9"},
      {"checksum off by one byte", replaced(pinned, "GUEST", "GUESS"), "checksum"},
      {"checksum line changed", replaced(pinned, "bc22edb3", "bc22edb4"), "checksum"},
      {"truncated in a line", pinned.substr(0, pinned.size() - 30), "truncated"},
      {"truncated at a line end", pinned.substr(0, pinned.find("game")), "checksum line"},
      {"LF line ends", replaced(pinned, "kind scores\r\n", "kind scores\n"), "line 3"},
      {"a count that lies", resealed(replaced(pinned, "count 2", "count 3")), "count says 3"},
      {"another kind", resealed(replaced(pinned, "kind scores", "kind bonus")), "kind"},
      {"escape in a name", resealed(replaced(pinned, "GUEST", "GU\x1b[2JEST")), "printable"},
      {"high byte in a name",
       resealed(replaced(pinned, "GUEST",
                         "GU\x9b"
                         "EST")),
       "printable"},
      {"a negative score", resealed(replaced(pinned, "\t4300\t", "\t-4300\t")), "line 9"},
      {"a field too many", resealed(replaced(pinned, "\tGUEST", "\tGUEST\tX")), "line 9"},
      {"an empty name", resealed(replaced(pinned, "\tGUEST", "\t   ")), "line 9"},
      {"a short address form",
       resealed(replaced(pinned, "\t2:5020/2\t5be3a1f09c0d2e47\t41",
                         "\t2:05020/2\t5be3a1f09c0d2e47\t41")),
       "line 9"},
      {"text after the checksum", pinned + "more\r\n", "checksum line"},
      {"too many standings",
       resealed(
           replaced(replaced(pinned, "kind scores", "kind standings"), "count 2", "count 101")),
       "more than 100"},
  };
  // EXPECT rather than ASSERT, so one failing case still lets every other case report.
  for (const Case& c : cases) {
    PacketParse parse = parsePacket(c.bytes);
    EXPECT_FALSE(parse.ok) << c.what;
    EXPECT_NE(parse.problem.find(c.problem), std::string::npos) << c.what << ": " << parse.problem;
  }
}

// The name is "GUEST", three blanks and 40 x's, 48 characters in all. It is cut to 36, and the
// blanks survive because the cut leaves them inside the name, not at its end.
TEST(LeaguePacket, NamesAreCleanedOnTheWayIn) {
  // Blanks the cleaning trims; over-long names are cut as the high-score table cuts them.
  const std::string bytes =
      resealed(replaced(kPinned, "\tGUEST", "\tGUEST   " + std::string(40, 'x')));
  PacketParse parse = parsePacket(bytes);
  ASSERT_TRUE(parse.ok) << parse.problem;
  // 36 characters minus the 8 of "GUEST   " leaves 28 x's.
  EXPECT_EQ(parse.packet.games[0].name, "GUEST   " + std::string(28, 'x'));
}

// A name joins zone, net and node, the generation as 16 lowercase zero-padded hex digits, and the
// decimal serial. Generation{1} shows the padding.
TEST(LeaguePacket, FileNamesAreTheSendersGenerationsAndSerials) {
  EXPECT_EQ(packetFileName({2, 5020, 1}, kGeneration, 17),
            "quorvan-league-2-5020-1-5be3a1f09c0d2e47-17.qlp");
  EXPECT_EQ(packetFileName({2, 5020, 1}, Generation{1}, 17),
            "quorvan-league-2-5020-1-0000000000000001-17.qlp");
  // The names of the format before generations are still picked up, to be refused aloud.
  EXPECT_TRUE(isPacketFileName("quorvan-league-2-5020-1-17.qlp"));
  // A suffix after .qlp, another extension, and a name with its fields missing are not taken for
  // packets.
  EXPECT_FALSE(isPacketFileName("quorvan-league-2-5020-1-17.qlp.bad"));
  EXPECT_FALSE(isPacketFileName("0000ffff.pkt"));
  EXPECT_FALSE(isPacketFileName("quorvan-league-.qlp"));
}

// Setting a season raises the header to version 3 and puts a "season number start name" line
// between serial and count.
TEST(LeaguePacket, StandingsCarryTheirSeasonInVersionThree) {
  LeaguePacket standings = pinnedPacket();
  standings.kind = PacketKind::kStandings;
  standings.season = Season{.number = 3, .start = 1765000000, .name = "Winter Cup"};
  const std::string bytes = formatPacket(standings);
  EXPECT_TRUE(bytes.starts_with("QUORVAN-LEAGUE 3\r\n")) << bytes;
  EXPECT_NE(bytes.find("\r\nserial 7\r\nseason 3 1765000000 Winter Cup\r\ncount 2\r\n"),
            std::string::npos)
      << bytes;
  PacketParse parse = parsePacket(bytes);
  ASSERT_TRUE(parse.ok) << parse.problem;
  EXPECT_EQ(parse.packet, standings);
  // A season with no name; scores never carry one and stay version 2.
  standings.season->name.clear();
  parse = parsePacket(formatPacket(standings));
  ASSERT_TRUE(parse.ok) << parse.problem;
  EXPECT_EQ(parse.packet, standings);
  // The scores packet, which has no season, still formats as version 2, byte for byte.
  EXPECT_EQ(formatPacket(pinnedPacket()), kPinned);

  struct Case {
    const char* what;
    std::string from, to;
    const char* problem;
  };
  const Case cases[] = {
      {"no season line", "season 3 1765000000 Winter Cup\r\n", "",
       "line 8 is not the standings' season"},
      {"season 0", "season 3 ", "season 0 ", "line 8"},
      {"a signed start", "season 3 1765000000", "season 3 -1765000000", "line 8"},
      {"a control in the name", "Winter Cup", "Winter\x01Cup", "printable"},
      {"a season line in version 2", "QUORVAN-LEAGUE 3", "QUORVAN-LEAGUE 2",
       "line 8 is not the count"},
  };
  // Restored after it was cleared above, because the control-character case searches for "Winter
  // Cup".
  standings.season->name = "Winter Cup";
  const std::string good = formatPacket(standings);
  for (const Case& c : cases) {
    PacketParse refused = parsePacket(resealed(replaced(good, c.from, c.to)));
    EXPECT_FALSE(refused.ok) << c.what;
    EXPECT_NE(refused.problem.find(c.problem), std::string::npos)
        << c.what << ": " << refused.problem;
  }
}

}  // namespace
}  // namespace quorvan
