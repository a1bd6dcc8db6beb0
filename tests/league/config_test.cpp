// league.cfg: good files read as the settings they say; a malformed one is reported with
// its line and key, whatever is wrong with it.
#include <gtest/gtest.h>

#include <string>

#include "league/league_config.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

using State = LeagueConfigRead::State;

constexpr const char* kMember =
    "league = Test League\n"
    "address = 2:5020/2\n"
    "bbs = Member One\n"
    "hub = 2:5020/1\n"
    "outbound = /var/spool/binkd/outbound\n"
    "inbound = /var/spool/binkd/inbound\n";

// CRLF line ends and a run of blanks between members are both accepted. Hub equal to address makes
// this the hub.
constexpr const char* kHub =
    "league = Test League\r\n"
    "address = 2:5020/1\r\n"
    "bbs = The Hub\r\n"
    "hub = 2:5020/1\r\n"
    "outbound = /o\r\n"
    "inbound = /i\r\n"
    "members = 2:5020/2   2:5020/3\r\n";

LeagueConfigRead readText(const std::string& text) {
  testing::TempDir dir;
  // Each text is written as league.cfg into its own temporary directory, and readLeagueConfig
  // reads it from there.
  dir.write(kLeagueConfigName, text);
  return readLeagueConfig(dir.path());
}

TEST(LeagueConfig, AddressesParseAndPrintInOneForm) {
  struct Case {
    const char* text;
    const char* parsed;  // nullptr: not an address
  };
  // Leading zeros parse and are dropped when printed. The range shown runs up to 65535, and zone
  // 0, a point part, surrounding blanks and extra separators are all rejected.
  const Case cases[] = {
      {"2:5020/1", "2:5020/1"},
      {"1:0/0", "1:0/0"},
      {"65535:65535/65535", "65535:65535/65535"},
      {"002:05020/01", "2:5020/1"},
      {"0:1/1", nullptr},
      {"2:5020", nullptr},
      {"2/5020:1", nullptr},
      {"2:5020/1.5", nullptr},
      {"2:65536/1", nullptr},
      {" 2:5020/1", nullptr},
      {"2:-1/1", nullptr},
      {"", nullptr},
      {"2:5020/1/", nullptr},
      {"2::5020/1", nullptr},
      {"123456:1/1", nullptr},
  };
  for (const Case& c : cases) {
    auto address = parseFtnAddress(c.text);
    if (c.parsed == nullptr) {
      EXPECT_FALSE(address) << c.text;
    } else {
      ASSERT_TRUE(address) << c.text;
      EXPECT_EQ(address->text(), c.parsed);
    }
  }
}

TEST(LeagueConfig, AMemberAndAHubAsWritten) {
  // A comment line and a blank line are skipped but still counted, as the line numbers in the
  // malformed cases show.
  LeagueConfigRead member = readText(std::string("# a comment\n\n") + kMember +
                                     "bulletin_ansi = LEAGUE.ANS\nbulletin_plain = LEAGUE.TXT\n");
  ASSERT_EQ(member.state, State::kOk) << member.line << " " << member.key << " " << member.problem;
  EXPECT_EQ(member.config.league, "Test League");
  EXPECT_EQ(member.config.address, (FtnAddress{2, 5020, 2}));
  EXPECT_EQ(member.config.hub, (FtnAddress{2, 5020, 1}));
  EXPECT_EQ(member.config.bbs, "Member One");
  EXPECT_EQ(member.config.outbound, "/var/spool/binkd/outbound");
  EXPECT_EQ(member.config.inbound, "/var/spool/binkd/inbound");
  EXPECT_EQ(member.config.bulletinAnsi, "LEAGUE.ANS");
  EXPECT_EQ(member.config.bulletinPlain, "LEAGUE.TXT");
  // Not a hub, since hub 2:5020/1 differs from address 2:5020/2, and so there are no members.
  EXPECT_FALSE(member.config.isHub());
  EXPECT_TRUE(member.config.members.empty());

  // TABs are blanks around keys and values.
  LeagueConfigRead tabbed = readText(std::string(kMember) + "bulletin_plain\t=\tLEAGUE.TXT\t\n");
  ASSERT_EQ(tabbed.state, State::kOk) << tabbed.problem;
  EXPECT_EQ(tabbed.config.bulletinPlain, "LEAGUE.TXT");

  LeagueConfigRead hub = readText(kHub);
  ASSERT_EQ(hub.state, State::kOk) << hub.line << " " << hub.key << " " << hub.problem;
  EXPECT_TRUE(hub.config.isHub());
  EXPECT_EQ(hub.config.members, (std::vector<FtnAddress>{{2, 5020, 2}, {2, 5020, 3}}));
  // An absent bulletin setting reads as an empty string.
  EXPECT_EQ(hub.config.bulletinAnsi, "");
}

TEST(LeagueConfig, TheRosterNamesTheBoardsGamesAreShownUnder) {
  // A board line is an address and then a name. The inner double blank is kept, while the
  // surrounding blanks are trimmed.
  LeagueConfigRead read = readText(std::string(kHub) + "board = 2:5020/3   Member  Three \n");
  ASSERT_EQ(read.state, State::kOk) << read.problem;
  // The hub's own name comes from its bbs setting.
  EXPECT_EQ(read.config.boardName({2, 5020, 1}), "The Hub");
  EXPECT_EQ(read.config.boardName({2, 5020, 3}), "Member  Three");
  // A member the roster does not name is shown by its address.
  EXPECT_EQ(read.config.boardName({2, 5020, 2}), "2:5020/2");
}

