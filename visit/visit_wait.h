#pragma once
// The visit's one wait. Every wait of the visit (a frame's deadline, a key, line input, a
// pause, the table's lock, the terminal's answer to a probe) blocks here: the sysop's
// screen is shown first; the wait ends at its deadline, when a side it watches may have
// input, or at once on a hang-up or terminate signal; and then the check point asks the
// one question "is the caller gone?" and ends the visit if so. Nothing spins: an idle
// door uses no CPU.
#include "platform/clock.h"

namespace quorvan {

class Session;

// What the check point after a wait does about a caller who is gone: end the visit, or
// nothing, where the visit is ending anyway (the error trap) or where the waiter itself
// gives up for a caller who is gone (the table's lock).
enum class IfCallerGone { kEndTheVisit, kCarryOn };

struct WaitSources {
  bool callerLine = false;     // bytes from the caller end the wait
  bool sysopKeyboard = false;  // a key on the sysop's keyboard ends the wait
  IfCallerGone ifCallerGone = IfCallerGone::kEndTheVisit;
};

// One wait up to `deadline`. It may return early (a source became readable, a signal
// arrived): the caller looks at its sources again.
void waitOnce(Session& session, MonoTime deadline, WaitSources sources = {});

// The length of `count` pause units, the unit every pause of the door has always been
// counted in (18 / 18.2065 s, about 0.9887 s), in whole nanoseconds; 0 for 0 or less.
MonoTime pauseUnits(int count);

// Waits until `deadline`. While the visit is already ending a hang-up signal ends the wait
// at once: the front end is about to kill the door, and the signal's wake-up would end
// every further wait at once anyway.
void waitUntil(Session& session, MonoTime deadline);
// Waits `length` from now (nothing for 0 or less).
void pause(Session& session, MonoTime length);
// Like pause, but a key on the sysop's keyboard ends the wait early (the key is consumed).
void pauseOrSysopKey(Session& session, MonoTime length,
                     IfCallerGone ifCallerGone = IfCallerGone::kEndTheVisit);

}  // namespace quorvan
