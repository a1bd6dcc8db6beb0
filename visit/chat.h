#pragma once
// The sysop's chat (F10): both screens cleared, sysop and caller typing into the same
// line until the sysop presses ESC; the minutes spent chatting are given back.
#include "visit/line_editor.h"

namespace quorvan {

class Session;

// The chat's line: typed in light green, no limit, no time-out, each line entered by
// itself when it is full.
InputArgs chatLineArgs();
// Runs a chat inside the inputLine that saw F10 and returns to it with its entry and both
// screens as they were.
void sysopChat(Session& session);
// Minutes between two minutes-of-day; a chat that passes midnight counts on from 1440.
int chatMinutes(int startMinute, int endMinute);

}  // namespace quorvan
