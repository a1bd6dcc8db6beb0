// quorvan-league: the league across boards, run by the sysop's timer beside the mailer.
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "league/league_tool.h"
#include "platform/environment.h"

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  const quorvan::ProcessEnvironment environment;
  // A fault no code expected (memory, say) is said, not left to abort: the league's files
  // are each replaced whole or not at all, and a game leaves the spool only once it is sent.
  quorvan::LeagueToolOutcome outcome;
  try {
    outcome =
        quorvan::runLeagueTool(words, environment.get("QUORVAN_DATA").value_or(""),
                               static_cast<std::int64_t>(std::time(nullptr)), QUORVAN_VERSION);
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "quorvan-league: %s\n", fault.what());
    return 1;
  }
  std::fputs(outcome.out.c_str(), stdout);
  std::fputs(outcome.err.c_str(), stderr);
  return std::fflush(stdout) == 0 ? outcome.exitCode : 1;
}
