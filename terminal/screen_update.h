#pragma once
// The bytes that bring a caller's screen up to date: what it shows is one grid, what the
// game has drawn another, and only the cells that differ are sent, each with the cheapest
// cursor move and colour change that reaches it. A line too slow for every frame sends
// this instead, as much of it as the line takes, and the next call sends what is left.
//
// The bytes are code page 437, as the game draws (the line encodes UTF-8 later). Cursor
// moves used: ESC[r;cH (ESC[H for the top left), ESC[nA, ESC[nB, ESC[nC, ESC[nD, a
// backspace for one column back, CR, CR then LF (never where a line feed could scroll),
// and the unchanged cells between two runs sent again when that is shorter. A blank is
// written in the colour that is on when its background and blink are the same. Colours: only the
// SGR parameters that change, or ESC[0;...m when bright or blink goes off (22 and 25 are not known
// to every terminal). Nothing is printed after a character in column 80, so a terminal that wraps
// at once and one that defers the wrap end in the same place, and the last cell of the bottom row
// never scrolls the screen.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "terminal/local_screen.h"

namespace quorvan {

struct ScreenUpdate {
  std::string bytes;
  bool complete = false;  // every cell of the rows now agrees
};

// The most bytes one cell can take (ESC[25;80H, ESC[0;1;5;31;41m and the character): a
// budget of at least this always makes progress.
inline constexpr std::size_t kMostBytesForOneCell = 23;

// A cell of the screen, by row and column from 1.
struct CellPlace {
  int row = 1;
  int column = 1;
  bool operator==(const CellPlace&) const = default;
};

// Whether a terminal cell showing `shown` looks as `wanted` does: the same cell, the
// look-alike sent for it, or, for a blank, any blank on the same background and blink (a
// blank's foreground never shows, so a blank is written in whatever colour is on).
bool looksUpToDate(Cell shown, Cell wanted);

// The bytes that make a terminal showing `shown` show `wanted` in rows top..bottom, at most
// `budget` of them, whole cells only (a cell's move and colour bytes are never cut), in row
// order from the top. `shown` is taken as the terminal's state (its cells, cursor and
// attribute; reverse video off) and is brought up to date by writing the bytes through its
// own interpreter, so a later call sends only what still differs.
ScreenUpdate updateScreen(LocalScreen& shown, const LocalScreen& wanted, int top, int bottom,
                          std::size_t budget);

// As updateScreen, for the cells listed, in the order listed (a cell already up to date
// costs nothing); `complete` when every one of them now agrees.
ScreenUpdate updateCells(LocalScreen& shown, const LocalScreen& wanted,
                         std::span<const CellPlace> cells, std::size_t budget);

// The byte a cell holding `ch` is sent as: the byte itself, except the six bytes the
// interpreter obeys as controls (BEL, BS, LF, FF, CR, ESC), which only a direct cell write
// can put in a grid; those go as their printable look-alike, and a cell showing either the
// byte or its look-alike counts as up to date.
std::uint8_t sentCharacter(std::uint8_t ch);

}  // namespace quorvan
