#include "game/play_keys.h"

#include "door/input.h"
#include "platform/console.h"
#include "session/session.h"

namespace quorvan {

std::string ArrowKeys::take(std::uint8_t byte) {
  switch (state_) {
    case State::kIdle:
      if (byte == 0x1b) {
        state_ = State::kEscape;
        return "";
      }
      return std::string(1, static_cast<char>(byte));
    case State::kEscape:
      if (byte == '[' || byte == 'O') {
        state_ = byte == '[' ? State::kControlSequence : State::kSingleShift;
        return "";
      }
      // The ESC key alone, then another key.
      state_ = State::kIdle;
      return take(byte);
    case State::kControlSequence:
      // Parameters and intermediates (ESC [ 1 ; 5 D) run up to a final byte.
      if (byte < 0x40 || byte > 0x7E)
        return "";
      [[fallthrough]];
    case State::kSingleShift:
      state_ = State::kIdle;
      if (byte == 'D')
        return extendedKey(scan::kLeft);
      if (byte == 'C')
        return extendedKey(scan::kRight);
      return "";  // up, down and the rest have no use in play
  }
  return "";
}

// The oldest key gives way: what the caller pressed last is never lost, and nothing
// waits longer than the queue is long.
void PlayKeys::queue(std::string key) {
  if (key.empty())
    return;
  if (keys_.size() == kQueueLimit)
    keys_.pop_front();
  keys_.push_back(std::move(key));
}

std::string PlayKeys::next(Session& session) {
  bool tookAny = false;
  for (int taken = 0; taken < kMostPerFrame; ++taken) {
    const std::string key = readOneKey(session);
    if (key.empty())
      break;
    tookAny = true;
    // The sysop's console hands over whole keys; the caller's line, bytes.
    if (key.size() == 1 && !session.caller.localMode)
      queue(arrows_.take(static_cast<std::uint8_t>(key[0])));
    else
      queue(key);
  }
  // An ESC with nothing after it for a whole frame was the ESC key.
  if (arrows_.midSequence() && !tookAny && sequenceWaited_)
    arrows_.giveUp();
  sequenceWaited_ = arrows_.midSequence() && !tookAny;

  std::string key;
  if (!keys_.empty()) {
    key = std::move(keys_.front());
    keys_.pop_front();
  }
  // A line end after play sees the key the round took, as when it read one key a frame.
  setLastText(session, key);
  return key;
}

void PlayKeys::clear() {
  keys_.clear();
  arrows_.giveUp();
  sequenceWaited_ = false;
}

}  // namespace quorvan
