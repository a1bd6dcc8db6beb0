#pragma once
// The local backspace: one cell back on the sysop's screen and its shadow.

namespace quorvan {

class CallerOutput;

// Steps the local cursor one cell back (to column 80 of the row above from column 1),
// blanks that cell and returns its row and column.
struct CellPlace {
  int row = 1;
  int column = 1;
};
CellPlace eraseLocalCharacter(CallerOutput& output);

}  // namespace quorvan
