// detectTerminal: asks the caller's terminal what it is. A RIPscrip terminal answers ESC [!
// with its name and version; an ANSI terminal answers the cursor-position request ESC [6n
// with ESC [row;column R. Everything the terminal (or the caller) sends meanwhile is
// consumed here: none of it reaches the game as keys.
#include "door/term_detect.h"

#include <cctype>

#include "display/helpers.h"
#include "door/carrier.h"
#include "door/visit_wait.h"
#include "platform/ascii.h"
#include "session/session.h"

namespace quorvan {

namespace {

constexpr int kRipWaitSeconds = 1;
constexpr int kAnsiWaitSeconds = 2;
constexpr int kAnsiAttempts = 2;

bool mentionsRip(const std::string& reply) {
  return asciiUpper(reply).find("RIP") != std::string::npos;
}

}  // namespace

void detectTerminal(Session& session) {
  if (session.caller.localMode) {
    session.caller.ansiOn = true;
    return;
  }
  SerialLine& line = session.platform.serial;

  if (session.config.ripProbe) {
    line.purge();
    session.sysop.ripReply.clear();
    session.output.send("\x1b[!");
    pause(session, pauseUnits(kRipWaitSeconds));
    while (line.waiting())
      session.sysop.ripReply += static_cast<char>(line.read());
    checkPoint(session);
    if (mentionsRip(session.sysop.ripReply))
      session.caller.ripOn = true;
  }

  for (int attempt = 0; attempt < kAnsiAttempts; ++attempt) {
    line.purge();
    session.output.send("\x1b[6n");
    pause(session, pauseUnits(kAnsiWaitSeconds));
    while (line.waiting()) {
      if (line.read() == '[') {
        session.caller.ansiOn = true;
        line.purge();  // the row, the column and the final R
        checkPoint(session);
        return;
      }
    }
    checkPoint(session);
  }
}

}  // namespace quorvan
