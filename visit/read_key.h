#pragma once
// One key from either side, as the line editor and the game's frame intake both read it,
// and the last key or line read. Every key comes through the session's keyboard
// (session/keyboard.h) as a Key.
#include <string>

#include "session/keyboard.h"
#include "terminal/caller_keys.h"

namespace quorvan {

class Session;

// Remembers the last key or line read ("" after a time-out); the caller's output learns
// from it whether that was a bare ENTER.
void setLastText(Session& session, std::string text);
// How the caller's bytes are decoded on this session's line.
Keyboard::CallerBytes callerLine(const Session& session, Sequences sequences);
// Before the caller's line is read: a read from a line that is gone ends the visit,
// whatever the carrier watch is set to.
void checkCallerLine(Session& session);
// One key from the caller, or none when none waits (a NUL counts as none; on a connection
// handed over with /FD a "*" is dropped unless the door's settings keep it).
Key readRemoteKey(Session& session, Sequences sequences);
// One key from the sysop's console, or none.
Key readLocalKey(Session& session);

}  // namespace quorvan
