#pragma once
// The sysop's shell as a process: started on the sysop's console terminal and waited for.
//
// In a session on the inherited connection the door's controlling terminal is the caller's
// (the pty of telnetd or sshd). A shell left in the door's session would have the caller's
// terminal as /dev/tty: what it writes there, and the password prompts of sudo or ssh,
// would reach the caller, and what it reads there would come from the caller. So unless
// the console is the door's own controlling terminal (the sysop's own game in a terminal),
// the shell gets a session of its own whose controlling terminal is the console, opened
// again in that session. When the console is already another session's controlling
// terminal (the sysop's login shell runs there) it cannot be ours as well: the shell then
// still runs on the console, as standard input, output and error, but without any
// controlling terminal, so /dev/tty fails in it instead of reaching the caller.
//
// The shell never gets another descriptor of the door: only standard input, output and
// error, all three the console.
#include <string>

namespace quorvan {

// The console's terminal as the door holds it.
struct ShellTerminal {
  int inputFd = -1;
  int outputFd = -1;
  // Its device, opened again for the shell's session; "" when unknown (the door's own
  // descriptor is then used).
  std::string path;
};

// Runs `program` (else /bin/sh) on the terminal and returns when it has exited. While it
// runs, ^C and ^\ do not reach the door (as with system()).
void runConsoleShell(const ShellTerminal& terminal, const std::string& program);

}  // namespace quorvan
