#include "game/pacing.h"

#include "session/session.h"
#include "visit/visit_wait.h"

namespace quorvan {

MonoTime FramePacer::nextDeadline(MonoTime now) {
  MonoTime candidate = deadline_ + kFramePeriod;
  if (!anchored_ || now > candidate + kFramePeriod)
    candidate = now + kFramePeriod;
  deadline_ = candidate;
  anchored_ = true;
  return deadline_;
}

void waitForNextFrame(Session& session, FramePacer& pacer, std::span<const ScreenPiece> pieces) {
  session.output.catchUp(pieces);
  // What the wait shows (a warning, the goodbye) goes whole and in order.
  CallerOutput::Condensing waiting(session.output, false);
  waitUntil(session, pacer.nextDeadline(session.platform.clock.monoNow()));
}

}  // namespace quorvan
