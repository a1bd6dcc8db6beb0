// The local screen and its ANSI interpreter. The parser (ansi_parser.h) splits the bytes
// into printed characters, control bytes and control sequences; the interpreter below
// carries them out on the grid of cells, dispatching control sequences on their final
// byte from one table.
#include "terminal/local_screen.h"

#include <algorithm>
#include <iterator>

#include "terminal/ansi_parser.h"

namespace quorvan {

namespace {

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) to the PC's
// (black, blue, green, cyan, red, magenta, brown, light grey).
constexpr std::uint8_t kAnsiToPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// A sink made afresh on each write; it keeps only a reference to the screen and changes the
// screen's cursor, attribute and cells directly. Everything that must last between writes (cursor,
// attr_, reverse_, saved position, pending wrap) therefore lives in LocalScreen.
class LocalScreen::Interpreter final : public AnsiSink {
 public:
  explicit Interpreter(LocalScreen& screen);

  void print(std::uint8_t byte) override { screen_.printCharacter(byte); }

  void control(std::uint8_t byte) override {
    switch (byte) {
      case AnsiParser::kCr:
        // Keeps the row; going through moveCursor also cancels a pending wrap.
        screen_.moveCursor(screen_.cursorRow_, 1);
        break;
      case AnsiParser::kLf:
        // A pending wrap is dropped because the line feed itself moves down. Without this, a CR LF
        // after a full 80-column line would leave an extra blank row when the next character
        // prints.
        screen_.wrapPending_ = false;
        screen_.lineFeed();
        break;
      case AnsiParser::kBs:  // no erase; stops at column 1
        // moveCursor clamps, so a backspace in column 1 stays in column 1.
        screen_.moveCursor(screen_.cursorRow_, screen_.cursorColumn_ - 1);
        break;
      case AnsiParser::kFf:  // what a caller without ANSI gets as a screen clear
        // Only the text area is cleared, in the current attribute; rows outside it (24-25
        // normally) keep their cells.
        screen_.clearRows(screen_.textTop_, screen_.textBottom_, screen_.attr_);
        screen_.moveCursor(screen_.textTop_, 1);
        break;
      default:  // BEL: the local screen does not beep
        break;
    }
  }

  void controlSequence(const ControlSequence& sequence) override {
    // Binary search over kTable by final byte. For example, 'J' finds the ED entry, while 'r'
    // lands on the 's' entry, fails the equality test and is swallowed.
    auto it = std::lower_bound(
        std::begin(kTable), std::end(kTable), sequence.finalByte,
        [](const Entry& entry, char finalByte) { return entry.finalByte < finalByte; });
    if (it != std::end(kTable) && it->finalByte == sequence.finalByte) {
      (this->*(it->handler))(sequence);
    }
    // Anything else is swallowed.
  }

 private:
  using Handler = void (Interpreter::*)(const ControlSequence&);
  struct Entry {
    char finalByte;
    Handler handler;
  };

  void cursorUp(const ControlSequence& s) {
    // A missing count means 1. The clamp is to the whole screen, not the text area, so ESC[99B
    // stops at row 25.
    screen_.moveCursor(screen_.cursorRow_ - s.parameter(0, 1), screen_.cursorColumn_);
  }
  void cursorDown(const ControlSequence& s) {
    screen_.moveCursor(screen_.cursorRow_ + s.parameter(0, 1), screen_.cursorColumn_);
  }
  void cursorForward(const ControlSequence& s) {
    screen_.moveCursor(screen_.cursorRow_, screen_.cursorColumn_ + s.parameter(0, 1));
  }
  void cursorBack(const ControlSequence& s) {
    screen_.moveCursor(screen_.cursorRow_, screen_.cursorColumn_ - s.parameter(0, 1));
  }
  void cursorPosition(const ControlSequence& s) {
    // Row, then column, each defaulting to 1, so ESC[H and ESC[f both go to 1,1.
    screen_.moveCursor(s.parameter(0, 1), s.parameter(1, 1));
  }

  void eraseInDisplay(const ControlSequence& s) {
    const int row = screen_.cursorRow_;
    const int column = screen_.cursorColumn_;
    switch (s.rawParameter(0)) {
      case 0:  // from the cursor to the end of the screen
        // The rest of the cursor's row, then every row below it down to row 25, whatever the text
        // area is.
        eraseCells(row, column, kColumns);
        screen_.clearRows(row + 1, kRows, screen_.attr_);
        screen_.wrapPending_ = false;
        break;
      case 1:  // from the start of the screen to the cursor
        // When the cursor is on row 1, row - 1 is 0 and clearRows does nothing; the cursor's own
        // cell is erased too.
        screen_.clearRows(1, row - 1, screen_.attr_);
        eraseCells(row, 1, column);
        screen_.wrapPending_ = false;
        break;
      case 2:  // the whole screen, rows 24-25 included; the cursor goes home
        // moveCursor also clears the pending wrap, so no separate reset is needed.
        screen_.clearRows(1, kRows, screen_.attr_);
        screen_.moveCursor(1, 1);
        break;
      default:
        break;
    }
  }

