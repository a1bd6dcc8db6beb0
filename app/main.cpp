// quorvan: the game, run as a door on the kit.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "game/main_flow.h"
#include "game/score_commands.h"
#include "kit/run_door.h"
#include "platform/environment.h"

namespace {

// Handed to runDoor as its usage text, though it also documents the score commands that main
// answers itself before runDoor sees any argument.
constexpr const char* kUsage =
    "Usage: quorvan CONFIG|DROPFILE [/FD | /nn | /%IRQ%] [/TELNET | /RAW] [/UTF8 | /CP437]\n"
    "       quorvan LOCAL\n"
    "       quorvan --scores | --remove-score PLACE [CONFIG]\n"
    "\n"
    "  CONFIG      the door's configuration file: the drop file's path, the BBS name, the\n"
    "              sysop's first and last name, and the bulletin paths\n"
    "  DROPFILE    the BBS's drop file itself (DOOR.SYS, DOOR32.SYS, ...), no configuration\n"
    "  /FD         the caller's connection is standard input and output\n"
    "  /nn /%IRQ%  the COM port's interrupt number (no effect on Linux: the drop file names\n"
    "              the COM port n, whose device is QUORVAN_COMn, else /dev/ttyS(n-1))\n"
    "  /TELNET     the connection speaks telnet; /RAW: it does not\n"
    "  /UTF8       the caller's terminal takes UTF-8; /CP437: code page 437, nothing asked\n"
    "  LOCAL       the sysop plays on this terminal, with no drop file\n"
    "  --scores    prints the shared high-score table (VESKAR.PLR in QUORVAN_DATA, else\n"
    "              here): place, score and name, one line each\n"
    "  --remove-score PLACE [CONFIG]\n"
    "              removes that place from the table, under its lock; with CONFIG, rebuilds\n"
    "              the bulletins that configuration names\n"
    "  -h, --help  this text; --version: the program's version\n";

}  // namespace

// Two paths: a sysop score command, answered by runScoreCommand and printed here, or, when that
// returns nothing, the door itself through runDoor with the untouched argc and argv.
int main(int argc, char** argv) {
  // The sysop's commands for the shared table come first: they need no caller.
  const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  // An unset QUORVAN_DATA reaches runScoreCommand as an empty string.
  const quorvan::ProcessEnvironment environment;
  // A fault no code expected (memory, say) is said, not left to abort: every change of the
  // table is made whole or not at all.
  try {
    // An empty optional means the words were no score command, so control falls through to the
    // door.
    if (auto outcome =
            quorvan::runScoreCommand(words, environment.get("QUORVAN_DATA").value_or(""))) {
      std::fputs(outcome->out.c_str(), stdout);
      std::fputs(outcome->err.c_str(), stderr);
      // A failed flush of standard output turns even a successful command into exit code 1, so
      // lost output is not reported as success.
      return std::fflush(stdout) == 0 ? outcome->exitCode : 1;
    }
  } catch (const std::exception& fault) {
    // Only faults from the score command land here; runDoor is called outside the try.
    std::fprintf(stderr, "quorvan: %s\n", fault.what());
    return 1;
  }
  // The version text joins the build's version with the version the game's screens show.
  return quorvan::runDoor(argc, argv, quorvan::runVisit,
                          {.name = "quorvan",
                           .version = std::string(QUORVAN_VERSION) + " (the game's screens say " +
                                      std::string(quorvan::kScreenVersion) + ")",
                           .usage = kUsage});
}
