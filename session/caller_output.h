#pragma once
// The caller's output, its state private: where the next output goes (the cursor model,
// rows 1-23 and columns 1-80), the sysop's screen and the shadow grid that follows
// everything the door shows (the caller's screen as the door drew it, which the game's hit
// test reads even while the sysop's display is off), the one-shot switch that shows the
// next text as typed, whether the sysop's display shows the output, and the sending in the
// caller's character set. What the caller's terminal takes (ANSI, colour, UTF-8) and
// whether a caller is on the line are the caller record's, which the door's start fills.
#include <string_view>

#include "dropformats/caller_record.h"
#include "platform/serial_line.h"
#include "terminal/local_screen.h"

namespace quorvan {

class CallerOutput {
 public:
  CallerOutput(SerialLine& line, const CallerRecord& caller) : line_(line), caller_(caller) {}
  CallerOutput(const CallerOutput&) = delete;
  CallerOutput& operator=(const CallerOutput&) = delete;

  // What the caller's terminal takes (ANSI, colour, UTF-8), as the caller record says.
  const CallerRecord& caller() const { return caller_; }

  // The cursor model: where the next output goes.
  int row() const { return row_; }
  int column() const { return column_; }
  void moveTo(int row, int column);

  // The next text is shown as typed, its markers untranslated (once: the next
  // displayText takes the switch back).
  void showNextAsTyped() { showAsTyped_ = true; }
  bool takeShowAsTyped();
  bool showsNextAsTyped() const { return showAsTyped_; }

  // The last thing read from the keyboard was a bare ENTER: the caller's screen then
  // scrolls one line less at the bottom row.
  void setAfterBareEnter(bool after) { afterBareEnter_ = after; }
  bool afterBareEnter() const { return afterBareEnter_; }

  // Whether the sysop's screen shows the output (the shadow grid always follows it).
  bool localDisplayOn() const { return localDisplay_; }
  void setLocalDisplay(bool on) { localDisplay_ = on; }

  // Whether output reaches the caller: a caller on the line, not muted.
  bool reachesCaller() const { return !caller_.localMode && !muted_; }
  // Sends bytes to the caller, in the caller's character set, when output reaches one. A
  // line found dead here ends nothing: the visit's next wait or check point sees it.
  void send(std::string_view bytes);

  // The sysop's screen, and the shadow grid.
  LocalScreen& local() { return local_; }
  const LocalScreen& local() const { return local_; }
  LocalScreen& shadow() { return shadow_; }
  const LocalScreen& shadow() const { return shadow_; }
  // Writes bytes to the sysop's screen at its cursor when the local display is on, and
  // always to the shadow grid at the same place.
  void writeLocal(std::string_view bytes);
  // Puts the sysop's cursor (and the shadow's) at row, column.
  void placeLocalCursor(int row, int column);
  // Blanks the cell before (row, column) in the shadow grid alone (from column 1, the last
  // column of the row above): a backspace the caller sees while the sysop's display is off.
  void eraseShadowCellBefore(int row, int column);

  // While one lives, nothing reaches the caller: the sysop alone is told the caller is gone.
  class Muted {
   public:
    explicit Muted(CallerOutput& output) : output_(output), was_(output.muted_) {
      output_.muted_ = true;
    }
    ~Muted() { output_.muted_ = was_; }
    Muted(const Muted&) = delete;
    Muted& operator=(const Muted&) = delete;

   private:
    CallerOutput& output_;
    bool was_;
  };

 private:
  SerialLine& line_;
  const CallerRecord& caller_;
  LocalScreen local_;
  LocalScreen shadow_;
  int row_ = 1;
  int column_ = 1;
  bool showAsTyped_ = false;
  bool afterBareEnter_ = false;
  bool muted_ = false;
  bool localDisplay_ = false;
};

}  // namespace quorvan
