// Placeholder until the clearing routines are written.
#include "display/clear.h"

#include "display/output.h"
#include "display/status_line.h"
#include "door/session.h"

namespace quorvan {

void CLEARSCR(Session& session, int& background) {
  session.CursorRow = 1;
  session.CursorColumn = 1;
  if (background > 31 || background < 0) background = 0;
  background %= 8;
  sendToCaller(session, "\x1b[2J");
  placeLocalCursor(session, 1, 1);
  writeLocal(session, "\x1b[2J");
  if (session.caller.LocalDisplay == -1) STATUSLINE(session);
}

void CLREOL(Session&, int, int, int) {}

void SCRSAVE(const Session& session, ScreenImage& buffer, int, int) {
  buffer = session.local.save();
}

}  // namespace quorvan
