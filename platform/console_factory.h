#pragma once
// Chooses where the sysop's local view goes: the terminal on standard input and output in
// a local or serial session, the terminal named by QUORVAN_CONSOLE in a session on the
// inherited connection or on a descriptor named in DOOR32.SYS, else nowhere (headless).
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/environment.h"

namespace quorvan {

// `localGame`: the sysop's own game (LOCAL), whose window must hold the whole screen.
std::unique_ptr<Console> makeConsole(bool inheritedConnection, const Environment& environment,
                                     bool localGame = false);

// The caller turned out to be on descriptor `callerFd`, handed over by a BBS that names it
// in DOOR32.SYS: the console to use from now on, or null to keep the one made at the start.
// With QUORVAN_CONSOLE set, its terminal (or nowhere when it cannot be used or is the
// caller's: standard input or output's, the controlling terminal or that descriptor's);
// without it, nowhere when standard input or output is the caller's terminal.
std::unique_ptr<Console> consoleForHandedCaller(int callerFd, const Environment& environment);

// What the sysop's own game finds on standard input and output.
struct LocalTerminal {
  bool inputIsTerminal = false;
  bool outputIsTerminal = false;
  std::string terminalType;      // TERM, "" when unset
  bool addressesCursor = false;  // the terminal type is known and has cursor addressing
};
LocalTerminal probeLocalTerminal(const Environment& environment);
// Why the sysop's own game cannot draw there, as a line for standard error; "" when it can.
std::string localTerminalProblem(const LocalTerminal& terminal);

}  // namespace quorvan
