// quorvan-league check: a sound board passes with one "all well" line; each broken set-up
// is named by its one line, which says what is wrong and how to fix it. The owners, modes
// and users are laid out on a fake, so no test needs root; the settings and LEAGUE.RUN are
// real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "league/league_check.h"
#include "league/league_config.h"
#include "league/league_spool.h"
#include "league/league_tool.h"
#include "league/run_stamp.h"
#include "testing/fake_access_facts.h"
#include "tests/league/league_boards.h"

namespace quorvan {
namespace {

using testing::kNow;
using Kind = PathStatus::Kind;

// These are group ids on the fake only, and they reuse the uids given to games (60) and ftn (70).
// Because WithoutSettingsItSaysWhereItLooked registers no group names, its fix prints the bare id,
// as in "-g 60".
constexpr gid_t kGamesGroup = 60;
constexpr gid_t kFtnGroup = 70;
// These absolute paths exist only as entries in the fake's path map, never on disk, so the check
// can learn about them only through the facts it is given.
constexpr const char* kOutbound = "/srv/ftn/league/outbound";
constexpr const char* kInbound = "/srv/ftn/league/inbound";

// The mode carries the set-group-id bit as the leading 2 of the octal value. For example, 02770 is
// set-group-id plus rwx for both owner and group.
PathStatus directoryOf(uid_t owner, gid_t group, mode_t mode) {
  return {.kind = Kind::kDirectory, .owner = owner, .group = group, .mode = mode};
}
PathStatus fileOf(uid_t owner, gid_t group, mode_t mode) {
  return {.kind = Kind::kRegular, .owner = owner, .group = group, .mode = mode};
}

// A member board set up as the sysop's guide says: games runs the timer, ftn (in the games
// group) runs binkd, a door's user bbs added a game to the spool, and the exchange ran a
// quarter of an hour ago.
struct CheckedBoard {
  // This is a real temporary directory: league.cfg and LEAGUE.RUN are really written into it,
  // while its owner, group and mode come only from facts.
  testing::TempDir data;
  FakeAccessFacts facts;
  // check() writes this text as league.cfg, so replaceSetting edits to it take effect on the next
  // check.
  std::string settings = std::string("league = Test League\naddress = 2:5020/2\nbbs = Member\n") +
                         "hub = 2:5020/1\noutbound = " + kOutbound + "\ninbound = " + kInbound +
                         "\nbulletin_ansi = /bbs/text/LEAGUE.ANS\n";

