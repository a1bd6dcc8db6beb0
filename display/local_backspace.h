#pragma once
// The local backspace: one cell back on the sysop's screen and its shadow.
#include "terminal/screen_update.h"

namespace quorvan {

class CallerOutput;

// Steps the local cursor one cell back (to column 80 of the row above from column 1),
// blanks that cell and returns its row and column.
CellPlace eraseLocalCharacter(CallerOutput& output);

}  // namespace quorvan
