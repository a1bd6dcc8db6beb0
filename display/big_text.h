#pragma once
// Banner letters on the local screen: text in the 8x8 font, and the fault screens' banner.
#include <string>

#include "terminal/local_screen.h"

namespace quorvan {

// Draws `text` in 8x8 letters of `drawingCharacter` (full block when empty) on the local
// screen alone, top left at row, column, in `attribute`; clear pixels keep the cell.
void drawBigText(LocalScreen& screen, const std::string& text, const std::string& drawingCharacter,
                 int row, int column, int attribute);
// The "ERROR!" banner every fault screen shows on the local screen: rows 8-15 from column 20,
// in red on blue, drawn in "#".
void drawErrorBanner(LocalScreen& screen);

}  // namespace quorvan