  void eraseInLine(const ControlSequence& s) {
    const int row = screen_.cursorRow_;
    const int column = screen_.cursorColumn_;
    switch (s.rawParameter(0)) {
      case 0:
        eraseCells(row, column, kColumns);
        break;
      case 1:
        eraseCells(row, 1, column);
        break;
      case 2:
        eraseCells(row, 1, kColumns);
        break;
      default:
        // An unknown parameter erases nothing and leaves any pending wrap in place.
        return;
    }
    screen_.wrapPending_ = false;
  }

  // While reverse is on, attr_ holds the colours swapped. They are unswapped, the parameters
  // applied, and swapped back. From 0x07, ESC[7m gives attr 0x70; a following ESC[31m unswaps to
  // foreground 7 and background 0, sets foreground 4 and swaps again, giving 0x40.
  void selectGraphicRendition(const ControlSequence& s) {
    const std::uint8_t attr = screen_.attr_;
    int foreground = attr & 0x07;
    int background = (attr >> 4) & 0x07;
    if (screen_.reverse_)
      std::swap(foreground, background);
    bool bright = (attr & 0x08) != 0;
    bool blink = (attr & 0x80) != 0;
    bool reverse = screen_.reverse_;

    // Parameters are applied left to right, so in ESC[1;0m the reset wins.
    const int count = std::max(s.count, 1);  // ESC[m is ESC[0m
    for (int i = 0; i < count; ++i) {
      const int p = s.rawParameter(i);
      if (p == 0) {
        foreground = 7;
        background = 0;
        bright = blink = reverse = false;
      } else if (p == 1) {
        bright = true;
      } else if (p == 22) {
        bright = false;
      } else if (p == 5 || p == 6) {
        blink = true;
      } else if (p == 25) {
        blink = false;
      } else if (p == 7) {
        reverse = true;
      } else if (p == 27) {
        reverse = false;
      } else if (p >= 30 && p <= 37) {
        // ANSI 31 (red) becomes PC colour 4.
        foreground = kAnsiToPcColour[p - 30];
      } else if (p == 39) {
        foreground = 7;
      } else if (p >= 40 && p <= 47) {
        background = kAnsiToPcColour[p - 40];
      } else if (p == 49) {
        background = 0;
      }
      // Other renditions (underline, concealed, ...) have no cell attribute: ignored.
    }
    if (reverse)
      std::swap(foreground, background);
    // Background is 0-7, so shifting it by 4 fills bits 4-6. The bright bit stays at 0x08 even
    // when the colours are reversed.
    screen_.attr_ = static_cast<std::uint8_t>((blink ? 0x80 : 0) | (background << 4) |
                                              (bright ? 0x08 : 0) | foreground);
    screen_.reverse_ = reverse;
  }

  // The cursor-position request is answered by the caller's terminal, not by ours.
  void deviceStatusReport(const ControlSequence&) {}

  // The saved position lives in the screen, so ESC[s and ESC[u may arrive in different writes.
  // Restoring clamps it like any other move.
  void saveCursor(const ControlSequence&) {
    screen_.savedRow_ = screen_.cursorRow_;
    screen_.savedColumn_ = screen_.cursorColumn_;
  }
  void restoreCursor(const ControlSequence&) {
    screen_.moveCursor(screen_.savedRow_, screen_.savedColumn_);
  }

  // Both ends are inclusive; putCell drops any column outside 1-80.
  void eraseCells(int row, int fromColumn, int toColumn) {
    for (int c = fromColumn; c <= toColumn; ++c)
      screen_.putCell(row, c, ' ', screen_.attr_);
  }

  // Sorted by final byte (checked when an interpreter is made).
  static constexpr Entry kTable[] = {
      {'A', &Interpreter::cursorUp},                // CUU
      {'B', &Interpreter::cursorDown},              // CUD
      {'C', &Interpreter::cursorForward},           // CUF
      {'D', &Interpreter::cursorBack},              // CUB
      {'H', &Interpreter::cursorPosition},          // CUP
      {'J', &Interpreter::eraseInDisplay},          // ED
      {'K', &Interpreter::eraseInLine},             // EL
      {'f', &Interpreter::cursorPosition},          // HVP
      {'m', &Interpreter::selectGraphicRendition},  // SGR
      {'n', &Interpreter::deviceStatusReport},      // DSR
      {'s', &Interpreter::saveCursor},              // SCP
      {'u', &Interpreter::restoreCursor},           // RCP
  };
  // Strict order is required: duplicate final bytes fail the check as well, since lower_bound
  // would find only one of them.
  static constexpr bool tableIsSorted() {
    for (std::size_t i = 1; i < std::size(kTable); ++i) {
      if (!(kTable[i - 1].finalByte < kTable[i].finalByte))
        return false;
    }
    return true;
  }

