#include "visit/carrier.h"

#include "display/clear.h"
#include "display/display.h"
#include "visit/end.h"
#include "platform/signals.h"
#include "session/session.h"

namespace quorvan {

namespace {

// What the caller sends over a connection a local session only watches is not read; it is
// dropped, so that the end of the connection is always seen.
bool handedOverConnectionGone(Session& session) {
  const bool handedOver = session.config.lineKind == LineKind::kInheritedConnection ||
                          session.caller.connectionHandle >= 0;
  CallerLine& line = session.platform.line;
  if (!handedOver || !line.isOpen())
    return false;
  line.purge();
  return line.noCarrier();
}

}  // namespace

bool callerGone(Session& session) {
  if (hangupSignalled())
    return true;
  if (session.caller.localMode)
    return handedOverConnectionGone(session);
  CallerLine& line = session.platform.line;
  return line.carrierLossRaised() || line.noCarrier();
}

void checkPoint(Session& session) {
  // The handler runs at most once, and not at all once the drop file is being written
  // back: the program is ending then anyway, and the write-back must not be cut short.
  if (session.life.carrierHandlerRunning() || session.life.writtenBack())
    return;
  if (session.caller.localMode) {
    // No carrier to watch, except a connection handed over to a local session. A hang-up
    // of it, or a hang-up or terminate signal, still ends the program through the session
    // end, instead of leaving it running for a caller who is gone.
    if (callerGone(session)) {
      session.life.startCarrierHandler();
      endVisit(session, GoodbyeLines::kSkip);
    }
    return;
  }
  if (!session.life.watchingCarrier())
    return;
  if (callerGone(session))
    handleCarrierLoss(session);
}

void handleCarrierLoss(Session& session) {
  // The handler runs at most once: output below may find the line dead again.
  session.life.startCarrierHandler();
  if (session.output.localDisplayOn()) {
    // The caller is gone: this goes to the local screen only.
    CallerOutput::Muted muted(session.output);
    clearScreen(session, 0);
    DisplayArgs lost{.text = "Carrier lost ...", .foreground = 12, .row = 10, .column = 20};
    displayText(session.output, lost);
    DisplayArgs loading{.text = " Loading ", .foreground = 11};
    displayText(session.output, loading);
    DisplayArgs bbs{.text = session.config.bbsName, .foreground = 11, .lineEnd = true};
    displayText(session.output, bbs);
  }
  endVisit(session, GoodbyeLines::kSkip);
}

}  // namespace quorvan
