#pragma once
// The sysop's shell (F5): the caller is told, the sysop gets a shell on the console's
// terminal (in a session of its own, so nothing of it reaches the caller's), and both
// screens come back as they were when it exits.

namespace quorvan {

class Session;

// Does nothing at all when the console has no terminal to run a shell on.
void sysopShell(Session& session);

}  // namespace quorvan
