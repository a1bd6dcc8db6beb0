#pragma once
// The line a kit door asks the caller for: typed at the cursor on the prompt's line, with
// the caller's arrows, Home, End, Delete and backspace editing it, shown as typed or
// masked, and the line ended when the answer (or the time) is in.
#include <optional>
#include <string>

#include "session/session.h"

namespace quorvan::kit {

struct AskLine {
  int maxLength = 40;       // at least 1, and no more than fit on the prompt's line
  int timeoutSeconds = 60;  // more than this without the answer ends it; 0 waits on
  int echoForeground = 15;  // palette number
  bool masked = false;      // each character shows as '*'
};

// The line typed; none when the time ran out.
std::optional<std::string> askLine(Session& session, const AskLine& ask);

}  // namespace quorvan::kit
