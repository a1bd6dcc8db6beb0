#pragma once
// Clearing both screens, clearing one line to its end, and saving the local screen.
#include "terminal/local_screen.h"

namespace quorvan {

class CallerOutput;
class Session;

// Clears both screens to `background`, puts the cursor at row 1, column 1 and redraws the
// status line. Returns the background brought into 0-7 (blinking and bright numbers name
// the same background as their dim form), which callers keep as their colour.
int clearScreen(Session& session, int background);
// Clears `row` from `column` to its end on both screens; rows outside 1-23 and columns
// outside 1-80 do nothing.
void clearToLineEnd(CallerOutput& output, int row, int column, int background);
// Copies the 2000 cells of the local screen.
ScreenImage saveScreen(const CallerOutput& output);

}  // namespace quorvan