  LocalScreen& screen_;
};

LocalScreen::Interpreter::Interpreter(LocalScreen& screen) : screen_(screen) {
  // An unsorted table becomes a compile error rather than a silent lookup failure.
  static_assert(tableIsSorted(), "the control sequence table must be sorted by final byte");
}

// The parser outlives each write, so a sequence split across calls resumes where it stopped.
LocalScreen::LocalScreen() : parser_(std::make_unique<AnsiParser>()) {}
LocalScreen::~LocalScreen() = default;

void LocalScreen::write(std::string_view bytes) {
  if (bytes.empty())
    return;
  Interpreter interpreter(*this);
  for (char c : bytes)
    parser_->feed(static_cast<std::uint8_t>(c), interpreter);
  // Set even when only the cursor or attribute changed.
  dirty_ = true;
}

void LocalScreen::putCell(int row, int column, std::uint8_t ch, std::uint8_t attr) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns)
    return;
  // Row 2, column 1 is index 80.
  cells_[cellIndex(row, column)] = Cell{ch, attr};
  dirty_ = true;
}

Cell LocalScreen::cell(int row, int column) const {
  // Off-screen reads give a blank in attribute 0x07.
  if (row < 1 || row > kRows || column < 1 || column > kColumns)
    return Cell{};
  return cells_[cellIndex(row, column)];
}

void LocalScreen::moveCursor(int row, int column) {
  // Leaves dirty_ alone; setCursor adds the flag for callers outside the interpreter.
  cursorRow_ = std::clamp(row, 1, kRows);
  cursorColumn_ = std::clamp(column, 1, kColumns);
  wrapPending_ = false;
}

void LocalScreen::setCursor(int row, int column) {
  moveCursor(row, column);
  dirty_ = true;
}

void LocalScreen::setTextArea(int top, int bottom) {
  textTop_ = std::clamp(top, 1, kRows);
  // bottom is never above top: setTextArea(30, 5) gives rows 25 to 25.
  textBottom_ = std::clamp(bottom, textTop_, kRows);
}

void LocalScreen::clearRows(int top, int bottom, std::uint8_t attr) {
  // Clipped to the screen; when top is past bottom, nothing is cleared.
  top = std::max(top, 1);
  bottom = std::min(bottom, kRows);
  for (int r = top; r <= bottom; ++r) {
    for (int c = 1; c <= kColumns; ++c)
      putCell(r, c, ' ', attr);
  }
}

void LocalScreen::scrollTextArea() {
  auto rowStart = [this](int row) {
    return cells_.begin() + static_cast<std::ptrdiff_t>((row - 1) * kColumns);
  };
  // For area 1-23, rows 2-23 are copied onto 1-22. The destination starts before the source, so a
  // forward std::copy is correct for the overlap. With textBottom_ 25, rowStart(26) is the end
  // iterator.
  std::copy(rowStart(textTop_ + 1), rowStart(textBottom_ + 1), rowStart(textTop_));
  std::fill(rowStart(textBottom_), rowStart(textBottom_) + kColumns, Cell{' ', attr_});
  dirty_ = true;
}

std::string LocalScreen::rowText(int row) const {
  std::string text;
  for (int c = 1; c <= kColumns; ++c)
    text.push_back(static_cast<char>(cell(row, c).ch));
  return text;
}

void LocalScreen::printCharacter(std::uint8_t ch) {
  // The deferred wrap from column 80 is carried out only now, scrolling if the cursor is on the
  // text area's bottom row.
  if (wrapPending_) {
    wrapPending_ = false;
    cursorColumn_ = 1;
    lineFeed();
  }
  putCell(cursorRow_, cursorColumn_, ch, attr_);
  if (cursorColumn_ < kColumns) {
    ++cursorColumn_;
  } else {
    wrapPending_ = true;
  }
}

void LocalScreen::lineFeed() {
  // Scrolls only on textBottom_ itself. A cursor below the text area (row 24 with area 1-23) moves
  // down to row 25 and then stays there without scrolling.
  if (cursorRow_ == textBottom_) {
    scrollTextArea();
  } else if (cursorRow_ < kRows) {
    ++cursorRow_;
  }
}

}  // namespace quorvan
