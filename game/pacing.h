#pragma once
// Pacing of play. One delay unit is one frame of 75 ms. Instead of counting loop turns
// the unit waits on the clock for the next frame deadline; deadlines advance by exactly
// 75 ms from the previous one, so the time a frame spends on output counts inside the
// frame and play runs at the same speed on every machine and line.
#include <chrono>
#include <span>

#include "platform/clock.h"
#include "session/screen_pieces.h"

namespace quorvan {

class Session;

inline constexpr MonoTime kFramePeriod = std::chrono::milliseconds(75);

class FramePacer {
 public:
  // The deadline of the frame that starts now: the previous deadline + 75 ms, or, when
  // there was none or it lies more than one frame behind (a pause, a prompt, a slow
  // line), now + 75 ms.
  MonoTime nextDeadline(MonoTime now);
  // Forgets the previous deadline; the next frame is measured from its own start.
  void reset() { anchored_ = false; }

 private:
  MonoTime deadline_{};
  bool anchored_ = false;
};

// waitForNextFrame: sends a slow line what it has room for of the screen's changes (the
// frame's pieces, most urgent first), shows the local screen, waits for the next frame
// deadline, then runs the carrier check point (a lost carrier or a hang-up during play
// ends the session here).
void waitForNextFrame(Session& session, FramePacer& pacer, std::span<const ScreenPiece> pieces);

}  // namespace quorvan
