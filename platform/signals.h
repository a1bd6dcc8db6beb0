#pragma once
// Hang-up signals. A BBS front end tells a door that its caller is gone with SIGHUP (the
// pty's controlling-terminal hang-up) or SIGTERM (followed by SIGKILL a moment later, so
// the door must be quick); both only set a flag here, which the door polls at its check
// points like the serial line's carrier-loss event. The handler also writes a byte to a
// wake-up pipe, so a wait that includes hangupWakeFd() ends at once, with no window
// between a check and the wait. SIGPIPE is ignored so that a write to a closed
// connection fails with EPIPE instead of killing us.

namespace quorvan {

void installHangupHandlers();
bool hangupSignalled();
// Readable once a hang-up signal has arrived (and until the flag is cleared); -1 before
// installHangupHandlers.
int hangupWakeFd();
// For tests: raise or clear the flag as the handler would.
void setHangupSignalled(bool value);

}  // namespace quorvan
