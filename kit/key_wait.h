#pragma once
// One key for a kit door: from the caller, decoded by the session's keyboard (arrows,
// Home/End, function keys as themselves), or a character the sysop types for the caller.
// The sysop's other keys act as they do at every prompt. The time limits, the carrier
// and the status line are kept while it waits; the wait blocks.
#include <cstdint>

#include "session/session.h"
#include "terminal/caller_keys.h"

namespace quorvan::kit {

// When a wait gives up: more than `limitSeconds` after `startSecond` (seconds of the day,
// as the visit clock counts keys); a limit of 0 never gives up.
struct KeyWaitLimit {
  std::int32_t startSecond = 0;
  std::int64_t limitSeconds = 0;
};

// The limit of a wait of `seconds` (0 or less: none) that starts now.
KeyWaitLimit keyWaitFromNow(Session& session, int seconds);

// The next key; none when the limit passed first. A NUL, a cursor report and a sequence
// the kit has no key for are no keys; a burst of keys gives one key per call.
quorvan::Key waitForKey(Session& session, const KeyWaitLimit& limit);

}  // namespace quorvan::kit
