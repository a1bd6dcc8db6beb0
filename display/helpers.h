#pragma once
// Small routines close to the machine: banner letters on the local screen, the local backspace
// and the file test.
#include <string>

#include "terminal/local_screen.h"

namespace quorvan {

class CallerOutput;

// Draws `text` in 8x8 letters of `drawingCharacter` (full block when empty) on the local
// screen alone, top left at row, column, in `attribute`; clear pixels keep the cell.
void drawBigText(LocalScreen& screen, const std::string& text, const std::string& drawingCharacter,
                 int row, int column, int attribute);
// The "ERROR!" banner every fault screen shows on the local screen: rows 8-15 from column 20,
// in red on blue, drawn in "#".
void drawErrorBanner(LocalScreen& screen);
// Steps the local cursor one cell back (to column 80 of the row above from column 1),
// blanks that cell and returns its row and column.
struct CellPlace {
  int row = 1;
  int column = 1;
};
CellPlace eraseLocalCharacter(CallerOutput& output);
// Whether the file can be opened for reading; never prompts.
bool fileExists(const std::string& name);

}  // namespace quorvan
