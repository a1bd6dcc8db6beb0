#pragma once
// The sysop's keys from the local keyboard while inputLine waits: time and security
// adjustments, the help lines, console toggles, shell, chat, local display, back to the
// BBS, and the PCBoard sysop-next marks.
#include "terminal/caller_keys.h"
#include "terminal/local_screen.h"

namespace quorvan {

class Session;

// Does what the sysop's key `key` (from the local keyboard) stands for. Returns true when
// inputLine must return at once (ESC ending a chat; the line read is then ESC).
bool applySysopKey(Session& session, Key key);
// Repaints rows 1-23 of both screens from a saved screen image.
void redrawScreen(Session& session, const ScreenImage& image);
// F9: switches the local display off (blank screen) or back on (status line redrawn).
void switchLocalDisplay(Session& session);

}  // namespace quorvan
