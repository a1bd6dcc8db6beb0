#pragma once
// Hang-up signals. A BBS front end tells a door that its caller is gone with SIGHUP (the
// pty's controlling-terminal hang-up) or SIGTERM; both only set a flag here, which the
// door polls at its check points like the serial line's carrier-loss event. SIGPIPE is
// ignored so that a write to a closed connection fails with EPIPE instead of killing us.

namespace quorvan {

void installHangupHandlers();
bool hangupSignalled();
// For tests: raise or clear the flag as the handler would.
void setHangupSignalled(bool value);

}  // namespace quorvan
