#include "door/carrier.h"

#include "display/clear.h"
#include "display/display.h"
#include "door/door_end.h"
#include "platform/signals.h"
#include "session/session.h"

namespace quorvan {

void watchTheLine(Session& session) {
  session.checkPointHook = &checkPoint;
}

void armCarrierEvent(Session& session) {
  session.life.carrierEventArmed = true;
  session.life.carrierEventOn = true;
}

void setCarrierEvent(Session& session, bool on) {
  session.life.carrierEventOn = on;
}

void checkPoint(Session& session) {
  // The handler runs at most once, and not at all once the drop file is being written
  // back: the program is ending then anyway, and the write-back must not be cut short.
  if (session.life.carrierHandlerRunning || session.life.writtenBack)
    return;
  if (session.caller.localMode) {
    // No carrier to watch. A hang-up or terminate signal still ends the program, through
    // the session end, instead of leaving it running on a terminal that is gone.
    if (hangupSignalled()) {
      session.life.carrierHandlerRunning = true;
      endDoor(session, "N");
    }
    return;
  }
  if (!session.life.carrierEventArmed || !session.life.carrierEventOn)
    return;
  if (session.platform.serial.carrierLossRaised() || hangupSignalled()) {
    handleCarrierLoss(session);
  }
}

void handleCarrierLoss(Session& session) {
  // The handler runs at most once: output below may find the line dead again.
  session.life.carrierHandlerRunning = true;
  if (session.caller.localDisplay) {
    // The caller is gone: this goes to the local screen only.
    bool savedLocalMode = session.caller.localMode;
    session.caller.localMode = true;
    clearScreen(session, 0);
    DisplayArgs lost{.text = "Carrier lost ...", .foreground = 12, .row = 10, .column = 20};
    displayText(session, lost);
    DisplayArgs loading{.text = " Loading ", .foreground = 11};
    displayText(session, loading);
    DisplayArgs bbs{.text = session.config.bbsName, .foreground = 11, .lineEnd = true};
    displayText(session, bbs);
    session.caller.localMode = savedLocalMode;
  }
  endDoor(session, "N");
}

}  // namespace quorvan
