#pragma once
// The carrier watch. The serial line raises its carrier-loss event when it finds the
// carrier gone, and a hang-up signal raises it too; checkPoint runs the handler,
// handleCarrierLoss, at the next check point (after every wait, readOneKey and every
// inputLine pass), at most once. A send never runs it: output does not end the visit.

namespace quorvan {

class Session;

// Is the caller gone? The one answer: a hang-up or terminate signal came, or the line's
// carrier is lost (a local session: the connection it was handed, if any, is gone).
bool callerGone(Session& session);
// Runs handleCarrierLoss when the caller is gone and the visit's carrier watch is armed and
// on, unless it already runs or the drop file is being written back.
void checkPoint(Session& session);
// Shows the local carrier message and ends the session without goodbye lines.
[[noreturn]] void handleCarrierLoss(Session& session);

}  // namespace quorvan
