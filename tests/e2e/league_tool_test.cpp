// quorvan-league run as the sysop's timer runs it: its exit codes and its one-line
// messages, the settings found in QUORVAN_DATA or the working directory, and nothing
// written when the settings are missing or wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "league/league_files.h"
#include "league/league_packet.h"
#include "league/league_spool.h"
#include "tests/e2e/program_run.h"
#include "tests/support/rig.h"

namespace quorvan::e2e {
namespace {

Finished league(const testing::TempDir& here, const std::vector<std::string>& words,
                const std::string& data = "") {
  std::map<std::string, std::string> environment;
  if (!data.empty())
    environment["QUORVAN_DATA"] = data;
  return runBinary(QUORVAN_LEAGUE_BINARY, here.path(), words, environment);
}

std::string settings(const std::string& address, const std::string& bbs,
                     const std::string& outbound, const std::string& inbound,
                     const std::string& extra = "") {
  return "league = Test League\naddress = " + address + "\nbbs = " + bbs +
         "\nhub = 2:5020/1\noutbound = " + outbound + "\ninbound = " + inbound + "\n" + extra;
}

TEST(LeagueTool, HelpVersionAndWordsItDoesNotTake) {
  testing::TempDir here;
  Finished help = league(here, {"--help"});
  EXPECT_EQ(exitCode(help), 0);
  EXPECT_EQ(help.out.rfind("Usage: quorvan-league export | import | standings | check\n", 0), 0u);
  EXPECT_EQ(help.err, "");
  Finished version = league(here, {"--version"});
  EXPECT_EQ(exitCode(version), 0);
  EXPECT_EQ(version.out.rfind("quorvan-league ", 0), 0u);
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{}, {"send"}, {"export", "now"}}) {
    Finished wrong = league(here, words);
    EXPECT_EQ(exitCode(wrong), 2);
    EXPECT_EQ(
        wrong.err.rfind(
            "quorvan-league: expected one of export, import, standings, games, check, new-season\n",
            0),
        0u);
  }
  EXPECT_TRUE(std::filesystem::is_empty(here.path()));
}

// Run from the sysop's shell without QUORVAN_DATA, missing settings say where they were
// looked for and how to point the tool at the package's data directory; settings without
// standings yet are no fault: the tool says there are none and exits 0.
TEST(LeagueTool, WithoutTheDataDirectoryItSaysWhereItLookedAndStandingsNotYetMadeAreSaidSo) {
  testing::TempDir here, data, outbound;
  for (const char* command : {"export", "import", "standings"}) {
    Finished bare = league(here, {command});
    EXPECT_EQ(exitCode(bare), 1) << command;
    EXPECT_EQ(bare.err.rfind("quorvan-league: no ./league.cfg: this board is in no league\n"
                             "quorvan-league: QUORVAN_DATA is not set, so only the working "
                             "directory (" +
                                 std::filesystem::canonical(here.path()).string() + ")",
                             0),
              0u)
        << bare.err;
    EXPECT_NE(bare.err.find("QUORVAN_DATA=/var/games/quorvan quorvan-league " +
                            std::string(command) + "\n"),
              std::string::npos)
        << bare.err;
  }
  EXPECT_TRUE(std::filesystem::is_empty(here.path()));

  data.write("league.cfg", settings("2:5020/2", "One", outbound.path(), "/in"));
  Finished none = league(here, {"standings"}, data.path());
  EXPECT_EQ(exitCode(none), 0) << none.err;
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "quorvan-league: no standings yet: " + data.path() +
                          "/LEAGUE.STD holds the league's games once the first has been "
                          "exchanged\n");
}

