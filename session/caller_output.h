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
#include "platform/clock.h"
#include "line/caller_line.h"
#include "session/line_pace.h"
#include "terminal/local_screen.h"

namespace quorvan {

class CallerOutput {
 public:
  CallerOutput(CallerLine& line, Clock& clock, const CallerRecord& caller)
      : line_(line), clock_(clock), caller_(caller) {}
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

  // How fast the line drains, from the connect speed the record names; set when the
  // record is complete. Until then no speed is named.
  void setLinePace(const LinePace& pace) { pace_ = pace; }

  // While the game draws a frame, it must never wait for the line: with condensing on,
  // what the line cannot take now is left out, and catchUp, at the frame's end, sends
  // the difference between the caller's screen and the door's as far as the line has
  // room, the rows the caller's own keys change first. Any other output (a prompt, a
  // warning, the goodbye) first brings the caller's screen up to date in full, so it
  // arrives whole and in order. On a line that keeps up, every byte goes out as drawn.
  // Scoped: condensing is on (or off) while one lives, as it was before after.
  class Condensing {
   public:
    Condensing(CallerOutput& output, bool on) : output_(output), was_(output.condensing_) {
      output_.condense(on);
    }
    ~Condensing() { output_.condense(was_); }
    Condensing(const Condensing&) = delete;
    Condensing& operator=(const Condensing&) = delete;

   private:
    CallerOutput& output_;
    bool was_;
  };
  void catchUp(int firstRow, int lastRow);
  // Output was left out: the caller's screen is kept up to date by updates, until the
  // line has had room to spare for a while or other output brings it up to date in full.
  bool behind() const { return behind_; }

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
  void condense(bool on);
  // Sends bytes as they cross the line, and notes them for the line's pace.
  void putWire(std::string_view wire);
  // The bytes as they cross the line: UTF-8 for a caller who takes it (kept in `utf8`),
  // else the bytes themselves.
  std::string_view encoded(std::string_view bytes, std::string& utf8) const;
  // Sends the update of rows top..bottom that fits `budget` bytes: the bytes it used,
  // and whether the rows now agree.
  struct Sent {
    std::size_t bytes = 0;
    bool complete = false;
  };
  Sent sendUpdate(int top, int bottom, std::size_t budget);
  std::size_t roomNow() const;
  // The bytes a full update of rows top..bottom would take now.
  std::size_t updateCost(int top, int bottom);

  CallerLine& line_;
  Clock& clock_;
  const CallerRecord& caller_;
  LinePace pace_{0, std::chrono::milliseconds(150), kUnnamedSpeedLimit};
  // The caller's screen while output is left out: as it was when output was first left
  // out, and as the updates since changed it.
  LocalScreen sent_;
  // A copy of sent_ to price an update on.
  LocalScreen priced_;
  bool condensing_ = false;
  // What the line may still take in this frame's drawing, and what it drew so far.
  std::size_t frameRoom_ = 0;
  std::string frameBytes_;
  bool behind_ = false;
  // Catch-ups in a row that found the line with all its room and left the screen whole.
  int spareCatchUps_ = 0;
  static constexpr int kSpareCatchUps = 8;
  // The caller's cursor and colours are not known: the next update sets both first.
  bool resync_ = false;
  // The model has taken the known state; the terminal takes it with the next update.
  bool knownPending_ = false;
  // The rows the door's output uses; rows 24 and 25 are the sysop's.
  static constexpr int kLastRow = 23;
  LocalScreen local_;
  LocalScreen shadow_;
  int row_ = 1;
  int column_ = 1;
  bool showAsTyped_ = false;
  bool afterBareEnter_ = false;
  bool muted_ = false;
  bool localDisplay_ = false;

 public:
  // Bytes the line may hold when no speed is named and the line says what it holds.
  static constexpr std::size_t kUnnamedSpeedLimit = 2048;
  // The most a frame's output may keep waiting on the line.
  static constexpr MonoTime kLineHorizon = std::chrono::milliseconds(150);
};

}  // namespace quorvan
