#pragma once
// The keys a round reads, one a frame. Every key waiting is taken off the line each
// frame into a short queue; when it is full the oldest key is dropped, so a held key or a
// paste never puts the turret more than a few frames behind the caller, and the key
// pressed last always counts. The caller's arrow keys
// (ESC [ D, ESC [ C and the ESC O forms) come out as the PC's left and right keys, and
// no other escape sequence leaves an ESC or a letter behind.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace quorvan {

struct Session;

// The caller's escape sequences, taken a byte at a time.
class ArrowKeys {
 public:
  // The key this byte makes, if any: the byte itself outside a sequence, the PC's
  // arrow key at the end of an arrow sequence, nothing inside a sequence.
  std::string take(std::uint8_t byte);
  bool midSequence() const { return state_ != State::kIdle; }
  // Nothing followed an ESC in time: it was the ESC key alone (no key in play).
  void giveUp() { state_ = State::kIdle; }

 private:
  enum class State { kIdle, kEscape, kControlSequence, kSingleShift };
  State state_ = State::kIdle;
};

class PlayKeys {
 public:
  // Four: a key held down repeats faster than the frames go, and what waits beyond a
  // few frames only moves the turret after the caller has let go.
  static constexpr std::size_t kQueueLimit = 4;
  // At most this many bytes are taken off the line in one frame: what the line's receive
  // buffer holds, so a paste is gone in one frame, and an endless flood still leaves
  // the frame on time.
  static constexpr int kMostPerFrame = 4096;

  // Takes what waits now, then the oldest key in the queue; "" when none.
  std::string next(Session& session);
  void clear();

 private:
  void queue(std::string key);

  std::deque<std::string> keys_;
  ArrowKeys arrows_;
  bool sequenceWaited_ = false;  // an open sequence already waited one frame
};

}  // namespace quorvan
