/*
 * Every write and cursor move reaches the shadow grid; the sysop's screen gets them only while its
 * display is on.
 */
#include "session/drawn_screens.h"

namespace quorvan {

void DrawnScreens::write(std::string_view bytes) {
  shadow_.write(bytes);
  if (localDisplay_)
    local_.write(bytes);
}

void DrawnScreens::placeCursor(int row, int column) {
  shadow_.setCursor(row, column);
  if (localDisplay_)
    local_.setCursor(row, column);
}

void DrawnScreens::eraseShadowCellBefore(int row, int column) {
  // Column 1 steps back to the row above's last column; at row 1 there is nothing before it.
  if (--column < 1) {
    if (row <= 1)
      return;
    --row;
    column = LocalScreen::kColumns;
  }
  shadow_.putCell(row, column, ' ', shadow_.cell(row, column).attr);
}

}  // namespace quorvan
