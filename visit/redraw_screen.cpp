/*
 * Saves the screens, cursor and typed entry before a takeover and redraws them afterwards. The
 * caller's screen is rebuilt by sending the saved local image back through the normal display
 * path.
 */
#include "visit/redraw_screen.h"

#include <string>

#include "display/clear.h"
#include "display/colour.h"
#include "display/display.h"
#include "visit/sysop_keys.h"
#include "session/session.h"

namespace quorvan {

namespace {

struct CellColours {
  int foreground = 7;  // 0-15, + 16 when the cell blinks
  int background = 0;
  bool operator==(const CellColours&) const = default;
};

CellColours coloursOf(const Cell& cell) {
  ColourPair split = splitAttr(cell.attr);
  return CellColours{.foreground = split.foreground, .background = split.background};
}

// Shows a text in the colours of a screen cell; no colour markers, a typed "@" is a "@".
void show(Session& session, const std::string& text, const CellColours& colours) {
  // The blink flag rides in the foreground above 15; it is masked off here and passed as its own
  // setting.
  DisplayArgs args{.text = text,
                   .foreground = colours.foreground & 15,
                   .background = colours.background,
                   .blink = colours.foreground > 15};
  displayText(session.output, args);
}

}  // namespace

void redrawScreen(Session& session, const ScreenImage& image) {
  clearScreen(session, 0);
  std::string run;
  CellColours previous = coloursOf(image[0]);
  CellColours current = previous;
  // Cells are sent in runs of one colour pair, so a display call is made only when the colours
  // change. Example: a row of 40 white cells, then 40 red ones, sends the 40 white, then the first
  // red one alone, then the other 39 red at the row's end.
  for (std::size_t row = 0; row < 23; ++row) {
    for (std::size_t column = 0; column < 80; ++column) {
      const Cell& cell = image[row * 80 + column];
      current = coloursOf(cell);
      char ch = static_cast<char>(cell.ch);
      if (current == previous) {
        run += ch;
      } else {
        show(session, run, previous);
        show(session, std::string(1, ch), current);
        run.clear();
      }
      previous = current;
    }
    show(session, run, current);
    // No line end after the last row, so drawing stops on row 23.
    if (row < 22)
      newLines(session.output, 1);
    run.clear();
  }
}

SavedView saveView(const CallerOutput& output, InputState& input) {
  SavedView view;
  view.image = saveScreen(output);
  view.cursorRow = static_cast<std::int16_t>(output.row());
  view.cursorColumn = static_cast<std::int16_t>(output.column());
  // A copy: the running entry may change while the view is away, and restoreView overwrites it
  // with this one.
  if (input.activeEntry != nullptr)
    view.entry = *input.activeEntry;
  view.skipFinalNewline = input.skipFinalNewline;
  input.skipFinalNewline = false;
  return view;
}

void restoreView(Session& session, const SavedView& view) {
  redrawScreen(session, view.image);
  // The cursor model moves first; the empty display at the same row and column then sends that
  // position, so both cursors follow.
  session.output.moveTo(view.cursorRow, view.cursorColumn);
  DisplayArgs move{.text = "", .row = view.cursorRow, .column = view.cursorColumn};
  displayText(session.output, move);
  // The entry goes back only if an inputLine is running at restore time; otherwise the saved copy
  // is dropped.
  if (view.entry && session.input.activeEntry != nullptr)
    *session.input.activeEntry = *view.entry;
  session.input.skipFinalNewline = view.skipFinalNewline;
}

}  // namespace quorvan
