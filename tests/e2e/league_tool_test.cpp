// quorvan-league run as the sysop's timer runs it: its exit codes and its one-line
// messages, the settings found in QUORVAN_DATA or the working directory, and nothing
// written when the settings are missing or wrong.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "league/league_spool.h"
#include "tests/e2e/program_run.h"
#include "tests/support/rig.h"

namespace quorvan::e2e {
namespace {

int exitCode(const Finished& run) {
  return WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
}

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
  EXPECT_EQ(help.out.rfind("Usage: quorvan-league export | import | standings\n", 0), 0u);
  EXPECT_EQ(help.err, "");
  Finished version = league(here, {"--version"});
  EXPECT_EQ(exitCode(version), 0);
  EXPECT_EQ(version.out.rfind("quorvan-league ", 0), 0u);
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{}, {"send"}, {"export", "now"}}) {
    Finished wrong = league(here, words);
    EXPECT_EQ(exitCode(wrong), 2);
    EXPECT_EQ(wrong.err.rfind("quorvan-league: expected one of export, import, standings\n", 0),
              0u);
  }
  EXPECT_TRUE(std::filesystem::is_empty(here.path()));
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
  hub.write("league.cfg",
            settings("2:5020/1", "The Hub", hubOut.path(), hubIn.path(), "members = 2:5020/2\n"));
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
  EXPECT_EQ(sent.out, "sent 1 games to 2:5020/1 in quorvan-league-2-5020-2-2.qlp\n");
  std::filesystem::rename(memberOut.file("quorvan-league-2-5020-2-2.qlp"),
                          hubIn.file("quorvan-league-2-5020-2-2.qlp"));
  Finished taken = league(here, {"import"}, hub.path());
  EXPECT_EQ(exitCode(taken), 0) << taken.err;
  EXPECT_EQ(taken.out, "quorvan-league-2-5020-2-2.qlp: merged 1 new games of 1 from 2:5020/2\n");
  Finished standings = league(here, {"standings"}, hub.path());
  EXPECT_EQ(exitCode(standings), 0);
  EXPECT_EQ(standings.out, "  1        500  ANN  Member One\n");

  hub.write("LEAGUE.STD", "damaged");
  Finished damaged = league(here, {"import"}, hub.path());
  EXPECT_EQ(exitCode(damaged), 1);
  EXPECT_EQ(damaged.err,
            "quorvan-league: " + hub.path() + "/LEAGUE.STD is damaged: fix or remove it\n");
}

}  // namespace
}  // namespace quorvan::e2e
