#pragma once
// The whole of a door's main(): the real machine (the clock, the sysop's console, the
// caller's line, the environment and the system log), one session on it, and the door's
// visit run in it. Every end of the visit (the session end, the error trap, a start-up
// failure) comes back here as the exit code.
#include <functional>
#include <string>
#include <vector>

#include "session/session.h"

namespace quorvan {

// The door's own part: it starts the session (startVisit with the command-line words,
// which reads the drop file they name), talks to the caller, and ends it (endVisit).
using DoorVisit = std::function<void(Session& session, const std::vector<std::string>& words)>;

// What the door says of itself when started with --help, -h or --version alone.
struct DoorInfo {
  std::string name;     // the program, as the version line names it
  std::string version;  // the program's version
  std::string usage;    // the usage text, its lines ended with "\n"
};

// The visit run in `session`, its every end (the session end, the error trap for any other
// exception) turned into the exit code. The machine under the session is the caller's.
int runDoorVisit(Session& session, const std::vector<std::string>& words, const DoorVisit& visit);

// --help (or -h) or --version as the only word prints the door's usage or version to standard
// output and returns 0 at once: no session, no file, no terminal, no log.
int runDoor(int argc, char** argv, const DoorVisit& visit, const DoorInfo& info = {});

}  // namespace quorvan
