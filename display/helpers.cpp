// Placeholder until the helpers are written.
#include "display/helpers.h"

#include "door/session.h"
#include "platform/files.h"

namespace quorvan {

void DELAY(Session& session, int seconds) {
  if (seconds <= 0) return;
  auto& clock = session.platform.clock;
  clock.sleepUntil(clock.monoNow() + std::chrono::seconds(seconds));
}

void delayOrLocalKey(Session& session, int seconds) { DELAY(session, seconds); }

void BIGTEXT(Session&, const std::string&, const std::string&, int, int, int) {}

void LOCALBS(Session& session, int& row, int& column) {
  row = session.local.cursorRow();
  column = session.local.cursorColumn();
}

int FILEEXISTS(const std::string& name) { return canOpenForReading(name) ? -1 : 0; }

void DOSVERSION(int& major, int& minor) {
  major = 6;
  minor = 22;
}

}  // namespace quorvan
