#pragma once
// The pieces a door's moving picture is made of (a turret, a torpedo, a vessel, a status
// row), as the door names them at each frame's end. On a line too slow for every frame, the
// caller's screen is brought up to date piece by piece: each piece whole or not at all, its
// old place erased in the same write, the most urgent first. A piece passed over too often
// goes ahead of the others, so none is starved.

namespace quorvan {

// Rows top..bottom and columns left..right of the screen; empty when either range is.
struct ScreenArea {
  int top = 1;
  int bottom = 0;
  int left = 1;
  int right = 80;

  static ScreenArea rows(int top, int bottom) { return {top, bottom, 1, 80}; }
  static ScreenArea cells(int row, int column, int width) {
    return {row, row, column, column + width - 1};
  }
  bool empty() const { return top > bottom || left > right; }
  bool contains(int row, int column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
  bool operator==(const ScreenArea&) const = default;
};

struct ScreenPiece {
  // The piece's own number, the same from frame to frame: below kMostScreenPieces.
  int id = 0;
  // Where the piece stands in this frame's picture; empty when it is gone.
  ScreenArea area;
  // Catch-ups the piece may be passed over for want of room: the piece whose patience runs
  // out first goes first, counting the catch-ups the line needs to make room for it.
  int patience = 0;
  // The piece goes before every other (but one that must show), and the others wait for
  // its room: what the caller's own keys move.
  bool leads = false;
  // This frame's look of the piece reaches the caller whatever the line's room (an
  // explosion's first frame: by the next it looks otherwise).
  bool mustShow = false;
};

inline constexpr int kMostScreenPieces = 8;

}  // namespace quorvan
