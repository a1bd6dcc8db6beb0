// quorvan: builds the real platform, runs the visit, and turns its end into the exit code.
//
// Closed standard streams are put on /dev/null before anything is opened, so nothing of
// the door's own can take their numbers. The hang-up handlers go in next, so that a BBS front end
// that signals SIGHUP or SIGTERM at any moment only raises the carrier event, and SIGPIPE cannot
// kill us. The line to the caller is chosen when the door opens it: the inherited connection on
// standard input and output for /FD, the tty device of the COM port otherwise. Every end
// of the program comes here as SessionEnd; the line's destructor puts back any terminal
// settings and descriptor flags it changed, also after the error trap.
#include <cctype>
#include <string>
#include <vector>

#include "game/main_flow.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/console_factory.h"
#include "platform/environment.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "platform/system_log.h"
#include "serial/serial_factory.h"
#include "session/session.h"
#include "session/session_end.h"

int main(int argc, char** argv) {
  using namespace quorvan;
  openMissingStandardStreams();
  installHangupHandlers();
  std::vector<std::string> words(argv + 1, argv + argc);
  bool inherited = false;
  for (const auto& word : words) {
    if (asciiUpper(word) == "/FD")
      inherited = true;
  }
  ProcessEnvironment environment;
  SystemClock clock;
  ProcessSystemLog log(inherited);
  auto console = makeConsole(inherited, environment);
  auto serial = makeSerialLine(environment);
  int exitCode = 0;
  try {
    Session session(Platform{clock, *console, *serial, environment, log});
    runVisit(session, words);
  } catch (const SessionEnd& end) {
    exitCode = end.exitCode;
  }
  // The sysop's terminal is put back before anything is said on it.
  console.reset();
  log.flushToStandardError();
  return exitCode;
}
