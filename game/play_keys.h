#pragma once
// The keys a round reads, one a frame. Every key waiting is taken off the line each frame
// into the keyboard's type-ahead, which keeps only the last few (session/keyboard.h), so a
// held key or a paste never puts the turret more than a few frames behind the caller, and
// the key pressed last always counts. The caller's escape sequences are decoded whole
// (terminal/caller_keys.h): the arrows are Keys, and no other sequence leaves an ESC or a
// letter behind.
#include "terminal/caller_keys.h"

namespace quorvan {

class Session;

class PlayKeys {
 public:
  // At most this many bytes are taken off the line in one frame: what the line's receive
  // buffer holds, so a paste is gone in one frame, and an endless flood still leaves
  // the frame on time.
  static constexpr int kMostPerFrame = 4096;

  // Takes what waits now, then the oldest key waiting; no key when none.
  Key next(Session& session);
  // Drops the keys waiting and any half-read key.
  void clear(Session& session);
};

}  // namespace quorvan
