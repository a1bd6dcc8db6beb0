#pragma once
// The caller's time limit and the keyboard inactivity limit, checked on every pass of
// inputLine's wait loop, and the periodic reopening of the port while a caller is idle.
#include <cstdint>
#include <string>

namespace quorvan {

struct Session;

std::int32_t secondsOfDayNow(Session& session);
void checkTimeLimits(Session& session, std::int32_t& lastKeyTime);
// "Keyboard timeout after 5.0 minutes . . ." for a limit in seconds.
std::string keyboardTimeoutText(int limitSeconds);

}  // namespace quorvan