  CheckedBoard() {
    // The fields are the uid, the primary group and the group list. ftn lists games among its
    // groups, and that membership is what lets it write the games-group outbound and inbound.
    facts.accounts["games"] = {60, kGamesGroup, {kGamesGroup}};
    facts.accounts["ftn"] = {70, kFtnGroup, {kFtnGroup, kGamesGroup}};
    facts.groups = {{kGamesGroup, "games"}, {kFtnGroup, "ftn"}};
    // The data directory is 02775: group-writable and set-group-id. The case that sets it to 0775
    // expects exactly one fault about both.
    facts.paths[data.path()] = directoryOf(60, kGamesGroup, 02775);
    // league.cfg is owned by root, and games reads it through the group or other bits of 0644.
    // Dropping to 0600 leaves games unable to read it.
    facts.paths[data.file(kLeagueConfigName)] = fileOf(0, kGamesGroup, 0644);
    // The spool is owned by another uid (the door's user) and must stay group-writable. Dropping
    // to 0644 or 0640 is reported with "chmod g+rw".
    facts.paths[data.file("LEAGUE.SPL")] = fileOf(80, kGamesGroup, 0664);
    facts.paths[data.file(kRunStampName)] = fileOf(60, kGamesGroup, 0664);
    // ftn writes the outbound as its owner, and games as the group through 02770. Both sides need
    // access, and the broken cases take each one away in turn.
    facts.paths[kOutbound] = directoryOf(70, kGamesGroup, 02770);
    facts.paths[kInbound] = directoryOf(70, kGamesGroup, 02770);
    // bulletin_ansi lives in /bbs/text, which games owns with write access. Changing the owner to
    // root with 0755 makes the bulletin unwritable for games.
    facts.paths["/bbs/text"] = directoryOf(60, kGamesGroup, 0775);
    // A successful export 15 minutes before kNow is what the sound summary reports as "last ran 15
    // minutes ago".
    stamp({kNow - 15 * 60, "export", ""});
  }
  void stamp(const RunStamp& run) const { data.write(kRunStampName, formatRunStamp(run)); }
  void replaceSetting(const std::string& from, const std::string& to) {
    // from must occur in settings. If it does not, find returns npos, and std::string::replace
    // throws std::out_of_range.
    settings.replace(settings.find(from), from.size(), to);
  }
  LeagueCheck check() const {
    // league.cfg is rewritten on every check so that changes made by replaceSetting are read.
    // LeagueUsers{} leaves the users at the defaults that the expected lines name as games and
    // ftn.
    data.write(kLeagueConfigName, settings);
    return checkLeagueSetup(data.path(), kNow, LeagueUsers{}, facts);
  }
};

TEST(LeagueCheck, ASoundMemberAndHubAreAllWell) {
  CheckedBoard member;
  LeagueCheck check = member.check();
  // gtest streams the message only on failure, when faults is non-empty, so front() is never
  // called on an empty vector.
  EXPECT_TRUE(check.faults.empty()) << check.faults.front();
  EXPECT_EQ(check.summary,
            "2:5020/2, a member of Test League (hub 2:5020/1); the exchange last ran 15 minutes "
            "ago");

  CheckedBoard hub;
  // The board becomes a hub by giving it the hub's own address, 2:5020/1, and listing two members.
  // Without members it would fail, as a later case shows.
  hub.replaceSetting("address = 2:5020/2", "address = 2:5020/1\nmembers = 2:5020/2 2:5020/3");
  check = hub.check();
  EXPECT_TRUE(check.faults.empty()) << check.faults.front();
  // Only the text before ';' is compared, because the rest reports when the exchange last ran.
  EXPECT_EQ(check.summary.substr(0, check.summary.find(';')),
            "2:5020/1, the hub of Test League with 2 members");
}

TEST(LeagueCheck, EachBrokenSetUpIsNamedByItsOneLine) {
  struct Case {
    const char* line;  // what the one fault line starts with, the data directory as DATA
    std::function<void(CheckedBoard&)> breakIt;
  };
  // Each case breaks one thing on an otherwise sound board and expects exactly one fault line.
  const Case cases[] = {
      {"DATA/LEAGUE.SPL is not group-writable",
       [](CheckedBoard& b) { b.facts.paths[b.data.file("LEAGUE.SPL")].mode = 0644; }},
      {"DATA/LEAGUE.STD belongs to the group ftn, not to the data directory's group games",
       [](CheckedBoard& b) {
         // The sound board has no LEAGUE.STD entry. Adding one under group ftn makes the check
         // compare its group with the data directory's group games.
         b.facts.paths[b.data.file("LEAGUE.STD")] = fileOf(70, kFtnGroup, 0664);
       }},
      {"DATA/LEAGUE.BAD is not group-writable",
       [](CheckedBoard& b) {
         // LEAGUE.BAD is entered as a directory with 0755, and the expected line is about its
         // group write permission, not its kind.
         b.facts.paths[b.data.file("LEAGUE.BAD")] = directoryOf(60, kGamesGroup, 0755);
       }},
      {"binkd's user ftn cannot write the outbound /srv/ftn/league/outbound",
       [](CheckedBoard& b) { b.facts.paths[kOutbound] = directoryOf(60, kGamesGroup, 02750); }},
      {"binkd's user ftn is not in the group games of the outbound",
       [](CheckedBoard& b) { b.facts.accounts["ftn"].groups = {kFtnGroup}; }},
      {"the timer's user games cannot read and remove the packets in the inbound",
       [](CheckedBoard& b) { b.facts.paths[kInbound] = directoryOf(70, kFtnGroup, 0770); }},
      {"the outbound /srv/ftn/league/outbound does not exist",
       [](CheckedBoard& b) { b.facts.paths.erase(kOutbound); }},
      {"the inbound /srv/ftn/league/inbound is not a directory",
       [](CheckedBoard& b) { b.facts.paths[kInbound] = fileOf(70, kGamesGroup, 0660); }},
      {"outbound and inbound in league.cfg name one directory",
       [](CheckedBoard& b) { b.replaceSetting(kInbound, kOutbound); }},
      {"DATA/league.cfg line 5: outbound must be an absolute path",
       [](CheckedBoard& b) { b.replaceSetting(kOutbound, "spool/outbound"); }},
      {"bulletin_ansi (text/LEAGUE.ANS) is not an absolute path",
       [](CheckedBoard& b) { b.replaceSetting("/bbs/text/LEAGUE.ANS", "text/LEAGUE.ANS"); }},
      {"the directory /bbs/text of bulletin_ansi does not exist",
       [](CheckedBoard& b) { b.facts.paths.erase("/bbs/text"); }},
      {"the timer's user games cannot write bulletin_ansi",
       [](CheckedBoard& b) { b.facts.paths["/bbs/text"] = directoryOf(0, kGamesGroup, 0755); }},
      {"DATA/league.cfg: members is missing (the hub needs its members)",
       [](CheckedBoard& b) { b.replaceSetting("address = 2:5020/2", "address = 2:5020/1"); }},
      {"the data directory DATA is not group-writable and set-group-id",
       [](CheckedBoard& b) { b.facts.paths[b.data.path()].mode = 0775; }},
      {"the timer's user games is not in the group ftn of the data directory",
       [](CheckedBoard& b) {
         // Moving the data directory to group ftn also moves LEAGUE.SPL and LEAGUE.RUN, so their
         // groups match it. That leaves only the timer user's missing membership as a fault.
         b.facts.paths[b.data.path()] = directoryOf(70, kFtnGroup, 02775);
         b.facts.paths[b.data.file("LEAGUE.SPL")].group = kFtnGroup;
         b.facts.paths[b.data.file(kRunStampName)].group = kFtnGroup;
       }},
      {"the timer's user games cannot read league.cfg",
       [](CheckedBoard& b) { b.facts.paths[b.data.file(kLeagueConfigName)].mode = 0600; }},
      {"binkd's user ftn does not exist", [](CheckedBoard& b) { b.facts.accounts.erase("ftn"); }},
      {"the league's exchange never ran here",
       [](CheckedBoard& b) { std::remove(b.data.file(kRunStampName).c_str()); }},
      {"the league's exchange has not run for more than a day (last quorvan-league import at "
       "2025-12-04 05:46 UTC, 2 days ago)",
       [](CheckedBoard& b) {
         // A successful import two days old is past the one-day limit. The line gives the run's
         // time in UTC and its age.
         b.stamp({kNow - 2 * 24 * 60 * 60, "import", ""});
       }},
      {"the league's exchange failed when it last ran (quorvan-league export at 2025-12-06 "
       "05:36 UTC, 10 minutes ago): /srv/ftn/league/outbound: Permission denied",
       [](CheckedBoard& b) {
         // A failed run's problem text is repeated after the colon, so the sysop sees why the
         // exchange failed.
         b.stamp({kNow - 10 * 60, "export", "/srv/ftn/league/outbound: Permission denied"});
       }},
      {"DATA/LEAGUE.RUN is damaged",
       [](CheckedBoard& b) { b.data.write(kRunStampName, "yesterday, maybe\n"); }},
  };
  for (const Case& c : cases) {
    // A fresh board for each case keeps one break from adding faults to the next.
    CheckedBoard board;
    c.breakIt(board);
    std::string expected = c.line;
    for (std::size_t at; (at = expected.find("DATA")) != std::string::npos;)
      expected.replace(at, 4, board.data.path());
    const LeagueCheck check = board.check();
    // The ASSERT ends the whole test at the first case with a different count, so faults[0] below
    // always exists.
    ASSERT_EQ(check.faults.size(), 1U) << expected << "\n"
                                       << ::testing::PrintToString(check.faults);
    // Only the prefix is fixed. The rest of the line must still carry a fix after "; fix: ".
    EXPECT_EQ(check.faults[0].substr(0, expected.size()), expected) << check.faults[0];
    EXPECT_NE(check.faults[0].find("; fix: "), std::string::npos) << check.faults[0];
  }
}

// Three faults at once show that each fault carries its own fix, in the order spool file,
// outbound, inbound.
TEST(LeagueCheck, TheFixesAreTheCommandsThatMendTheSetUp) {
  CheckedBoard board;
  board.facts.paths[board.data.file("LEAGUE.SPL")].mode = 0640;
  board.facts.paths[kOutbound] = directoryOf(60, kGamesGroup, 02750);
  board.facts.paths.erase(kInbound);
  const LeagueCheck check = board.check();
  const std::vector<std::string> fixes = [&] {
    std::vector<std::string> out;
    for (const std::string& line : check.faults)
      out.push_back(line.substr(line.find("; fix: ") + 7));
    return out;
  }();
  EXPECT_EQ(fixes, (std::vector<std::string>{
                       "chmod g+rw " + board.data.file("LEAGUE.SPL"),
                       "chown ftn:games /srv/ftn/league/outbound && chmod 2770 "
                       "/srv/ftn/league/outbound",
                       "install -d -o ftn -g games -m 2770 /srv/ftn/league/inbound",
                   }));
}

TEST(LeagueCheck, TheCommandSaysAllWellOrEachFaultAndTakesTheUsersByName) {
  CheckedBoard board;
  // runLeagueCheck does not write the settings itself, so league.cfg is written first.
  board.data.write(kLeagueConfigName, board.settings);
  LeagueToolOutcome outcome = runLeagueCheck({}, board.data.path(), kNow, board.facts);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.out.substr(0, 10), "all well: ");
  EXPECT_EQ(outcome.out.back(), '\n');

