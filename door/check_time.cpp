// Placeholder until the time checks are written.
#include "door/check_time.h"

#include "door/session.h"

namespace quorvan {

std::int32_t SECONDSOFDAY(Session& session) {
  return secondsOfDay(session.platform.clock.wallNow());
}

void CHECKTIME(Session&, std::int32_t&) {}

std::string keyboardTimeoutText(int) { return ""; }

}  // namespace quorvan
