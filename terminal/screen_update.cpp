// The screen update: cells in row order, each sent with the cheapest way there from where
// the cursor is, written through the shown screen as they are chosen, so the shown
// screen's cursor and attribute are always the terminal's.
#include "terminal/screen_update.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "terminal/ansi_parser.h"
#include "terminal/cp437_stand_ins.h"

namespace quorvan {

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to the ANSI digit.
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

constexpr std::uint8_t kBright = 0x08;
constexpr std::uint8_t kBlink = 0x80;

int foregroundOf(std::uint8_t attr) {
  return attr & 0x07;
}
int backgroundOf(std::uint8_t attr) {
  return (attr >> 4) & 0x07;
}

bool obeyedAsControl(std::uint8_t ch) {
  return ch == AnsiParser::kBel || ch == AnsiParser::kBs || ch == AnsiParser::kLf ||
         ch == AnsiParser::kFf || ch == AnsiParser::kCr || ch == AnsiParser::kEsc;
}

Cell sentCell(Cell cell) {
  return Cell{sentCharacter(cell.ch), cell.attr};
}

void appendNumber(std::string& out, int value) {
  if (value >= 10)
    out += static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

// The SGR sequence that takes the attribute `from` to `to`: the changed parameters alone,
// or a reset and the parameters `to` needs, whichever is shorter; a reset whenever bright
// or blink must go off.
std::string colourChange(std::uint8_t from, std::uint8_t to) {
  if (from == to)
    return {};
  std::string reset = "\x1b[0";
  if ((to & kBright) != 0)
    reset += ";1";
  if ((to & kBlink) != 0)
    reset += ";5";
  if (foregroundOf(to) != 7) {
    reset += ";3";
    reset += kAnsiDigit[foregroundOf(to)];
  }
  if (backgroundOf(to) != 0) {
    reset += ";4";
    reset += kAnsiDigit[backgroundOf(to)];
  }
  reset += 'm';
  const bool brightOff = (from & kBright) != 0 && (to & kBright) == 0;
  const bool blinkOff = (from & kBlink) != 0 && (to & kBlink) == 0;
  if (brightOff || blinkOff)
    return reset;

  std::string change = "\x1b[";
  auto add = [&change](std::string_view parameter) {
    if (change.size() > 2)
      change += ';';
    change += parameter;
  };
  if ((to & kBright) != 0 && (from & kBright) == 0)
    add("1");
  if ((to & kBlink) != 0 && (from & kBlink) == 0)
    add("5");
  if (foregroundOf(to) != foregroundOf(from))
    add(std::string{'3', kAnsiDigit[foregroundOf(to)]});
  if (backgroundOf(to) != backgroundOf(from))
    add(std::string{'4', kAnsiDigit[backgroundOf(to)]});
  change += 'm';
  return change.size() < reset.size() ? change : reset;
}

std::string absoluteMove(int row, int column) {
  if (row == 1 && column == 1)
    return "\x1b[H";
  std::string move = "\x1b[";
  appendNumber(move, row);
  move += ';';
  appendNumber(move, column);
  move += 'H';
  return move;
}

// ESC[nX, the count left out when it is 1.
std::string relativeMove(int count, char direction) {
  std::string move = "\x1b[";
  if (count > 1)
    appendNumber(move, count);
  move += direction;
  return move;
}

std::string forwardMove(int count) {
  return relativeMove(count, 'C');
}

// One column back is a backspace, which moves without erasing on every ANSI terminal (line
// editing relies on it); more is ESC[nD.
std::string backMove(int count) {
  return count == 1 ? std::string("\b") : relativeMove(count, 'D');
}

// Up or down on the same column, never scrolling: ESC[nA or ESC[nB.
std::string verticalMove(int from, int to) {
  if (from == to)
    return {};
  return from > to ? relativeMove(from - to, 'A') : relativeMove(to - from, 'B');
}

// Chooses, for each cell that differs, the bytes that reach it and show it.
class UpdatePlanner {
 public:
  explicit UpdatePlanner(LocalScreen& shown) : shown_(shown) {}

  // The bytes that put `wanted` (already in its sent form) at row, column. A blank goes in
  // the colour that is on when that shows the same.
  std::string bytesFor(int row, int column, Cell wanted) const {
    const std::uint8_t current = shown_.attribute();
    if (looksUpToDate(Cell{wanted.ch, current}, wanted))
      wanted.attr = current;
    const std::string colour = colourChange(current, wanted.attr);
    std::string best = absoluteMove(row, column) + colour;
    auto consider = [&best](std::string candidate) {
      if (candidate.size() < best.size())
        best = std::move(candidate);
    };
    // After a character in column 80 the cursor is where the terminal's wrap put it,
    // which differs between terminals: only an absolute move is sure.
    if (!shown_.wrapPending()) {
      const int fromRow = shown_.cursorRow();
      const int fromColumn = shown_.cursorColumn();
      const std::string upOrDown = verticalMove(fromRow, row);
      if (column >= fromColumn)
        consider(bridge(upOrDown, fromColumn, row, column, current, wanted.attr, colour));
      else
        consider(upOrDown + backMove(fromColumn - column) + colour);
      if (row >= fromRow && lineFeedsSafe(fromRow, row)) {
        const std::string start = "\r" + std::string(static_cast<std::size_t>(row - fromRow), '\n');
        consider(bridge(start, 1, row, column, current, wanted.attr, colour));
      }
    }
    best += static_cast<char>(wanted.ch);
    return best;
  }

 private:
  // From `prefix`, which leaves the cursor at row, fromColumn, on to column: nothing, a
  // forward move, or the cells in between sent again when they already show in the
  // attribute the terminal has then (the current one, or the cell's after its change).
  std::string bridge(const std::string& prefix, int fromColumn, int row, int column,
                     std::uint8_t current, std::uint8_t target, const std::string& colour) const {
    if (fromColumn == column)
      return prefix + colour;
    std::string best = prefix + forwardMove(column - fromColumn) + colour;
    const int gap = column - fromColumn;
    if (static_cast<std::size_t>(gap) >= best.size() - prefix.size() - colour.size())
      return best;  // the forward move is no longer than the cells would be
    const std::uint8_t gapAttr = shown_.cell(row, fromColumn).attr;
    if (gapAttr != current && gapAttr != target)
      return best;
    std::string cells;
    for (int c = fromColumn; c < column; ++c) {
      const Cell cell = shown_.cell(row, c);
      if (cell.attr != gapAttr || obeyedAsControl(cell.ch))
        return best;
      cells += static_cast<char>(cell.ch);
    }
    return gapAttr == current ? prefix + cells + colour : prefix + colour + cells;
  }

  // Line feeds from row `from` down to row `to` scroll nothing on the shown screen, whose
  // text area scrolls at its bottom row. The terminal does not scroll either: `to` is one
  // of the rows updated, which are all on it, so every row a line feed leaves is above its
  // bottom row.
  bool lineFeedsSafe(int from, int to) const {
    return from > shown_.textBottom() || to <= shown_.textBottom();
  }

  LocalScreen& shown_;
};

constexpr std::uint8_t kBlank = ' ';
// What of a blank's attribute shows: its background and blink.
constexpr std::uint8_t kBlankLook = 0xF0;

}  // namespace

bool looksUpToDate(Cell shown, Cell wanted) {
  if (shown == wanted || shown == sentCell(wanted))
    return true;
  return shown.ch == kBlank && wanted.ch == kBlank &&
         (shown.attr & kBlankLook) == (wanted.attr & kBlankLook);
}

std::uint8_t sentCharacter(std::uint8_t ch) {
  return obeyedAsControl(ch) ? static_cast<std::uint8_t>(cp437AsciiLookAlike(ch)) : ch;
}

ScreenUpdate updateCells(LocalScreen& shown, const LocalScreen& wanted,
                         std::span<const CellPlace> cells, std::size_t budget) {
  // The cells as they were: writing a cell changes no cell after it, and each is compared
  // before it is written.
  const ScreenImage was = shown.save();
  ScreenUpdate update;
  UpdatePlanner planner(shown);
  bool agree = true;
  for (const CellPlace place : cells) {
    const std::size_t at = static_cast<std::size_t>(place.row - 1) * LocalScreen::kColumns +
                           static_cast<std::size_t>(place.column - 1);
    const Cell want = wanted.cell(place.row, place.column);
    if (looksUpToDate(was[at], want))
      continue;
    const std::string bytes = planner.bytesFor(place.row, place.column, sentCell(want));
    if (update.bytes.size() + bytes.size() > budget)
      return update;  // not complete: the rest waits for the next call
    update.bytes += bytes;
    shown.write(bytes);
    agree = agree && looksUpToDate(shown.cell(place.row, place.column), want);
  }
  update.complete = agree;
  return update;
}

ScreenUpdate updateScreen(LocalScreen& shown, const LocalScreen& wanted, int top, int bottom,
                          std::size_t budget) {
  top = std::max(top, 1);
  bottom = std::min(bottom, LocalScreen::kRows);
  const ScreenImage was = shown.save();
  const ScreenImage want = wanted.save();
  std::vector<CellPlace> differ;
  for (int r = top; r <= bottom; ++r) {
    const std::size_t rowStart = static_cast<std::size_t>(r - 1) * LocalScreen::kColumns;
    if (std::equal(was.begin() + rowStart, was.begin() + rowStart + LocalScreen::kColumns,
                   want.begin() + rowStart))
      continue;
    for (int c = 1; c <= LocalScreen::kColumns; ++c) {
      const std::size_t at = rowStart + static_cast<std::size_t>(c - 1);
      if (!looksUpToDate(was[at], want[at]))
        differ.push_back({r, c});
    }
  }
  return updateCells(shown, wanted, differ, budget);
}

}  // namespace quorvan
