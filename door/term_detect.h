#pragma once
// detectTerminal: asks the caller's terminal whether it speaks RIPscrip and ANSI.

namespace quorvan {

class Session;

void detectTerminal(Session& session);

}  // namespace quorvan
