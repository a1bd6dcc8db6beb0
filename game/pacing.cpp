#include "game/pacing.h"

#include "door/carrier.h"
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
  session.platform.console.present(session.local);
  Clock& clock = session.platform.clock;
  clock.sleepUntil(pacer.nextDeadline(clock.monoNow()));
  checkPoint(session);
}

}  // namespace quorvan
