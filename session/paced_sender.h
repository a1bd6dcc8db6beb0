#pragma once
// Sending to the caller at the pace the line drains. On a line that keeps up every byte goes
// out as drawn. While the game draws a frame (condensing), the frame's bytes go to the line
// in one write at its end, and what the line cannot take now is left out: from then on the
// caller's screen is known only from what this sender sent, and catchUp sends the
// difference between it and the door's picture (the shadow grid) as far as the line has
// room, piece by piece (session/screen_pieces.h), then the rest. The caller's output owns
// one.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dropformats/caller_record.h"
#include "line/caller_line.h"
#include "platform/clock.h"
#include "session/line_pace.h"
#include "session/screen_pieces.h"
#include "terminal/local_screen.h"
#include "terminal/screen_update.h"

namespace quorvan {

class PacedSender {
 public:
  // `picture`: the door's picture of the caller's screen, which updates bring the caller's
  // screen to. `caller`: whether the caller's terminal takes UTF-8.
  PacedSender(CallerLine& line, Clock& clock, const CallerRecord& caller,
              const LocalScreen& picture)
      : line_(line), clock_(clock), caller_(caller), picture_(picture) {}
  PacedSender(const PacedSender&) = delete;
  PacedSender& operator=(const PacedSender&) = delete;

  // How fast the line drains; until set, no speed is named.
  void setPace(const LinePace& pace) { pace_ = pace; }

  // Sends bytes in the caller's character set: whole while the line keeps up, else left
  // out (the next catch-up sends what they changed).
  void send(std::string_view bytes);
  // Condensing on or off. `reaches`: whether output reaches a caller now (the frame's room
  // is asked of the line once, when a frame starts).
  void condense(bool on, bool reaches);
  bool condensing() const { return condensing_; }
  // At a frame's end, as far as the line has room: each of the frame's pieces whole or
  // not at all (the most urgent first, a piece passed over too often ahead of them; one
  // that must show whatever the room), its erasures before its drawing, and, when none
  // is left waiting, the rest of the screen.
  void catchUp(std::span<const ScreenPiece> pieces);
  // Output was left out: the caller's screen is kept up to date by updates, until the
  // line has had room to spare for a while or other output brings it up to date in full.
  bool behind() const { return behind_; }

  // Bytes the line may hold when no speed is named and the line says what it holds.
  static constexpr std::size_t kUnnamedSpeedLimit = 2048;
  // The most a frame's output may keep waiting on the line.
  static constexpr MonoTime kLineHorizon = std::chrono::milliseconds(150);

 private:
  // The rows the door's output uses; rows 24 and 25 are the sysop's.
  static constexpr int kLastRow = 23;
  // Sends bytes as they cross the line, and notes them for the line's pace.
  void putWire(std::string_view wire);
  // The bytes as they cross the line: UTF-8 for a caller who takes it (kept in `utf8`),
  // else the bytes themselves.
  std::string_view encoded(std::string_view bytes, std::string& utf8) const;
  // Sends the update of `cells`, in their order, that fits `budget` bytes: the bytes it
  // used, and whether the cells now agree.
  struct Sent {
    std::size_t bytes = 0;
    bool complete = false;
  };
  Sent sendCells(std::span<const CellPlace> cells, std::size_t budget);
  std::size_t roomNow() const;
  // The bytes a full update of `cells` would take now.
  std::size_t updateCost(std::span<const CellPlace> cells);
  // The cells of rows 1..kLastRow where the caller's screen differs from the picture and
  // `owner` (the piece holding the cell, -1 for none) says yes, row by row.
  template <typename Owned>
  std::vector<CellPlace> differingCells(Owned owned) const;
  // Which of the pieces (by index) holds each cell of rows 1..kLastRow: the first whose
  // area has it now, else the one the caller's screen shows there; -1 for none.
  static constexpr std::size_t kCells = static_cast<std::size_t>(kLastRow) * LocalScreen::kColumns;
  using Owners = std::array<int, kCells>;
  Owners ownersOf(std::span<const ScreenPiece> pieces) const;
  // The cells that bring pieces[index] up to date: its erasures, then its drawing.
  std::vector<CellPlace> pieceCells(int index, const Owners& owners) const;
  // The pieces the caller's screen shows that pieces[index]'s update would write on in
  // part: drawn into and later erased from, they would be left with a hole.
  std::vector<std::size_t> partlyCovered(std::span<const ScreenPiece> pieces, std::size_t index,
                                         const std::vector<std::vector<CellPlace>>& cellsOf) const;
  // The cells of pieces[index]'s update with the pieces it takes along, in the order they
  // go.
  std::vector<CellPlace> unitCells(std::span<const ScreenPiece> pieces, std::size_t index,
                                   const std::vector<std::size_t>& with,
                                   const std::vector<std::vector<CellPlace>>& cellsOf) const;
  // pieces[index]'s cells went to the caller: the caller's screen shows it on those of
  // its area, and no piece on the others.
  void noteShown(const ScreenPiece& piece, int index, const Owners& owners);
  // The catch-ups the line needs before `cost` bytes fit, `room` fitting now.
  int catchUpsToFit(std::size_t cost, std::size_t room) const;
  // The caller's cursor and colours become known, in the model now, on the line with the
  // next bytes sent.
  void takeKnownState();

  CallerLine& line_;
  Clock& clock_;
  const CallerRecord& caller_;
  const LocalScreen& picture_;
  LinePace pace_{0, kLineHorizon, kUnnamedSpeedLimit};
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
  // The piece (by id) the caller's screen shows on each cell, -1 for none; and the
  // catch-ups in a row each piece was passed over.
  std::array<int, kCells> shownBy_ = noPieces();
  std::array<int, kMostScreenPieces> passedOver_{};
  static constexpr std::array<int, kCells> noPieces() {
    std::array<int, kCells> cells{};
    cells.fill(-1);
    return cells;
  }
  // When the last catch-up came, and how long before it the one before.
  MonoTime lastCatchUp_{};
  MonoTime sinceLastCatchUp_{};
  static constexpr MonoTime kShortestCatchUpInterval = std::chrono::milliseconds(10);
  static constexpr MonoTime kLongestCatchUpInterval = std::chrono::milliseconds(500);
};

}  // namespace quorvan
