#pragma once
// The two copies of what the door draws: the sysop's screen, shown while the sysop's display
// is on, and the shadow grid, which follows every byte the door shows (the caller's screen
// as the door drew it: the game's hit test reads it, and the caller's output brings a
// caller who fell behind up to it).
#include <string_view>

#include "terminal/local_screen.h"

namespace quorvan {

class DrawnScreens {
 public:
  LocalScreen& local() { return local_; }
  const LocalScreen& local() const { return local_; }
  LocalScreen& shadow() { return shadow_; }
  const LocalScreen& shadow() const { return shadow_; }

  // Whether the sysop's screen shows the output (the shadow grid always follows it).
  bool localDisplayOn() const { return localDisplay_; }
  void setLocalDisplay(bool on) { localDisplay_ = on; }

  // Writes bytes to the sysop's screen at its cursor when the local display is on, and
  // always to the shadow grid at the same place.
  void write(std::string_view bytes);
  // Puts the sysop's cursor (and the shadow's) at row, column.
  void placeCursor(int row, int column);
  // Blanks the cell before (row, column) in the shadow grid alone (from column 1, the last
  // column of the row above): a backspace the caller sees while the sysop's display is off.
  void eraseShadowCellBefore(int row, int column);

 private:
  LocalScreen local_;
  LocalScreen shadow_;
  bool localDisplay_ = false;
};

}  // namespace quorvan
