/*
 * Caller bytes go to the serial line, converted from code page 437 to UTF-8 for a UTF-8 caller.
 * Local writes and cursor moves always reach the shadow grid first.
 */
#include "display/output.h"

#include "session/session.h"
#include "terminal/cp437.h"

namespace quorvan {

void sendToCaller(Session& session, std::string_view bytes) {
  if (session.caller.localMode)
    return;
  if (session.caller.utf8)
    session.platform.serial.send(cp437TextToUtf8(bytes));
  else
    session.platform.serial.send(bytes);
}

void writeLocal(Session& session, std::string_view bytes) {
  session.shadow.write(bytes);
  if (session.caller.localDisplay)
    session.local.write(bytes);
}

void placeLocalCursor(Session& session, int row, int column) {
  session.shadow.setCursor(row, column);
  if (session.caller.localDisplay)
    session.local.setCursor(row, column);
}

void eraseShadowCellBefore(Session& session, int row, int column) {
  // From column 1 the cell before is the last column of the row above, so (3, 1) blanks (2, last).
  // At row 1, column 1 there is no cell before, and nothing changes.
  if (--column < 1) {
    if (row <= 1)
      return;
    --row;
    column = LocalScreen::kColumns;
  }
  session.shadow.putCell(row, column, ' ', session.shadow.cell(row, column).attr);
}

}  // namespace quorvan
