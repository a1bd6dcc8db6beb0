#pragma once
// A fault the handoff returned, shown on the sysop's screen as its kind asks, with the
// waits that let the sysop read it.
#include "handoff/handoff_fault.h"

namespace quorvan {

class Session;

// Ends the program (in the error trap where the fault is one) for every kind but
// kNothingWrittenBack, after which the end goes on.
void showHandoffFault(Session& session, const HandoffFault& fault);

}  // namespace quorvan
