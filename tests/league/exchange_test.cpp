// Export and import between a hub and its members in temporary directories, the mailer's
// part played by hand (tests/league/league_boards.h): the flow files' lines, the packets
// carried into the other's inbound, and every hostile packet refused with nothing changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "league/bso_flow.h"
#include "league/league_exchange.h"
#include "league/league_files.h"
#include "league/league_packet.h"
#include "league/league_spool.h"
#include "league/league_standings.h"
#include "tests/league/league_boards.h"

namespace quorvan {
namespace {

using testing::Board;

using testing::kNow;

std::vector<std::string> filesIn(const testing::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(LeagueExchange, AHubAndTwoMembers) {
  testing::League league(2);
  Board& hub = league.hub();
  Board& one = league.member(1);
  Board& two = league.member(2);
  ASSERT_EQ(recordLeagueGame(one.data_path(), "ANN", 500, kNow), 0);
  ASSERT_EQ(recordLeagueGame(one.data_path(), "BOB", 900, kNow + 1), 0);
  ASSERT_EQ(recordLeagueGame(two.data_path(), "ANN", 700, kNow + 2), 0);
  ASSERT_EQ(recordLeagueGame(hub.data_path(), "SYSOP", 600, kNow + 3), 0);

  // A member's export: one packet, attached for the hub in its flow file (net 5020 is
  // 139c hex, node 1 is 0001).
  exported(one);
  // A flow line is a caret followed by the outbound directory, a slash and the packet name, and
  // the member's first export leaves exactly one such line for the hub.
  EXPECT_EQ(one.flow(hub.address), "^" + one.outbound.path() + "/" + one.packet(1) + "\n");
  EXPECT_EQ(filesIn(one.outbound), (std::vector<std::string>{"139c0001.flo", one.packet(1)}));
  // The export empties the member's spool of pending games, so from here on the games exist only
  // in the written packet.
  EXPECT_TRUE(loadSpool(one.data_path()).state.games.empty());
  // Nothing more to send: nothing written.
  EXPECT_EQ(exported(one).notes, std::vector<std::string>{"no games to send"});
  // The repeat export adds no file: the outbound still holds only the flow file and packet 1.
  EXPECT_EQ(filesIn(one.outbound).size(), 2u);
  exported(two);

  // deliver returns the names it carried into the other board's inbound; here that is member 1's
  // single packet.
  EXPECT_EQ(league.deliver(one, hub), std::vector<std::string>{one.packet(1)});
  league.deliver(two, hub);
  // A file that does not follow the league's naming must be left alone by the import, as the
  // inbound check below shows.
  hub.inbound.write("0000ffff.pkt", "other mail");
  imported(hub);
  EXPECT_EQ(filesIn(hub.inbound), std::vector<std::string>{"0000ffff.pkt"});
  // The listing is ordered by score, highest first, and does not yet hold the hub's own SYSOP
  // game: that game joins the standings only at the hub's export.
  EXPECT_EQ(
      listingWithBoards(hub),
      (std::vector<std::string>{"900 BOB @ Member 1", "700 ANN @ Member 2", "500 ANN @ Member 1"}));

  // The hub's export takes its own games in, and sends the standings to every member.
  exported(hub);
  // The hub numbers its packets with its own serials, one packet per member: member 1 gets packet
  // 1 and member 2 gets packet 2.
  EXPECT_EQ(hub.flow(one.address), "^" + hub.outbound.path() + "/" + hub.packet(1) + "\n");
  EXPECT_EQ(hub.flow(two.address), "^" + hub.outbound.path() + "/" + hub.packet(2) + "\n");
  const std::vector<std::string> expected{"900 BOB @ Member 1", "700 ANN @ Member 2",
                                          "600 SYSOP @ The Hub", "500 ANN @ Member 1"};
  EXPECT_EQ(listingWithBoards(hub), expected);
  // Unchanged standings are not sent again.
  exported(hub);
  // The outbound still holds four files, a flow file and a packet for each of the two members, so
  // the second export wrote nothing.
  EXPECT_EQ(filesIn(hub.outbound).size(), 4u);

  // Each member imports the hub's standings and must end with the hub's listing, an empty inbound,
  // and both bulletins exactly as the hub's standings would render them.
  for (Board* member : {&one, &two}) {
    league.deliver(hub, *member);
    imported(*member);
    EXPECT_EQ(listingWithBoards(*member), expected);
    EXPECT_TRUE(filesIn(member->inbound).empty());
    EXPECT_EQ(member->data.read("LEAGUE.TXT"),
              leaguePlainBulletin(readLeagueStandings(hub.data_path())));
    EXPECT_EQ(member->data.read("LEAGUE.ANS"),
              leagueAnsiBulletin(readLeagueStandings(hub.data_path())));
  }
  EXPECT_NE(hub.data.read("LEAGUE.TXT").find("SYSOP"), std::string::npos);
  // The log records each merged packet with how many of its games were new out of how many it
  // carried; member 2's packet carried one game, and it was new.
  EXPECT_NE(hub.data.read(kLeagueLogName)
                .find("2025-12-06T05:46:40Z " + two.packet(1) + " merged 1 new games of 1"),
            std::string::npos);
}

// Member 1 exports twice, giving packets 1 and 2 with one game each. The hub takes them in reverse
// order and then takes packet 1 a second time. Each game must count once, and the replay must
// change no byte of the standings. The replay must also leave the inbound empty without being set
// aside as bad.
TEST(LeagueExchange, OutOfOrderTwiceAndOldStandingsCountOnce) {
  testing::League league(1);
  Board& hub = league.hub();
  Board& one = league.member(1);
  recordLeagueGame(one.data_path(), "ANN", 100, kNow);
  exported(one);
  // The packet text is kept before any delivery, so the test can write it into the hub's inbound
  // by hand as often as it needs.
  const std::string first = one.outbound.read(one.packet(1));
  // Both games carry the same time kNow, yet both appear in the listing, so a shared time does not
  // make two games one.
  recordLeagueGame(one.data_path(), "BOB", 200, kNow);
  exported(one);
  const std::string second = one.outbound.read(one.packet(2));

  // The later packet first, then the earlier one, then the earlier one again.
  hub.inbound.write(one.packet(2), second);
  imported(hub);
  hub.inbound.write(one.packet(1), first);
  imported(hub);
  EXPECT_EQ(listingWithBoards(hub),
            (std::vector<std::string>{"200 BOB @ Member 1", "100 ANN @ Member 1"}));
  // This snapshot lets the replay be checked for leaving the standings file byte for byte
  // unchanged.
  const std::string standings = hub.data.read(kStandingsFileName);
  hub.inbound.write(one.packet(1), first);
  ExchangeResult replay = imported(hub);
  EXPECT_EQ(replay.notes, std::vector<std::string>{
                              one.packet(1) + ": seen before: all 1 games are merged already"});
  EXPECT_EQ(hub.data.read(kStandingsFileName), standings);
  EXPECT_TRUE(filesIn(hub.inbound).empty());
  EXPECT_FALSE(hub.data.exists(kBadPacketsName));

  // A member takes the newest standings only.
  exported(hub);
  // The hub's first standings are kept so they can be replayed at the member after the newer
  // standings, sent once the SYSOP game is recorded, have arrived.
  const std::string older = hub.outbound.read(hub.packet(1));
  recordLeagueGame(hub.data_path(), "SYSOP", 300, kNow);
  exported(hub);
  league.deliver(hub, one);
  imported(one);
  // The member's listing has three rows: ANN and BOB, merged from member 1, and the hub's SYSOP.
  EXPECT_EQ(listingWithBoards(one).size(), 3u);
  const std::string held = one.data.read(kStandingsFileName);
  one.inbound.write(hub.packet(1), older);
  // The member holds standings 2 and refuses to go back to standings 1, so the standings file it
  // holds stays unchanged.
  EXPECT_EQ(imported(one).notes,
            std::vector<std::string>{hub.packet(1) + ": seen before: standings 1, these are 2"});
  EXPECT_EQ(one.data.read(kStandingsFileName), held);
}

// A member's export fails in two ways here: first the hub's node is busy, then the outbound
// directory is gone. In both cases the export reports not ok, writes no packet or flow line, and
// keeps the one game in the spool for a later run.
TEST(LeagueExchange, ABusyOrMissingOutboundKeepsTheGames) {
  testing::League league(1);
  Board& one = league.member(1);
  recordLeagueGame(one.data_path(), "ANN", 100, kNow);
  // A .bsy file under the hub's node base name marks that node busy, so the export must not touch
  // its flow file.
  one.outbound.write("139c0001.bsy", "");
  ExchangeResult busy = exportLeague(settings(one), one.data_path());
  EXPECT_FALSE(busy.ok);
  EXPECT_NE(busy.problem.find("busy for 2:5020/1"), std::string::npos) << busy.problem;
  EXPECT_EQ(filesIn(one.outbound), std::vector<std::string>{"139c0001.bsy"});
  EXPECT_EQ(loadSpool(one.data_path()).state.games.size(), 1u);

  // With the outbound directory removed, the write must fail rather than the directory being made
  // anew.
  std::filesystem::remove_all(one.outbound.path());
  ExchangeResult missing = exportLeague(settings(one), one.data_path());
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.problem.find("cannot write into the outbound"), std::string::npos);
  EXPECT_EQ(loadSpool(one.data_path()).state.games.size(), 1u);

  std::filesystem::create_directory(one.outbound.path());
  exported(one);
  // The serials the failed runs took are not used again.
  EXPECT_EQ(filesIn(one.outbound), (std::vector<std::string>{"139c0001.flo", one.packet(3)}));
  EXPECT_TRUE(loadSpool(one.data_path()).state.games.empty());
}

// The hub keeps track, for each member, of which standings that member has. A busy member is
// skipped until a later export, and a member that is already up to date is sent nothing.
TEST(LeagueExchange, TheHubSendsEachMemberTheStandingsItLacks) {
  testing::League league(2);
  Board& hub = league.hub();
  Board& one = league.member(1);
  Board& two = league.member(2);
  recordLeagueGame(hub.data_path(), "SYSOP", 100, kNow);
  // Member 2's node is busy: member 1 gets the standings, member 2 at the next run.
  hub.outbound.write(bsoBaseName(two.address) + ".bsy", "");
  // The export as a whole reports not ok because of the busy member, yet member 1's packet was
  // still written, as the delivery below shows.
  ExchangeResult busy = exportLeague(settings(hub), hub.data_path());
  EXPECT_FALSE(busy.ok);
  EXPECT_NE(busy.problem.find("busy for 2:5020/3"), std::string::npos) << busy.problem;
  EXPECT_EQ(league.deliver(hub, one), std::vector<std::string>{hub.packet(1)});
  EXPECT_EQ(hub.flow(two.address), "");
  std::filesystem::remove(hub.outbound.file(bsoBaseName(two.address) + ".bsy"));
  // Serial 2 went to the busy attempt for member 2, so the retry writes packet 3, and only for
  // member 2.
  EXPECT_EQ(exported(hub).notes,
            std::vector<std::string>{"sent the standings to 2:5020/3 in " + hub.packet(3)});
  // Member 1's flow file, emptied by the delivery, is not filled again, since member 1 already has
  // these standings.
  EXPECT_EQ(hub.flow(one.address), "");
  EXPECT_EQ(exported(hub).notes,
            std::vector<std::string>{"every member has these standings already"});

  // A member new on the roster gets the standings at the next export; the others do not.
  testing::Board three;
  three.address = {2, 5020, 9};
  hub.data.write(kLeagueConfigName,
                 hub.config(hub.address, {one.address, two.address, three.address}));
  // Serials 1 to 3 are used already, so the new member 2:5020/9 gets packet 4 and no other member
  // gets anything.
  EXPECT_EQ(exported(hub).notes,
            std::vector<std::string>{"sent the standings to 2:5020/9 in " + hub.packet(4)});
}

// A symlink in the inbound under a packet's name is refused without its target being read or
// changed. The link itself stays in the inbound rather than being moved aside, and no standings
// are made.
TEST(LeagueExchange, ALinkInTheInboundIsNotFollowed) {
  testing::League league(1);
  Board& hub = league.hub();
  testing::TempDir elsewhere;
  elsewhere.write("secret", "not for the league");
  std::filesystem::create_symlink(elsewhere.file("secret"),
                                  hub.inbound.file("quorvan-league-2-5020-2-1.qlp"));
  ExchangeResult result = imported(hub);
  EXPECT_EQ(result.notes,
            std::vector<std::string>{"quorvan-league-2-5020-2-1.qlp: refused: not a regular file"});
  EXPECT_EQ(elsewhere.read("secret"), "not for the league");
  EXPECT_TRUE(std::filesystem::is_symlink(hub.inbound.file("quorvan-league-2-5020-2-1.qlp")));
  EXPECT_FALSE(hub.data.exists(kStandingsFileName));
}

constexpr Generation kMallorysGeneration{0x0123456789abcdef};

// `packet` as it would come from `from` to `to`, with one game of `from`.
LeaguePacket packetFrom(const FtnAddress& from, const FtnAddress& to, PacketKind kind) {
  // The packet carries serial 9 and a single game with score 5000, the text that the checksum case
  // below alters in the formatted bytes.
  return LeaguePacket{
      .league = "Test League",
      .kind = kind,
      .from = from,
      .to = to,
      .generation = kMallorysGeneration,
      .serial = 9,
      .games = {{5000, kNow, from, kMallorysGeneration, 1, "Somewhere", "MALLORY"}}};
}

// Each case drops one hostile file, always under the same name, into a board's inbound and imports
// it. The import must give exactly one note holding the reason and leave the standings and spool
// unchanged. It must also empty the inbound, move the file aside under the import time and its
// name, and log both the refusal and the reason.
TEST(LeagueExchange, HostilePacketsChangeNothingAndAreMovedAsideAndLogged) {
  testing::League league(1);
  Board& hub = league.hub();
  Board& one = league.member(1);
  const FtnAddress stranger{2, 5020, 99};
  // A full round comes first, so that both boards hold standings and spool files the cases can be
  // compared against.
  recordLeagueGame(one.data_path(), "ANN", 100, kNow);
  exported(one);
  league.deliver(one, hub);
  imported(hub);
  exported(hub);
  league.deliver(hub, one);
  imported(one);

  // A well-formed scores packet from member 1 serves as the base that the byte-level damage cases
  // alter.
  const std::string good = formatPacket(packetFrom(one.address, hub.address, PacketKind::kScores));
  // with takes the packet by value, so each case edits its own copy of scores and leaves the
  // original as it was.
  auto with = [](LeaguePacket packet, const std::function<void(LeaguePacket&)>& change) {
    change(packet);
    return formatPacket(packet);
  };
  const LeaguePacket scores = packetFrom(one.address, hub.address, PacketKind::kScores);
  std::string controlName = good;
  // The seven-byte caller name is replaced by seven bytes that include an escape byte, so only the
  // name's content changes and not its length.
  controlName.replace(controlName.find("MALLORY"), 7, "MAL\x1b[2J");
  struct Case {
    const char* what;
    Board* at;
    std::string bytes;  // "" with `size`: a sparse file
    std::uint64_t size;
    const char* reason;
  };
  const Case cases[] = {
      {"garbage", &hub,
       "\x7f"
       "ELF garbage\r\n",
       0, "not a league packet"},
      {"a wrong league", &hub, with(scores, [](LeaguePacket& p) { p.league = "Other League"; }), 0,
       "for the league \"Other League\""},
      {"an unknown sender", &hub,
       with(scores,
            [&](LeaguePacket& p) {
              // The sender and the game's address are both changed to the stranger, so that only
              // the membership check can refuse the packet.
              p.from = stranger;
              p.games[0].address = stranger;
            }),
       0, "from 2:5020/99, which is not a member"},
      {"a member's standings", &hub,
       formatPacket(packetFrom(one.address, hub.address, PacketKind::kStandings)), 0,
       "a standings packet from a member"},
      {"a packet claiming to be the hub's, at the hub", &hub,
       formatPacket(packetFrom(hub.address, hub.address, PacketKind::kScores)), 0,
       "claims to come from the hub itself"},
      {"a member's game as another board's", &hub,
       with(scores,
            [&](LeaguePacket& p) {
              // The game claims the hub's own address 2:5020/1, inside a packet from member 1.
              p.games[0].address = {2, 5020, 1};
            }),
       0, "holds a game of 2:5020/1"},
      {"a checksum off by one byte", &hub, std::string(good).replace(good.find("5000"), 4, "6000"),
       0, "the checksum does not match"},
      {"one gigabyte", &hub, "", 1ull << 30, "refused unread: 1073741824 bytes"},
      {"a name with control bytes", &hub, controlName, 0, "not printable ASCII"},
      {"a wrong addressee", &hub, with(scores, [&](LeaguePacket& p) { p.to = stranger; }), 0,
       "addressed to 2:5020/99"},
      {"a truncated file", &hub, good.substr(0, good.size() / 2), 0, "truncated"},
      {"a packet of the version before generations", &hub,
       "QUORVAN-LEAGUE 1\r\nleague Test League\r\nkind scores\r\nfrom 2:5020/2\r\n"
       "to 2:5020/1\r\nserial 1\r\ncount 0\r\ncrc 00000000\r\n",
       0, "version 1 of the packet format, from a board whose quorvan is older than this one's"},
      {"standings from a member posing as the hub's peer", &one,
       formatPacket(packetFrom(stranger, one.address, PacketKind::kStandings)), 0,
       "from 2:5020/99, which is not the hub"},
      {"scores at a member", &one,
       formatPacket(packetFrom(hub.address, one.address, PacketKind::kScores)), 0,
       "a scores packet"},
  };
  for (const Case& c : cases) {
    Board& board = *c.at;
    // Every case uses one fixed name, so the path of the moved-aside file is known in advance and
    // can be cleared after each case.
    const std::string name = "quorvan-league-2-5020-2-77.qlp";
    const std::string standings = board.data.read(kStandingsFileName);
    const std::string spool = board.data.read(kSpoolFileName);
    if (c.size > 0) {
      board.inbound.write(name, "");
      // truncate grows the empty file to c.size bytes without writing them, which gives a sparse
      // file of that length.
      ASSERT_EQ(::truncate(board.inbound.file(name).c_str(), static_cast<off_t>(c.size)), 0);
    } else {
      board.inbound.write(name, c.bytes);
    }
    ExchangeResult result = imported(board);
    ASSERT_EQ(result.notes.size(), 1u) << c.what;
    EXPECT_NE(result.notes[0].find(c.reason), std::string::npos)
        << c.what << ": " << result.notes[0];
    EXPECT_EQ(board.data.read(kStandingsFileName), standings) << c.what;
    EXPECT_EQ(board.data.read(kSpoolFileName), spool) << c.what;
    EXPECT_TRUE(filesIn(board.inbound).empty()) << c.what;
    // A moved-aside file sits in the bad-packets directory, named by the import time kNow, a dash
    // and its original name.
    const std::string aside =
        std::string(kBadPacketsName) + "/" + std::to_string(kNow) + "-" + name;
    ASSERT_TRUE(board.data.exists(aside)) << c.what;
    if (c.size > 0) {
      // The size of the sparse file must survive the move intact.
      EXPECT_EQ(std::filesystem::file_size(board.data.file(aside)), c.size);
    }
    // The file set aside is removed, because the next case sets its file aside at the same time
    // under the same name.
    std::filesystem::remove(board.data.file(aside));
    const std::string log = board.data.read(kLeagueLogName);
    EXPECT_NE(log.find(name + " refused"), std::string::npos) << c.what;
    EXPECT_NE(log.find(c.reason), std::string::npos) << c.what;
  }
}

// A forged packet under member 1's address and generation carries 100 games at serials 2, 6 and so
// on up to 398. Member 1's real games, serials 1 to 3, must still all merge. Every row is shown
// under the roster's name for member 1, not under the board name the packet gives.
TEST(LeagueExchange, AForgedPacketHidesNoGameOfTheBoardItNames) {
  testing::League league(2);
  Board& hub = league.hub();
  Board& one = league.member(1);
  for (const char* name : {"ANN", "BOB", "CAT"})
    recordLeagueGame(one.data_path(), name, 100, kNow);
  // The generation is read from member 1's own spool, so the forged games share it exactly.
  const Generation generation = loadSpool(one.data_path()).state.generation;
  // Member 2 drops a packet claiming member 1's address, with games at serials far apart
  // in member 1's generation (it reads it in the standings), and a board name of its own.
  LeaguePacket forged = packetFrom(one.address, hub.address, PacketKind::kScores);
  forged.games.clear();
  for (std::uint64_t serial = 2; serial <= 400; serial += 4)
    forged.games.push_back({1, kNow, one.address, generation, serial, "Evil Board", "MALLORY"});
  // packetFileName builds the name from member 1's address, that generation and serial 99, so even
  // the file name looks like member 1's.
  hub.inbound.write(packetFileName(one.address, generation, 99), formatPacket(forged));
  imported(hub);

  // Member 1's own games, serials 1 to 3, all count: no packet carried 1 or 3, and the
  // forged game 2 was among the ranges the bound made the hub forget.
  exported(one);
  league.deliver(one, hub);
  EXPECT_EQ(imported(hub).notes,
            std::vector<std::string>{one.packet(1) + ": merged 3 new games of 3 from 2:5020/2"});
  // Every game is shown under the name the hub's roster gives member 1.
  EXPECT_EQ(listingWithBoards(hub),
            (std::vector<std::string>{"100 ANN @ Member 1", "100 BOB @ Member 1",
                                      "100 CAT @ Member 1", "1 MALLORY @ Member 1"}));
}

// The three inbound names hold, in turn, control sequences, a CR LF followed by text shaped like a
// log line, and a byte above 127 next to a literal backslash. Each unprintable byte is shown as \x
// with two uppercase hex digits. The backslash itself becomes \x5C, so an escaped name cannot pass
// for a literal one.
TEST(LeagueExchange, NamesInTheInboundAreShownEscaped) {
  testing::League league(1);
  Board& hub = league.hub();
  const std::string names[] = {
      "quorvan-league-\x1b]0;owned\x07\x1b[2J.qlp",
      "quorvan-league-2\r\n2025-12-06T05:46:40Z quorvan-league-2-5020-2-1.qlp merged 9.qlp",
      "quorvan-league-\x9b"
      "31m\\x1B.qlp",
  };
  const std::string shown[] = {
      "quorvan-league-\\x1B]0;owned\\x07\\x1B[2J.qlp",
      "quorvan-league-2\\x0D\\x0A2025-12-06T05:46:40Z quorvan-league-2-5020-2-1.qlp merged 9.qlp",
      "quorvan-league-\\x9B31m\\x5Cx1B.qlp",
  };
  for (const std::string& name : names)
    hub.inbound.write(name, "not a packet");
  const ExchangeResult result = imported(hub);
  const std::string log = hub.data.read(kLeagueLogName);
  // One line per packet, and not a byte of any name that a terminal or a log reader acts on.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
  ASSERT_EQ(result.notes.size(), 3u);
  // The same byte rule is checked on the log and on the three notes joined together.
  for (const std::string& text : {log, result.notes[0] + result.notes[1] + result.notes[2]}) {
    for (char c : text)
      EXPECT_TRUE(c == '\n' || (c >= 32 && c <= 126)) << static_cast<int>(c);
  }
  for (const std::string& escaped : shown) {
    // The refusal line shows the escaped form both as the name refused and inside the LEAGUE.BAD
    // path it was moved to.
    EXPECT_NE(log.find(escaped + " refused: not a league packet; moved to LEAGUE.BAD/" +
                       std::to_string(kNow) + "-" + escaped),
              std::string::npos)
        << escaped;
  }
}

// Refused packets stay in LEAGUE.BAD for the settings' days (30 unless bad_days says), and
// the import after that removes them and says so in LEAGUE.LOG. Only the names the import
// gives are taken: the sysop's own files, a directory, and a name of the future stay.
TEST(LeagueExchange, RefusedPacketsLeaveLeagueBadAfterTheirDays) {
  constexpr std::int64_t kDay = 24 * 60 * 60;
  for (const int days : {0, 7}) {  // 0: the setting left out
    testing::League league(1);
    Board& hub = league.hub();
    if (days != 0)
      hub.data.write("league.cfg", hub.data.read("league.cfg") + "bad_days = 7\n");
    // With the limit kept, the old file is one second beyond it and the young file exactly at it,
    // so only files set aside more than the limit ago are removed.
    const std::int64_t kept = (days != 0 ? days : 30) * kDay;
    const std::string packet = "quorvan-league-2-5020-2-1.qlp";
    const std::string old = std::to_string(kNow - kept - 1) + "-" + packet;
    const std::string young = std::to_string(kNow - kept) + "-" + packet;
    const std::string future = std::to_string(kNow + kDay) + "-" + packet;
    std::filesystem::create_directory(hub.data.file("LEAGUE.BAD"));
    hub.data.write("LEAGUE.BAD/" + old, "refused");
    hub.data.write("LEAGUE.BAD/" + young, "refused");
    hub.data.write("LEAGUE.BAD/" + future, "refused");
    hub.data.write("LEAGUE.BAD/notes.txt", "the sysop's");
    // This directory is left in place even though its name has the pattern with time 1, far older
    // than any limit.
    std::filesystem::create_directory(hub.data.file("LEAGUE.BAD/1-" + packet));
    imported(hub);
    EXPECT_FALSE(hub.data.exists("LEAGUE.BAD/" + old)) << days;
    for (const std::string& stays : {young, future, std::string("notes.txt"), "1-" + packet})
      EXPECT_TRUE(hub.data.exists("LEAGUE.BAD/" + stays)) << stays;
    const std::string log = hub.data.read(kLeagueLogName);
    EXPECT_NE(log.find("LEAGUE.BAD/" + old + " removed: set aside more than " +
                       std::to_string(kept / kDay) + " days ago"),
              std::string::npos)
        << log;
    // Nothing was imported, so the only log line is the removal of the old file.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
}

TEST(LeagueExchange, BadDaysMustBeAWholeNumberOfDays) {
  // Zero and 3651 are refused along with the text and negative values, so a bad_days value the
  // config reader takes lies from 1 to 3650.
  for (const char* value : {"0", "3651", "ten", "-3", "99999"}) {
    testing::League league(1);
    Board& hub = league.hub();
    hub.data.write("league.cfg", hub.data.read("league.cfg") + "bad_days = " + value + "\n");
    const LeagueConfigRead read = readLeagueConfig(hub.data.path());
    EXPECT_EQ(read.state, LeagueConfigRead::State::kMalformed) << value;
    EXPECT_EQ(read.key, "bad_days") << value;
  }
}

}  // namespace
}  // namespace quorvan