TEST(LeagueTool, MissingOrMalformedSettingsStopEverything) {
  testing::TempDir here, data, outbound;
  for (const char* command : {"export", "import", "standings"}) {
    Finished none = league(here, {command}, data.path());
    EXPECT_EQ(exitCode(none), 1) << command;
    EXPECT_EQ(none.err,
              "quorvan-league: no " + data.path() + "/league.cfg: this board is in no league\n");
  }
  EXPECT_TRUE(std::filesystem::is_empty(data.path()));

  const std::string spool = "QUORVAN-LEAGUE-SPOOL 1\r\nnext 2 1\r\ngame\t1\t5\t10\tANN\r\n";
  data.write("LEAGUE.SPL", spool);
  data.write("league.cfg", settings("2:5020/2", "One", outbound.path(), "/in", "colour = red\n"));
  Finished malformed = league(here, {"export"}, data.path());
  EXPECT_EQ(exitCode(malformed), 1);
  EXPECT_EQ(malformed.err, "quorvan-league: " + data.path() +
                               "/league.cfg line 7: colour is not a setting of league.cfg\n");
  data.write("league.cfg",
             settings("2:5020/2", "One", outbound.path(), "/in", "members = 2:5020/3\n"));
  malformed = league(here, {"export"}, data.path());
  EXPECT_EQ(malformed.err,
            "quorvan-league: " + data.path() + "/league.cfg line 7: members is for the hub only\n");
  EXPECT_TRUE(std::filesystem::is_empty(outbound.path()));
  EXPECT_EQ(data.read("LEAGUE.SPL"), spool);
}

TEST(LeagueTool, ExportImportAndStandingsThroughTheProgram) {
  testing::TempDir here, member, hub, memberOut, hubOut, hubIn;
  member.write("league.cfg", settings("2:5020/2", "Member One", memberOut.path(), "/in"));
  hub.write("league.cfg", settings("2:5020/1", "The Hub", hubOut.path(), hubIn.path(),
                                   "members = 2:5020/2\nboard = 2:5020/2 Member One\n"));
  ASSERT_EQ(recordLeagueGame(member.path(), "ANN", 500, 1765000000), 0);

  // An outbound that is not there: the games stay for the next run.
  member.write("league.cfg", settings("2:5020/2", "Member One", memberOut.path() + "/gone", "/in"));
  Finished unwritable = league(here, {"export"}, member.path());
  EXPECT_EQ(exitCode(unwritable), 1);
  EXPECT_EQ(unwritable.err, "quorvan-league: cannot write into the outbound " + memberOut.path() +
                                "/gone: No such file or directory\n");

  // The settings of the working directory, without QUORVAN_DATA.
  member.write("league.cfg", settings("2:5020/2", "Member One", memberOut.path(), "/in"));
  Finished sent = league(member, {"export"});
  EXPECT_EQ(exitCode(sent), 0) << sent.err;
  const std::string packet =
      packetFileName({2, 5020, 2}, loadSpool(member.path()).state.generation, 2);
  EXPECT_EQ(sent.out, "sent 1 games to 2:5020/1 in " + packet + "\n");
  std::filesystem::rename(memberOut.file(packet), hubIn.file(packet));
  Finished taken = league(here, {"import"}, hub.path());
  EXPECT_EQ(exitCode(taken), 0) << taken.err;
  EXPECT_EQ(taken.out, packet + ": merged 1 new games of 1 from 2:5020/2\n");
  Finished standings = league(here, {"standings"}, hub.path());
  EXPECT_EQ(exitCode(standings), 0);
  EXPECT_EQ(standings.out, "Test League, season 1\n  1        500  ANN  Member One\n");

  hub.write("LEAGUE.STD", "damaged");
  Finished damaged = league(here, {"import"}, hub.path());
  EXPECT_EQ(exitCode(damaged), 1);
  EXPECT_EQ(damaged.err,
            "quorvan-league: " + hub.path() + "/LEAGUE.STD is damaged: fix or remove it\n");
}

