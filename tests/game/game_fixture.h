#pragma once
// A remote caller on the rig with the door's clocks started, as startVisit leaves them,
// so prompts and pauses wait without the caller's time running out.
#include "display/status_line.h"
#include "session/session.h"
#include "tests/support/rig.h"

namespace quorvan::testing {

inline void startRemoteVisit(Rig& rig) {
  rig.remoteCaller();
  WallTime now = rig.clock.wallNow();
  rig.s().visitClock.startAt(static_cast<std::int16_t>(minuteOfDay(now)));
  rig.caller().logonMinute = rig.s().visitClock.figuresNow().minuteNow;
  rig.s().visitClock.noteKeyAt(secondsOfDay(now));
  drawStatusLine(rig.s());
}

}  // namespace quorvan::testing
