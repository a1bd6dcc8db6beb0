#pragma once
// detectTerminal: asks the caller's terminal whether it speaks RIPscrip and ANSI.

namespace quorvan {

class VisitStart;

void detectTerminal(VisitStart& start);

}  // namespace quorvan
