#pragma once
// The caller's output: where the next output goes (the cursor model, rows 1-23 and columns
// 1-80), the one-shot switch that shows the next text as typed, and whether output reaches
// the caller; it owns the two copies of what the door draws (session/drawn_screens.h) and
// the sending at the line's pace (session/paced_sender.h). What the caller's terminal takes
// (ANSI, colour, UTF-8) and whether a caller is on the line are the caller record's, which
// the door's start fills.
#include <span>
#include <string_view>

#include "dropformats/caller_record.h"
#include "line/caller_line.h"
#include "platform/clock.h"
#include "session/drawn_screens.h"
#include "session/line_pace.h"
#include "session/paced_sender.h"
#include "session/screen_pieces.h"
#include "terminal/local_screen.h"

namespace quorvan {

class CallerOutput {
 public:
  CallerOutput(CallerLine& line, Clock& clock, const CallerRecord& caller)
      : caller_(caller), sender_(line, clock, caller, screens_.shadow()) {}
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

  // Text placed at the cursor flows as the terminal's own lines do: no cursor placing, a
  // line longer than 80 columns wraps on the terminal, and a line end is one line down on
  // any height (no extra line at row 23). A door that draws whole screens of 24 rows (the
  // game) leaves it off; the kit's start turns it on for doors that write line by line.
  void setFlowingText(bool on) { flowingText_ = on; }
  bool flowingText() const { return flowingText_; }

  // The last thing read from the keyboard was a bare ENTER: the caller's screen then
  // scrolls one line less at the bottom row.
  void setAfterBareEnter(bool after) { afterBareEnter_ = after; }
  bool afterBareEnter() const { return afterBareEnter_; }

  // Whether the sysop's screen shows the output (the shadow grid always follows it).
  bool localDisplayOn() const { return screens_.localDisplayOn(); }
  void setLocalDisplay(bool on) { screens_.setLocalDisplay(on); }

  // Whether output reaches the caller: a caller on the line, not muted.
  bool reachesCaller() const { return !caller_.localMode && !muted_; }
  // Sends bytes to the caller, in the caller's character set, when output reaches one. A
  // line found dead here ends nothing: the visit's next wait or check point sees it.
  void send(std::string_view bytes);

  // How fast the line drains, from the connect speed the record names; set when the
  // record is complete. Until then no speed is named.
  void setLinePace(const LinePace& pace) { sender_.setPace(pace); }

  // While the game draws a frame, it must never wait for the line: with condensing on,
  // what the line cannot take now is left out, and catchUp, at the frame's end, sends
  // the difference between the caller's screen and the door's as far as the line has
  // room, the frame's pieces whole and the most urgent first (session/screen_pieces.h). Any other
  // output (a prompt, a warning, the goodbye) first brings the caller's screen up to date in full,
  // so it arrives whole and in order. On a line that keeps up, every byte goes out as drawn.
  // Scoped: condensing is on (or off) while one lives, as it was before after.
  class Condensing {
   public:
    Condensing(CallerOutput& output, bool on) : output_(output), was_(output.sender_.condensing()) {
      output_.condense(on);
    }
    ~Condensing() { output_.condense(was_); }
    Condensing(const Condensing&) = delete;
    Condensing& operator=(const Condensing&) = delete;

   private:
    CallerOutput& output_;
    bool was_;
  };
  void catchUp(std::span<const ScreenPiece> pieces);
  // Output was left out: the caller's screen is kept up to date by updates, until the
  // line has had room to spare for a while or other output brings it up to date in full.
  bool behind() const { return sender_.behind(); }

  // The sysop's screen, and the shadow grid.
  LocalScreen& local() { return screens_.local(); }
  const LocalScreen& local() const { return screens_.local(); }
  LocalScreen& shadow() { return screens_.shadow(); }
  const LocalScreen& shadow() const { return screens_.shadow(); }
  // Writes bytes to the sysop's screen at its cursor when the local display is on, and
  // always to the shadow grid at the same place.
  void writeLocal(std::string_view bytes) { screens_.write(bytes); }
  // Puts the sysop's cursor (and the shadow's) at row, column.
  void placeLocalCursor(int row, int column) { screens_.placeCursor(row, column); }
  // Blanks the cell before (row, column) in the shadow grid alone (from column 1, the last
  // column of the row above): a backspace the caller sees while the sysop's display is off.
  void eraseShadowCellBefore(int row, int column) { screens_.eraseShadowCellBefore(row, column); }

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
  void condense(bool on) { sender_.condense(on, reachesCaller()); }

  const CallerRecord& caller_;
  DrawnScreens screens_;
  PacedSender sender_;
  int row_ = 1;
  int column_ = 1;
  bool showAsTyped_ = false;
  bool afterBareEnter_ = false;
  bool muted_ = false;
  bool flowingText_ = false;
};

}  // namespace quorvan
