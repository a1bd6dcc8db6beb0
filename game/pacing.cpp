#include "game/pacing.h"

#include "visit/visit_wait.h"
#include "game/game_state.h"
#include "session/session.h"

namespace quorvan {

MonoTime FramePacer::nextDeadline(MonoTime now) {
  MonoTime candidate = deadline_ + kFramePeriod;
  if (!anchored_ || now > candidate + kFramePeriod)
    candidate = now + kFramePeriod;
  deadline_ = candidate;
  anchored_ = true;
  return deadline_;
}

void waitForNextFrame(Session& session, FramePacer& pacer) {
  // A slow line gets what it has room for, the turret and the torpedo's launch row first.
  session.output.catchUp(kTorpedoLaunchRow, kTurretRow);
  // What the wait shows (a warning, the goodbye) goes whole and in order.
  CallerOutput::Condensing waiting(session.output, false);
  waitUntil(session, pacer.nextDeadline(session.platform.clock.monoNow()));
}

}  // namespace quorvan
