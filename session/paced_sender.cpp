#include "session/paced_sender.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "terminal/cp437.h"
#include "terminal/screen_update.h"

namespace quorvan {

namespace {

// Colours off and the cursor home: what the caller's terminal is known to show after it.
constexpr std::string_view kKnownState = "\x1b[0m\x1b[H";

// `to` takes the cells, cursor, colours and text area of `from`.
void copyScreen(const LocalScreen& from, LocalScreen& to) {
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    for (int column = 1; column <= LocalScreen::kColumns; ++column) {
      const Cell cell = from.cell(row, column);
      to.putCell(row, column, cell.ch, cell.attr);
    }
  }
  to.setTextArea(from.textTop(), from.textBottom());
  to.setCursor(from.cursorRow(), from.cursorColumn());
  to.setAttribute(from.attribute());
}

}  // namespace

std::string_view PacedSender::encoded(std::string_view bytes, std::string& utf8) const {
  if (!caller_.utf8)
    return bytes;
  utf8 = cp437TextToUtf8(bytes);
  return utf8;
}

void PacedSender::putWire(std::string_view wire) {
  // A frame's drawing goes to the line in one write when it ends.
  if (condensing_) {
    frameBytes_ += wire;
    return;
  }
  line_.send(wire);
  pace_.noteSent(wire.size(), clock_.monoNow());
}

std::size_t PacedSender::roomNow() const {
  return pace_.room(clock_.monoNow(), line_.queuedBytes());
}

void PacedSender::send(std::string_view bytes) {
  std::string utf8;
  const std::string_view wire = encoded(bytes, utf8);
  if (!condensing_) {
    if (behind_) {
      takeKnownState();
      sendCells(differingCells([](int, int) { return true; }), static_cast<std::size_t>(-1));
    }
    behind_ = false;
  } else if (behind_ || wire.size() > frameRoom_) {
    // Left out: from here on the caller's screen is known only from what the updates send.
    // The shadow grid does not show these bytes yet, so it is what the caller has; where
    // the caller's cursor is and which colours are on is not known.
    if (!behind_) {
      copyScreen(picture_, sent_);
      resync_ = true;
      knownPending_ = false;
      behind_ = true;
      spareCatchUps_ = 0;
    }
    return;
  } else {
    frameRoom_ -= wire.size();
  }
  putWire(wire);
}

std::size_t PacedSender::updateCost(std::span<const CellPlace> cells) {
  copyScreen(sent_, priced_);
  return updateCells(priced_, picture_, cells, static_cast<std::size_t>(-1)).bytes.size() +
         (knownPending_ ? kKnownState.size() : 0);
}

template <typename Owned>
std::vector<CellPlace> PacedSender::differingCells(Owned owned) const {
  std::vector<CellPlace> cells;
  for (int row = 1; row <= kLastRow; ++row) {
    for (int column = 1; column <= LocalScreen::kColumns; ++column) {
      if (owned(row, column) && !looksUpToDate(sent_.cell(row, column), picture_.cell(row, column)))
        cells.push_back({row, column});
    }
  }
  return cells;
}

void PacedSender::condense(bool on, bool reaches) {
  condensing_ = on;
  if (!on && !frameBytes_.empty()) {
    putWire(frameBytes_);
    frameBytes_.clear();
  }
  // What the line takes is asked once a frame, not at every send.
  if (on)
    frameRoom_ = reaches ? roomNow() : 0;
}

namespace {

std::size_t cellIndex(int row, int column) {
  return static_cast<std::size_t>(row - 1) * LocalScreen::kColumns +
         static_cast<std::size_t>(column - 1);
}

bool knownPiece(const ScreenPiece& piece) {
  return piece.id >= 0 && piece.id < kMostScreenPieces;
}

// The index among `pieces` of the piece with the id, or -1.
int indexOfPiece(std::span<const ScreenPiece> pieces, int id) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].id == id)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

PacedSender::Owners PacedSender::ownersOf(std::span<const ScreenPiece> pieces) const {
  Owners owners;
  owners.fill(-1);
  // The index of the piece with the id, among those of this frame.
  std::array<int, kMostScreenPieces> indexOf{};
  indexOf.fill(-1);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (knownPiece(pieces[i]) && indexOf[static_cast<std::size_t>(pieces[i].id)] < 0)
      indexOf[static_cast<std::size_t>(pieces[i].id)] = static_cast<int>(i);
  }
  for (std::size_t i = pieces.size(); i-- > 0;) {
    if (!knownPiece(pieces[i]))
      continue;
    const ScreenArea& area = pieces[i].area;
    for (int row = std::max(area.top, 1); row <= std::min(area.bottom, kLastRow); ++row) {
      for (int column = std::max(area.left, 1);
           column <= std::min(area.right, LocalScreen::kColumns); ++column)
        owners[cellIndex(row, column)] = static_cast<int>(i);
    }
  }
  // A cell no piece stands on now belongs to the piece the caller sees there, which erases
  // it with the rest of its old place.
  for (std::size_t at = 0; at < owners.size(); ++at) {
    if (owners[at] < 0 && shownBy_[at] >= 0)
      owners[at] = indexOf[static_cast<std::size_t>(shownBy_[at])];
  }
  return owners;
}

