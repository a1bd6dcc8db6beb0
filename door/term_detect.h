#pragma once
// detectTerminal: asks the caller's terminal whether it speaks RIPscrip and ANSI.

namespace quorvan {

struct Session;

void detectTerminal(Session& session);

}  // namespace quorvan
