#pragma once
// Small routines close to the machine: banner letters on the local screen, the local backspace, the
// file test and the operating-system version.
#include <string>

#include "platform/clock.h"

namespace quorvan {

struct Session;

// Draws `text` in 8x8 letters of `drawingCharacter` (full block when empty) on the local
// screen alone, top left at row, column, in `attribute`; clear pixels keep the cell.
void drawBigText(Session& session, const std::string& text, const std::string& drawingCharacter,
                 int row, int column, int attribute);
// Steps the local cursor one cell back (to column 80 of the row above from column 1),
// blanks that cell and returns its row and column.
struct CellPlace {
  int row = 1;
  int column = 1;
};
CellPlace eraseLocalCharacter(Session& session);
// Whether the file can be opened for reading; never prompts.
bool fileExists(const std::string& name);
// The operating system's version as a major and minor number; on Linux the check passes.
struct SystemVersion {
  int major = 0;
  int minor = 0;
};
SystemVersion operatingSystemVersion();

}  // namespace quorvan
