#pragma once
// Chooses where the sysop's local view goes: the terminal on standard input and output in
// a local or serial session, the terminal named by QUORVAN_CONSOLE in a session on the
// inherited connection, else nowhere (headless).
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/environment.h"

namespace quorvan {

// `localGame`: the sysop's own game (LOCAL), whose window must hold the whole screen.
std::unique_ptr<Console> makeConsole(bool inheritedConnection, const Environment& environment,
                                     bool localGame = false);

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
