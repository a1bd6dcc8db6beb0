#pragma once
// The keyboard: every key the door reads, from the caller's line or the sysop's console, as
// a Key. It owns the decoder of the caller's bytes (a key split across reads is put
// together), the type-ahead of keys decoded but not yet taken (a few at most: the oldest
// gives way, so a held key or a paste never leaves the game frames behind the caller, and
// the key pressed last always counts), and the last key and line read.
#include <cstddef>
#include <deque>
#include <string>

#include "line/caller_line.h"
#include "platform/clock.h"
#include "terminal/caller_keys.h"

namespace quorvan {

class Keyboard {
 public:
  // Four: a key held down repeats faster than the game's frames go, and what waits beyond
  // a few frames only moves the turret after the caller has let go.
  static constexpr std::size_t kTypeAheadLimit = 4;

  // How the caller's bytes are read.
  struct CallerBytes {
    Sequences sequences = Sequences::kDecoded;
    bool utf8 = false;       // the caller's terminal sends UTF-8 (else code page 437)
    bool dropStars = false;  // a connection handed over with /FD: a "*" is no key
  };

  // Reads one byte from the caller's line and decodes it; the keys it completes go to the
  // type-ahead. False when no byte was read (a NUL is a byte, of which no key is made).
  bool takeCallerByte(CallerLine& line, MonoTime now, const CallerBytes& how);
  // True while the rest of a caller's key is expected.
  bool midKey() const { return decoder_.midKey(); }
  // True after the caller's ESC [ while the rest of its sequence is expected.
  bool inControlSequence() const { return decoder_.inControlSequence(); }
  // A key into the type-ahead; at the limit the oldest gives way.
  void keep(Key key);
  bool hasKey() const { return !typeAhead_.empty(); }
  // The oldest key of the type-ahead; when there is none, an ESC from the caller that
  // nothing followed by `now`; else no key.
  Key next(MonoTime now);
  // Forgets the type-ahead and any half-read key (the caller's line was purged, or the
  // character set changed).
  void forget();

  // The last key read from either side (none when none was read yet).
  Key lastKey() const { return lastKey_; }
  void setLastKey(Key key) { lastKey_ = key; }
  // The last key or line read ("" after a time-out).
  const std::string& lastText() const { return lastText_; }
  void setLastText(std::string text) { lastText_ = std::move(text); }

 private:
  CallerKeyDecoder decoder_;
  std::deque<Key> typeAhead_;
  Key lastKey_;
  std::string lastText_;
};

}  // namespace quorvan