  // The same board with binkd run as another user: one who is not there.
  outcome = runLeagueCheck({"--binkd-user", "binkd"}, board.data.path(), kNow, board.facts);
  EXPECT_EQ(outcome.exitCode, kLeagueFailed);
  EXPECT_EQ(outcome.out.substr(0, 31), "binkd's user binkd does not exi");
  // binkd gets ftn's uid and groups, so the same board passes under that name.
  board.facts.accounts["binkd"] = board.facts.accounts["ftn"];
  outcome = runLeagueCheck({"--timer-user", "games", "--binkd-user", "binkd"}, board.data.path(),
                           kNow, board.facts);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.out;

  // The three word lists are a flag missing its value, an unknown flag and an empty user name.
  // Each is a usage error that prints nothing to out.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"--binkd-user"}, {"--mailer", "ftn"}, {"--timer-user", ""}}) {
    outcome = runLeagueCheck(words, board.data.path(), kNow, board.facts);
    EXPECT_EQ(outcome.exitCode, kLeagueUsage) << words[0];
    EXPECT_TRUE(outcome.out.empty());
  }
}

TEST(LeagueCheck, WithoutSettingsItSaysWhereItLooked) {
  testing::TempDir data;
  FakeAccessFacts facts;
  facts.accounts["games"] = {60, kGamesGroup, {kGamesGroup}};
  facts.accounts["ftn"] = {70, kFtnGroup, {kFtnGroup, kGamesGroup}};
  facts.paths[data.path()] = directoryOf(60, kGamesGroup, 02775);
  // No league.cfg exists on disk, and the lone fault says where it looked and what to write there.
  const LeagueCheck check = checkLeagueSetup(data.path(), kNow, LeagueUsers{}, facts);
  ASSERT_EQ(check.faults.size(), 1U);
  EXPECT_EQ(check.faults[0], "no " + data.file("league.cfg") +
                                 ": this board is in no league; fix: write league.cfg there "
                                 "(man 1 quorvan-league)");

  // A missing data directory gives two faults. The first fix names the group as "-g 60" because
  // facts registers no group name for it.
  const LeagueCheck missing = checkLeagueSetup(data.file("gone"), kNow, LeagueUsers{}, facts);
  ASSERT_EQ(missing.faults.size(), 2U);
  EXPECT_EQ(missing.faults[0], "the data directory " + data.file("gone") +
                                   " does not exist; fix: install -d -o games -g 60 -m 2775 " +
                                   data.file("gone"));
}

