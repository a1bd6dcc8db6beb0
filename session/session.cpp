/*
 * Carries the sysop's marks, the local display and the line's pace from the completed caller
 * record into their owners, and back into the record written at the end.
 */
#include "session/session.h"

#include <limits>

namespace quorvan {

void SysopConsoleState::takeMarks(const CallerRecord& caller) {
  printerOn_ = caller.printerOn;
  pageBell_ = caller.pageBell;
  callerAlarm_ = caller.callerAlarm;
  sysopNext_ = caller.sysopNext;
  securityLevel_ = caller.securityLevel;
}

void SysopConsoleState::putMarks(CallerRecord& caller) const {
  caller.printerOn = printerOn_;
  caller.pageBell = pageBell_;
  caller.callerAlarm = callerAlarm_;
  caller.sysopNext = sysopNext_;
  caller.securityLevel = securityLevel_;
}

void SysopConsoleState::stepSecurityLevel(int by) {
  // One step whatever the size of `by`, held at the 32-bit bounds.
  if (by > 0 && securityLevel_ < std::numeric_limits<std::int32_t>::max())
    ++securityLevel_;
  if (by < 0 && securityLevel_ > std::numeric_limits<std::int32_t>::min())
    --securityLevel_;
}

void Session::recordComplete() {
  sysop.takeMarks(record_);
  output.setLocalDisplay(record_.localDisplay);
  output.setLinePace(LinePace(LinePace::bytesPerSecondOf(record_.connectSpeed),
                              PacedSender::kLineHorizon, PacedSender::kUnnamedSpeedLimit));
  ownersHaveRecord_ = true;
}

CallerRecord Session::recordToWriteBack() const {
  CallerRecord back = record_;
  // Before recordComplete the owners hold only defaults, so the record goes back with its own
  // marks and display.
  if (ownersHaveRecord_) {
    sysop.putMarks(back);
    back.localDisplay = output.localDisplayOn();
  }
  if (const auto& time = visitClock.shown()) {
    back.minuteNow = time->minuteNow;
    back.minutesInDoor = time->minutesInDoor;
    back.minutesOn = time->minutesOn;
    back.minutesLeft = time->minutesLeft;
  }
  return back;
}

}  // namespace quorvan
