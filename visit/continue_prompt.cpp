/*
 * pauseForKey shows the continue prompt on row 23: centred with markers on an ANSI terminal,
 * padded with blanks otherwise. It then reads up to 80 characters through inputLine without echo
 * and drops them. On ANSI, row 23 is cleared again and the cursor goes back to where it was.
 */
#include "visit/continue_prompt.h"

#include <cstdint>
#include <string>

#include "display/clear.h"
#include "display/display.h"
#include "visit/line_editor.h"
#include "session/session.h"

namespace quorvan {

void pauseForKey(Session& session) {
  const bool ansi = session.caller.ansiOn;
  // A cursor already on row 23 moves down first, so the place saved below is not the prompt's row.
  if (session.output.row() == 23)
    newLines(session.output, 1);
  std::int16_t savedRow = session.output.row();
  std::int16_t savedColumn = session.output.column();
  if (ansi) {
    clearToLineEnd(session.output, 23, 1, 0);
    DisplayArgs prompt{.text = " Press (%}ENTER}) to Continue ",
                       .foreground = 12,
                       .row = 23,
                       .column = 1,
                       .centre = true,
                       .markers = true};
    displayText(session.output, prompt);
  } else {
    if (session.output.row() < 23)
      newLines(session.output, 1);
    DisplayArgs prompt{.text = std::string(27, ' ') + " Press (ENTER) to Continue ",
                       .foreground = 15};
    displayText(session.output, prompt);
  }
  session.input.skipFinalNewline = true;
  // The entry's text is discarded.
  inputLine(session, {.maxLength = 80, .echoForeground = 0, .promptForeground = 11, .echo = false});
  if (ansi) {
    clearToLineEnd(session.output, 23, 1, 0);
    session.output.moveTo(savedRow, savedColumn);
  }
}

}  // namespace quorvan