// These runs use real files through testing::Board and runLeagueTool, not the fake facts.
TEST(LeagueRunStamp, EachExchangeLeavesWhenAndHowItRan) {
  testing::Board board;
  board.address = {2, 5020, 2};
  board.name = "Member";
  board.data.write(kLeagueConfigName, board.config({2, 5020, 1}, {}));
  LeagueToolOutcome outcome = runLeagueTool({"export"}, board.data_path(), kNow, "test");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  // A good stamp is the time in seconds, the command and "ok", ended by CRLF.
  EXPECT_EQ(board.data.read(kRunStampName), std::to_string(kNow) + " export ok\r\n");
  struct stat facts {};
  ASSERT_EQ(::stat(board.data.file(kRunStampName).c_str(), &facts), 0);
  // The mask 060 checks that the real file's group has both read and write access.
  EXPECT_EQ(facts.st_mode & 060, 060U) << "the group's, whatever the umask";

  // A failed run says why; the check shows it.
  board.data.write(kLeagueConfigName, board.config({2, 5020, 1}, {}) + "bad_days = 0\n");
  outcome = runLeagueTool({"import"}, board.data_path(), kNow + 60, "test");
  EXPECT_EQ(outcome.exitCode, kLeagueFailed);
  EXPECT_EQ(board.data.read(kRunStampName), std::to_string(kNow) + " export ok\r\n")
      << "settings that do not read run nothing, so leave nothing";
  // With the real outbound removed, the settings read but export fails, so this failure is
  // stamped.
  std::filesystem::remove(board.outbound.path());
  board.data.write(kLeagueConfigName, board.config({2, 5020, 1}, {}));
  recordLeagueGame(board.data_path(), "ANN", 100, kNow);
  outcome = runLeagueTool({"export"}, board.data_path(), kNow + 120, "test");
  ASSERT_EQ(outcome.exitCode, kLeagueFailed);
  RunStampRead read = readRunStamp(board.data_path());
  ASSERT_EQ(read.state, RunStampRead::State::kRead);
  EXPECT_EQ(read.stamp.time, kNow + 120);
  EXPECT_EQ(read.stamp.command, "export");
  // The stamped problem is exactly the error text printed after the "quorvan-league: " prefix.
  EXPECT_EQ("quorvan-league: " + read.stamp.problem + "\n", outcome.err);

  // `check` and `standings` leave the stamp alone.
  runLeagueTool({"standings"}, board.data_path(), kNow + 180, "test");
  runLeagueTool({"check"}, board.data_path(), kNow + 180, "test");
  // standings and check ran at kNow + 180, yet the stamp keeps kNow + 120.
  EXPECT_EQ(readRunStamp(board.data_path()).stamp.time, kNow + 120);
}