TEST(LeagueConfig, TheFaultsLineNamesTheFileTheLineAndTheKey) {
  testing::TempDir dir;
  dir.write(kLeagueConfigName, std::string(kMember) + "colour = red\n");
  EXPECT_EQ(leagueConfigFault(readLeagueConfig(dir.path()), dir.path()),
            dir.path() + "/league.cfg line 7: colour is not a setting of league.cfg");
  testing::TempDir none;
  // An absent file is described without a fix part, unlike the check's fault for the same case.
  EXPECT_EQ(leagueConfigFault(readLeagueConfig(none.path()), none.path()),
            "no " + none.path() + "/league.cfg: this board is in no league");
}

TEST(LeagueConfig, NoFileIsNoLeague) {
  testing::TempDir dir;
  EXPECT_EQ(readLeagueConfig(dir.path()).state, State::kAbsent);
}

TEST(LeagueConfig, MalformedFilesNameTheLineAndTheKey) {
  struct Case {
    const char* what;
    std::string text;
    int line;
    const char* key;
    const char* problem;  // a part of the problem's text
  };
  const std::string member = kMember;
  // When a key is set twice with a bad second value, the duplicate is reported rather than the bad
  // address. A name of 37 characters passes 36, and a path of 1025 characters passes 1024.
  const Case cases[] = {
      {"unknown key", member + "colour = red\n", 7, "colour", "not a setting"},
      {"no equals sign", member + "members\n", 7, "", "key = value"},
      {"duplicate key", member + "bbs = Again\n", 7, "bbs", "set twice (first on line 3)"},
      {"missing key", "league = L\naddress = 2:1/2\nbbs = B\nhub = 2:1/1\ninbound = /i\n", 0,
       "outbound", "missing"},
      {"bad address", "address = 2:5020\n" + member.substr(member.find('\n') + 1), 1, "address",
       "not an address"},
      {"a second hub, bad too", member + "hub = nowhere\n", 7, "hub", "set twice"},
      {"bad hub on its own line", "hub = 2:5020/x\n", 1, "hub", "not an address"},
      {"control byte", member + "bulletin_ansi = A\x1b[2J\n", 7, "bulletin_ansi", "control"},
      {"empty value", member + "bulletin_plain =\n", 7, "bulletin_plain", "no value"},
      {"over-long name", "league = " + std::string(37, 'L') + "\n", 1, "league", "longer than 36"},
      {"non-ASCII name", "bbs = Caf\xe9\n", 1, "bbs", "printable ASCII"},
      {"over-long path", "outbound = /" + std::string(1024, 'p') + "\n", 1, "outbound",
       "longer than 1024"},
      {"relative outbound", "outbound = out\n", 1, "outbound", "absolute"},
      {"a hub in another zone",
       "league = L\naddress = 2:5020/2\nbbs = B\nhub = 3:1/1\noutbound = /o\ninbound = /i\n", 4,
       "hub", "another zone"},
      {"members on a member", member + "members = 2:5020/3\n", 7, "members", "hub only"},
      {"hub without members", std::string(kHub).substr(0, std::string(kHub).find("members")), 0,
       "members", "missing"},
      {"member twice",
       std::string(kHub).substr(0, std::string(kHub).find("members")) +
           "members = 2:5020/2 2:5020/2\n",
       7, "members", "named twice"},
      {"the hub among its members",
       std::string(kHub).substr(0, std::string(kHub).find("members")) + "members = 2:5020/1\n", 7,
       "members", "the hub itself"},
      {"member in another zone",
       std::string(kHub).substr(0, std::string(kHub).find("members")) + "members = 3:5020/2\n", 7,
       "members", "another zone"},
      {"member not an address",
       std::string(kHub).substr(0, std::string(kHub).find("members")) + "members = 2:5020/2 hub\n",
       7, "members", "\"hub\" is not an address"},
      {"file too large", member + "# " + std::string(70000, 'x') + "\n", 0, "", "larger than"},
      {"a board name on a member", member + "board = 2:5020/3 Three\n", 7, "board", "hub only"},
      {"a board name for no member", std::string(kHub) + "board = 2:5020/9 Nine\n", 8, "board",
       "2:5020/9 is not a member"},
      {"a board name without the name", std::string(kHub) + "board = 2:5020/2\n", 8, "board",
       "names no board"},
      {"a board name without an address", std::string(kHub) + "board = Member Two\n", 8, "board",
       "does not start with a member's address"},
      {"a board named twice", std::string(kHub) + "board = 2:5020/2 Two\nboard = 2:5020/2 Again\n",
       9, "board", "named twice"},
      {"a board name past 36",
       std::string(kHub) + "board = 2:5020/2 " + std::string(37, 'N') + "\n", 8, "board",
       "longer than 36"},
  };
  for (const Case& c : cases) {
    LeagueConfigRead read = readText(c.text);
    EXPECT_EQ(read.state, State::kMalformed) << c.what;
    EXPECT_EQ(read.line, c.line) << c.what;
    EXPECT_EQ(read.key, c.key) << c.what;
    // Only part of each problem is fixed, and every problem must stay on one line so it prints as
    // one fault line.
    EXPECT_NE(read.problem.find(c.problem), std::string::npos) << c.what << ": " << read.problem;
    EXPECT_EQ(read.problem.find('\n'), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace quorvan
