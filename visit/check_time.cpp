#include "visit/check_time.h"

#include "display/clear.h"
#include "display/display.h"
#include "visit/carrier.h"
#include "visit/end.h"
#include "visit/start.h"
#include "visit/visit_wait.h"
#include "session/session.h"

namespace quorvan {

namespace {

void centredWarning(Session& session, const std::string& text) {
  DisplayArgs warning{.text = text,
                      .foreground = 12,
                      .background = 0,
                      .bell = true,
                      .lineEnd = true,
                      .centre = true};
  displayText(session.output, warning);
}

bool inRefreshWindow(std::int32_t idle) {
  return (idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115);
}

// Closes the line and opens it again the way the start-up opened it, with the carrier
// watch off meanwhile; a line that comes back without a carrier ends the session.
void refreshPort(Session& session) {
  auto& line = session.platform.line;
  session.life.switchCarrierWatch(false);
  line.close();
  pause(session, pauseUnits(2));

  openCallerLine(session);

  if (line.noCarrier())
    handleCarrierLoss(session);
  session.life.armCarrierWatch();
}

}  // namespace

std::int32_t secondsOfDayNow(Clock& clock) {
  return secondsOfDay(clock.wallNow());
}

std::string keyboardTimeoutText(int limitSeconds) {
  int minutes = limitSeconds / 60;
  int hundredths = limitSeconds % 60 * 100 / 60;
  std::string whole = (minutes >= 0 ? " " : "") + std::to_string(minutes);
  return "Keyboard timeout after" + whole + "." + std::to_string(hundredths) + " minutes . . .";
}

void checkTimeLimits(Session& session) {
  const std::int32_t idle = session.visitClock.idleSeconds();
  // A limit under a minute would let a caller go while still reading: it counts as five.
  const int limit = session.config.inactivityLimit < 60 ? 300 : session.config.inactivityLimit;

  if (idle > limit) {
    newLines(session.output, 2);
    centredWarning(session, keyboardTimeoutText(limit));
    pause(session, pauseUnits(3));
    endVisit(session, GoodbyeLines::kSay);
  }
  // The figure last computed, which the write-back records: the status line recomputes
  // it at the minute, and the visit ends on the pass after that.
  if (session.visitClock.lastMinutesLeft() < 2) {
    newLines(session.output, 1);
    centredWarning(session, "Sorry, but your time has expired!");
    endVisit(session, GoodbyeLines::kSay);
  }

  session.output.placeLocalCursor(session.output.row(), session.output.column());
  // Only a line with a caller on it is refreshed.
  if (!session.caller.localMode && inRefreshWindow(idle))
    refreshPort(session);
}

}  // namespace quorvan