std::vector<CellPlace> PacedSender::pieceCells(int index, const Owners& owners) const {
  std::vector<CellPlace> cells =
      differingCells([&](int row, int column) { return owners[cellIndex(row, column)] == index; });
  // Its old place is erased before it is drawn: at no moment does the caller's screen show
  // more of it than it has.
  std::stable_partition(cells.begin(), cells.end(), [&](CellPlace place) {
    return picture_.cell(place.row, place.column).ch == ' ';
  });
  return cells;
}

void PacedSender::noteShown(const ScreenPiece& piece, int index, const Owners& owners) {
  for (int row = 1; row <= kLastRow; ++row) {
    for (int column = 1; column <= LocalScreen::kColumns; ++column) {
      const std::size_t at = cellIndex(row, column);
      if (owners[at] == index)
        shownBy_[at] = piece.area.contains(row, column) ? piece.id : -1;
    }
  }
}

std::vector<std::size_t> PacedSender::partlyCovered(
    std::span<const ScreenPiece> pieces, std::size_t index,
    const std::vector<std::vector<CellPlace>>& cellsOf) const {
  std::array<bool, kCells> written{};
  for (const CellPlace place : cellsOf[index])
    written[cellIndex(place.row, place.column)] = true;
  // Pieces by id: whether the update writes on one of its cells, and whether it leaves one.
  std::array<bool, kMostScreenPieces> hit{};
  std::array<bool, kMostScreenPieces> left{};
  for (std::size_t at = 0; at < kCells; ++at) {
    const int shown = shownBy_[at];
    if (shown < 0 || shown == pieces[index].id)
      continue;
    (written[at] ? hit : left)[static_cast<std::size_t>(shown)] = true;
  }
  std::vector<std::size_t> covered;
  for (int id = 0; id < kMostScreenPieces; ++id) {
    const int other = indexOfPiece(pieces, id);
    if (other >= 0 && hit[static_cast<std::size_t>(id)] && left[static_cast<std::size_t>(id)])
      covered.push_back(static_cast<std::size_t>(other));
  }
  return covered;
}

std::vector<CellPlace> PacedSender::unitCells(
    std::span<const ScreenPiece> pieces, std::size_t index, const std::vector<std::size_t>& with,
    const std::vector<std::vector<CellPlace>>& cellsOf) const {
  // The piece's erasures, then its cells over the others' late images, which take those
  // images' place at once; then the others, erasures before drawing; then the rest of the
  // piece. No piece ever shows more of itself than it has, and a late image's cells do not
  // stand beside the others' new places while the write crosses a slow line.
  std::vector<CellPlace> erasures, over, drawing;
  for (const CellPlace place : cellsOf[index]) {
    const int shown = shownBy_[cellIndex(place.row, place.column)];
    const bool overOther = shown >= 0 && shown != pieces[index].id &&
                           std::any_of(with.begin(), with.end(), [&](std::size_t other) {
                             return pieces[other].id == shown;
                           });
    if (picture_.cell(place.row, place.column).ch == ' ')
      erasures.push_back(place);
    else
      (overOther ? over : drawing).push_back(place);
  }
  std::vector<CellPlace> cells = std::move(erasures);
  cells.insert(cells.end(), over.begin(), over.end());
  for (const std::size_t other : with)
    cells.insert(cells.end(), cellsOf[other].begin(), cellsOf[other].end());
  cells.insert(cells.end(), drawing.begin(), drawing.end());
  return cells;
}

void PacedSender::takeKnownState() {
  // Known colours and a known cursor before the first update: the model takes them now,
  // the terminal with the first bytes that go.
  if (resync_) {
    sent_.write(kKnownState);
    resync_ = false;
    knownPending_ = true;
  }
}

int PacedSender::catchUpsToFit(std::size_t cost, std::size_t room) const {
  if (cost <= room)
    return 0;
  // What the line drains between two catch-ups, at the pace they come.
  const double interval =
      std::chrono::duration<double>(
          std::clamp(sinceLastCatchUp_, kShortestCatchUpInterval, kLongestCatchUpInterval))
          .count();
  const double perCatchUp = pace_.bytesPerSecond() > 0 ? pace_.bytesPerSecond() * interval
                                                       : static_cast<double>(pace_.limit()) / 2;
  return static_cast<int>(std::ceil(static_cast<double>(cost - room) / std::max(1.0, perCatchUp)));
}