TEST(LeagueRunStamp, OnlyAStampReadsAsOne) {
  RunStamp stamp;
  ASSERT_TRUE(parseRunStamp(formatRunStamp({kNow, "import", "a\x1b[2Jb\nc"}), stamp));
  // Control bytes come out as \xNN with uppercase hex, so ESC becomes \x1B and the newline becomes
  // \x0A.
  EXPECT_EQ(stamp.problem, "a\\x1B[2Jb\\x0Ac") << "a problem is one line of printable ASCII";
  ASSERT_TRUE(parseRunStamp(formatRunStamp({kNow, "export", ""}), stamp));
  EXPECT_TRUE(stamp.ok());
  // The rejected texts include an empty text, a missing outcome, an unknown outcome word, a
  // negative time and a command other than export or import. They also include an empty failure,
  // two lines, a control byte and a doubled blank.
  for (const char* text : {"", "1765000000 export", "1765000000 export fine\r\n", "-5 export ok",
                           "1765000000 standings ok", "1765000000 export failed: ",
                           "1765000000 export ok\r\n1765000001 import ok\r\n",
                           "1765000000 export failed: \x1b[2J", "1765000000  export ok"}) {
    EXPECT_FALSE(parseRunStamp(text, stamp)) << ::testing::PrintToString(std::string(text));
  }
}

TEST(AccessFacts, OwnerGroupAndOtherBitsDecideAndRootMayDoAnything) {
  const PathStatus directory = directoryOf(70, kGamesGroup, 02750);
  const Account owner{70, kFtnGroup, {kFtnGroup}};
  const Account member{60, kGamesGroup, {kGamesGroup}};
  const Account stranger{80, 80, {80}};
  const Account root{0, 0, {0}};
  const Access everything{.read = true, .write = true, .search = true};
  const Access look{.read = true, .search = true};
  // Mode 02750 gives the owner rwx, the group r-x and others nothing. So the owner may do
  // everything, a member of games may only look, and a stranger may not even look.
  EXPECT_TRUE(mayAccess(directory, owner, everything));
  EXPECT_FALSE(mayAccess(directory, member, everything));
  EXPECT_TRUE(mayAccess(directory, member, look));
  EXPECT_FALSE(mayAccess(directory, stranger, look));
  EXPECT_TRUE(mayAccess(directory, root, everything));
  // The owner's bits count for the owner even when the group's would allow more.
  EXPECT_FALSE(mayAccess(directoryOf(60, kGamesGroup, 0570), member, everything));
}

TEST(AccessFacts, TheMachinesOwnersModesAndUsers) {
  testing::TempDir dir;
  // The real directory is chmodded, so status must report the set-group-id bit in its mode.
  ASSERT_EQ(::chmod(dir.path().c_str(), 02750), 0);
  const PathStatus status = machineAccessFacts().status(dir.path());
  ASSERT_TRUE(status.exists());
  EXPECT_EQ(status.kind, Kind::kDirectory);
  EXPECT_EQ(status.mode, 02750U);
  EXPECT_EQ(status.owner, ::geteuid());
  // A path that is not there reports errno ENOENT rather than a status.
  EXPECT_EQ(machineAccessFacts().status(dir.file("none")).error, ENOENT);
  const std::optional<Account> root = machineAccessFacts().account("root");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->user, 0U);
  EXPECT_EQ(machineAccessFacts().groupName(0), "root");
  EXPECT_FALSE(machineAccessFacts().account("no-such-user-here"));
}

}  // namespace
}  // namespace quorvan
