#pragma once
// TERMDETECT: asks the caller's terminal whether it speaks RIPscrip and ANSI.

namespace quorvan {

struct Session;

void TERMDETECT(Session& session);

}  // namespace quorvan
