#include "game/play_keys.h"

#include "visit/frame_keys.h"
#include "session/session.h"

namespace quorvan {

Key PlayKeys::next(Session& session) {
  takeWaitingKeys(session, kMostPerFrame);
  // A line end after play sees the key the round took, as when it read one key a frame.
  return nextWaitingKey(session);
}

void PlayKeys::clear(Session& session) {
  session.input.keyboard.forget();
}

}  // namespace quorvan
