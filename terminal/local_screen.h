#pragma once
// The sysop's local screen: a virtual 80x25 text screen of (character, attribute) cells,
// as the PC's text video memory held it. Output strings written through `write` pass an
// ANSI interpreter (the console device with its ANSI driver); `putCell` writes a cell
// directly (the BIOS video services), used for rows 24-25, banners and the error screen.
// The screen is read back for the hit test, the screen save and the local backspace.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quorvan {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink
  bool operator==(const Cell&) const = default;
};

using ScreenImage = std::array<Cell, 2000>;  // 80 x 25, row by row from the top left

class AnsiParser;

class LocalScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  LocalScreen();
  ~LocalScreen();
  LocalScreen(const LocalScreen&) = delete;
  LocalScreen& operator=(const LocalScreen&) = delete;

  // Console-device output: the bytes go through the ANSI interpreter at the cursor, in
  // the current attribute, inside the text area. Understood: ESC[r;cf and ESC[r;cH,
  // SGR (0, 1, 5, 7, 30-37, 40-47), ESC[2J, ESC[K and ESC[0K, CR, LF, BS, form feed
  // (clears the text area); BEL is ignored. Sequences may be split across calls.
  // Also understood: ESC[nA/B/C/D (cursor moves), ESC[s and ESC[u (save and restore the
  // cursor), ESC[0J/1J, ESC[1K/2K and SGR 22/25/27/39/49. Everything else is swallowed
  // whole (ESC[6n included). Other bytes below 32 print as their PC glyphs. A character
  // written in column 80 leaves the cursor there; only the next printed character wraps
  // to the next row (so the last cell of the text area can be written without scrolling).
  void write(std::string_view bytes);

  // Direct cell access (1-based row and column); out-of-range positions are ignored.
  void putCell(int row, int column, std::uint8_t ch, std::uint8_t attr);
  Cell cell(int row, int column) const;

  void setCursor(int row, int column);  // clamped to the screen
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  void setCursorVisible(bool visible) {
    if (visible != cursorVisible_)
      dirty_ = true;
    cursorVisible_ = visible;
  }
  bool cursorVisible() const { return cursorVisible_; }

  // Rows that console output scrolls in; 1-23 normally, 1-25 while rows 24-25 are drawn.
  void setTextArea(int top, int bottom);
  int textTop() const { return textTop_; }
  int textBottom() const { return textBottom_; }

  // The attribute console output is written in (changed by SGR sequences too).
  void setAttribute(std::uint8_t attr) {
    attr_ = attr;
    reverse_ = false;
  }
  std::uint8_t attribute() const { return attr_; }

  // Fills rows top..bottom with blanks in `attr`.
  void clearRows(int top, int bottom, std::uint8_t attr);
  // Scrolls the text area up by one row, blanking its last row in the current attribute.
  void scrollTextArea();

  ScreenImage save() const { return cells_; }

  // The characters of one row (1-based) as bytes, for tests and golden screens.
  std::string rowText(int row) const;

  // Set by every change; the console view clears it after showing the screen.
  bool dirty() const { return dirty_; }
  void clearDirty() { dirty_ = false; }

  // True after a character was written in column 80: the next printed character goes to
  // column 1 of the next row.
  bool wrapPending() const { return wrapPending_; }

 private:
  // The place of row, column (both within the screen) in cells_.
  static std::size_t cellIndex(int row, int column) {
    return static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(column - 1);
  }
  friend class AnsiParser;
  class Interpreter;  // carries out what the parser recognises (local_screen.cpp)

  // Writes one character at the cursor and advances it; at column 80 the wrap is deferred
  // to the next printed character, which scrolls the text area at its bottom row.
  void printCharacter(std::uint8_t ch);
  // Moves the cursor down one row, scrolling the text area when it is on its bottom row.
  void lineFeed();
  void moveCursor(int row, int column);  // clamped, cancels a pending wrap, no dirty flag

  ScreenImage cells_{};
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool cursorVisible_ = true;
  int textTop_ = 1;
  int textBottom_ = 23;
  std::uint8_t attr_ = 0x07;
  bool dirty_ = true;
  bool wrapPending_ = false;
  bool reverse_ = false;  // SGR 7: attr_ holds the colours swapped
  int savedRow_ = 1;      // ESC[s / ESC[u
  int savedColumn_ = 1;
  std::unique_ptr<AnsiParser> parser_;
};

}  // namespace quorvan
