/*
 * Turns caller bytes into keys through the decoder and queues them in a bounded type-ahead, which
 * next hands out oldest first.
 */
#include "session/keyboard.h"

namespace quorvan {

bool Keyboard::takeCallerByte(CallerLine& line, MonoTime now, const CallerBytes& how) {
  const std::optional<std::uint8_t> byte = line.read();
  if (!byte)
    return false;
  decoder_.setUtf8(how.utf8);
  for (const Key& key : decoder_.take(*byte, now, how.sequences)) {
    if (!(how.dropStars && key.is('*')))
      keep(key);
  }
  return true;
}

void Keyboard::keep(Key key) {
  if (!key)
    return;
  // At the limit the oldest key gives way, so the newest typing is kept.
  if (typeAhead_.size() == kTypeAheadLimit)
    typeAhead_.pop_front();
  typeAhead_.push_back(key);
}

Key Keyboard::next(MonoTime now) {
  if (typeAhead_.empty())
    return decoder_.expire(now);
  const Key key = typeAhead_.front();
  typeAhead_.pop_front();
  return key;
}

void Keyboard::forget() {
  typeAhead_.clear();
  decoder_.reset();
}

}  // namespace quorvan
