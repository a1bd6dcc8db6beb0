#pragma once
// endVisit: goodbye lines when asked, the write-back of the drop file, the serial
// line closed without hanging the caller up, and the end of the program (exit code 0).
#include <string>

#include "handoff/handoff_state.h"

namespace quorvan {

class Session;

// Whether the caller is shown the goodbye lines before the BBS takes the line back. (A kit
// door says so with quorvan::kit::Goodbye, which the kit turns into this.)
enum class GoodbyeLines { kSay, kSkip };

[[noreturn]] void endVisit(Session& session, GoodbyeLines goodbye);
// The padding of a plain-terminal goodbye line: (80 - length of `text` cut to 78) / 2,
// rounded to the nearest whole number, halves to even.
int goodbyePadding(const std::string& text);
// The record to write back, with what the visit changed, and what was kept of the files
// read, as the handoff writes them back.
HandoffWriting handoffWritingOf(Session& session);

}  // namespace quorvan
