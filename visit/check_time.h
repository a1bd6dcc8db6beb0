#pragma once
// The caller's time limit and the keyboard inactivity limit, checked on every pass of
// inputLine's wait loop, and the periodic reopening of the port while a caller is idle.
#include <cstdint>
#include <string>

namespace quorvan {

class Clock;
class Session;

// Seconds since midnight on the wall clock.
std::int32_t secondsOfDayNow(Clock& clock);
// Ends the visit when the caller has been idle too long (the visit clock's last key) or has
// less than two minutes left by the figures last computed (the status line's, which the
// drop file records); refreshes an idle caller's line now and then.
void checkTimeLimits(Session& session);
// "Keyboard timeout after 5.0 minutes . . ." for a limit in seconds.
std::string keyboardTimeoutText(int limitSeconds);

}  // namespace quorvan
