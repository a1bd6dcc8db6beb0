// --help and --version: the door prints its usage or version to standard output and ends
// with code 0 at once, leaving its working directory as it found it and saying nothing
// on standard error (no log, no console).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/e2e/program_run.h"
#include "tests/support/rig.h"

namespace quorvan::e2e {
namespace {

TEST(HelpAndVersion, PrintToStandardOutputAndChangeNothing) {
  struct Case {
    const char* word;
    const char* pattern;
  };
  const char* usage =
      "Usage: quorvan CONFIG\\|DROPFILE \\[/FD \\| /nn \\| /%IRQ%\\] \\[/TELNET \\| /RAW\\] "
      "\\[/UTF8 \\| /CP437\\]\n"
      "       quorvan LOCAL\n"
      "       quorvan --scores \\| --remove-score PLACE \\[CONFIG\\]\n"
      "[\\s\\S]*/FD [\\s\\S]*/nn /%IRQ%  the COM port's interrupt number [\\s\\S]*"
      "/TELNET[\\s\\S]*/UTF8[\\s\\S]*LOCAL [\\s\\S]*--scores [\\s\\S]*"
      "--remove-score PLACE \\[CONFIG\\][\\s\\S]*-h, --help [\\s\\S]*";
  const Case cases[] = {
      {"--help", usage},
      {"-h", usage},
      // The program's version, and the one the game's title screens show.
      {"--version", "quorvan [0-9]+\\.[0-9]+(\\.[0-9]+)? \\(the game's screens say V1\\.1a\\)\n"},
  };
  for (const Case& c : cases) {
    testing::TempDir directory;
    Finished run = runProgram(directory.path(), {c.word});
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << c.word;
    EXPECT_TRUE(std::regex_match(run.out, std::regex(c.pattern, std::regex::ECMAScript)))
        << c.word << ": " << run.out;
    EXPECT_EQ(run.err, "") << c.word;
    EXPECT_TRUE(std::filesystem::is_empty(directory.path())) << c.word;
  }
}

}  // namespace
}  // namespace quorvan::e2e