void PacedSender::catchUp(std::span<const ScreenPiece> pieces) {
  const MonoTime now = clock_.monoNow();
  sinceLastCatchUp_ = now - lastCatchUp_;
  lastCatchUp_ = now;
  const Owners owners = ownersOf(pieces);
  if (!behind_) {
    // The frames went whole: every piece stands on the caller's screen as drawn.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (knownPiece(pieces[i])) {
        noteShown(pieces[i], static_cast<int>(i), owners);
        passedOver_[static_cast<std::size_t>(pieces[i].id)] = 0;
      }
    }
    return;
  }
  takeKnownState();
  const std::size_t room = roomNow();
  std::vector<std::vector<CellPlace>> cellsOf(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (knownPiece(pieces[i]))
      cellsOf[i] = pieceCells(static_cast<int>(i), owners);
  }
  // Each piece with something to send, and how soon it must go: the catch-ups it may
  // still be passed over (its patience less the times it was), less those the line needs
  // to make room for it. The piece whose wait runs out first goes first, the door's order
  // between equals; before them all one that must show, then one that leads.
  struct Due {
    std::size_t index;
    // Pieces the caller's screen shows, not up to date, on cells this one changes: they
    // go first in the same write, or a later erasure of this one would leave a hole in
    // them.
    std::vector<std::size_t> with;
    std::vector<CellPlace> cells;
    std::size_t cost;
    int slack;
  };
  std::vector<Due> due;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const ScreenPiece& piece = pieces[i];
    if (!knownPiece(piece))
      continue;
    const auto id = static_cast<std::size_t>(piece.id);
    if (cellsOf[i].empty()) {
      noteShown(piece, static_cast<int>(i), owners);
      passedOver_[id] = 0;
      continue;
    }
    Due next{.index = i, .with = {}, .cells = {}, .cost = 0, .slack = 0};
    for (const std::size_t other : partlyCovered(pieces, i, cellsOf)) {
      if (!cellsOf[other].empty())
        next.with.push_back(other);
    }
    next.cells = unitCells(pieces, i, next.with, cellsOf);
    next.cost = updateCost(next.cells);
    next.slack = piece.patience - passedOver_[id] - catchUpsToFit(next.cost, room);
    if (piece.leads)
      next.slack = std::numeric_limits<int>::min() + 1;
    if (piece.mustShow)
      next.slack = std::numeric_limits<int>::min();
    due.push_back(std::move(next));
  }
  std::stable_sort(due.begin(), due.end(),
                   [](const Due& a, const Due& b) { return a.slack < b.slack; });
  // Once a piece does not fit, the pieces after it wait, so the room builds up for it; a
  // piece too big for the line's whole room goes when the line has all of it.
  std::size_t left = room;
  bool waiting = false;
  std::vector<bool> sent(pieces.size(), false);
  for (const Due& next : due) {
    if (sent[next.index])
      continue;
    const ScreenPiece& piece = pieces[next.index];
    const bool fits = next.cost <= left || (left == room && room >= pace_.limit());
    if (!piece.mustShow && (waiting || !fits)) {
      waiting = true;
      ++passedOver_[static_cast<std::size_t>(piece.id)];
      continue;
    }
    // Cells already sent with another piece cost nothing now.
    left -= std::min(left, sendCells(next.cells, static_cast<std::size_t>(-1)).bytes);
    std::vector<std::size_t> went = next.with;
    went.push_back(next.index);
    for (const std::size_t i : went) {
      noteShown(pieces[i], static_cast<int>(i), owners);
      passedOver_[static_cast<std::size_t>(pieces[i].id)] = 0;
      sent[i] = true;
    }
  }
  if (waiting) {
    spareCatchUps_ = 0;
    return;
  }
  // What no piece holds goes cell by cell, as far as the room goes.
  const Sent rest = sendCells(
      differingCells([&](int row, int column) { return owners[cellIndex(row, column)] < 0; }),
      left);
  // Frames go out as drawn again once the line has had room to spare for a while; until
  // then the updates go on, which cost less than the frames.
  spareCatchUps_ = rest.complete && room >= pace_.limit() ? spareCatchUps_ + 1 : 0;
  if (spareCatchUps_ >= kSpareCatchUps) {
    behind_ = false;
    spareCatchUps_ = 0;
  }
}

PacedSender::Sent PacedSender::sendCells(std::span<const CellPlace> cells, std::size_t budget) {
  const std::size_t prefix = knownPending_ ? kKnownState.size() : 0;
  if (budget <= prefix)
    return {};
  ScreenUpdate update = updateCells(sent_, picture_, cells, budget - prefix);
  if (update.bytes.empty())
    return {.bytes = 0, .complete = update.complete};
  std::string bytes(knownPending_ ? kKnownState : std::string_view());
  knownPending_ = false;
  bytes += update.bytes;
  // A UTF-8 caller's characters may take more bytes than the update counted: the line
  // holds a little more for a moment, and the next frames wait for it.
  std::string utf8;
  const std::string_view wire = encoded(bytes, utf8);
  putWire(wire);
  return {.bytes = std::min(budget, wire.size()), .complete = update.complete};
}

}  // namespace quorvan
