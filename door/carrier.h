#pragma once
// The carrier watch. The serial line raises its carrier-loss event when it finds the
// carrier gone, and a hang-up signal raises it too; checkPoint runs the handler,
// handleCarrierLoss, at the next check point (every send, readOneKey, every inputLine pass, every
// delay unit), at most once.

namespace quorvan {

struct Session;

// Installs checkPoint as the session's check point, so output and waits run it.
void watchTheLine(Session& session);
// Arms the event with handleCarrierLoss as its handler and switches it on.
void armCarrierEvent(Session& session);
void setCarrierEvent(Session& session, bool on);
// Runs handleCarrierLoss if the event is raised, armed and on, and not already running.
void checkPoint(Session& session);
// Shows the local carrier message and ends the session with endDoor "N".
[[noreturn]] void handleCarrierLoss(Session& session);

}  // namespace quorvan
