// Placeholder until DISPLAY is written: shows the text as plain characters.
#include "display/display.h"

#include "display/output.h"
#include "door/session.h"

namespace quorvan {

MarkedText translateMarkers(const Session&, const std::string& text, int, int, bool, bool,
                            bool) {
  return {text, text};
}

void DISPLAY(Session& session, DisplayArgs& args) {
  if (args.row != 0) session.CursorRow = static_cast<std::int16_t>(args.row);
  if (args.column != 0) session.CursorColumn = static_cast<std::int16_t>(args.column);
  placeLocalCursor(session, session.CursorRow, session.CursorColumn);
  writeLocal(session, args.text);
  sendToCaller(session, args.text);
  session.CursorColumn = static_cast<std::int16_t>(
      std::min<int>(80, session.CursorColumn + static_cast<int>(args.text.size())));
  if (args.lineEnd != 0) NEWLINE(session, 1);
  session.SuppressMarkers = 0;
}

void NEWLINE(Session& session, int count) {
  for (int i = 0; i < count; ++i) {
    sendToCaller(session, session.CrLf);
    writeLocal(session, "\r\n");
    if (++session.CursorRow > 23) session.CursorRow = 23;
  }
  if (count > 0) session.CursorColumn = 1;
}

}  // namespace quorvan
