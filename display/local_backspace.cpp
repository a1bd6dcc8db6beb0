#include "display/local_backspace.h"

#include "session/caller_output.h"
#include "terminal/local_screen.h"

namespace quorvan {

CellPlace eraseLocalCharacter(CallerOutput& output) {
  LocalScreen& screen = output.local();
  int row = screen.cursorRow();
  int column = screen.cursorColumn();
  if (column > 1) {
    --column;
  } else if (row > 1) {
    --row;
    column = LocalScreen::kColumns;
  }
  // The blank keeps the cell's colour, as the teletype service does; it then moves the
  // cursor on by one (to the next row from the last column).
  screen.putCell(row, column, ' ', screen.cell(row, column).attr);
  output.shadow().putCell(row, column, ' ', output.shadow().cell(row, column).attr);
  if (column < LocalScreen::kColumns) {
    screen.setCursor(row, column + 1);
  } else {
    screen.setCursor(row + 1, 1);
  }
  return CellPlace{.row = row, .column = column};
}

}  // namespace quorvan
