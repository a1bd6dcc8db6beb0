// Placeholder until the ANSI interpreter is written: prints characters, skips sequences.
#include "platform/local_screen.h"

namespace quorvan {

// Keeps one flag so that an escape sequence split across two write calls is still skipped.
class AnsiParser {
 public:
  bool inEscape = false;
};

LocalScreen::LocalScreen() : parser_(std::make_unique<AnsiParser>()) {}
LocalScreen::~LocalScreen() = default;

void LocalScreen::write(std::string_view bytes) {
  for (char c : bytes) {
    auto b = static_cast<std::uint8_t>(c);
    if (parser_->inEscape) {
      // A letter ends the skipped sequence; ESC "[1;31m" is dropped up to and including 'm'.
      if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) parser_->inEscape = false;
      continue;
    }
    if (b == 27) {
      parser_->inEscape = true;
    } else if (b == '\r') {
      cursorColumn_ = 1;
    } else if (b == '\n') {
      lineFeed();
    } else if (b != 7) {
      printCharacter(b);
    }
  }
  dirty_ = true;
}

void LocalScreen::putCell(int row, int column, std::uint8_t ch, std::uint8_t attr) {
  // Coordinates are 1-based; anything outside 80x25 is ignored without error.
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  cells_[(row - 1) * kColumns + (column - 1)] = Cell{ch, attr};
  dirty_ = true;
}

Cell LocalScreen::cell(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return Cell{};
  return cells_[(row - 1) * kColumns + (column - 1)];
}

void LocalScreen::setCursor(int row, int column) {
  cursorRow_ = row < 1 ? 1 : row > kRows ? kRows : row;
  cursorColumn_ = column < 1 ? 1 : column > kColumns ? kColumns : column;
  dirty_ = true;
}

void LocalScreen::setTextArea(int top, int bottom) {
  textTop_ = top;
  textBottom_ = bottom;
}

void LocalScreen::clearRows(int top, int bottom, std::uint8_t attr) {
  for (int r = top; r <= bottom; ++r) {
    for (int c = 1; c <= kColumns; ++c) putCell(r, c, ' ', attr);
  }
}

// Rows are copied top-down, so each source row is read before it is overwritten; the freed bottom
// row takes the current attribute.
void LocalScreen::scrollTextArea() {
  for (int r = textTop_; r < textBottom_; ++r) {
    for (int c = 1; c <= kColumns; ++c) putCell(r, c, cell(r + 1, c).ch, cell(r + 1, c).attr);
  }
  for (int c = 1; c <= kColumns; ++c) putCell(textBottom_, c, ' ', attr_);
}

std::string LocalScreen::rowText(int row) const {
  std::string text;
  for (int c = 1; c <= kColumns; ++c) text.push_back(static_cast<char>(cell(row, c).ch));
  return text;
}

void LocalScreen::printCharacter(std::uint8_t ch) {
  putCell(cursorRow_, cursorColumn_, ch, attr_);
  if (++cursorColumn_ > kColumns) {
    cursorColumn_ = 1;
    lineFeed();
  }
}

// Scrolling happens only with the cursor on textBottom_; elsewhere the cursor moves down and stops
// at kRows.
void LocalScreen::lineFeed() {
  if (cursorRow_ == textBottom_) {
    scrollTextArea();
  } else if (cursorRow_ < kRows) {
    ++cursorRow_;
  }
}

}  // namespace quorvan
