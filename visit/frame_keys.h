#pragma once
// The game's per-frame key intake: one key or nothing, at once, and everything waiting
// taken into the keyboard's type-ahead a frame at a time.
#include "terminal/caller_keys.h"

namespace quorvan {

class Session;

// One key from the caller (escape sequences decoded whole) or, in a local session, the
// sysop, or nothing, at once.
Key readOneKey(Session& session);
// Everything waiting now, up to `mostBytes` of the caller's bytes (or as many of the
// sysop's keys in a local session), into the keyboard's type-ahead, decoded as
// readOneKey does; the game takes its keys from there a frame at a time.
void takeWaitingKeys(Session& session, int mostBytes);
// The oldest key of the type-ahead (an ESC that nothing followed in time counts), or
// nothing; the last key and text read are set from it.
Key nextWaitingKey(Session& session);

}  // namespace quorvan
