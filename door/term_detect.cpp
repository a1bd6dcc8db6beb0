// Placeholder until terminal detection is written.
#include "door/term_detect.h"

#include "door/session.h"

namespace quorvan {

void TERMDETECT(Session& session) {
  if (session.caller.LocalMode == 1) session.caller.AnsiOn = -1;
}

}  // namespace quorvan