// Run by root (by hand, say), the tool leaves every file it makes to the group of the
// directory it is in, readable and writable by it, so the timer's user and the mailer's go
// on; an inbound name that would drive the terminal reaches it escaped.
TEST(LeagueTool, RunByRootLeavesItsFilesToTheGroupAndShowsNamesEscaped) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root: the tool run by root";
  constexpr gid_t kGames = 65520;
  testing::TempDir here, member, hub, out, in;
  for (const testing::TempDir* dir : {&member, &hub, &out, &in}) {
    ASSERT_EQ(::chown(dir->path().c_str(), 0, kGames), 0);
    ASSERT_EQ(::chmod(dir->path().c_str(), 0775), 0);
  }
  member.write("league.cfg", settings("2:5020/2", "Member One", out.path(), "/in"));
  hub.write("league.cfg",
            settings("2:5020/1", "The Hub", out.path(), in.path(), "members = 2:5020/2\n"));
  ASSERT_EQ(recordLeagueGame(member.path(), "ANN", 500, 1765000000), 0);
  const mode_t before = ::umask(077);
  Finished sent = league(here, {"export"}, member.path());
  in.write("quorvan-league-\x1b[2J\r\n.qlp", "not a packet");
  Finished taken = league(here, {"import"}, hub.path());
  ::umask(before);
  ASSERT_EQ(exitCode(sent), 0) << sent.err;
  ASSERT_EQ(exitCode(taken), 0) << taken.err;
  EXPECT_EQ(
      taken.out.rfind("quorvan-league-\\x1B[2J\\x0D\\x0A.qlp: refused: not a league packet", 0), 0u)
      << taken.out;
  for (const std::string& path :
       {member.file("LEAGUE.SPL"), member.file("LEAGUE.LCK"), hub.file("LEAGUE.LOG"),
        hub.file("LEAGUE.BAD"), out.file("139c0001.flo"),
        out.file(packetFileName({2, 5020, 2}, loadSpool(member.path()).state.generation, 1))}) {
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
    EXPECT_EQ(info.st_gid, kGames) << path;
    EXPECT_EQ(info.st_mode & 0060, 0060u) << path;
  }
}

// check on the machine's own owners and modes, root as the timer's and binkd's user (who
// exists everywhere): a board the exchange ran on is all well; a league file taken from the
// group is one line on standard output, and the exit code says so.
TEST(LeagueTool, CheckSaysAllWellOrTheFaultOnTheMachinesOwnFiles) {
  testing::TempDir here, data, outbound, inbound;
  ASSERT_EQ(::chmod(data.path().c_str(), 02775), 0);
  ASSERT_EQ(::chmod(outbound.path().c_str(), 02770), 0);
  ASSERT_EQ(::chmod(inbound.path().c_str(), 02770), 0);
  data.write("league.cfg", settings("2:5020/2", "Member", outbound.path(), inbound.path()));
  const std::vector<std::string> asMe = {"check", "--timer-user", "root", "--binkd-user", "root"};

  Finished never = league(here, asMe, data.path());
  EXPECT_EQ(exitCode(never), 1);
  EXPECT_EQ(never.out.rfind("the league's exchange never ran here", 0), 0u) << never.out;

  ASSERT_EQ(exitCode(league(here, {"export"}, data.path())), 0);
  Finished well = league(here, asMe, data.path());
  EXPECT_EQ(exitCode(well), 0) << well.out;
  EXPECT_EQ(well.out.rfind("all well: 2:5020/2, a member of Test League", 0), 0u) << well.out;
  EXPECT_EQ(well.err, "");

  ASSERT_EQ(::chmod(data.file("LEAGUE.RUN").c_str(), 0644), 0);
  Finished fault = league(here, asMe, data.path());
  EXPECT_EQ(exitCode(fault), 1);
  EXPECT_EQ(fault.out, data.file("LEAGUE.RUN") +
                           " is not group-writable, so the doors and the timer of other users "
                           "of the group cannot update it; fix: chmod g+rw " +
                           data.file("LEAGUE.RUN") + "\n");
  EXPECT_EQ(fault.err, "");
  EXPECT_EQ(exitCode(league(here, {"check", "--now"}, data.path())), 2);
}

}  // namespace
}  // namespace quorvan::e2e
