#include "game/pacing.h"

#include "door/visit_wait.h"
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
  waitUntil(session, pacer.nextDeadline(session.platform.clock.monoNow()));
}

}  // namespace quorvan
