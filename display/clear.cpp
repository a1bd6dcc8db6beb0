// Clearing both screens, clearing one line to its end, and the local screen save.
#include "display/clear.h"

#include "display/colour.h"
#include "display/display.h"
#include "display/status_line.h"
#include "session/session.h"

namespace quorvan {

int clearScreen(Session& session, int background) {
  const CallerRecord& caller = session.caller;

  session.output.moveTo(1, 1);

  // Blinking and bright colour numbers name the same background as their dim form.
  if (background > 31) {
    background = 0;
  } else if (background >= 24) {
    background -= 24;
  } else if (background >= 16) {
    background -= 16;
  } else if (background >= 8) {
    background -= 8;
  }

  const std::string clear = colourSequence(session.caller, 15, background) + "\x1b[2J";
  if (session.output.reachesCaller())
    session.output.send(caller.ansiOn ? clear : "\x0c");

  // The local console device clears the whole screen in the background colour; without
  // ANSI the text area is cleared directly. The shadow grid follows either way.
  session.output.placeLocalCursor(1, 1);
  if (caller.ansiOn) {
    session.output.writeLocal(clear);
  } else {
    const int paper = background >= 0 && background <= 7 ? background : 0;
    const std::uint8_t attribute = makeAttr(15, paper);
    session.output.shadow().clearRows(1, 23, attribute);
    session.output.shadow().setAttribute(attribute);
    if (session.output.localDisplayOn()) {
      session.output.local().clearRows(1, 23, attribute);
      session.output.local().setAttribute(attribute);
    }
  }
  if (session.output.localDisplayOn())
    drawStatusLine(session);
  return background;
}

void clearToLineEnd(CallerOutput& output, int row, int column, int background) {
  if (row < 1 || row > 23 || column < 1 || column > 80)
    return;
  const std::string erase = colourSequence(output.caller(), 15, background) + "\x1b[0K";
  output.placeLocalCursor(row, column);
  output.writeLocal(erase);

  if (output.reachesCaller()) {
    DisplayArgs move{.text = "", .foreground = 0, .background = 0, .row = row, .column = column};
    displayText(output, move);
    output.send(erase);
  }

  // The position goes out once more to both sides.
  DisplayArgs again{
      .text = "", .foreground = 0, .background = 0, .row = output.row(), .column = output.column()};
  displayText(output, again);
  output.placeLocalCursor(output.row(), output.column());
}

ScreenImage saveScreen(const CallerOutput& output) {
  // Rows 1-23 are what the door has shown, taken from the grid that follows all output:
  // with the local display switched off the sysop's screen is blank, and a chat or shell
  // would otherwise repaint the caller's screen blank afterwards. Rows 24-25 are the
  // sysop's own.
  ScreenImage image = output.shadow().save();
  const ScreenImage local = output.local().save();
  for (std::size_t cell = 23 * 80; cell < image.size(); ++cell)
    image[cell] = local[cell];
  return image;
}

}  // namespace quorvan
