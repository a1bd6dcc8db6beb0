// Placeholder until the status line is written: computes the time figures only.
#include "display/status_line.h"

#include "door/session.h"

namespace quorvan {

void STATUSLINE(Session& session) {
  auto& c = session.caller;
  int now = minuteOfDay(session.platform.clock.wallNow());
  if (now < session.DoorStartMinute) now += 1440;
  c.MinuteNow = static_cast<std::int16_t>(now);
  c.MinutesInDoor = static_cast<std::int16_t>(now - session.DoorStartMinute);
  int on = now - c.LogonMinute;
  if (on < 0) on += 1440;
  c.MinutesOn = static_cast<std::int16_t>(on);
  int left = c.MinutesAllowed - session.SysopAdjust - c.MinutesInDoor;
  c.MinutesLeft = static_cast<std::int16_t>(left < 1 ? 0 : left);
}

void HELPLINE(Session&) {}

}  // namespace quorvan
