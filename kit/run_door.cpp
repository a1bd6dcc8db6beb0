// Closed standard streams are put on /dev/null before anything is opened, so nothing of
// the door's own can take their numbers. The hang-up handlers go in next, so that a BBS
// front end that signals SIGHUP or SIGTERM at any moment only raises the carrier event,
// and SIGPIPE cannot kill the door. The line to the caller is chosen when the door opens
// it: the inherited connection on standard input and output for /FD, the descriptor a
// DOOR32.SYS names (which also moves the sysop's console off the caller's terminal), the
// tty device of the COM port otherwise. The line's destructor puts back any terminal settings and
// descriptor flags it changed, also after the error trap. An exception the visit did not
// expect (the game's or a kit door's) goes to the error trap like any fault; one from
// outside any session is reported to the system log. Either way the door exits with 0.
#include "kit/run_door.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "kit/handed_caller.h"
#include "line/line_factory.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/console_factory.h"
#include "platform/environment.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "platform/system_log.h"
#include "session/session_end.h"
#include "visit/unexpected_fault.h"

namespace quorvan {

namespace {

// The name the door was started by, without its directory.
std::string programName(int argc, char** argv) {
  std::string path = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  std::string name = path.substr(path.find_last_of('/') + 1);
  return name.empty() ? "quorvan" : name;
}

// --help (or -h) or --version alone: the text the door gives for it, else nothing. A door that
// says nothing of itself gets the words in its visit as any others.
std::optional<std::string> infoAsked(const std::vector<std::string>& words, const DoorInfo& info) {
  if (words.size() != 1 || info.name.empty())
    return std::nullopt;
  if (words[0] == "--help" || words[0] == "-h")
    return info.usage;
  if (words[0] == "--version")
    return info.name + " " + info.version + "\n";
  return std::nullopt;
}

}  // namespace

int runDoorVisit(Session& session, const std::vector<std::string>& words, const DoorVisit& visit) {
  try {
    try {
      visit(session, words);
    } catch (const SessionEnd&) {
      throw;
    } catch (...) {
      endOnUnexpectedFault(session, std::current_exception());
    }
  } catch (const SessionEnd& end) {
    return end.exitCode;
  }
  return 0;
}

int runDoor(int argc, char** argv, const DoorVisit& visit, const DoorInfo& info) {
  std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
  if (auto text = infoAsked(words, info)) {
    std::fputs(text->c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  openMissingStandardStreams();
  installHangupHandlers();
  bool inherited = false;
  bool local = false;
  for (const auto& word : words) {
    inherited = inherited || asciiUpper(word) == "/FD";
    local = local || asciiUpper(word) == "LOCAL";
  }
  ProcessEnvironment environment;
  // The sysop's own game says why it cannot run on this terminal, and ends as a visit does.
  const bool localGame = local && !inherited;
  if (localGame) {
    if (std::string problem = localTerminalProblem(probeLocalTerminal(environment));
        !problem.empty()) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      return 0;
    }
  }
  SystemClock clock;
  ProcessSystemLog log(programName(argc, argv), inherited);
  ConsoleSlot console(makeConsole(inherited, environment, localGame));
  if (!console.waitForFullSize()) {
    console.reset();
    std::fprintf(stderr, "The local game ended: the window stayed smaller than 80x25.\n");
    return 0;
  }
  ConsolePlacingLine line(makeCallerLine(environment), console, environment);
  int exitCode = 0;
  try {
    Session session(Platform{clock, console, line, environment, log});
    exitCode = runDoorVisit(session, words, visit);
  } catch (const std::exception& fault) {
    log.report(std::string("The door ended on a fault outside its visit: ") + fault.what());
  } catch (...) {
    log.report("The door ended on a fault outside its visit");
  }
  // The sysop's terminal is put back before anything is said on it.
  console.reset();
  log.flushToStandardError();
  return exitCode;
}

}  // namespace quorvan
